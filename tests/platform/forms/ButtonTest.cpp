// Buttons: a click gives the form the button's ModalResult before OnClick runs.
#include "platform/forms/Button.h"

#include <gtest/gtest.h>

#include <QAbstractButton>

#include "FormsTestSupport.h"
#include "platform/forms/Form.h"
#include "platform/forms/Panel.h"

using namespace platform;
using namespace formstest;

TEST(Button, AClickGivesTheFormTheModalResultThenRunsOnClick) {
    TForm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    auto* button = new TButton(&form);
    button->SetParent(panel);
    button->SetModalResult(mrYes);
    TModalResult seen = -1;
    button->SetOnClick([&](TObject* sender) {
        EXPECT_EQ(sender, button);
        seen = form.ModalResult();
    });
    button->Click();
    EXPECT_EQ(seen, mrYes);
    static_cast<QAbstractButton*>(Widget(button))->click();  // the widget's own click comes back
    EXPECT_EQ(seen, mrYes);
    button->SetModalResult(mrNone);
    button->Click();
    EXPECT_EQ(form.ModalResult(), mrNone);
    TButton alone(nullptr);
    alone.Click();  // no form: nothing to tell
}
