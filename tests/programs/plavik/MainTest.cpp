// End-to-end tests of Plavik's window: built from its form file, it is driven offscreen by
// presses posted through the event queue, its picture dialog answered through the dialog
// responder, and the document it writes is read back with python3-docx.
#include "programs/plavik/Main.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "library/engines/TbnEngine.h"
#include "library/writers/Tbn2OLE.h"
#include "platform/classes/Strings.h"
#include "platform/forms/Application.h"
#include "platform/forms/Button.h"
#include "platform/forms/FileDialogs.h"
#include "platform/forms/Label.h"
#include "platform/forms/Panel.h"
#include "platform/rtl/FileName.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/programs/ProgramsTestSupport.h"

namespace {

using namespace platform;
using namespace tabulon;
using plavik::TfrmMain;

// The engine's events as the window answers them, counted on their way.
struct TCounts {
    int Count = 0;
    int FillColumns = 0;
    int First = 0;
    int GetValue = 0;
    int Next = 0;
};

class Plavik : public testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        Form.reset(TCustomForm::Create<TfrmMain>(nullptr));
        // The document goes to this test's own folder, not beside the test program.
        Form->TabulonToWord1->SetFileName(Document);
        TTbnVirtualDataEngine* engine = Form->TbnVirtualDataEngine1;
        engine->SetOnCount([this, h = engine->OnCount()](TObject* s, int& c) { ++Counts.Count, h(s, c); });
        engine->SetOnFillColumns([this, h = engine->OnFillColumns()](TObject* s) { ++Counts.FillColumns, h(s); });
        engine->SetOnFirst([this, h = engine->OnFirst()](TObject* s) { ++Counts.First, h(s); });
        engine->SetOnNext([this, h = engine->OnNext()](TObject* s, bool& a) { ++Counts.Next, h(s, a); });
        engine->SetOnGetValue([this, h = engine->OnGetValue()](TObject* s, TTbnColumn* c, Variant& v) {
            ++Counts.GetValue;
            if (DuringRun) DuringRun();
            h(s, c, v);
        });
        Form->Show();
    }
    void TearDown() override { Form.reset(); }

    // A bitmap file in the pictures folder.
    std::string Picture(const std::string& name, int width, int height, int seed) {
        const std::string path = Pictures / name;
        wordtest::WriteFile(path, wordtest::Bmp(width, height, seed));
        return path;
    }
    // Presses Export through the event queue and lets the queue run until it is handled.
    void PressExport() {
        formstest::PostClick(Form->btnExport);
        Application->ProcessMessages();
        Application->ProcessMessages();
    }
    // The body paragraphs before the first table, and the rest from the table on.
    std::vector<std::string> Lines() { return programstest::ReadDocument(Document); }

    wordtest::TServer Server;
    wordtest::TScratch Scratch;
    wordtest::TScratch Pictures;
    programstest::TResponder Responder;
    std::unique_ptr<TfrmMain> Form;
    std::string Document = Scratch / "tabulon.doc";
    TCounts Counts;
    std::function<void()> DuringRun;
};

// The lines before the table and the table's own lines, apart.
struct TDocument {
    std::vector<std::string> Header;
    std::vector<std::string> Table;
};

TDocument Split(const std::vector<std::string>& lines) {
    TDocument d;
    bool inTable = false;
    for (const std::string& line : lines) {
        if (line.rfind("T|", 0) == 0) inTable = true;
        if (!inTable) {
            d.Header.push_back(line);
        } else if (line.rfind("P|", 0) != 0) {
            d.Table.push_back(line);
        }
    }
    return d;
}

const std::vector<std::string> HeaderLines = {"P|Tabulon suite: https://tabulon.example", "P|Picture exporting",
                                              "P|"};

