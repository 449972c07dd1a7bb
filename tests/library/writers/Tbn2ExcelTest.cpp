// The spreadsheet writer as a component: its defaults, its helpers (column letters, number
// formats, alignment codes) and its place in a form file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "library/writers/Tbn2OLE.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Reader.h"
#include "platform/classes/TypInfo.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/FileName.h"

using namespace tabulon;

// Columns count in base 26 with no zero digit: Z is 26, so 27 wraps to AA, 52 is AZ and 53 is BA;
// 702 is 26*26+26, giving ZZ, and 703 starts a third letter. Zero and negative numbers give an
// empty name.
TEST(TabulonToExcel, ExcelColumnNameCountsInLettersWithoutAZero) {
    const std::pair<int, const char*> cases[] = {{1, "A"},   {26, "Z"},   {27, "AA"}, {52, "AZ"},
                                                 {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {0, ""}, {-3, ""}};
    // The column number is streamed into the failure message so a failing case can be told apart.
    for (const auto& [column, letters] : cases) EXPECT_EQ(TTabulonToExcel::ExcelColumnName(column), letters) << column;
}

TEST(TabulonToExcel, DefaultsAndFormats) {
    // No owner is needed to read the defaults.
    TTabulonToExcel writer(nullptr);
    EXPECT_EQ(writer.TableType(), teExcel);
    EXPECT_EQ(writer.Extension(), ".XLS");
    // Only the file part is compared, since the directory of the default name is not fixed by this
    // test.
    EXPECT_EQ(platform::ExtractFileName(writer.FileName()), "Tabulon.XLS");
    EXPECT_EQ(writer.ExcelVersion(), evExcelAuto);
    EXPECT_FALSE(writer.UseCurrentInstance());
    EXPECT_FALSE(writer.AutoFitColumns());
    EXPECT_FALSE(writer.FreezeFixed());
    EXPECT_TRUE(writer.TemplateFile().empty());
    EXPECT_TRUE(writer.Password().empty());
    EXPECT_TRUE(writer.PageSetup()->UseDefault());
    EXPECT_EQ(writer.PageSetup()->Orientation(), emDefault);
    EXPECT_FALSE(DefaultExportAsRealHeaderFooter);

    // Integer types map to "0", date and time types to an empty format, and the rest, Float
    // included, to "@".
    const std::pair<platform::TFieldType, const char*> formats[] = {
        {platform::ftSmallint, "0"}, {platform::ftInteger, "0"}, {platform::ftWord, "0"},  {platform::ftAutoInc, "0"},
        {platform::ftDate, ""},      {platform::ftTime, ""},     {platform::ftDateTime, ""}, {platform::ftFloat, "@"},
        {platform::ftCurrency, "@"}, {platform::ftBCD, "@"},     {platform::ftString, "@"}, {platform::ftLargeint, "@"},
    };
    for (const auto& [type, format] : formats) EXPECT_EQ(writer.GetFormat(type), format) << static_cast<int>(type);
    // ExcelAlignments is indexed by the ordinal of platform::TAlignment.
    EXPECT_EQ(ExcelAlignments[static_cast<int>(platform::taLeftJustify)], -4131);
    EXPECT_EQ(ExcelAlignments[static_cast<int>(platform::taRightJustify)], -4152);
    EXPECT_EQ(ExcelAlignments[static_cast<int>(platform::taCenter)], -4108);
}

// A form holds the writer like any component: what differs from the defaults is written and
// read back. ExcelVersion is left out while it equals DefaultExcelVersion, the password always.
TEST(TabulonToExcel, AFormFileKeepsItsSettingsButNeitherTheDefaultVersionNorThePassword) {
    // CreateComponentFromText can only build the writer from its class name once the class is
    // registered.
    platform::RegisterClass(TTabulonToExcel::StaticClass());
    // DefaultExcelVersion is global state, so it is saved here and restored at the end to keep
    // other tests on their own default.
    const TMSExcelVersion savedDefault = DefaultExcelVersion;
    // A writer made after this takes evExcel5 as its version, so its version equals the default
    // and IsVersionStore reports that it need not be stored.
    DefaultExcelVersion = evExcel5;
    platform::TComponent root(nullptr);
    root.SetName("Form1");
    // Owned by root, so WriteComponentText(&root) writes it as a child of Form1 and FindComponent
    // finds it by name after reading.
    auto* writer = new TTabulonToExcel(&root);
    writer->SetName("TabulonToExcel1");
    EXPECT_EQ(writer->ExcelVersion(), evExcel5);
    EXPECT_FALSE(writer->IsVersionStore());
    writer->SetFileName("/data/out.xls");
    writer->SetFreezeFixed(true);
    writer->SetAutoFitColumns(true);
    writer->SetTemplateFile("/data/template.xlt");
    writer->SetPassword("s3cret");
    writer->PageSetup()->SetOrientation(emLandscape);
    std::string text = platform::WriteComponentText(&root);
    EXPECT_EQ(text.find("ExcelVersion"), std::string::npos) << text;
    EXPECT_EQ(text.find("Password"), std::string::npos) << text;
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;

    // Once the version differs from the default it is stored and written under its enum name.
    writer->SetExcelVersion(evExcel9597);
    EXPECT_TRUE(writer->IsVersionStore());
    text = platform::WriteComponentText(&root);
    EXPECT_NE(text.find("ExcelVersion = evExcel9597"), std::string::npos) << text;

    std::unique_ptr<platform::TComponent> read(platform::CreateComponentFromText(text));
    auto* copy = dynamic_cast<TTabulonToExcel*>(read->FindComponent("TabulonToExcel1"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ExcelVersion(), evExcel9597);
    EXPECT_EQ(copy->FileName(), "/data/out.xls");
    EXPECT_TRUE(copy->FreezeFixed());
    EXPECT_TRUE(copy->AutoFitColumns());
    EXPECT_EQ(copy->TemplateFile(), "/data/template.xlt");
    EXPECT_EQ(copy->PageSetup()->Orientation(), emLandscape);
    EXPECT_TRUE(copy->Password().empty());
    // Writing the read-back form gives the same text, so a second round trip changes nothing.
    EXPECT_EQ(platform::WriteComponentText(read.get()), text);
    DefaultExcelVersion = savedDefault;
}
