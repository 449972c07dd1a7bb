// One export run of the word-processor, spreadsheet or database writer over a dataset of two
// text columns A and B ("a1", "b1", ...), into a file of the test's own folder, with the
// default options (the failure box goes to the recorder, data controls are disabled while the
// run reads); and what an independent reader finds in the file afterwards.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "library/core/ExportDS.h"
#include "library/writers/Tbn2OLE.h"
#include "office/dao/DaoServer.h"
#include "office/excel/ExcelServer.h"
#include "office/word/WordServer.h"
#include "platform/db/ClientDataSet.h"
#include "tests/office/package/PackageTestSupport.h"

namespace faulttest {

enum class TKind { Word, Excel, Access };

inline const char* KindName(TKind kind) {
    switch (kind) {
        case TKind::Word: return "word";
        case TKind::Excel: return "excel";
        case TKind::Access: return "access";
    }
    return "";
}

// All three servers registered for one test.
class TServers {
public:
    TServers() {
        office::word::RegisterServer();
        office::excel::RegisterServer();
        office::dao::UnregisterServer();
        office::dao::RegisterServer();
    }
    ~TServers() {
        office::word::UnregisterServer();
        office::excel::UnregisterServer();
        office::dao::UnregisterServer();
    }
};

// Forks a child that runs `run` and ends with its answer (91 when it raised).
inline pid_t Child(const std::function<int()>& run) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 91;
        try {
            code = run();
        } catch (...) {
        }
        ::_exit(code);
    }
    return pid;
}

// How a child ended: its exit code, or 100 + the signal that ended it.
inline int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

class TWriterRun {
public:
    TWriterRun(TKind kind, const std::string& folder, int records) : FKind(kind) {
        FData = std::make_unique<platform::TClientDataSet>(nullptr);
        FData->FieldDefs().Add("A", platform::ftString, 20);
        FData->FieldDefs().Add("B", platform::ftString, 20);
        FData->CreateDataSet();
        for (int i = 1; i <= records; ++i)
            FData->AppendRecord({"a" + std::to_string(i), "b" + std::to_string(i)});
        FData->First();
        switch (kind) {
            case TKind::Word:
                FWriter = std::make_unique<tabulon::TTabulonToWord>(nullptr);
                FTarget = folder + "/out.docx";
                break;
            case TKind::Excel:
                FWriter = std::make_unique<tabulon::TTabulonToExcel>(nullptr);
                FTarget = folder + "/out.xlsx";
                break;
            case TKind::Access:
                FWriter = std::make_unique<tabulon::TTabulonToAccess>(nullptr);
                FTarget = folder + "/out.mdb";
                break;
        }
        FWriter->SetColumnSource(tabulon::csDataSet);
        FWriter->SetDataSet(FData.get());
        FWriter->SetAnimatedStatus(false);
        FWriter->SetKeyGenerator("Data");
        FWriter->SetTableName("T");
        FWriter->SetFileName(FTarget);
    }

    TKind Kind() const { return FKind; }
    tabulon::TTabulonBaseComponent& Writer() { return *FWriter; }
    platform::TDataSet& Data() { return *FData; }
    const std::string& Target() const { return FTarget; }
    void Merge() { FWriter->SetOptions(FWriter->Options() + tabulon::TQoOptions{tabulon::soMergeData}); }

    // One column (the first unless told) of every row the file holds, as the independent reader
    // of its kind sees it (first_column.py); a file it cannot read fails the test.
    std::vector<std::string> FirstColumn(int column = 0) const {
        int status = 0;
        const std::string out = packagetest::RunProgram(
            {packagetest::SystemPython, std::string(TABULON_FAULTS_TEST_DIR) + "/first_column.py", KindName(FKind),
             FTarget, std::to_string(column)},
            status);
        EXPECT_EQ(status, 0) << "the reader could not read " << FTarget << "\n" << out;
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

private:
    TKind FKind;
    std::unique_ptr<platform::TClientDataSet> FData;
    std::unique_ptr<tabulon::TTabulonBaseComponent> FWriter;
    std::string FTarget;
};

}  // namespace faulttest
