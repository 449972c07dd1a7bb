// The table program's main window: the form file's bindings and its two handlers.
#include "programs/tessor/Main.h"

#include "library/engines/TbnEngine.h"
#include "library/writers/Tbn2OLE.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/db/BlobFields.h"
#include "platform/db/DataSource.h"
#include "platform/db/NumericFields.h"
#include "platform/db/RegisterDBClasses.h"
#include "platform/db/StringField.h"
#include "platform/db/Table.h"
#include "platform/forms/Application.h"
#include "platform/forms/Button.h"
#include "platform/forms/DBCtrls.h"
#include "platform/forms/DBGrids.h"
#include "platform/forms/FileDialogs.h"
#include "platform/forms/Label.h"
#include "platform/forms/Panel.h"
#include "platform/rtl/FileName.h"

namespace tessor {

using namespace platform;

PLATFORM_IMPLEMENT_CLASS(TfrmMain, TForm)

TfrmMain* frmMain = nullptr;

void RegisterFormClasses() {
    RegisterDBClasses();
    tabulon::RegisterEngineClasses();
    RegisterClass(tabulon::TTabulonToWord::StaticClass());
}

const TMemberTable& TfrmMain::Members() {
    static const TMemberTable table = TMemberTable()
                                          .Method("FormCreate", &TfrmMain::FormCreate)
                                          .Method("btnExportClick", &TfrmMain::btnExportClick)
                                          .Field("dSrcAnimals", &TfrmMain::dSrcAnimals)
                                          .Field("tblAnimals", &TfrmMain::tblAnimals)
                                          .Field("dbgAnimals", &TfrmMain::dbgAnimals)
                                          .Field("dbiPicture", &TfrmMain::dbiPicture)
                                          .Field("pnlAction", &TfrmMain::pnlAction)
                                          .Field("btnExport", &TfrmMain::btnExport)
                                          .Field("TabulonToWord1", &TfrmMain::TabulonToWord1)
                                          .Field("SaveDialog", &TfrmMain::SaveDialog)
                                          .Field("tblAnimalsNAME", &TfrmMain::tblAnimalsNAME)
                                          .Field("tblAnimalsSIZE", &TfrmMain::tblAnimalsSIZE)
                                          .Field("tblAnimalsWEIGHT", &TfrmMain::tblAnimalsWEIGHT)
                                          .Field("tblAnimalsAREA", &TfrmMain::tblAnimalsAREA)
                                          .Field("tblAnimalsBMP", &TfrmMain::tblAnimalsBMP)
                                          .Field("lblURL", &TfrmMain::lblURL);
    return table;
}

void TfrmMain::FormCreate(TObject*) { SaveDialog->SetInitialDir(ExtractFilePath(Application->ExeName())); }

namespace {

// Keeps the Export button and the grid disabled, and the window's run flag raised, for one
// export; everything is given back when it goes, also when the run ends with an error, and
// the control that had the focus before (a disabled one loses it) has it again.
class TExportScope {
public:
    TExportScope(bool& flag, TCustomForm* form, TControl* button, TControl* grid)
        : FFlag(flag), FButton(button), FGrid(grid), FFocused(form->ActiveControl()) {
        FFlag = true;
        FButton->SetEnabled(false);
        FGrid->SetEnabled(false);
    }
    ~TExportScope() {
        FGrid->SetEnabled(true);
        FButton->SetEnabled(true);
        FFlag = false;
        if (FFocused != nullptr && FFocused->CanFocus()) FFocused->SetFocus();
    }
    TExportScope(const TExportScope&) = delete;
    TExportScope& operator=(const TExportScope&) = delete;

private:
    bool& FFlag;
    TControl* FButton;
    TControl* FGrid;
    TWinControl* FFocused;
};

}  // namespace

void TfrmMain::btnExportClick(TObject*) {
    // The run pumps the event queue: a press that still reaches us must not start a second
    // run inside the first.
    if (FExporting) return;
    if (!SaveDialog->Execute()) return;
    TExportScope scope(FExporting, this, btnExport, dbgAnimals);
    TabulonToWord1->SetFileName(SaveDialog->FileName());
    TabulonToWord1->Execute();
}

}  // namespace tessor
