// Mailing from the export component: the message that reaches the user's mail programs (the
// stand-ins xdg-email and sendmail on PATH record it), the flags as the program chosen, the
// result and the box; and the message that sendmail receives, read back by Python's email
// module.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include "library/core/ExportDS.h"
#include "tests/library/core/TestWriter.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/platform/shell/ShellTestSupport.h"

using namespace tabulon;

namespace {

using TArgs = std::vector<std::string>;

struct Mail : testing::Test {
    shelltest::TStandIns StandIns;
    formstest::TDialogRecorder Boxes;
    coretest::TTestWriter Component{nullptr};
    // A file name with blanks and quotes.
    const std::string File = StandIns / "report \"final\" v2.docx";

    Mail() {
        shelltest::WriteFile(File, "PK\x03\x04 document");
        Component.SendTo()->SetEMailSubject("Sales");
        Component.SendTo()->SetEMailBody("See attached.");
    }

    void ShowMessage(bool show) {
        TQoOptions options = Component.Options();
        if (show) options.Include(soShowMessage);
        else options.Exclude(soShowMessage);
        Component.SetOptions(options);
    }

    // What Python's email module reads in the message that sendmail received.
    std::string SentMessage() const {
        const std::string message = StandIns / "message.eml";
        shelltest::WriteFile(message, StandIns.Stdin("sendmail"));
        int status = 0;
        const std::string dump = shelltest::RunProgram(
            {"/usr/bin/python3", std::string(TABULON_SHELL_TEST_DIR) + "/mime_dump.py", message}, status);
        EXPECT_EQ(status, 0) << dump;
        return dump;
    }

    std::vector<std::string> ErrorBoxes() const {
        std::vector<std::string> texts;
        for (const platform::TDialogRequest& r : Boxes.Requests) {
            EXPECT_EQ(r.DlgType, platform::mtError);
            EXPECT_EQ(r.Buttons, platform::TMsgDlgButtons{platform::mbOK});
            texts.push_back(r.Text);
        }
        return texts;
    }
};

}  // namespace

