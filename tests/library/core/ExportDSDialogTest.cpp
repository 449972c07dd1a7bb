// The export setup dialog: built from its form file as laid out; SetExportParam fills it from
// its parameters and the component's texts, runs it through the dialog responder (the test
// plays the person: it sets controls and presses buttons while the dialog is "shown") and
// writes back on OK only; the edge cases of formats, names, delimiters, overwrite and table-name
// questions and the browse dialog as one table; failures that leave nothing behind.
#include "library/core/ExportDSDialog.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "library/core/ExCnst.h"
#include "platform/classes/Strings.h"
#include "platform/forms/Application.h"
#include "platform/forms/Bevel.h"
#include "platform/forms/Button.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Edit.h"
#include "platform/forms/FileDialogs.h"
#include "platform/forms/Label.h"
#include "platform/forms/RadioGroup.h"
#include "platform/forms/SpeedButton.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Exception.h"
#include "tests/library/core/TestWriter.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/Expect.h"

using namespace tabulon;
using namespace platform;

namespace {

struct TParams {
    std::string FileName;
    std::string TableName;
    TTableTypeExport TableType = teText;
    TCharacterSet CharacterSet = csANSI_WINDOWS;
    char Delimiter = ';';
    bool AddTitle = false;
    bool Fixed = false;
    bool BlankIfZero = false;
    int SelectedRecord = 0;
    bool operator==(const TParams&) const = default;
};

void PrintTo(const TParams& p, std::ostream* os) {
    *os << "{" << p.FileName << ", " << p.TableName << ", type " << static_cast<int>(p.TableType) << ", set "
        << static_cast<int>(p.CharacterSet) << ", delimiter " << static_cast<int>(p.Delimiter) << ", " << p.AddTitle
        << p.Fixed << p.BlankIfZero << ", " << p.SelectedRecord << "}";
}

// The answers for the boxes the dialog opens while it is shown, in order, and what each showed.
struct TBoxes {
    struct TAnswer {
        TModalResult Result;
        std::string Value;  // the input box's entry, or the name the save dialog picks
    };
    std::deque<TAnswer> Answers;
    std::vector<std::string> Shown;
    std::function<std::string(const std::string&)> Expand;  // applied to each answer's value

    void Answer(TModalResult result, std::string value = {}) { Answers.push_back({result, std::move(value)}); }

    TModalResult Respond(const TDialogRequest& request) {
        switch (request.Kind) {
            case dkMessage:
                Shown.push_back(std::string(request.DlgType == mtWarning ? "warning" : "other") +
                                (request.Buttons == TMsgDlgButtons{mbYes, mbNo} ? " yes/no: " : ": ") + request.Text);
                break;
            case dkInputQuery:
                Shown.push_back("input: " + request.Caption + " | " + request.Text + " | " + *request.Value);
                break;
            case dkSaveFile:
            case dkOpenFile:
                Shown.push_back(std::string(request.Kind == dkSaveFile ? "save: " : "open: ") + request.Caption + " | " +
                                request.FileDialog->Filter() + " | " + request.FileDialog->DefaultExt() + " | " +
                                request.FileDialog->FileName());
                break;
            case dkModalForm: break;
        }
        if (Answers.empty()) {
            ADD_FAILURE() << "unexpected box: " << Shown.back();
            return mrCancel;
        }
        TAnswer answer = Answers.front();
        Answers.pop_front();
        if (Expand) answer.Value = Expand(answer.Value);
        if (request.Value != nullptr) *request.Value = answer.Value;
        if (request.FileNames != nullptr && !answer.Value.empty()) request.FileNames->push_back(answer.Value);
        return answer.Result;
    }
};

class SetupDialog : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tabulon-setup-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }

    // `text` with every "{d}" replaced by the test's folder.
    std::string InDir(std::string text) const {
        for (std::size_t at = text.find("{d}"); at != std::string::npos; at = text.find("{d}"))
            text.replace(at, 3, Dir);
        return text;
    }
    void Touch(const std::string& name) const { std::ofstream(InDir(name)) << "x"; }

    // Runs SetExportParam; `person` acts on the dialog while it is shown and answers its end.
    bool Run(TParams& p, TExportFormatTypes formats, const std::function<TModalResult(TfrmExportDlg&)>& person) {
        const TDialogResponder previous = SetDialogResponder([&](const TDialogRequest& request) {
            if (request.Kind != dkModalForm) return Boxes.Respond(request);
            ++Shown;
            auto* dialog = dynamic_cast<TfrmExportDlg*>(request.Form);
            EXPECT_NE(dialog, nullptr);
            const TModalResult end = dialog != nullptr ? person(*dialog) : mrCancel;
            // A dialog left open would wait for a person who is not there.
            EXPECT_NE(end, mrNone) << "the dialog stayed open";
            return end != mrNone ? end : mrCancel;
        });
        struct TRestore {
            const TDialogResponder& Previous;
            ~TRestore() { SetDialogResponder(Previous); }
        } restore{previous};
        return SetExportParam(&Component, p.FileName, p.TableName, p.TableType, p.CharacterSet, p.Delimiter,
                              p.AddTitle, p.Fixed, p.BlankIfZero, p.SelectedRecord, formats);
    }

    std::string Dir;
    coretest::TTestWriter Component{nullptr};
    TBoxes Boxes;
    int Shown = 0;
};

