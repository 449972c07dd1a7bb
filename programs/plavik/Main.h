// The main window of Plavik, the picture-files program: an Export button that lets the user
// pick bitmap files and writes them, one table row per file (its name, centred, beside its
// picture), under three header lines into tabulon.doc in the program's folder. The rows reach
// the export component through a virtual data engine whose events this window answers from
// the list of picked files. Built from its form file (Main.dfm).
#pragma once

#include <memory>

#include "platform/classes/MemberTable.h"
#include "platform/forms/Form.h"
#include "platform/rtl/Variant.h"

namespace platform {
class TButton;
class TLabel;
class TOpenPictureDialog;
class TPanel;
class TStringList;
}  // namespace platform

namespace tabulon {
class TTabulonToWord;
class TTbnColumn;
class TTbnVirtualDataEngine;
}  // namespace tabulon

namespace plavik {

class TfrmMain : public platform::TForm {
    PLATFORM_CLASS(TfrmMain, platform::TForm)
public:
    // Makes sure the library's classes that the form file names can be made.
    explicit TfrmMain(platform::TComponent* AOwner);
    // Runs FormDestroy while the members it frees are still there.
    ~TfrmMain() override;
    static const platform::TMemberTable& Members();

    // Makes the empty file list; the document and the dialog's start go to the program's folder.
    void FormCreate(platform::TObject* Sender);
    // Frees the file list.
    void FormDestroy(platform::TObject* Sender);
    // Picks the files and exports them; a canceled dialog changes nothing. The button does
    // nothing while the export runs.
    void btnExportClick(platform::TObject* Sender);
    void TbnVirtualDataEngine1Count(platform::TObject* Sender, int& Count);
    void TbnVirtualDataEngine1First(platform::TObject* Sender);
    void TbnVirtualDataEngine1Next(platform::TObject* Sender, bool& Abort);
    // The two export columns: the file's name and its picture.
    void TbnVirtualDataEngine1FillColumns(platform::TObject* Sender);
    // The current row's name (column "FileName") or every byte of its file (column "Graphic");
    // any other column, or none, leaves the value alone. An unreadable file raises the file
    // stream's error.
    void TbnVirtualDataEngine1GetValue(platform::TObject* Sender, tabulon::TTbnColumn* Column,
                                       platform::Variant& Value);

    platform::TPanel* pnlAction = nullptr;
    platform::TLabel* lblURL = nullptr;
    platform::TButton* btnExport = nullptr;
    platform::TOpenPictureDialog* OpenPictureDialog1 = nullptr;
    tabulon::TTabulonToWord* TabulonToWord1 = nullptr;
    tabulon::TTbnVirtualDataEngine* TbnVirtualDataEngine1 = nullptr;

private:
    // The files of the last Export press that got past the dialog, in the dialog's order.
    std::unique_ptr<platform::TStringList> FFileList;
    int FRowIndex = 0;
};

// The program's main window, made by the program body.
extern TfrmMain* frmMain;

}  // namespace plavik
