// Merging into a legacy workbook: a run with soMergeData into the file an earlier run saved
// with a legacy file-format code writes below its used rows and saves it in its own format
// again, read back by xlrd.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "library/core/ExportDS.h"
#include "library/engines/TbnEngine.h"
#include "library/writers/Tbn2OLE.h"
#include "office/excel/ExcelServer.h"
#include "tests/office/excel/LegacyFixtures.h"
#include "tests/office/package/PackageTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/FormatSettingsGuard.h"

using namespace tabulon;
using platform::Variant;
using TLines = std::vector<std::string>;

namespace {

// The BIFF version, then the line of the sheet "Data" and its cells (see xls_dump.py).
TLines CellLines(const std::string& xls) {
    int status = 0;
    const std::string out = packagetest::RunProgram(
        {packagetest::SystemPython, std::string(TABULON_EXCEL_TEST_DIR) + "/xls_dump.py", xls}, status);
    EXPECT_EQ(status, 0) << "xlrd could not read " << xls << "\n" << out;
    TLines lines;
    bool data = false;
    std::size_t start = 0;
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = out.substr(start, end - start);
        if (line.rfind("sheet|", 0) == 0) data = line.rfind("sheet|Data|", 0) == 0;
        if (line.rfind("biff|", 0) == 0 || (data && (line.rfind("sheet|", 0) == 0 || line.rfind("cell|", 0) == 0)))
            lines.push_back(line);
    }
    return lines;
}

struct TServer {
    TServer() { office::excel::RegisterServer(); }
    ~TServer() { office::excel::UnregisterServer(); }
};

struct LegacyMerge : testing::Test {
    TServer Server;
    packagetest::TScratch Scratch;
    testsupport::FormatSettingsGuard Formats;
    formstest::TDialogRecorder Boxes;
    std::vector<std::vector<Variant>> Rows;
    int Row = 0;

    // One run over `Rows` into `file`: a text and an integer column, on the sheet `key` (the
    // writer's own default when empty).
    void Run(const std::string& file, TMSExcelVersion version, bool merge, const std::string& key = "Data") {
        TTbnVirtualDataEngine engine(nullptr);
        engine.SetOnCount([this](platform::TObject*, int& count) { count = static_cast<int>(Rows.size()); });
        engine.SetOnFirst([this](platform::TObject*) { Row = 0; });
        engine.SetOnNext([this](platform::TObject*, bool&) { ++Row; });
        engine.SetOnGetValue([this](platform::TObject*, TTbnColumn* column, Variant& value) {
            value = Rows.at(static_cast<std::size_t>(Row)).at(static_cast<std::size_t>(column->Index()));
        });
        TTabulonToExcel writer(nullptr);
        writer.SetColumnSource(csDataEngine);
        writer.SetDataEngine(&engine);
        writer.SetAnimatedStatus(false);
        if (!key.empty()) writer.SetKeyGenerator(key);
        writer.SetFileName(file);
        writer.SetExcelVersion(version);
        writer.SetAddTitle(true);
        if (merge) writer.SetOptions(writer.Options() + TQoOptions{soMergeData});
        for (const auto& [name, type] : {std::pair{"Name", ctString}, std::pair{"Count", ctInteger}}) {
            TTbnColumn* column = writer.GetColumns()->Add();
            column->SetFieldName(name);
            column->Title()->SetCaption(name);
            column->SetDataType(type);
        }
        writer.Execute();
        ASSERT_EQ(writer.Statistic()->Result(), erCompleted);
    }
};

}  // namespace

// The second run, without a code of its own, appends its title and rows below the three used
// rows; the first rows read back unchanged and the file stays BIFF5.
TEST_F(LegacyMerge, AMergeIntoACode39FileAppendsBelowItsRowsAndKeepsItsFormat) {
    const std::string file = Scratch / "book.xls";
    Rows = {{"Angelfish", 2}, {"Barracuda", 12}};
    Run(file, evExcel5, false);
    const TLines before = CellLines(file);
    ASSERT_EQ(before.at(0), "biff|70");
    ASSERT_EQ(before.at(1), "sheet|Data|rows=3|cols=2|frozen=0,0");

    Rows = {{"Cod", 7}};
    Run(file, evExcelAuto, true);
    const TLines after = CellLines(file);
    EXPECT_EQ(after.at(0), "biff|70");
    EXPECT_EQ(after.at(1), "sheet|Data|rows=5|cols=2|frozen=0,0");
    // Every cell of the first run, with its type, value and format, as it was.
    ASSERT_GE(after.size(), before.size());
    EXPECT_EQ(TLines(after.begin() + 2, after.begin() + static_cast<std::ptrdiff_t>(before.size())),
              TLines(before.begin() + 2, before.end()));
    const TLines appended(after.begin() + static_cast<std::ptrdiff_t>(before.size()), after.end());
    ASSERT_EQ(appended.size(), 4u);
    EXPECT_EQ(appended[0].substr(0, 17), "cell|A4|s|'Name'|");
    EXPECT_EQ(appended[2].substr(0, 16), "cell|A5|s|'Cod'|");
    EXPECT_EQ(appended[3].substr(0, 16), "cell|B5|n|7.0|0|");
}

