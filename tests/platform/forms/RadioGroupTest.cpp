// Radio groups: what a form file sets (and writes back), the checked item and its OnClick from
// code and from a click, buttons that keep their Tag while Items change, and the layout of the
// buttons in the frame.
#include "platform/forms/RadioGroup.h"

#include <gtest/gtest.h>

#include <QRadioButton>

#include <memory>
#include <vector>

#include "FormsTestSupport.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Strings.h"
#include "platform/classes/Writer.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormsClasses.h"

using namespace platform;
using namespace formstest;

namespace {

std::vector<bool> CheckedButtons(const TRadioGroup& group) {
    std::vector<bool> checked;
    for (int i = 0; i < group.ButtonCount(); ++i) {
        checked.push_back(group.Buttons(i)->Checked());
        EXPECT_EQ(static_cast<QRadioButton*>(Widget(group.Buttons(i)))->isChecked(), group.Buttons(i)->Checked());
    }
    return checked;
}

}  // namespace

TEST(RadioGroup, ReadsAndWritesWhatItsFormFileSets) {
    RegisterFormsClasses();
    const char* const text =
        "object frmGroups: TForm\n"
        "  object rgKind: TRadioGroup\n"
        "    Left = 5\n"
        "    Top = 3\n"
        "    Width = 220\n"
        "    Height = 100\n"
        "    Caption = ' Export type '\n"
        "    Columns = 2\n"
        "    Enabled = False\n"
        "    ItemIndex = 2\n"
        "    Items.Strings = (\n"
        "      'One'\n"
        "      'Two'\n"
        "      'Three')\n"
        "    TabOrder = 0\n"
        "  end\n"
        "end\n";
    auto check = [](TComponent* form) {
        auto* group = dynamic_cast<TRadioGroup*>(form->FindComponent("rgKind"));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->BoundsRect(), Rect(5, 3, 225, 103));
        EXPECT_EQ(group->Caption(), " Export type ");
        EXPECT_EQ(group->Columns(), 2);
        EXPECT_FALSE(group->Enabled());
        EXPECT_EQ(group->Items()->CommaText(), "One,Two,Three");
        // The index comes before the items in the file and still names the third.
        EXPECT_EQ(group->ItemIndex(), 2);
        EXPECT_EQ(CheckedButtons(*group), (std::vector<bool>{false, false, true}));
        EXPECT_EQ(group->Buttons(2)->Caption(), "Three");
    };
    std::unique_ptr<TComponent> form(CreateComponentFromText(text));
    check(form.get());
    const std::string written = WriteComponentText(form.get());
    // The buttons belong to the group and are not written.
    EXPECT_EQ(written.find("TGroupButton"), std::string::npos) << written;
    std::unique_ptr<TComponent> again(CreateComponentFromText(written));
    check(again.get());
}

TEST(RadioGroup, ChecksOneItemAndFiresOnClickWhenTheCheckedItemChanges) {
    TForm form(nullptr);
    auto* group = new TRadioGroup(&form);
    group->SetParent(&form);
    std::vector<int> clicks;
    group->SetOnClick([&](TObject* sender) {
        EXPECT_EQ(sender, group);
        clicks.push_back(group->ItemIndex());
    });
    group->Items()->SetCommaText("A,B,C");
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_EQ(CheckedButtons(*group), (std::vector<bool>{false, false, false}));
    group->SetItemIndex(1);
    group->SetItemIndex(1);  // no change, no click
    group->SetItemIndex(9);  // beyond the last: the last
    static_cast<QRadioButton*>(Widget(group->Buttons(0)))->click();
    static_cast<QRadioButton*>(Widget(group->Buttons(0)))->click();  // the checked one stays checked
    EXPECT_EQ(clicks, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(CheckedButtons(*group), (std::vector<bool>{true, false, false}));
    group->SetItemIndex(-5);
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_EQ(CheckedButtons(*group), (std::vector<bool>{false, false, false}));
}

TEST(RadioGroup, ButtonsKeepTheirTagWhileItemsChangeAtTheEnd) {
    TForm form(nullptr);
    auto* group = new TRadioGroup(&form);
    group->SetParent(&form);
    for (int tag : {14, 3, 7}) group->Buttons(group->Items()->Add("item " + std::to_string(tag)))->SetTag(tag);
    group->SetItemIndex(2);
    group->Items()->Add("new");
    EXPECT_EQ(group->ButtonCount(), 4);
    EXPECT_EQ(group->Buttons(0)->Tag(), 14);
    EXPECT_EQ(group->Buttons(2)->Tag(), 7);
    EXPECT_EQ(group->Buttons(3)->Tag(), 0);
    EXPECT_EQ(group->ItemIndex(), 2);
    group->Items()->Delete(3);
    group->Items()->Delete(2);
    // The checked item is gone: the last one left is checked.
    EXPECT_EQ(group->ButtonCount(), 2);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(group->Buttons(1)->Tag(), 3);
    EXPECT_EQ(CheckedButtons(*group), (std::vector<bool>{false, true}));
    EXPECT_THROW(group->Buttons(2), EListError);
}

TEST(RadioGroup, SharesTheFrameEvenlyBetweenTheRowsOfEachColumn) {
    TForm form(nullptr);
    auto* group = new TRadioGroup(&form);
    group->SetParent(&form);
    group->SetBounds(231, 3, 180, 110);
    group->Items()->SetCommaText("A,B,C,D,E");
    const int line = QFontMetrics(Widget(group)->font()).height();
    const int room = 110 - line - 5;
    const int top = line + 1 + (room % 5) / 2;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(group->Buttons(i)->BoundsRect(), Rect(8, top + i * (room / 5), 178, top + (i + 1) * (room / 5))) << i;
    group->SetColumns(2);
    const int rows = 3;
    EXPECT_EQ(group->Buttons(3)->Left(), 8 + 85);
    EXPECT_EQ(group->Buttons(3)->Top(), line + 1 + (room % rows) / 2);
    EXPECT_EQ(group->Buttons(3)->Width(), 85);
    EXPECT_EQ(group->Buttons(4)->Height(), room / rows);
}
