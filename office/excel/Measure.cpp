// Fonts need an application object; a process without one gets one on the off-screen
// platform, kept for the rest of the process. Metrics are made once per distinct font.
#include "office/excel/Measure.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QString>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "office/excel/CellText.h"

namespace office::excel {

namespace {

// Does nothing when any application object already exists. Otherwise it builds one on the
// offscreen platform. The arguments are static because the application keeps pointers into argv
// for as long as it lives.
void EnsureGuiApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    static int argc = 3;
    static char program[] = "tabulon";
    static char platformOption[] = "-platform";
    static char platformName[] = "offscreen";
    static char* argv[] = {program, platformOption, platformName, nullptr};
    static QGuiApplication application(argc, argv);
}

// Keeps one metrics object per font index, made on first use. FModel is a reference, so the model
// must outlive the measurer.
class TMeasure {
public:
    explicit TMeasure(const TWorkbookModel& model) : FModel(model) { EnsureGuiApplication(); }

    double Width(std::uint32_t fontIndex, const std::string& text) {
        std::unique_ptr<QFontMetricsF>& metrics = FMetrics[fontIndex];
        if (!metrics) {
            const TFontSpec& spec = FModel.Styles.Fonts[fontIndex];
            QFont font(QString::fromStdString(spec.Name));
            // Converts points to pixels at 96 per inch: 11 points gives 11 * 96 / 72 = 14.67,
            // which rounds to 15 pixels. The size is never less than 1 pixel.
            font.setPixelSize(std::max(1, static_cast<int>(std::lround(spec.Size * 96 / 72))));
            font.setBold(spec.Bold);
            font.setItalic(spec.Italic);
            metrics = std::make_unique<QFontMetricsF>(font);
        }
        return metrics->horizontalAdvance(QString::fromStdString(text));
    }

private:
    const TWorkbookModel& FModel;
    std::map<std::uint32_t, std::unique_ptr<QFontMetricsF>> FMetrics;
};

}  // namespace

void FitColumns(const TWorkbookModel& model, TSheetModel& sheet, const TArea& area) {
    TMeasure measure(model);
    std::map<int, double> widest;  // pixels by column
    // Rows past the sheet's row count are never visited, whatever the area's bottom.
    const int lastRow = std::min(area.Bottom, sheet.RowCount());
    for (int r = area.Top; r <= lastRow; ++r) {
        const TRowData* row = sheet.Row(r);
        for (const TCell& cell : row->Cells) {
            // Cell columns count from 0 and the area counts from 1, so the column is shifted
            // before the bounds test.
            const int column = cell.Column + 1;
            if (column < area.Left || column > area.Right) continue;
            const TStyle& style = model.Styles.Style(cell.Style);
            std::string text;
            switch (cell.Kind) {
                case TCellKind::String:
                    text = model.Strings[cell.String];
                    break;
                case TCellKind::Number:
                    text = DisplayText(cell.Number, model.Styles.NumberFormats[style.NumberFormat]);
                    break;
                case TCellKind::Boolean:
                    text = cell.Number != 0 ? "TRUE" : "FALSE";
                    break;
                case TCellKind::Blank:
                case TCellKind::Kept:
                    continue;
            }
            // A text of several lines is as wide as its widest line.
            double pixels = 0;
            std::size_t start = 0;
            // For "a\nbc": start 0 finds end 1 and measures "a", then start 2 finds no line feed,
            // so end is 4 and "bc" is measured. Start then becomes 5 and the loop stops. An empty
            // text is measured once, as empty.
            while (start <= text.size()) {
                const std::size_t end = std::min(text.find('\n', start), text.size());
                pixels = std::max(pixels, measure.Width(style.Font, text.substr(start, end - start)));
                start = end + 1;
            }
            double& best = widest[column];
            best = std::max(best, pixels);
        }
    }
    for (const auto& [column, pixels] : widest) {
        // Whole pixels plus the padding, then the characters the application shows.
        const double characters = std::ceil(pixels + 1) / DigitWidth;
        TColumnData& data = sheet.EditColumn(column);
        // The width is rounded up to hundredths (1442.86 becomes 1443, giving 14.43) and capped at
        // 255.
        data.Width = std::min(255.0, std::ceil(characters * 100) / 100);
        data.Hidden = false;
    }
}

}  // namespace office::excel
