// Plavik's main window: the form-file bindings, the Export press and the virtual engine's
// handlers, which walk the list of picked files.
#include "programs/plavik/Main.h"

#include "library/core/ExportDS.h"
#include "library/engines/TbnEngine.h"
#include "library/writers/Tbn2OLE.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Stream.h"
#include "platform/classes/Strings.h"
#include "platform/forms/Application.h"
#include "platform/forms/Button.h"
#include "platform/forms/FileDialogs.h"
#include "platform/forms/Label.h"
#include "platform/forms/Panel.h"
#include "platform/rtl/FileName.h"

namespace plavik {

using namespace platform;
using namespace tabulon;

// Starts null.
TfrmMain* frmMain = nullptr;

namespace {

// The maker's address, shown on the window and in the document's first line.
constexpr const char* SuiteAddress = "https://tabulon.example";

// Keeps a button from acting while it lives: the export pumps the event queue, so a press
// would otherwise start a run inside the run. The button acts again however the run ends, and
// the control that had the focus before (a disabled one loses it) has it again.
class TDisabledWhile {
public:
    // The active control is captured before disabling, because a disabled control loses the focus.
    TDisabledWhile(TCustomForm* form, TControl* control) : FControl(control), FFocused(form->ActiveControl()) {
        FControl->SetEnabled(false);
    }
    ~TDisabledWhile() {
        FControl->SetEnabled(true);
        // The focus is restored only when that control can still take it.
        if (FFocused != nullptr && FFocused->CanFocus()) FFocused->SetFocus();
    }
    // Copying is forbidden, so the enable in the destructor happens once for each disable.
    TDisabledWhile(const TDisabledWhile&) = delete;
    TDisabledWhile& operator=(const TDisabledWhile&) = delete;

private:
    TControl* FControl;
    TWinControl* FFocused;
};

}  // namespace

PLATFORM_IMPLEMENT_CLASS(TfrmMain, TForm)

TfrmMain::TfrmMain(TComponent* AOwner) : TForm(AOwner) {
    RegisterEngineClasses();
    RegisterClass(TTabulonToWord::StaticClass());
}

TfrmMain::~TfrmMain() { BeforeDestruction(); }

// The table is built once, on first call. Its names are the keys the form-file bindings look up,
// so they must match the form file's handler and component names.
const TMemberTable& TfrmMain::Members() {
    static const TMemberTable table =
        TMemberTable()
            .Method("FormCreate", &TfrmMain::FormCreate)
            .Method("FormDestroy", &TfrmMain::FormDestroy)
            .Method("btnExportClick", &TfrmMain::btnExportClick)
            .Method("TbnVirtualDataEngine1Count", &TfrmMain::TbnVirtualDataEngine1Count)
            .Method("TbnVirtualDataEngine1First", &TfrmMain::TbnVirtualDataEngine1First)
            .Method("TbnVirtualDataEngine1Next", &TfrmMain::TbnVirtualDataEngine1Next)
            .Method("TbnVirtualDataEngine1FillColumns", &TfrmMain::TbnVirtualDataEngine1FillColumns)
            .Method("TbnVirtualDataEngine1GetValue", &TfrmMain::TbnVirtualDataEngine1GetValue)
            .Field("pnlAction", &TfrmMain::pnlAction)
            .Field("lblURL", &TfrmMain::lblURL)
            .Field("btnExport", &TfrmMain::btnExport)
            .Field("OpenPictureDialog1", &TfrmMain::OpenPictureDialog1)
            .Field("TabulonToWord1", &TfrmMain::TabulonToWord1)
            .Field("TbnVirtualDataEngine1", &TfrmMain::TbnVirtualDataEngine1);
    return table;
}

void TfrmMain::FormCreate(TObject*) {
    // The list exists from FormCreate until FormDestroy; the engine handlers and btnExportClick
    // use it in between.
    FFileList = std::make_unique<TStringList>();
    const std::string folder = ExtractFilePath(Application->ExeName());
    // The folder from ExtractFilePath is joined directly to the name, so it is taken to end in a
    // separator. The document is written beside the executable.
    TabulonToWord1->SetFileName(folder + "tabulon.doc");
    OpenPictureDialog1->SetInitialDir(folder);
}

void TfrmMain::FormDestroy(TObject*) { FFileList.reset(); }

void TfrmMain::btnExportClick(TObject*) {
    // A cancelled dialog leaves the list and the header as they were.
    if (!OpenPictureDialog1->Execute()) return;
    FFileList->Clear();
    FFileList->AddStrings(*OpenPictureDialog1->Files());
    // The header's three lines, the last one blank, are rewritten on every run.
    TStrings* header = TabulonToWord1->GetHeader();
    header->Clear();
    header->Add(std::string("Tabulon suite: ") + SuiteAddress);
    header->Add("Picture exporting");
    header->Add("");
    // Only the Execute call runs with the button disabled. The guard's destructor enables it again
    // however Execute ends.
    TDisabledWhile running(this, btnExport);
    TabulonToWord1->Execute();
}

// The engine learns the row count from the number of picked files.
void TfrmMain::TbnVirtualDataEngine1Count(TObject*, int& Count) { Count = FFileList->Count(); }

// FRowIndex is the engine's cursor: First sets it to 0, Next advances it, and GetValue reads the
// file at that index.
void TfrmMain::TbnVirtualDataEngine1First(TObject*) { FRowIndex = 0; }

void TfrmMain::TbnVirtualDataEngine1Next(TObject*, bool&) { ++FRowIndex; }

// The columns are rebuilt on each call. Their field names, "FileName" and "Graphic", are the ones
// GetValue compares.
void TfrmMain::TbnVirtualDataEngine1FillColumns(TObject*) {
    TTbnColumns* columns = TabulonToWord1->GetColumns();
    columns->Clear();
    TTbnColumn* name = columns->Add();
    name->SetFieldName("FileName");
    name->Title()->SetCaption("Picture filename");
    name->SetDataType(ctString);
    name->SetAlignment(taCenter);
    name->SetWidth(20);
    TTbnColumn* picture = columns->Add();
    picture->SetFieldName("Graphic");
    picture->Title()->SetCaption("Picture");
    picture->SetDataType(ctGraphic);
    picture->SetAlignment(taLeftJustify);
    picture->SetWidth(30);
}

void TfrmMain::TbnVirtualDataEngine1GetValue(TObject*, TTbnColumn* Column, Variant& Value) {
    // A null column, or a field name not handled here, leaves Value unchanged.
    if (Column == nullptr) return;
    if (Column->FieldName() == "FileName") {
        Value = ExtractFileName(FFileList->Strings(FRowIndex));
    } else if (Column->FieldName() == "Graphic") {
        TStringStream bytes;
        {
            // The file stream lives in an inner scope, so it is closed before the bytes are handed
            // over.
            TFileStream file(FFileList->Strings(FRowIndex), fmOpenRead | fmShareDenyWrite);
            bytes.CopyFrom(file, 0);
        }
        // The picture's raw bytes are passed on as the value's string data.
        Value = bytes.DataString();
    }
}

}  // namespace plavik
