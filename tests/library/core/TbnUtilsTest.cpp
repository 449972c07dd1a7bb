// The open and save dialogs through the dialog responder: what reaches the platform's dialog,
// a confirmed and a cancelled choice, and a start name too long for the dialog.
#include "library/core/TbnUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/Dialogs.h"
#include "platform/forms/FileDialogs.h"

using namespace platform;
using tabulon::TbnOpenSaveFileDialog;

namespace {

// What the file dialog was when the responder saw it.
struct SeenDialog {
    TDialogKind Kind = dkMessage;
    std::string Caption, Filter, DefaultExt, InitialDir, FileName, Title;
    TOpenOptions Options;
};

// Answers every file dialog with `Chosen` (a cancel when empty) and records what it saw.
struct Responder {
    Responder() {
        FPrevious = SetDialogResponder([this](const TDialogRequest& request) -> TModalResult {
            const TOpenDialog& d = *request.FileDialog;
            Seen.push_back({request.Kind, request.Caption, d.Filter(), d.DefaultExt(), d.InitialDir(), d.FileName(),
                            d.Title(), d.Options()});
            if (Chosen.empty()) return mrCancel;
            request.FileNames->push_back(Chosen);
            return mrOk;
        });
    }
    ~Responder() { SetDialogResponder(std::move(FPrevious)); }
    std::string Chosen;
    std::vector<SeenDialog> Seen;

private:
    TDialogResponder FPrevious;
};

const std::string Filter = "Export specification|*.TBN|All files (*.*)|*.*";

}  // namespace

TEST(TbnOpenSaveFileDialog, HandsItsInputsToTheOpenOrSaveDialogAndAsksNothingElse) {
    Responder responder;
    responder.Chosen = "/data/specs/orders.tbn";
    std::string name = "/data/old.tbn";
    ASSERT_TRUE(TbnOpenSaveFileDialog(0, "tbn", Filter, "/data/specs", "Pick one", name, true));
    EXPECT_EQ(name, "/data/specs/orders.tbn");
    name = "draft.tbn";
    ASSERT_TRUE(TbnOpenSaveFileDialog(0, "", Filter, "", "", name, false));

    ASSERT_EQ(responder.Seen.size(), 2u);
    const SeenDialog& open = responder.Seen[0];
    EXPECT_EQ(open.Kind, dkOpenFile);
    EXPECT_EQ(open.Caption, "Pick one");
    EXPECT_EQ(open.Filter, Filter);
    EXPECT_EQ(open.DefaultExt, "tbn");
    EXPECT_EQ(open.InitialDir, "/data/specs");
    EXPECT_EQ(open.FileName, "/data/old.tbn");
    // No overwrite question, no test that the file or its folder exists.
    EXPECT_EQ(open.Options, TOpenOptions{});
    const SeenDialog& save = responder.Seen[1];
    EXPECT_EQ(save.Kind, dkSaveFile);
    EXPECT_EQ(save.Caption, "Save As");  // the dialog's own title when none is given
    EXPECT_EQ(save.DefaultExt, "");
    EXPECT_EQ(save.InitialDir, "");
    EXPECT_EQ(save.FileName, "draft.tbn");
    EXPECT_EQ(save.Options, TOpenOptions{});
}

TEST(TbnOpenSaveFileDialog, DefaultExtensionCompletesANameChosenWithoutOne) {
    Responder responder;
    responder.Chosen = "/data/specs/orders";
    std::string name;
    ASSERT_TRUE(TbnOpenSaveFileDialog(0, "tbn", Filter, "", "", name, false));
    EXPECT_EQ(name, "/data/specs/orders.tbn");
}

TEST(TbnOpenSaveFileDialog, CancelLeavesTheNameAsItWas) {
    Responder responder;
    for (bool open : {true, false}) {
        std::string name = "/data/keep.tbn";
        EXPECT_FALSE(TbnOpenSaveFileDialog(0, "tbn", Filter, "", "", name, open));
        EXPECT_EQ(name, "/data/keep.tbn");
    }
}

TEST(TbnOpenSaveFileDialog, StartNameLongerThanThePathLimitIsLeftOut) {
    Responder responder;
    const std::string longest = "/" + std::string(tabulon::MaxDialogFileName - 1, 'a');
    const std::string tooLong = longest + "b";
    std::string name = longest;
    EXPECT_FALSE(TbnOpenSaveFileDialog(0, "", Filter, "", "", name, true));
    name = tooLong;
    EXPECT_FALSE(TbnOpenSaveFileDialog(0, "", Filter, "", "", name, true));
    EXPECT_EQ(name, tooLong);  // kept whole for the caller
    ASSERT_EQ(responder.Seen.size(), 2u);
    EXPECT_EQ(responder.Seen[0].FileName, longest);
    EXPECT_EQ(responder.Seen[1].FileName, "");
}

TEST(TbnOpenSaveFileDialog, ADialogThatFailsAnswersFalse) {
    const TDialogResponder previous = SetDialogResponder([](const TDialogRequest&) -> TModalResult {
        throw Exception("the dialog could not be opened");
    });
    std::string name = "/data/keep.tbn";
    EXPECT_FALSE(TbnOpenSaveFileDialog(0, "tbn", Filter, "", "", name, true));
    EXPECT_EQ(name, "/data/keep.tbn");
    SetDialogResponder(previous);
}
