// The writers and specification texts: the Word writer's default settings line by line, and
// a stored table type loaded into the Excel writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/writers/Tbn2OLE.h"
#include "platform/classes/Stream.h"
#include "platform/forms/Application.h"

using namespace tabulon;

TEST(WordWriterSpecification, DefaultSettingsSavedAsOrders) {
    TTabulonToWord writer(nullptr);
    platform::TStringStream stream;
    writer.SaveSpecificationToStream(stream, "Orders");
    const std::string& text = stream.DataString();
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Splits the text at each CR LF; a trailing piece without CR LF is never added, so the check
    // below needs `start` at the end. For example, "a\r\nb\r\n" gives "a" and "b" with `start` at
    // 6, the text's size.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the last line ends with CR LF";

    // Built from the writer's own default file name, so the test does not fix it; it appears twice
    // in the list below.
    const std::string source = "SourceFileName=" + writer.FileName();
    const std::vector<std::string> expected = {
        "[Common]", "App=" + platform::Application->Title(), "Description=Tabulon: specification",
        "Specification=Orders", "TableType=Word", "AddTitle=0", "BlankIfZero=0", source, "SelectedRecord=0",
        "TableName=", "CharacterSet=0", source, "Options=434", "ExportIfEmpty=1", "ActionAfterExport=0", "",
        "[ExportStyle]", "Style=0", "OddColor=0", "EvenColor=0", "Layout=0", "", "[SendTo]", "Recipient=",
        "Subject=", "OpenDialog=1", "", "[Mappings]", "Count=0", "", "[Header]", "Count=0", "", "[Footer]",
        "Count=0", "", "[Text]", "FieldDelimiter=09", "TextQualifier=00", "RecordSeparator=0D0A", "Fixed=0",
        "RowFirst=0", "RowLast=2147483647"};
    // Only the lines up to the expected ones are compared; of the lines after them, only the last
    // is checked.
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_EQ(lines.back(), "UseRegionalSettings=0");
    EXPECT_EQ(writer.FileName().substr(writer.FileName().size() - 4), ".DOC");
}

// A loaded TableType is matched without regard to case and changes only the extension of the name
// just read, to ".XLS". An unknown type leaves both the type and the name as they were.
TEST(ExcelWriterSpecification, StoredTableTypeGivesTheFileNameJustReadItsExtension) {
    struct Case {
        const char* TableType;
        const char* FileName;
    };
    const std::vector<Case> cases = {
        {"Excel", "C:\\x\\b.XLS"},
        {"excel", "C:\\x\\b.XLS"},
        {"Foo", "C:\\x\\b.doc"},
    };
    for (const Case& c : cases) {
        TTabulonToExcel writer(nullptr);
        // The case's expected type when the stored one is unknown.
        writer.SetTableType(teHTML);
        // Two bare lines with no section header are enough for the load.
        platform::TStringStream stream(std::string("SourceFileName=C:\\x\\b.doc\r\nTableType=") + c.TableType + "\r\n");
        writer.LoadSpecificationFromStream(stream);
        EXPECT_EQ(writer.FileName(), c.FileName) << c.TableType;
        EXPECT_EQ(writer.TableType(), std::string(c.TableType) == "Foo" ? teHTML : teExcel) << c.TableType;
    }
}
