// Text is measured with Qt's font metrics at 12 points (16 pixels, the size text takes in a
// new document), in the run's font and weight. A font the machine lacks is matched the way
// fontconfig substitutes it, as the other applications on the machine do. A picture counts
// its width in pixels; pixels at 96 per inch are 15 twips each.
#include "office/word/AutoFit.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QString>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "office/word/Text.h"

namespace office::word {

namespace {

constexpr int TwipsPerPixel = 15;
constexpr int CellMargins = 2 * 108;
// Leeway against rounding in another application's layout.
constexpr int Slack = 4 * TwipsPerPixel;

// Fonts need an application object; a process without one gets one on the off-screen
// platform, kept for the rest of the process.
void EnsureGuiApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    static int argc = 3;
    static char program[] = "tabulon";
    static char platformOption[] = "-platform";
    static char platformName[] = "offscreen";
    static char* argv[] = {program, platformOption, platformName, nullptr};
    static QGuiApplication application(argc, argv);
}

class TMeasure {
public:
    explicit TMeasure(const TDocumentModel& model) : FModel(model) { EnsureGuiApplication(); }

    // Width in pixels of `text` in the formatting `props`.
    double Width(const TRunProps& props, std::string_view text) {
        if (text.empty()) return 0;
        const auto key = std::make_pair(props.Font, (props.Bold == 1 ? 1 : 0) | (props.Italic == 1 ? 2 : 0));
        std::unique_ptr<QFontMetricsF>& metrics = FMetrics[key];
        if (!metrics) {
            QFont font(QString::fromStdString(FModel.FontName(props.Font)));
            font.setPixelSize(16);
            font.setBold(props.Bold == 1);
            font.setItalic(props.Italic == 1);
            metrics = std::make_unique<QFontMetricsF>(font);
        }
        return metrics->horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }

private:
    const TDocumentModel& FModel;
    std::map<std::pair<std::uint16_t, int>, std::unique_ptr<QFontMetricsF>> FMetrics;
};

// The widest line and the longest word of a cell, in pixels.
void MeasureCell(const TParagraph& cell, const TDocumentModel& model, TMeasure& measure, double& line, double& word) {
    double current = 0;
    double currentWord = 0;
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
            const double width = model.Images()[run.Picture - 1].Width;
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
            const double width = measure.Width(run.Props, text.substr(start, i - start));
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
            double line = 0, word = 0;
            MeasureCell(table.Cell(r, static_cast<int>(c)), model, measure, line, word);
            wanted[c] = std::max(wanted[c], static_cast<int>(std::ceil(line)));
            least[c] = std::max(least[c], static_cast<int>(std::ceil(word)));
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
    for (std::size_t c = 0; c < columns; ++c) widths[c] += static_cast<int>(room * (wanted[c] - least[c]) / beyond);
    return widths;
}

}  // namespace office::word
