// TCustomForm and TForm: a top-level window with a caption, a border and border icons, a
// place on the screen, a font and an icon, shown without modality (Show) or modally
// (ShowModal, which ends with a ModalResult), closed with a close action.
//
// Left, Top, Width and Height are the window's outer bounds; the client area is smaller by a
// fixed frame for each border style (3 pixels each side and a 19-pixel caption for single and
// dialog borders, 4 and 19 for sizeable ones, 16-pixel captions for tool windows, nothing for
// bsNone), so that ClientWidth and ClientHeight are what a form file gives, on any desktop.
//
// A form is made in two steps: the constructor, then AfterConstruction, which reads the form
// resources of the form's class and its ancestors (FormResource.h; unless the constructor has
// read them already), runs OnCreate and shows the form when Visible is set. A form class thus
// needs no code of its own to be built from its form file. Application->CreateForm and
// TCustomForm::Create<T> take both steps. OnDestroy runs in
// BeforeDestruction: when the application frees its forms, when a released form goes, or from
// the destructor of TCustomForm; a descendant whose OnDestroy needs its own members calls
// BeforeDestruction first in its destructor.
//
// Modal life: ShowModal shows the form application-modal and runs a nested event loop until
// ModalResult is set; then OnClose may keep the form open (caNone sets ModalResult back to
// mrNone and the loop goes on); otherwise the form is hidden and ShowModal returns the result.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/forms/Control.h"
#include "platform/graphics/Icon.h"
#include "platform/rtl/Set.h"

namespace platform {

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using enum TFormBorderStyle;
PLATFORM_DECLARE_ENUM(TFormBorderStyle);

enum class TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using enum TBorderIcon;
PLATFORM_DECLARE_ENUM(TBorderIcon);
using TBorderIcons = TSet<TBorderIcon, std::uint8_t>;

// fsMDIChild and fsMDIForm are read from form files and shown as ordinary windows.
enum class TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
using enum TFormStyle;
PLATFORM_DECLARE_ENUM(TFormStyle);

// Where the form goes when it is shown: where Left and Top say (poDesigned), where the window
// system puts it (the poDefault kinds), or centred on the screen, the main form or the owner.
enum class TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
using enum TPosition;
PLATFORM_DECLARE_ENUM(TPosition);

// What Close does with the form: nothing, hide it, free it (later, from the event loop), or
// minimise it.
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using enum TCloseAction;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

class TCustomForm : public TWinControl {
    PLATFORM_CLASS(TCustomForm, TWinControl)
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;

    // A new form of class T owned by `owner`, through both steps of its making; a failure
    // frees the form and passes the error on.
    template <class T>
    static T* Create(TComponent* owner) {
        T* form = new T(owner);
        try {
            form->AfterConstruction();
        } catch (...) {
            delete form;
            throw;
        }
        return form;
    }
    // The second step of making a form (see above); later calls do nothing.
    void AfterConstruction();
    // Runs OnDestroy, once; an error it raises goes to Application->HandleException.
    void BeforeDestruction();

    using TControl::Caption;
    using TControl::SetCaption;
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle value);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons value);
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle value);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition value) { FPosition = value; }
    // The window's icon, owned by the form; an empty icon gives the window system's.
    TIcon* Icon() const { return FIcon.get(); }
    void SetIcon(const TIcon* icon);
    // Kept as the form file gives them; sizes are never scaled.
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int value) { FPixelsPerInch = value; }
    int TextHeight() const { return FTextHeight; }
    void SetTextHeight(int value) { FTextHeight = value; }

    TRect ClientRect() const override;
    // Form files: the controls, then the other components the form owns.
    void GetChildren(const TGetChildProc& proc, TComponent* root) override;
    // Makes the form visible (placed by Position) and brings it to the front. Hiding a modal
    // form does not end its modal loop.
    void Show();
    // Brings the window to the front and makes it the active one.
    void BringToFront();
    // Shows the form modally (see above) and returns its ModalResult. Raises
    // EInvalidOperation "Cannot make a visible window modal" when the form is visible,
    // disabled or already modal. A dialog responder (DialogResponder.h) is asked first; an
    // answer other than mrNone ends ShowModal with it at once, without showing the form.
    TModalResult ShowModal();
    TModalResult ModalResult() const { return FModalResult; }
    // On a modal form, a result other than mrNone ends its modal loop; on any other form it is
    // only kept.
    void SetModalResult(TModalResult value);
    // A modal form: ModalResult := mrCancel. Otherwise OnClose chooses the close action
    // (caHide by default): the main form ends the application, other forms are hidden, freed
    // later (Release) or minimised; caNone keeps the form as it is.
    void Close();
    // Frees the form once the events pending now are handled.
    void Release();
    // True while ShowModal runs.
    bool IsModal() const { return FModal; }
    // The control of the form that has the focus, or gets it when the window is activated;
    // null when none has. A form shown without one gives it to the first control of its tab
    // order that can take it.
    TWinControl* ActiveControl() const;

    const TNotifyEvent& OnCreate() const { return FOnCreate; }
    void SetOnCreate(TNotifyEvent handler) { FOnCreate = std::move(handler); }
    const TNotifyEvent& OnDestroy() const { return FOnDestroy; }
    void SetOnDestroy(TNotifyEvent handler) { FOnDestroy = std::move(handler); }
    const TCloseEvent& OnClose() const { return FOnClose; }
    void SetOnClose(TCloseEvent handler) { FOnClose = std::move(handler); }

protected:
    // Runs OnCreate; an error it raises goes to Application->HandleException.
    virtual void DoCreate();
    virtual void DoClose(TCloseAction& action);
    void UpdateWidgetBounds() override;
    void UpdateWidgetVisible() override;
    void CaptionChanged() override;
    void Loaded() override;
    void DefineProperties(TFiler& filer) override;

private:
    struct TModalLoop;
    friend struct TFormWidgetAccess;

    void UpdateWindowFlags();
    // Focuses the first control of the tab order that takes the focus by Tab.
    void SelectFirst();
    void UpdateWindowIcon();
    void PlaceWindow();
    void CloseModal();
    void FrameSize(int& dx, int& dy) const;
    // The window system moved or resized the window: take its bounds over.
    void WindowMoved(int left, int top);
    void WindowResized(int clientWidth, int clientHeight);
    // Esc presses the Cancel button, Enter the focused button or else the Default button;
    // true when a button took the key.
    bool DialogKey(bool escape);

    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
    TFormStyle FFormStyle = fsNormal;
    TPosition FPosition = poDesigned;
    std::unique_ptr<TIcon> FIcon;
    int FPixelsPerInch = 96;
    int FTextHeight = 13;
    TModalResult FModalResult = mrNone;
    bool FModal = false;
    bool FCreated = false;
    bool FResourceRead = false;
    bool FDestroyHandled = false;
    TModalLoop* FModalLoop = nullptr;  // while ShowModal runs its event loop
    TNotifyEvent FOnCreate;
    TNotifyEvent FOnDestroy;
    TCloseEvent FOnClose;
};

class TForm : public TCustomForm {
    PLATFORM_CLASS(TForm, TCustomForm)
public:
    explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
};

}  // namespace platform
