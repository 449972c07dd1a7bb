// Forms: the window's frame and flags, where it is placed when shown, the modal loop, closing,
// and the keys a dialog answers (Esc, Enter).
#include "platform/forms/Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "platform/classes/FormResource.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Stream.h"
#include "platform/classes/TypInfo.h"
#include "platform/classes/Writer.h"
#include "platform/forms/Application.h"
#include "platform/forms/Button.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormsClasses.h"
#include "platform/forms/FormsConsts.h"
#include "platform/forms/FormsQt_p.h"
#include "platform/forms/Screen.h"

namespace platform {

// The names follow the order of the enumerators declared in Form.h, so a member added there needs
// its name at the same place here.
PLATFORM_IMPLEMENT_ENUM(TFormBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow",
                        "bsSizeToolWin")
PLATFORM_IMPLEMENT_ENUM(TBorderIcon, "biSystemMenu", "biMinimize", "biMaximize", "biHelp")
PLATFORM_IMPLEMENT_ENUM(TFormStyle, "fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop")
PLATFORM_IMPLEMENT_ENUM(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                        "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter")

PLATFORM_IMPLEMENT_CLASS(TCustomForm, TWinControl)

PLATFORM_IMPLEMENT_PUBLISHED(TForm, TCustomForm, p) {
    // The client size carries the form's size in a form file.
    p.Integer("Width", &TForm::Width, &TForm::SetWidth).Stored(false);
    p.Integer("Height", &TForm::Height, &TForm::SetHeight).Stored(false);
    // This default matches FBorderIcons' initial value in Form.h, and Border Style's bsSizeable
    // matches FBorderStyle's. Keep each pair in step when changing either.
    p.Set("BorderIcons", &TForm::BorderIcons, &TForm::SetBorderIcons,
          TBorderIcons{biSystemMenu, biMinimize, biMaximize});
    p.Enum("BorderStyle", &TForm::BorderStyle, &TForm::SetBorderStyle, bsSizeable);
    p.String("Caption", &TForm::Caption, &TForm::SetCaption);
    p.Integer("ClientHeight", &TForm::ClientHeight, &TForm::SetClientHeight);
    p.Integer("ClientWidth", &TForm::ClientWidth, &TForm::SetClientWidth);
    p.Integer("Color", TColorTypeInfo(), &TForm::Color, &TForm::SetColor);
    p.Boolean("Enabled", &TForm::Enabled, &TForm::SetEnabled, true);
    p.Class("Font", &TForm::Font, &TForm::SetFont);
    p.Enum("FormStyle", &TForm::FormStyle, &TForm::SetFormStyle, fsNormal);
    p.Class("Icon", &TForm::Icon, &TForm::SetIcon);
    // Written after the other properties, with TextHeight (DefineProperties).
    p.Integer("PixelsPerInch", &TForm::PixelsPerInch, &TForm::SetPixelsPerInch).Stored(false);
    p.Enum("Position", &TForm::Position, &TForm::SetPosition, poDesigned);
    // The default false agrees with the constructor, which calls SetVisible(false) before anything
    // else.
    p.Boolean("Visible", &TForm::Visible, &TForm::SetVisible, false);
    p.Event("OnClose", &TForm::OnClose, &TForm::SetOnClose);
    p.Event("OnCreate", &TForm::OnCreate, &TForm::SetOnCreate);
    p.Event("OnDestroy", &TForm::OnDestroy, &TForm::SetOnDestroy);
}

using forms_qt::WidgetOf;

// Lives on ShowModal's stack for one pass of its loop. FModalLoop points at it only while the
// nested loop runs, so SetModalResult and the destructor can quit it.
struct TCustomForm::TModalLoop {
    QEventLoop Loop;
};

// The widget's way into the form's private reactions.
struct TFormWidgetAccess {
    // The widget class sits in an unnamed namespace and cannot be a friend by name. These
    // forwarders, declared a friend in Form.h, are its only path to the form's private reactions.
    static void Moved(TCustomForm& form, int left, int top) { form.WindowMoved(left, top); }
    static void Resized(TCustomForm& form, int width, int height) { form.WindowResized(width, height); }
    static bool DialogKey(TCustomForm& form, bool escape) { return form.DialogKey(escape); }
};

namespace {

// The window of a form: the close box asks the form to close, Esc and Enter go to its
// buttons, and moves and resizes by the window system reach the form's bounds.
class TFormWidget final : public forms_qt::TWidget<TCustomForm> {
public:
    // Qt fills the window's background from its palette before painting.
    explicit TFormWidget(TCustomForm* form) : TWidget(form) { setAutoFillBackground(true); }

protected:
    void closeEvent(QCloseEvent* event) override {
        // The form decides (OnClose); the window only goes when the form hides or frees it.
        event->ignore();
        if (TCustomForm* form = Owner()) forms_qt::Guarded(form, [form] { form->Close(); });
    }