// A one-sheet file names its sheet after itself, whatever the first run's KeyGenerator was, so
// the second run finds no sheet of its name; it appends to the file's sheet all the same, with
// the writer's default names and with others, in the run's own code or without one.
TEST_F(LegacyMerge, AMergeIntoAOneSheetFileKeepsItsRowsWhateverTheNames) {
    struct TCase {
        TMSExcelVersion Version;
        std::string Biff;
        std::string File, Key;
        bool Auto;
    };
    const std::vector<TCase> cases = {
        {evExcel2, "biff|21", "Tabulon.xls", "", false}, {evExcel3, "biff|30", "Tabulon.xls", "", true},
        {evExcel4, "biff|40", "Tabulon.xls", "", false}, {evExcel2, "biff|21", "report.xls", "Data", true},
        {evExcel3, "biff|30", "report.xls", "Data", false}, {evExcel4, "biff|40", "report.xls", "Data", true},
        {evExcel2FarEast, "biff|21", "other.xls", "Data", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.Version)) + " " + c.File + (c.Auto ? " without a code" : ""));
        const std::string file = Scratch / c.File;
        std::remove(file.c_str());
        Rows = {{"Angelfish", 2}, {"Barracuda", 12}};
        Run(file, c.Version, false, c.Key);
        Rows = {{"Cod", 7}};
        Run(file, c.Auto ? evExcelAuto : c.Version, true, c.Key);
        int status = 0;
        const std::string out = packagetest::RunProgram(
            {packagetest::SystemPython, std::string(TABULON_EXCEL_TEST_DIR) + "/xls_dump.py", file}, status);
        ASSERT_EQ(status, 0) << out;
        TLines values;
        for (std::size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = out.substr(start, end - start);
            if (line.rfind("cell|", 0) == 0) values.push_back(line.substr(0, line.find('|', line.find('|', 8) + 1)));
            if (line.rfind("biff|", 0) == 0 || line.rfind("sheet|", 0) == 0) values.push_back(line);
        }
        EXPECT_EQ(values, (TLines{c.Biff, "sheet|Sheet 1|rows=5|cols=2|frozen=0,0", "cell|A1|s|'Name'", "cell|B1|s|'Count'",
                                  "cell|A2|s|'Angelfish'", "cell|B2|n|2.0", "cell|A3|s|'Barracuda'", "cell|B3|n|12.0",
                                  "cell|A4|s|'Name'", "cell|B4|s|'Count'", "cell|A5|s|'Cod'", "cell|B5|n|7.0"}))
            << out;
    }
}

// The legacy files of other programs (see LegacyFixtures.h), merged into on their first sheet:
// its cells keep their values (the writer formats the columns it writes), every other sheet,
// name, merged area, page header and footer and printer setting is as it was, the run's rows
// follow the used ones, and the file keeps its format.
TEST_F(LegacyMerge, AMergeIntoFilesOfOtherProgramsLosesNothing) {
    std::string missing;
    for (const legacyfixtures::TFixture& fixture :
         legacyfixtures::MakeFixtures(Scratch.Path(), TABULON_EXCEL_TEST_DIR)) {
        SCOPED_TRACE(fixture.Name);
        if (fixture.File.empty()) {
            missing += fixture.Name + ": " + fixture.Missing + "; ";
            continue;
        }
        int status = 0;
        const std::string script = std::string(TABULON_EXCEL_TEST_DIR) + "/xls_dump.py";
        const std::string before = packagetest::RunProgram({packagetest::SystemPython, script, fixture.File}, status);
        ASSERT_EQ(status, 0) << before;
        const std::size_t at = before.find("\nsheet|") + 7;
        const std::string sheet = before.substr(at, before.find('|', at) - at);
        int used = 0;
        for (const std::string& line : TLines{before.substr(before.find("|rows=") + 6)}) used = std::stoi(line);
        Rows = {{"Cod", 7}};
        Run(fixture.File, evExcelAuto, true, sheet);
        const std::string after = packagetest::RunProgram({packagetest::SystemPython, script, fixture.File}, status);
        ASSERT_EQ(status, 0) << after;
        EXPECT_EQ(legacyfixtures::ComparableDump(after, used + 1, true), legacyfixtures::ComparableDump(before, used + 1, true));
        const std::string row = std::to_string(used + 2);
        EXPECT_NE(after.find("cell|A" + row + "|s|'Cod'|"), std::string::npos) << after;
        EXPECT_NE(after.find("cell|B" + row + "|n|7.0|"), std::string::npos) << after;
    }
    if (!missing.empty()) GTEST_SKIP() << "not made, their program is missing: " << missing;
}