// Presses OK as the person can: only while it is enabled. The dialog's answer is its modal
// result, or mrNone while it stays open.
TModalResult PressOk(TfrmExportDlg& d) {
    EXPECT_TRUE(d.btnOk->Enabled());
    d.btnOk->Click();
    return d.ModalResult();
}

// Selects the item that stands for `type`.
void SelectFormat(TfrmExportDlg& d, TTableTypeExport type) {
    for (int i = 0; i < d.rgTableType->ButtonCount(); ++i)
        if (d.rgTableType->Buttons(i)->Tag() == static_cast<int>(type)) return d.rgTableType->SetItemIndex(i);
    ADD_FAILURE() << "format not offered";
}

int TfrmExportDlgCount() {
    int count = 0;
    for (int i = 0; i < Application->ComponentCount(); ++i)
        if (dynamic_cast<TfrmExportDlg*>(Application->Components(i)) != nullptr) ++count;
    return count;
}

}  // namespace

TEST(SetupDialogForm, IsBuiltFromItsFileAsLaidOut) {
    std::unique_ptr<TfrmExportDlg> d(TCustomForm::Create<TfrmExportDlg>(Application));
    EXPECT_EQ(d->Caption(), "Setup of the data export");
    EXPECT_EQ(d->BorderStyle(), bsDialog);
    EXPECT_EQ(d->ClientWidth(), 419);
    EXPECT_EQ(d->ClientHeight(), 305);
    EXPECT_EQ(d->Font()->Name(), "MS Sans Serif");
    struct TPlace {
        const TControl* Control;
        TRect Bounds;
        int TabOrder;  // -1 for a control drawn on the form
    };
    const TPlace places[] = {
        {d->lblCharacterSet, Rect(251, 198, 350, 211), -1}, {d->bvlBtn, Rect(0, 265, 419, 305), -1},
        {d->lblFileName, Rect(5, 243, 90, 256), -1},        {d->btnOpenDlg, Rect(366, 240, 387, 261), -1},
        {d->rgTableType, Rect(5, 3, 225, 233), 0},          {d->rgSeparator, Rect(231, 3, 411, 113), 1},
        {d->edSymbol, Rect(360, 87, 393, 108), 2},          {d->cbAddTitle, Rect(233, 118, 413, 135), 3},
        {d->cbFixed, Rect(233, 134, 413, 151), 4},          {d->cbSelectedRecord, Rect(233, 150, 413, 167), 5},
        {d->cbBlankIfZero, Rect(233, 166, 413, 183), 6},    {d->edFileName, Rect(91, 240, 365, 261), 7},
        {d->cbCharacterSet, Rect(251, 212, 387, 233), 8},   {d->btnOk, Rect(280, 275, 345, 300), 9},
        {d->btnCancel, Rect(350, 275, 415, 300), 10},
    };
    for (const TPlace& place : places) {
        ASSERT_NE(place.Control, nullptr);
        EXPECT_EQ(place.Control->BoundsRect(), place.Bounds) << place.Control->Name();
        const auto* windowed = dynamic_cast<const TWinControl*>(place.Control);
        EXPECT_EQ(windowed != nullptr ? windowed->TabOrder() : -1, place.TabOrder) << place.Control->Name();
    }
    EXPECT_EQ(d->lblFileName->Alignment(), taRightJustify);
    EXPECT_FALSE(d->lblFileName->AutoSize());
    EXPECT_EQ(d->bvlBtn->Shape(), bsTopLine);
    EXPECT_EQ(d->bvlBtn->Align(), alBottom);
    EXPECT_FALSE(d->rgSeparator->Enabled());
    // File names are case sensitive here: the box keeps the case they are typed in.
    EXPECT_EQ(d->edFileName->CharCase(), ecNormal);
    EXPECT_EQ(d->cbCharacterSet->Style(), csDropDownList);
    EXPECT_EQ(d->cbCharacterSet->Items()->CommaText(), "\"ANSI (Windows)\",\"ASCII (MS_DOS)\"");
    EXPECT_TRUE(d->btnOk->Default());
    EXPECT_FALSE(d->btnOk->Enabled());
    EXPECT_TRUE(d->btnCancel->Cancel());
    EXPECT_EQ(d->btnCancel->ModalResult(), mrCancel);
    EXPECT_EQ(d->SaveDlg->Options(), (TOpenOptions{ofHideReadOnly, ofPathMustExist}));
    EXPECT_EQ(d->SaveDlg->Title(), "Select a file for data export");
    EXPECT_EQ(d->SaveDlg->DefaultExt(), "");
    EXPECT_EQ(d->btnOpenDlg->Glyph()->Width(), 16);
    EXPECT_EQ(d->btnOpenDlg->Glyph()->Height(), 16);
    EXPECT_TRUE(d->btnOpenDlg->OnClick());
}

