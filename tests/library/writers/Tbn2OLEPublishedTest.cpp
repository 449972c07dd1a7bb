// What form files and the setup dialog see of the office writers: each writer's published
// properties in their declared order, and the columns written into a writer's form file and
// read back, every property of a column and of its title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/writers/Tbn2OLE.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "tests/library/core/PublishedList.h"

using namespace tabulon;

namespace {

// The properties that `cls` publishes after those of TTabulonBaseComponent; a property that it
// publishes again stays in its inherited place.
std::vector<std::string> PublishedAfterTheBase(platform::TClass cls) {
    const std::vector<std::string> all = coretest::PublishedOf(cls);
    const std::size_t base = coretest::PublishedOf(TTabulonBaseComponent::StaticClass()).size();
    return all.size() < base ? all : std::vector<std::string>(all.begin() + static_cast<long>(base), all.end());
}

std::string FontText(const platform::TFont& font) {
    return font.Name() + "/" + std::to_string(font.Size()) + "/" + std::to_string(font.Color()) + "/" +
           std::to_string(font.Style().Mask()) + "/" + std::to_string(font.Charset()) + "/" +
           std::to_string(static_cast<int>(font.Pitch()));
}

// Every property of a column and of its title, one line.
std::string ColumnText(TTbnColumn& column) {
    const TTbnColumnTitle& title = *column.Title();
    return std::to_string(static_cast<int>(column.Alignment())) + "|" + std::to_string(column.Color()) + "|" +
           column.FieldName() + "|" + FontText(*column.Font()) + "|" + std::to_string(column.Width()) + "|" +
           std::to_string(column.Precision()) + "|" + (column.Visible() ? "visible" : "hidden") + "|" +
           title.Caption() + "|" + std::to_string(static_cast<int>(title.Alignment())) + "|" +
           FontText(*title.Font()) + "|" + std::to_string(title.Color()) + "|" +
           std::to_string(static_cast<int>(column.DataType())) + "|" +
           std::to_string(static_cast<int>(column.ColumnKind()));
}

}  // namespace

TEST(OfficeWriters, PublishTheirPropertiesInDeclaredOrder) {
    struct Case {
        const char* Name;
        platform::TClass Class;
        std::vector<std::string> Properties;
        std::size_t Total;  // Name and Tag included
    };
    const std::vector<std::string> wordProperties = {
        // As the cell-writer framework places them...
        "ActionAfterExport: TActionAfterExport = 0", "FileName: string", "AddTitle: Boolean",
        "CharacterSet: TCharacterSet", "Header: TStrings", "Footer: TStrings", "RowsPerFile: Integer = 0",
        "Layout: TTbnLayout = 0", "OnGetCellParams: TMethod",
        // ...then the word processor's own.
        "PageSetup: TTbnPageSetup", "UseCurrentInstance: Boolean = 0", "TemplateFile: string",
        "AutoFitColumns: Boolean = 0", "Password: string, not stored", "ExportStyle: TTabulonStyle"};
    const Case cases[] = {
        {"word processor", TTabulonToWord::StaticClass(), wordProperties, 47},
        {"spreadsheet",
         TTabulonToExcel::StaticClass(),
         {"AutoFitColumns: Boolean = 0", "UseCurrentInstance: Boolean = 0", "ExcelVersion: TMSExcelVersion = 0",
          "TemplateFile: string", "PageSetup: TTbnPageSetup", "FreezeFixed: Boolean = 0",
          "Password: string, not stored", "ActionAfterExport: TActionAfterExport = 0", "FileName: string",
          "AddTitle: Boolean", "CharacterSet: TCharacterSet", "ExportStyle: TTabulonStyle", "Header: TStrings",
          "Footer: TStrings", "OnGetCellParams: TMethod"},
         47},
        {"database table",
         TTabulonToAccess::StaticClass(),
         {"UseCurrentInstance: Boolean = 0", "MSAccessVersion: TMSAccessVersion = 0", "UserName: string",
          "Password: string, not stored", "ActionAfterExport: TActionAfterExport = 0", "FileName: string",
          "TableName: string", "CharacterSet: TCharacterSet", "OnGetCellParams: TMethod"},
         41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(PublishedAfterTheBase(c.Class), c.Properties);
        EXPECT_EQ(coretest::PublishedOf(c.Class).size(), c.Total);
    }
    EXPECT_EQ(coretest::PublishedOf(TTbnPageSetup::StaticClass()),
              (std::vector<std::string>{"Measure: TTbnMeasure = 0", "UseDefault: Boolean = 1", "TopMargin: Single",
                                        "BottomMargin: Single", "LeftMargin: Single", "RightMargin: Single",
                                        "TableWidth: Single", "Orientation: TTbnOrientation = 0"}));
}

// Columns written into a writer's form file come back with every property: one with each
// property away from its default (the title's colour on the column's default and the other
// way round), one with all defaults, and one with long texts outside ASCII.
TEST(OfficeWriters, ColumnsComeBackFromAFormFileWithEveryProperty) {
    TTabulonToWord writer(nullptr);
    writer.SetName("Word1");
    TTbnColumns& columns = *writer.GetColumns();

    TTbnColumn& changed = *columns.Add();
    changed.SetAlignment(platform::taCenter);
    changed.SetColor(platform::clSilver);
    changed.SetFieldName("AMOUNT 'net'");
    changed.Font()->SetName("Courier New");
    changed.Font()->SetSize(14);
    changed.Font()->SetColor(platform::clRed);
    changed.Font()->SetStyle(platform::TFontStyles{platform::fsBold, platform::fsItalic});
    changed.Font()->SetCharset(204);
    changed.Font()->SetPitch(platform::fpFixed);
    changed.SetWidth(25);
    changed.SetPrecision(3);
    changed.SetVisible(false);
    changed.Title()->SetCaption("Amount \"net\"");
    changed.Title()->SetAlignment(platform::taRightJustify);
    changed.Title()->Font()->SetName("Arial");
    changed.Title()->Font()->SetSize(9);
    changed.Title()->Font()->SetStyle(platform::TFontStyles{platform::fsUnderline});
    changed.Title()->SetColor(platform::clWhite);
    changed.SetDataType(ctGraphic);
    changed.SetColumnKind(ckConstant);

    columns.Add();

    TTbnColumn& texts = *columns.Add();
    texts.SetFieldName("Größe");
    texts.Title()->SetCaption("Ein Titel, der länger ist als vierundsechzig Zeichen, damit er umbrochen wird ✓");

    std::vector<std::string> written;
    for (int i = 0; i < columns.Count(); ++i) written.push_back(ColumnText(*columns.GetColumn(i)));
    const std::string form = platform::WriteComponentText(&writer);

    platform::RegisterClass(TTabulonToWord::StaticClass());
    TTabulonToWord read(nullptr);
    platform::ReadComponentText(form, &read);
    ASSERT_EQ(read.GetColumns()->Count(), 3) << form;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ColumnText(*read.GetColumns()->GetColumn(i)), written[static_cast<std::size_t>(i)])
            << "column " << i << "\n" << form;
}
