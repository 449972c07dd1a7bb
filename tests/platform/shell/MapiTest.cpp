// The mail module as a caller of Simple MAPI sees it: loaded by name only while the system has
// a mail program, its entry found by name, and the exit codes of xdg-email and sendmail given
// back as Simple MAPI's result codes. What the message holds is checked through the export
// component's SendMail (tests/library/core).
#include <gtest/gtest.h>

#include <string>

#include "platform/shell/Mapi.h"
#include "platform/shell/Modules.h"
#include "tests/platform/shell/ShellTestSupport.h"

using namespace platform;

TEST(Modules, TheMailModuleLoadsOnlyWithAMailProgram) {
    shelltest::TStandIns standIns;
    EXPECT_EQ(LoadLibraryA("MAPI32.DLL"), nullptr);  // neither xdg-email nor sendmail

    for (const char* program : {"xdg-email", "sendmail"}) {
        SCOPED_TRACE(program);
        standIns.Clear();
        standIns.Add(program);
        for (const char* name : {"MAPI32.DLL", "mapi32", "Mapi32.dll"}) {
            HMODULE module = LoadLibraryA(name);
            ASSERT_NE(module, nullptr) << name;
            EXPECT_NE(GetProcAddress(module, "MAPISendMail"), nullptr);
            EXPECT_EQ(GetProcAddress(module, "MAPILogon"), nullptr);
            EXPECT_TRUE(FreeLibrary(module));
        }
    }
    EXPECT_EQ(LoadLibraryA("KERNEL32.DLL"), nullptr);
    EXPECT_EQ(LoadLibraryA("MAPI32.DLL.X"), nullptr);
    EXPECT_FALSE(FreeLibrary(nullptr));
}

// One recipient and one attached file, sent with and without the compose window, while the
// mail program ends with each exit code.
TEST(MAPISendMail, ExitCodesOfTheMailProgramsBecomeMapiCodes) {
    shelltest::TStandIns standIns;
    shelltest::WriteFile(standIns / "a.txt", "a");
    std::string subject = "S", note = "N", address = "ann@example.org", path = standIns / "a.txt";
    MapiRecipDesc recipient{0, MAPI_TO, address.data(), address.data(), 0, nullptr};
    MapiFileDesc file{0, 0, static_cast<ULONG>(-1), path.data(), nullptr, nullptr};
    MapiMessage message{};
    message.lpszSubject = subject.data();
    message.lpszNoteText = note.data();
    message.nRecipCount = 1;
    message.lpRecips = &recipient;
    message.nFileCount = 1;
    message.lpFiles = &file;

    struct TCase {
        const char* Program;
        int ExitCode;
        ULONG Result;
    } cases[] = {
        {"xdg-email", 0, SUCCESS_SUCCESS},
        {"xdg-email", 1, MAPI_E_FAILURE},                  // syntax
        {"xdg-email", 2, MAPI_E_ATTACHMENT_NOT_FOUND},     // a file does not exist
        {"xdg-email", 3, MAPI_E_FAILURE},                  // a tool is missing
        {"xdg-email", 4, MAPI_E_FAILURE},                  // the action failed
        {"xdg-email", 5, MAPI_E_ATTACHMENT_OPEN_FAILURE},  // no permission on a file
        {"sendmail", 0, SUCCESS_SUCCESS},
        {"sendmail", 67, MAPI_E_UNKNOWN_RECIPIENT},        // EX_NOUSER
        {"sendmail", 68, MAPI_E_UNKNOWN_RECIPIENT},        // EX_NOHOST
        {"sendmail", 77, MAPI_E_ACCESS_DENIED},            // EX_NOPERM
        {"sendmail", 75, MAPI_E_FAILURE},                  // EX_TEMPFAIL
        {"sendmail", 1, MAPI_E_FAILURE},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Program) + " exit " + std::to_string(c.ExitCode));
        standIns.Clear();
        standIns.Add(c.Program, c.ExitCode);
        HMODULE module = LoadLibraryA("MAPI32.DLL");
        ASSERT_NE(module, nullptr);
        const auto send = reinterpret_cast<LPMAPISENDMAIL>(GetProcAddress(module, "MAPISendMail"));
        const FLAGS flags = MAPI_LOGON_UI | (std::string(c.Program) == "xdg-email" ? MAPI_DIALOG : 0);
        EXPECT_EQ(send(0, 0, &message, flags, 0), c.Result);
        EXPECT_TRUE(standIns.Ran(c.Program));
        FreeLibrary(module);
    }

    // The program that the flags ask for is missing, though the other one is there.
    standIns.Clear();
    standIns.Add("sendmail");
    HMODULE module = LoadLibraryA("MAPI32.DLL");
    ASSERT_NE(module, nullptr);
    const auto send = reinterpret_cast<LPMAPISENDMAIL>(GetProcAddress(module, "MAPISendMail"));
    EXPECT_EQ(send(0, 0, &message, MAPI_LOGON_UI | MAPI_DIALOG, 0), MAPI_E_FAILURE);
    // Refused before anything runs: another recipient class, no message, no recipient to send to.
    recipient.ulRecipClass = MAPI_ORIG;
    EXPECT_EQ(send(0, 0, &message, MAPI_LOGON_UI, 0), MAPI_E_BAD_RECIPTYPE);
    EXPECT_EQ(send(0, 0, nullptr, MAPI_LOGON_UI, 0), MAPI_E_FAILURE);
    message.nRecipCount = 0;
    EXPECT_EQ(send(0, 0, &message, MAPI_LOGON_UI, 0), MAPI_E_UNKNOWN_RECIPIENT);
    EXPECT_FALSE(standIns.Ran("sendmail"));
    FreeLibrary(module);
}