    void keyPressEvent(QKeyEvent* event) override {
        TCustomForm* form = Owner();
        const bool escape = event->key() == Qt::Key_Escape;
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // Only the keypad modifier is allowed. Enter on the number pad still counts, while
        // Ctrl+Enter or Shift+Esc go on to the widget's usual handling.
        const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (form != nullptr && plain && (escape || enter)) {
            bool taken = false;
            forms_qt::Guarded(form, [&] { taken = TFormWidgetAccess::DialogKey(*form, escape); });
            if (taken) {
                event->accept();
                return;
            }
        }
        // Also reached when no Cancel or Default button took the key, so the key still travels the
        // usual Qt path.
        QWidget::keyPressEvent(event);
    }

    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        // Only moves by the window system are taken over. The form's own widget->move in
        // UpdateWidgetBounds is not spontaneous, so it is not fed back into StoreBounds.
        if (TCustomForm* form = Owner(); form != nullptr && event->spontaneous())
            TFormWidgetAccess::Moved(*form, pos().x(), pos().y());
    }

    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // width() and height() are the client size, because the widget is sized to ClientRect.
        // WindowResized adds the frame back.
        if (TCustomForm* form = Owner(); form != nullptr && event->spontaneous())
            forms_qt::Guarded(form, [&] { TFormWidgetAccess::Resized(*form, width(), height()); });
    }
};

// Depth first over the controls of `parent`: the first button for which `wanted` holds that
// is showing and enabled.
template <class P>
TButton* FindButton(const TWinControl& parent, P wanted) {
    // Controls are searched in their order. A button is tested before the search descends into it
    // or into a container that follows it, so the first match in that order wins.
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* control = parent.Controls(i);
        if (auto* button = dynamic_cast<TButton*>(control))
            if (wanted(*button) && button->Showing() && button->Enabled()) return button;
        if (auto* container = dynamic_cast<TWinControl*>(control))
            if (TButton* found = FindButton(*container, wanted)) return found;
    }
    return nullptr;
}

}  // namespace

// The fields are set up before the widget is attached, so setters that reach for the widget find
// none and do nothing. UpdateWindowFlags comes last because it needs the attached widget, and it
// then applies the bounds and flags gathered so far.
TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner), FIcon(std::make_unique<TIcon>()) {
    SetVisible(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 320, 240);
    // The lambda captures this. That holds up because the icon is owned by the form and goes with
    // it, so the handler can never outlive the form.
    FIcon->SetOnChange([this](TObject*) { UpdateWindowIcon(); });
    auto* widget = new TFormWidget(this);
    forms_qt::TControlAccess::Attach(*this, widget, widget);
    UpdateWindowFlags();
}

TCustomForm::~TCustomForm() {
    // OnDestroy runs here only if nothing ran it before. The loop is quit so a form destroyed
    // during ShowModal does not leave its nested loop running.
    BeforeDestruction();
    if (FModalLoop != nullptr) FModalLoop->Loop.quit();
}

