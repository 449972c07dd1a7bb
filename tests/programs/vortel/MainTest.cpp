// End-to-end tests of Vortel's window: built from its form file, it is driven offscreen by
// presses posted through the event queue, its pictures are drawn with the platform's unseeded
// generator, and the document it writes is read back with python3-docx.
#include "programs/vortel/Main.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "library/engines/TbnEngine.h"
#include "office/word/WordServer.h"
#include "library/writers/Tbn2OLE.h"
#include "platform/classes/Stream.h"
#include "platform/forms/Application.h"
#include "platform/forms/Button.h"
#include "platform/forms/Label.h"
#include "platform/forms/Panel.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/FileName.h"
#include "platform/rtl/Random.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/programs/ProgramsTestSupport.h"

namespace {

using namespace platform;
using namespace tabulon;
using vortel::TfrmMain;

class Vortel : public testing::Test {
protected:
    void SetUp() override {
        // As at the program's start.
        RandSeed = 0;
        Application->Initialize();
        Form.reset(TCustomForm::Create<TfrmMain>(nullptr));
        // The window names the document at every export; the run takes this test's folder.
        Form->TabulonToWord1->SetOnBeforeExecute([this](TObject*) {
            ExportFileNames.push_back(Form->TabulonToWord1->FileName());
            Form->TabulonToWord1->SetFileName(Document);
        });
        TTbnVirtualDataEngine* engine = Form->TbnVirtualDataEngine1;
        engine->SetOnGetValue([this, h = engine->OnGetValue()](TObject* s, TTbnColumn* c, Variant& v) {
            ++Values;
            if (DuringRun) DuringRun();
            h(s, c, v);
        });
        Form->Show();
    }
    void TearDown() override { Form.reset(); }

    // Presses a button through the event queue and lets the queue run until it is handled.
    void Press(TButton* button) {
        formstest::PostClick(button);
        Application->ProcessMessages();
        Application->ProcessMessages();
    }
    // The pictures the window holds now, read through its engine's handlers.
    std::vector<std::unique_ptr<TBitmap>> Pictures() {
        TTbnVirtualDataEngine* engine = Form->TbnVirtualDataEngine1;
        TTbnColumns columns(nullptr);
        TTbnColumn* graphic = columns.Add();
        graphic->SetFieldName("Graphic");
        std::vector<std::unique_ptr<TBitmap>> pictures;
        for (engine->First(); !engine->Eof(); engine->Next()) {
            TStringStream image(VarToStr(engine->GetFieldValue(graphic)));
            auto bitmap = std::make_unique<TBitmap>();
            bitmap->LoadFromStream(image);
            pictures.push_back(std::move(bitmap));
        }
        return pictures;
    }
    // The document's lines from its table on.
    std::vector<std::string> Table() {
        std::vector<std::string> lines;
        bool inTable = false;
        for (const std::string& line : programstest::ReadDocument(Document)) {
            inTable = inTable || line.rfind("T|", 0) == 0;
            if (inTable && line.rfind("P|", 0) != 0) lines.push_back(line);
        }
        return lines;
    }

