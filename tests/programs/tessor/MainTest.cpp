// End-to-end tests of Tessor's window: built from its form file over the sample table that the
// build wrote beside the program, it is driven offscreen by presses posted through the event
// queue, its save dialog is answered through the dialog responder, and the document it writes
// is read back with python3-docx. Also the start without the table: the error box and no
// window.
#include "programs/tessor/Main.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "library/writers/Tbn2OLE.h"
#include "platform/classes/Stream.h"
#include "platform/db/BlobFields.h"
#include "platform/db/DataSource.h"
#include "platform/db/NumericFields.h"
#include "platform/db/Session.h"
#include "platform/db/StringField.h"
#include "platform/db/Table.h"
#include "platform/forms/Application.h"
#include "platform/forms/Button.h"
#include "platform/forms/DBCtrls.h"
#include "platform/forms/DBGrids.h"
#include "platform/forms/FileDialogs.h"
#include "platform/forms/Label.h"
#include "platform/forms/Panel.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/FileName.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/programs/ProgramsTestSupport.h"
#include "tests/support/FormatSettingsGuard.h"

namespace {

using namespace platform;
using namespace tabulon;
using tessor::TfrmMain;

// The folder of the sample table that the build wrote beside the program.
std::string SampleDataDir() { return std::string(TESSOR_PROGRAM_DIR) + "/data"; }

// The sample table's rows, as its fields show them.
struct TRow {
    std::string Name, Size, Weight, Area;
};
const std::vector<TRow> Animals = {
    {"Elephant", "600", "5400", "Savanna, Africa"}, {"Giraffe", "500", "1200", "Savanna, Africa"},
    {"Zebra", "240", "350", "Grassland, Africa"},   {"Kangaroo", "150", "85", "Bush, Australia"},
    {"Penguin", "100", "30", "Coast, Antarctica"},  {"Flamingo", "140", "3", "Lagoons, Africa"},
    {"Owl", "60", "2", "Forests, Europe"},          {"Dolphin", "250", "200", "Oceans, worldwide"},
    {"Tortoise", "120", "250", "Galapagos Islands"}, {"Hedgehog", "25", "1", "Gardens, Europe"},
};

// The alias "DBDEMOS" points at `folder` while it lives, and back at the sample data after.
class TAliasGuard {
public:
    explicit TAliasGuard(const std::string& folder) { Session().AddAlias("DBDEMOS", folder); }
    ~TAliasGuard() { Session().AddAlias("DBDEMOS", SampleDataDir()); }
};

// Frees what the application owns when a test made its forms through CreateForm.
void FreeApplicationForms() {
    while (Application->ComponentCount() > 0) delete Application->Components(0);
}

class Tessor : public testing::Test {
protected:
    void SetUp() override {
        tessor::RegisterFormClasses();
        Application->Initialize();
        Form.reset(TCustomForm::Create<TfrmMain>(nullptr));
        Form->Show();
        Application->ProcessMessages();
    }
    void TearDown() override { Form.reset(); }

    // Presses a button through the event queue and lets the queue run until it is handled.
    void Press(TButton* button) {
        formstest::PostClick(button);
        Application->ProcessMessages();
        Application->ProcessMessages();
    }
    // Answers the next save dialog with `name`.
    void Choose(const std::string& name) { Responder.Files.push_back(std::vector<std::string>{name}); }
    // The document's lines: its paragraphs, its table and cells (docx_pictures.py).
    std::vector<std::string> Read(const std::string& document) { return programstest::ReadDocument(document); }
    // The current animal's picture as the table holds it.
    std::unique_ptr<TBitmap> CurrentPicture() {
        TStringStream bytes(Form->tblAnimalsBMP->AsString());
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->LoadFromStream(bytes);
        return bitmap;
    }
    // Whether the picture control, as painted, shows `bitmap` at its top-left (the control
    // draws the picture centred).
    bool ShowsPicture(TBitmap& bitmap) {
        const QImage image = formstest::Grab(Form->dbiPicture);
        const int left = (image.width() - bitmap.Width()) / 2;
        const int top = (image.height() - bitmap.Height()) / 2;
        for (const auto& [x, y] : {std::pair{10, 10}, {100, 60}, {150, 90}, {60, 130}, {190, 140}}) {
            const QRgb shown = image.pixel(left + x, top + y) & 0xFFFFFF;
            if (shown != (formstest::Rgb(bitmap.Canvas()->Pixels(x, y)) & 0xFFFFFF)) return false;
        }
        return true;
    }

