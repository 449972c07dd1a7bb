// The export setup dialog: its form-file bindings, its handlers, and SetExportParam, which
// fills it from the caller's settings, shows it and writes the choices back on OK only.
#include "library/core/ExportDSDialog.h"

#include <memory>

#include "library/core/ExCnst.h"
#include "library/core/TbnUtils.h"
#include "platform/classes/Strings.h"
#include "platform/forms/Application.h"
#include "platform/forms/Bevel.h"
#include "platform/forms/Button.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Edit.h"
#include "platform/forms/FileDialogs.h"
#include "platform/forms/InputQuery.h"
#include "platform/forms/Label.h"
#include "platform/forms/RadioGroup.h"
#include "platform/forms/SpeedButton.h"
#include "platform/rtl/FileName.h"
#include "platform/rtl/SysUtils.h"

namespace tabulon {

using namespace platform;

PLATFORM_IMPLEMENT_CLASS(TfrmExportDlg, TForm)

const TMemberTable& TfrmExportDlg::Members() {
    // Each entry pairs a string with the member of the same name. Renaming a member in the code
    // therefore needs the matching string here changed too.
    static const TMemberTable table = TMemberTable()
                                          .Method("rgTableTypeClick", &TfrmExportDlg::rgTableTypeClick)
                                          .Method("rgSeparatorClick", &TfrmExportDlg::rgSeparatorClick)
                                          .Method("edFileNameChange", &TfrmExportDlg::edFileNameChange)
                                          .Method("btnOpenDlgClick", &TfrmExportDlg::btnOpenDlgClick)
                                          .Method("btnOkClick", &TfrmExportDlg::btnOkClick)
                                          .Field("lblCharacterSet", &TfrmExportDlg::lblCharacterSet)
                                          .Field("bvlBtn", &TfrmExportDlg::bvlBtn)
                                          .Field("lblFileName", &TfrmExportDlg::lblFileName)
                                          .Field("btnOpenDlg", &TfrmExportDlg::btnOpenDlg)
                                          .Field("rgTableType", &TfrmExportDlg::rgTableType)
                                          .Field("rgSeparator", &TfrmExportDlg::rgSeparator)
                                          .Field("edSymbol", &TfrmExportDlg::edSymbol)
                                          .Field("cbAddTitle", &TfrmExportDlg::cbAddTitle)
                                          .Field("cbFixed", &TfrmExportDlg::cbFixed)
                                          .Field("cbSelectedRecord", &TfrmExportDlg::cbSelectedRecord)
                                          .Field("cbBlankIfZero", &TfrmExportDlg::cbBlankIfZero)
                                          .Field("edFileName", &TfrmExportDlg::edFileName)
                                          .Field("cbCharacterSet", &TfrmExportDlg::cbCharacterSet)
                                          .Field("btnOk", &TfrmExportDlg::btnOk)
                                          .Field("btnCancel", &TfrmExportDlg::btnCancel)
                                          .Field("SaveDlg", &TfrmExportDlg::SaveDlg);
    return table;
}

namespace {

// The delimiters that have an item of their own, in the order of the items.
constexpr char NamedDelimiters[] = {'\t', ';', ',', ' '};
// This is the item index just past the four named delimiters, the fifth item whose character is
// typed into edSymbol.
constexpr int OtherDelimiterItem = 4;

// True when `text` has letters and none of them is small.
bool InCapitals(const std::string& text) {
    // The result is false for a text without letters. For example, "123" gives false, "AB1" gives
    // true and "Ab" gives false at the first small letter.
    bool letters = false;
    for (const char c : text) {
        if (c >= 'a' && c <= 'z') return false;
        letters = letters || (c >= 'A' && c <= 'Z');
    }
    return letters;
}

// `name` with the extension `ext` of a format (written in capitals). File names are case
// sensitive here, so the name keeps the case it was given: an extension that is the format's
// in other capitals stays as it is (another case would name another file), and a new one is
// written in capitals only when the one it replaces (or, without one, the name) is.
std::string WithFormatExt(const std::string& name, const std::string& ext) {
    const std::string current = ExtractFileExt(name);
    if (SameText(current, ext)) return name;
    // With extension TXT: "data.Txt" stays as it is. "DATA.CSV" gets TXT because its current
    // extension is in capitals. "report" has no extension, so its lower-case name gives it txt.
    const bool capitals = InCapitals(current.empty() ? ExtractFileName(name) : current);
    return ChangeFileExt(name, capitals ? ext : LowerCase(ext));
}

}  // namespace

TTableTypeExport TfrmExportDlg::SelectedFormat() const {
    // With no items at all, this falls back to teParadox.
    if (rgTableType->ButtonCount() == 0) return teParadox;
    const int index = rgTableType->ItemIndex() >= 0 ? rgTableType->ItemIndex() : 0;
    // The Tag holds the format's ordinal, set when the item was added. Items skip formats that are
    // not offered, so an item's index can differ from its format. With only formats 1 and 3
    // offered, item 1 has tag 3.
    return static_cast<TTableTypeExport>(rgTableType->Buttons(index)->Tag());
}

std::string TfrmExportDlg::FileName() const { return edFileName->Text(); }

void TfrmExportDlg::rgTableTypeClick(TObject*) {
    const TTableTypeExport format = SelectedFormat();
    // The browse button is enabled exactly when the name box is. The clipboard disables both.
    edFileName->SetEnabled(format != teClipboard);
    btnOpenDlg->SetEnabled(edFileName->Enabled());
    rgSeparator->SetEnabled(format == teText || format == teClipboard);
    cbAddTitle->SetEnabled(format != teParadox && format != teDBase);
    cbCharacterSet->SetEnabled(format != teParadox && format != teDBase);
    // The separator group's enabled state may just have changed, so the states that depend on it
    // are recomputed. The extension is applied last so that it follows the newly chosen format.
    UpdateSeparatorStates();
    SetDefaultExt();
}

void TfrmExportDlg::rgSeparatorClick(TObject*) { UpdateSeparatorStates(); }

void TfrmExportDlg::FitTableTypes() {
    // For example, a minimum height of 150 against a height of 120 gives 30. Only controls that
    // are not aligned and start at or below the group's old bottom edge move 30 down, and the
    // client area grows by 30.
    const int grow = rgTableType->ItemsMinHeight() - rgTableType->Height();
    if (grow <= 0) return;
    const int below = rgTableType->Top() + rgTableType->Height();
    DisableAlign();
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* control = Controls(i);
        if (control != rgTableType && control->Align() == alNone && control->Top() >= below)
            control->SetTop(control->Top() + grow);
    }
    rgTableType->SetHeight(rgTableType->Height() + grow);
    SetClientHeight(ClientHeight() + grow);
    EnableAlign();
}

