// The control classes every window is built of. TControl: a rectangle on its parent with a
// font, a colour, a cursor, visibility, enabled state and alignment; TGraphicControl: a
// control drawn inside its parent (labels, bevels); TWinControl: a control that holds other
// controls, lays out the aligned ones and keeps their tab order; TCustomControl: the base of
// windowed controls that draw themselves (panels).
//
// Every control is shown by one widget of the widget library, made by the concrete class and
// kept by the bridge (FormsQt_p.h); the control's fields are the truth and the widget follows
// them. Positions are in pixels on the parent's client area, as given, never scaled. A parent
// destroys its child controls with itself, so a control with a parent lives on the heap.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Component.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Rect.h"

namespace platform {

// How a control fills a side of its parent's client area (or all of what is left).
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
using enum TAlign;
PLATFORM_DECLARE_ENUM(TAlign);

// A mouse cursor: crDefault (the parent's, or the system's), or one of the platform's
// negative cursor numbers.
using TCursor = std::int16_t;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crHandPoint = -21;

// The result a modal window or a message box ends with; mrNone while none is chosen.
using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrAll = 8;
inline constexpr TModalResult mrNoToAll = 9;
inline constexpr TModalResult mrYesToAll = 10;

// A window handle: an opaque number naming a window, 0 for none.
using HWND = std::uintptr_t;

class TWinControl;
class TCustomForm;

namespace forms_qt {
struct TControlAccess;
struct TWidgetLink;
}  // namespace forms_qt

class TControl : public TComponent {
    PLATFORM_CLASS(TControl, TComponent)
public:
    explicit TControl(TComponent* AOwner);
    // Takes the control off its parent and destroys its widget.
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    // Puts the control last among `parent`'s controls (null takes it off its parent); a
    // control with ParentColor or ParentFont takes the parent's colour or font. Raises
    // EInvalidOperation "A control cannot have itself as its parent" when `parent` is the
    // control or lies inside it.
    void SetParent(TWinControl* parent);

    int Left() const { return FLeft; }
    void SetLeft(int value) { SetBounds(value, FTop, FWidth, FHeight); }
    int Top() const { return FTop; }
    void SetTop(int value) { SetBounds(FLeft, value, FWidth, FHeight); }
    int Width() const { return FWidth; }
    void SetWidth(int value) { SetBounds(FLeft, FTop, value, FHeight); }
    int Height() const { return FHeight; }
    void SetHeight(int value) { SetBounds(FLeft, FTop, FWidth, value); }
    // Moves and sizes the control at once; an aligned control is then laid out again by its
    // parent, which may take back what the alignment decides.
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Rect(FLeft, FTop, FLeft + FWidth, FTop + FHeight); }
    // The area inside the control's borders, from 0,0; the whole control unless a descendant
    // has borders.
    virtual TRect ClientRect() const { return Rect(0, 0, FWidth, FHeight); }
    int ClientWidth() const { return ClientRect().Width(); }
    void SetClientWidth(int value);
    int ClientHeight() const { return ClientRect().Height(); }
    void SetClientHeight(int value);

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign value);
    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // True when the control and every parent up to its form are visible.
    bool Showing() const;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);

    // The control's font, owned by the control; changing it clears ParentFont.
    TFont* Font() const { return FFont.get(); }
    // Copies `font`'s settings (Assign).
    void SetFont(const TFont* font) { FFont->Assign(font); }
    TColor Color() const { return FColor; }
    // Sets the colour; a colour that differs clears ParentColor.
    void SetColor(TColor value);
    // While set, the control shows its parent's colour (or font) and follows its changes.
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool value);
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool value);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor value);

    // Fires OnClick (descendants add to it: a button sets its form's ModalResult first).
    virtual void Click();
    // Repaints the control and its children now, without waiting for the event loop.
    void Update();
    // Asks for a repaint at the next turn of the event loop.
    void Invalidate();

    // Form files: a control is written nested in its parent.
    bool HasParent() const override { return true; }

