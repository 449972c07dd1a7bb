// The export setup dialog that SetExportParam shows: the formats offered in a radio group, the
// output file with a browse button, the character set, the field delimiter and four switches.
// Built from its form file; SetExportParam fills it, shows it modally and reads it back. Its
// handlers keep the controls' enabled states in step with the chosen format and delimiter, and
// OK asks, before it closes the dialog, for the table name of a database file or whether an
// existing file may be replaced.
#pragma once

#include <string>

#include "library/core/ExportDS.h"
#include "platform/classes/MemberTable.h"
#include "platform/forms/Form.h"

namespace platform {
class TBevel;
class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TRadioGroup;
class TSaveDialog;
class TSpeedButton;
}  // namespace platform

namespace tabulon {

class TfrmExportDlg : public platform::TForm {
    PLATFORM_CLASS(TfrmExportDlg, platform::TForm)
public:
    explicit TfrmExportDlg(platform::TComponent* AOwner) : TForm(AOwner) {}
    static const platform::TMemberTable& Members();

    // Enables the controls that the selected format uses, then gives the file name the
    // format's extension.
    void rgTableTypeClick(platform::TObject* Sender);
    // Enables the fixed-length switch and the symbol box by the format and the delimiter.
    void rgSeparatorClick(platform::TObject* Sender);
    // OK is available exactly while a file name is given.
    void edFileNameChange(platform::TObject* Sender);
    // The save dialog, started from the current name; a confirmed name gets the format's
    // extension.
    void btnOpenDlgClick(platform::TObject* Sender);
    // Asks for the table name (database files) or whether to replace an existing file, and
    // closes the dialog with OK when the answer allows.
    void btnOkClick(platform::TObject* Sender);
    // The file name, when there is one, with the selected format's extension (none for the
    // clipboard).
    void SetDefaultExt();

    // The format the selected item stands for (the first item's while none is selected).
    TTableTypeExport SelectedFormat() const;
    // The output file as the box shows it, in the case it was typed or chosen in.
    std::string FileName() const;

    platform::TLabel* lblCharacterSet = nullptr;
    platform::TBevel* bvlBtn = nullptr;
    platform::TLabel* lblFileName = nullptr;
    platform::TSpeedButton* btnOpenDlg = nullptr;
    platform::TRadioGroup* rgTableType = nullptr;
    platform::TRadioGroup* rgSeparator = nullptr;
    platform::TEdit* edSymbol = nullptr;
    platform::TCheckBox* cbAddTitle = nullptr;
    platform::TCheckBox* cbFixed = nullptr;
    platform::TCheckBox* cbSelectedRecord = nullptr;
    platform::TCheckBox* cbBlankIfZero = nullptr;
    platform::TEdit* edFileName = nullptr;
    platform::TComboBox* cbCharacterSet = nullptr;
    platform::TButton* btnOk = nullptr;
    platform::TButton* btnCancel = nullptr;
    platform::TSaveDialog* SaveDlg = nullptr;

private:
    friend bool SetExportParam(TTabulonBaseComponent*, std::string&, std::string&, TTableTypeExport&, TCharacterSet&,
                               char&, bool&, bool&, bool&, int&, TExportFormatTypes);

    void UpdateSeparatorStates();
    // Lets the format group grow, and the dialog with it, when its rows are too low to show
    // each item whole: the controls below the group move down by as much.
    void FitTableTypes();

    std::string FOverwritePrompt;
    std::string FTableNameCaption;
    std::string FSaveDialogTitle;
    std::string FTableName;
};

}  // namespace tabulon
