// The control tree: parents and children, bounds and alignment, the settings that follow the
// parent (colour, font), tab order, and how each setting reaches the widget.
#include "platform/forms/Control.h"

#include <QWidget>

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormsConsts.h"
#include "platform/forms/FormsQt_p.h"
#include "platform/graphics/GraphicsQt_p.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

PLATFORM_IMPLEMENT_ENUM(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient")

namespace {

struct TCursorName {
    TCursor Cursor;
    const char* Name;
};

constexpr TCursorName CursorNames[] = {
    {crDefault, "crDefault"}, {crArrow, "crArrow"}, {crHourGlass, "crHourGlass"}, {crHandPoint, "crHandPoint"}};

bool IdentToCursor(std::string_view ident, std::int64_t& value) {
    for (const TCursorName& entry : CursorNames)
        if (SameText(ident, entry.Name)) {
            value = entry.Cursor;
            return true;
        }
    return false;
}

bool CursorToIdent(std::int64_t value, std::string& ident) {
    for (const TCursorName& entry : CursorNames)
        if (entry.Cursor == value) {
            ident = entry.Name;
            return true;
        }
    return false;
}

// Cursors are written by name in form files (Cursor = crHandPoint).
const TTypeInfo* CursorTypeInfo() {
    static const TTypeInfo info = MakeIntegerTypeInfo<TCursor>("TCursor", &IdentToCursor, &CursorToIdent);
    return &info;
}

}  // namespace

PLATFORM_IMPLEMENT_PUBLISHED(TControl, TComponent, p) {
    p.Integer("Left", &TControl::Left, &TControl::SetLeft);
    p.Integer("Top", &TControl::Top, &TControl::SetTop);
    p.Integer("Width", &TControl::Width, &TControl::SetWidth);
    p.Integer("Height", &TControl::Height, &TControl::SetHeight);
    p.Integer("Cursor", CursorTypeInfo(), &TControl::Cursor, &TControl::SetCursor, crDefault);
}

PLATFORM_IMPLEMENT_CLASS(TGraphicControl, TControl)
PLATFORM_IMPLEMENT_CLASS(TWinControl, TControl)
PLATFORM_IMPLEMENT_CLASS(TCustomControl, TWinControl)

using forms_qt::WidgetOf;

// ---- TControl ----

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FWidget(std::make_unique<forms_qt::TWidgetLink>()), FFont(std::make_unique<TFont>()) {
    FFont->SetOnChange([this](TObject*) { FontChanged(); });
}

TControl::~TControl() {
    DetachWidget();
    if (FParent != nullptr) FParent->RemoveControl(this);
    delete FWidget->Widget.data();
}

void TControl::DetachWidget() {
    if (FWidget->Back != nullptr) FWidget->Back->SetControl(nullptr);
    FWidget->Back = nullptr;
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == FParent) return;
    for (const TControl* p = parent; p != nullptr; p = p->FParent)
        if (p == this) throw EInvalidOperation(formsconsts::SControlParentSetToSelf);
    if (FParent != nullptr) FParent->RemoveControl(this);
    if (parent != nullptr) parent->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
    StoreBounds(left, top, width, height);
    RequestParentAlign();
}

void TControl::StoreBounds(int left, int top, int width, int height) {
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    UpdateWidgetBounds();
    BoundsChanged();
}

void TControl::SetAlignedBounds(const TRect& bounds) {
    if (bounds == BoundsRect()) return;
    StoreBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
}

void TControl::SetClientWidth(int value) { SetWidth(FWidth - ClientWidth() + value); }

void TControl::SetClientHeight(int value) { SetHeight(FHeight - ClientHeight() + value); }

void TControl::RequestParentAlign() {
    if (FParent != nullptr && FAlign != alNone && !FParent->FAligning) FParent->Realign();
}

void TControl::SetAlign(TAlign value) {
    if (value == FAlign) return;
    const TAlign old = FAlign;
    FAlign = value;
    // Taken out of the layout, the others may need the room it leaves.
    if (FParent != nullptr && (old != alNone || value != alNone)) FParent->Realign();
}

void TControl::SetVisible(bool value) {
    if (value == FVisible) return;
    FVisible = value;
    UpdateWidgetVisible();
    VisibleChanged();
    if (FParent != nullptr && FAlign != alNone) FParent->Realign();
}

bool TControl::Showing() const {
    const QWidget* widget = WidgetOf(this);
    return FVisible && widget != nullptr && widget->isVisible();
}

void TControl::SetEnabled(bool value) {
    if (value == FEnabled) return;
    FEnabled = value;
    if (QWidget* widget = WidgetOf(this)) widget->setEnabled(value);
}

void TControl::SetColor(TColor value) {
    if (value == FColor) return;
    FColor = value;
    FParentColor = false;
    ColorChanged();
}

void TControl::SetParentColor(bool value) {
    if (value == FParentColor) return;
    FParentColor = value;
    ParentColorChanged();
}

