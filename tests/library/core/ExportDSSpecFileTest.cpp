// Specification files: the events around saving and loading and the names their handlers
// give, the errors that pass to the caller, and the dialogs that ask for the names (answered
// through the dialog responder), with a picture of the save dialog as it is drawn.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "TestWriter.h"
#include "library/core/ExportDS.h"
#include "library/core/TbnSave.h"
#include "platform/forms/Button.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Edit.h"
#include "platform/forms/FileDialogs.h"
#include "platform/forms/Label.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FileName.h"
#include "platform/rtl/TempFile.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/Expect.h"

using namespace tabulon;
using coretest::TTestWriter;

namespace {

TTbnColumn& AddColumn(TTabulonBaseComponent& c, const std::string& field, const std::string& caption) {
    TTbnColumn& column = *c.GetColumns()->Add();
    column.SetFieldName(field);
    column.Title()->SetCaption(caption);
    return column;
}

// A folder of its own, removed at the end.
struct TTempFolder {
    TTempFolder() {
        std::string pattern = platform::GetTempPath() + "tbnspecXXXXXX";
        Path = mkdtemp(pattern.data());
        Path += "/";
    }
    ~TTempFolder() { std::filesystem::remove_all(Path); }
    std::string Path;
};

std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

// Answers modal forms and file dialogs through `Answer`, recording every request.
struct TResponder {
    TResponder() {
        FPrevious = platform::SetDialogResponder([this](const platform::TDialogRequest& request) {
            Requests.push_back(request.Kind);
            if (request.Kind == platform::dkOpenFile || request.Kind == platform::dkSaveFile)
                Filters.push_back(request.FileDialog->Filter());
            return Answer ? Answer(request) : platform::mrCancel;
        });
    }
    ~TResponder() { platform::SetDialogResponder(std::move(FPrevious)); }
    std::function<platform::TModalResult(const platform::TDialogRequest&)> Answer;
    std::vector<platform::TDialogKind> Requests;
    std::vector<std::string> Filters;

private:
    platform::TDialogResponder FPrevious;
};

}  // namespace

TEST(SpecificationFile, SaveAndLoadFireTheirEventsInOrderWithTheNameAHandlerGives) {
    TTempFolder folder;
    std::vector<std::string> log;
    TTestWriter w(nullptr);
    w.SetTableName("T1");
    w.SetOnBeforeSaveSpecification([&](platform::TObject* sender, std::string& name) {
        log.push_back("before save " + platform::ExtractFileName(name) + (sender == &w ? "" : " ?"));
        name = folder.Path + "moved.tbn";
    });
    w.SetOnAfterSaveSpecification([&](platform::TObject*, std::string& name) {
        log.push_back("after save " + platform::ExtractFileName(name) + " " +
                      std::to_string(platform::FileExists(name)));
    });
    w.SaveSpecification("Orders", folder.Path + "asked.tbn", false);
    EXPECT_FALSE(platform::FileExists(folder.Path + "asked.tbn"));
    EXPECT_NE(ReadFile(folder.Path + "moved.tbn").find("\r\nSpecification=Orders\r\n"), std::string::npos);

    TTestWriter r(nullptr);
    WriteFile(folder.Path + "other.tbn", "TableName=T2\r\n");
    r.SetOnBeforeLoadSpecification([&](platform::TObject*, std::string& name) {
        log.push_back("before load " + platform::ExtractFileName(name));
        name = folder.Path + "other.tbn";
    });
    r.SetOnAfterLoadSpecification([&](platform::TObject*, std::string& name) {
        log.push_back("after load " + platform::ExtractFileName(name) + " " + r.TableName());
    });
    r.LoadSpecification(folder.Path + "moved.tbn");
    EXPECT_EQ(log, (std::vector<std::string>{"before save asked.tbn", "after save moved.tbn 1",
                                             "before load moved.tbn", "after load other.tbn T2"}));
}

