// Helpers of the spreadsheet application's tests: the server registered for one test, the
// calls a writer makes, and the openpyxl reader script.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "office/excel/ExcelServer.h"
#include "platform/ole/OleRegistry.h"
#include "platform/ole/OleVariant.h"
#include "tests/office/package/OleRaisedText.h"
#include "tests/office/package/PackageTestSupport.h"

namespace exceltest {

using namespace packagetest;
using platform::Named;
using platform::OleVariant;

inline std::string SourceDir() { return TABULON_EXCEL_TEST_DIR; }

// What the openpyxl reader script prints about `xlsx` (see xlsx_dump.py).
inline std::string DumpWithOpenpyxl(const std::string& xlsx) {
    int status = 0;
    const std::string out = RunProgram({SystemPython, SourceDir() + "/xlsx_dump.py", xlsx}, status);
    EXPECT_EQ(status, 0) << "openpyxl could not read " << xlsx << "\n" << out;
    return out;
}

// Keeps the server registered for one test.
class TServer {
public:
    TServer() { office::excel::RegisterServer(); }
    ~TServer() { office::excel::UnregisterServer(); }
};

inline OleVariant StartExcel() { return platform::CreateOleObject("Excel.Application"); }

// A one-row array [1..1, 1..n] of the texts, as a writer fills a record's range.
inline platform::Variant RowArray(const std::vector<std::string>& texts) {
    platform::Variant array =
        platform::VarArrayCreate({1, 1, 1, static_cast<int>(texts.size())}, platform::varVariant);
    for (std::size_t i = 0; i < texts.size(); ++i)
        platform::VarArrayPut(array, platform::Variant(texts[i]), {1, static_cast<int>(i) + 1});
    return array;
}

// The lines of `dump` that start with `prefix`.
inline std::vector<std::string> Lines(const std::string& dump, const std::string& prefix) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < dump.size()) {
        const std::size_t end = std::min(dump.find('\n', start), dump.size());
        const std::string line = dump.substr(start, end - start);
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace exceltest