    testsupport::FormatSettingsGuard Formats;
    TAliasGuard Alias{SampleDataDir()};
    wordtest::TServer Server;
    wordtest::TScratch Scratch;
    programstest::TResponder Responder;
    std::unique_ptr<TfrmMain> Form;
};

TEST_F(Tessor, TheWindowIsItsFormFile) {
    // Position places the window and alignment lays the controls out; TextHeight is kept for
    // the file's sake only.
    EXPECT_EQ(programstest::CompareWithFormFile(Form.get(), {"frmMain.Left", "frmMain.Top", "frmMain.TextHeight",
                                                             "lblURL.Width", "lblURL.Height"}),
              std::vector<std::string>{});
    // The grid and the picture keep the window colour the file does not store; the panel is
    // the form's grey.
    for (const TControl* control : std::vector<const TControl*>{Form->dbgAnimals, Form->dbiPicture}) {
        EXPECT_EQ(control->Color(), clWindow) << control->Name();
        EXPECT_FALSE(control->ParentColor()) << control->Name();
    }
    EXPECT_EQ(Form->pnlAction->Color(), clBtnFace);
    // Every caption fits its control in the font the form names.
    EXPECT_EQ(programstest::CaptionsThatDoNotFit(Form.get()), std::vector<std::string>{});
    EXPECT_EQ(programstest::FormFileObjects("TfrmMain"),
              (std::vector<std::string>{"dbgAnimals", "dbiPicture", "pnlAction", "lblURL", "btnExport",
                                        "dSrcAnimals", "tblAnimals", "tblAnimalsNAME", "tblAnimalsSIZE",
                                        "tblAnimalsWEIGHT", "tblAnimalsAREA", "tblAnimalsBMP", "TabulonToWord1",
                                        "SaveDialog"}));

    EXPECT_EQ(Form->Caption(), "Tabulon: graphic field export to MS Word");
    EXPECT_EQ(Form->Width(), 696);
    EXPECT_EQ(Form->Height(), 480);
    EXPECT_EQ(Form->Position(), poScreenCenter);
    EXPECT_EQ(Form->Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(Form->Font()->Height(), -11);
    EXPECT_EQ(Form->Icon()->Width(), 32);
    EXPECT_FALSE(Form->OnDestroy());

    // The panel on top, the picture on the right below it, the grid in the rest.
    EXPECT_EQ(Form->pnlAction->BoundsRect(), Rect(0, 0, 688, 41));
    EXPECT_EQ(Form->dbiPicture->BoundsRect(), Rect(688 - 280, 41, 688, 453));
    EXPECT_EQ(Form->dbgAnimals->BoundsRect(), Rect(0, 41, 688 - 280, 453));
    EXPECT_EQ(Form->btnExport->Parent(), Form->pnlAction);
    EXPECT_EQ(Form->btnExport->BoundsRect(), Rect(184, 8, 184 + 75, 8 + 25));
    EXPECT_EQ(Form->btnExport->Caption(), "Export");
    EXPECT_EQ(Form->lblURL->Parent(), Form->pnlAction);
    EXPECT_EQ(Form->lblURL->Font()->Color(), clBlue);
    EXPECT_TRUE(Form->lblURL->Font()->Style().Contains(fsUnderline));
    EXPECT_EQ(Form->lblURL->Cursor(), crHandPoint);
    EXPECT_EQ(Form->dbgAnimals->TitleFont()->Name(), "MS Sans Serif");
    EXPECT_EQ(Form->dbgAnimals->TitleFont()->Height(), -11);

    // The table opened as the window was made, with its five persistent fields.
    EXPECT_TRUE(Form->tblAnimals->Active());
    EXPECT_FALSE(Form->tblAnimals->DefaultFields());
    ASSERT_EQ(Form->tblAnimals->FieldCount(), 5);
    EXPECT_EQ(Form->tblAnimals->Fields()[0], Form->tblAnimalsNAME);
    EXPECT_EQ(Form->tblAnimalsNAME->Size(), 10);
    EXPECT_EQ(Form->tblAnimals->Fields()[1], Form->tblAnimalsSIZE);
    EXPECT_EQ(Form->tblAnimals->Fields()[2], Form->tblAnimalsWEIGHT);
    EXPECT_EQ(Form->tblAnimals->Fields()[3], Form->tblAnimalsAREA);
    EXPECT_EQ(Form->tblAnimals->Fields()[4], Form->tblAnimalsBMP);
    EXPECT_EQ(Form->tblAnimalsBMP->DataType(), ftGraphic);

    // The dialog: the program's folder, the proposed name, no overwrite question.
    EXPECT_EQ(Form->SaveDialog->InitialDir(), ExtractFilePath(Application->ExeName()));
    EXPECT_EQ(Form->SaveDialog->Filter(), "MS Word documents (*.doc)|*.doc|All files (*.*)|*.*");
    EXPECT_EQ(Form->SaveDialog->DefaultExt(), "doc");
    EXPECT_EQ(Form->SaveDialog->FileName(), "tabulon.doc");
    EXPECT_EQ(Form->SaveDialog->Options(), DefaultOpenOptions);

    TTabulonToWord* word = Form->TabulonToWord1;
    EXPECT_EQ(word->GetDBGrid(), Form->dbgAnimals);
    EXPECT_EQ(word->GetDataSet(), Form->tblAnimals);
    EXPECT_EQ(word->ColumnSource(), csDBGrid);
    EXPECT_EQ(word->FileName(), "Tabulon.DOC");
    EXPECT_TRUE(word->AnimatedStatus());
    EXPECT_FALSE(word->AddTitle());
    EXPECT_EQ(word->Options(), DefaultOptions);
    EXPECT_EQ(word->GetColumns()->Count(), 0);
    EXPECT_EQ(word->DataFormats()->CurrencyString(), "\xD1\x80.");  // a Cyrillic er and a full stop
    EXPECT_EQ(word->DataFormats()->DecimalSeparator(), ',');
    EXPECT_EQ(word->DataFormats()->ThousandSeparator(), ' ');
    EXPECT_FALSE(word->DataFormats()->UseRegionalSettings());
}

TEST_F(Tessor, TheGridShowsTheTableAndThePictureTheCurrentAnimal) {
    TDBGrid* grid = Form->dbgAnimals;
    ASSERT_EQ(Form->tblAnimals->RecordCount(), static_cast<int>(Animals.size()));
    // One column per field, in field order, titled with the field names.
    ASSERT_EQ(grid->Columns()->Count(), 5);
    const std::vector<std::string> names = {"NAME", "SIZE", "WEIGHT", "AREA", "BMP"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(grid->Columns()->Items(i)->FieldName(), names[static_cast<std::size_t>(i)]);
        EXPECT_EQ(grid->Columns()->Items(i)->Title()->Caption(), names[static_cast<std::size_t>(i)]);
    }
    // Every record has its row, painted with its name; nothing below the last.
    const QImage image = formstest::Grab(grid);
    for (int row = 1; row <= static_cast<int>(Animals.size()); ++row) {
        const TRect cell = grid->CellRect(1, row);
        ASSERT_GT(cell.Width(), 0) << "row " << row;
        // Text: pixels of another colour than the cell's background (the current one is
        // highlighted).
        const QRgb background = image.pixel(cell.Right - 2, cell.Top + 1);
        int ink = 0;
        for (int y = cell.Top; y < cell.Bottom; ++y)
            for (int x = cell.Left; x < cell.Right; ++x) ink += image.pixel(x, y) != background ? 1 : 0;
        EXPECT_GT(ink, 3) << "row " << row;
    }
    EXPECT_EQ(grid->CellRect(1, static_cast<int>(Animals.size()) + 1), TRect{});
    Form->tblAnimals->First();
    for (const TRow& animal : Animals) {
        EXPECT_EQ(Form->tblAnimalsNAME->AsString(), animal.Name);
        EXPECT_EQ(Form->tblAnimalsSIZE->AsString(), animal.Size);
        EXPECT_EQ(Form->tblAnimalsWEIGHT->AsString(), animal.Weight);
        EXPECT_EQ(Form->tblAnimalsAREA->AsString(), animal.Area);
        Form->tblAnimals->Next();
    }

    // The picture control shows the current animal and follows the table.
    Form->tblAnimals->First();
    Application->ProcessMessages();
    std::unique_ptr<TBitmap> first = CurrentPicture();
    EXPECT_EQ(first->Width(), 200);
    EXPECT_EQ(first->Height(), 150);
    EXPECT_TRUE(ShowsPicture(*first));
    Form->tblAnimals->MoveBy(2);
    Application->ProcessMessages();
    EXPECT_EQ(grid->CurrentRecNo(), 3);
    std::unique_ptr<TBitmap> third = CurrentPicture();
    EXPECT_TRUE(ShowsPicture(*third));
    EXPECT_FALSE(ShowsPicture(*first));
    programstest::Screenshot(Form.get(), "tessor-window.png");
}

// In a smaller window the grid offers scroll bars, its columns can be resized, and the keys
// move the current animal, which the picture follows.
TEST_F(Tessor, TheGridScrollsResizesItsColumnsAndMovesByKeys) {
    Form->SetBounds(Form->Left(), Form->Top(), 520, 260);
    Application->ProcessMessages();
    auto* view = qobject_cast<QTableView*>(formstest::Widget(Form->dbgAnimals));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->verticalScrollBar()->isVisible());
    EXPECT_TRUE(view->horizontalScrollBar()->isVisible());
    EXPECT_EQ(view->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    // The BMP column, past the window's edge, is reached by scrolling.
    const int bmp = view->columnViewportPosition(4);
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    EXPECT_LT(view->columnViewportPosition(4), bmp);
    EXPECT_LE(view->columnViewportPosition(4) + view->columnWidth(4), view->viewport()->width());

    Form->tblAnimals->First();
    struct Step {
        int Key;
        int RecNo;
    };
    const int page = view->rowAt(view->viewport()->height() - 1) - view->rowAt(0);
    const Step steps[] = {{Qt::Key_Down, 2},   {Qt::Key_Down, 3},   {Qt::Key_Up, 2},
                          {Qt::Key_End, 10},   {Qt::Key_Home, 1},   {Qt::Key_PageDown, 1 + page},
                          {Qt::Key_PageUp, 1}, {Qt::Key_End, 10}};
    view->setFocus();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Key);
        formstest::PostKey(Form->dbgAnimals, step.Key);
        Application->ProcessMessages();
        EXPECT_EQ(Form->tblAnimals->RecNo(), step.RecNo);
        EXPECT_EQ(Form->dbgAnimals->CurrentRecNo(), step.RecNo);
        EXPECT_EQ(view->currentIndex().row(), step.RecNo - 1);
    }
    // The last record is in sight and the picture shows it.
    EXPECT_GT(Form->dbgAnimals->CellRect(1, 1).Width(), 0);
    const QRect last = view->visualRect(view->model()->index(9, 0));
    EXPECT_TRUE(view->viewport()->rect().contains(last));
    EXPECT_EQ(Form->tblAnimalsNAME->AsString(), "Hedgehog");
    EXPECT_TRUE(ShowsPicture(*CurrentPicture()));
    // The grid's background is the window colour.
    const QImage image = formstest::Grab(Form->dbgAnimals);
    EXPECT_EQ(image.pixel(image.width() / 2, image.height() - view->horizontalScrollBar()->height() - 3) & 0xFFFFFF,
              formstest::Rgb(clWindow) & 0xFFFFFF);
    programstest::Screenshot(Form.get(), "tessor-scrolled.png");
}

