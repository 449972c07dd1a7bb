// Cell alignments of the word-processor writer, which reads a cell's alignment only where it
// cannot know it. What a row that Rows.Add appends is aligned to is the word processor's
// affair: the stand-in gives new cells the default, others give them the alignment of the row
// above. The writer runs on both (the second is the stand-in behind a proxy that copies the
// row above into each new row), and every cell must end as it was asked to be.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "library/engines/TbnEngine.h"
#include "library/writers/Tbn2OLE.h"
#include "office/word/Application.h"
#include "platform/ole/OleRegistry.h"
#include "platform/rtl/SysUtils.h"
#include "tests/office/word/WordTestSupport.h"

using namespace tabulon;
using platform::OleVariant;
using platform::Variant;

namespace {

struct TProxyLog {
    bool InheritRows = false;  // Rows.Add gives the new row the alignments of the row above
    int AlignmentReads = 0;
};

// Passes every call on to the stand-in object it wraps and wraps what comes back, so that the
// writer only ever holds proxies; arguments that are proxies reach the stand-in unwrapped.
class TProxy : public platform::IDispatch {
public:
    TProxy(OleVariant target, std::shared_ptr<TProxyLog> log, OleVariant rowsOf = {})
        : FTarget(std::move(target)), FLog(std::move(log)), FRowsOf(std::move(rowsOf)) {}

    bool Invoke(std::string_view name, platform::TDispatchKind kind, const platform::TDispParams& params,
                Variant& result) override {
        std::vector<Variant> values;
        values.reserve(params.Count + 1);
        std::vector<platform::TDispArg> args;
        for (std::size_t i = 0; i < params.Count; ++i) {
            values.push_back(Unwrapped(*params.Args[i].Value));
            args.push_back({params.Args[i].Name, &values.back()});
        }
        const Variant* put = nullptr;
        if (params.PutValue != nullptr) put = &values.emplace_back(Unwrapped(*params.PutValue));
        if (!FTarget.AsDispatch()->Invoke(name, kind, {args.data(), args.size(), put}, result)) return false;
        if (kind == platform::TDispatchKind::PropertyGet && platform::SameText(name, "Alignment"))
            ++FLog->AlignmentReads;
        if (!platform::VarIsEmpty(FRowsOf) && platform::SameText(name, "Add") && FLog->InheritRows) CopyRowAbove();
        if (result.VType() == platform::varDispatch) {
            const OleVariant object = result;
            result = std::shared_ptr<platform::IDispatch>(std::make_shared<TProxy>(
                object, FLog, platform::SameText(name, "Rows") ? FTarget : OleVariant()));
        }
        return true;
    }

private:
    static Variant Unwrapped(const Variant& value) {
        if (value.VType() == platform::varDispatch)
            if (const auto* proxy = dynamic_cast<const TProxy*>(value.AsDispatch().get())) return proxy->FTarget;
        return value;
    }

    // Straight on the stand-in's table, unseen by the log.
    void CopyRowAbove() const {
        const int last = FRowsOf.Get("Rows").Get("Count").AsInteger();
        for (int column = 1;; ++column) {
            OleVariant above;
            try {
                above = FRowsOf.Call("Cell", {last - 1, column});
            } catch (const platform::Exception&) {
                return;  // past the last column
            }
            const int alignment = above.Get("Range").Get("ParagraphFormat").Get("Alignment").AsInteger();
            FRowsOf.Call("Cell", {last, column}).Get("Range").Get("ParagraphFormat").Put("Alignment", alignment);
        }
    }

    OleVariant FTarget;
    std::shared_ptr<TProxyLog> FLog;
    OleVariant FRowsOf;  // for a Rows collection: its table
};

// The proxy registered as "Word.Application" for one test.
class TProxyServer {
public:
    TProxyServer() {
        platform::RegisterOleClass("Word.Application", [log = Log]() -> std::shared_ptr<platform::IDispatch> {
            const OleVariant app = std::shared_ptr<platform::IDispatch>(office::word::TApplication::Create());
            return std::make_shared<TProxy>(app, log);
        });
    }
    ~TProxyServer() { platform::UnregisterOleClass("Word.Application"); }
    TProxyServer(const TProxyServer&) = delete;
    TProxyServer& operator=(const TProxyServer&) = delete;

    std::shared_ptr<TProxyLog> Log = std::make_shared<TProxyLog>();
};

// One letter per alignment: L, C or R; a dot is an empty cell, which gets none.
platform::TAlignment AlignmentOf(char letter) {
    return letter == 'R' ? platform::taRightJustify : letter == 'C' ? platform::taCenter : platform::taLeftJustify;
}

// The alignment letter of a cell line of docx_dump.py: C|row|column|text|alignments|...
char LetterOf(const std::string& cellLine) {
    std::vector<std::string> fields;
    std::string field;
    for (const char c : cellLine + "|") {
        if (c == '|') fields.push_back(std::exchange(field, {}));
        else field += c;
    }
    const std::string& alignment = fields.at(4);
    return alignment == "RIGHT" ? 'R' : alignment == "CENTER" ? 'C' : 'L';
}

struct WordAlignment : testing::Test {
    wordtest::TScratch Scratch;
    TProxyServer Server;
    std::unique_ptr<TTbnVirtualDataEngine> Engine = std::make_unique<TTbnVirtualDataEngine>(nullptr);
    std::unique_ptr<TTabulonToWord> Writer = std::make_unique<TTabulonToWord>(nullptr);
    std::vector<std::string> Pattern;  // per record, a letter per column
    int Row = 0;

