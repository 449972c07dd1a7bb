// The limits of a sheet, reached through whole export runs and read back by openpyxl: all
// 16,384 columns, the 32,767 characters of a cell and the 255 of a page header, and a picture
// taller than the tallest row (the 1,048,576 rows of a sheet are in slow/).
#include "tests/library/writers/excel/ExcelRun.h"

using namespace exceltest;

namespace {

std::string Repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

}  // namespace

// 16,384 visible columns fill the row from A to XFD.
TEST_F(ExcelRun, AllColumnsOfASheetAreWritten) {
    std::vector<Variant> record;
    for (int c = 1; c <= 16384; ++c) {
        AddColumn("C" + std::to_string(c));
        record.emplace_back("v" + std::to_string(c));
    }
    Rows = {record, record};
    Writer->SetAddTitle(true);
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    const std::string copy = Scratch / "wide.xlsx";
    std::filesystem::copy_file(Writer->FileName(), copy);
    EXPECT_EQ(RunPython(LastCellScript, copy), "3|XFD3|v16384");
}

// A text of 32,767 characters is stored whole; one longer fails the run, naming the record
// and the column, and nothing is saved. A page header of 255 characters (its "&L" code
// counted) is kept; a longer one fails the run before any record.
TEST_F(ExcelRun, TextsUpToTheLimitsAreKeptAndLongerOnesRefused) {
    AddColumn("Memo");
    Rows = {{std::string(32767, 'x')}};
    Writer->GetHeader()->SetText(std::string(253, 'h'));
    Writer->SetOptions(Writer->Options() + TQoOptions{soShowMessage});
    DefaultExportAsRealHeaderFooter = true;
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    const std::string copy = Scratch / "limits.xlsx";
    std::filesystem::copy_file(Writer->FileName(), copy);
    EXPECT_EQ(RunPython(R"(
import sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
print(f"{len(sheet['A2'].value)}|{len(sheet.oddHeader.left.text)}")
)",
                        copy),
              "32767|253");

    struct TCase {
        const char* Name;
        std::string Header;
        std::string Memo;
        const char* Message;
    };
    const TCase cases[] = {
        {"text", "h", std::string(40000, 'x'),
         "Record 1, column 1 (Memo): the text has 40000 characters, more than the 32767 a cell of a workbook holds"},
        // Characters beyond the basic plane count twice, as the application counts them.
        {"wide characters", "h", Repeated("\xF0\x9F\x98\x80", 16384), "Record 1, column 1 (Memo): the text has 32768 characters"},
        {"header", std::string(254, 'h'), "short",
         "The page header has 256 characters; a page header or footer holds at most 255"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes.Requests.clear();
        Rows = {{c.Memo}};
        Writer->GetHeader()->SetText(c.Header);
        Writer->SetFileName(Scratch / (std::string(c.Name) + ".xls"));
        Writer->Execute();
        EXPECT_EQ(Writer->Statistic()->Result(), erFailed);
        ASSERT_EQ(BoxTexts().size(), 1u);
        EXPECT_NE(BoxTexts()[0].find(c.Message), std::string::npos) << BoxTexts()[0];
        EXPECT_FALSE(std::filesystem::exists(Writer->FileName()));
    }
    DefaultExportAsRealHeaderFooter = false;
}

// A picture 500 pixels high: its row takes the tallest height a row has, 409 points, and the
// picture keeps its size.
TEST_F(ExcelRun, APictureTallerThanARowKeepsItsSize) {
    UsePictures({{"Tall", packagetest::Bmp(100, 500, 3)}});
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    const TLines dump = Dump(Writer->FileName());
    EXPECT_EQ(Only(dump, "I|"), TLines{"I|Data|B1|100|500"});
    EXPECT_EQ(Only(dump, "R|Data|1|"), TLines{"R|Data|1|409.0"});
}
