// A small evaluator over the model: each formula is parsed and evaluated in one pass by
// recursive descent, a formula cell it refers to is evaluated first (once; a cycle fails).
// Anything it does not know exactly fails the formula, whose cached result is then dropped.
#include "office/excel/Recalculation.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "office/excel/CellRef.h"
#include "office/excel/Worksheet.h"

namespace office::excel {

namespace {

// Thrown from inside the parse and caught in Formula, so any failure at any depth fails the whole
// formula.
struct TCannot {};  // the formula cannot be evaluated exactly

// A kept cell is a formula when its XML has an f child.
bool IsFormula(pugi::xml_node cell) { return static_cast<bool>(cell.child("f")); }

class TCalculator {
public:
    // One state per kept cell of each sheet. Sheets with nothing loaded get an empty list, so
    // Formula is only ever called for kept cells that exist.
    explicit TCalculator(const TWorkbookModel& model) : FModel(model) {
        for (const auto& sheet : model.Sheets)
            FStates.emplace_back(sheet->Loaded ? sheet->Loaded->KeptCells.size() : 0);
    }

    // The result of kept cell `kept` of sheet `sheet`, a formula; none when it cannot be had.
    std::optional<double> Formula(std::size_t sheet, std::uint32_t kept) {
        TState& state = FStates[sheet][kept];
        // Memoised results mean a formula used by many others is evaluated once.
        if (state.Kind == TState::TKind::Done) return state.Value;
        // A formula already marked Busy is one still being evaluated further up, so a reference
        // back to it is a cycle. For example, A1 = B1 + 1 with B1 = A1 fails both.
        if (state.Kind != TState::TKind::Unknown) return std::nullopt;  // failed, or a cycle
        // A long chain of formulas met out of order fails rather than exhausting the stack.
        if (FDepth >= MaxDepth) return std::nullopt;
        state.Kind = TState::TKind::Busy;
        std::optional<double> result;
        ++FDepth;
        try {
            // Evaluate overwrites the shared parse position. A caller inside another formula's
            // parse saves and restores it; see KeptValue.
            result = Evaluate(sheet, FModel.Sheets[sheet]->Loaded->KeptCells[kept].child("f"));
        } catch (const TCannot&) {
        }
        --FDepth;
        TState& after = FStates[sheet][kept];
        // Whatever happened, the formula leaves Busy and becomes Done or Failed, so it is never
        // re-entered. A failure stores 0, which is never read.
        after.Kind = result ? TState::TKind::Done : TState::TKind::Failed;
        after.Value = result.value_or(0);
        return result;
    }

private:
    struct TState {
        enum class TKind : std::uint8_t { Unknown, Busy, Done, Failed } Kind = TKind::Unknown;
        double Value = 0;
    };

    // One function's running figures.
    struct TAggregate {
        // The starting values are the identities of each operation, so the first Take sets Min and
        // Max to its value.
        double Sum = 0;
        double Product = 1;
        double Min = INFINITY;
        double Max = -INFINITY;
        long long Count = 0;
        void Take(double value) {
            Sum += value;
            Product *= value;
            Min = std::min(Min, value);
            Max = std::max(Max, value);
            ++Count;
        }
    };

    std::optional<double> Evaluate(std::size_t sheet, pugi::xml_node f) {
        // Shared, array and table formulas span cells the model does not track as one.
        if (f.attribute("t") && std::strcmp(f.attribute("t").value(), "normal") != 0) return std::nullopt;
        // The whole formula text must parse: trailing text such as "1 2" fails, and so does a
        // non-finite result.
        FText = f.text().get();
        FAt = 0;
        FSheet = sheet;
        const double value = Expression();
        Skip();
        if (FAt != FText.size() || !std::isfinite(value)) return std::nullopt;
        return value;
    }

    // Tabs and other whitespace are not skipped, so a formula holding them fails.
    void Skip() {
        while (FAt < FText.size() && (FText[FAt] == ' ' || FText[FAt] == '\n' || FText[FAt] == '\r')) ++FAt;
    }
    bool Take(char c) {
        Skip();
        if (FAt < FText.size() && FText[FAt] == c) {
            ++FAt;
            return true;
        }
        return false;
    }
    static double Checked(double value) {
        if (!std::isfinite(value)) throw TCannot();
        return value;
    }

