// The file dialogs: the request to the responder, the widget library's dialog when none
// answers, and what both answers go through (folder, default extension, the options' checks).
#include "platform/forms/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormsConsts.h"
#include "platform/forms/FormsQt_p.h"
#include "platform/rtl/FileName.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

// The names follow enumerator order, so each maps to its TOpenOption value when Options is read or
// written.
PLATFORM_IMPLEMENT_ENUM(TOpenOption, "ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir", "ofShowHelp",
                        "ofNoValidate", "ofAllowMultiSelect", "ofExtensionDifferent", "ofPathMustExist",
                        "ofFileMustExist", "ofCreatePrompt", "ofShareAware", "ofNoReadOnlyReturn",
                        "ofNoTestFileCreate", "ofNoNetworkButton", "ofNoLongNames", "ofOldStyleDialog",
                        "ofNoDereferenceLinks", "ofEnableIncludeNotify", "ofEnableSizing", "ofDontAddToRecent",
                        "ofForceShowHidden")

PLATFORM_IMPLEMENT_PUBLISHED(TOpenDialog, TComponent, p) {
    // SetDefaultExt drops one leading dot: ".txt" is stored as "txt".
    p.String("DefaultExt", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt);
    p.String("FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName);
    p.String("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter);
    // FilterIndex counts from 1; ShowDialog selects filter FilterIndex-1 and writes back the
    // chosen one.
    p.Integer("FilterIndex", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex, 1);
    p.String("InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir);
    p.Set("Options", &TOpenDialog::Options, &TOpenDialog::SetOptions, DefaultOpenOptions);
    p.String("Title", &TOpenDialog::Title, &TOpenDialog::SetTitle);
}

PLATFORM_IMPLEMENT_CLASS(TSaveDialog, TOpenDialog)
PLATFORM_IMPLEMENT_CLASS(TOpenPictureDialog, TOpenDialog)

namespace {

struct TFilterPair {
    std::string Description;
    std::string Patterns;
};

// The pairs of a filter; a description without patterns gets none.
std::vector<TFilterPair> ParseFilter(const std::string& filter) {
    // Example: "Text|*.txt|All" splits into "Text", "*.txt" and "All", giving the pairs (Text,
    // *.txt) and (All, ""). A trailing '|' adds an empty part and so an empty pair.
    std::vector<TFilterPair> pairs;
    std::vector<std::string> parts;
    std::string part;
    for (char c : filter) {
        if (c == '|') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // An empty filter gives no parts at all, rather than one empty pair.
    if (!filter.empty()) parts.push_back(part);
    for (std::size_t i = 0; i < parts.size(); i += 2)
        pairs.push_back({parts[i], i + 1 < parts.size() ? parts[i + 1] : std::string()});
    return pairs;
}

// A pair as the widget library's dialog takes it: "description (patterns)", which is how it
// finds the patterns, so a list the description already ends with gives way to them; "*.*"
// becomes "*" so that names without a dot match it too, as they do on the platform.
QString ToNameFilter(const TFilterPair& pair) {
    // Example: ("Text files (*.txt)", "*.txt;*.*") gives the patterns "*.txt" and "*", the
    // description "Text files", and the result "Text files (*.txt *)".
    QStringList patterns;
    for (const QString& pattern : forms_qt::ToQString(pair.Patterns).split(';', Qt::SkipEmptyParts))
        patterns << (pattern.trimmed() == "*.*" ? QStringLiteral("*") : pattern.trimmed());
    QString description = forms_qt::ToQString(pair.Description).trimmed();
    if (description.endsWith(')'))
        if (const qsizetype open = description.lastIndexOf('('); open >= 0) description = description.left(open).trimmed();
    return description + " (" + patterns.join(' ') + ")";
}

}  // namespace

std::string GraphicFilter() {
    using namespace formsconsts;
    // Five pairs: all four graphic formats together first, then one pair for each format.
    return std::string(SGraphicFilterAll) + " (*.bmp;*.ico;*.emf;*.wmf)|*.bmp;*.ico;*.emf;*.wmf|" + SGraphicBitmaps +
           " (*.bmp)|*.bmp|" + SGraphicIcons + " (*.ico)|*.ico|" + SGraphicEnhMetafiles + " (*.emf)|*.emf|" +
           SGraphicMetafiles + " (*.wmf)|*.wmf";
}

// Uses the graphic filter only while no Filter is set.
std::string TOpenPictureDialog::DialogFilter() const { return Filter().empty() ? GraphicFilter() : Filter(); }

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner), FFiles(std::make_unique<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

void TOpenDialog::SetDefaultExt(const std::string& value) {
    FDefaultExt = !value.empty() && value.front() == '.' ? value.substr(1) : value;
}

// A responder answers first; if it answers mrNone, the widget library's dialog is shown. Either
// way the names then go through AcceptNames, and only names that pass are stored in Files and
// FileName.
bool TOpenDialog::Execute() {
    std::vector<std::string> names;
    bool chosen = false;
    bool answered = false;
    if (const TDialogResponder& responder = DialogResponder()) {
        TDialogRequest request;
        request.Kind = IsSaveDialog() ? dkSaveFile : dkOpenFile;
        request.Caption = !FTitle.empty() ? FTitle
                                          : (IsSaveDialog() ? formsconsts::SSaveDialogTitle : formsconsts::SOpenDialogTitle);
        request.FileDialog = this;
        request.FileNames = &names;
        // A copy, so that a responder that replaces itself stays alive while it answers.
        const TDialogResponder answer = responder;
        const TModalResult result = answer(request);
        if (result != mrNone) {
            answered = true;
            // mrOk without any name counts as a cancel, like every other answer.
            chosen = result == mrOk && !names.empty();
            // One name unless several may be chosen.
            if (chosen && !FOptions.Contains(ofAllowMultiSelect)) names.resize(1);
        }
    }
    if (!answered) chosen = ShowDialog(names);
    // If AcceptNames refuses, Files and FileName keep their earlier values. Since chosen requires
    // at least one name, names.front() below always exists.
    if (!chosen || !AcceptNames(names)) return false;
    FFiles->Clear();
    for (const std::string& name : names) FFiles->Add(name);
    FFileName = names.front();
    return true;
}

// The folder of FileName wins over InitialDir: FileName "/tmp/a.txt" with InitialDir "/home" gives
// "/tmp/".
std::string TOpenDialog::StartFolder() const {
    const std::string folder = ExtractFilePath(FFileName);
    return !folder.empty() ? folder : FInitialDir;
}

bool TOpenDialog::AcceptNames(std::vector<std::string>& names) {
    const std::string start = StartFolder();
    for (std::string& name : names) {
        // Only a leading '/' marks a name as absolute; any other name is joined to the start
        // folder. Example: start "/data", DefaultExt "txt", name "notes" becomes
        // "/data/notes.txt", while "notes.md" keeps its extension.
        if (!name.empty() && name.front() != '/' && !start.empty())
            name = IncludeTrailingPathDelimiter(start) + name;
        if (!FDefaultExt.empty() && ExtractFileExt(ExtractFileName(name)).empty()) name += "." + FDefaultExt;
    }
    for (const std::string& name : names) {
        const std::string folder = ExtractFilePath(name);
        // A name with no folder part skips the path check.
        if (FOptions.Contains(ofPathMustExist) && !folder.empty() && !DirectoryExists(folder)) {
            // These warnings go through MessageDlg, so a responder sees and answers them like any
            // other box.
            MessageDlg(Format(formsconsts::SPathNotFound, {name}), mtWarning, {mbOK}, 0);
            return false;
        }
        if (FOptions.Contains(ofFileMustExist) && !FileExists(name)) {
            MessageDlg(Format(formsconsts::SFileNotFound, {name}), mtWarning, {mbOK}, 0);
            return false;
        }
    }
    // Only the first name is checked. Any answer but Yes cancels, including closing the box, which
    // answers with the No button.
    if (IsSaveDialog() && FOptions.Contains(ofOverwritePrompt) && FileExists(names.front()) &&
        MessageDlg(Format(formsconsts::SFileOverwrite, {names.front()}), mtWarning, {mbYes, mbNo}, 0) != mrYes)
        return false;
    return true;
}

bool TOpenDialog::ShowDialog(std::vector<std::string>& names) {
    forms_qt::EnsureApplication();
    QFileDialog dialog(forms_qt::DialogParent());
    forms_qt::KeepAboveParent(dialog);
    dialog.setWindowTitle(forms_qt::ToQString(
        !FTitle.empty() ? FTitle : (IsSaveDialog() ? formsconsts::SSaveDialogTitle : formsconsts::SOpenDialogTitle)));
    if (IsSaveDialog()) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // AcceptNames asks about an existing file, and only with ofOverwritePrompt.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    } else if (FOptions.Contains(ofAllowMultiSelect)) {
        dialog.setFileMode(QFileDialog::ExistingFiles);
    } else {
        // When opening one file, Qt requires an existing file only with ofFileMustExist; otherwise
        // any typed name is accepted.
        dialog.setFileMode(FOptions.Contains(ofFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    const std::string initial = StartFolder();
    if (!initial.empty()) dialog.setDirectory(forms_qt::ToQString(initial));
    // Only the name part is preselected, because the folder is already set from StartFolder.
    if (!FFileName.empty()) dialog.selectFile(forms_qt::ToQString(ExtractFileName(FFileName)));
    const std::vector<TFilterPair> pairs = ParseFilter(DialogFilter());
    QStringList filters;
    for (const TFilterPair& pair : pairs) filters << ToNameFilter(pair);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // A FilterIndex out of range leaves Qt's own choice of filter.
        if (FFilterIndex >= 1 && FFilterIndex <= filters.size()) dialog.selectNameFilter(filters[FFilterIndex - 1]);
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    // A selected filter not found in the list leaves FilterIndex unchanged.
    if (const qsizetype index = filters.indexOf(dialog.selectedNameFilter()); index >= 0)
        FFilterIndex = static_cast<int>(index) + 1;
    for (const QString& file : dialog.selectedFiles()) names.push_back(forms_qt::FromQString(QDir::toNativeSeparators(file)));
    return !names.empty();
}

}  // namespace platform