void TCustomForm::AfterConstruction() {
    // Create<T> and Application->CreateForm both end up here. This guard keeps OnCreate from
    // running twice.
    if (FCreated) return;
    FCreated = true;
    // Loaded sets FResourceRead, so a constructor that already read the resources does not have
    // them read a second time.
    if (!FResourceRead) {
        RegisterFormsClasses();
        InitInheritedComponent(this, TCustomForm::StaticClass());
    }
    DoCreate();
    // UpdateWidgetVisible skipped showing while the form was loading. The form is shown here, once
    // OnCreate has run.
    if (Visible()) UpdateWidgetVisible();
}

void TCustomForm::BeforeDestruction() {
    // OnDestroy can be reached from Release, from the application freeing its forms, and from the
    // destructor. The flag lets it run only on the first of these.
    if (FDestroyHandled) return;
    FDestroyHandled = true;
    if (!FOnDestroy) return;
    try {
        FOnDestroy(this);
    } catch (...) {
        Application->HandleException(this);
    }
}

void TCustomForm::DoCreate() {
    if (!FOnCreate) return;
    try {
        FOnCreate(this);
    } catch (...) {
        Application->HandleException(this);
    }
}

// action comes in as the caller's default (caHide) and goes back as the handler leaves it.
void TCustomForm::DoClose(TCloseAction& action) {
    if (FOnClose) FOnClose(this, action);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
    // Equal values return early. Setting the window flags again would hide and re-show a visible
    // window for no change.
    if (value == FBorderStyle) return;
    FBorderStyle = value;
    UpdateWindowFlags();
    // The outer bounds stay; the client area is what the new frame leaves.
    Realign();
}

void TCustomForm::SetBorderIcons(TBorderIcons value) {
    if (value == FBorderIcons) return;
    FBorderIcons = value;
    UpdateWindowFlags();
}

void TCustomForm::SetFormStyle(TFormStyle value) {
    if (value == FFormStyle) return;
    FFormStyle = value;
    UpdateWindowFlags();
}

void TCustomForm::SetIcon(const TIcon* icon) {
    FIcon->Assign(icon);
    UpdateWindowIcon();
}

// Worked example: with bsSizeable, dx is 2*4 = 8 and dy is 2*4+19 = 27. The default 320x240 form
// therefore has a 312x213 client area.
void TCustomForm::FrameSize(int& dx, int& dy) const {
    int border = 0;
    int caption = 0;
    switch (FBorderStyle) {
        case bsNone: break;
        case bsSingle:
        case bsDialog:
            border = 3;
            caption = 19;
            break;
        case bsSizeable:
            border = 4;
            caption = 19;
            break;
        case bsToolWindow:
            border = 3;
            caption = 16;
            break;
        case bsSizeToolWin:
            border = 4;
            caption = 16;
            break;
    }
    dx = 2 * border;
    dy = 2 * border + caption;
}

TRect TCustomForm::ClientRect() const {
    int dx = 0;
    int dy = 0;
    FrameSize(dx, dy);
    // Bounds smaller than the frame give an empty client rectangle, never a negative one.
    return Rect(0, 0, std::max(Width() - dx, 0), std::max(Height() - dy, 0));
}

void TCustomForm::UpdateWindowFlags() {
    QWidget* widget = WidgetOf(this);
    if (widget == nullptr) return;
    const bool tool = FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin;
    Qt::WindowFlags flags = FBorderStyle == bsDialog ? Qt::Dialog : tool ? Qt::Tool : Qt::Window;
    if (FBorderStyle == bsNone) {
        flags |= Qt::FramelessWindowHint;
    } else {
        // CustomizeWindowHint turns off Qt's default title-bar buttons, so only the hints added
        // below appear.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        // Without biSystemMenu, the window gets no close, minimise, maximise or help box, whatever
        // the other icons say.
        if (FBorderIcons.Contains(biSystemMenu)) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            // Dialogs and tool windows have no minimise or maximise box.
            const bool boxes = FBorderStyle == bsSingle || FBorderStyle == bsSizeable;
            if (boxes && FBorderIcons.Contains(biMinimize)) flags |= Qt::WindowMinimizeButtonHint;
            if (boxes && FBorderIcons.Contains(biMaximize)) flags |= Qt::WindowMaximizeButtonHint;
            if (FBorderIcons.Contains(biHelp)) flags |= Qt::WindowContextHelpButtonHint;
        }
    }
    if (FFormStyle == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
    // setWindowFlags hides a visible widget. Visibility is saved and restored, and the bounds are
    // reapplied, because the window may be re-created.
    const bool shown = widget->isVisible();
    widget->setWindowFlags(flags);
    UpdateWidgetBounds();
    if (shown) widget->show();
}

