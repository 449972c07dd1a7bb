// The tool that the build runs to write the table program's sample table: animals.dbf and its
// memo file animals.dbt in the folder given as its one argument (made when missing), which the
// build places where the alias "DBDEMOS" looks, the folder "data" beside the programs. Ten
// animals, each with a name, its size (cm) and weight (kg), where it lives, and a bitmap of
// our own drawing: a simple figure of the animal over its ground, with its name below. The
// output is the same on every run. On failure the tool says why, leaves no table behind and
// ends with status 1.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/classes/Stream.h"
#include "platform/db/DbfFile.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"

// Under the sanitizers: fontconfig keeps the fonts that text drawing asked it for until the
// process ends, and glibc its locale data; neither is a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:__argz_add_sep\nleak:_nl_find_locale\nleak:_nl_load_locale\nleak:libfontconfig.so\n";
}

namespace {

using platform::RGB;
using platform::TCanvas;
using platform::TColor;

constexpr int PictureWidth = 200;
constexpr int PictureHeight = 150;
constexpr int GroundTop = 100;   // the ground starts here
constexpr int NameTop = 124;     // the name band below the ground

// The figure an animal is drawn as.
enum class TFigure { Quadruped, LongNeck, Bird, Swimmer, Shell };

struct TAnimal {
    const char* Name;
    int Size;    // cm
    int Weight;  // kg
    const char* Area;
    TFigure Figure;
    TColor Body;
    TColor Detail;  // stripes, beak, shell pattern, fins
    TColor Ground;
};

constexpr TColor Savanna = RGB(214, 190, 120);
constexpr TColor Grass = RGB(120, 180, 90);
constexpr TColor Ice = RGB(235, 240, 250);
constexpr TColor Sea = RGB(40, 110, 190);
constexpr TColor Sand = RGB(230, 210, 160);

const TAnimal Animals[] = {
    {"Elephant", 600, 5400, "Savanna, Africa", TFigure::Quadruped, RGB(140, 140, 150), RGB(250, 250, 240), Savanna},
    {"Giraffe", 500, 1200, "Savanna, Africa", TFigure::LongNeck, RGB(230, 180, 60), RGB(150, 90, 30), Savanna},
    {"Zebra", 240, 350, "Grassland, Africa", TFigure::Quadruped, RGB(250, 250, 250), RGB(20, 20, 20), Grass},
    {"Kangaroo", 150, 85, "Bush, Australia", TFigure::LongNeck, RGB(190, 120, 70), RGB(120, 70, 40), Sand},
    {"Penguin", 100, 30, "Coast, Antarctica", TFigure::Bird, RGB(30, 30, 40), RGB(250, 160, 30), Ice},
    {"Flamingo", 140, 3, "Lagoons, Africa", TFigure::Bird, RGB(245, 130, 170), RGB(40, 40, 40), Sand},
    {"Owl", 60, 2, "Forests, Europe", TFigure::Bird, RGB(150, 110, 70), RGB(250, 200, 40), Grass},
    {"Dolphin", 250, 200, "Oceans, worldwide", TFigure::Swimmer, RGB(110, 130, 160), RGB(80, 95, 125), Sea},
    {"Tortoise", 120, 250, "Galapagos Islands", TFigure::Shell, RGB(150, 140, 90), RGB(80, 110, 50), Sand},
    {"Hedgehog", 25, 1, "Gardens, Europe", TFigure::Shell, RGB(200, 170, 130), RGB(90, 60, 40), Grass},
};

// Fills left,top up to but not including right,bottom.
void Rect(TCanvas& c, int left, int top, int right, int bottom, TColor color) {
    c.Brush()->SetColor(color);
    c.FillRect(platform::TRect{left, top, right, bottom});
}

// Fills the ellipse around cx,cy with radii rx and ry.
void Ellipse(TCanvas& c, double cx, double cy, double rx, double ry, TColor color) {
    for (int y = static_cast<int>(cy - ry); y <= static_cast<int>(cy + ry) + 1; ++y)
        for (int x = static_cast<int>(cx - rx); x <= static_cast<int>(cx + rx) + 1; ++x) {
            const double dx = (x + 0.5 - cx) / rx;
            const double dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) c.SetPixels(x, y, color);
        }
}

// Fills the triangle with corners a, b and c.
void Triangle(TCanvas& c, double ax, double ay, double bx, double by, double cx, double cy, TColor color) {
    const auto side = [](double px, double py, double qx, double qy, double x, double y) {
        return (qx - px) * (y - py) - (qy - py) * (x - px);
    };
    const int left = static_cast<int>(std::floor(std::min({ax, bx, cx})));
    const int right = static_cast<int>(std::ceil(std::max({ax, bx, cx})));
    const int top = static_cast<int>(std::floor(std::min({ay, by, cy})));
    const int bottom = static_cast<int>(std::ceil(std::max({ay, by, cy})));
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            const double d1 = side(ax, ay, bx, by, px, py);
            const double d2 = side(bx, by, cx, cy, px, py);
            const double d3 = side(cx, cy, ax, ay, px, py);
            const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
            const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
            if (!(negative && positive)) c.SetPixels(x, y, color);
        }
}