void TfrmExportDlg::UpdateSeparatorStates() {
    // Fixed-length output is only offered for the text format. The symbol box is only offered
    // while the separator group is usable (text or clipboard) and its fifth item is chosen.
    cbFixed->SetEnabled(rgSeparator->Enabled() && SelectedFormat() == teText);
    edSymbol->SetEnabled(rgSeparator->Enabled() && rgSeparator->ItemIndex() == OtherDelimiterItem);
}

void TfrmExportDlg::SetDefaultExt() {
    // An empty box stays empty rather than becoming a bare extension.
    if (edFileName->Text().empty()) return;
    edFileName->SetText(WithFormatExt(FileName(), TTabulonBaseComponent::GetDefExt(SelectedFormat())));
}

void TfrmExportDlg::edFileNameChange(TObject*) { btnOk->SetEnabled(!edFileName->Text().empty()); }

void TfrmExportDlg::btnOpenDlgClick(TObject*) {
    const std::string defExt = TTabulonBaseComponent::GetDefExt(SelectedFormat());
    // The form leaves the save dialog's DefaultExt empty, so the one pattern lists every file.
    const std::string filter =
        rgTableType->Items()->Strings(rgTableType->ItemIndex() >= 0 ? rgTableType->ItemIndex() : 0) + "|*" +
        SaveDlg->DefaultExt();
    // The name is in/out: it seeds the save dialog and receives the confirmed choice. It is left
    // unused when the dialog is cancelled.
    std::string name = FileName();
    // The platform's windows have no handle of their own; the form's address names it.
    if (TbnOpenSaveFileDialog(reinterpret_cast<HWND>(this), defExt, filter, "", FSaveDialogTitle, name, false))
        edFileName->SetText(WithFormatExt(name, defExt));
}

void TfrmExportDlg::btnOkClick(TObject*) {
    // Access output goes to a named table, so no file existence check is made. A cancelled input
    // box leaves the setup dialog open, and FTableName keeps its earlier value.
    if (SelectedFormat() == teAccess) {
        if (InputQuery(FTableNameCaption, strTableName, FTableName)) SetModalResult(mrOk);
        return;
    }
    const std::string name = FileName();
    // If the file does not exist, the dialog closes at once. If it does, only Yes closes it, and
    // No keeps it open for another name.
    if (!FileExists(name) || MessageDlg(Format(FOverwritePrompt, {name}), mtWarning, {mbYes, mbNo}, 0) == mrYes)
        SetModalResult(mrOk);
}