void TCustomForm::UpdateWindowIcon() {
    QWidget* widget = WidgetOf(this);
    if (widget == nullptr) return;
    QPixmap pixmap;
    if (!FIcon->Empty()) {
        TMemoryStream stream;
        FIcon->SaveToStream(stream);
        // The icon goes through its ICO stream form. If loading fails, the pixmap stays null and
        // the window falls back to an empty QIcon.
        pixmap.loadFromData(static_cast<const uchar*>(stream.Memory()), static_cast<uint>(stream.Size()), "ICO");
    }
    widget->setWindowIcon(pixmap.isNull() ? QIcon() : QIcon(pixmap));
}

void TCustomForm::UpdateWidgetBounds() {
    QWidget* widget = WidgetOf(this);
    if (widget == nullptr) return;
    const TRect client = ClientRect();
    // Only sizeable styles lift the size limits. Other styles get a fixed size, so the person
    // cannot drag the frame.
    if (FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin) {
        widget->setMinimumSize(0, 0);
        widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        widget->resize(client.Width(), client.Height());
    } else {
        widget->setFixedSize(client.Width(), client.Height());
    }
    // A window's position is that of its frame.
    widget->move(Left(), Top());
}

void TCustomForm::UpdateWidgetVisible() {
    QWidget* widget = WidgetOf(this);
    if (widget == nullptr) return;
    if (!Visible()) {
        widget->hide();
        return;
    }
    // A form read from its form file shows once it is made (AfterConstruction).
    if (IsLoading() || widget->isVisible()) return;
    PlaceWindow();
    widget->show();
    // Focus is only chosen when the window has no focus child yet, so a control focused before
    // showing keeps it.
    if (widget->focusWidget() == nullptr) SelectFirst();
}

void TCustomForm::SelectFirst() {
    std::vector<TWinControl*> chain;
    AppendTabChain(chain);
    QWidget* window = WidgetOf(this);
    for (TWinControl* control : chain) {
        QWidget* widget = WidgetOf(control);
        // Controls that lack the Tab focus policy, are disabled, or are hidden within this window
        // are passed over.
        if (widget == nullptr || (widget->focusPolicy() & Qt::TabFocus) != Qt::TabFocus) continue;
        if (!widget->isEnabled() || !widget->isVisibleTo(window)) continue;
        widget->setFocus(Qt::TabFocusReason);
        return;
    }
}

TWinControl* TCustomForm::ActiveControl() const {
    const QWidget* widget = WidgetOf(this);
    // focusWidget is the window's focus child, even while another window is active. A focused
    // widget that belongs to no TWinControl gives null.
    const QWidget* focused = widget != nullptr ? widget->focusWidget() : nullptr;
    return focused != nullptr ? dynamic_cast<TWinControl*>(forms_qt::ControlOf(focused)) : nullptr;
}

