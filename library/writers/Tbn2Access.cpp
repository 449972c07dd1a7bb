// The database-table writer: drives the DAO engine ("DAO.DBEngine.36" or ".35") by member name
// to open or create a database file, to reuse or define one table and to append one record per
// accepted row. Every value crosses as text, a byte array or Null; DAO converts texts to the
// table field's type. The DAO field objects are taken by position for every value, and nothing
// is batched: each record is one AddNew, one Fields(k) read and Value write per column, and one
// Update. A table that is replaced is written under a name of the run's own first and swapped
// into place in one engine transaction; a failed run says in its error what the file now holds.
// Also the unit routine that lists a database's user tables.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "library/core/ExCnst.h"
#include "library/writers/Tbn2OLE.h"
#include "library/writers/Tbn2OLE_p.h"
#include "platform/classes/Stream.h"
#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/graphics/Font.h"
#include "platform/ole/OleDate.h"
#include "platform/ole/OleError.h"
#include "platform/ole/OleRegistry.h"
#include "platform/ole/RunningObjects.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/FileName.h"
#include "platform/rtl/FindFile.h"
#include "platform/rtl/SysUtils.h"

namespace tabulon {

using platform::Named;
using platform::OleVariant;
using platform::Variant;

PLATFORM_IMPLEMENT_ENUM(TMSAccessVersion, "avAuto", "avAccess97", "avAccess2000")

TMSAccessVersion DefaultAccessVersion = avAuto;

namespace {

constexpr const char* Engine36 = "DAO.DBEngine.36";
constexpr const char* Engine35 = "DAO.DBEngine.35";

// DAO's codes that the writer passes.
constexpr int dbLongBinary = 11;
constexpr int dbText = 10;
constexpr int dbVariableField = 2;
constexpr int dbOpenTable = 1;
constexpr int dbPessimistic = 2;
constexpr int dbUpdateRegular = 1;
constexpr std::uint32_t dbSystemObject = 0x80000002u;

constexpr const char* strRecordsStored = "%d records of this export were stored in the table %s before the error.";

// Adds `text` to the error in `failure` when it is one of the platform's.
void AddToError(const std::exception_ptr& failure, const std::string& text) {
    try {
        std::rethrow_exception(failure);
    } catch (platform::Exception& error) {
        error.SetMessage(error.Message() + "\n" + text);
    } catch (...) {
    }
}

// The table a run builds in place of `table` until it is complete: a name of its own that
// carries the run's process number, so that no other run takes it for its own, and that the
// next run on the file knows it for a dead run's left-over.
std::string RunTableName(const std::string& table) {
    return "~" + (table.size() <= 48 ? table : std::string("export")) + "~" + std::to_string(::getpid());
}

bool IsRunTableName(const std::string& name) {
    const std::size_t mark = name.rfind('~');
    if (name.size() < 4 || name[0] != '~' || mark == std::string::npos || mark < 2) return false;
    const std::size_t digits = name.size() - mark - 1;
    if (digits == 0 || digits > 10) return false;
    for (std::size_t k = mark + 1; k < name.size(); ++k)
        if (name[k] < '0' || name[k] > '9') return false;
    return true;
}

bool IsDaoError(const platform::Exception& error, std::uint32_t number) {
    const auto* ole = dynamic_cast<const platform::EOleException*>(&error);
    return ole != nullptr && static_cast<std::uint32_t>(ole->ErrorCode()) == 0x800A0000u + number;
}

// Runs `step`, keeping its error in `failure` when it is the first one.
template <class F>
void Attempt(std::exception_ptr& failure, F&& step) {
    try {
        step();
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
}

// A new engine of `progId`, or the running one when `attach` is set.
OleVariant GetEngine(const char* progId, bool attach) {
    return attach ? platform::GetActiveOleObject(progId) : platform::CreateOleObject(progId);
}

// A one-dimensional array of the bytes of `text`, indexed from 0.
Variant ByteArray(const std::string& text) {
    Variant bytes = platform::VarArrayCreate({0, static_cast<int>(text.size()) - 1}, platform::varByte);
    void* data = platform::VarArrayLock(bytes);
    std::memcpy(data, text.data(), text.size());
    platform::VarArrayUnlock(bytes);
    return bytes;
}

// Whether the value of a column goes to DAO as bytes: a binary blob field's, or any value of a
// memo or picture column.
bool IsBinaryValue(const platform::TField* field, const TTbnColumn& column) {
    if (field != nullptr && field->IsBlob() && field->DataType() != platform::ftMemo) return true;
    return column.DataType() == ctMEMO || column.DataType() == ctGraphic;
}

// The text of a date in the user's locale, as DAO reads dates back.
std::string LocaleDateText(platform::TDateTime value) {
    std::string text;
    platform::OleCheck(platform::VarBstrFromDate(value, platform::LOCALE_USER_DEFAULT, 0, text));
    return text;
}

}  // namespace

// The password is a secret: it is published for code and the object inspector but never
// written to a form file, where it would stand in the clear.
PLATFORM_IMPLEMENT_PUBLISHED(TTabulonToAccess, TTabulonBaseComponent, p) {
    using C = TTabulonToAccess;
    p.Boolean("UseCurrentInstance", &C::UseCurrentInstance, &C::SetUseCurrentInstance, false);
    p.Enum("MSAccessVersion", &C::MSAccessVersion, &C::SetMSAccessVersion, avAuto).Stored(&C::IsVersionStore);
    p.String("UserName", &C::UserName, &C::SetUserName);
    p.String("Password", &C::Password, &C::SetPassword).Stored(false);
    p.Enum("ActionAfterExport", &C::ActionAfterExport, &C::SetActionAfterExport, aeNone);
    p.String("FileName", &C::FileName, &C::SetFileName);
    p.String("TableName", &C::TableName, &C::SetTableName);
    p.Enum("CharacterSet", &C::CharacterSet, &C::SetCharacterSet);
    p.Event("OnGetCellParams", &C::OnGetCellParams, &C::SetOnGetCellParams);
}

TTabulonToAccess::TTabulonToAccess(platform::TComponent* AOwner) : TTabulonBaseComponent(AOwner, ".MDB") {
    FMSAccessVersion = DefaultAccessVersion;
    SetTableType(teAccess);
    FUseCurrentInstance = false;
}

std::string TTabulonToAccess::Extension() const { return ".MDB"; }

bool TTabulonToAccess::IsVersionStore() const { return FMSAccessVersion != DefaultAccessVersion; }

std::string TTabulonToAccess::GetFieldStr(const platform::TField* Field) const {
    if (Field == nullptr || Field->IsNull()) return inherited::GetFieldStr(Field);
    switch (Field->DataType()) {
        case platform::ftDate:
        case platform::ftTime:
        case platform::ftDateTime: return LocaleDateText(Field->AsDateTime());
        default: break;
    }
    if (Field->IsBlob() && Field->DataSet() != nullptr) {
        std::unique_ptr<platform::TStream> stream =
            Field->DataSet()->CreateBlobStream(const_cast<platform::TField*>(Field), platform::TBlobStreamMode::bmRead);
        std::string bytes(static_cast<std::size_t>(stream->Size() - stream->Position()), '\0');
        if (!bytes.empty()) stream->ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        return bytes;
    }
    return inherited::GetFieldStr(Field);
}

void TTabulonToAccess::ObtainEngine() {
    struct TTry {
        const char* ProgId;
        bool Attach;
    };
    std::vector<TTry> tries;
    const bool attach = FUseCurrentInstance;
    switch (FMSAccessVersion) {
        case avAccess97:
            if (attach) tries.push_back({Engine35, true});
            tries.push_back({Engine35, false});
            break;
        case avAccess2000:
            if (attach) tries.push_back({Engine36, true});
            tries.push_back({Engine36, false});
            break;
        case avAuto:
            if (attach) {
                tries.push_back({Engine36, true});
                tries.push_back({Engine35, true});
            }
            tries.push_back({Engine36, false});
            tries.push_back({Engine35, false});
            break;
    }
    // Without an engine every later call would fail with a text that hides the cause; the
    // last attempt's error says which engine is missing.
    for (std::size_t i = 0; i < tries.size(); ++i) {
        try {
            FDBEngine = GetEngine(tries[i].ProgId, tries[i].Attach);
            return;
        } catch (const platform::Exception&) {
            if (i + 1 == tries.size()) throw;
        }
    }
}

void TTabulonToAccess::OpenOrCreateDatabase() {
    const std::string& name = FileName();
    const auto open = [&] {
        if (FPassword.empty())
            FDatabase = FDBEngine.Call("OpenDatabase", {name});
        else
            FDatabase = FDBEngine.Call("OpenDatabase", {Named("Name", name), Named("Connect", ";PWD=" + FPassword)});
        FDatabaseOpen = true;
    };
    std::exception_ptr openError;
    if (platform::FileExists(name)) {
        try {
            open();
            return;
        } catch (const platform::Exception&) {
            openError = std::current_exception();
        }
    }
    const std::string locale = ";LANGID=0x0409;CP=" + std::to_string(platform::GetACP()) + ";COUNTRY=0";
    try {
        FDatabase = FDBEngine.Call("CreateDatabase", {name, locale, 0});
        FDatabaseOpen = true;
    } catch (const platform::Exception& error) {
        constexpr std::uint32_t DatabaseExists = 3204;
        if (!IsDaoError(error, DatabaseExists)) throw;
        // The file that did not open says why itself; one that another run made meanwhile
        // (it waited for that run) is opened and written after it.
        if (openError) std::rethrow_exception(openError);
        open();
    }
}

void TTabulonToAccess::RemoveDeadRunTables() {
    // The transaction waits for another run on the file; from then on this run holds the file
    // until it closes it, so a run table still there is one of a run that ended without
    // removing it.
    FDBEngine.Call("BeginTrans");
    try {
        const OleVariant tableDefs = FDatabase.Get("TableDefs");
        std::vector<std::string> dead;
        const int count = tableDefs.Get("Count").AsInteger();
        for (int i = 0; i < count; ++i) {
            std::string name = tableDefs.Get("Item", {i}).Get("Name").AsString();
            if (IsRunTableName(name)) dead.push_back(std::move(name));
        }
        for (const std::string& name : dead) tableDefs.Call("Delete", {name});
        FDBEngine.Call("CommitTrans");
    } catch (...) {
        try {
            FDBEngine.Call("Rollback");
        } catch (const platform::Exception&) {
        }
        throw;
    }
}

std::string TTabulonToAccess::StoredTableName() const {
    // Found by the engine, which reads the name as it reads every name it stores (case aside,
    // a byte that is no UTF-8 as U+FFFD), so that the run uses one name throughout.
    try {
        return FDatabase.Get("TableDefs").Get("Item", {TableName()}).Get("Name").AsString();
    } catch (const platform::Exception& error) {
        constexpr std::uint32_t ItemNotFound = 3265;
        if (IsDaoError(error, ItemNotFound)) return "";
        throw;
    }
}

void TTabulonToAccess::DefineTable(platform::TFont& workFont, const std::string& name) {
    const OleVariant tableDefs = FDatabase.Get("TableDefs");
    const OleVariant tableDef = FDatabase.Call("CreateTableDef", {name, 0, "", ""});
    const OleVariant fields = tableDef.Get("Fields");
    TTbnCustomDataEngine& engine = *FSourceEngine;
    TTbnColumns& columns = *GetColumns();
    for (int i = 0; i < columns.Count(); ++i) {
        TTbnColumn* column = columns.GetColumn(i);
        if (!column->Visible()) continue;
        const TTbnColumnTitle& title = *column->Title();
        std::string name = Options().Contains(soUseFieldNameAsCaption) ? column->FieldName() : title.Caption();
        if (OnGetCellParams()) {
            workFont.Assign(title.Font());
            platform::TAlignment alignment = title.Alignment();
            platform::TColor background = title.Color();
            TCellType cellType = ctString;
            OnGetCellParams()(this, nullptr, name, &workFont, alignment, background, cellType);
        }
        if (CharacterSet() == csASCII_MSDOS) name = OemTextForAutomation(name);

        platform::TField* field = column->ColumnKind() == ckField ? engine.FindFieldByColumn(column) : nullptr;
        OleVariant tableField;
        if (field != nullptr) {
            if (field->IsBlob()) {
                tableField = tableDef.Call("CreateField", {name, dbLongBinary, 0});
                tableField.Put("Attributes", dbVariableField);
            } else {
                const int code = Options().Contains(soFieldMask) ? DAOFieldTypes[static_cast<int>(platform::ftString)]
                                                                 : DAOFieldTypes[static_cast<int>(field->DataType())];
                tableField = tableDef.Call("CreateField", {name, code, field->Size()});
            }
            tableField.Put("Required", field->Required());
        } else if (column->ColumnKind() == ckConstant) {
            if (column->DataType() == ctMEMO || column->DataType() == ctGraphic) {
                tableField = tableDef.Call("CreateField", {name, dbLongBinary, 0});
                tableField.Put("Attributes", dbVariableField);
            } else {
                const int code = DAOFieldTypes[static_cast<int>(CellType2FieldType(column->DataType()))];
                tableField = tableDef.Call("CreateField", {name, code, column->Width()});
            }
            tableField.Put("Required", false);
        } else {
            const int code = DAOFieldTypes[static_cast<int>(engine.DataTypeByColumn(column))];
            tableField = tableDef.Call("CreateField", {name, code, column->Width()});
            tableField.Put("Required", engine.RequiredByColumn(column));
        }
        fields.Call("Append", {tableField});
    }
    tableDefs.Call("Append", {tableDef});
}

void TTabulonToAccess::PutValue(const OleVariant& target, const std::string& text, bool binary) {
    if (text.empty())
        target.Put("Value", platform::Null());
    else if (binary)
        target.Put("Value", ByteArray(text));
    else
        target.Put("Value", Variant(text));
}

void TTabulonToAccess::WriteRecords(platform::TFont& workFont) {
    TTbnCustomDataEngine& engine = *FSourceEngine;
    TTbnColumns& columns = *GetColumns();
    RunRecordLoop([&] {
        FRecordset.Call("AddNew");
        int k = 0;
        for (int i = 0; i < columns.Count(); ++i) {
            TTbnColumn* column = columns.GetColumn(i);
            if (!column->Visible()) continue;
            workFont.Assign(column->Font());
            platform::TColor background = column->Color();
            platform::TAlignment alignment = column->Alignment();
            platform::TField* field = nullptr;
            if (column->ColumnKind() == ckField && engine.IsDataRow(Statistic()->TotalCount() - 1))
                field = engine.FindFieldByColumn(column);
            std::string text;
            if (field != nullptr) {
                text = GetFieldStr(field);
            } else if (column->ColumnKind() == ckConstant) {
                text = column->FieldName();
            } else {
                // A Null value is an empty text, stored as Null; a date takes the locale's text
                // that DAO reads back, as a date field does.
                const Variant value = engine.GetFieldValue(column);
                text = platform::VarType(value) == platform::varDate ? LocaleDateText(value.AsDateTime())
                                                                       : platform::VarToStr(value);
            }
            if (OnGetCellParams()) {
                TCellType cellType = ctString;
                OnGetCellParams()(this, field, text, &workFont, alignment, background, cellType);
            }
            const bool binary = IsBinaryValue(field, *column);
            // The OEM conversion is made for text; it would change a binary value's bytes.
            if (CharacterSet() == csASCII_MSDOS && !binary) text = OemTextForAutomation(text);
            PutValue(FRecordset.Get("Fields", {k}), text, binary);
            ++k;
        }
        FRecordset.Call("Update", {dbUpdateRegular, false});
    });
}

void TTabulonToAccess::Prepare() {
    if (TableName().empty())
        throw platform::Exception(platform::Format(GetLanguageString(0), {std::string("TableName")}));

    FDatabase = OleVariant();
    FRecordset = OleVariant();
    FDatabaseOpen = false;
    ObtainEngine();
    auto workFont = std::make_unique<platform::TFont>();
    bool recordsetOpen = false;
    bool swapping = false;  // inside the engine's transaction that puts the new table in place
    std::string building;   // the table written in place of TableName's until it is complete
    int before = 0;         // the records of the table when the run opened it
    int stored = -1;        // this run's records in the table that stays; -1: not known
    const auto run = [&] {
        OpenOrCreateDatabase();
        RemoveDeadRunTables();
        bool define = true;
        if (Options().Contains(soMergeData)) {
            const std::string stored = StoredTableName();
            if (!stored.empty()) {
                define = false;
                SetTableName(stored);
            }
        }
        // A table that stands under the name is replaced only once the new one is complete,
        // so that a run that fails or is killed leaves it as it was.
        std::string writing = TableName();
        if (define && !StoredTableName().empty()) {
            writing = RunTableName(TableName());
            building = writing;
        }
        if (define) DefineTable(*workFont, writing);
        FRecordset = FDatabase.Call("OpenRecordset", {writing, dbOpenTable, 0, dbPessimistic});
        recordsetOpen = true;
        if (!define) before = FRecordset.Get("RecordCount").AsInteger();
        WriteRecords(*workFont);
        if (!building.empty()) {
            recordsetOpen = false;
            FRecordset.Call("Close");
            // The old table goes and the new one takes its name in one transaction.
            FDBEngine.Call("BeginTrans");
            swapping = true;
            const OleVariant tableDefs = FDatabase.Get("TableDefs");
            tableDefs.Call("Delete", {TableName()});
            tableDefs.Get("Item", {building}).Put("Name", TableName());
            FDBEngine.Call("CommitTrans");
            swapping = false;
            building.clear();
        }
    };
    // Every step of letting go is taken; a database that this run did not open is not closed.
    bool closed = true;
    const auto cleanup = [&](std::exception_ptr& failure) {
        if (swapping) Attempt(failure, [&] { FDBEngine.Call("Rollback"); });
        // After a failure the table is asked what it holds: a batch that failed to commit is
        // not in it.
        if (recordsetOpen && failure && building.empty())
            Attempt(failure, [&] { stored = FRecordset.Get("RecordCount").AsInteger() - before; });
        if (recordsetOpen) {
            std::exception_ptr closing;
            Attempt(closing, [&] { FRecordset.Call("Close"); });
            if (closing) stored = -1;  // its last records may not have been kept
            if (!failure) failure = closing;
        }
        // What a failed run wrote in place of a table goes; the table stays.
        if (!building.empty() && FDatabaseOpen)
            Attempt(failure, [&] { FDatabase.Get("TableDefs").Call("Delete", {building}); });
        workFont.reset();
        if (FDatabaseOpen) {
            std::exception_ptr closing;
            Attempt(closing, [&] { FDatabase.Call("Close"); });
            closed = !closing;
            if (!failure) failure = closing;
        }
        FDatabaseOpen = false;
        FDBEngine = OleVariant();
    };
    std::exception_ptr failure;
    Attempt(failure, run);
    const bool runFailed = static_cast<bool>(failure);
    cleanup(failure);
    if (!failure) return;
    // The error says what the file now holds of this run.
    if (runFailed && !building.empty())
        AddToError(failure, platform::Format(GetLanguageString(129), {TableName()}));
    else if (runFailed && stored >= 0 && closed)
        AddToError(failure, platform::Format(strRecordsStored, {stored, TableName()}));
    std::rethrow_exception(failure);
}

void GetTableNames(platform::TStrings* List, const std::string& DatabaseName) {
    if (DatabaseName.empty())
        throw platform::Exception(platform::Format(strPropertyError, {std::string("DatabaseName")}));
    List->Clear();
    platform::TWin32FindData found;
    const platform::TFindHandle search = platform::FindFirstFileA(DatabaseName, found);
    if (search == platform::INVALID_HANDLE_VALUE) return;
    platform::FindClose(search);

    OleVariant engine;
    try {
        engine = platform::CreateOleObject(Engine36);
    } catch (const platform::Exception&) {
        engine = platform::CreateOleObject(Engine35);
    }
    // A file that cannot be read says why: an empty list would claim a database without tables.
    const OleVariant database = engine.Call("OpenDatabase", {DatabaseName, false, true});
    std::exception_ptr failure;
    Attempt(failure, [&] {
        const OleVariant tableDefs = database.Get("TableDefs");
        const int count = tableDefs.Get("Count").AsInteger();
        for (int i = 0; i < count; ++i) {
            const OleVariant tableDef = tableDefs.Get("Item", {i});
            const auto attributes = static_cast<std::uint32_t>(tableDef.Get("Attributes").AsInt64());
            if ((attributes & dbSystemObject) == 0) List->Add(tableDef.Get("Name").AsString());
        }
    });
    // Closed also after a failure; the first error is the one reported.
    Attempt(failure, [&] { database.Call("Close"); });
    if (failure) std::rethrow_exception(failure);
}

}  // namespace tabulon
