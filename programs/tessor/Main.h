// The table program's main window: the sample table of animals in a data-aware grid, the
// current animal's picture beside it, and an Export button that writes the whole table into a
// word-processor document named in a save dialog. Everything is built from the form file; the
// class only binds the file's names and answers its two events.
#pragma once

#include "platform/classes/MemberTable.h"
#include "platform/forms/Form.h"

namespace platform {
class TBlobField;
class TButton;
class TDataSource;
class TDBGrid;
class TDBImage;
class TLabel;
class TPanel;
class TSaveDialog;
class TSmallintField;
class TStringField;
class TTable;
}  // namespace platform

namespace tabulon {
class TTabulonToWord;
}  // namespace tabulon

namespace tessor {

class TfrmMain : public platform::TForm {
    PLATFORM_CLASS(TfrmMain, platform::TForm)
public:
    explicit TfrmMain(platform::TComponent* AOwner) : TForm(AOwner) {}
    static const platform::TMemberTable& Members();

    // The save dialog opens in the program's folder.
    void FormCreate(platform::TObject* Sender);
    // Asks for a document name and exports the table into it; a canceled dialog exports
    // nothing. While the export runs the button and the grid are disabled (the run pumps the
    // event queue), and a press that reaches the handler meanwhile does nothing; both are
    // enabled again afterwards, whatever the run's outcome.
    void btnExportClick(platform::TObject* Sender);

    // True while an export started here runs.
    bool Exporting() const { return FExporting; }

    platform::TDataSource* dSrcAnimals = nullptr;
    platform::TTable* tblAnimals = nullptr;
    platform::TDBGrid* dbgAnimals = nullptr;
    platform::TDBImage* dbiPicture = nullptr;
    platform::TPanel* pnlAction = nullptr;
    platform::TButton* btnExport = nullptr;
    tabulon::TTabulonToWord* TabulonToWord1 = nullptr;
    platform::TSaveDialog* SaveDialog = nullptr;
    platform::TStringField* tblAnimalsNAME = nullptr;
    platform::TSmallintField* tblAnimalsSIZE = nullptr;
    platform::TSmallintField* tblAnimalsWEIGHT = nullptr;
    platform::TStringField* tblAnimalsAREA = nullptr;
    platform::TBlobField* tblAnimalsBMP = nullptr;
    platform::TLabel* lblURL = nullptr;

private:
    bool FExporting = false;
};

// The program's main window, made by the program body.
extern TfrmMain* frmMain;

// Registers the classes of the data layer and of the library that the window's form file
// names, so that the window can be made from it; calling it again changes nothing.
void RegisterFormClasses();

}  // namespace tessor