TEST(PlavikWindow, IsItsFormFile) {
    Application->Initialize();
    std::unique_ptr<TfrmMain> Form(TCustomForm::Create<TfrmMain>(nullptr));
    Form->Show();
    // Position places the window; TextHeight is kept for the file's sake only.
    // The window names its document when it is created.
    EXPECT_EQ(programstest::CompareWithFormFile(
                  Form.get(), {"frmMain.Left", "frmMain.Top", "frmMain.TextHeight", "TabulonToWord1.FileName"}),
              std::vector<std::string>{});
    EXPECT_EQ(Form->TextHeight(), 13);
    EXPECT_EQ(Form->pnlAction->Color(), clBtnFace);
    EXPECT_TRUE(Form->lblURL->ParentColor());
    EXPECT_EQ(Form->lblURL->Color(), clBtnFace);
    // Every caption fits its control in the font the form names.
    EXPECT_EQ(programstest::CaptionsThatDoNotFit(Form.get()), std::vector<std::string>{});
    // The members in declaration order, each bound to its field.
    EXPECT_EQ(programstest::FormFileObjects("TfrmMain"),
              (std::vector<std::string>{"pnlAction", "lblURL", "btnExport", "OpenPictureDialog1", "TabulonToWord1",
                                        "TbnVirtualDataEngine1"}));
    ASSERT_NE(Form->pnlAction, nullptr);
    ASSERT_NE(Form->lblURL, nullptr);
    ASSERT_NE(Form->btnExport, nullptr);
    ASSERT_NE(Form->OpenPictureDialog1, nullptr);
    ASSERT_NE(Form->TabulonToWord1, nullptr);
    ASSERT_NE(Form->TbnVirtualDataEngine1, nullptr);

    EXPECT_EQ(Form->Caption(), "Tabulon: save the bmp-file  to MS Word");
    EXPECT_EQ(Form->Width(), 376);
    EXPECT_EQ(Form->Height(), 95);
    EXPECT_EQ(Form->Position(), poScreenCenter);
    EXPECT_EQ(Form->Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(Form->Font()->Height(), -11);
    EXPECT_EQ(Form->Icon()->Width(), 32);
    EXPECT_EQ(Form->pnlAction->Align(), alTop);
    EXPECT_EQ(Form->pnlAction->Height(), 41);
    EXPECT_EQ(Form->lblURL->Parent(), Form->pnlAction);
    EXPECT_EQ(Form->lblURL->Caption(), "https://tabulon.example");
    EXPECT_EQ(Form->lblURL->Font()->Color(), clBlue);
    EXPECT_TRUE(Form->lblURL->Font()->Style().Contains(fsUnderline));
    EXPECT_EQ(Form->lblURL->Cursor(), crHandPoint);
    EXPECT_EQ(Form->btnExport->Parent(), Form->pnlAction);
    EXPECT_EQ(Form->btnExport->BoundsRect(), Rect(264, 8, 264 + 75, 8 + 25));
    EXPECT_EQ(Form->btnExport->Caption(), "Export");
    EXPECT_EQ(Form->OpenPictureDialog1->DefaultExt(), "bmp");
    EXPECT_EQ(Form->OpenPictureDialog1->Options(),
              (TOpenOptions{ofHideReadOnly, ofAllowMultiSelect, ofPathMustExist, ofFileMustExist, ofEnableSizing}));
    EXPECT_EQ(Form->OpenPictureDialog1->Filter(), "");

    TTabulonToWord* word = Form->TabulonToWord1;
    EXPECT_EQ(word->GetDataEngine(), Form->TbnVirtualDataEngine1);
    EXPECT_EQ(word->ColumnSource(), csDataEngine);
    EXPECT_EQ(word->Options().Mask(), 434);
    EXPECT_TRUE(word->AnimatedStatus());
    EXPECT_TRUE(word->AddTitle());
    EXPECT_TRUE(word->ExportIfEmpty());
    EXPECT_EQ(word->KeyGenerator(), "Tabulon 4.61");
    EXPECT_EQ(word->DataFormats()->DecimalSeparator(), ',');
    EXPECT_EQ(word->DataFormats()->ThousandSeparator(), ' ');
    EXPECT_EQ(word->DataFormats()->CurrencyString(), "\xD1\x80.");
    EXPECT_EQ(word->GetColumns()->Count(), 0);
    EXPECT_EQ(word->GetHeader()->Count(), 0);

    // The window's own start: the document and the dialog in the program's folder.
    const std::string folder = ExtractFilePath(Application->ExeName());
    EXPECT_EQ(word->FileName(), folder + "tabulon.doc");
    EXPECT_EQ(Form->OpenPictureDialog1->InitialDir(), folder);
}

TEST_F(Plavik, ThreeBitmapsGiveThreeHeaderLinesAndATableOfFourRows) {
    Responder.Files.push_back(std::vector<std::string>{Picture("a.bmp", 12, 8, 1), Picture("b.bmp", 20, 10, 2),
                                                       Picture("c.bmp", 9, 15, 3)});
    // A second press while the run goes on: the run pumps the queue, which delivers it.
    bool enabledDuringRun = true;
    DuringRun = [&] {
        if (Counts.GetValue == 1) formstest::PostClick(Form->btnExport);
        enabledDuringRun = enabledDuringRun && Form->btnExport->Enabled();
    };
    PressExport();

    EXPECT_EQ(Counts.Count, 6);
    EXPECT_EQ(Counts.FillColumns, 1);
    EXPECT_EQ(Counts.First, 1);
    EXPECT_EQ(Counts.GetValue, 6);
    EXPECT_EQ(Counts.Next, 3);
    EXPECT_FALSE(enabledDuringRun);
    EXPECT_TRUE(Form->btnExport->Enabled());
    EXPECT_EQ(Form->TabulonToWord1->Statistic()->Result(), erCompleted);
    // One dialog, the second press did nothing, and a run with the progress window shows no box.
    ASSERT_EQ(Responder.Requests.size(), 1u);
    EXPECT_EQ(Responder.Requests[0].Kind, dkOpenFile);
    EXPECT_EQ(Responder.Requests[0].FileDialog, Form->OpenPictureDialog1);

    const TDocument doc = Split(Lines());
    EXPECT_EQ(doc.Header, HeaderLines);
    EXPECT_EQ(doc.Table, (std::vector<std::string>{
                             "T|4|2",
                             "C|1|1|Picture filename|-|-",
                             "C|1|2|Picture|-|-",
                             "C|2|1|a.bmp|CENTER|-",
                             "C|2|2||-|12x8,00FF01,FF0001",
                             "C|3|1|b.bmp|CENTER|-",
                             "C|3|2||-|20x10,00FF02,FF0002",
                             "C|4|1|c.bmp|CENTER|-",
                             "C|4|2||-|9x15,00FF03,FF0003",
                         }));
    programstest::Screenshot(Form.get(), "plavik-window.png");
    // Rendered, every picture lies inside its cell.
    if (!programstest::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    EXPECT_EQ(programstest::PicturesThatDoNotFitTheirCells(Document, "plavik-document"),
              std::vector<std::string>{"3 pictures"});
}

TEST_F(Plavik, ASecondExportWithOtherFilesKeepsExactlyThreeHeaderLines) {
    Responder.Files.push_back(std::vector<std::string>{Picture("a.bmp", 4, 4, 1), Picture("b.bmp", 4, 4, 2)});
    Responder.Files.push_back(std::vector<std::string>{Picture("d.bmp", 6, 5, 4)});
    PressExport();
    PressExport();
    // The second press opens the picture dialog where the first pictures were chosen.
    EXPECT_EQ(Responder.StartFolders, (std::vector<std::string>{ExtractFilePath(Application->ExeName()),
                                                                ExtractFilePath(Picture("a.bmp", 4, 4, 1))}));
    EXPECT_EQ(Form->TabulonToWord1->GetHeader()->Count(), 3);
    const TDocument doc = Split(Lines());
    EXPECT_EQ(doc.Header, HeaderLines);
    EXPECT_EQ(doc.Table, (std::vector<std::string>{"T|2|2", "C|1|1|Picture filename|-|-", "C|1|2|Picture|-|-",
                                                   "C|2|1|d.bmp|CENTER|-", "C|2|2||-|6x5,00FF04,FF0004"}));
}

TEST_F(Plavik, ACanceledDialogExportsNothingAndLeavesTheDocumentAsItWas) {
    Responder.Files.push_back(std::vector<std::string>{Picture("a.bmp", 4, 4, 1)});
    Responder.Files.push_back(std::nullopt);
    PressExport();
    const std::string before = wordtest::ReadFile(Document);
    ASSERT_FALSE(before.empty());
    const TCounts afterFirst = Counts;
    Form->TabulonToWord1->GetHeader()->Add("kept");

    PressExport();
    EXPECT_EQ(Responder.Count(dkOpenFile), 2);
    EXPECT_EQ(Counts.GetValue, afterFirst.GetValue);
    EXPECT_EQ(Counts.Count, afterFirst.Count);
    EXPECT_EQ(wordtest::ReadFile(Document), before);
    EXPECT_EQ(Form->TabulonToWord1->GetHeader()->Count(), 4);
    // The previous file list stays.
    EXPECT_EQ(Form->TbnVirtualDataEngine1->RecordCount(), 1);
}

TEST_F(Plavik, APickedFileThatIsNoBitmapFailsTheRunWithTheErrorBox) {
    const std::string icon = Pictures / "x.ico";
    wordtest::WriteFile(icon, wordtest::Ico(16, 0xFF00FF00));
    Responder.Files.push_back(std::vector<std::string>{Picture("a.bmp", 4, 4, 1), icon});
    PressExport();
    EXPECT_EQ(Form->TabulonToWord1->Statistic()->Result(), erFailed);
    ASSERT_EQ(Responder.Count(dkMessage), 1);
    const TDialogRequest& box = Responder.Requests.back();
    EXPECT_EQ(box.DlgType, mtInformation);
    EXPECT_NE(box.Text.find("Bitmap image is not valid"), std::string::npos) << box.Text;
    // The button acts again after a failed run.
    EXPECT_TRUE(Form->btnExport->Enabled());
}

TEST_F(Plavik, TheValueHandlerLeavesOtherColumnsAloneAndAFileGoneSinceThePickRaises) {
    const std::string picked = Picture("gone.bmp", 4, 4, 1);
    Responder.Files.push_back(std::vector<std::string>{picked});
    PressExport();
    std::filesystem::remove(picked);
    TTbnVirtualDataEngine* engine = Form->TbnVirtualDataEngine1;
    TTbnColumns columns(nullptr);
    TTbnColumn* name = columns.Add();
    name->SetFieldName("FileName");
    TTbnColumn* other = columns.Add();
    other->SetFieldName("filename");  // the names are told apart by case
    TTbnColumn* graphic = columns.Add();
    graphic->SetFieldName("Graphic");
    engine->First();
    Variant value = "untouched";
    engine->OnGetValue()(engine, other, value);
    EXPECT_EQ(VarToStr(value), "untouched");
    engine->OnGetValue()(engine, nullptr, value);
    EXPECT_EQ(VarToStr(value), "untouched");
    engine->OnGetValue()(engine, name, value);
    EXPECT_EQ(VarToStr(value), "gone.bmp");
    EXPECT_THROW(engine->OnGetValue()(engine, graphic, value), EFOpenError);
}

}  // namespace