void TControl::SetParentFont(bool value) {
    if (value == FParentFont) return;
    FParentFont = value;
    ParentFontChanged();
}

void TControl::ParentColorChanged() {
    if (!FParentColor || FParent == nullptr || FParent->FColor == FColor) return;
    FColor = FParent->FColor;
    ColorChanged();
}

void TControl::ParentFontChanged() {
    if (!FParentFont || FParent == nullptr) return;
    FFollowingParent = true;
    try {
        FFont->Assign(FParent->FFont.get());
    } catch (...) {
        FFollowingParent = false;
        throw;
    }
    FFollowingParent = false;
}

void TControl::SetCursor(TCursor value) {
    if (value == FCursor) return;
    FCursor = value;
    if (QWidget* widget = WidgetOf(this)) {
        if (value == crDefault)
            widget->unsetCursor();
        else
            widget->setCursor(forms_qt::ToCursorShape(value));
    }
}

void TControl::Click() {
    if (FOnClick) FOnClick(this);
}

void TControl::Update() {
    if (QWidget* widget = WidgetOf(this)) widget->repaint();
}

void TControl::Invalidate() {
    if (QWidget* widget = WidgetOf(this)) widget->update();
}

void TControl::SetCaption(const std::string& value) {
    if (value == FCaption) return;
    FCaption = value;
    CaptionChanged();
}

void TControl::SetParentComponent(TComponent* parent) {
    if (auto* windowed = dynamic_cast<TWinControl*>(parent)) SetParent(windowed);
}

void TControl::Loaded() {
    TComponent::Loaded();
    ParentColorChanged();
    ParentFontChanged();
    RequestParentAlign();
}

void TControl::FontChanged() {
    if (!FFollowingParent) FParentFont = false;
    if (QWidget* widget = WidgetOf(this)) {
        widget->setFont(graphics_qt::ToQFont(*FFont));
        forms_qt::ApplyColors(*widget, FColor, FFont->Color());
        widget->update();
    }
}

void TControl::ColorChanged() {
    if (QWidget* widget = WidgetOf(this)) {
        forms_qt::ApplyColors(*widget, FColor, FFont->Color());
        widget->update();
    }
}

void TControl::CaptionChanged() { Invalidate(); }

void TControl::BoundsChanged() {}

void TControl::VisibleChanged() {}

void TControl::UpdateWidgetBounds() {
    if (QWidget* widget = WidgetOf(this))
        widget->setGeometry(FLeft, FTop, std::max(FWidth, 0), std::max(FHeight, 0));
}

void TControl::UpdateWidgetVisible() {
    // A control without a parent has no window to be shown in.
    if (QWidget* widget = WidgetOf(this)) widget->setVisible(FVisible && FParent != nullptr);
}

// ---- TWinControl ----

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
    FDestroying = true;
    DetachWidget();
    // Left now, while the parent can still tell a windowed control from another.
    if (Parent() != nullptr) std::erase(Parent()->FTabList, this);
    while (!FControls.empty()) delete FControls.back();
}

TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= ControlCount()) throw EListError(Format(rtlconsts::SListIndexError, {index}));
    return FControls[static_cast<std::size_t>(index)];
}

void TWinControl::InsertControl(TControl* control) {
    FControls.push_back(control);
    control->FParent = this;
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) FTabList.push_back(windowed);
    if (QWidget* widget = WidgetOf(control)) {
        widget->setParent(WidgetOf(this));
        control->UpdateWidgetBounds();
        control->UpdateWidgetVisible();
        RestackControls();
        ApplyTabOrder();
    }
    control->ParentColorChanged();
    control->ParentFontChanged();
    control->RequestParentAlign();
}

void TWinControl::RemoveControl(TControl* control) {
    std::erase(FControls, control);
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) std::erase(FTabList, windowed);
    control->FParent = nullptr;
    if (FDestroying) return;
    if (QWidget* widget = WidgetOf(control)) {
        widget->setParent(nullptr);
        widget->hide();
    }
    if (control->FAlign != alNone) Realign();
    ApplyTabOrder();
}

// The widgets of graphic controls lie beneath those of windowed controls, as a graphic control
// is drawn on its parent; within each group the later control is on top.
void TWinControl::RestackControls() {
    for (bool windowed : {false, true})
        for (TControl* control : FControls)
            if ((dynamic_cast<TWinControl*>(control) != nullptr) == windowed)
                if (QWidget* widget = WidgetOf(control)) widget->raise();
}