// An eye with its pupil looking ahead (to the right).
void Eye(TCanvas& c, double x, double y) {
    Ellipse(c, x, y, 3, 3, platform::clWhite);
    Ellipse(c, x + 0.5, y, 1.5, 1.5, platform::clBlack);
}

// Four legs, a body and a head: with trunk, ear and tusk for the elephant, else with stripes.
void DrawQuadruped(TCanvas& c, const TAnimal& a) {
    const bool trunk = std::string(a.Name) == "Elephant";
    for (const int x : {62, 78, 118, 134}) Rect(c, x, 72, x + 10, 106, a.Body);
    Ellipse(c, 98, 64, 48, 24, a.Body);
    Rect(c, 44, 60, 50, 64, a.Body);  // tail
    if (!trunk)
        for (int x = 70; x <= 130; x += 12) Rect(c, x, 44, x + 5, 84, a.Detail);  // stripes
    Ellipse(c, 150, 46, 18, 16, a.Body);
    if (trunk) {
        Ellipse(c, 140, 46, 12, 18, RGB(120, 120, 130));  // ear
        Rect(c, 160, 50, 168, 92, a.Body);
        Rect(c, 152, 60, 160, 64, a.Detail);  // tusk
    } else {
        Triangle(c, 140, 34, 146, 18, 152, 32, a.Body);  // ear
        Ellipse(c, 166, 52, 9, 7, a.Body);               // muzzle
    }
    Eye(c, 154, 40);
}

// The giraffe on its long neck, or the kangaroo sitting up.
void DrawLongNeck(TCanvas& c, const TAnimal& a) {
    const bool giraffe = std::string(a.Name) == "Giraffe";
    if (giraffe) {
        for (const int x : {66, 80, 112, 126}) Rect(c, x, 70, x + 8, 106, a.Body);
        Ellipse(c, 96, 64, 40, 18, a.Body);
        Triangle(c, 112, 62, 134, 62, 150, 20, a.Body);  // neck
        for (const auto& [x, y] : {std::pair{80, 60}, {98, 68}, {112, 56}, {132, 44}, {90, 56}})
            Ellipse(c, x, y, 5, 4, a.Detail);
        Ellipse(c, 154, 18, 13, 8, a.Body);
        Rect(c, 146, 4, 149, 12, a.Detail);
        Eye(c, 154, 15);
    } else {
        // Sitting up on its hind legs and tail.
        Triangle(c, 50, 104, 96, 84, 96, 96, a.Body);  // tail
        Ellipse(c, 100, 74, 26, 30, a.Body);
        Rect(c, 100, 98, 140, 106, a.Detail);  // foot
        Ellipse(c, 120, 54, 5, 14, a.Detail);  // arm
        Ellipse(c, 116, 36, 14, 12, a.Body);
        Triangle(c, 106, 30, 108, 10, 114, 26, a.Body);  // ears
        Triangle(c, 114, 26, 120, 8, 122, 26, a.Body);
        Ellipse(c, 130, 40, 8, 6, a.Body);
        Eye(c, 120, 32);
    }
}

// A bird upright: the flamingo on one leg, the owl with its tufts, else a penguin's shape.
void DrawBird(TCanvas& c, const TAnimal& a) {
    const std::string name = a.Name;
    if (name == "Flamingo") {
        Rect(c, 98, 62, 101, 106, a.Detail);
        Ellipse(c, 94, 56, 26, 14, a.Body);
        Rect(c, 114, 20, 120, 56, a.Body);  // neck
        Ellipse(c, 122, 18, 9, 8, a.Body);
        Triangle(c, 128, 16, 140, 22, 128, 26, a.Detail);  // beak
        Eye(c, 122, 16);
        return;
    }
    const bool owl = name == "Owl";
    Rect(c, 88, 96, 96, 106, a.Detail);
    Rect(c, 104, 96, 112, 106, a.Detail);
    Ellipse(c, 100, 66, 26, 34, a.Body);
    Ellipse(c, 100, 72, 17, 26, owl ? RGB(220, 190, 150) : platform::clWhite);  // belly
    Ellipse(c, 100, 28, 18, 16, a.Body);
    if (owl) {
        Triangle(c, 84, 18, 86, 4, 94, 16, a.Body);  // ear tufts
        Triangle(c, 106, 16, 114, 4, 116, 18, a.Body);
        Ellipse(c, 92, 28, 6, 6, a.Detail);
        Ellipse(c, 108, 28, 6, 6, a.Detail);
        Ellipse(c, 92, 28, 2.5, 2.5, platform::clBlack);
        Ellipse(c, 108, 28, 2.5, 2.5, platform::clBlack);
        Triangle(c, 97, 34, 103, 34, 100, 42, RGB(90, 70, 40));
    } else {
        Eye(c, 94, 24);
        Eye(c, 106, 24);
        Triangle(c, 95, 32, 105, 32, 100, 40, a.Detail);
    }
}