TEST_F(SetupDialog, ShowsTheParametersAndTheComponentsTextsAndChangesNothingOnCancel) {
    // Every text through the component, so that its handler reaches each one.
    Component.SetOnGetLanguageString([](TObject*, int id, std::string& text) {
        if (id != 7) text = "<" + std::to_string(id) + ">" + text;
    });
    TParams p{InDir("{d}/Sales.txt"), "Orders", teExcel, csASCII_MSDOS, ',', true, false, true, 1};
    const TParams before = p;
    const bool ok = Run(p, {teText, teExcel, teClipboard}, [&](TfrmExportDlg& d) {
        EXPECT_EQ(d.Caption(), "<10>Data Export Setup");
        EXPECT_EQ(d.rgTableType->Caption(), "<28> Table type ");
        EXPECT_EQ(d.rgTableType->Items()->CommaText(),
                  "\"<31>Text file (*.txt)\",\"<34>Excel file (*.xls)\",\"<43>MS Windows clipboard\"");
        EXPECT_EQ(d.rgTableType->Buttons(2)->Tag(), static_cast<int>(teClipboard));
        EXPECT_EQ(d.rgTableType->ItemIndex(), 1);
        EXPECT_EQ(d.lblCharacterSet->Caption(), "<50>File Origin:");
        EXPECT_EQ(d.cbSelectedRecord->Caption(), "<51>Selected records only");
        EXPECT_EQ(d.cbAddTitle->Caption(), "<52>Include column titles");
        EXPECT_EQ(d.cbFixed->Caption(), "<65>Fixed column length");
        EXPECT_EQ(d.lblFileName->Caption(), "<68>Export to a File:");
        EXPECT_EQ(d.cbBlankIfZero->Caption(), "<54>Blank if zero");
        EXPECT_EQ(d.rgSeparator->Caption(), "<59> Field delimiter ");
        EXPECT_EQ(d.rgSeparator->Items()->CommaText(),
                  "<60>Tab,<61>Semicolon,<62>Comma,<63>Space,\"<64>Other symbol:\"");
        EXPECT_EQ(d.btnOk->Caption(), "<11>&OK");
        EXPECT_EQ(d.btnCancel->Caption(), "<12>&Cancel");
        EXPECT_EQ(d.edFileName->Text(), InDir("{d}/Sales.xls"));
        EXPECT_TRUE(d.btnOk->Enabled());
        EXPECT_EQ(d.cbCharacterSet->ItemIndex(), 1);
        EXPECT_EQ(d.rgSeparator->ItemIndex(), 2);
        EXPECT_TRUE(d.cbAddTitle->Checked());
        EXPECT_FALSE(d.cbFixed->Checked());
        EXPECT_TRUE(d.cbBlankIfZero->Checked());
        EXPECT_TRUE(d.cbSelectedRecord->Checked());
        // An Excel file takes no delimiter.
        EXPECT_FALSE(d.rgSeparator->Enabled());
        EXPECT_FALSE(d.cbFixed->Enabled());
        EXPECT_FALSE(d.edSymbol->Enabled());
        EXPECT_TRUE(d.cbAddTitle->Enabled());
        d.cbAddTitle->SetChecked(false);
        d.edFileName->SetText("other");
        d.btnCancel->Click();
        return d.ModalResult();
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(p, before);
    EXPECT_EQ(Shown, 1);
    EXPECT_EQ(TfrmExportDlgCount(), 0);
}

TEST_F(SetupDialog, EnablesTheControlsThatTheFormatAndTheDelimiterUse) {
    struct TCase {
        TTableTypeExport Type;
        int Separator;
        // file box and browse button, delimiter group, titles and character set, fixed, symbol
        bool File, Group, TitlesAndSet, Fixed, Symbol;
    };
    const TCase cases[] = {
        {teText, 1, true, true, true, true, false},       {teText, 4, true, true, true, true, true},
        {teClipboard, 4, false, true, true, false, true}, {teParadox, 4, true, false, false, false, false},
        {teDBase, 0, true, false, false, false, false},   {teWord, 4, true, false, true, false, false},
        {teAccess, 2, true, false, true, false, false},
    };
    TParams p;
    Run(p, AllFormats, [&](TfrmExportDlg& d) {
        for (const TCase& c : cases) {
            SelectFormat(d, c.Type);
            d.rgSeparator->SetItemIndex(c.Separator);
            const std::string name = d.rgTableType->Items()->Strings(d.rgTableType->ItemIndex()) + " / item " +
                                     std::to_string(c.Separator);
            EXPECT_EQ(d.edFileName->Enabled(), c.File) << name;
            EXPECT_EQ(d.btnOpenDlg->Enabled(), c.File) << name;
            EXPECT_EQ(d.rgSeparator->Enabled(), c.Group) << name;
            EXPECT_EQ(d.cbAddTitle->Enabled(), c.TitlesAndSet) << name;
            EXPECT_EQ(d.cbCharacterSet->Enabled(), c.TitlesAndSet) << name;
            EXPECT_EQ(d.cbFixed->Enabled(), c.Fixed) << name;
            EXPECT_EQ(d.edSymbol->Enabled(), c.Symbol) << name;
            // Never touched by the format.
            EXPECT_TRUE(d.lblCharacterSet->Enabled() && d.cbSelectedRecord->Enabled() && d.cbBlankIfZero->Enabled());
        }
        return mrCancel;
    });
}

TEST_F(SetupDialog, EdgeCasesThroughTheResponder) {
    struct TCase {
        const char* Name;
        TExportFormatTypes Formats;
        std::vector<std::string> Existing;  // files made first
        TParams In;
        std::function<TModalResult(TfrmExportDlg&, TBoxes&)> Person;
        bool Result;
        TParams Out;                     // with Result
        std::vector<std::string> Boxes = {};  // what the boxes showed, in order
    };
    const std::string prompt = "File {d}/data already exists. Do you want to replace it?";
    const TCase cases[] = {
        {"a type not offered: the first offered one, written back",
         {teText, teWord},
         {},
         {"{d}/out.txt", "", teExcel},
         [](TfrmExportDlg& d, TBoxes&) {
             EXPECT_EQ(d.rgTableType->ItemIndex(), 0);
             return PressOk(d);
         },
         true,
         {"{d}/out.txt", "", teText}},
        {"a .txt name for a Word file: the name's case kept, .doc in the case of .txt",
         AllFormats,
         {},
         {"{d}/Report.txt", "", teWord},
         [](TfrmExportDlg& d, TBoxes&) {
             EXPECT_EQ(d.edFileName->Text().substr(d.edFileName->Text().size() - 11), "/Report.doc");
             return PressOk(d);
         },
         true,
         {"{d}/Report.doc", "", teWord}},
        {"a name in capitals gets the extension in capitals; one without an extension as the name",
         AllFormats,
         {},
         {"{d}/REPORT.TXT", "", teWord},
         [](TfrmExportDlg& d, TBoxes&) {
             const std::string shown = d.edFileName->Text();
             EXPECT_EQ(shown.substr(shown.size() - 11), "/REPORT.DOC");
             // Without an extension, a name not in capitals gets a small one.
             d.edFileName->SetText(shown.substr(0, shown.size() - 4) + "/Mixed");
             SelectFormat(d, teXML);
             return PressOk(d);
         },
         true,
         {"{d}/REPORT/Mixed.xml", "", teXML}},
        {"an existing name whose extension is the format's in other capitals: kept, and asked about",
         AllFormats,
         {"{d}/Exists.htm"},
         {"{d}/Exists.htm", "", teHTML},
         [](TfrmExportDlg& d, TBoxes& boxes) {
             boxes.Answer(mrYes);
             return PressOk(d);
         },
         true,
         {"{d}/Exists.htm", "", teHTML},
         {"warning yes/no: File {d}/Exists.htm already exists. Do you want to replace it?"}},
        {"no name: OK stays off, also for the clipboard, until a name is typed under another format",
         AllFormats,
         {},
         {"", "", teClipboard},
         [](TfrmExportDlg& d, TBoxes&) {
             EXPECT_FALSE(d.btnOk->Enabled());
             EXPECT_FALSE(d.edFileName->Enabled());
             EXPECT_FALSE(d.btnOpenDlg->Enabled());
             SelectFormat(d, teText);
             EXPECT_FALSE(d.btnOk->Enabled());
             EXPECT_TRUE(d.edFileName->Enabled());
             d.edFileName->SetText("typed.csv");
             EXPECT_TRUE(d.btnOk->Enabled());
             SelectFormat(d, teClipboard);
             EXPECT_EQ(d.edFileName->Text(), "typed");
             return PressOk(d);
         },
         true,
         {"typed", "", teClipboard}},
        {"a delimiter of code 124: the other-symbol item with it in the box",
         AllFormats,
         {},
         {"{d}/a.txt", "", teText, csANSI_WINDOWS, '|'},
         [](TfrmExportDlg& d, TBoxes&) {
             EXPECT_EQ(d.rgSeparator->ItemIndex(), 4);
             EXPECT_EQ(d.edSymbol->Text(), "|");
             EXPECT_TRUE(d.edSymbol->Enabled());
             return PressOk(d);
         },
         true,
         {"{d}/a.txt", "", teText, csANSI_WINDOWS, '|'}},
        {"the zero character: the other-symbol item with an empty box, and back",
         AllFormats,
         {},
         {"{d}/a.txt", "", teText, csANSI_WINDOWS, '\0'},
         [](TfrmExportDlg& d, TBoxes&) {
             EXPECT_EQ(d.rgSeparator->ItemIndex(), 4);
             EXPECT_EQ(d.edSymbol->Text(), "");
             return PressOk(d);
         },
         true,
         {"{d}/a.txt", "", teText, csANSI_WINDOWS, '\0'}},
        {"a tab changed to a symbol of the person's",
         AllFormats,
         {},
         {"{d}/a.txt", "", teText, csANSI_WINDOWS, '\t'},
         [](TfrmExportDlg& d, TBoxes&) {
             EXPECT_EQ(d.rgSeparator->ItemIndex(), 0);
             EXPECT_FALSE(d.edSymbol->Enabled());
             d.rgSeparator->SetItemIndex(4);
             EXPECT_TRUE(d.edSymbol->Enabled());
             d.edSymbol->SetText("#");
             return PressOk(d);
         },
         true,
         {"{d}/a.txt", "", teText, csANSI_WINDOWS, '#'}},
        {"Paradox: titles and character set disabled, still written back",
         AllFormats,
         {},
         {"{d}/t.txt", "", teParadox, csASCII_MSDOS, ';', true, true, true, 1},
         [](TfrmExportDlg& d, TBoxes&) {
             EXPECT_FALSE(d.cbAddTitle->Enabled());
             EXPECT_FALSE(d.cbCharacterSet->Enabled());
             return PressOk(d);
         },
         true,
         {"{d}/t.db", "", teParadox, csASCII_MSDOS, ';', true, true, true, 1}},
        {"dBase: the same",
         AllFormats,
         {},
         {"{d}/t.txt", "", teDBase, csASCII_MSDOS, ',', true, false, false, 0},
         [](TfrmExportDlg& d, TBoxes&) {
             EXPECT_FALSE(d.cbAddTitle->Enabled());
             EXPECT_FALSE(d.cbCharacterSet->Enabled());
             return PressOk(d);
         },
         true,
         {"{d}/t.dbf", "", teDBase, csASCII_MSDOS, ',', true, false, false, 0}},
        {"the clipboard drops the extension; no question while only the named file exists",
         AllFormats,
         {"{d}/data.txt"},
         {"{d}/data.txt", "", teClipboard},
         [](TfrmExportDlg& d, TBoxes&) { return PressOk(d); },
         true,
         {"{d}/data", "", teClipboard}},
        {"the clipboard asks when the extension-less file exists; No keeps the dialog open",
         AllFormats,
         {"{d}/data"},
         {"{d}/data.txt", "", teClipboard},
         [](TfrmExportDlg& d, TBoxes& boxes) {
             boxes.Answer(mrNo);
             EXPECT_EQ(PressOk(d), mrNone);
             boxes.Answer(mrYes);
             return PressOk(d);
         },
         true,
         {"{d}/data", "", teClipboard},
         {"warning yes/no: " + prompt, "warning yes/no: " + prompt}},
        {"Access asks the table name, no overwrite question; Cancel keeps the dialog and the name",
         AllFormats,
         {"{d}/base.MDB"},
         {"{d}/base.mdb", "Old", teAccess},
         [](TfrmExportDlg& d, TBoxes& boxes) {
             boxes.Answer(mrCancel, "Ignored");
             EXPECT_EQ(PressOk(d), mrNone);
             boxes.Answer(mrOk, "Animals");
             return PressOk(d);
         },
         true,
         {"{d}/base.mdb", "Animals", teAccess},
         {"input: Data Export Setup | Table name: | Old", "input: Data Export Setup | Table name: | Old"}},
        {"the browse dialog confirmed: its name with the format's extension",
         AllFormats,
         {},
         {"{d}/a.txt", "", teWord},
         [](TfrmExportDlg& d, TBoxes& boxes) {
             boxes.Answer(mrOk, "{d}/picked.rtf");
             d.btnOpenDlg->Click();
             return PressOk(d);
         },
         true,
         {"{d}/picked.doc", "", teWord},
         {"save: Export to | Word file (*.doc)|* | DOC | {d}/a.doc"}},
        {"the browse dialog cancelled: the box unchanged",
         AllFormats,
         {},
         {"{d}/a.txt", "", teWord},
         [](TfrmExportDlg& d, TBoxes& boxes) {
             boxes.Answer(mrCancel);
             d.btnOpenDlg->Click();
             return PressOk(d);
         },
         true,
         {"{d}/a.doc", "", teWord},
         {"save: Export to | Word file (*.doc)|* | DOC | {d}/a.doc"}},
        {"Cancel: False and nothing written",
         AllFormats,
         {},
         {"{d}/a.txt", "T", teHTML, csASCII_MSDOS, ' ', true, true, true, 1},
         [](TfrmExportDlg& d, TBoxes&) {
             SelectFormat(d, teXML);
             d.cbFixed->SetChecked(false);
             d.btnCancel->Click();
             return d.ModalResult();
         },
         false,
         {"{d}/a.txt", "T", teHTML, csASCII_MSDOS, ' ', true, true, true, 1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const std::string& name : c.Existing) Touch(name);
        Boxes = {};
        Boxes.Expand = [this](const std::string& text) { return InDir(text); };
        TParams p = c.In;
        p.FileName = InDir(p.FileName);
        const bool result = Run(p, c.Formats, [&](TfrmExportDlg& d) { return c.Person(d, Boxes); });
        EXPECT_EQ(result, c.Result);
        TParams expected = c.Out;
        expected.FileName = InDir(expected.FileName);
        EXPECT_EQ(p, expected);
        std::vector<std::string> shown;
        for (const std::string& box : c.Boxes) shown.push_back(InDir(box));
        EXPECT_EQ(Boxes.Shown, shown);
        EXPECT_TRUE(Boxes.Answers.empty());
        for (const auto& entry : std::filesystem::directory_iterator(Dir)) std::filesystem::remove(entry.path());
    }
    EXPECT_EQ(TfrmExportDlgCount(), 0);
}

TEST_F(SetupDialog, NoFormatsOrAFailingTextEndTheCallWithNothingWrittenAndNoDialogLeft) {
    TParams p{InDir("{d}/a.txt"), "T", teWord, csASCII_MSDOS, '|', true, true, true, 1};
    const TParams before = p;
    const auto person = [](TfrmExportDlg&) { return mrOk; };
    EXPECT_FALSE(Run(p, {}, person));
    EXPECT_EQ(Shown, 0);
    // A handler that fails on the first text, and one that fails halfway through the filling.
    for (int failing : {7, 54}) {
        Component.SetOnGetLanguageString([failing](TObject*, int id, std::string&) {
            if (id == failing) throw EConvertError("no text " + std::to_string(id));
        });
        EXPECT_EQ(testsupport::MessageOf([&] { Run(p, AllFormats, person); }), "no text " + std::to_string(failing));
    }
    EXPECT_EQ(Shown, 0);
    EXPECT_EQ(p, before);
    EXPECT_EQ(TfrmExportDlgCount(), 0);
}

TEST_F(SetupDialog, ShowsEveryControlWithTheBrowseGlyph) {
    TParams p{InDir("{d}/report.txt"), "", teText, csANSI_WINDOWS, '|'};
    Run(p, {teText, teHTML, teExcel, teWord, teXML, teAccess, teClipboard}, [&](TfrmExportDlg& d) {
        d.Show();
        QCoreApplication::processEvents();
        for (int i = 0; i < d.ControlCount(); ++i) EXPECT_TRUE(d.Controls(i)->Showing()) << d.Controls(i)->Name();
        const QImage glyph = formstest::Grab(d.btnOpenDlg);
        int yellow = 0, lens = 0, clear = 0;
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x) {
                const QRgb c = glyph.pixel(x, y) & 0xFFFFFF;
                yellow += c == 0xFFFF00;
                lens += c == 0x00FFFF;
                clear += c == 0xFF00FF;  // the transparent colour must not show
            }
        EXPECT_GT(yellow, 30);
        EXPECT_GT(lens, 5);
        EXPECT_EQ(clear, 0);
        d.btnOpenDlg->SetEnabled(false);
        const QImage disabled = formstest::Grab(d.btnOpenDlg);
        EXPECT_EQ(disabled.pixelColor(10, 10).red() == 255 && disabled.pixelColor(10, 10).blue() == 0, false);
        d.btnOpenDlg->SetEnabled(true);
        if (const char* folder = std::getenv("TABULON_SCREENSHOTS"); folder != nullptr && *folder != '\0')
        {
            formstest::Widget(&d)->grab().save(QString::fromStdString(std::string(folder) + "/setup-dialog.png"));
            glyph.scaled(glyph.size() * 8).save(QString::fromStdString(std::string(folder) + "/setup-dialog-browse.png"));
        }
        d.Hide();
        return mrCancel;
    });
}

TEST_F(SetupDialog, ShownForRealEscCancelsAndAClickOnOkConfirms) {
    struct TCase {
        const char* Name;
        std::function<void(TfrmExportDlg&)> Person;  // run from the dialog's modal loop
        bool Result;
    };
    const TCase cases[] = {
        {"Esc", [](TfrmExportDlg& d) { formstest::PostKey(&d, Qt::Key_Escape); }, false},
        {"a click on OK", [](TfrmExportDlg& d) { formstest::PostClick(d.btnOk); }, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TParams p{InDir("{d}/shown.txt"), "", teHTML};
        const TDialogResponder previous = SetDialogResponder([&](const TDialogRequest& request) {
            if (request.Kind != dkModalForm) return Boxes.Respond(request);
            auto* dialog = dynamic_cast<TfrmExportDlg*>(request.Form);
            formstest::Later([dialog, &c] { c.Person(*dialog); });
            return mrNone;  // shown for real
        });
        const bool result = SetExportParam(&Component, p.FileName, p.TableName, p.TableType, p.CharacterSet,
                                           p.Delimiter, p.AddTitle, p.Fixed, p.BlankIfZero, p.SelectedRecord, AllFormats);
        SetDialogResponder(previous);
        EXPECT_EQ(result, c.Result);
        EXPECT_EQ(p.FileName, InDir(c.Result ? "{d}/shown.htm" : "{d}/shown.txt"));
    }
    EXPECT_EQ(TfrmExportDlgCount(), 0);
}