// The widget library keeps one focus chain per window, so the chain is laid out from the
// outermost control: controls made later inside an earlier one (a radio group's buttons) keep
// their place. Widgets that never take the focus cannot be placed in the chain and need not be.
void TWinControl::ApplyTabOrder() {
    const TWinControl* root = this;
    while (root->Parent() != nullptr) root = root->Parent();
    std::vector<TWinControl*> chain;
    root->AppendTabChain(chain);
    QWidget* previous = nullptr;
    for (TWinControl* control : chain) {
        QWidget* widget = WidgetOf(control);
        if (widget == nullptr || widget->focusPolicy() == Qt::NoFocus) continue;
        if (previous != nullptr) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

void TWinControl::AppendTabChain(std::vector<TWinControl*>& chain) const {
    for (TWinControl* control : FTabList) {
        chain.push_back(control);
        control->AppendTabChain(chain);
    }
}

bool TWinControl::Focused() const {
    const QWidget* widget = WidgetOf(this);
    return widget != nullptr && widget->hasFocus();
}

bool TWinControl::CanFocus() const {
    for (const TControl* control = this; control != nullptr; control = control->Parent())
        if (!control->Visible() || !control->Enabled()) return false;
    return GetParentForm(this) != nullptr && Showing();
}

void TWinControl::SetFocus() {
    if (!CanFocus()) throw EInvalidOperation(formsconsts::SCannotFocus);
    if (QWidget* widget = WidgetOf(this)) widget->setFocus(Qt::OtherFocusReason);
}

int TWinControl::TabOrder() const {
    if (Parent() == nullptr) return -1;
    const auto& list = Parent()->FTabList;
    const auto it = std::find(list.begin(), list.end(), this);
    return it != list.end() ? static_cast<int>(it - list.begin()) : -1;
}

void TWinControl::SetTabOrder(int value) {
    const int current = TabOrder();
    if (current < 0) return;
    auto& list = Parent()->FTabList;
    value = std::clamp(value, 0, static_cast<int>(list.size()) - 1);
    if (value == current) return;
    list.erase(list.begin() + current);
    list.insert(list.begin() + value, this);
    Parent()->ApplyTabOrder();
}

void TWinControl::Realign() {
    if (FAlignDisabled > 0 || FAligning || FDestroying || IsLoading()) return;
    FAligning = true;
    TRect rect = ClientRect();
    AdjustClientRect(rect);
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        std::vector<TControl*> aligned;
        for (TControl* control : FControls)
            if (control->FAlign == align && control->FVisible) aligned.push_back(control);
        // The control nearer its side goes first; ties keep the order of insertion.
        auto key = [align](const TControl* c) {
            switch (align) {
                case alTop: return c->FTop;
                case alBottom: return -(c->FTop + c->FHeight);
                case alLeft: return c->FLeft;
                case alRight: return -(c->FLeft + c->FWidth);
                default: return 0;
            }
        };
        std::stable_sort(aligned.begin(), aligned.end(),
                         [&key](const TControl* a, const TControl* b) { return key(a) < key(b); });
        for (TControl* c : aligned) {
            TRect bounds = rect;
            switch (align) {
                case alTop:
                    bounds.Bottom = rect.Top + c->FHeight;
                    rect.Top = bounds.Bottom;
                    break;
                case alBottom:
                    bounds.Top = rect.Bottom - c->FHeight;
                    rect.Bottom = bounds.Top;
                    break;
                case alLeft:
                    bounds.Right = rect.Left + c->FWidth;
                    rect.Left = bounds.Right;
                    break;
                case alRight:
                    bounds.Left = rect.Right - c->FWidth;
                    rect.Right = bounds.Left;
                    break;
                default: break;
            }
            c->SetAlignedBounds(bounds);
        }
    }
    FAligning = false;
}

void TWinControl::EnableAlign() {
    if (FAlignDisabled > 0 && --FAlignDisabled == 0) Realign();
}

void TWinControl::GetChildren(const TGetChildProc& proc, TComponent* root) {
    for (TControl* control : FControls)
        if (control->Owner() == root) proc(control);
}

void TWinControl::Loaded() {
    TControl::Loaded();
    Realign();
}

void TWinControl::FontChanged() {
    TControl::FontChanged();
    for (TControl* control : FControls) control->ParentFontChanged();
}

void TWinControl::ColorChanged() {
    TControl::ColorChanged();
    for (TControl* control : FControls) control->ParentColorChanged();
}

void TWinControl::BoundsChanged() {
    TControl::BoundsChanged();
    Realign();
}

TCustomForm* GetParentForm(const TControl* control) {
    if (control == nullptr) return nullptr;
    while (control->Parent() != nullptr) control = control->Parent();
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(control));
}

// ---- the bridge ----

namespace forms_qt {

void TControlAccess::Attach(TControl& control, QWidget* widget, TControlWidget* back) {
    control.FWidget->Widget = widget;
    control.FWidget->Back = back;
    widget->setFont(graphics_qt::ToQFont(*control.FFont));
    if (control.FCursor != crDefault) widget->setCursor(ToCursorShape(control.FCursor));
    widget->setEnabled(control.FEnabled);
    Refresh(control);
}

void TControlAccess::Refresh(TControl& control) {
    if (QWidget* widget = Widget(control)) ApplyColors(*widget, control.FColor, control.FFont->Color());
    control.UpdateWidgetBounds();
    control.UpdateWidgetVisible();
}

}  // namespace forms_qt

}  // namespace platform
