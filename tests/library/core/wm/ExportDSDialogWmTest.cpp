// The export setup dialog shown for real under a window manager and used with the keyboard
// alone (xdotool): the focus starts on the format list, Tab goes round the controls in the
// form's tab order with each radio group one stop, the arrow keys choose the format (and the
// name's extension follows), Space ticks a box, and a typed name keeps its case, so that the
// existing file it names is asked about. Its layout with seven and with all nineteen formats:
// every radio item whole, inside its group, and the form's own layout where they fit; both
// are saved as screenshots.
#include "library/core/ExportDSDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QRadioButton>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/classes/Strings.h"
#include "platform/forms/Bevel.h"
#include "platform/forms/Button.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Edit.h"
#include "platform/forms/FormsQt_p.h"
#include "platform/forms/RadioGroup.h"
#include "platform/forms/SpeedButton.h"
#include "tests/library/core/TestWriter.h"
#include "tests/support/WindowSession.h"

using namespace tabulon;
using namespace platform;
using testsupport::WaitFor;

namespace {

const TExportFormatTypes SevenFormats{teText, teHTML, teExcel, teWord, teXML, teAccess, teClipboard};

class SetupDialogShown : public testsupport::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        // Capitals in the folder's name too: the whole name keeps its case.
        std::string pattern = (std::filesystem::temp_directory_path() / "Tabulon-Keys-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
    }
    void TearDown() override {
        if (!Dir.empty()) std::filesystem::remove_all(Dir);
    }

    // Shows the dialog for `formats`; `person` uses it while it is shown and must close it.
    bool Run(TExportFormatTypes formats, const std::function<void(TfrmExportDlg&, QWidget&)>& person) {
        const testsupport::TOnModal watch([&](QWidget& window) {
            auto* dialog = dynamic_cast<TfrmExportDlg*>(forms_qt::ControlOf(&window));
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &window && QApplication::focusWidget(); }));
            person(*dialog, window);
        });
        const bool ok = SetExportParam(&Component, FileName, TableName, TableType, CharacterSet, Delimiter, AddTitle,
                                       Fixed, BlankIfZero, SelectedRecord, formats);
        EXPECT_TRUE(watch.Seen());
        return ok;
    }

    static TWinControl* Focused() { return dynamic_cast<TWinControl*>(forms_qt::ControlOf(QApplication::focusWidget())); }
    // Presses `key` and waits until the focus moved.
    TWinControl* Press(const std::string& key) const {
        const TWinControl* before = Focused();
        Session().Keys({key});
        WaitFor([&] { return Focused() != before; }, 2);
        return Focused();
    }

    std::string Dir;
    coretest::TTestWriter Component{nullptr};
    std::string FileName;
    std::string TableName;
    TTableTypeExport TableType = teText;
    TCharacterSet CharacterSet = csANSI_WINDOWS;
    char Delimiter = ';';
    bool AddTitle = false;
    bool Fixed = false;
    bool BlankIfZero = false;
    int SelectedRecord = 0;
};

std::string NameOf(const TWinControl* control) {
    if (control == nullptr) return "nothing";
    if (const auto* button = dynamic_cast<const TGroupButton*>(control))
        return control->Parent()->Name() + "[" + button->Caption() + "]";
    return control->Name();
}

}  // namespace

