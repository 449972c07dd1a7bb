// Text is measured with the graphics layer's canvas at 12 points (the size text takes in a
// new document), in the run's font and weight; a picture counts its width in pixels.
// Pixels at 96 per inch are 15 twips each.
#include "office/word/AutoFit.h"

#include <algorithm>

#include "office/word/Text.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

namespace office::word {

namespace {

constexpr int TwipsPerPixel = 15;
constexpr int CellMargins = 2 * 108;
// Leeway against rounding in another application's layout.
constexpr int Slack = 4 * TwipsPerPixel;

class TMeasure {
public:
    explicit TMeasure(const TDocumentModel& model) : FModel(model) {
        FBitmap.SetSize(1, 1);
        FBitmap.Canvas()->Font()->SetSize(12);
    }

    // Width in pixels of `text` in the formatting `props`.
    int Width(const TRunProps& props, std::string_view text) {
        if (text.empty()) return 0;
        platform::TFont& font = *FBitmap.Canvas()->Font();
        font.SetName(FModel.FontName(props.Font));
        platform::TFontStyles style;
        if (props.Bold == 1) style.Include(platform::fsBold);
        if (props.Italic == 1) style.Include(platform::fsItalic);
        font.SetStyle(style);
        return FBitmap.Canvas()->TextWidth(std::string(text));
    }

private:
    const TDocumentModel& FModel;
    platform::TBitmap FBitmap;
};

// The widest line and the longest word of a cell, in pixels.
void MeasureCell(const TParagraph& cell, const TDocumentModel& model, TMeasure& measure, int& line, int& word) {
    int current = 0;
    int currentWord = 0;
    const auto endWord = [&] {
        word = std::max(word, currentWord);
        currentWord = 0;
    };
    const auto endLine = [&] {
        endWord();
        line = std::max(line, current);
        current = 0;
    };
    for (const TRun& run : cell.Runs) {
        if (run.Picture != 0) {
            const int width = model.Images()[run.Picture - 1].Width;
            current += width;
            currentWord += width;
            continue;
        }
        std::size_t start = 0;
        const std::string_view text = run.Text;
        for (std::size_t i = 0; i <= text.size(); ++i) {
            const char c = i < text.size() ? text[i] : '\0';
            const bool breaksLine = c == ParagraphMark || c == LineBreak || c == PageBreak;
            if (i < text.size() && c != ' ' && c != Tab && !breaksLine) continue;
            const int width = measure.Width(run.Props, text.substr(start, i - start));
            current += width;
            currentWord += width;
            if (i < text.size()) {
                if (breaksLine) {
                    endLine();
                } else {
                    endWord();
                    current += measure.Width(run.Props, c == Tab ? "    " : " ");
                }
            }
            start = i + 1;
        }
    }
    endLine();
}

}  // namespace

std::vector<int> FitColumns(const TTableData& table, const TDocumentModel& model, int available) {
    TMeasure measure(model);
    const std::size_t columns = static_cast<std::size_t>(table.Columns());
    std::vector<int> wanted(columns, 0);
    std::vector<int> least(columns, 0);
    for (int r = 0; r < table.Rows(); ++r)
        for (std::size_t c = 0; c < columns; ++c) {
            int line = 0, word = 0;
            MeasureCell(table.Cell(r, static_cast<int>(c)), model, measure, line, word);
            wanted[c] = std::max(wanted[c], line);
            least[c] = std::max(least[c], word);
        }
    long long wantedTotal = 0, leastTotal = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        wanted[c] = wanted[c] * TwipsPerPixel + CellMargins + Slack;
        least[c] = least[c] * TwipsPerPixel + CellMargins + Slack;
        wantedTotal += wanted[c];
        leastTotal += least[c];
    }
    if (wantedTotal <= available || leastTotal >= available) return wantedTotal <= available ? wanted : least;
    // Each column its longest word, and the room left in proportion to what it wants beyond.
    std::vector<int> widths(least);
    const long long room = available - leastTotal;
    const long long beyond = wantedTotal - leastTotal;
    for (std::size_t c = 0; c < columns; ++c)
        widths[c] += static_cast<int>(room * (wanted[c] - least[c]) / beyond);
    return widths;
}

}  // namespace office::word
