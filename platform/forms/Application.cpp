// The application object: the forms it owns, the event loop of Run, and the error box that
// every handler's error ends in.
#include "platform/forms/Application.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <exception>

#include "platform/classes/ClassRegistry.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormsClasses.h"
#include "platform/forms/FormsQt_p.h"
#include "platform/rtl/FileName.h"

namespace platform {

PLATFORM_IMPLEMENT_CLASS(TApplication, TComponent)

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() {
    while (ComponentCount() > 0) {
        TComponent* component = Components(ComponentCount() - 1);
        if (auto* form = dynamic_cast<TCustomForm*>(component)) form->BeforeDestruction();
        delete component;
    }
}

void TApplication::Initialize() {
    forms_qt::EnsureApplication();
    RegisterPlatformClasses();
    RegisterFormsClasses();
}

TCustomForm* TApplication::MakeForm(const std::function<TCustomForm*(TComponent*)>& make) {
    Initialize();
    TCustomForm* form = nullptr;
    try {
        form = make(this);
    } catch (...) {
        // The program cannot start without its forms: the error is shown and Run ends.
        HandleException(this);
        Terminate();
        return nullptr;
    }
    if (FMainForm == nullptr) FMainForm = form;
    return form;
}

void TApplication::Run() {
    FRunning = true;
    if (FMainForm != nullptr && !FTerminated) {
        FMainForm->SetVisible(true);
        while (!FTerminated) {
            QEventLoop loop;
            forms_qt::ExecLoop(loop);
        }
    }
    FRunning = false;
    FTerminated = false;
}

void TApplication::ProcessMessages() {
    forms_qt::EnsureApplication();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Terminate() {
    FTerminated = true;
    forms_qt::QuitLoops();
}

std::string TApplication::ExeName() const { return ExecutableName(); }

std::string TApplication::Title() const {
    return FTitle.empty() ? ChangeFileExt(ExtractFileName(ExeName()), "") : FTitle;
}

HWND TApplication::Handle() const { return reinterpret_cast<HWND>(this); }

void TApplication::ShowException(const Exception& E) {
    std::string message = E.Message();
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
    MessageBox(message, Title(), MB_OK | MB_ICONSTOP);
}

void TApplication::HandleException(TObject* /*Sender*/) {
    const std::exception_ptr current = std::current_exception();
    if (!current) return;
    try {
        std::rethrow_exception(current);
    } catch (const EAbort&) {
        // Abort ends an operation without a word.
    } catch (const Exception& e) {
        ShowException(e);
    } catch (const std::exception& e) {
        ShowException(Exception(e.what()));
    } catch (...) {
        ShowException(Exception(""));
    }
}

namespace {

TMsgDlgButtons ButtonsOf(int flags) {
    switch (flags & 0x0F) {
        case MB_OKCANCEL: return {mbOK, mbCancel};
        case MB_ABORTRETRYIGNORE: return {mbAbort, mbRetry, mbIgnore};
        case MB_YESNOCANCEL: return {mbYes, mbNo, mbCancel};
        case MB_YESNO: return {mbYes, mbNo};
        case MB_RETRYCANCEL: return {mbRetry, mbCancel};
        default: return {mbOK};
    }
}

TMsgDlgType TypeOf(int flags) {
    switch (flags & 0xF0) {
        case MB_ICONERROR: return mtError;
        case MB_ICONQUESTION: return mtConfirmation;
        case MB_ICONWARNING: return mtWarning;
        case MB_ICONINFORMATION: return mtInformation;
        default: return mtCustom;
    }
}

}  // namespace

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, int Flags) {
    TDialogRequest request;
    request.Kind = dkMessage;
    request.DlgType = TypeOf(Flags);
    request.Caption = Caption.empty() ? Title() : Caption;
    request.Text = Text;
    request.Buttons = ButtonsOf(Flags);
    return forms_qt::RunMessageBox(request);
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent != nullptr && AComponent == FMainForm) {
        FMainForm = nullptr;
        // A running program whose main form is gone has nothing left to wait for.
        if (FRunning) Terminate();
    }
}

TApplication* TApplicationObject::Get() const {
    // Never destroyed: see above.
    static TApplication* const application = new TApplication(nullptr);
    return application;
}

}  // namespace platform