// The cases of a message one row each: which program ran stands for the flags (xdg-email: the
// compose window, MAPI_DIALOG; sendmail: sent without one), its arguments for the recipient,
// subject, body and attachment.
TEST_F(Mail, MessageFlagsResultAndBox) {
    const std::string none;
    struct TCase {
        const char* Name;
        std::string Recipient;
        bool OpenBeforeSend;
        std::string Subject;
        std::string Body;
        std::string Text;          // SendMail's text argument
        std::string FileName;      // SendMail's file argument; "" for the fixture's file
        const char* Program;       // the one installed, nullptr: none
        int ExitCode;
        bool ShowMessage;
        const char* Ran;           // the program that ran, "" none
        TArgs Args;                // xdg-email's arguments after --utf8, or sendmail's
        int Result;
        std::vector<std::string> Boxes;
    };
    const std::string file = File;
    Component.Statistic()->SetResult(erCanceled);
    const TCase cases[] = {
        {"no recipient: the compose window although EMailOpenBeforeSend is off", "", false, "Sales", "See attached.",
         "", "", "xdg-email", 0, true, "xdg-email",
         {"--subject", "Sales", "--body", "See attached.", "--attach", file}, 0, {}},
        {"a recipient, EMailOpenBeforeSend off: sent without a window", "ann@example.org", false, "Sales",
         "See attached.", "", "", "sendmail", 0, true, "sendmail", {"-t", "-oi"}, 0, {}},
        {"a recipient, EMailOpenBeforeSend on: the compose window", "ann@example.org", true, "Sales", "See attached.",
         "", "", "xdg-email", 0, true, "xdg-email",
         {"--subject", "Sales", "--body", "See attached.", "--attach", file, "ann@example.org"}, 0, {}},
        {"an empty subject is KeyGenerator", "", true, "", "See attached.", "", "", "xdg-email", 0, true, "xdg-email",
         {"--subject", "Tabulon 4.61", "--body", "See attached.", "--attach", file}, 0, {}},
        {"an empty body: an empty note, the file still attached", "", true, "Sales", "", "", "", "xdg-email", 0, true,
         "xdg-email", {"--subject", "Sales", "--body", "", "--attach", file}, 0, {}},
        {"a text: body, CR LF and the text; no file whatever the file name", "", true, "Sales", "See attached.",
         "Total: 3", "/no/such/file", "xdg-email", 0, true, "xdg-email",
         {"--subject", "Sales", "--body", "See attached.\r\nTotal: 3"}, 0, {}},
        {"texts that begin with - stay texts", "ann@example.org", true, "--attach", "-oQ/tmp", "", "", "xdg-email",
         0, true, "xdg-email",
         {"--subject", "--attach", "--body", "-oQ/tmp", "--attach", file, "ann@example.org"}, 0, {}},
        {"a subject with a line break: one line in the compose window", "", true, "Q4\r\nBcc: eve@example.org",
         "See attached.", "", "", "xdg-email", 0, true, "xdg-email",
         {"--subject", "Q4  Bcc: eve@example.org", "--body", "See attached.", "--attach", file}, 0, {}},
        {"a recipient with a line break is refused", "ann@example.org\r\nBcc: eve@example.org", false, "Sales",
         "See attached.", "", "", "sendmail", 0, true, "", {}, 25, {"25 Error sending mail"}},
        {"a recipient that begins with - is refused", "-oQ/tmp/x@example.org", true, "Sales", "See attached.", "",
         "", "xdg-email", 0, true, "", {}, 25, {"25 Error sending mail"}},
        {"a recipient that is no address is refused", "Ann <ann@example.org>", false, "Sales", "See attached.", "",
         "", "sendmail", 0, true, "", {}, 25, {"25 Error sending mail"}},
        {"a missing attachment", "", true, "Sales", "See attached.", "", "/no/such/file", "xdg-email", 0, true, "",
         {}, 11, {"11 Error sending mail"}},
        {"the mail program fails: its code and the box", "", true, "Sales", "See attached.", "", "", "xdg-email", 4,
         true, "xdg-email", {"--subject", "Sales", "--body", "See attached.", "--attach", file}, 2,
         {"2 Error sending mail"}},
        {"sendmail does not know the recipient", "ann@example.org", false, "Sales", "See attached.", "", "",
         "sendmail", 67, true, "sendmail", {"-t", "-oi"}, 14, {"14 Error sending mail"}},
        {"a failure without soShowMessage shows nothing", "ann@example.org", false, "Sales", "See attached.", "", "",
         "sendmail", 67, false, "sendmail", {"-t", "-oi"}, 14, {}},
        {"no mail program: the module does not load", "ann@example.org", true, "Sales", "See attached.", "", "",
         nullptr, 0, true, "", {}, -1, {"-1 Error sending mail"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        StandIns.Clear();
        Boxes.Requests.clear();
        if (c.Program != nullptr) StandIns.Add(c.Program, c.ExitCode);
        Component.SendTo()->SetEMailRecipient(c.Recipient);
        Component.SendTo()->SetEMailOpenBeforeSend(c.OpenBeforeSend);
        Component.SendTo()->SetEMailSubject(c.Subject);
        Component.SendTo()->SetEMailBody(c.Body);
        ShowMessage(c.ShowMessage);

        EXPECT_EQ(Component.SendMail(c.FileName.empty() ? File : c.FileName, c.Text), c.Result);
        EXPECT_EQ(ErrorBoxes(), c.Boxes);
        for (const char* program : {"xdg-email", "sendmail"})
            EXPECT_EQ(StandIns.Ran(program), std::string(c.Ran) == program) << program;
        if (*c.Ran == '\0') continue;
        TArgs args = StandIns.Args(c.Ran);
        if (std::string(c.Ran) == "xdg-email") {
            ASSERT_FALSE(args.empty());
            EXPECT_EQ(args.front(), "--utf8");
            args.erase(args.begin());
        }
        EXPECT_EQ(args, c.Args);
    }
    // Sending changed nothing of the component.
    EXPECT_EQ(Component.SendTo()->EMailRecipient(), "ann@example.org");
    EXPECT_EQ(Component.Statistic()->Result(), erCanceled);
}

// What sendmail reads: the recipient as the one To address, a subject with non-ASCII letters
// and a line break encoded so that it adds no header, the body as UTF-8 text, and the file's
// exact bytes under its name with blanks and quotes.
TEST_F(Mail, TheMessageSendmailReceivesReadsBackWhole) {
    StandIns.Add("sendmail");
    std::string bytes = std::string("\x00\xff\r\n.\nFrom x\n", 13) + std::string(100, 'z');
    shelltest::WriteFile(File, bytes);
    Component.SendTo()->SetEMailRecipient("ann@example.org");
    Component.SendTo()->SetEMailOpenBeforeSend(false);
    Component.SendTo()->SetEMailSubject("Grüße\r\nBcc: eve@example.org");
    Component.SendTo()->SetEMailBody("Zeile 1\r\n.\r\nZeile 2 – ü");

    ASSERT_EQ(Component.SendMail(File, ""), 0);
    const std::string dump = SentMessage();

    std::string hex;
    for (const unsigned char c : bytes) {
        static const char Digits[] = "0123456789abcdef";
        hex += Digits[c >> 4];
        hex += Digits[c & 15];
    }
    EXPECT_EQ(dump,
              "headers \"MIME-Version Date To Subject Content-Type\"\n"
              "to \"ann@example.org\"\n"
              "subject \"Gr\\u00fc\\u00dfe\\r\\nBcc: eve@example.org\"\n"
              "part text/plain utf-8 None \"\" \"Zeile 1\\r\\n.\\r\\nZeile 2 \\u2013 \\u00fc\"\n"
              "part application/octet-stream None attachment \"report \\\"final\\\" v2.docx\" \"" +
                  hex +
                  "\"\n"
                  "defects \"\"\n");
}

// The address type names how to send, not whom: it reaches neither the address nor the name.
TEST_F(Mail, AnSmtpPrefixIsNoPartOfTheRecipient) {
    Component.SendTo()->SetEMailOpenBeforeSend(false);
    for (const char* recipient : {"SMTP:ann@example.org", "smtp:ann@example.org"}) {
        SCOPED_TRACE(recipient);
        StandIns.Clear();
        StandIns.Add("sendmail");
        Component.SendTo()->SetEMailRecipient(recipient);
        ASSERT_EQ(Component.SendMail(File, ""), 0);
        const std::string dump = SentMessage();
        EXPECT_NE(dump.find("\nto \"ann@example.org\"\n"), std::string::npos) << dump;
    }
    StandIns.Clear();
    StandIns.Add("xdg-email");
    Component.SendTo()->SetEMailOpenBeforeSend(true);
    ASSERT_EQ(Component.SendMail(File, ""), 0);
    EXPECT_EQ(StandIns.Args("xdg-email").back(), "ann@example.org");
}

// The compose window is modal and the call synchronous, but the program's windows go on
// painting while the user writes (here: a mail program that takes three seconds), and a click
// on them meanwhile is dropped, as a modal window drops it.
TEST_F(Mail, TheWindowsKeepPaintingWhileTheComposeWindowIsOpen) {
    platform::Application->Initialize();
    StandIns.Add("xdg-email", 0, 3);
    QWidget window;
    window.resize(120, 80);
    window.show();
    struct TCounter : QObject {
        int Paints = 0;
        int Presses = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++Paints;
            if (event->type() == QEvent::MouseButtonPress) ++Presses;
            return false;
        }
    } counter;
    window.installEventFilter(&counter);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        window.update();
    });
    timer.start(100);
    QCoreApplication::processEvents();
    const int paintsBefore = counter.Paints;
    const QPointF at(10, 10);
    QCoreApplication::postEvent(&window, new QMouseEvent(QEvent::MouseButtonPress, at, window.mapToGlobal(at),
                                                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));

    Component.SendTo()->SetEMailOpenBeforeSend(true);
    EXPECT_EQ(Component.SendMail(File, ""), 0);
    timer.stop();
    EXPECT_TRUE(StandIns.Ran("xdg-email"));
    EXPECT_GE(ticks, 10);
    EXPECT_GE(counter.Paints - paintsBefore, 10);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.Presses, 0);
}