void TCustomForm::PlaceWindow() {
    QRect area;
    const TCustomForm* around = nullptr;
    if (FPosition == poMainFormCenter) around = Application->MainForm();
    if (FPosition == poOwnerFormCenter) around = dynamic_cast<const TCustomForm*>(Owner());
    // A main form or owner that is this form itself leaves around null. With poMainFormCenter or
    // poOwnerFormCenter the form then centres on the screen instead.
    if (around == this) around = nullptr;
    if (around != nullptr) {
        area = QRect(around->Left(), around->Top(), around->Width(), around->Height());
    } else if (FPosition == poScreenCenter || FPosition == poDesktopCenter || FPosition == poMainFormCenter ||
               FPosition == poOwnerFormCenter) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) area = screen->geometry();
    }
    // poDesigned and the poDefault kinds leave the rectangle null, so the form keeps its own
    // bounds.
    if (area.isNull()) return;
    // Worked example: a 320x240 form on a 1920x1080 screen at the origin gets Left (1920-320)/2 =
    // 800 and Top (1080-240)/2 = 420.
    StoreBounds(area.x() + (area.width() - Width()) / 2, area.y() + (area.height() - Height()) / 2, Width(), Height());
}

void TCustomForm::CaptionChanged() {
    if (QWidget* widget = WidgetOf(this)) widget->setWindowTitle(forms_qt::ToQString(Caption()));
}

void TCustomForm::Loaded() {
    TWinControl::Loaded();
    // AfterConstruction reads this flag to avoid reading the form resources again.
    FResourceRead = true;
}

// The form file's pixels per inch and text height are kept, not used: sizes stay as given.
void TCustomForm::DefineProperties(TFiler& filer) {
    TWinControl::DefineProperties(filer);
    filer.DefineProperty("PixelsPerInch", {}, [this](TWriter& writer) { writer.WriteInteger(FPixelsPerInch); }, true);
    filer.DefineProperty(
        "TextHeight", [this](TReader& reader) { FTextHeight = static_cast<int>(reader.ReadInteger()); },
        [this](TWriter& writer) { writer.WriteInteger(FTextHeight); }, true);
}

void TCustomForm::GetChildren(const TGetChildProc& proc, TComponent* root) {
    TWinControl::GetChildren(proc, root);
    TComponent::GetChildren(proc, root);
}

void TCustomForm::Show() {
    SetVisible(true);
    // BringToFront does nothing while the window is still hidden, for instance while the form is
    // loading.
    BringToFront();
}

void TCustomForm::BringToFront() {
    QWidget* widget = WidgetOf(this);
    if (widget == nullptr || !widget->isVisible()) return;
    // The off-screen platform keeps no stacking of windows (and says so on every raise).
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) widget->raise();
    widget->activateWindow();
}

TModalResult TCustomForm::ShowModal() {
    // FModal rejects a nested ShowModal of the same form.
    if (Visible() || !Enabled() || FModal) throw EInvalidOperation(formsconsts::SCannotShowModal);
    if (const TDialogResponder& responder = DialogResponder()) {
        TDialogRequest request;
        request.Kind = dkModalForm;
        request.Caption = Caption();
        request.Form = this;
        // A copy is called, so the call stays valid even if the answer changes the installed
        // responder.
        const TDialogResponder answer = responder;
        const TModalResult result = answer(request);
        if (result != mrNone) {
            FModalResult = result;
            return result;
        }
    }
    QWidget* widget = WidgetOf(this);
    // The cursor goes back to its default for the dialog. restore puts the saved cursor back on
    // every way out.
    const TCursor savedCursor = Screen->Cursor();
    Screen->SetCursor(crDefault);
    FModal = true;
    widget->setWindowModality(Qt::ApplicationModal);
    auto restore = [&] {
        Hide();
        widget->setWindowModality(Qt::NonModal);
        FModal = false;
        Screen->SetCursor(savedCursor);
    };
    try {
        Show();
        FModalResult = mrNone;
        // Each pass runs a fresh nested loop until SetModalResult quits it. For example, a button
        // sets mrOk and the loop quits; if OnClose then answers caNone, CloseModal resets the
        // result to mrNone and a new pass starts.
        for (;;) {
            // Termination of the application ends the dialog with mrCancel, whatever result was
            // set.
            if (Application->Terminated()) {
                FModalResult = mrCancel;
                break;
            }
            if (FModalResult != mrNone) {
                CloseModal();
                if (FModalResult != mrNone) break;
                continue;
            }
            TModalLoop loop;
            FModalLoop = &loop;
            forms_qt::ExecLoop(loop.Loop);
            FModalLoop = nullptr;
        }
    } catch (...) {
        // The loop object has gone with the try block, so the pointer must not outlive it.
        FModalLoop = nullptr;
        restore();
        throw;
    }
    restore();
    return FModalResult;
}

