// Controls: the layout of aligned controls, the colour and font that follow the parent, the
// parent tree (no cycles, children destroyed with their parent), tab order, and what reaches
// the widget.
#include "platform/forms/Control.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QPushButton>

#include <memory>

#include "FormsTestSupport.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/Animate.h"
#include "platform/forms/Bevel.h"
#include "platform/forms/Button.h"
#include "platform/forms/DBCtrls.h"
#include "platform/forms/DBGrids.h"
#include "platform/forms/Frame.h"
#include "platform/forms/ProgressBar.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormsConsts.h"
#include "platform/forms/Label.h"
#include "platform/forms/Panel.h"
#include "tests/support/Expect.h"

using namespace platform;
using namespace formstest;

namespace {

// A form with a client area of 400 x 300.
struct ControlTest : testing::Test {
    TForm Form{nullptr};
    ControlTest() {
        Form.SetBorderStyle(bsNone);
        Form.SetBounds(0, 0, 400, 300);
    }

    template <class C>
    C* Add(TAlign align, int left, int top, int width, int height, TWinControl* parent = nullptr) {
        C* control = new C(&Form);
        control->SetBounds(left, top, width, height);
        control->SetParent(parent != nullptr ? parent : &Form);
        control->SetAlign(align);
        return control;
    }
};

}  // namespace

TEST_F(ControlTest, AlignedControlsTakeTheirSidesInTurnAndClientTheRest) {
    TPanel* top = Add<TPanel>(alTop, 50, 50, 10, 41);
    TPanel* bottom = Add<TPanel>(alBottom, 0, 0, 10, 20);
    TPanel* right = Add<TPanel>(alRight, 0, 0, 100, 10);
    TPanel* left = Add<TPanel>(alLeft, 0, 0, 30, 10);
    TPanel* client = Add<TPanel>(alClient, 0, 0, 1, 1);
    TPanel* free = Add<TPanel>(alNone, 5, 6, 7, 8);
    EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 400, 41));
    EXPECT_EQ(bottom->BoundsRect(), Rect(0, 280, 400, 300));
    EXPECT_EQ(left->BoundsRect(), Rect(0, 41, 30, 280));
    EXPECT_EQ(right->BoundsRect(), Rect(300, 41, 400, 280));
    EXPECT_EQ(client->BoundsRect(), Rect(30, 41, 300, 280));
    EXPECT_EQ(free->BoundsRect(), Rect(5, 6, 12, 14));
    EXPECT_EQ(Widget(client)->geometry(), QRect(30, 41, 270, 239));

    // The parent's new size, a hidden control and a changed height are laid out again.
    Form.SetBounds(0, 0, 500, 300);
    EXPECT_EQ(client->BoundsRect(), Rect(30, 41, 400, 280));
    top->SetVisible(false);
    EXPECT_EQ(left->BoundsRect(), Rect(0, 0, 30, 280));
    top->SetVisible(true);
    top->SetHeight(60);
    EXPECT_EQ(client->BoundsRect(), Rect(30, 60, 400, 280));
    // Inside a panel, aligned controls stay inside its bevel.
    TPanel* inner = Add<TPanel>(alClient, 0, 0, 1, 1, client);
    EXPECT_EQ(inner->BoundsRect(), Rect(1, 1, 369, 219));
}

TEST_F(ControlTest, ControlsOfOneAlignmentGoInTheOrderOfTheirPlaces) {
    Form.DisableAlign();
    TPanel* lower = Add<TPanel>(alTop, 0, 100, 10, 20);
    TPanel* upper = Add<TPanel>(alTop, 0, 10, 10, 30);
    TPanel* last = Add<TPanel>(alBottom, 0, 200, 10, 10);
    TPanel* nearBottom = Add<TPanel>(alBottom, 0, 250, 10, 10);
    EXPECT_EQ(lower->Top(), 100);  // held back
    Form.EnableAlign();
    EXPECT_EQ(upper->Top(), 0);
    EXPECT_EQ(lower->Top(), 30);
    EXPECT_EQ(nearBottom->Top(), 290);
    EXPECT_EQ(last->Top(), 280);
}

TEST_F(ControlTest, ColourAndFontFollowTheParentUntilSetOnTheControl) {
    TPanel* panel = Add<TPanel>(alNone, 0, 0, 100, 100);
    auto* label = new TLabel(&Form);
    label->SetParent(panel);
    EXPECT_EQ(label->Color(), clBtnFace);
    panel->SetColor(clYellow);
    Form.Font()->SetName("Arial");
    EXPECT_EQ(label->Color(), clYellow);
    EXPECT_EQ(label->Font()->Name(), "Arial");
    EXPECT_TRUE(label->ParentColor());
    EXPECT_TRUE(label->ParentFont());

    label->Font()->SetSize(12);
    label->SetColor(clRed);
    EXPECT_FALSE(label->ParentFont());
    EXPECT_FALSE(label->ParentColor());
    Form.Font()->SetName("Courier New");
    panel->SetColor(clLime);
    EXPECT_EQ(label->Font()->Name(), "Arial");
    EXPECT_EQ(label->Color(), clRed);

    label->SetParentFont(true);
    label->SetParentColor(true);
    EXPECT_EQ(label->Font()->Name(), "Courier New");
    EXPECT_EQ(label->Font()->Size(), 8);
    EXPECT_EQ(label->Color(), clLime);
    EXPECT_EQ(Widget(label)->font().family(), QString("Courier New"));
}

