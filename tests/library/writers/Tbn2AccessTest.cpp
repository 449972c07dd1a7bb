// The database-table writer without the database engine: its defaults, published properties
// and form file, the checks made before any engine is asked, the order in which the engines
// are tried, and the table list of a file that does not exist.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "library/core/ExCnst.h"
#include "library/engines/TbnEngine.h"
#include "library/writers/Tbn2OLE.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/classes/Writer.h"
#include "platform/ole/AutomationObject.h"
#include "platform/ole/OleRegistry.h"
#include "platform/ole/RunningObjects.h"
#include "platform/rtl/FileName.h"
#include "tests/office/package/PackageTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/FormatSettingsGuard.h"

using namespace tabulon;

namespace {

// An object that knows no member: whatever the writer asks of it fails with the platform's
// unknown-member error, which tells that it was the object used.
class TMute : public platform::AutomationObject {
protected:
    const platform::DispatchTable& Members() const override {
        static const platform::DispatchTable table = platform::DispatchTable::Of<TMute>("Test.Mute");
        return table;
    }
};

// Both engine ids registered with factories that log the attempt and make nothing; running
// objects can be added per id.
struct TEngineLog {
    std::vector<std::string> Created;
    std::vector<std::shared_ptr<TMute>> Running;
    std::vector<std::uint32_t> Registrations;

    TEngineLog() {
        for (const char* id : {"DAO.DBEngine.35", "DAO.DBEngine.36"})
            platform::RegisterOleClass(id, [this, id]() -> std::shared_ptr<platform::IDispatch> {
                Created.push_back(id);
                return nullptr;
            });
    }
    ~TEngineLog() {
        for (std::uint32_t r : Registrations) platform::RevokeActiveObject(r);
        platform::UnregisterOleClass("DAO.DBEngine.35");
        platform::UnregisterOleClass("DAO.DBEngine.36");
    }
    void Run(const char* id) {
        platform::TCLSID classId;
        platform::CLSIDFromProgID(id, classId);
        Running.push_back(std::make_shared<TMute>());
        Registrations.push_back(platform::RegisterActiveObject(Running.back(), classId));
    }
};

// A writer over a virtual engine of one text column and one record, no progress window.
struct TAccessRun {
    testsupport::FormatSettingsGuard Formats;
    formstest::TDialogRecorder Boxes;
    TTbnVirtualDataEngine Engine{nullptr};
    TTabulonToAccess Writer{nullptr};

    explicit TAccessRun(const std::string& fileName) {
        Engine.SetOnCount([](platform::TObject*, int& count) { count = 1; });
        Engine.SetOnGetValue([](platform::TObject*, TTbnColumn*, platform::Variant& value) { value = "x"; });
        Writer.SetColumnSource(csDataEngine);
        Writer.SetDataEngine(&Engine);
        Writer.SetAnimatedStatus(false);
        Writer.SetFileName(fileName);
        Writer.SetTableName("T");
        Writer.GetColumns()->Add()->SetFieldName("A");
    }
    std::string Failure() {
        Writer.Execute();
        EXPECT_EQ(Writer.Statistic()->Result(), erFailed);
        return Boxes.Requests.empty() ? std::string() : Boxes.Requests.back().Text;
    }
};

}  // namespace

