// Vortel, the generated-pictures program: registers the word processor it writes with, then
// runs its one window until the window closes. An error at start-up is left to the
// application object's own handling.
#include "office/word/WordServer.h"
#include "platform/forms/Application.h"
#include "programs/vortel/Main.h"

int main() {
    using platform::Application;
    office::word::RegisterServer();
    Application->Initialize();
    Application->CreateForm(vortel::frmMain);
    Application->Run();
    return 0;
}
