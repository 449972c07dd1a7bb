// TApplication, the program's application object (reached as `Application`): it makes the
// widget application, creates and owns the forms (the first becomes the main form), runs the
// event loop until the main form closes, and is where every error raised in a handler ends up
// (HandleException shows the platform's error box and the loop goes on). Its message box is
// the one the error box and Application->MessageBox use.
//
// Program life: Initialize; CreateForm for each form (an error while a form is created shows
// the error box and ends the program: Run then returns at once); Run shows the main form and
// handles events until Terminate (the main form's Close calls it). Run clears Terminated when
// it returns, so that the same object can run again (tests do). The program's application
// object, with its forms and the widget application, lives until the process ends and goes
// with it: the widget library cannot be torn down once main has returned.
#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include "platform/classes/Component.h"
#include "platform/forms/Form.h"
#include "platform/rtl/Exception.h"

namespace platform {

// Application->MessageBox flags: the buttons (one of the first four) ...
inline constexpr int MB_OK = 0x00;
inline constexpr int MB_OKCANCEL = 0x01;
inline constexpr int MB_ABORTRETRYIGNORE = 0x02;
inline constexpr int MB_YESNOCANCEL = 0x03;
inline constexpr int MB_YESNO = 0x04;
inline constexpr int MB_RETRYCANCEL = 0x05;
// ... and the icon, which is the box's type.
inline constexpr int MB_ICONERROR = 0x10;
inline constexpr int MB_ICONHAND = MB_ICONERROR;
inline constexpr int MB_ICONSTOP = MB_ICONERROR;
inline constexpr int MB_ICONQUESTION = 0x20;
inline constexpr int MB_ICONWARNING = 0x30;
inline constexpr int MB_ICONEXCLAMATION = MB_ICONWARNING;
inline constexpr int MB_ICONINFORMATION = 0x40;
inline constexpr int MB_ICONASTERISK = MB_ICONINFORMATION;
// Its results: the number of the button pressed (the same numbers as the modal results).
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

class TApplication : public TComponent {
    PLATFORM_CLASS(TApplication, TComponent)
public:
    // The program has one, `Application`; another instance shares its widget application.
    explicit TApplication(TComponent* AOwner);
    // Frees the forms it owns, each through BeforeDestruction.
    ~TApplication() override;

    // Makes the widget application and registers the platform's classes; calling it again
    // changes nothing.
    void Initialize();
    // Creates a form of class T owned by the application (TCustomForm::Create<T>) and stores
    // it in `Reference`; the first form becomes the main form. An error while the form is
    // created is shown with the error box, leaves `Reference` null and ends the program (see
    // above).
    template <class T>
    void CreateForm(T*& Reference) {
        static_assert(std::is_base_of_v<TCustomForm, T>, "CreateForm makes forms");
        Reference = nullptr;
        Reference = static_cast<T*>(MakeForm([](TComponent* owner) -> TCustomForm* {
            return TCustomForm::Create<T>(owner);
        }));
    }
    // Shows the main form and handles events until Terminate; without a main form, or once
    // terminated, it returns at once.
    void Run();
    // Handles the events that are waiting, then returns.
    void ProcessMessages();
    // Ends Run and every modal loop at their next turn.
    void Terminate();
    bool Terminated() const { return FTerminated; }

    // The full path of the program's executable.
    std::string ExeName() const;
    // The program's title: the executable's name without extension until one is set.
    std::string Title() const;
    void SetTitle(const std::string& value) { FTitle = value; }
    // The application's window handle, the owner of the program's dialogs.
    HWND Handle() const;
    TCustomForm* MainForm() const { return FMainForm; }

    // The error box: the exception's message (with a full stop added when it ends in a
    // character above '.'), the title as caption, the error icon and an OK button.
    void ShowException(const Exception& E);
    // Called inside a catch block: shows the exception being handled with ShowException,
    // except EAbort, which is silent. Anything that is not a platform Exception is shown with
    // its text (none for a thrown object without one).
    void HandleException(TObject* Sender);
    // The application's message box (flags: MB_ buttons + MB_ICON type), with `Caption`, or the
    // title when it is empty; returns the ID of the button pressed.
    int MessageBox(const std::string& Text, const std::string& Caption = {}, int Flags = MB_OK);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TCustomForm* MakeForm(const std::function<TCustomForm*(TComponent*)>& make);

    TCustomForm* FMainForm = nullptr;
    std::string FTitle;
    bool FTerminated = false;
    bool FRunning = false;
};

// The program's application object, made on first use and kept until the process ends:
// Application->Run(), or `Application` where a TComponent* owner is wanted.
class TApplicationObject {
public:
    TApplication* Get() const;
    TApplication* operator->() const { return Get(); }
    operator TApplication*() const { return Get(); }
};
inline constexpr TApplicationObject Application{};

}  // namespace platform
