// The file dialogs answered by the dialog responder: several files in the order given, the
// default extension, a cancel, the options' checks and questions, and the picture filter.
#include "platform/forms/FileDialogs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QFileDialog>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <vector>

#include "FormsTestSupport.h"
#include "platform/classes/Strings.h"

using namespace platform;
using namespace formstest;

namespace {

// Answers file dialogs with `Names` (mrOk) or a cancel when empty, and message boxes with
// `BoxAnswer`; records what it was asked and where each file dialog opened.
struct FileResponder {
    FileResponder() {
        FPrevious = SetDialogResponder([this](const TDialogRequest& request) -> TModalResult {
            Requests.push_back(request);
            if (request.Kind == dkMessage) return BoxAnswer;
            Starts.push_back(request.FileDialog->StartFolder());
            if (Names.empty()) return mrCancel;
            *request.FileNames = Names;
            return mrOk;
        });
    }
    ~FileResponder() { SetDialogResponder(std::move(FPrevious)); }

    std::vector<std::string> Names;
    TModalResult BoxAnswer = mrNo;
    std::vector<TDialogRequest> Requests;
    std::vector<std::string> Starts;  // the folder each file dialog opened in

private:
    TDialogResponder FPrevious;
};

std::vector<std::string> FilesOf(const TOpenDialog& dialog) {
    std::vector<std::string> files;
    for (int i = 0; i < dialog.Files()->Count(); ++i) files.push_back(dialog.Files()->Strings(i));
    return files;
}

// A folder of its own under the temporary folder, removed at the end.
struct TempFolder {
    TempFolder() : Path(std::filesystem::temp_directory_path() / ("tabulon-dialogs-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(Path);
    }
    ~TempFolder() { std::filesystem::remove_all(Path); }
    std::string File(const std::string& name, bool create) const {
        const std::string path = (Path / name).string();
        if (create) std::ofstream(path) << "x";
        return path;
    }
    std::filesystem::path Path;
};

}  // namespace

TEST(FileDialogs, OpenWithMultiSelectGivesTheFilesInTheOrderChosen) {
    TempFolder folder;
    const std::string second = folder.File("b.txt", true);
    const std::string first = folder.File("a.txt", true);
    FileResponder responder;
    TOpenDialog dialog(nullptr);
    dialog.SetOptions(dialog.Options() + TOpenOptions{ofAllowMultiSelect, ofFileMustExist});
    dialog.SetFilter("Text (*.txt)|*.txt|All files (*.*)|*.*");
    dialog.SetTitle("Pick the texts");
    responder.Names = {second, first};
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(FilesOf(dialog), (std::vector<std::string>{second, first}));
    EXPECT_EQ(dialog.FileName(), second);
    ASSERT_EQ(responder.Requests.size(), 1u);
    EXPECT_EQ(responder.Requests[0].Kind, dkOpenFile);
    EXPECT_EQ(responder.Requests[0].Caption, "Pick the texts");
    EXPECT_EQ(responder.Requests[0].FileDialog, &dialog);

    // Without ofAllowMultiSelect only the first counts.
    dialog.SetOptions(DefaultOpenOptions);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(FilesOf(dialog), std::vector<std::string>{second});

    // A cancel keeps what the last choice left.
    responder.Names.clear();
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), second);
    EXPECT_EQ(dialog.Files()->Count(), 1);

    // ofFileMustExist refuses a missing file with an error box.
    dialog.SetOptions(dialog.Options() + TOpenOptions{ofFileMustExist});
    responder.Names = {folder.File("missing.txt", false)};
    responder.Requests.clear();
    EXPECT_FALSE(dialog.Execute());
    ASSERT_EQ(responder.Requests.size(), 2u);
    EXPECT_EQ(responder.Requests[1].Kind, dkMessage);
    EXPECT_EQ(responder.Requests[1].Text.find(folder.File("missing.txt", false)), 0u);
}