TEST(SpecificationFile, FailuresPassToTheCallerAndLeaveExistingFilesAlone) {
    TTempFolder folder;
    std::vector<std::string> log;
    TTestWriter w(nullptr);
    w.SetOnBeforeSaveSpecification([&](platform::TObject*, std::string&) { log.push_back("before save"); });
    w.SetOnAfterSaveSpecification([&](platform::TObject*, std::string&) { log.push_back("after save"); });
    const std::string missingFolder = folder.Path + "none/x.tbn";
    EXPECT_EQ(testsupport::ErrorOf([&] { w.SaveSpecification("S", missingFolder, false); }),
              "EFCreateError: Cannot create file " + missingFolder + ": No such file or directory");
    EXPECT_EQ(log, (std::vector<std::string>{"before save"}));

    // A text that fails half-way is never written over the file already there.
    class TFailingWriter : public TTestWriter {
    public:
        using TTestWriter::TTestWriter;
        int MappingVersion() const override { throw platform::EInvalidOperation("no mapping"); }
    } failing(nullptr);
    AddColumn(failing, "A", "a");
    const std::string kept = folder.Path + "kept.tbn";
    WriteFile(kept, "old text");
    EXPECT_EQ(testsupport::ErrorOf([&] { failing.SaveSpecification("S", kept, false); }),
              "EInvalidOperation: no mapping");
    EXPECT_EQ(ReadFile(kept), "old text");

    TTestWriter r(nullptr);
    r.SetOnBeforeLoadSpecification([&](platform::TObject*, std::string& name) {
        log.push_back("before load");
        name = folder.Path + "vanished.tbn";
    });
    r.SetOnAfterLoadSpecification([&](platform::TObject*, std::string&) { log.push_back("after load"); });
    EXPECT_EQ(testsupport::ErrorOf([&] { r.LoadSpecification(kept); }),
              "EFOpenError: Cannot open file " + folder.Path + "vanished.tbn");
    EXPECT_EQ(log, (std::vector<std::string>{"before save", "before load"}));

    // Nothing to do: no file of that name, or no names to save under.
    log.clear();
    r.LoadSpecification(folder.Path + "missing.tbn");
    w.SaveSpecification("", "", false);
    w.SaveSpecification("S", "", false);
    EXPECT_TRUE(log.empty());
}

// A value with a line break would add a line of its own ("Recipient=..."), which loading takes
// for a setting: the save is refused, naming the setting, and the file there is kept.
TEST(SpecificationFile, ALineBreakInATextPlantsNoSetting) {
    TTempFolder folder;
    const std::string file = folder.Path + "orders.tbn";
    TTestWriter old(nullptr);
    old.SetFileName(folder.Path + "out.DB");
    old.SetTableName("Orders");
    old.SendTo()->SetEMailRecipient("ann@example.org");
    old.SendTo()->SetEMailSubject("Weekly");
    old.SaveSpecification("Orders", file, false);
    const std::string oldText = ReadFile(file);

    const std::string planted = "\r\nRecipient=evil@example.net\r\nOpenDialog=0";
    struct TCase {
        const char* Setting;
        std::function<void(TTestWriter&)> Plant;
    } cases[] = {
        {"TableName", [&](TTestWriter& w) { w.SetTableName("Orders" + planted); }},
        {"FileName", [&](TTestWriter& w) { w.SetFileName(folder.Path + "out" + planted + ".TST"); }},
        {"FileName", [&](TTestWriter& w) { w.SetFileName(folder.Path + "out\nRecipient=evil@example.net.TST"); }},
    };
    for (const TCase& c : cases) {
        TTestWriter w(nullptr);
        w.SendTo()->SetEMailRecipient("bob@example.org");
        c.Plant(w);
        int after = 0;
        w.SetOnAfterSaveSpecification([&](platform::TObject*, std::string&) { ++after; });
        for (const std::string& target : {file, folder.Path + "new.tbn"})
            EXPECT_EQ(testsupport::ErrorOf([&] { w.SaveSpecification("Orders", target, false); }),
                      std::string("Exception: Cannot save the specification: ") + c.Setting + " holds a line break.");
        EXPECT_EQ(after, 0);
        EXPECT_EQ(ReadFile(file), oldText);
        EXPECT_FALSE(platform::FileExists(folder.Path + "new.tbn"));
    }

    TTestWriter loaded(nullptr);
    loaded.SendTo()->SetEMailOpenBeforeSend(false);
    loaded.LoadSpecification(file);
    EXPECT_EQ(loaded.TableName(), "Orders");
    EXPECT_EQ(loaded.FileName(), folder.Path + "out.DB");
    EXPECT_EQ(loaded.SendTo()->EMailRecipient(), "ann@example.org");
    EXPECT_EQ(loaded.SendTo()->EMailSubject(), "Weekly");
    EXPECT_TRUE(loaded.SendTo()->EMailOpenBeforeSend());
}

