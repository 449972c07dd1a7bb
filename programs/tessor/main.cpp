// Tessor, the table program: registers the word processor it writes with and the classes its
// window's form file names, then makes the window and runs the event loop until it closes.
// When the window cannot be made (the sample table is missing, for one), the platform shows
// its error box and the program ends without a window.
#include "office/word/WordServer.h"
#include "platform/forms/Application.h"
#include "programs/tessor/Main.h"

int main() {
    using platform::Application;
    office::word::RegisterServer();
    tessor::RegisterFormClasses();
    Application->Initialize();
    Application->CreateForm(tessor::frmMain);
    Application->Run();
    return 0;
}