TEST(FileDialogs, SaveAddsTheDefaultExtensionAndAsksOnlyWithOverwritePrompt) {
    TempFolder folder;
    folder.File("report.rtf", true);
    FileResponder responder;
    TSaveDialog dialog(nullptr);
    dialog.SetDefaultExt("rtf");
    dialog.SetInitialDir(folder.Path.string());
    // A name typed without folder or extension; one with an extension keeps it.
    struct Case {
        const char* Typed;
        std::string Expected;
    };
    const Case cases[] = {{"report", folder.File("report.rtf", false)},
                          {"notes.txt", folder.File("notes.txt", false)},
                          {"/elsewhere/x", "/elsewhere/x.rtf"}};
    for (const Case& c : cases) {
        responder.Names = {c.Typed};
        ASSERT_TRUE(dialog.Execute()) << c.Typed;
        EXPECT_EQ(dialog.FileName(), c.Expected);
    }
    EXPECT_EQ(responder.Requests[0].Kind, dkSaveFile);
    EXPECT_EQ(responder.Requests[0].Caption, "Save As");
    // The default options ask nothing about the existing file.
    for (const TDialogRequest& r : responder.Requests) EXPECT_NE(r.Kind, dkMessage);

    dialog.SetOptions(dialog.Options() + TOpenOptions{ofOverwritePrompt});
    dialog.SetFileName("report.rtf");  // no folder: the dialog starts in InitialDir again
    responder.Names = {"report"};
    responder.Requests.clear();
    responder.BoxAnswer = mrNo;
    EXPECT_FALSE(dialog.Execute());
    ASSERT_EQ(responder.Requests.size(), 2u);
    EXPECT_EQ(responder.Requests[1].Buttons, (TMsgDlgButtons{mbYes, mbNo}));
    EXPECT_EQ(dialog.FileName(), "report.rtf");
    responder.BoxAnswer = mrYes;
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), folder.File("report.rtf", false));
}

// A file name with a folder wins over InitialDir, so the dialog opens again where the last
// name was chosen, and a name typed without folder lands there.
TEST(FileDialogs, TheDialogStartsInTheFolderOfTheLastChosenName) {
    struct Case {
        const char* FileName;
        const char* InitialDir;
        const char* Start;
    };
    const Case cases[] = {{"", "/start", "/start"},
                          {"tabulon.doc", "/start", "/start"},
                          {"/chosen/animals.doc", "/start", "/chosen/"},
                          {"/chosen/animals.doc", "", "/chosen/"},
                          {"", "", ""}};
    for (const Case& c : cases) {
        TSaveDialog dialog(nullptr);
        dialog.SetFileName(c.FileName);
        dialog.SetInitialDir(c.InitialDir);
        EXPECT_EQ(dialog.StartFolder(), c.Start) << c.FileName << " in " << c.InitialDir;
    }

    TempFolder folder;
    FileResponder responder;
    TSaveDialog save(nullptr);
    TOpenPictureDialog open(nullptr);
    for (TOpenDialog* dialog : std::vector<TOpenDialog*>{&save, &open}) {
        responder.Starts.clear();
        dialog->SetInitialDir("/program/");
        dialog->SetFileName("tabulon.doc");
        responder.Names = {folder.File("first.doc", true)};
        ASSERT_TRUE(dialog->Execute());
        responder.Names = {"second.doc"};
        ASSERT_TRUE(dialog->Execute());
        EXPECT_EQ(responder.Starts, (std::vector<std::string>{"/program/", folder.Path.string() + "/"}));
        EXPECT_EQ(dialog->FileName(), folder.File("second.doc", false));
    }
}

TEST(FileDialogs, ThePictureDialogOffersThePictureKindsUnlessItHasAFilter) {
    TOpenPictureDialog dialog(nullptr);
    EXPECT_EQ(dialog.Filter(), "");
    EXPECT_EQ(dialog.DialogFilter(),
              "All (*.bmp;*.ico;*.emf;*.wmf)|*.bmp;*.ico;*.emf;*.wmf|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|"
              "Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf");
    dialog.SetFilter("Bitmaps (*.bmp)|*.bmp");
    EXPECT_EQ(dialog.DialogFilter(), "Bitmaps (*.bmp)|*.bmp");
    EXPECT_EQ(TOpenDialog(nullptr).DialogFilter(), "");
}

TEST(FileDialogs, WithoutAResponderTheDialogIsShownWithTheFiltersAndFolder) {
    ASSERT_FALSE(DialogResponder());
    TempFolder folder;
    TOpenDialog dialog(nullptr);
    dialog.SetFilter("Text (*.txt)|*.txt;*.text|All files (*.*)|*.*");
    dialog.SetFilterIndex(2);
    dialog.SetInitialDir(folder.Path.string());
    QString title;
    QStringList filters;
    QString selected;
    QString directory;
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (shown == nullptr) return;
        title = shown->windowTitle();
        filters = shown->nameFilters();
        selected = shown->selectedNameFilter();
        directory = shown->directory().absolutePath();
        shown->reject();
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(title, "Open");
    EXPECT_EQ(filters, (QStringList{"Text (*.txt *.text)", "All files (*)"}));
    EXPECT_EQ(selected, filters.value(1));
    EXPECT_EQ(directory, QString::fromStdString(folder.Path.string()));

    // A name in another folder opens the dialog there.
    std::filesystem::create_directories(folder.Path / "chosen");
    dialog.SetFileName((folder.Path / "chosen" / "last.txt").string());
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (shown == nullptr) return;
        directory = shown->directory().absolutePath();
        shown->reject();
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(directory, QString::fromStdString((folder.Path / "chosen").string()));
}