// The platform's families paint in their metric-compatible families, so that a caption takes
// the room it was laid out for; the control still names the family it was given.
TEST_F(ControlTest, ThePlatformsFontFamiliesPaintInMetricCompatibleOnes) {
    struct Case {
        const char* Named;
        const char* Painted;
    };
    const Case cases[] = {{"MS Sans Serif", "Liberation Sans"},
                          {"Arial", "Liberation Sans"},
                          {"Times New Roman", "Liberation Serif"},
                          {"Courier New", "Liberation Mono"},
                          {"DejaVu Serif", "DejaVu Serif"},
                          {"No Such Family", "DejaVu Sans"}};
    TButton* button = Add<TButton>(alNone, 0, 0, 100, 25);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Named);
        button->Font()->SetName(c.Named);
        EXPECT_EQ(button->Font()->Name(), c.Named);
        EXPECT_EQ(QFontInfo(Widget(button)->font()).family(), QString(c.Painted));
    }
}

// A form file leaves out every property at its declared default, so a fresh control must hold
// those values: else a control read from a file differs from one made in code (a grid that
// kept ParentColor took the form's grey).
TEST(ControlDefaults, AFreshControlHoldsTheDefaultsItsPropertiesDeclare) {
    for (TClass cls : {TPanel::StaticClass(), TLabel::StaticClass(), TButton::StaticClass(), TBevel::StaticClass(),
                       TProgressBar::StaticClass(), TAnimate::StaticClass(), TFrame::StaticClass(),
                       TDBGrid::StaticClass(), TDBImage::StaticClass()}) {
        std::unique_ptr<TComponent> control(CreateComponent(cls, nullptr));
        for (const TPropInfo* prop : GetPropList(control.get())) {
            if (prop->Default && prop->GetOrd) {
                EXPECT_EQ(GetOrdProp(control.get(), prop), *prop->Default) << control->ClassName() << "." << prop->Name;
            }
        }
    }
}

TEST_F(ControlTest, AControlCannotLieInsideItself) {
    TPanel* outer = Add<TPanel>(alNone, 0, 0, 100, 100);
    TPanel* inner = Add<TPanel>(alNone, 0, 0, 50, 50, outer);
    const std::string error = std::string("EInvalidOperation: ") + formsconsts::SControlParentSetToSelf;
    EXPECT_EQ(testsupport::ErrorOf([&] { outer->SetParent(outer); }), error);
    EXPECT_EQ(testsupport::ErrorOf([&] { outer->SetParent(inner); }), error);
    EXPECT_EQ(inner->Parent(), outer);
    EXPECT_EQ(testsupport::ErrorOf([&] { outer->Controls(1); }), "EListError: List index out of bounds (1)");
}

TEST_F(ControlTest, AParentDestroysItsControlsAndAControlLeavesItsParent) {
    TPanel* panel = Add<TPanel>(alNone, 0, 0, 100, 100);
    TComponentRef<TButton> owned = Add<TButton>(alNone, 0, 0, 75, 25, panel);
    TComponentRef<TButton> unowned = new TButton(nullptr);
    unowned->SetParent(panel);
    TComponentRef<TButton> leaving = Add<TButton>(alNone, 0, 0, 75, 25, panel);
    delete leaving.Get();
    EXPECT_EQ(panel->ControlCount(), 2);
    delete panel;
    EXPECT_FALSE(owned);
    EXPECT_FALSE(unowned);
    EXPECT_EQ(Form.ControlCount(), 0);
    EXPECT_EQ(Form.ComponentCount(), 0);
}

TEST_F(ControlTest, TabOrderIsThePlaceAmongTheWindowedSiblings) {
    auto* a = Add<TButton>(alNone, 0, 0, 75, 25);
    Add<TLabel>(alNone, 0, 0, 10, 10);  // not windowed: no tab order
    auto* b = Add<TButton>(alNone, 0, 0, 75, 25);
    auto* c = Add<TButton>(alNone, 0, 0, 75, 25);
    EXPECT_EQ(c->TabOrder(), 2);
    c->SetTabOrder(0);
    b->SetTabOrder(99);  // clamped to the last place
    EXPECT_EQ(c->TabOrder(), 0);
    EXPECT_EQ(a->TabOrder(), 1);
    EXPECT_EQ(b->TabOrder(), 2);
    EXPECT_EQ(TButton(nullptr).TabOrder(), -1);
}

TEST_F(ControlTest, SettingsReachTheWidget) {
    auto* button = Add<TButton>(alNone, 8, 9, 75, 25);
    button->SetEnabled(false);
    button->SetCursor(crHandPoint);
    button->SetCaption("&Export");
    EXPECT_FALSE(Widget(button)->isEnabled());
    EXPECT_EQ(Widget(button)->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(static_cast<QPushButton*>(Widget(button))->text(), QString("&Export"));
    button->SetVisible(false);
    Form.Show();
    EXPECT_FALSE(Widget(button)->isVisible());
    button->SetVisible(true);
    EXPECT_TRUE(button->Showing());
    EXPECT_EQ(GetParentForm(button), &Form);
}