// A body in the water with tail, fins and snout.
void DrawSwimmer(TCanvas& c, const TAnimal& a) {
    Triangle(c, 30, 40, 44, 60, 30, 80, a.Detail);  // tail
    Ellipse(c, 96, 60, 56, 18, a.Body);
    Ellipse(c, 100, 66, 40, 9, RGB(200, 210, 225));  // belly
    Triangle(c, 84, 44, 100, 22, 108, 44, a.Detail);  // fin
    Triangle(c, 92, 70, 110, 70, 96, 86, a.Detail);
    Ellipse(c, 160, 64, 12, 5, a.Body);  // snout
    Eye(c, 138, 56);
}

// A low dome on short legs: a patterned shell, or spines for the hedgehog.
void DrawShell(TCanvas& c, const TAnimal& a) {
    const bool spiky = std::string(a.Name) == "Hedgehog";
    if (spiky)
        for (int i = 0; i <= 12; ++i) {
            const double angle = 3.14159265 * (0.04 + 0.92 * i / 12.0);
            Triangle(c, 98 - std::cos(angle - 0.12) * 40, 100 - std::sin(angle - 0.12) * 30,
                     98 - std::cos(angle) * 52, 100 - std::sin(angle) * 42, 98 - std::cos(angle + 0.12) * 40,
                     100 - std::sin(angle + 0.12) * 30, a.Detail);
        }
    Ellipse(c, 98, 100, 44, 34, a.Detail);
    // Only the upper half of the body stands above the ground line.
    Rect(c, 50, GroundTop, 148, NameTop, a.Ground);
    for (const int x : {62, 80, 108, 126}) Rect(c, x, 96, x + 9, 108, a.Body);
    if (!spiky)
        for (const auto& [x, y] : {std::pair{80, 88}, {98, 78}, {116, 88}, {98, 94}})
            Ellipse(c, x, y, 8, 5, RGB(190, 170, 90));
    Ellipse(c, 150, 92, 13, 10, a.Body);
    Eye(c, 152, 88);
}

// The BMP file of the animal's picture: sky, ground, the figure, and its name on a white band.
std::string Draw(const TAnimal& a) {
    platform::TBitmap bitmap;
    bitmap.SetSize(PictureWidth, PictureHeight);
    TCanvas& c = *bitmap.Canvas();
    Rect(c, 0, 0, PictureWidth, GroundTop, RGB(170, 210, 245));
    Rect(c, 0, GroundTop, PictureWidth, NameTop, a.Ground);
    switch (a.Figure) {
        case TFigure::Quadruped: DrawQuadruped(c, a); break;
        case TFigure::LongNeck: DrawLongNeck(c, a); break;
        case TFigure::Bird: DrawBird(c, a); break;
        case TFigure::Swimmer: DrawSwimmer(c, a); break;
        case TFigure::Shell: DrawShell(c, a); break;
    }
    Rect(c, 0, NameTop, PictureWidth, PictureHeight, platform::clWhite);
    c.Font()->SetName("DejaVu Sans");
    c.Font()->SetSize(12);
    c.Font()->SetStyle(platform::TFontStyles{platform::TFontStyle::fsBold});
    c.Font()->SetColor(platform::clBlack);
    c.Brush()->SetStyle(platform::bsClear);
    const std::string name = a.Name;
    c.TextOut((PictureWidth - c.TextWidth(name)) / 2, NameTop + (PictureHeight - NameTop - c.TextHeight(name)) / 2,
              name);
    platform::TStringStream file;
    bitmap.SaveToStream(file);
    return file.DataString();
}

// Writes the table into `folder`.
void WriteTable(const std::string& folder) {
    std::filesystem::create_directories(folder);
    platform::TDbfWriter writer(folder + "/animals.dbf", {{"NAME", 'C', 10, 0},
                                                          {"SIZE", 'N', 4, 0},
                                                          {"WEIGHT", 'N', 4, 0},
                                                          {"AREA", 'C', 20, 0},
                                                          {"BMP", 'B', 10, 0}});
    for (const TAnimal& a : Animals) {
        writer.SetString(0, a.Name);
        writer.SetInteger(1, a.Size);
        writer.SetInteger(2, a.Weight);
        writer.SetString(3, a.Area);
        writer.SetBlob(4, Draw(a));
        writer.Post();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    try {
        WriteTable(folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        std::error_code ignored;
        std::filesystem::remove(folder + "/animals.dbf", ignored);
        std::filesystem::remove(folder + "/animals.dbt", ignored);
        return 1;
    }
    return 0;
}
