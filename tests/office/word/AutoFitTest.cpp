// Column widths fitted to contents: the widest line when the table fits the text width,
// else the longest word and a share of the rest; pictures by their pixels.
#include "office/word/AutoFit.h"

#include <gtest/gtest.h>

using namespace office::word;

namespace {

constexpr int Page = 9360;  // 6.5 inches of text width

void Put(TTableData& table, int row, int column, const std::string& text) {
    table.Cell(row, column).InsertText(0, text);
}

}  // namespace

TEST(AutoFitTest, ColumnsTakeTheirWidestLineWhenTheTableFits) {
    TDocumentModel model;
    TTableData table(2, 3, 1000);
    Put(table, 0, 0, "Name");
    Put(table, 1, 0, "Kauai Dive Shoppe");
    Put(table, 0, 1, "City");
    Put(table, 1, 2, "short\rand a longer second line");
    const std::vector<int> widths = FitColumns(table, model, Page);
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_GT(widths[0], widths[1]);
    EXPECT_GT(widths[2], widths[0]);  // the longer of its two lines counts
    // Each holds its text: about 7 to 12 pixels (105 to 180 twips) a character at 12 points.
    EXPECT_GT(widths[0], 17 * 105);
    EXPECT_LT(widths[0], 17 * 180 + 400);
    EXPECT_LE(widths[0] + widths[1] + widths[2], Page);

    // Bold is wider; a bigger picture widens its column by its pixels (15 twips each).
    TTableData bold(1, 1, 1000);
    Put(bold, 0, 0, "Kauai Dive Shoppe");
    bold.Cell(0, 0).ChangeProps(0, 17, true, [](TRunProps& p) { p.Bold = 1; });
    EXPECT_GT(FitColumns(bold, model, Page)[0], widths[0]);
    TImage image;
    image.Width = 200;
    image.Height = 10;
    TTableData picture(1, 1, 1000);
    picture.Cell(0, 0).ReplaceByPicture(model.AddImage(image));
    EXPECT_EQ(FitColumns(picture, model, Page)[0], 200 * 15 + 216 + 60);
}

TEST(AutoFitTest, TooWideContentSharesTheTextWidthAboveEachLongestWord) {
    TDocumentModel model;
    TTableData table(1, 2, 1000);
    std::string words;
    for (int i = 0; i < 60; ++i) words += "word ";
    Put(table, 0, 0, words);
    Put(table, 0, 1, "tiny");
    const std::vector<int> widths = FitColumns(table, model, Page);
    EXPECT_LE(widths[0] + widths[1], Page);
    EXPECT_GE(widths[0] + widths[1], Page - 2);
    EXPECT_GT(widths[0], widths[1]);
    // The short column keeps what its word needs.
    TTableData alone(1, 1, 1000);
    Put(alone, 0, 0, "tiny");
    EXPECT_EQ(widths[1], FitColumns(alone, model, Page)[0]);
}