    wordtest::TServer Server;
    wordtest::TScratch Scratch;
    programstest::TResponder Responder;
    std::unique_ptr<TfrmMain> Form;
    std::string Document = Scratch / "tabulon.doc";
    std::vector<std::string> ExportFileNames;
    int Values = 0;
    std::function<void()> DuringRun;
};

const std::vector<std::string> TitleRow = {"C|1|1|Picture name|-|-", "C|1|2|Random picture|-|-"};

TEST(VortelWindow, IsItsFormFile) {
    Application->Initialize();
    std::unique_ptr<TfrmMain> Form(TCustomForm::Create<TfrmMain>(nullptr));
    Form->Show();
    // Position places the window; TextHeight is kept for the file's sake only.
    EXPECT_EQ(programstest::CompareWithFormFile(
                  Form.get(), {"frmMain.Left", "frmMain.Top", "frmMain.TextHeight"}),
              std::vector<std::string>{});
    EXPECT_EQ(Form->TextHeight(), 13);
    EXPECT_EQ(Form->pnlAction->Color(), clBtnFace);
    EXPECT_TRUE(Form->lblURL->ParentColor());
    EXPECT_EQ(Form->lblURL->Color(), clBtnFace);
    // Every caption fits its control in the font the form names.
    EXPECT_EQ(programstest::CaptionsThatDoNotFit(Form.get()), std::vector<std::string>{});
    EXPECT_EQ(programstest::FormFileObjects("TfrmMain"),
              (std::vector<std::string>{"pnlAction", "lblURL", "btnExport", "btnGenerate", "TabulonToWord1",
                                        "TbnVirtualDataEngine1"}));
    ASSERT_NE(Form->pnlAction, nullptr);
    ASSERT_NE(Form->lblURL, nullptr);
    ASSERT_NE(Form->btnExport, nullptr);
    ASSERT_NE(Form->btnGenerate, nullptr);
    ASSERT_NE(Form->TabulonToWord1, nullptr);
    ASSERT_NE(Form->TbnVirtualDataEngine1, nullptr);

    EXPECT_EQ(Form->Caption(), "Tabulon: export to work (dynamic graphic)");
    EXPECT_EQ(Form->Width(), 445);
    EXPECT_EQ(Form->Height(), 97);
    EXPECT_EQ(Form->Position(), poScreenCenter);
    EXPECT_EQ(Form->Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(Form->Font()->Height(), -11);
    EXPECT_EQ(Form->Icon()->Width(), 32);
    EXPECT_EQ(Form->pnlAction->Align(), alTop);
    EXPECT_EQ(Form->pnlAction->Height(), 41);
    EXPECT_EQ(Form->lblURL->Parent(), Form->pnlAction);
    EXPECT_EQ(Form->lblURL->Left(), 24);
    EXPECT_EQ(Form->lblURL->Top(), 16);
    EXPECT_EQ(Form->lblURL->Caption(), "https://tabulon.example");
    EXPECT_EQ(Form->lblURL->Font()->Color(), clBlue);
    EXPECT_TRUE(Form->lblURL->Font()->Style().Contains(fsUnderline));
    EXPECT_EQ(Form->lblURL->Cursor(), crHandPoint);
    EXPECT_EQ(Form->btnExport->BoundsRect(), Rect(336, 8, 336 + 75, 8 + 25));
    EXPECT_EQ(Form->btnExport->Caption(), "Export");
    EXPECT_EQ(Form->btnGenerate->BoundsRect(), Rect(176, 8, 176 + 153, 8 + 25));
    EXPECT_EQ(Form->btnGenerate->Caption(), "Generate Dynamic pictures");
    EXPECT_EQ(Form->btnGenerate->Parent(), Form->pnlAction);

    TTabulonToWord* word = Form->TabulonToWord1;
    EXPECT_EQ(word->GetDataEngine(), Form->TbnVirtualDataEngine1);
    EXPECT_EQ(word->ColumnSource(), csDataEngine);
    EXPECT_EQ(word->KeyGenerator(), "Tabulon 4.61");
    EXPECT_TRUE(word->AddTitle());
    EXPECT_EQ(word->DataFormats()->CurrencyString(), "\xD1\x80.");
    EXPECT_EQ(word->ExportStyle()->Style(), esNormal);
}

TEST_F(Vortel, EveryStartDrawsTheSameSequenceAndEachPressContinuesIt) {
    Press(Form->btnGenerate);
    std::vector<std::unique_ptr<TBitmap>> first = Pictures();
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first[0]->Width(), 53);
    EXPECT_EQ(first[0]->Height(), 136);
    EXPECT_EQ(first[0]->Canvas()->Pixels(0, 0), RGB(192, 116, 102));
    // The fill leaves the last column and row white; the text is drawn over the fill.
    EXPECT_EQ(first[0]->Canvas()->Pixels(52, 0), clWhite);
    EXPECT_EQ(first[0]->Canvas()->Pixels(0, 135), clWhite);
    EXPECT_EQ(first[0]->Canvas()->Pixels(51, 134), RGB(192, 116, 102));
    bool text = false;
    for (int x = 5; x < 50; ++x)
        for (int y = 5; y < 20; ++y) text = text || first[0]->Canvas()->Pixels(x, y) != RGB(192, 116, 102);
    EXPECT_TRUE(text);
    EXPECT_EQ(first[1]->Width(), 81);
    EXPECT_EQ(first[1]->Height(), 66);

    Press(Form->btnGenerate);
    std::vector<std::unique_ptr<TBitmap>> second = Pictures();
    ASSERT_EQ(second.size(), 7u);
    EXPECT_EQ(second[0]->Width(), 137);
    EXPECT_EQ(second[0]->Height(), 78);
}

TEST_F(Vortel, AnExportAfterTheFirstPressGivesATableOfSevenRows) {
    Press(Form->btnGenerate);
    // A press of either button while the run goes on: the run pumps the queue, which delivers it.
    bool enabledDuringRun = true;
    DuringRun = [&] {
        if (Values == 1) {
            formstest::PostClick(Form->btnExport);
            formstest::PostClick(Form->btnGenerate);
        }
        enabledDuringRun = enabledDuringRun && Form->btnExport->Enabled() && Form->btnGenerate->Enabled();
    };
    Press(Form->btnExport);

    EXPECT_FALSE(enabledDuringRun);
    EXPECT_TRUE(Form->btnExport->Enabled());
    EXPECT_TRUE(Form->btnGenerate->Enabled());
    EXPECT_EQ(Form->TabulonToWord1->Statistic()->Result(), erCompleted);
    EXPECT_TRUE(Responder.Requests.empty());
    // One run, named in the program's folder; the set was not drawn again.
    EXPECT_EQ(ExportFileNames, std::vector<std::string>{ExtractFilePath(Application->ExeName()) + "tabulon.doc"});
    EXPECT_EQ(Values, 12);
    EXPECT_EQ(Pictures().size(), 6u);
    EXPECT_EQ(Form->Caption(), "Tabulon: export to work (dynamic graphic)");

    const std::vector<std::string> table = Table();
    ASSERT_EQ(table.size(), 1u + 14u);
    EXPECT_EQ(table[0], "T|7|2");
    EXPECT_EQ(std::vector<std::string>(table.begin() + 1, table.begin() + 3), TitleRow);
    for (int row = 1; row <= 6; ++row) {
        const std::string r = std::to_string(row + 1);
        EXPECT_EQ(table[2 * row + 1], "C|" + r + "|1|Any text for row#" + std::to_string(row) + "|CENTER|-");
        EXPECT_EQ(table[2 * row + 2].rfind("C|" + r + "|2||-|", 0), 0u) << table[2 * row + 2];
    }
    EXPECT_EQ(table[4], "C|2|2||-|53x136,C07466,FFFFFF");
    EXPECT_EQ(table[6].rfind("C|3|2||-|81x66,", 0), 0u) << table[6];
    programstest::Screenshot(Form.get(), "vortel-window.png");
    // Rendered, every picture lies inside its cell.
    if (!programstest::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    EXPECT_EQ(programstest::PicturesThatDoNotFitTheirCells(Document, "vortel-document"),
              std::vector<std::string>{"6 pictures"});
}

TEST_F(Vortel, AnExportBeforeAnyPressHoldsOnlyTheTitleRow) {
    Press(Form->btnExport);
    EXPECT_EQ(Form->TabulonToWord1->Statistic()->Result(), erCompleted);
    std::vector<std::string> expected = {"T|1|2"};
    expected.insert(expected.end(), TitleRow.begin(), TitleRow.end());
    EXPECT_EQ(Table(), expected);
}

TEST_F(Vortel, GeneratePressedTwiceExportsOnlyTheSecondSet) {
    Press(Form->btnGenerate);
    Press(Form->btnGenerate);
    Press(Form->btnExport);
    const std::vector<std::string> table = Table();
    ASSERT_EQ(table.size(), 1u + 16u);
    EXPECT_EQ(table[0], "T|8|2");
    EXPECT_EQ(table[3], "C|2|1|Any text for row#1|CENTER|-");
    EXPECT_EQ(table[4].rfind("C|2|2||-|137x78,", 0), 0u) << table[4];
    EXPECT_EQ(table[15], "C|8|1|Any text for row#7|CENTER|-");
}

TEST_F(Vortel, AFailedExportShowsTheErrorBoxAndLeavesBothButtonsActing) {
    Press(Form->btnGenerate);
    // A machine without the word processor.
    office::word::UnregisterServer();
    Press(Form->btnExport);
    office::word::RegisterServer();
    EXPECT_EQ(Form->TabulonToWord1->Statistic()->Result(), erFailed);
    EXPECT_EQ(Responder.Count(dkMessage), 1);
    EXPECT_TRUE(Form->btnExport->Enabled());
    EXPECT_TRUE(Form->btnGenerate->Enabled());
    // The set is still there and exports once the word processor is back.
    Press(Form->btnExport);
    EXPECT_EQ(Form->TabulonToWord1->Statistic()->Result(), erCompleted);
    EXPECT_EQ(Table()[0], "T|7|2");
}

}  // namespace