bool SetExportParam(TTabulonBaseComponent* AComponent, std::string& AFileName, std::string& ATableName,
                    TTableTypeExport& ATableType, TCharacterSet& ACharacterSet, char& ADelimiter, bool& AAddTitle,
                    bool& AFixed, bool& ABlankIfZero, int& ASelectedRecord, TExportFormatTypes AFormats) {
    // A language string comes from the component when one is given, otherwise from the global
    // variable for that id, and otherwise it is empty.
    auto text = [AComponent](int id) -> std::string {
        if (AComponent != nullptr) return AComponent->GetLanguageString(id);
        const std::string* variable = LanguageVariable(id);
        return variable != nullptr ? *variable : std::string();
    };

    // Freed on every way out, an error's included.
    std::unique_ptr<TfrmExportDlg> dialog(TCustomForm::Create<TfrmExportDlg>(Application));
    dialog->FOverwritePrompt = text(7);
    // The input box for the table name is captioned like the setup dialog it belongs to.
    dialog->FTableNameCaption = text(10);
    dialog->SetCaption(text(10));
    dialog->FSaveDialogTitle = text(69);
    dialog->rgTableType->SetCaption(text(28));

    // Only the formats in AFormats get an item. Each item's caption is string 29 plus the format's
    // ordinal, so format 2 uses string 31.
    for (int ordinal = 0; ordinal < TableTypeCount; ++ordinal) {
        const auto type = static_cast<TTableTypeExport>(ordinal);
        if (!AFormats.Contains(type)) continue;
        const int index = dialog->rgTableType->Items()->Add(text(29 + ordinal));
        dialog->rgTableType->Buttons(index)->SetTag(ordinal);
    }
    // Returns false with no formats offered, and the caller's values are left untouched.
    if (dialog->rgTableType->Items()->Count() == 0) return false;
    dialog->FitTableTypes();

    // Selects the first item by default, then the one whose tag is the caller's format if that
    // format is offered.
    dialog->rgTableType->SetItemIndex(0);
    for (int i = 0; i < dialog->rgTableType->ButtonCount(); ++i)
        if (dialog->rgTableType->Buttons(i)->Tag() == static_cast<int>(ATableType)) {
            dialog->rgTableType->SetItemIndex(i);
            break;
        }

    dialog->lblCharacterSet->SetCaption(text(50));
    dialog->cbSelectedRecord->SetCaption(text(51));
    dialog->cbAddTitle->SetCaption(text(52));
    dialog->cbFixed->SetCaption(text(65));
    dialog->lblFileName->SetCaption(text(68));
    dialog->cbBlankIfZero->SetCaption(text(54));
    dialog->rgSeparator->SetCaption(text(59));
    // The five items must follow NamedDelimiters' order, with the fifth being the typed symbol.
    for (int id = 60; id <= 64; ++id) dialog->rgSeparator->Items()->Add(text(id));
    dialog->btnOk->SetCaption(text(11));
    dialog->btnCancel->SetCaption(text(12));

    // An empty name leaves the box as the form file set it.
    if (!AFileName.empty()) dialog->edFileName->SetText(AFileName);
    dialog->FTableName = ATableName;
    // The combo's item order is taken to follow TCharacterSet's ordinals.
    dialog->cbCharacterSet->SetItemIndex(static_cast<int>(ACharacterSet));

    // For example, ';' selects item 1. '|' selects item 4 and puts "|" in the symbol box. '\0'
    // selects item 4 and leaves the box alone.
    int delimiterItem = OtherDelimiterItem;
    for (int i = 0; i < OtherDelimiterItem; ++i)
        if (ADelimiter == NamedDelimiters[i]) delimiterItem = i;
    dialog->rgSeparator->SetItemIndex(delimiterItem);
    if (delimiterItem == OtherDelimiterItem && ADelimiter != '\0') dialog->edSymbol->SetText(std::string(1, ADelimiter));

    dialog->cbAddTitle->SetChecked(AAddTitle);
    dialog->cbFixed->SetChecked(AFixed);
    // Runs after the format, name and delimiter are loaded, so the enabled states and the file
    // extension match the caller's values before the dialog appears.
    dialog->rgTableTypeClick(dialog->rgTableType);
    dialog->rgSeparatorClick(dialog->rgSeparator);
    dialog->cbSelectedRecord->SetChecked(ASelectedRecord == 1);
    dialog->cbBlankIfZero->SetChecked(ABlankIfZero);

    // Any result other than OK returns false without writing back.
    if (dialog->ShowModal() != mrOk) return false;

    const int separator = dialog->rgSeparator->ItemIndex();
    const std::string& symbol = dialog->edSymbol->Text();
    AFileName = dialog->FileName();
    ATableName = dialog->FTableName;
    ATableType = dialog->SelectedFormat();
    // Any index other than the MS-DOS one, including none selected, yields csANSI_WINDOWS.
    ACharacterSet = dialog->cbCharacterSet->ItemIndex() == static_cast<int>(csASCII_MSDOS) ? csASCII_MSDOS : csANSI_WINDOWS;
    // Items 0 to 3 map to their named character. Otherwise the symbol's first character is used,
    // so "ab" gives 'a', and an empty box gives '\0'.
    ADelimiter = separator >= 0 && separator < OtherDelimiterItem ? NamedDelimiters[separator]
                 : symbol.empty()                                 ? '\0'
                                                                  : symbol.front();
    AAddTitle = dialog->cbAddTitle->Checked();
    AFixed = dialog->cbFixed->Checked();
    ABlankIfZero = dialog->cbBlankIfZero->Checked();
    // On input only 1 counts as checked, and on output the value is always 1 or 0.
    ASelectedRecord = dialog->cbSelectedRecord->Checked() ? 1 : 0;
    return true;
}

}  // namespace tabulon
