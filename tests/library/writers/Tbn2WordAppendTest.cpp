// Appending to documents that other programs made (python-docx, and LibreOffice from flat ODF
// texts), by a merge and as a template: every block the document had reads back unchanged by
// python3-docx, text and formatting, and each header line is a paragraph of its own after
// them, before the new table and the footer line. The merged documents are rendered by
// LibreOffice, whose text keeps the document's last line and each header line apart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "library/engines/TbnEngine.h"
#include "library/writers/Tbn2OLE.h"
#include "tests/office/word/WordTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/FormatSettingsGuard.h"

using namespace tabulon;

namespace {

using TLines = std::vector<std::string>;

const std::string Script = std::string(TABULON_WRITERS_TEST_DIR) + "/append_docs.py";
const char* const Kinds[] = {"centred", "runs", "empty", "table"};

TLines SplitLines(const std::string& text) {
    TLines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The blocks of each file as append_docs.py reads them, by file name; one reader for all.
std::map<std::string, TLines> Blocks(const std::vector<std::string>& files) {
    std::vector<std::string> args{wordtest::SystemPython, Script, "dump"};
    args.insert(args.end(), files.begin(), files.end());
    int status = 0;
    const std::string out = wordtest::RunProgram(args, status);
    EXPECT_EQ(status, 0) << out;
    std::map<std::string, TLines> blocks;
    TLines* current = nullptr;
    for (const std::string& line : SplitLines(out)) {
        if (line.rfind("F|", 0) == 0) current = &blocks[line.substr(2)];
        else if (current != nullptr) current->push_back(line);
    }
    return blocks;
}

// A header line as the reader prints it: left-aligned (said or not), in the document's default
// style (which has no name in a document that LibreOffice made), the text in one plain run.
bool IsPlainLine(const std::string& block, const std::string& text) {
    for (const char* alignment : {"-", "left"})
        for (const char* style : {"-", "Normal"})
            if (block == std::string("P|") + alignment + "|" + style + "|" + text + "|" + text + ":") return true;
    return false;
}

}  // namespace

TEST(WordAppend, TheDocumentsParagraphsStayAsTheyWereAndEachHeaderLineIsAParagraphOfItsOwn) {
    wordtest::TServer server;
    wordtest::TScratch scratch;
    testsupport::FormatSettingsGuard formats;
    formstest::TDialogRecorder boxes;
    std::filesystem::create_directories(scratch / "lo");
    int status = 0;
    wordtest::RunProgram({wordtest::SystemPython, Script, "python-docx", scratch.Path()}, status);
    ASSERT_EQ(status, 0);
    wordtest::RunProgram({wordtest::SystemPython, Script, "flat-odf", scratch / "lo"}, status);
    ASSERT_EQ(status, 0);
    std::vector<std::string> flat;
    for (const char* kind : Kinds) flat.push_back(scratch / "lo" + "/" + kind + ".fodt");
    ASSERT_EQ(wordtest::ConvertWithLibreOffice(flat, "docx:MS Word 2007 XML", scratch / "lo", scratch / "profile"), 0);

    std::vector<std::string> originals;
    for (const char* folder : {"", "lo/"})
        for (const char* kind : Kinds) originals.push_back(scratch / (std::string(folder) + kind + ".docx"));

    int row = 0;
    TTbnVirtualDataEngine engine(nullptr);
    engine.SetOnCount([](platform::TObject*, int& count) { count = 2; });
    engine.SetOnFirst([&](platform::TObject*) { row = 0; });
    engine.SetOnNext([&](platform::TObject*, bool&) { ++row; });
    engine.SetOnGetValue([&](platform::TObject*, TTbnColumn*, platform::Variant& value) {
        value = "v" + std::to_string(row + 1);
    });
    TTabulonToWord writer(nullptr);
    writer.SetColumnSource(csDataEngine);
    writer.SetDataEngine(&engine);
    writer.SetAnimatedStatus(false);
    writer.SetOptions(writer.Options() - TQoOptions{soShowMessage});
    writer.SetAddTitle(true);
    TTbnColumn* column = writer.GetColumns()->Add();
    column->SetFieldName("Value");
    column->Title()->SetCaption("Value");
    writer.GetHeader()->Add("Appended header one");
    writer.GetHeader()->Add("Appended header two");
    writer.GetFooter()->Add("Appended footer");

    // Each original is copied and merged into, and serves untouched as the template of a new one.
    std::vector<std::string> merged;
    std::vector<std::string> results;
    for (std::size_t i = 0; i < originals.size(); ++i) {
        const std::string base = scratch / ("out" + std::to_string(i));
        std::filesystem::copy_file(originals[i], base + "-merged.docx");
        writer.SetOptions(writer.Options() + TQoOptions{soMergeData});
        writer.SetTemplateFile("");
        writer.SetFileName(base + "-merged.docx");
        writer.Execute();
        EXPECT_EQ(writer.Statistic()->Result(), erCompleted) << originals[i];
        writer.SetOptions(writer.Options() - TQoOptions{soMergeData});
        writer.SetTemplateFile(originals[i]);
        writer.SetFileName(base + "-template.docx");
        writer.Execute();
        EXPECT_EQ(writer.Statistic()->Result(), erCompleted) << originals[i];
        merged.push_back(base + "-merged.docx");
        results.push_back(base + "-merged.docx");
        results.push_back(base + "-template.docx");
    }
    std::vector<std::string> all = originals;
    all.insert(all.end(), results.begin(), results.end());
    std::map<std::string, TLines> blocks = Blocks(all);

    for (std::size_t i = 0; i < originals.size(); ++i) {
        const TLines& before = blocks[originals[i]];
        ASSERT_FALSE(before.empty()) << originals[i];
        for (const std::string& result : {results[2 * i], results[2 * i + 1]}) {
            SCOPED_TRACE(originals[i] + " -> " + result);
            const TLines& after = blocks[result];
            ASSERT_GE(after.size(), before.size());
            for (std::size_t k = 0; k < before.size(); ++k) EXPECT_EQ(after[k], before[k]) << "block " << k;
            std::size_t k = before.size();
            // A table cannot end a document: a word processor gives it an empty paragraph.
            if (before.back().rfind("T|", 0) == 0 && k < after.size() && after[k] == "P|-|Normal||") ++k;
            ASSERT_GE(after.size(), k + 4);
            EXPECT_TRUE(IsPlainLine(after[k], "Appended header one")) << after[k];
            EXPECT_TRUE(IsPlainLine(after[k + 1], "Appended header two")) << after[k + 1];
            EXPECT_EQ(after[k + 2], "T|3|1|Value,v1,v2");
            EXPECT_TRUE(IsPlainLine(after[k + 3], "Appended footer")) << after[k + 3];
        }
    }

    // Rendered: the document's last line and each header line stand on lines of their own.
    ASSERT_EQ(wordtest::ConvertWithLibreOffice(merged, "pdf", scratch.Path(), scratch / "profile"), 0);
    const std::map<int, std::string> lastLines = {{0, "Centred signature line"}, {1, "large underlined"},
                                                  {2, "Closing words"}, {3, "k22"}};
    for (std::size_t i = 0; i < merged.size(); ++i) {
        const std::string pdf = merged[i].substr(0, merged[i].size() - 5) + ".pdf";
        if (const char* folder = std::getenv("TABULON_SCREENSHOTS"); folder != nullptr && *folder != '\0')
            std::filesystem::copy_file(pdf, std::string(folder) + "/appended-" + std::to_string(i) + ".pdf",
                                       std::filesystem::copy_options::overwrite_existing);
        const std::string text = wordtest::RunProgram({"/usr/bin/pdftotext", "-layout", pdf, "-"}, status);
        ASSERT_EQ(status, 0) << pdf;
        std::vector<std::string> lines;
        for (std::string line : SplitLines(text)) {
            line.erase(0, line.find_first_not_of(' '));
            line.erase(line.find_last_not_of(' ') + 1);
            if (!line.empty()) lines.push_back(line);
        }
        const std::string& last = lastLines.at(static_cast<int>(i % 4));
        std::size_t at = 0;
        while (at < lines.size() && lines[at].find(last) == std::string::npos) ++at;
        ASSERT_LT(at + 2, lines.size()) << pdf << "\n" << text;
        EXPECT_EQ(lines[at].substr(lines[at].size() - last.size()), last) << pdf;
        EXPECT_EQ(lines[at + 1], "Appended header one") << pdf;
        EXPECT_EQ(lines[at + 2], "Appended header two") << pdf;
    }
}