TEST_F(Tessor, ExportWritesOneRowPerAnimalAndComesBackToTheCurrentRecord) {
    Form->tblAnimals->First();
    Form->tblAnimals->MoveBy(2);
    const std::string document = Scratch / "animals.doc";
    Choose(document);
    Press(Form->btnExport);

    ASSERT_EQ(Responder.Count(dkSaveFile), 1);
    EXPECT_EQ(Responder.Count(dkMessage), 0);
    EXPECT_EQ(Form->TabulonToWord1->Statistic()->Result(), erCompleted);
    EXPECT_EQ(Form->TabulonToWord1->FileName(), document);
    EXPECT_EQ(Form->SaveDialog->FileName(), document);
    // The columns that the run filled are gone again.
    EXPECT_EQ(Form->TabulonToWord1->GetColumns()->Count(), 0);

    const std::vector<std::string> lines = Read(document);
    std::vector<std::string> expected = {"T|10|5"};
    for (std::size_t i = 0; i < Animals.size(); ++i) {
        const std::string row = "C|" + std::to_string(i + 1) + "|";
        const TRow& a = Animals[i];
        expected.push_back(row + "1|" + a.Name + "|-|-");
        // The numbers keep their fields' alignment.
        expected.push_back(row + "2|" + a.Size + "|RIGHT|-");
        expected.push_back(row + "3|" + a.Weight + "|RIGHT|-");
        expected.push_back(row + "4|" + a.Area + "|-|-");
        // The animal's own picture: its size, the sky at the top-left, the name band's white
        // at the bottom-right.
        expected.push_back(row + "5||-|200x150,AAD2F5,FFFFFF");
    }
    // No title row and no header or footer lines: the table and, after it, nothing but the
    // empty paragraph that closes every document.
    std::vector<std::string> content;
    for (const std::string& line : lines)
        if (line != "P|") content.push_back(line);
    EXPECT_EQ(content, expected);

    // Back on the third record, which the grid and the picture show again.
    Application->ProcessMessages();
    EXPECT_EQ(Form->tblAnimals->RecNo(), 3);
    EXPECT_EQ(Form->tblAnimalsNAME->AsString(), "Zebra");
    EXPECT_EQ(Form->dbgAnimals->CurrentRecNo(), 3);
    EXPECT_TRUE(ShowsPicture(*CurrentPicture()));
    EXPECT_TRUE(Form->btnExport->Enabled());
    EXPECT_TRUE(Form->dbgAnimals->Enabled());
    // Rendered, every picture lies inside its cell.
    if (!programstest::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    EXPECT_EQ(programstest::PicturesThatDoNotFitTheirCells(document, "tessor-document"),
              std::vector<std::string>{"10 pictures"});
}

TEST_F(Tessor, TheSaveDialogCompletesTheNameAndKeepsItForTheNextPress) {
    Choose(Scratch / "animals");
    Press(Form->btnExport);
    ASSERT_EQ(Responder.Count(dkSaveFile), 1);
    const TDialogRequest& first = Responder.Requests[0];
    EXPECT_EQ(first.FileDialog, Form->SaveDialog);
    EXPECT_TRUE(std::filesystem::exists(Scratch / "animals.doc"));
    EXPECT_FALSE(std::filesystem::exists(Scratch / "animals"));
    EXPECT_EQ(Form->TabulonToWord1->FileName(), Scratch / "animals.doc");
    EXPECT_EQ(Read(Scratch / "animals.doc").at(0), "T|10|5");

    // The next press opens where the last name was chosen and proposes it; an existing
    // document is written over unasked.
    Choose(Scratch / "animals.doc");
    Press(Form->btnExport);
    EXPECT_EQ(Responder.Count(dkSaveFile), 2);
    EXPECT_EQ(Responder.StartFolders,
              (std::vector<std::string>{platform::ExtractFilePath(Application->ExeName()), Scratch.Path() + "/"}));
    EXPECT_EQ(Responder.Count(dkMessage), 0);
    EXPECT_EQ(Form->SaveDialog->FileName(), Scratch / "animals.doc");
    EXPECT_EQ(Form->TabulonToWord1->Statistic()->Result(), erCompleted);
}

TEST_F(Tessor, ACanceledDialogExportsNothing) {
    Press(Form->btnExport);  // nothing queued: the dialog is canceled
    EXPECT_EQ(Responder.Count(dkSaveFile), 1);
    EXPECT_EQ(Responder.Count(dkMessage), 0);
    EXPECT_EQ(Form->TabulonToWord1->Statistic()->Result(), erInProgress);
    EXPECT_EQ(Form->TabulonToWord1->FileName(), "Tabulon.DOC");
    EXPECT_TRUE(std::filesystem::is_empty(Scratch.Path()));
    EXPECT_TRUE(Form->btnExport->Enabled());
}

TEST_F(Tessor, DuringARunTheButtonAndTheGridDoNotActAndAnotherPressDoesNothing) {
    Choose(Scratch / "first.doc");
    Choose(Scratch / "second.doc");  // what a second dialog would be answered
    Form->tblAnimals->First();
    Form->tblAnimals->MoveBy(2);
    Application->ProcessMessages();
    int progress = 0;
    bool disabled = true;
    bool exporting = true;
    bool stayed = true;  // the grid and the picture do not follow the run's walk
    std::unique_ptr<TBitmap> zebra = CurrentPicture();
    Form->TabulonToWord1->SetOnProgress([&](TObject*, int, int, bool&) {
        if (++progress == 2) {
            // A press posted to the window while the run walks the table, delivered by the
            // run's own turns of the event queue; and one that reaches the handler itself.
            formstest::PostClick(Form->btnExport);
            Application->ProcessMessages();
            Form->btnExportClick(Form->btnExport);
        }
        disabled = disabled && !Form->btnExport->Enabled() && !Form->dbgAnimals->Enabled();
        exporting = exporting && Form->Exporting();
        stayed = stayed && Form->dbgAnimals->CurrentRecNo() == 3 && ShowsPicture(*zebra);
    });
    Press(Form->btnExport);
    Application->ProcessMessages();

    EXPECT_GT(progress, 2);
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(exporting);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(Responder.Count(dkSaveFile), 1);
    EXPECT_FALSE(std::filesystem::exists(Scratch / "second.doc"));
    EXPECT_EQ(Read(Scratch / "first.doc").at(0), "T|10|5");
    EXPECT_TRUE(Form->btnExport->Enabled());
    EXPECT_TRUE(Form->dbgAnimals->Enabled());
    EXPECT_FALSE(Form->Exporting());
}

TEST_F(Tessor, AFailedRunIsReportedAndTheWindowActsAgain) {
    Form->tblAnimals->First();
    Form->tblAnimals->MoveBy(4);
    Choose(Scratch / "no such folder/animals.doc");
    Press(Form->btnExport);

    EXPECT_EQ(Form->TabulonToWord1->Statistic()->Result(), erFailed);
    ASSERT_EQ(Responder.Count(dkMessage), 1);
    EXPECT_EQ(Responder.Requests.back().DlgType, mtInformation);
    EXPECT_TRUE(Form->btnExport->Enabled());
    EXPECT_TRUE(Form->dbgAnimals->Enabled());
    EXPECT_EQ(Form->tblAnimals->RecNo(), 5);
    EXPECT_EQ(Form->dbgAnimals->CurrentRecNo(), 5);

    // The window is not stuck: the next export goes through.
    Choose(Scratch / "animals.doc");
    Press(Form->btnExport);
    EXPECT_EQ(Form->TabulonToWord1->Statistic()->Result(), erCompleted);
}

// Without its table the program shows the error box and ends before it has a window.
struct TMissingCase {
    const char* Name;
    std::function<void(const std::string& emptyFolder)> Break;
    const char* Message;
};

void PrintTo(const TMissingCase& c, std::ostream* os) { *os << c.Name; }

class TessorStart : public testing::TestWithParam<TMissingCase> {};

TEST_P(TessorStart, WithoutTheTableShowsTheErrorBoxAndNoWindow) {
    testsupport::FormatSettingsGuard formats;
    wordtest::TServer server;
    wordtest::TScratch empty;
    TAliasGuard alias(empty.Path());
    GetParam().Break(empty.Path());
    formstest::TDialogRecorder boxes;
    tessor::RegisterFormClasses();
    Application->Initialize();

    Application->CreateForm(tessor::frmMain);
    EXPECT_EQ(tessor::frmMain, nullptr);
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_EQ(Application->ComponentCount(), 0);
    ASSERT_EQ(boxes.Requests.size(), 1u);
    EXPECT_EQ(boxes.Requests[0].DlgType, mtError);
    EXPECT_NE(boxes.Requests[0].Text.find(GetParam().Message), std::string::npos) << boxes.Requests[0].Text;
    Application->Run();  // ends at once
    for (QWidget* widget : QApplication::topLevelWidgets()) EXPECT_FALSE(widget->isVisible());
    FreeApplicationForms();
}

INSTANTIATE_TEST_SUITE_P(
    Missing, TessorStart,
    testing::Values(TMissingCase{"Table", [](const std::string&) {}, "animals.dbf' does not exist"},
                    TMissingCase{"Alias", [](const std::string&) { Session().DeleteAlias("DBDEMOS"); },
                                 "Unknown alias or folder 'DBDEMOS'"}),
    [](const testing::TestParamInfo<TMissingCase>& info) { return std::string(info.param.Name); });

}  // namespace
