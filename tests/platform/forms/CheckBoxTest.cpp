// Check boxes: what a form file sets, and OnClick for every change of Checked, from code and
// from the person, but not while the form is read.
#include "platform/forms/CheckBox.h"

#include <gtest/gtest.h>

#include <QCheckBox>

#include <memory>

#include "FormsTestSupport.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormsClasses.h"

using namespace platform;
using namespace formstest;

TEST(CheckBox, ReadsAndWritesWhatItsFormFileSets) {
    RegisterFormsClasses();
    const char* const text =
        "object frmBoxes: TForm\n"
        "  object cbFixed: TCheckBox\n"
        "    Left = 233\n"
        "    Top = 134\n"
        "    Width = 180\n"
        "    Height = 17\n"
        "    Caption = 'fixed length of the columns'\n"
        "    Checked = True\n"
        "    Enabled = False\n"
        "    TabOrder = 4\n"
        "  end\n"
        "end\n";
    auto check = [](TComponent* form) {
        auto* box = dynamic_cast<TCheckBox*>(form->FindComponent("cbFixed"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->BoundsRect(), Rect(233, 134, 413, 151));
        EXPECT_EQ(box->Caption(), "fixed length of the columns");
        EXPECT_TRUE(box->Checked());
        EXPECT_TRUE(static_cast<QCheckBox*>(Widget(box))->isChecked());
        EXPECT_EQ(static_cast<QCheckBox*>(Widget(box))->text(), "fixed length of the columns");
        EXPECT_FALSE(box->Enabled());
    };
    std::unique_ptr<TComponent> form(CreateComponentFromText(text));
    check(form.get());
    std::unique_ptr<TComponent> again(CreateComponentFromText(WriteComponentText(form.get())));
    check(again.get());
}

TEST(CheckBox, FiresOnClickForEachChangeOfCheckedFromCodeOrFromThePerson) {
    TForm form(nullptr);
    auto* box = new TCheckBox(&form);
    box->SetParent(&form);
    std::vector<bool> seen;
    box->SetOnClick([&](TObject* sender) {
        EXPECT_EQ(sender, box);
        seen.push_back(box->Checked());
    });
    box->SetChecked(true);
    box->SetChecked(true);  // no change
    static_cast<QCheckBox*>(Widget(box))->click();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(box->Checked());
    // A disabled box keeps its state and still gives it.
    box->SetChecked(true);
    box->SetEnabled(false);
    EXPECT_TRUE(box->Checked());
    EXPECT_TRUE(static_cast<QCheckBox*>(Widget(box))->isChecked());
}