protected:
    // The caption and the click event are published by the descendants that have them.
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value);
    const TNotifyEvent& OnClick() const { return FOnClick; }
    void SetOnClick(TNotifyEvent handler) { FOnClick = std::move(handler); }

    bool IsLoading() const { return ComponentState().Contains(csLoading); }
    // Form files: the object a control is nested in becomes its parent (when it is windowed).
    void SetParentComponent(TComponent* parent) override;
    // Takes the parent's colour and font again (for ParentColor and ParentFont) and lets the
    // parent lay out its aligned controls once the whole form is read.
    void Loaded() override;

    // Hooks for descendants, each called after the change is stored and shown.
    virtual void FontChanged();
    virtual void ColorChanged();
    virtual void CaptionChanged();
    virtual void BoundsChanged();
    virtual void VisibleChanged();
    // Show the control's bounds and visibility on its widget; forms place their window.
    virtual void UpdateWidgetBounds();
    virtual void UpdateWidgetVisible();
    // Stores bounds that the window system decided, without laying out the parent again.
    void StoreBounds(int left, int top, int width, int height);

private:
    friend class TWinControl;
    friend struct forms_qt::TControlAccess;

    void ParentColorChanged();
    void ParentFontChanged();
    void RequestParentAlign();
    // Sets the bounds as a parent's layout decides, without asking the parent again.
    void SetAlignedBounds(const TRect& bounds);
    // Cuts the widget's way back to the control, for the time the control is being destroyed.
    void DetachWidget();

    std::unique_ptr<forms_qt::TWidgetLink> FWidget;
    TWinControl* FParent = nullptr;
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    TAlign FAlign = alNone;
    bool FVisible = true;
    bool FEnabled = true;
    std::unique_ptr<TFont> FFont;
    TColor FColor = clWindow;
    bool FParentColor = true;
    bool FParentFont = true;
    bool FFollowingParent = false;  // while a parent's font or colour is copied in
    TCursor FCursor = crDefault;
    std::string FCaption;
    TNotifyEvent FOnClick;
};

class TGraphicControl : public TControl {
    PLATFORM_CLASS(TGraphicControl, TControl)
public:
    explicit TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}
};

class TWinControl : public TControl {
    PLATFORM_CLASS(TWinControl, TControl)
public:
    explicit TWinControl(TComponent* AOwner);
    // Destroys the child controls (last first) before the control itself.
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    // The child control at `index`, in order of insertion; raises EListError "List index out
    // of bounds (<index>)" for a bad index.
    TControl* Controls(int index) const;

    // The control's window handle: a number naming it while it exists, never 0; the owner
    // that a dialog opened on the control's behalf is given.
    HWND Handle() const { return reinterpret_cast<HWND>(this); }

    // The position among the parent's windowed controls in the order the Tab key visits them;
    // -1 without a parent. Setting it moves the control there (clamped to the list). The Tab
    // key goes through a window depth first: each control, then the controls inside it.
    int TabOrder() const;
    void SetTabOrder(int value);

    // True while the control has the keyboard focus.
    bool Focused() const;
    // True when the control and every parent up to its form are visible and enabled.
    bool CanFocus() const;
    // Gives the control the keyboard focus (in a window that is not active, the focus it gets
    // when the window is activated). Raises EInvalidOperation "Cannot focus a disabled or
    // invisible window" when it cannot take it.
    void SetFocus();

    // Lays out the aligned child controls now: alTop, alBottom, alLeft, alRight, then alClient
    // take their sides of the client area in turn; among controls of one alignment the one
    // nearer its side goes first. Hidden controls take no room.
    void Realign();
    // Holds layout back until the matching EnableAlign, which lays out once.
    void DisableAlign() { ++FAlignDisabled; }
    void EnableAlign();

    // Form files: the child controls owned by `root`, in order.
    void GetChildren(const TGetChildProc& proc, TComponent* root) override;

protected:
    // Narrows `rect`, the client area, to the part that aligned controls may fill.
    virtual void AdjustClientRect(TRect& /*rect*/) const {}
    void Loaded() override;
    void FontChanged() override;
    void ColorChanged() override;
    void BoundsChanged() override;

private:
    friend class TControl;

    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    void RestackControls();
    // Lays out the focus chain of the whole window that holds the control.
    void ApplyTabOrder();

protected:
    // The windowed controls inside this one in the order the Tab key visits them, depth first.
    void AppendTabChain(std::vector<TWinControl*>& chain) const;

private:

    std::vector<TControl*> FControls;
    std::vector<TWinControl*> FTabList;
    int FAlignDisabled = 0;
    bool FAligning = false;
    bool FDestroying = false;
};

class TCustomControl : public TWinControl {
    PLATFORM_CLASS(TCustomControl, TWinControl)
public:
    explicit TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}
};

// The form that holds `control` (the control itself when it is one); null when none.
TCustomForm* GetParentForm(const TControl* control);

}  // namespace platform
