// Plavik, the picture-files program: registers the word processor it writes with, then runs
// its one window until the window closes. An error that escapes the start or the event loop
// is shown in the error box; the program ends with exit code 0 all the same.
#include "office/word/WordServer.h"
#include "platform/forms/Application.h"
#include "platform/rtl/Exception.h"
#include "programs/plavik/Main.h"

int main() {
    using platform::Application;
    office::word::RegisterServer();
    try {
        Application->Initialize();
        Application->CreateForm(plavik::frmMain);
        Application->Run();
    } catch (const platform::Exception& e) {
        Application->ShowException(e);
    } catch (...) {
        Application->ShowException(platform::Exception(""));
    }
    return 0;
}
