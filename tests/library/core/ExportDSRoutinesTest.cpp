// The library's free routines: picture file names and their reserved temporary files, the OEM
// conversion, the selection list and table name found through published properties, HTML
// entities, field-type tests, padding, and the About box.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "library/core/ExportDS.h"
#include "platform/classes/Stream.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Table.h"
#include "platform/forms/Control.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/FileName.h"
#include "platform/rtl/TempFile.h"
#include "tests/platform/db/DbFixtures.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/platform/graphics/GraphicFixtures.h"
#include "tests/support/Expect.h"

using namespace tabulon;

namespace routinestest {

// A dataset that publishes TableName and SQL as query and table components do.
class TSqlDataSet : public platform::TClientDataSet {
    PLATFORM_CLASS(TSqlDataSet, platform::TClientDataSet)
public:
    using TClientDataSet::TClientDataSet;
    const std::string& TableName() const { return FTableName; }
    void SetTableName(const std::string& value) { FTableName = value; }
    platform::TStrings* SQL() const { return FSQL.get(); }
    void SetSQL(platform::TStrings* value) { FSQL->Assign(value); }

private:
    std::string FTableName;
    std::unique_ptr<platform::TStringList> FSQL = std::make_unique<platform::TStringList>();
};

PLATFORM_IMPLEMENT_PUBLISHED(TSqlDataSet, platform::TClientDataSet, p) {
    p.String("TableName", &TSqlDataSet::TableName, &TSqlDataSet::SetTableName);
    p.Class("SQL", &TSqlDataSet::SQL, &TSqlDataSet::SetSQL);
}

// A grid-like control, and a plain component, that publish a selection list.
template <class Base>
class TWithSelection : public Base {
public:
    using Base::Base;
    platform::TStringList* SelectedRows() const { return FRows.get(); }
    std::unique_ptr<platform::TStringList> FRows = std::make_unique<platform::TStringList>();
};

class TSelectingControl : public TWithSelection<platform::TCustomControl> {
    PLATFORM_CLASS(TSelectingControl, platform::TCustomControl)
public:
    using TWithSelection::TWithSelection;
};
PLATFORM_IMPLEMENT_PUBLISHED(TSelectingControl, platform::TCustomControl, p) {
    p.Class("SelectedRows", &TSelectingControl::SelectedRows, nullptr);
}

class TSelectingComponent : public TWithSelection<platform::TComponent> {
    PLATFORM_CLASS(TSelectingComponent, platform::TComponent)
public:
    using TWithSelection::TWithSelection;
};
PLATFORM_IMPLEMENT_PUBLISHED(TSelectingComponent, platform::TComponent, p) {
    p.Class("SelectedRows", &TSelectingComponent::SelectedRows, nullptr);
}

// Points TMPDIR at a folder of its own for its lifetime.
class TTempFolder {
public:
    TTempFolder() {
        std::string pattern = platform::GetTempPath() + "tbnXXXXXX";
        Path = mkdtemp(pattern.data());
        const char* old = getenv("TMPDIR");
        FHadOld = old != nullptr;
        if (FHadOld) FOld = old;
        setenv("TMPDIR", Path.c_str(), 1);
    }
    ~TTempFolder() {
        if (FHadOld)
            setenv("TMPDIR", FOld.c_str(), 1);
        else
            unsetenv("TMPDIR");
        std::filesystem::remove_all(Path);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Path)) names.push_back(entry.path().filename());
        return names;
    }
    std::string Path;

private:
    bool FHadOld = false;
    std::string FOld;
};

std::unique_ptr<platform::TPicture> PictureOf(const std::string& bytes) {
    auto picture = std::make_unique<platform::TPicture>();
    if (!bytes.empty()) picture->LoadFromBytes(bytes);
    return picture;
}

}  // namespace routinestest

using namespace routinestest;

TEST(GetFileNameByGraphic, ABaseNameGivesItsFolderAndTheIndexWithThePicturesExtension) {
    namespace gf = graphicsfixtures;
    platform::TPicture bitmap;
    bitmap.Bitmap();
    const auto emf = PictureOf(gf::EnhancedMetafile(1000, 500));
    const auto wmf = PictureOf(gf::PlaceableMetafile(100, 50, 1440));
    const auto icon = PictureOf(gf::Icon(16, 16));
    const platform::TPicture empty;
    testsupport::ExpectRows({
        {"bitmap in a folder", GetFileNameByGraphic("/some/dir/out.doc", 3, &bitmap), "/some/dir/img3.bmp"},
        {"no folder part", GetFileNameByGraphic("out.doc", 3, &bitmap), "img3.bmp"},
        {"enhanced metafile", GetFileNameByGraphic("/d/x", 0, emf.get()), "/d/img0.emf"},
        {"old-style metafile", GetFileNameByGraphic("/d/x", 1, wmf.get()), "/d/img1.wmf"},
        {"icon", GetFileNameByGraphic("/d/x", 2, icon.get()), "/d/img2.ico"},
        {"empty picture", GetFileNameByGraphic("/d/x", 4, &empty), "/d/img4.bmp"},
        {"no picture", GetFileNameByGraphic("/d/x", 5, nullptr), "/d/img5.bmp"},
    });
    // Only looked at: the metafile is still one.
    EXPECT_NE(dynamic_cast<platform::TMetafile*>(emf->Graphic()), nullptr);
}

