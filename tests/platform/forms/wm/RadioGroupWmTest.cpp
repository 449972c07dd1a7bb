// The Tab key and the arrow keys under a window manager, pressed with xdotool: a form shown
// gives the focus to the first control of its tab order; Tab goes through the form depth first
// in TabOrder, also into controls made inside a panel or a radio group after the controls that
// follow them; a radio group is one stop (its checked item), its arrow keys check the next or
// previous item round the group and fire OnClick, and Space checks the focused item.
#include "platform/forms/RadioGroup.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Strings.h"
#include "platform/forms/Button.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/Edit.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormsQt_p.h"
#include "platform/forms/Panel.h"
#include "tests/support/WindowSession.h"

using namespace platform;
using testsupport::WaitFor;

namespace {

// A form of: an edit, a radio group of three items, a panel with two buttons, a check box, in
// that tab order; the group's items and the panel's buttons are made last.
class KeyboardForm : public testsupport::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        Form.reset(new TForm(nullptr));
        Form->SetBounds(200, 200, 420, 300);
        Form->SetCaption("keys");
        Edit = Make<TEdit>(10, 10, 100, 21);
        Group = Make<TRadioGroup>(10, 40, 180, 110);
        Panel = Make<TPanel>(200, 40, 200, 60);
        Check = Make<TCheckBox>(10, 160, 150, 17);
        Check->SetCaption("check");
        Group->SetOnClick([this](TObject*) { Clicks.push_back(Group->ItemIndex()); });
        for (const char* item : {"one", "two", "three"}) Group->Items()->Add(item);
        for (int i = 0; i < 2; ++i) {
            auto* button = new TButton(Form.get());
            button->SetBounds(10 + 90 * i, 10, 80, 25);
            button->SetCaption("b" + std::to_string(i + 1));
            button->SetParent(Panel);
            Buttons.push_back(button);
        }
    }

    template <class C>
    C* Make(int left, int top, int width, int height) {
        auto* control = new C(Form.get());
        control->SetBounds(left, top, width, height);
        control->SetParent(Form.get());
        return control;
    }

    // Shows the form, active, and answers which control has the focus then.
    TWinControl* ShowActive() {
        Form->Show();
        EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == forms_qt::WidgetOf(Form.get()); }));
        WaitFor([&] { return QApplication::focusWidget() != nullptr; });
        return Focused();
    }
    static TWinControl* Focused() { return dynamic_cast<TWinControl*>(forms_qt::ControlOf(QApplication::focusWidget())); }
    // Presses `key` and waits until the focus or the group's item moved.
    TWinControl* Press(const std::string& key) {
        const TWinControl* before = Focused();
        const int item = Group->ItemIndex();
        Session().Keys({key});
        WaitFor([&] { return Focused() != before || Group->ItemIndex() != item; }, 2);
        return Focused();
    }

    std::unique_ptr<TForm> Form;
    TEdit* Edit = nullptr;
    TRadioGroup* Group = nullptr;
    TPanel* Panel = nullptr;
    TCheckBox* Check = nullptr;
    std::vector<TButton*> Buttons;
    std::vector<int> Clicks;
};

}  // namespace

TEST_F(KeyboardForm, TabGoesThroughTheFormInTabOrderAndStopsOnceInARadioGroup) {
    Group->SetItemIndex(1);
    Clicks.clear();
    EXPECT_EQ(ShowActive(), Edit) << "the first control of the tab order";
    EXPECT_EQ(Form->ActiveControl(), Edit);
    EXPECT_TRUE(Edit->Focused());
    // The group's checked item, the panel's buttons, the check box, and round again.
    const std::vector<TWinControl*> forward = {Group->Buttons(1), Buttons[0], Buttons[1], Check, Edit};
    for (TWinControl* expected : forward) EXPECT_EQ(Press("Tab"), expected) << expected->ClassName();
    const std::vector<TWinControl*> backward = {Check, Buttons[1], Buttons[0], Group->Buttons(1), Edit};
    for (TWinControl* expected : backward) EXPECT_EQ(Press("shift+Tab"), expected) << expected->ClassName();
    EXPECT_EQ(Clicks, std::vector<int>{});
    EXPECT_EQ(Group->ItemIndex(), 1);
}

TEST_F(KeyboardForm, ArrowKeysCheckTheNextItemRoundTheGroupAndSpaceChecksTheFocusedOne) {
    // No item checked: the first one is the group's stop.
    ShowActive();
    ASSERT_EQ(Press("Tab"), Group->Buttons(0));
    EXPECT_EQ(Group->ItemIndex(), -1);
    Session().Keys({"space"});
    ASSERT_TRUE(WaitFor([&] { return Group->ItemIndex() == 0; }));
    struct TStep {
        const char* Key;
        int Item;  // checked and focused afterwards
    };
    for (const TStep step : {TStep{"Down", 1}, TStep{"Right", 2}, TStep{"Down", 0}, TStep{"Up", 2}, TStep{"Left", 1}}) {
        SCOPED_TRACE(step.Key);
        EXPECT_EQ(Press(step.Key), Group->Buttons(step.Item));
        EXPECT_EQ(Group->ItemIndex(), step.Item);
    }
    EXPECT_EQ(Clicks, (std::vector<int>{0, 1, 2, 0, 2, 1}));
    // The group is still one stop, now at its checked item, from either side.
    EXPECT_EQ(Press("Tab"), Buttons[0]);
    EXPECT_EQ(Press("shift+Tab"), Group->Buttons(1));
    EXPECT_EQ(Press("shift+Tab"), Edit);
    EXPECT_EQ(Press("Tab"), Group->Buttons(1));
    // A disabled group is passed over.
    EXPECT_EQ(Press("Tab"), Buttons[0]);
    Group->SetEnabled(false);
    EXPECT_EQ(Press("shift+Tab"), Edit);
    EXPECT_EQ(Press("Tab"), Buttons[0]);
}