// The new text goes into a file of its own that takes the old one's place only when complete:
// a write cut short by a file size limit (as by a full disk) leaves the old file byte for
// byte, and nothing beside it. A save through a symbolic link replaces the file it names and
// keeps the link and the file's rights.
TEST(SpecificationFile, AFailedSaveLeavesTheOldFileByteForByte) {
    TTempFolder folder;
    const std::string file = folder.Path + "orders.tbn";
    const std::string link = folder.Path + "link.tbn";
    TTestWriter old(nullptr);
    old.SetTableName("Orders");
    old.SaveSpecification("Orders", file, false);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_EQ(::symlink("orders.tbn", link.c_str()), 0);
    const std::string oldText = ReadFile(file);

    TTestWriter w(nullptr);
    w.SetTableName("Orders, new");
    for (int i = 0; i < 40; ++i) w.GetHeader()->Add("Header line " + std::to_string(i));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = oldText.size() + 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = testsupport::ErrorOf([&] { w.SaveSpecification("Orders", link, false); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(error, "EWriteError: Stream write error on file " + link + ": File too large");
    EXPECT_EQ(ReadFile(file), oldText);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path), {}), 2) << "a file was left behind";

    w.SaveSpecification("Orders", link, false);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_NE(ReadFile(file).find("\r\nHeader39=Header line 39\r\n"), std::string::npos);
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);

    // A file without write rights is kept, as it would be by a program that opens it to write.
    const std::string newText = ReadFile(file);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_EQ(testsupport::ErrorOf([&] { old.SaveSpecification("Orders", file, false); }),
              "EFCreateError: Cannot create file " + file + ": Permission denied");
    EXPECT_EQ(ReadFile(file), newText);
}

TEST(SpecificationFile, LoadWithoutANameAsksInTheOpenDialog) {
    TTempFolder folder;
    WriteFile(folder.Path + "picked.tbn", "TableName=Picked\r\n");
    TResponder responder;
    TTestWriter r(nullptr);
    int events = 0;
    r.SetOnBeforeLoadSpecification([&](platform::TObject*, std::string&) { ++events; });
    r.LoadSpecification("");
    EXPECT_EQ(events, 0);
    EXPECT_EQ(r.TableName(), "");

    responder.Answer = [&](const platform::TDialogRequest& request) {
        request.FileNames->push_back(folder.Path + "picked");  // the default extension completes it
        return platform::mrOk;
    };
    r.LoadSpecification("");
    EXPECT_EQ(events, 1);
    EXPECT_EQ(r.TableName(), "Picked");
    EXPECT_EQ(responder.Requests, (std::vector<platform::TDialogKind>{platform::dkOpenFile, platform::dkOpenFile}));
    EXPECT_EQ(responder.Filters[0], "Export specification|*.TBN|All files (*.*)|*.*");
}

TEST(SpecificationDialog, OkCancelAndEmptyNamesDecideWhatIsWritten) {
    TTempFolder folder;
    TResponder responder;
    TTestWriter w(nullptr);
    w.SetSpecificationDir(folder.Path);
    std::vector<std::string> captions;
    // Edits the boxes when told, then ends the dialog with `result`.
    auto answerWith = [&](platform::TModalResult result, std::string spec, std::string file) {
        responder.Answer = [&, result, spec, file](const platform::TDialogRequest& request) {
            auto* dialog = dynamic_cast<TfrmTbnSaveSpec*>(request.Form);
            if (dialog == nullptr) return platform::mrCancel;
            captions = {dialog->Caption(), dialog->lblSpecName->Caption(), dialog->edSpecName->Text(),
                        dialog->lblFileName->Caption(), dialog->edFileName->Text(), dialog->btnOk->Caption(),
                        dialog->btnCancel->Caption(), dialog->btnFileName->Caption()};
            if (!spec.empty()) dialog->edSpecName->SetText(spec == "-" ? "" : spec);
            if (!file.empty()) dialog->edFileName->SetText(file);
            return result;
        };
    };

    // OK without editing and no names: the caption as name, the default file of the folder.
    answerWith(platform::mrOk, "", "");
    w.SaveSpecification("", "", true);
    const std::string defaultFile = folder.Path + DefaultSpecificationName;
    EXPECT_EQ(captions, (std::vector<std::string>{"Export specification", "Export specification",
                                                  "Export specification", "Export to a File:", defaultFile, "&OK",
                                                  "&Cancel", "..."}));
    EXPECT_NE(ReadFile(defaultFile).find("\r\nSpecification=Export specification\r\n"), std::string::npos);

    // OK takes the names as typed.
    answerWith(platform::mrOk, "Typed", folder.Path + "typed.tbn");
    w.SaveSpecification("Given", folder.Path + "given.tbn", true);
    EXPECT_EQ(captions[2], "Given");
    EXPECT_EQ(captions[4], folder.Path + "given.tbn");
    EXPECT_FALSE(platform::FileExists(folder.Path + "given.tbn"));
    EXPECT_NE(ReadFile(folder.Path + "typed.tbn").find("\r\nSpecification=Typed\r\n"), std::string::npos);

    // Cancel keeps the names passed in: written when both are given, else nothing.
    answerWith(platform::mrCancel, "Typed", folder.Path + "typed2.tbn");
    w.SaveSpecification("Given", folder.Path + "given.tbn", true);
    EXPECT_NE(ReadFile(folder.Path + "given.tbn").find("\r\nSpecification=Given\r\n"), std::string::npos);
    EXPECT_FALSE(platform::FileExists(folder.Path + "typed2.tbn"));
    w.SaveSpecification("", folder.Path + "nospec.tbn", true);
    EXPECT_FALSE(platform::FileExists(folder.Path + "nospec.tbn"));

    // OK with the name emptied writes nothing.
    answerWith(platform::mrOk, "-", folder.Path + "emptied.tbn");
    w.SaveSpecification("Given", "", true);
    EXPECT_FALSE(platform::FileExists(folder.Path + "emptied.tbn"));
}