    // Left-associative: "10-3-2" is (10-3)-2 = 5. Every step is checked for overflow.
    double Expression() {
        double value = Term();
        for (;;) {
            if (Take('+'))
                value = Checked(value + Term());
            else if (Take('-'))
                value = Checked(value - Term());
            else
                return value;
        }
    }
    double Term() {
        double value = Power();
        for (;;) {
            if (Take('*')) {
                value = Checked(value * Power());
            } else if (Take('/')) {
                const double divisor = Power();
                // Division by zero, an error value in the application, fails the formula.
                if (divisor == 0) throw TCannot();
                value = Checked(value / divisor);
            } else {
                return value;
            }
        }
    }
    // Negation binds tighter than ^ in the application's formulas: -2^2 is 4.
    double Power() {
        double value = Unary();
        while (Take('^')) value = Checked(std::pow(value, Unary()));
        return value;
    }
    double Unary() {
        if (Take('-')) return -Unary();
        if (Take('+')) return Unary();
        double value = Primary();
        while (Take('%')) value /= 100;
        return value;
    }

    double Primary() {
        Skip();
        if (FAt >= FText.size()) throw TCannot();
        const char c = FText[FAt];
        if (c == '(') {
            ++FAt;
            const double value = Expression();
            if (!Take(')')) throw TCannot();
            return value;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            // A number, unless it is a row reference such as 1:3, which is no single value.
            const char* start = FText.data() + FAt;
            const char* stop = FText.data() + FText.size();
            double value = 0;
            const auto [end, error] = std::from_chars(start, stop, value);
            // A number directly followed by ":" is a row range such as 1:3, which cannot be a
            // single value.
            if (error != std::errc() || (end < stop && *end == ':')) throw TCannot();
            FAt += static_cast<std::size_t>(end - start);
            return value;
        }
        const std::size_t start = FAt;
        // References are tried before names, and the position is restored when the text there is
        // not one.
        if (std::optional<TReference> reference = Reference()) return CellValue(*reference);
        FAt = start;
        const std::string name = Identifier();
        if (name == "TRUE" || name == "FALSE") {
            // TRUE and FALSE may be written bare or with an empty "()", and anything between the
            // parentheses fails.
            if (Take('(') && !Take(')')) throw TCannot();
            return name == "TRUE" ? 1 : 0;
        }
        // A name not followed by "(" has no value this evaluator can give.
        if (!Take('(')) throw TCannot();  // a defined name, or something unknown
        return Function(name);
    }

    std::string Identifier() {
        std::string name;
        while (FAt < FText.size() && (std::isalnum(static_cast<unsigned char>(FText[FAt])) != 0 || FText[FAt] == '_' ||
                                      FText[FAt] == '.'))
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(FText[FAt++])));
        if (name.empty()) throw TCannot();
        return name;
    }

    struct TReference {
        std::size_t Sheet;
        TArea Area;
    };