TEST_F(SetupDialogShown, IsUsedWithTheKeyboardAloneAndKeepsTheTypedNamesCase) {
    FileName = Dir + "/report.txt";
    const std::string existing = Dir + "/Exists.htm";
    std::ofstream(existing) << "x";
    const bool ok = Run(SevenFormats, [&](TfrmExportDlg& d, QWidget& window) {
        TRadioGroup& types = *d.rgTableType;
        EXPECT_EQ(NameOf(Focused()), NameOf(types.Buttons(0))) << "the first control of the tab order";
        // Round the dialog: one stop per radio group (its checked item), the symbol box off
        // while a named delimiter is chosen.
        const std::vector<const TWinControl*> cycle = {d.rgSeparator->Buttons(1), d.cbAddTitle, d.cbFixed,
                                                       d.cbSelectedRecord, d.cbBlankIfZero, d.edFileName,
                                                       d.cbCharacterSet, d.btnOk, d.btnCancel, types.Buttons(0)};
        for (const TWinControl* expected : cycle) EXPECT_EQ(NameOf(Press("Tab")), NameOf(expected));
        EXPECT_EQ(NameOf(Press("shift+Tab")), NameOf(d.btnCancel));
        EXPECT_EQ(NameOf(Press("Tab")), NameOf(types.Buttons(0)));

        // The arrow keys choose the format; the name's extension follows in its own case.
        EXPECT_EQ(NameOf(Press("Down")), NameOf(types.Buttons(1)));
        EXPECT_EQ(d.SelectedFormat(), teHTML);
        EXPECT_EQ(d.edFileName->Text(), Dir + "/report.htm");
        EXPECT_FALSE(d.rgSeparator->Enabled());
        // The delimiter group is passed over while it is off.
        EXPECT_EQ(NameOf(Press("Tab")), NameOf(d.cbAddTitle));
        Session().Keys({"space"});
        EXPECT_TRUE(WaitFor([&] { return d.cbAddTitle->Checked(); }));

        // A name typed over the old one, then Enter: the file exists in exactly this case. The
        // fixed-length box is off for HTML.
        for (const TWinControl* expected : std::vector<const TWinControl*>{d.cbSelectedRecord, d.cbBlankIfZero,
                                                                           d.edFileName})
            EXPECT_EQ(NameOf(Press("Tab")), NameOf(expected));
        ASSERT_EQ(NameOf(Focused()), NameOf(d.edFileName));
        Session().Keys({"ctrl+a"});
        Session().Type(existing);
        ASSERT_TRUE(WaitFor([&] { return d.edFileName->Text() == existing; })) << d.edFileName->Text();
        std::string question;
        const testsupport::TOnModal answer(
            [&](QWidget& box) {
                if (auto* message = qobject_cast<QMessageBox*>(&box)) question = message->text().toStdString();
                WaitFor([&] { return QApplication::activeWindow() == &box; });
                Session().Keys({"Return"});  // Yes, the box's default
            },
            &window);
        Session().Keys({"Return"});
        WaitFor([&] { return d.ModalResult() != mrNone; });
        EXPECT_EQ(question, "File " + existing + " already exists. Do you want to replace it?");
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(FileName, existing);
    EXPECT_EQ(TableType, teHTML);
    EXPECT_TRUE(AddTitle);
}

TEST_F(SetupDialogShown, EveryFormatItemIsWholeWithSevenAndWithAllFormats) {
    struct TCase {
        const char* Name;
        TExportFormatTypes Formats;
        int Items;
        const char* Screenshot;
    };
    for (const TCase& c : {TCase{"seven formats", SevenFormats, 7, "setup-dialog-7-formats.png"},
                           TCase{"all formats", AllFormats, 19, "setup-dialog-19-formats.png"}}) {
        SCOPED_TRACE(c.Name);
        FileName = Dir + "/report.txt";
        Run(c.Formats, [&](TfrmExportDlg& d, QWidget& window) {
            TRadioGroup& types = *d.rgTableType;
            ASSERT_EQ(types.ButtonCount(), c.Items);
            if (c.Items == 7) {
                // The form's own layout, where the items fit.
                EXPECT_EQ(types.BoundsRect(), Rect(5, 3, 225, 233));
                EXPECT_EQ(d.ClientHeight(), 305);
                EXPECT_EQ(d.edFileName->BoundsRect(), Rect(91, 240, 365, 261));
                EXPECT_EQ(d.btnOk->BoundsRect(), Rect(280, 275, 345, 300));
            }
            const QRect group(0, 0, types.Width(), types.Height());
            int bottom = 0;
            for (int i = 0; i < types.ButtonCount(); ++i) {
                const QWidget& item = *forms_qt::WidgetOf(types.Buttons(i));
                const std::string name = types.Buttons(i)->Caption();
                EXPECT_GE(item.height(), item.sizeHint().height()) << name;
                EXPECT_TRUE(group.contains(item.geometry())) << name;
                EXPECT_GE(item.geometry().top(), bottom) << name << " overlaps the item above";
                bottom = item.geometry().bottom() + 1;
            }
            // The group above the controls that were below it, and everything inside the form.
            EXPECT_LE(types.Top() + types.Height(), d.edFileName->Top());
            EXPECT_LE(types.Top() + types.Height(), d.btnOpenDlg->Top());
            for (int i = 0; i < d.ControlCount(); ++i) {
                const TControl* control = d.Controls(i);
                EXPECT_LE(control->Top() + control->Height(), d.ClientHeight()) << control->Name();
            }
            EXPECT_LE(d.btnOk->Top() + d.btnOk->Height(), d.bvlBtn->Top() + d.bvlBtn->Height());
            EXPECT_GE(d.btnOk->Top(), d.bvlBtn->Top());
            // As the person sees it, frame and all.
            const QRect frame = window.frameGeometry();
            testsupport::SaveScreenshot(testsupport::TWindowSession::Screen().copy(frame), c.Screenshot,
                                        TABULON_SCREENSHOT_DIR);
            Session().Keys({"Escape"});
            WaitFor([&] { return d.ModalResult() != mrNone; });
        });
    }
}
