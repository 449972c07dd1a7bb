// The input box through the dialog responder: what it shows, the value an OK brings back and
// a cancel that leaves it alone, whatever the responder did with it.
#include "platform/forms/InputQuery.h"

#include <gtest/gtest.h>

#include "platform/forms/Dialogs.h"

using namespace platform;

TEST(InputQuery, ShowsCaptionPromptAndValueAndBringsBackOnlyAConfirmedEntry) {
    struct TCase {
        TModalResult Answer;
        bool Result;
        const char* Value;
    };
    for (const TCase c : {TCase{mrOk, true, "Animals"}, TCase{mrCancel, false, "Old"}, TCase{mrNo, false, "Old"}}) {
        TDialogRequest seen;
        std::string shownValue;
        const TDialogResponder previous = SetDialogResponder([&](const TDialogRequest& request) {
            seen = request;
            shownValue = *request.Value;
            *request.Value = "Animals";
            return c.Answer;
        });
        std::string value = "Old";
        const bool result = InputQuery("Data Export Setup", "Table name:", value);
        SetDialogResponder(previous);
        EXPECT_EQ(result, c.Result);
        EXPECT_EQ(value, c.Value);
        EXPECT_EQ(seen.Kind, dkInputQuery);
        EXPECT_EQ(seen.Caption, "Data Export Setup");
        EXPECT_EQ(seen.Text, "Table name:");
        EXPECT_EQ(shownValue, "Old");
    }
}