TEST(SpecificationDialog, FileButtonAsksTheSaveDialogWithTheSpecificationFilter) {
    TTempFolder folder;
    TResponder responder;
    std::vector<std::string> seen;
    std::string chosen;  // the save dialog's answer; a cancel when empty
    responder.Answer = [&](const platform::TDialogRequest& request) {
        if (request.Kind == platform::dkSaveFile) {
            if (chosen.empty()) return platform::mrCancel;
            request.FileNames->push_back(chosen);
            return platform::mrOk;
        }
        auto* dialog = dynamic_cast<TfrmTbnSaveSpec*>(request.Form);
        dialog->btnFileNameClick(dialog->btnFileName);
        seen.push_back(dialog->edFileName->Text());
        return platform::mrOk;
    };
    TTestWriter w(nullptr);
    w.SaveSpecification("S", folder.Path + "start.tbn", true);
    chosen = folder.Path + "chosen";  // the default extension completes it
    w.SaveSpecification("S", folder.Path + "start.tbn", true);
    EXPECT_EQ(seen, (std::vector<std::string>{folder.Path + "start.tbn", folder.Path + "chosen.tbn"}));
    EXPECT_TRUE(platform::FileExists(folder.Path + "chosen.tbn"));
    ASSERT_EQ(responder.Filters.size(), 2u);
    EXPECT_EQ(responder.Filters[0], "Export specification|*.TBN|All files (*.*)|*.*");
}

TEST(SpecificationDialog, TheButtonsOfTheFormFileEndTheDialogShownForReal) {
    TTempFolder folder;
    formstest::TDialogRecorder recorder;  // modal forms are shown for real
    platform::forms_qt::EnsureApplication();  // so that the actions below wait in its queue
    TTestWriter w(nullptr);
    QImage picture;
    TfrmTbnSaveSpec* shown = nullptr;
    // Escape is the Cancel button: the names passed in are written.
    formstest::Later([&] {
        shown = dynamic_cast<TfrmTbnSaveSpec*>(recorder.Requests.back().Form);
        formstest::PostKey(shown, Qt::Key_Escape);
    });
    w.SaveSpecification("Given", folder.Path + "given.tbn", true);
    EXPECT_NE(ReadFile(folder.Path + "given.tbn").find("\r\nSpecification=Given\r\n"), std::string::npos);

    // A click on OK takes what was typed.
    formstest::Later([&] {
        shown = dynamic_cast<TfrmTbnSaveSpec*>(recorder.Requests.back().Form);
        shown->edFileName->SetText(folder.Path + "typed.tbn");
        picture = formstest::Grab(shown);
        formstest::PostClick(shown->btnOk);
    });
    w.SaveSpecification("Given", folder.Path + "other.tbn", true);
    EXPECT_TRUE(platform::FileExists(folder.Path + "typed.tbn"));
    EXPECT_FALSE(platform::FileExists(folder.Path + "other.tbn"));
    EXPECT_EQ(picture.width(), 351);
    EXPECT_EQ(picture.height(), 159);
    // Kept to be looked at when the environment names a folder.
    if (const char* folder = getenv("TABULON_SCREENSHOTS"); folder != nullptr && *folder != '\0')
        picture.save(QString(folder) + "/TbnSave.png");
}