TEST(TabulonToAccess, DefaultsPublishedPropertiesAndTheFormFile) {
    TTabulonToAccess writer(nullptr);
    EXPECT_EQ(writer.TableType(), teAccess);
    EXPECT_EQ(writer.Extension(), ".MDB");
    EXPECT_EQ(platform::ExtractFileName(writer.FileName()), "Tabulon.MDB");
    EXPECT_EQ(writer.MSAccessVersion(), avAuto);
    EXPECT_FALSE(writer.UseCurrentInstance());
    EXPECT_EQ(writer.TableName(), "");
    EXPECT_EQ(platform::GetPropList(&writer).size(), 41u);
    for (const char* hidden : {"Layout", "AddTitle", "Header", "Footer", "ExportStyle", "RowsPerFile"})
        EXPECT_FALSE(platform::IsPublishedProp(&writer, hidden)) << hidden;

    // The version is stored only while it differs from the process-wide default, which a new
    // writer takes; the password never is.
    writer.SetName("Access1");
    writer.SetPassword("secret");
    writer.SetUserName("admin");
    writer.SetTableName("Animals");
    EXPECT_EQ(platform::WriteComponentText(&writer).find("MSAccessVersion"), std::string::npos);
    writer.SetMSAccessVersion(avAccess97);
    const std::string text = platform::WriteComponentText(&writer);
    EXPECT_NE(text.find("MSAccessVersion = avAccess97"), std::string::npos) << text;
    EXPECT_NE(text.find("CharacterSet = csANSI_WINDOWS"), std::string::npos) << text;
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;

    platform::RegisterClass(TTabulonToAccess::StaticClass());
    TTabulonToAccess read(nullptr);
    platform::ReadComponentText(text, &read);
    EXPECT_EQ(read.MSAccessVersion(), avAccess97);
    EXPECT_EQ(read.UserName(), "admin");
    EXPECT_EQ(read.TableName(), "Animals");
    EXPECT_EQ(read.Password(), "");

    DefaultAccessVersion = avAccess97;
    TTabulonToAccess later(nullptr);
    EXPECT_EQ(later.MSAccessVersion(), avAccess97);
    EXPECT_FALSE(later.IsVersionStore());
    EXPECT_FALSE(writer.IsVersionStore());
    DefaultAccessVersion = avAuto;
    EXPECT_TRUE(writer.IsVersionStore());

    // Assigning copies the settings of the base classes only.
    TTabulonToAccess copy(nullptr);
    copy.Assign(&writer);
    EXPECT_EQ(copy.TableName(), "Animals");
    EXPECT_EQ(copy.MSAccessVersion(), avAuto);
    EXPECT_EQ(copy.UserName(), "");
}

TEST(TabulonToAccess, FieldTypeCodes) {
    EXPECT_EQ(DAOFieldTypes[static_cast<int>(platform::ftString)], 10);
    EXPECT_EQ(DAOFieldTypes[static_cast<int>(platform::ftWord)], 3);
    EXPECT_EQ(DAOFieldTypes[static_cast<int>(platform::ftBCD)], 7);
    EXPECT_EQ(DAOFieldTypes[static_cast<int>(platform::ftTime)], 8);
    EXPECT_EQ(DAOFieldTypes[static_cast<int>(platform::ftAutoInc)], 4);
    EXPECT_EQ(DAOFieldTypes[static_cast<int>(platform::ftMemo)], 12);
    EXPECT_EQ(DAOFieldTypes[static_cast<int>(platform::ftTypedBinary)], 9);
    EXPECT_EQ(DAOFieldTypes[static_cast<int>(platform::ftLargeint)], 16);
    EXPECT_EQ(DAOFieldTypes[static_cast<int>(platform::ftOraClob)], 11);
    EXPECT_EQ(DAOFieldTypes[static_cast<int>(platform::ftGuid)], 15);
    EXPECT_EQ(DAOFieldTypes[static_cast<int>(platform::ftFMTBcd)], 10);
    // What each cell type of a column without a field becomes.
    const std::pair<TCellType, int> byCellType[] = {
        {ctBlank, 10}, {ctString, 10}, {ctInteger, 4}, {ctDouble, 7}, {ctCurrency, 5},
        {ctDateTime, 8}, {ctDate, 8}, {ctTime, 8}, {ctMEMO, 12}, {ctGraphic, 11},
    };
    for (const auto& [cellType, code] : byCellType)
        EXPECT_EQ(DAOFieldTypes[static_cast<int>(CellType2FieldType(cellType))], code) << static_cast<int>(cellType);
}

