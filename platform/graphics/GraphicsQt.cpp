// The bridge to the drawing library: the lazily made application object (or the maker of a
// richer one), and colours and fonts in the library's terms.
#include "platform/graphics/GraphicsQt_p.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QStringList>

#include <cmath>

#include "platform/rtl/SysUtils.h"

namespace platform::graphics_qt {

namespace {

void (*applicationMaker)() = nullptr;

// The families the platform's forms and documents name, painted in the metric-compatible
// families that Linux has, so that captions take the room they were laid out for. DejaVu
// stays behind them for a machine without those.
void InstallFontSubstitutions() {
    static const bool installed = [] {
        struct Substitution {
            const char* Family;
            const char* Compatible;
            const char* Fallback;
        };
        for (const Substitution& s : {Substitution{"MS Sans Serif", "Liberation Sans", "DejaVu Sans"},
                                      Substitution{"Arial", "Liberation Sans", "DejaVu Sans"},
                                      Substitution{"Times New Roman", "Liberation Serif", "DejaVu Serif"},
                                      Substitution{"Courier New", "Liberation Mono", "DejaVu Sans Mono"}})
            QFont::insertSubstitutions(QString::fromLatin1(s.Family),
                                       {QString::fromLatin1(s.Compatible), QString::fromLatin1(s.Fallback)});
        return true;
    }();
    (void)installed;
}

}  // namespace

void SetApplicationMaker(void (*maker)()) { applicationMaker = maker; }

void EnsureGuiApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    if (applicationMaker != nullptr) {
        applicationMaker();
        if (QCoreApplication::instance() != nullptr) return;
    }
    // The application keeps references to argc and argv, so they live as long as it does.
    static int argc = 3;
    static char program[] = "tabulon";
    static char platformOption[] = "-platform";
    static char platformName[] = "offscreen";
    static char* argv[] = {program, platformOption, platformName, nullptr};
    static QGuiApplication application(argc, argv);
}

QRgb ToQRgb(TColor color) {
    const TColor rgb = ColorToRGB(color);
    return qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor FromQRgb(QRgb rgb) {
    return RGB(static_cast<std::uint8_t>(qRed(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
               static_cast<std::uint8_t>(qBlue(rgb)));
}

QFont ToQFont(const TFont& font) {
    EnsureGuiApplication();
    const bool fixed = font.Pitch() == fpFixed;
    const QString fallback = fixed ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans");
    InstallFontSubstitutions();
    // Qt tries a family's substitutes only after every family of the list, so a family that
    // has them brings its own fallback.
    const QString family = QString::fromStdString(font.Name());
    QStringList families{family};
    if (QFont::substitutes(family).isEmpty()) families << fallback;

    QFont result;
    result.setFamilies(families);
    result.setStyleHint(fixed ? QFont::Monospace : QFont::SansSerif);
    result.setFixedPitch(fixed);
    const TFontStyles style = font.Style();
    result.setBold(style.Contains(fsBold));
    result.setItalic(style.Contains(fsItalic));
    result.setUnderline(style.Contains(fsUnderline));
    result.setStrikeOut(style.Contains(fsStrikeOut));

    // A negative height is the character height (the em size); a positive one is the cell
    // height, ascent plus descent, which is scaled to an em size by the font's own metrics;
    // 0 asks for the default size.
    const int height = font.Height();
    if (height < 0) {
        result.setPixelSize(-height);
    } else if (height == 0) {
        result.setPixelSize(11);
    } else {
        result.setPixelSize(height);
        const qreal cell = QFontMetricsF(result).height();
        const int em = cell > 0 ? static_cast<int>(std::lround(height * height / cell)) : height;
        result.setPixelSize(em > 0 ? em : 1);
    }
    return result;
}

}  // namespace platform::graphics_qt
