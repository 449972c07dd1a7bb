// The file dialogs: TOpenDialog picks one file (or several with ofAllowMultiSelect) to open,
// TSaveDialog a name to save under, TOpenPictureDialog a picture of a kind the platform reads.
// Execute asks the dialog responder first (a dkOpenFile or dkSaveFile request that it answers
// with the chosen names or a cancel), so that a test or a scripted run picks files without a
// person; without a responder the widget library's file dialog appears.
//
// Filter lists pairs of a description and its patterns, all separated by "|": "Text (*.txt)|
// *.txt|All files (*.*)|*.*"; a pair's patterns are separated by ";". FilterIndex is 1-based.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Component.h"
#include "platform/rtl/Set.h"

namespace platform {

class TStrings;

// The dialog's options (the platform's order).
enum class TOpenOption {
    ofReadOnly,
    ofOverwritePrompt,
    ofHideReadOnly,
    ofNoChangeDir,
    ofShowHelp,
    ofNoValidate,
    ofAllowMultiSelect,
    ofExtensionDifferent,
    ofPathMustExist,
    ofFileMustExist,
    ofCreatePrompt,
    ofShareAware,
    ofNoReadOnlyReturn,
    ofNoTestFileCreate,
    ofNoNetworkButton,
    ofNoLongNames,
    ofOldStyleDialog,
    ofNoDereferenceLinks,
    ofEnableIncludeNotify,
    ofEnableSizing,
    ofDontAddToRecent,
    ofForceShowHidden,
};
using enum TOpenOption;
PLATFORM_DECLARE_ENUM(TOpenOption);
using TOpenOptions = TSet<TOpenOption, std::uint32_t>;

inline constexpr TOpenOptions DefaultOpenOptions{ofHideReadOnly, ofEnableSizing};

class TOpenDialog : public TComponent {
    PLATFORM_CLASS(TOpenDialog, TComponent)
public:
    explicit TOpenDialog(TComponent* AOwner);
    ~TOpenDialog() override;

    // Shows the dialog (or asks the responder) and returns true when names were chosen: then
    // Files holds them in the order given and FileName the first. A name without extension
    // gets DefaultExt (when set); a relative name is taken in StartFolder. With ofFileMustExist
    // (ofPathMustExist) a name whose file (folder) is missing is refused with an error box.
    // A save dialog with ofOverwritePrompt asks before it names an existing file; without the
    // option it asks nothing. False, and FileName and Files as they were, on a cancel.
    virtual bool Execute();

    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& value) { FFileName = value; }
    // The names chosen by the last Execute that chose some; owned by the dialog.
    TStrings* Files() const { return FFiles.get(); }
    const std::string& InitialDir() const { return FInitialDir; }
    void SetInitialDir(const std::string& value) { FInitialDir = value; }
    // The folder the dialog opens in: that of FileName when it names one, else InitialDir
    // (empty for the current folder). So a dialog opens where the last name was chosen.
    std::string StartFolder() const;
    // The extension (without its dot) given to a name typed without one.
    const std::string& DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const std::string& value);
    const std::string& Filter() const { return FFilter; }
    void SetFilter(const std::string& value) { FFilter = value; }
    // The filter the dialog offers: Filter, unless a descendant offers its own when empty.
    virtual std::string DialogFilter() const { return FFilter; }
    // The filter chosen (1-based); the last Execute leaves the one the person picked.
    int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int value) { FFilterIndex = value; }
    TOpenOptions Options() const { return FOptions; }
    void SetOptions(TOpenOptions value) { FOptions = value; }
    // The dialog's caption; empty for the usual one ("Open", "Save As").
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& value) { FTitle = value; }

    // True for a dialog that picks a name to save under.
    virtual bool IsSaveDialog() const { return false; }

private:
    // Shows the widget library's dialog; fills `names` and returns true when names were chosen.
    bool ShowDialog(std::vector<std::string>& names);
    // Completes the names chosen (folder, extension) and checks them against the options;
    // false when one is refused or an overwrite is declined.
    bool AcceptNames(std::vector<std::string>& names);

    std::string FFileName;
    std::unique_ptr<TStrings> FFiles;
    std::string FInitialDir;
    std::string FDefaultExt;
    std::string FFilter;
    int FFilterIndex = 1;
    TOpenOptions FOptions = DefaultOpenOptions;
    std::string FTitle;
};

class TSaveDialog : public TOpenDialog {
    PLATFORM_CLASS(TSaveDialog, TOpenDialog)
public:
    explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}
    bool IsSaveDialog() const override { return true; }
};

// An open dialog for pictures: without a filter of its own it offers the kinds TPicture reads
// (bitmaps, icons, enhanced metafiles and metafiles), all of them first.
class TOpenPictureDialog : public TOpenDialog {
    PLATFORM_CLASS(TOpenPictureDialog, TOpenDialog)
public:
    explicit TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}
    std::string DialogFilter() const override;
};

// The filter of the picture kinds TPicture reads.
std::string GraphicFilter();

}  // namespace platform
