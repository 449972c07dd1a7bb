// The main window of Vortel, the generated-pictures program: "Generate Dynamic pictures" draws
// a set of coloured bitmaps with the platform's unseeded random generator (so every start
// draws the same sequence), and "Export" writes them, one table row per picture beside a text
// that numbers the row, into tabulon.doc in the program's folder. The rows reach the export
// component through a virtual data engine whose events this window answers from its list of
// pictures. Built from its form file (Main.dfm).
#pragma once

#include <memory>

#include "platform/classes/List.h"
#include "platform/classes/MemberTable.h"
#include "platform/forms/Form.h"
#include "platform/rtl/Variant.h"

namespace platform {
class TButton;
class TLabel;
class TPanel;
}  // namespace platform

namespace tabulon {
class TTabulonToWord;
class TTbnColumn;
class TTbnVirtualDataEngine;
}  // namespace tabulon

namespace vortel {

class TfrmMain : public platform::TForm {
    PLATFORM_CLASS(TfrmMain, platform::TForm)
public:
    // Makes sure the library's classes that the form file names can be made.
    explicit TfrmMain(platform::TComponent* AOwner);
    // Runs FormDestroy while the pictures it frees are still there.
    ~TfrmMain() override;
    static const platform::TMemberTable& Members();

    // Makes the empty list of pictures.
    void FormCreate(platform::TObject* Sender);
    // Frees the pictures and their list.
    void FormDestroy(platform::TObject* Sender);
    // Replaces the pictures by a new set of 6 to 15, drawn as described beside the code.
    void btnGenerateClick(platform::TObject* Sender);
    // Exports the pictures into tabulon.doc in the program's folder. Both buttons do nothing
    // while the export runs.
    void btnExportClick(platform::TObject* Sender);
    void TbnVirtualDataEngine1Count(platform::TObject* Sender, int& Count);
    void TbnVirtualDataEngine1First(platform::TObject* Sender);
    void TbnVirtualDataEngine1Next(platform::TObject* Sender, bool& Abort);
    // The two export columns: the row's text and its picture.
    void TbnVirtualDataEngine1FillColumns(platform::TObject* Sender);
    // The current row's text (column "Name") or its picture as a BMP file image (column
    // "Graphic"); any other column, or none, leaves the value alone.
    void TbnVirtualDataEngine1GetValue(platform::TObject* Sender, tabulon::TTbnColumn* Column,
                                       platform::Variant& Value);

    platform::TPanel* pnlAction = nullptr;
    platform::TLabel* lblURL = nullptr;
    platform::TButton* btnExport = nullptr;
    platform::TButton* btnGenerate = nullptr;
    tabulon::TTabulonToWord* TabulonToWord1 = nullptr;
    tabulon::TTbnVirtualDataEngine* TbnVirtualDataEngine1 = nullptr;

private:
    // Frees every picture, the last first, and empties the list.
    void ClearPictures();

    // The pictures of the last Generate press, in drawing order; the window owns the bitmaps.
    std::unique_ptr<platform::TList> FPictures;
    int FRowIndex = 0;
};

// The program's main window, made by the program body.
extern TfrmMain* frmMain;

}  // namespace vortel