void TCustomForm::CloseModal() {
    try {
        TCloseAction action = caHide;
        DoClose(action);
        if (action == caNone) FModalResult = mrNone;
        // caHide and caMinimize both end the modal loop with a hidden form. caFree also queues the
        // form's deletion, which happens later from an event loop.
        if (action == caFree) Release();
    } catch (...) {
        // A failing OnClose keeps the modal form open.
        FModalResult = mrNone;
        Application->HandleException(this);
    }
}

void TCustomForm::SetModalResult(TModalResult value) {
    FModalResult = value;
    // Between passes FModalLoop is null. A result set then is still seen by ShowModal's loop
    // check.
    if (FModal && value != mrNone && FModalLoop != nullptr) FModalLoop->Loop.quit();
}

void TCustomForm::Close() {
    if (FModal) {
        // For a modal form OnClose is not run here. It runs in CloseModal once ShowModal's loop
        // has ended.
        SetModalResult(mrCancel);
        return;
    }
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    // The main form ends the application for any action other than caNone, including caFree and
    // caMinimize.
    if (Application->MainForm() == this) {
        Application->Terminate();
    } else if (action == caHide) {
        Hide();
    } else if (action == caMinimize) {
        if (QWidget* widget = WidgetOf(this)) widget->showMinimized();
    } else {
        Release();
    }
}

void TCustomForm::Release() {
    // The queued call below uses QCoreApplication::instance() as its context, so an application
    // object must exist.
    forms_qt::EnsureApplication();
    const TComponentRef<TCustomForm> form(this);
    // A zero delay runs the call once control returns to an event loop, after the events pending
    // now. The call checks Get() for null before it deletes, and it runs OnDestroy first so a
    // descendant's members still exist.
    QTimer::singleShot(0, QCoreApplication::instance(), [form] {
        if (TCustomForm* going = form.Get()) {
            going->BeforeDestruction();
            delete going;
        }
    });
}

void TCustomForm::WindowMoved(int left, int top) {
    // Unchanged positions are not stored again.
    if (left != Left() || top != Top()) StoreBounds(left, top, Width(), Height());
}

void TCustomForm::WindowResized(int clientWidth, int clientHeight) {
    if (clientWidth == ClientWidth() && clientHeight == ClientHeight()) return;
    int dx = 0;
    int dy = 0;
    FrameSize(dx, dy);
    // Worked example: with bsSizeable, a client area dragged to 400x300 gives outer bounds of
    // 408x327.
    StoreBounds(Left(), Top(), clientWidth + dx, clientHeight + dy);
}

bool TCustomForm::DialogKey(bool escape) {
    TButton* target = nullptr;
    if (!escape) {
        // Enter presses the focused button, or else the form's default button.
        auto* focused = dynamic_cast<TButton*>(forms_qt::ControlOf(QApplication::focusWidget()));
        // GetParentForm keeps a focused button of another form from taking this form's Enter.
        if (focused != nullptr && GetParentForm(focused) == this) target = focused;
        if (target == nullptr) target = FindButton(*this, [](const TButton& b) { return b.Default(); });
    } else {
        // Esc only presses a Cancel button; the focused button is never considered for it.
        target = FindButton(*this, [](const TButton& b) { return b.Cancel(); });
    }
    if (target == nullptr) return false;
    // Returning true makes the widget accept the key, so it goes no further.
    target->Click();
    return true;
}

}  // namespace platform