    // A cell, range, column or row reference, with its sheet; none (and the position where
    // it stood) when the text there is none, such as a function's name.
    std::optional<TReference> Reference() {
        Skip();
        std::size_t sheet = FSheet;
        std::size_t at = FAt;
        std::string sheetName;
        bool qualified = false;
        // A quoted sheet name ends at a single quote, and a doubled quote stands for one:
        // 'It''s'!A1 names sheet It's. No "!" after the closing quote means no reference.
        if (at < FText.size() && FText[at] == '\'') {
            for (++at; at < FText.size(); ++at) {
                if (FText[at] != '\'') {
                    sheetName += FText[at];
                } else if (at + 1 < FText.size() && FText[at + 1] == '\'') {
                    sheetName += '\'';
                    ++at;
                } else {
                    break;
                }
            }
            if (at + 1 >= FText.size() || FText[at + 1] != '!') return std::nullopt;
            at += 2;
            qualified = true;
        } else {
            std::size_t end = at;
            while (end < FText.size() && (std::isalnum(static_cast<unsigned char>(FText[end])) != 0 ||
                                          FText[end] == '_' || FText[end] == '.'))
                ++end;
            // An unquoted run of letters, digits, "_" or "." followed by "!" is a sheet name, as
            // in Data!B2.
            if (end < FText.size() && FText[end] == '!' && end > at) {
                sheetName.assign(FText.substr(at, end - at));
                at = end + 1;
                qualified = true;
            }
        }
        if (qualified) {
            const auto found = std::find_if(FModel.Sheets.begin(), FModel.Sheets.end(),
                                            [&](const auto& s) { return SameSheetName(s->Name, sheetName); });
            // A reference to a sheet that does not exist fails the formula.
            if (found == FModel.Sheets.end()) throw TCannot();
            sheet = static_cast<std::size_t>(found - FModel.Sheets.begin());
        }
        std::size_t end = at;
        while (end < FText.size() && (std::isalnum(static_cast<unsigned char>(FText[end])) != 0 || FText[end] == '$' ||
                                      FText[end] == ':'))
            ++end;
        const std::optional<TArea> area = ParseArea(FText.substr(at, end - at));
        if (!area) {
            // A named sheet followed by text that is not an area fails. Without a sheet, the text
            // may still be a name or function.
            if (qualified) throw TCannot();
            return std::nullopt;
        }
        std::size_t next = end;
        while (next < FText.size() && FText[next] == ' ') ++next;
        // Text that reads as a cell but is followed by "(", as LOG10 is, is left to the function
        // path.
        if (next < FText.size() && FText[next] == '(') return std::nullopt;  // a function such as LOG10
        FAt = end;
        return TReference{sheet, *area};
    }

    // The value a single cell gives an arithmetic operation.
    double CellValue(const TReference& reference) {
        const TArea& area = reference.Area;
        // Only a single cell gives an operand. "A1:B2+1" fails.
        if (area.Top != area.Bottom || area.Left != area.Right) throw TCannot();
        const TSheetModel& sheet = *FModel.Sheets[reference.Sheet];
        const TCell* cell = sheet.Cell(area.Top, area.Left);
        // A missing or blank cell counts as 0 in arithmetic, and a Boolean as 1 or 0.
        if (cell == nullptr) return 0;
        switch (cell->Kind) {
            case TCellKind::Blank: return 0;
            case TCellKind::Number: return cell->Number;
            case TCellKind::Boolean: return cell->Number != 0 ? 1 : 0;
            case TCellKind::String: throw TCannot();
            case TCellKind::Kept:
                if (const std::optional<double> value = KeptValue(reference.Sheet, cell->String)) return *value;
                throw TCannot();  // a text
        }
        throw TCannot();
    }

    // A kept cell's number: a formula's result; none for a kept text; a failure for anything else.
    std::optional<double> KeptValue(std::size_t sheet, std::uint32_t kept) {
        const pugi::xml_node node = FModel.Sheets[sheet]->Loaded->KeptCells[kept];
        if (!IsFormula(node)) {
            // A kept inline text yields none, and callers decide: CellValue fails on it while
            // TakeRange skips it.
            if (std::strcmp(node.attribute("t").value(), "inlineStr") == 0) return std::nullopt;
            throw TCannot();  // an error value
        }
        // The evaluator's position is its own per formula.
        const std::string_view text = FText;
        const std::size_t at = FAt;
        const std::size_t own = FSheet;
        const std::optional<double> value = Formula(sheet, kept);
        // Restoring the saved text, position and sheet lets the outer formula's parse go on where
        // it stood.
        FText = text;
        FAt = at;
        FSheet = own;
        if (!value) throw TCannot();
        return value;
    }