    WordAlignment() {
        Engine->SetOnCount([this](platform::TObject*, int& count) { count = static_cast<int>(Pattern.size()); });
        Engine->SetOnFirst([this](platform::TObject*) { Row = 0; });
        Engine->SetOnNext([this](platform::TObject*, bool&) { ++Row; });
        Engine->SetOnGetValue([this](platform::TObject*, TTbnColumn* column, Variant& value) {
            const char letter = Pattern.at(static_cast<std::size_t>(Row)).at(static_cast<std::size_t>(column->Index()));
            value = letter == '.' ? std::string() : std::string(1, letter);
        });
        // A data cell's text is its letter, which says how to align it.
        Writer->SetOnGetCellParams([](platform::TObject*, platform::TField*, std::string& text, platform::TFont*,
                                      platform::TAlignment& alignment, platform::TColor&, TCellType&) {
            if (text.size() == 1) alignment = AlignmentOf(text[0]);
        });
        Writer->SetColumnSource(csDataEngine);
        Writer->SetDataEngine(Engine.get());
        Writer->SetAnimatedStatus(false);
        Writer->SetOptions(Writer->Options() - TQoOptions{soShowMessage});
        Writer->SetAddTitle(true);
        Writer->SetFileName(Scratch / "aligned.docx");
        for (const char* caption : {"first", "second", "third"}) {
            TTbnColumn* column = Writer->GetColumns()->Add();
            column->SetFieldName(caption);
            column->Title()->SetCaption(caption);
            column->Title()->SetAlignment(platform::taCenter);
        }
    }

    // The alignment letter of every data cell, record by record, as python3-docx reads them.
    std::vector<std::string> Written() {
        std::vector<std::string> written(Pattern.size(), std::string(3, '?'));
        const bool reversed = Writer->Layout() == elReversedColumnar;
        std::istringstream dump(wordtest::DumpWithPythonDocx(Writer->FileName()));
        for (std::string line; std::getline(dump, line);) {
            if (line.rfind("C|", 0) != 0) continue;
            const std::size_t second = line.find('|', 2);
            const int row = std::stoi(line.substr(2, second - 2));
            const int column = std::stoi(line.substr(second + 1, line.find('|', second + 1) - second - 1));
            const int record = (reversed ? column : row) - 2;  // title first
            const int field = (reversed ? row : column) - 1;
            if (record >= 0) written.at(static_cast<std::size_t>(record)).at(static_cast<std::size_t>(field)) = LetterOf(line);
        }
        return written;
    }
};

}  // namespace

// Every mix of alignments down a column, with empty cells between, comes out as asked in both
// layouts that fill whole rows or columns, whichever way new rows are aligned.
TEST_F(WordAlignment, EveryCellEndsAsAskedWhateverNewRowsTakeOver) {
    const std::vector<std::string> pattern = {"LRL", "RL.", "LLC", "..L", "RRR", "LLL", "L.R", "LLL"};
    for (const bool inherit : {false, true}) {
        for (const TTbnLayout layout : {elColumnar, elReversedColumnar}) {
            SCOPED_TRACE(std::string(inherit ? "rows take over the row above" : "new rows are left") +
                         (layout == elColumnar ? ", columnar" : ", reversed"));
            Server.Log->InheritRows = inherit;
            Writer->SetLayout(layout);
            Pattern = pattern;
            Writer->Execute();
            ASSERT_EQ(Writer->Statistic()->Result(), erCompleted);
            std::vector<std::string> expected = pattern;
            for (std::string& record : expected)
                for (char& letter : record)
                    if (letter == '.') letter = 'L';  // an empty cell keeps the new row's left
            if (inherit && layout == elColumnar) {
                // ... or takes over the row above.
                for (std::size_t r = 1; r < pattern.size(); ++r)
                    for (std::size_t c = 0; c < 3; ++c)
                        if (pattern[r][c] == '.') expected[r][c] = expected[r - 1][c];
            }
            EXPECT_EQ(Written(), expected);
        }
    }
}

// A column that keeps one alignment is read for the first rows only, not for every row.
TEST_F(WordAlignment, AColumnThatStaysLeftIsNotReadRowAfterRow) {
    for (const bool inherit : {false, true}) {
        Server.Log->InheritRows = inherit;
        Server.Log->AlignmentReads = 0;
        Pattern.assign(200, "LLL");
        Writer->Execute();
        ASSERT_EQ(Writer->Statistic()->Result(), erCompleted);
        // The centred title row and the first record's row.
        EXPECT_LE(Server.Log->AlignmentReads, 2 * 3) << (inherit ? "rows take over" : "new rows are left");
    }
}
