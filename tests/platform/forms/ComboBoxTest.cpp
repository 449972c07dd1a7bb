// Combo boxes: what a form file sets, the picked item of a drop-down list, OnChange for a pick
// by the person only, and ItemIndex while Items change.
#include "platform/forms/ComboBox.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include <memory>

#include "FormsTestSupport.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Strings.h"
#include "platform/classes/Writer.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormsClasses.h"

using namespace platform;
using namespace formstest;

TEST(ComboBox, ReadsAndWritesWhatItsFormFileSets) {
    RegisterFormsClasses();
    const char* const text =
        "object frmCombos: TForm\n"
        "  object cbCharacterSet: TComboBox\n"
        "    Left = 251\n"
        "    Top = 212\n"
        "    Width = 136\n"
        "    Height = 21\n"
        "    Style = csDropDownList\n"
        "    ItemHeight = 13\n"
        "    ItemIndex = 1\n"
        "    Items.Strings = (\n"
        "      'ANSI (Windows)'\n"
        "      'ASCII (MS_DOS)')\n"
        "    TabOrder = 8\n"
        "  end\n"
        "end\n";
    auto check = [](TComponent* form) {
        auto* box = dynamic_cast<TComboBox*>(form->FindComponent("cbCharacterSet"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->BoundsRect(), Rect(251, 212, 387, 233));
        EXPECT_EQ(box->Style(), csDropDownList);
        EXPECT_EQ(box->ItemHeight(), 13);
        EXPECT_EQ(box->Items()->Count(), 2);
        EXPECT_EQ(box->ItemIndex(), 1);
        EXPECT_EQ(box->Text(), "ASCII (MS_DOS)");
        auto* widget = static_cast<QComboBox*>(Widget(box));
        EXPECT_FALSE(widget->isEditable());
        EXPECT_EQ(widget->count(), 2);
        EXPECT_EQ(widget->currentText().toStdString(), "ASCII (MS_DOS)");
    };
    std::unique_ptr<TComponent> form(CreateComponentFromText(text));
    check(form.get());
    std::unique_ptr<TComponent> again(CreateComponentFromText(WriteComponentText(form.get())));
    check(again.get());
}

TEST(ComboBox, PicksItemsAndTellsOnlyThePersonsPicks) {
    TForm form(nullptr);
    auto* box = new TComboBox(&form);
    box->SetParent(&form);
    box->SetStyle(csDropDownList);
    int changes = 0;
    box->SetOnChange([&](TObject* sender) {
        EXPECT_EQ(sender, box);
        ++changes;
    });
    box->Items()->SetCommaText("Tab,Comma,Space");
    EXPECT_EQ(box->ItemIndex(), -1);
    EXPECT_EQ(box->Text(), "");
    box->SetItemIndex(2);
    box->SetText("comma");  // picks the item of that text
    EXPECT_EQ(box->ItemIndex(), 1);
    box->SetItemIndex(3);  // no such item: none
    EXPECT_EQ(box->ItemIndex(), -1);
    EXPECT_EQ(changes, 0);
    auto* widget = static_cast<QComboBox*>(Widget(box));
    emit widget->activated(2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box->ItemIndex(), 2);
    EXPECT_EQ(box->Text(), "Space");
    box->Items()->Delete(2);  // the picked item goes
    EXPECT_EQ(box->ItemIndex(), -1);
    box->SetItemIndex(0);
    box->Items()->Add("Other");  // the picked item stays
    EXPECT_EQ(box->ItemIndex(), 0);
    EXPECT_EQ(widget->currentIndex(), 0);
    EXPECT_EQ(widget->count(), 3);
}