    // The numbers of a range, as the aggregate functions count them: texts, Booleans and
    // blanks are left out.
    void TakeRange(const TReference& reference, TAggregate& aggregate) {
        const TSheetModel& sheet = *FModel.Sheets[reference.Sheet];
        const TArea& area = reference.Area;
        // Rows past RowCount hold no cells, so the scan stops there.
        const int last = std::min(area.Bottom, sheet.RowCount());
        for (int r = area.Top; r <= last; ++r) {
            const std::vector<TCell>& cells = sheet.Row(r)->Cells;
            auto at = std::lower_bound(cells.begin(), cells.end(), area.Left - 1,
                                       [](const TCell& c, int column) { return c.Column < column; });
            for (; at != cells.end() && at->Column < area.Right; ++at) {
                // Strings, Booleans and blanks are skipped. A kept formula that fails raises
                // rather than being skipped.
                if (at->Kind == TCellKind::Number) aggregate.Take(at->Number);
                if (at->Kind == TCellKind::Kept)
                    if (const std::optional<double> value = KeptValue(reference.Sheet, at->String))
                        aggregate.Take(*value);
            }
        }
    }

    double Function(const std::string& name) {
        static constexpr const char* Known[] = {"SUM", "MIN", "MAX", "AVERAGE", "COUNT", "PRODUCT"};
        // Any other function fails the formula.
        if (std::none_of(std::begin(Known), std::end(Known), [&](const char* k) { return name == k; })) throw TCannot();
        TAggregate aggregate;
        if (!Take(')')) {
            do {
                const std::size_t start = FAt;
                std::optional<TReference> reference = Reference();
                Skip();
                // An argument that is only a reference, such as A1:A9 or even A1, is aggregated as
                // a range. That drops Booleans and texts: SUM(A1) with A1 TRUE is 0.
                if (reference && FAt < FText.size() && (FText[FAt] == ',' || FText[FAt] == ')')) {
                    TakeRange(*reference, aggregate);
                    continue;
                }
                // Anything else, such as A1*2 or 3, is parsed again from its start as an
                // expression, which then must be a number.
                FAt = start;
                aggregate.Take(Expression());
            } while (Take(','));
            if (!Take(')')) throw TCannot();
        }
        if (name == "SUM") return aggregate.Sum;
        if (name == "COUNT") return static_cast<double>(aggregate.Count);
        // With no numbers taken, PRODUCT, MIN and MAX give 0 rather than their starting values 1,
        // infinity or minus infinity.
        if (name == "PRODUCT") return aggregate.Count == 0 ? 0 : aggregate.Product;
        if (name == "MIN") return aggregate.Count == 0 ? 0 : aggregate.Min;
        if (name == "MAX") return aggregate.Count == 0 ? 0 : aggregate.Max;
        if (aggregate.Count == 0) throw TCannot();  // AVERAGE of nothing divides by zero
        return aggregate.Sum / static_cast<double>(aggregate.Count);
    }

    static constexpr int MaxDepth = 200;

    const TWorkbookModel& FModel;
    std::vector<std::vector<TState>> FStates;
    int FDepth = 0;
    std::string_view FText;
    std::size_t FAt = 0;
    std::size_t FSheet = 0;
};

}  // namespace

TFormulaResults Recalculate(const TWorkbookModel& model) {
    // Results are worked out only for a loaded workbook whose values were changed through Value.
    // Otherwise the results are empty.
    if (!model.Loaded || !model.ValuesChanged) return {};
    bool any = false;
    for (const auto& sheet : model.Sheets)
        if (sheet->Loaded)
            for (const pugi::xml_node cell : sheet->Loaded->KeptCells) any = any || IsFormula(cell);
    if (!any) return {};
    TCalculator calculator(model);
    TFormulaResults results(model.Sheets.size());
    for (std::size_t s = 0; s < model.Sheets.size(); ++s) {
        const TSheetModel& sheet = *model.Sheets[s];
        if (!sheet.Loaded) continue;
        // One entry per kept cell. Entries for cells that are not formulas stay
        // default-constructed.
        results[s].resize(sheet.Loaded->KeptCells.size());
        for (std::uint32_t k = 0; k < sheet.Loaded->KeptCells.size(); ++k) {
            if (!IsFormula(sheet.Loaded->KeptCells[k])) continue;
            const std::optional<double> value = calculator.Formula(s, k);
            // Each formula either keeps its computed value or is marked Dropped, so its cached
            // result is discarded.
            results[s][k] = value ? TFormulaResult{TFormulaResult::TKind::Value, *value}
                                  : TFormulaResult{TFormulaResult::TKind::Dropped, 0};
        }
    }
    return results;
}

}  // namespace office::excel
