// A spreadsheet application that only listens, registered as "Excel.Application" for one
// test: every assignment and method call on it, and on every object it hands out, goes to one
// log as a line such as
// "Sheet.Cells(3,1).Value=abc" or "Book.SaveAs(out.xls,39)". An object's name is the path of
// calls that made it ("App.WorkBooks.Add()"), shortened by the test's aliases ("Book"); a get
// answers what the test set for its path, else a number 0 or an empty text for the members
// the writer reads, else a new listener. A call whose line begins with an entry of FailOn
// raises the application's error.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ole/OleError.h"
#include "platform/ole/OleRegistry.h"
#include "platform/rtl/Dispatch.h"
#include "platform/rtl/Variant.h"

namespace exceltest {

struct TCallLog {
    std::vector<std::string> Lines;
    std::map<std::string, platform::Variant> Answers;  // path of a get -> its answer
    std::map<std::string, std::string> Aliases;        // path of an object -> its short name
    std::set<std::string> FailOn;                      // beginnings of the lines whose call raises

    // The lines that begin with `prefix`.
    std::vector<std::string> Starting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& line : Lines)
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }
    bool Fails(const std::string& line) const {
        for (const std::string& prefix : FailOn)
            if (line.rfind(prefix, 0) == 0) return true;
        return false;
    }
    bool Has(const std::string& line) const {
        for (const std::string& l : Lines)
            if (l == line) return true;
        return false;
    }
};

// A value as the log writes it: a one-row array as [a|b], anything else as its text.
inline std::string LogText(const platform::Variant& value) {
    if (!platform::VarIsArray(value)) return platform::VarToStr(value);
    std::string text = "[";
    const int high = platform::VarArrayHighBound(value, 2);
    for (int c = platform::VarArrayLowBound(value, 2); c <= high; ++c) {
        text += platform::VarToStr(platform::VarArrayGet(value, {1, c}));
        if (c < high) text += "|";
    }
    return text + "]";
}

class TRecorder : public platform::IDispatch {
public:
    TRecorder(std::shared_ptr<TCallLog> log, std::string path) : FLog(std::move(log)), FPath(std::move(path)) {}

    bool Invoke(std::string_view name, platform::TDispatchKind kind, const platform::TDispParams& params,
                platform::Variant& result) override {
        std::string member = FPath + "." + std::string(name);
        if (params.Count > 0 || kind == platform::TDispatchKind::Method) {
            member += "(";
            for (std::size_t i = 0; i < params.Count; ++i) {
                if (i > 0) member += ",";
                if (!params.Args[i].Name.empty()) member += std::string(params.Args[i].Name) + ":=";
                member += LogText(*params.Args[i].Value);
            }
            member += ")";
        }
        if (kind == platform::TDispatchKind::PropertyPut) {
            FLog->Lines.push_back(member + "=" + LogText(*params.PutValue));
            if (FLog->Fails(FLog->Lines.back())) Raise(member);
            return true;
        }
        // Reading is not logged: the log shows what the writer changes and asks to be done.
        if (kind == platform::TDispatchKind::Method) FLog->Lines.push_back(member);
        if (FLog->Fails(member)) Raise(member);
        if (const auto answer = FLog->Answers.find(member); answer != FLog->Answers.end()) {
            result = answer->second;
        } else if (name == "Count" || name == "Color" || name == "Size") {
            result = 0;
        } else if (name == "Name") {
            result = std::string();
        } else if (kind == platform::TDispatchKind::Method && name != "Add" && name != "Open") {
            result = platform::Variant();
        } else {
            const auto alias = FLog->Aliases.find(member);
            result = std::shared_ptr<platform::IDispatch>(
                std::make_shared<TRecorder>(FLog, alias != FLog->Aliases.end() ? alias->second : member));
        }
        return true;
    }

private:
    [[noreturn]] static void Raise(const std::string& member) {
        throw platform::EOleException("Refused: " + member, platform::DISP_E_EXCEPTION, "Recorder");
    }

    std::shared_ptr<TCallLog> FLog;
    std::string FPath;
};

// Registers the listener as "Excel.Application" while it lives; each creation logs "Create".
class TRecordingServer {
public:
    TRecordingServer() : Log(std::make_shared<TCallLog>()) {
        Log->Aliases = {{"App.WorkBooks.Add()", "Book"}, {"App.ActiveSheet", "Sheet"}};
        // A sheet has the rows of the application's current versions.
        Log->Answers["Sheet.Rows.Count"] = 1048576;
        platform::RegisterOleClass("Excel.Application", [log = Log]() -> std::shared_ptr<platform::IDispatch> {
            log->Lines.push_back("Create");
            return std::make_shared<TRecorder>(log, "App");
        });
    }
    ~TRecordingServer() { platform::UnregisterOleClass("Excel.Application"); }
    TRecordingServer(const TRecordingServer&) = delete;
    TRecordingServer& operator=(const TRecordingServer&) = delete;

    std::shared_ptr<TCallLog> Log;
};

}  // namespace exceltest