TEST(TabulonToAccess, AnEmptyTableNameFailsBeforeAnythingIsTouched) {
    packagetest::TScratch dir;
    TEngineLog engines;
    TAccessRun run(dir / "out.mdb");
    run.Writer.SetTableName("");
    EXPECT_EQ(run.Failure(), "Error of data export.: Property TableName is not specified.");
    EXPECT_TRUE(engines.Created.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "out.mdb"));

    run.Writer.SetOnGetLanguageString([](platform::TObject*, int id, std::string& text) {
        if (id == 0) text = "Eigenschaft %s fehlt.";
    });
    EXPECT_EQ(run.Failure(), "Error of data export.: Eigenschaft TableName fehlt.");
}

// Which engines a run tries, in which order, and whose error ends it: the attempts that make
// an engine are logged; an attached engine is the mute running object, which fails the first
// call made of it.
TEST(TabulonToAccess, TheEnginesAreTriedInTheOrderOfVersionAndInstance) {
    const std::string noServer = "Error of data export.: Server execution failed";
    const std::string attached =
        "Error of data export.: Method 'CreateDatabase' not supported by automation object";
    struct Case {
        TMSAccessVersion version;
        bool current;
        std::vector<std::string> running;
        std::vector<std::string> created;
        std::string error;
    } cases[] = {
        {avAuto, false, {}, {"DAO.DBEngine.36", "DAO.DBEngine.35"}, noServer},
        {avAuto, false, {"DAO.DBEngine.36"}, {"DAO.DBEngine.36", "DAO.DBEngine.35"}, noServer},
        {avAuto, true, {}, {"DAO.DBEngine.36", "DAO.DBEngine.35"}, noServer},
        {avAuto, true, {"DAO.DBEngine.35"}, {}, attached},
        {avAccess97, false, {}, {"DAO.DBEngine.35"}, noServer},
        {avAccess97, true, {"DAO.DBEngine.36"}, {"DAO.DBEngine.35"}, noServer},
        {avAccess97, true, {"DAO.DBEngine.35"}, {}, attached},
        {avAccess2000, false, {"DAO.DBEngine.36"}, {"DAO.DBEngine.36"}, noServer},
        {avAccess2000, true, {"DAO.DBEngine.36"}, {}, attached},
    };
    packagetest::TScratch dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.version)) + (c.current ? " current" : " new") + " running " +
                     std::to_string(c.running.size()));
        TEngineLog engines;
        for (const std::string& id : c.running) engines.Run(id.c_str());
        TAccessRun run(dir / "out.mdb");
        run.Writer.SetMSAccessVersion(c.version);
        run.Writer.SetUseCurrentInstance(c.current);
        EXPECT_EQ(run.Failure(), c.error);
        EXPECT_EQ(engines.Created, c.created);
        EXPECT_FALSE(std::filesystem::exists(dir / "out.mdb"));
    }
}

TEST(TabulonToAccess, TableNamesOfNoFileAreNoneAndANamelessFileIsAnError) {
    packagetest::TScratch dir;
    TEngineLog engines;
    platform::TStringList list;
    list.Add("old");
    GetTableNames(&list, dir / "missing.mdb");
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(engines.Created.empty());

    const std::string saved = strPropertyError;
    strPropertyError = "No %s.";
    try {
        GetTableNames(&list, "");
        ADD_FAILURE() << "no error";
    } catch (const platform::Exception& e) {
        EXPECT_STREQ(e.what(), "No DatabaseName.");
    }
    strPropertyError = saved;

    // An existing file with no engine to read it: the creation error of the last engine tried.
    std::ofstream(dir / "file.mdb") << "x";
    EXPECT_THROW(GetTableNames(&list, dir / "file.mdb"), platform::Exception);
    EXPECT_EQ(engines.Created, (std::vector<std::string>{"DAO.DBEngine.36", "DAO.DBEngine.35"}));
}
