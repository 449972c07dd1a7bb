// The sample table that the build writes beside Tessor, read by the independent dBASE reader
// (Perl's XBase module, under Debian's own perl): its five fields, its ten animals and a valid
// bitmap for each; the tool writes the same table again on every run, and a folder it cannot
// make fails it without a table left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/classes/Stream.h"
#include "platform/db/DbfFile.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "tests/office/word/WordTestSupport.h"

namespace {

std::string SampleTable() { return std::string(TESSOR_PROGRAM_DIR) + "/data/animals.dbf"; }

// Prints the table's fields (name, type, length, decimals), then one line per record: the four
// plain values and what the BMP value is as a bitmap file (its signature, whether its stored
// size is its length, width x height, bits per pixel).
const char* const PerlReader = R"(
my $t = XBase->new($ARGV[0]) or die XBase->errstr;
my @names = $t->field_names;
my @types = $t->field_types;
my @lengths = $t->field_lengths;
my @decimals = $t->field_decimals;
print join(",", map { "$names[$_] $types[$_] $lengths[$_] $decimals[$_]" } 0 .. $#names), "\n";
for my $i (0 .. $t->last_record) {
    my ($deleted, $name, $size, $weight, $area, $bmp) = $t->get_record($i);
    my ($magic, $fileSize) = unpack("a2 V", $bmp);
    my ($width, $height, $planes, $bits) = unpack("V l< v v", substr($bmp, 18, 12));
    printf("%d|%s|%d|%d|%s|%s,%s,%dx%d,%d\n", $deleted, $name, $size, $weight, $area, $magic,
           $fileSize == length($bmp) ? "whole" : "cut", $width, $height, $bits);
}
)";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

TEST(SampleTable, TheIndependentReaderFindsFiveFieldsAndTenAnimalsWithTheirBitmaps) {
    wordtest::TScratch scratch;
    wordtest::WriteFile(scratch / "read.pl", PerlReader);
    int status = 0;
    const std::string out = wordtest::RunProgram({"/usr/bin/perl", "-MXBase", scratch / "read.pl", SampleTable()}, status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(Lines(out), (std::vector<std::string>{
                              "NAME C 10 0,SIZE N 4 0,WEIGHT N 4 0,AREA C 20 0,BMP B 10 0",
                              "0|Elephant|600|5400|Savanna, Africa|BM,whole,200x150,24",
                              "0|Giraffe|500|1200|Savanna, Africa|BM,whole,200x150,24",
                              "0|Zebra|240|350|Grassland, Africa|BM,whole,200x150,24",
                              "0|Kangaroo|150|85|Bush, Australia|BM,whole,200x150,24",
                              "0|Penguin|100|30|Coast, Antarctica|BM,whole,200x150,24",
                              "0|Flamingo|140|3|Lagoons, Africa|BM,whole,200x150,24",
                              "0|Owl|60|2|Forests, Europe|BM,whole,200x150,24",
                              "0|Dolphin|250|200|Oceans, worldwide|BM,whole,200x150,24",
                              "0|Tortoise|120|250|Galapagos Islands|BM,whole,200x150,24",
                              "0|Hedgehog|25|1|Gardens, Europe|BM,whole,200x150,24",
                          }));
}

TEST(SampleTable, EachPictureIsADrawingOfItsOwn) {
    platform::TDbfReader reader(SampleTable());
    ASSERT_EQ(reader.RecordCount(), 10);
    std::vector<std::string> pictures;
    for (int i = 0; i < reader.RecordCount(); ++i) {
        const std::string bytes = reader.Value(i, 4).AsString();
        platform::TStringStream stream(bytes);
        platform::TBitmap bitmap;
        bitmap.LoadFromStream(stream);
        ASSERT_EQ(bitmap.Width(), 200);
        // Sky above, the white band of the name below, and the figure in between: more than
        // sky and ground in the middle rows.
        EXPECT_EQ(bitmap.Canvas()->Pixels(2, 2), platform::RGB(170, 210, 245));
        EXPECT_EQ(bitmap.Canvas()->Pixels(2, 147), platform::clWhite);
        int name = 0;
        for (int y = 124; y < 150; ++y)
            for (int x = 0; x < 200; ++x) name += bitmap.Canvas()->Pixels(x, y) != platform::clWhite ? 1 : 0;
        EXPECT_GT(name, 50) << "no name drawn in picture " << i;
        for (const std::string& other : pictures) EXPECT_NE(other, bytes);
        pictures.push_back(bytes);
    }
}

TEST(SampleTable, TheToolWritesTheSameTableOnEveryRunAndLeavesNoneWhenItFails) {
    wordtest::TScratch scratch;
    int status = 0;
    wordtest::RunProgram({TESSOR_SAMPLE_DATA_TOOL, scratch / "data"}, status);
    ASSERT_EQ(status, 0);
    const std::string built = std::string(TESSOR_PROGRAM_DIR) + "/data/";
    EXPECT_EQ(wordtest::ReadFile(scratch / "data/animals.dbf"), wordtest::ReadFile(built + "animals.dbf"));
    EXPECT_EQ(wordtest::ReadFile(scratch / "data/animals.dbt"), wordtest::ReadFile(built + "animals.dbt"));

    // A folder that cannot be made: under a file.
    wordtest::WriteFile(scratch / "file", "x");
    wordtest::RunProgram({TESSOR_SAMPLE_DATA_TOOL, scratch / "file/data"}, status);
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(std::filesystem::exists(scratch / "file/data/animals.dbf"));
    wordtest::RunProgram({TESSOR_SAMPLE_DATA_TOOL}, status);
    EXPECT_EQ(status, 2);
}

}  // namespace
