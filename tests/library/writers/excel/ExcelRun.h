// The spreadsheet writer's end-to-end fixture: the spreadsheet stand-in registered for one
// test, a virtual engine over rows the test sets, the writer on it, and the openpyxl reader
// script's lines with helpers to pick cells and fields out of them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "library/core/ExportDS.h"
#include "library/engines/TbnEngine.h"
#include "library/writers/Tbn2OLE.h"
#include "office/excel/ExcelServer.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSource.h"
#include "platform/forms/DBGrids.h"
#include "platform/ole/RunningObjects.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/library/writers/TempFolder.h"
#include "tests/office/package/PackageTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/FormatSettingsGuard.h"

namespace exceltest {

using namespace tabulon;
using platform::Variant;
using TLines = std::vector<std::string>;

inline std::string ScriptDir() { return TABULON_WRITERS_TEST_DIR; }

inline TLines SplitLines(const std::string& text) {
    TLines lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

inline bool SpreadsheetIsRunning() {
    std::shared_ptr<platform::IDispatch> object;
    return platform::GetActiveObject(office::excel::ApplicationClassId(), object) == platform::S_OK;
}

// openpyxl's read-only reading of the active sheet: the number of rows with a value, and the
// coordinate and value of the last value ("3|XFD3|v16384").
inline constexpr const char* LastCellScript = R"(
import sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1], read_only=True).active
rows, last = 0, None
for row in sheet.iter_rows():
    cells = [c for c in row if c.value is not None]
    if cells:
        rows, last = rows + 1, cells[-1]
print(f"{rows}|{last.coordinate}|{last.value}")
)";

// The first line that the Python `script` prints about `file`.
inline std::string RunPython(const std::string& script, const std::string& file) {
    int status = 0;
    const std::string out = packagetest::RunProgram({packagetest::SystemPython, "-c", script, file}, status);
    EXPECT_EQ(status, 0) << out;
    return out.substr(0, out.find('\n'));
}

class TServer {
public:
    TServer() { office::excel::RegisterServer(); }
    ~TServer() { office::excel::UnregisterServer(); }
};

struct ExcelRun : testing::Test {
    TServer Server;
    packagetest::TScratch Scratch;
    writertest::TTempFolder Temp{Scratch / "tmp"};
    testsupport::FormatSettingsGuard Formats;
    formstest::TDialogRecorder Boxes;
    std::unique_ptr<TTbnVirtualDataEngine> Engine = std::make_unique<TTbnVirtualDataEngine>(nullptr);
    std::unique_ptr<TTabulonToExcel> Writer = std::make_unique<TTabulonToExcel>(nullptr);
    std::vector<std::vector<Variant>> Rows;
    int Row = 0;
    int Copies = 0;

    ExcelRun() {
        Engine->SetOnCount([this](platform::TObject*, int& count) { count = static_cast<int>(Rows.size()); });
        Engine->SetOnFirst([this](platform::TObject*) { Row = 0; });
        Engine->SetOnNext([this](platform::TObject*, bool&) { ++Row; });
        Engine->SetOnGetValue([this](platform::TObject*, TTbnColumn* column, Variant& value) {
            value = Rows.at(static_cast<std::size_t>(Row)).at(static_cast<std::size_t>(column->Index()));
        });
        Writer->SetColumnSource(csDataEngine);
        Writer->SetDataEngine(Engine.get());
        Writer->SetAnimatedStatus(false);
        Writer->SetKeyGenerator("Data");
        Writer->SetFileName(Scratch / "out.xls");
    }

    TTbnColumn* AddColumn(const std::string& name, int width = 10, TCellType type = ctString) {
        TTbnColumn* column = Writer->GetColumns()->Add();
        column->SetFieldName(name);
        column->Title()->SetCaption(name + " title");
        column->SetWidth(width);
        column->SetDataType(type);
        return column;
    }
    void TwoColumns(int count) {
        AddColumn("A");
        AddColumn("B");
        for (int i = 1; i <= count; ++i) Rows.push_back({"a" + std::to_string(i), "b" + std::to_string(i)});
    }

    // What openpyxl reads from `file`, through a copy named .xlsx (see xlsx_dump.py).
    TLines Dump(const std::string& file) {
        const std::string copy = Scratch / ("read" + std::to_string(++Copies) + ".xlsx");
        std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
        int status = 0;
        const std::string out =
            packagetest::RunProgram({packagetest::SystemPython, ScriptDir() + "/xlsx_dump.py", copy}, status);
        EXPECT_EQ(status, 0) << "openpyxl could not read " << file << "\n" << out;
        return SplitLines(out);
    }
    static TLines Only(const TLines& dump, const std::string& prefix) {
        TLines out;
        for (const std::string& line : dump)
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }
    // The line of cell `cell` of sheet `sheet`, empty when openpyxl found no value there.
    static std::string Cell(const TLines& dump, const std::string& cell, const std::string& sheet = "Data") {
        const TLines found = Only(dump, "C|" + sheet + "|" + cell + "|");
        return found.empty() ? std::string() : found[0];
    }
    // Type and value of a cell: "s|text", "n|12", "d|2026-03-15T00:00:00".
    static std::string Value(const TLines& dump, const std::string& cell, const std::string& sheet = "Data") {
        const std::string line = Cell(dump, cell, sheet);
        if (line.empty()) return {};
        const std::size_t start = ("C|" + sheet + "|" + cell + "|").size();
        const std::size_t second = line.find('|', line.find('|', start) + 1);
        return line.substr(start, second - start);
    }
    static std::string Field(const std::string& line, int index) {
        std::size_t start = 0;
        for (int i = 0; i < index; ++i) start = line.find('|', start) + 1;
        return line.substr(start, line.find('|', start) - start);
    }
    void MakeWorkbook(const std::string& kind, const std::string& file) {
        int status = 0;
        packagetest::RunProgram({packagetest::SystemPython, ScriptDir() + "/make_xlsx.py", kind, file}, status);
        ASSERT_EQ(status, 0);
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const platform::TDialogRequest& r : Boxes.Requests) texts.push_back(r.Text);
        return texts;
    }
    // Makes the writer run over a dataset of a name and a graphic field, one record per
    // (name, BMP file image).
    void UsePictures(const std::vector<std::pair<std::string, std::string>>& records) {
        Pictures = std::make_unique<platform::TClientDataSet>(nullptr);
        Pictures->FieldDefs().Add("NAME", platform::ftString, 10);
        Pictures->FieldDefs().Add("BMP", platform::ftGraphic, 0);
        Pictures->CreateDataSet();
        for (const auto& [name, bmp] : records) Pictures->AppendRecord({name, bmp});
        Writer->SetColumnSource(csDataSet);
        Writer->SetDataSet(Pictures.get());
    }
    std::unique_ptr<platform::TClientDataSet> Pictures;
};

}  // namespace exceltest