TEST(GetFileNameByGraphic, AnEmptyBaseNameReservesAFreshTemporaryNameForTheCaller) {
    TTempFolder folder;
    const auto emf = PictureOf(graphicsfixtures::EnhancedMetafile(1000, 500));
    const std::string first = GetFileNameByGraphic("", 7, emf.get());
    const std::string second = GetFileNameByGraphic("", 7, emf.get());

    EXPECT_EQ(platform::ExtractFilePath(first), folder.Path + "/");
    EXPECT_EQ(platform::ExtractFileName(first).substr(0, 3), "TBN");
    EXPECT_EQ(platform::ExtractFileExt(first), ".emf");
    EXPECT_NE(first, second);
    // The name is held by an empty file only the owner can read, so no one else takes it
    // before the caller saves the picture there; the system's .tmp names are gone.
    struct stat info {};
    ASSERT_EQ(stat(first.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.Names().size(), 2u);
    emf->SaveToFile(first);
    EXPECT_GT(std::filesystem::file_size(first), 0u);
    EXPECT_TRUE(platform::DeleteFile(first));
    EXPECT_TRUE(platform::DeleteFile(second));
}

TEST(UECode, GivesTheOemTextOrNothing) {
    // One byte per character: "Größe" has five characters and comes back as five bytes.
    testsupport::ExpectRows({
        {"converted", UECode(true, "Gr\u00f6\u00dfe"), "Gr\x94\xe1" "e"},
        {"ASCII stays", UECode(true, "plain"), "plain"},
        {"empty", UECode(true, ""), ""},
        {"False gives nothing", UECode(false, "plain"), ""},
        {"False on empty", UECode(false, ""), ""},
    });
    EXPECT_EQ(UECode(true, "Gr\u00f6\u00dfe").size(), 5u);
}

TEST(GetPropAsSelectedList, ReadsThePublishedListOfACustomControlOnly) {
    TSelectingControl control(nullptr);
    TSelectingComponent component(nullptr);
    platform::TCustomControl plain(nullptr);
    EXPECT_EQ(GetPropAsSelectedList(&control), control.FRows.get());
    EXPECT_EQ(GetPropAsSelectedList(&component), nullptr);
    EXPECT_EQ(GetPropAsSelectedList(&plain), nullptr);
    EXPECT_EQ(GetPropAsSelectedList(nullptr), nullptr);
}

TEST(TblName, FindsTheTableByNameOrInTheSqlText) {
    const auto sqlName = [](const std::string& tableName, std::initializer_list<std::string> sql) {
        TSqlDataSet ds(nullptr);
        ds.SetTableName(tableName);
        for (const std::string& line : sql) ds.SQL()->Add(line);
        return TblName(&ds);
    };
    platform::TTable table(nullptr);
    table.SetTableName("animals.dbf");
    platform::TClientDataSet plain(nullptr);
    testsupport::ExpectRows({
        {"no dataset", TblName(nullptr), ""},
        {"a table's name loses its extension", TblName(&table), "animals"},
        {"a dataset without either property", TblName(&plain), ""},
        {"TableName before SQL", sqlName("orders", {"SELECT * FROM items"}), "orders"},
        {"the name after FROM", sqlName("", {"SELECT a, b FROM orders WHERE a > 1"}), "orders"},
        {"FROM on a line of its own", sqlName("", {"SELECT *", "FROM orders"}), "orders"},
        {"lower case: the first word", sqlName("", {"select * from orders"}), "select"},
        {"owner and table: the owner", sqlName("", {"SELECT * FROM owner.orders"}), "owner"},
        {"a quoted name: nothing", sqlName("", {"SELECT * FROM \"orders\""}), ""},
        {"bracketed: nothing", sqlName("", {"SELECT * FROM [orders]"}), ""},
        {"no SQL text", sqlName("", {}), ""},
    });
}

TEST(ReplaceHTMLSystemChars, ReplacesTheListedCharactersOnly) {
    testsupport::ExpectRows({
        {"CR LF", ReplaceHTMLSystemChars("a\r\nb"), "a&ret;&car;b"},
        {"markup", ReplaceHTMLSystemChars("<a href=\"x\">&'|</a>"),
         "&lt;a href=&quot;x&quot;&gt;&amp;&apos;&brvbar;&lt;/a&gt;"},
        {"signs", ReplaceHTMLSystemChars("\u2122\u00a9\u00b0\u00b1\u00b6"), "&trade;&copy;&deg;&plusmn;&para;"},
        {"others stay", ReplaceHTMLSystemChars("\u20ac \u00e9 \u00fc \u00ae"), "\u20ac \u00e9 \u00fc \u00ae"},
        {"a stray byte stays", ReplaceHTMLSystemChars("x\xffy<"), "x\xffy&lt;"},
        {"empty", ReplaceHTMLSystemChars(""), ""},
    });
}

TEST(IsNumericField, AndIsStringFieldTellTheFieldsKind) {
    using namespace platform;
    struct Case {
        TFieldType Type;
        bool Numeric;
        bool String;
    };
    const std::vector<Case> cases = {
        {ftString, false, true},     {ftSmallint, true, false}, {ftInteger, true, false},  {ftWord, true, false},
        {ftFloat, true, false},      {ftCurrency, true, false}, {ftBCD, true, false},      {ftAutoInc, true, false},
        {ftLargeint, true, false},   {ftBoolean, false, false}, {ftDate, false, false},    {ftDateTime, false, false},
        {ftMemo, false, true},       {ftFmtMemo, false, true},  {ftGraphic, false, true},  {ftBlob, false, true},
        {ftFixedChar, false, false}, {ftWideString, false, false},
    };
    std::vector<std::tuple<std::string, TFieldType, int>> defs;
    for (size_t i = 0; i < cases.size(); ++i)
        defs.emplace_back("F" + std::to_string(i), cases[i].Type, cases[i].Type == ftBCD ? 4 : 0);
    const auto ds = dbtest::MakeDataSet("cdsKinds", defs, {});
    for (size_t i = 0; i < cases.size(); ++i) {
        const TField* field = ds->Fields().Fields(static_cast<int>(i));
        EXPECT_EQ(IsNumericField(field), cases[i].Numeric) << FieldTypeName(cases[i].Type);
        EXPECT_EQ(IsStringField(field), cases[i].String) << FieldTypeName(cases[i].Type);
    }
}

TEST(PadLSpace, AndPadRSpacePadToTheWidthAndNeverCut) {
    testsupport::ExpectRows({
        {"left, longer than the width", PadLSpace("abcde", 3), "abcde"},
        {"left", PadLSpace("abcde", 8), "   abcde"},
        {"right", PadRSpace("abcde", 8), "abcde   "},
        {"right, longer than the width", PadRSpace("abcde", 3), "abcde"},
        {"width in characters", PadLSpace("\u00e9", 3), "  \u00e9"},
        {"empty text", PadRSpace("", 2), "  "},
    });
}

TEST(AboutTabulon, ShowsTheSuiteInTheApplicationsMessageBox) {
    formstest::TDialogRecorder boxes;
    AboutTabulon();
    const std::string saved = GeneratorVer;
    GeneratorVer = "Tabulon 9";
    platform::TComponent owner(nullptr);
    TTabulonBaseComponent component(&owner);
    component.AboutTbn();
    GeneratorVer = saved;

    ASSERT_EQ(boxes.Requests.size(), 2u);
    const platform::TDialogRequest& box = boxes.Requests[0];
    EXPECT_EQ(box.Caption, "About Tabulon 4.61");
    EXPECT_EQ(boxes.Requests[1].Caption, "About Tabulon 9");
    EXPECT_EQ(box.Buttons, platform::TMsgDlgButtons{platform::mbOK});
    EXPECT_EQ(boxes.Requests[1].Text, box.Text);

    std::vector<std::string> lines;
    for (size_t start = 0;;) {
        const size_t end = box.Text.find("\r\n", start);
        lines.push_back(box.Text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines[0], "Tabulon suite is a components for data export from any DataSet/DBGrid:");
    EXPECT_EQ(lines[3], "  - TTabulonToWord export into MS Word document (using OLE)");
    EXPECT_EQ(lines[18], "  - TTabulonToDataset copy a data into some other dataset");
    EXPECT_EQ(lines[19], "");
    EXPECT_EQ(lines[21], "  - TTbnWizardDlg is a wizard dialog component for data exporting");
    EXPECT_EQ(lines[22], "");
    EXPECT_NE(lines[23].find("Tabulon"), std::string::npos);
    EXPECT_EQ(lines[24], "  https://tabulon.example");
    EXPECT_EQ(box.Text.find('@'), std::string::npos);  // no mail address
}

TEST(SavePictureToTempFile, WritesTheGraphicIntoTheReservedFileKeepingItsRights) {
    TTempFolder folder;
    const auto emf = PictureOf(graphicsfixtures::EnhancedMetafile(1000, 500));
    const std::string name = GetFileNameByGraphic("", 0, emf.get());
    SavePictureToTempFile(*emf, name);
    platform::TMemoryStream expected;
    emf->Graphic()->SaveToStream(expected);
    EXPECT_EQ(std::filesystem::file_size(name), static_cast<std::uintmax_t>(expected.Size()));
    struct stat info {};
    ASSERT_EQ(stat(name.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Written in place: no second file beside it.
    EXPECT_EQ(folder.Names().size(), 1u);
    EXPECT_TRUE(platform::DeleteFile(name));
    EXPECT_THROW(SavePictureToTempFile(*emf, name), platform::EFOpenError);
}
