// Definitions as free objects until they are appended, then fixed.
#include "office/dao/TableDef.h"

#include "office/dao/DaoErrors.h"
#include "office/dao/Recordset.h"
#include "platform/rtl/SysUtils.h"

namespace office::dao {

using platform::DispArgs;
using platform::DispatchTable;
using platform::Variant;

namespace {

// An index argument: a text names the item, anything else is its position from 0.
template <class Item, class Name>
std::shared_ptr<Item> Find(const std::vector<std::shared_ptr<Item>>& items, const Variant& index, Name nameOf,
                           const char* source) {
    // A string or OLE string is always treated as a name, even when it holds digits: "2" looks for
    // an item named 2, not position 2. Names compare with SameText.
    if (index.VType() == platform::varString || index.VType() == platform::varOleStr) {
        // Read as every stored name was made: an invalid byte is U+FFFD.
        std::string name = index.AsString();
        MakeValidUtf8(name);
        for (const std::shared_ptr<Item>& item : items)
            if (platform::SameText(nameOf(*item), name)) return item;
        RaiseDaoError(TDaoError::ItemNotFound, source);
    }
    std::int64_t position = -1;
    try {
        // Any other variant must convert to a whole number; one that cannot be converted raises
        // ItemNotFound rather than the conversion error.
        position = index.AsInt64();
    } catch (const platform::Exception&) {
        RaiseDaoError(TDaoError::ItemNotFound, source);
    }
    // Positions count from 0, so with three items, 0 to 2 are found, while 3 or -1 raise
    // ItemNotFound.
    if (position < 0 || position >= static_cast<std::int64_t>(items.size())) RaiseDaoError(TDaoError::ItemNotFound, source);
    return items[static_cast<std::size_t>(position)];
}

}  // namespace

// --- TField ---

void TField::JoinRecordset(const std::shared_ptr<TRecordset>& recordset, int ordinal) {
    // Joining a record set freezes the field, so from then on every setter of its definition
    // raises.
    FRecordset = recordset;
    FOrdinal = ordinal;
    FFrozen = true;
}

// A field is fixed in either of two ways: it is frozen itself, or the table definition holding it
// is already appended. A field in no table definition, or whose definition no longer exists,
// passes the second test.
void TField::CheckSettable() const {
    if (FFrozen) RaiseDaoError(TDaoError::PropertyAfterAppend, SourceField);
    if (const auto tableDef = FTableDef.lock(); tableDef && tableDef->IsAppended())
        RaiseDaoError(TDaoError::PropertyAfterAppend, SourceField);
}

void TField::SetName(const std::string& name) {
    CheckSettable();
    FDef.Name = name;
    // The name is made valid UTF-8 here, as Find does with the names it looks up, so both sides
    // compare alike.
    MakeValidUtf8(FDef.Name);
}

void TField::SetType(int type) {
    CheckSettable();
    FDef.Type = type;
}

void TField::SetSize(int size) {
    CheckSettable();
    FDef.Size = size;
}

void TField::SetAttributes(int attributes) {
    CheckSettable();
    FDef.Attributes = attributes;
}

void TField::SetRequired(bool required) {
    CheckSettable();
    FDef.Required = required;
}

std::shared_ptr<TRecordset> TField::Recordset() const {
    // JoinRecordset sets the ordinal from 0, so a negative ordinal raises InvalidOperation. A
    // record set that no longer exists raises Object invalid instead.
    if (FOrdinal < 0) RaiseDaoError(TDaoError::InvalidOperation, SourceField);
    std::shared_ptr<TRecordset> recordset = FRecordset.lock();
    if (!recordset) RaiseDaoError(TDaoError::ObjectInvalid, SourceField);
    return recordset;
}

// Value and SetValue go to the record set's buffer at this field's ordinal, so they raise outside
// AddNew just as the record set does.
Variant TField::Value() const { return Recordset()->Value(static_cast<std::size_t>(FOrdinal)); }

void TField::SetValue(const Variant& value) { Recordset()->SetValue(static_cast<std::size_t>(FOrdinal), value); }

const DispatchTable& TField::Members() const {
    // Size is read through FieldSize with the type rather than as stored, and Value is reached
    // through the joined record set.
    static const DispatchTable table =
        DispatchTable::Of<TField>(SourceField)
            .Property(
                "Name", [](TField& f) { return f.FDef.Name; },
                [](TField& f, const std::string& v) { f.SetName(v); })
            .Property(
                "Type", [](TField& f) { return f.FDef.Type; }, [](TField& f, int v) { f.SetType(v); })
            .Property(
                "Size", [](TField& f) { return FieldSize(f.FDef.Type, f.FDef.Size); },
                [](TField& f, int v) { f.SetSize(v); })
            .Property(
                "Attributes", [](TField& f) { return f.FDef.Attributes; },
                [](TField& f, int v) { f.SetAttributes(v); })
            .Property(
                "Required", [](TField& f) { return f.FDef.Required; }, [](TField& f, bool v) { f.SetRequired(v); })
            .Property(
                "Value", [](TField& f) { return f.Value(); },
                [](TField& f, const DispArgs& a) { f.SetValue(a.PutValue().Value()); });
    return table;
}

// --- TFields ---

std::shared_ptr<TField> TFields::Item(const Variant& index) const {
    return Find(FItems, index, [](const TField& f) -> const std::string& { return f.Def().Name; }, SourceFields);
}

// Only a collection whose table definition still exists and is not yet appended accepts fields;
// any other raises InvalidOperation.
void TFields::Append(const std::shared_ptr<TField>& field) {
    const std::shared_ptr<TTableDef> tableDef = FTableDef.lock();
    if (!tableDef || tableDef->IsAppended()) RaiseDaoError(TDaoError::InvalidOperation, SourceFields);
    if (!field) RaiseDaoError(TDaoError::InvalidArgument, SourceFields);
    if (field->InCollection()) RaiseDaoError(TDaoError::InvalidOperation, SourceFields);
    const TFieldDef& def = field->Def();
    // The definition is checked in full before anything changes. It needs a valid name, a known
    // type, auto-increment only on dbLong, a text or binary size from 0 to MaxTextSize, and no
    // other field with the same name in any letter case.
    if (!IsValidName(def.Name)) RaiseDaoError(TDaoError::InvalidName, SourceFields, {def.Name});
    if (!IsFieldType(def.Type)) RaiseDaoError(TDaoError::InvalidFieldType, SourceFields);
    if (def.IsAutoIncrement() && def.Type != dbLong) RaiseDaoError(TDaoError::InvalidFieldType, SourceFields);
    if ((def.Type == dbText || def.Type == dbBinary) && (def.Size < 0 || def.Size > MaxTextSize))
        RaiseDaoError(TDaoError::InvalidArgument, SourceFields);
    for (const std::shared_ptr<TField>& item : FItems)
        if (platform::SameText(item->Def().Name, def.Name)) RaiseDaoError(TDaoError::FieldDefinedTwice, SourceFields);
    // Joining comes after every check, so a refused field stays free to be corrected and appended
    // again.
    field->JoinTableDef(tableDef);
    FItems.push_back(field);
}

const DispatchTable& TFields::Members() const {
    static const DispatchTable table =
        DispatchTable::Of<TFields>(SourceFields)
            .Get("Count", &TFields::Count)
            .Get("Item", {"Index"},
                 [](TFields& f, const DispArgs& a) -> std::shared_ptr<platform::IDispatch> {
                     return f.Item(a[0].Value());
                 })
            .Method("Append", {"Object"},
                    [](TFields& f, const DispArgs& a) { f.Append(a[0].Object<TField>()); });
    return table;
}

// --- TTableDef ---

std::shared_ptr<TTableDef> TTableDef::CreateNew(std::string name, std::int32_t attributes) {
    auto tableDef = std::make_shared<TTableDef>();
    tableDef->FName = std::move(name);
    MakeValidUtf8(tableDef->FName);
    tableDef->FAttributes = attributes;
    // The collection is bound to the new definition, which lets its Append accept fields until the
    // table itself is appended.
    tableDef->FFields = std::make_shared<TFields>(tableDef);
    return tableDef;
}

std::shared_ptr<TTableDef> TTableDef::FromCatalog(const TTableInfo& table,
                                                  const std::shared_ptr<TConnection>& connection) {
    auto tableDef = std::make_shared<TTableDef>();
    tableDef->FConnection = connection;
    tableDef->FName = table.Name;
    tableDef->FAttributes = table.Attributes;
    // A catalog table is already stored, so it is marked appended and each of its fields is
    // frozen.
    tableDef->FAppended = true;
    tableDef->FFields = std::make_shared<TFields>();
    for (const TFieldDef& def : table.Fields) {
        auto field = std::make_shared<TField>(def);
        field->Freeze();
        tableDef->FFields->Add(std::move(field));
    }
    return tableDef;
}

void TTableDef::SetName(const std::string& name) {
    std::string valid = name;
    MakeValidUtf8(valid);
    // A stored table is renamed in its file before FName changes, so a rename that raises leaves
    // the old name in place. The name of an unappended definition is checked only by
    // TTableDefs::Append.
    if (FAppended) {
        // A stored table is renamed in its file, as long as the file is open.
        const std::shared_ptr<TConnection> connection = FConnection.lock();
        if (!connection || connection->IsClosed()) RaiseDaoError(TDaoError::ObjectInvalid, SourceTableDef);
        if (!IsValidName(valid)) RaiseDaoError(TDaoError::InvalidName, SourceTableDef, {valid});
        connection->RenameTable(FName, valid);
    }
    FName = std::move(valid);
}

void TTableDef::SetAttributes(std::int32_t attributes) {
    if (FAppended) RaiseDaoError(TDaoError::PropertyAfterAppend, SourceTableDef);
    FAttributes = attributes;
}

std::shared_ptr<TField> TTableDef::CreateField(const std::string& name, int type, int size) const {
    // The type is checked now, but the name only when the field is appended. The attributes follow
    // the type: variable for variable types, fixed for the rest.
    if (!IsFieldType(type)) RaiseDaoError(TDaoError::InvalidFieldType, SourceTableDef);
    TFieldDef def;
    def.Name = name;
    MakeValidUtf8(def.Name);
    def.Type = type;
    def.Size = size;
    def.Attributes = IsVariableType(type) ? dbVariableField : dbFixedField;
    return std::make_shared<TField>(std::move(def));
}

void TTableDef::MarkAppended(const std::shared_ptr<TConnection>& connection) {
    FAppended = true;
    FConnection = connection;
    // Freezing every field stops the stored definition from changing through the fields' setters.
    for (const std::shared_ptr<TField>& field : FFields->Items()) field->Freeze();
}

// Compares only the count, the names (in any letter case) and the types, in order. Sizes,
// attributes and Required may differ and the answer is still true.
bool TTableDef::Describes(const TTableInfo& table) const {
    const std::vector<std::shared_ptr<TField>>& fields = FFields->Items();
    if (fields.size() != table.Fields.size()) return false;
    for (std::size_t k = 0; k < fields.size(); ++k)
        if (!platform::SameText(fields[k]->Def().Name, table.Fields[k].Name) || fields[k]->Def().Type != table.Fields[k].Type)
            return false;
    return true;
}

TTableInfo TTableDef::Info() const {
    TTableInfo info;
    info.Name = FName;
    info.Attributes = FAttributes;
    for (const std::shared_ptr<TField>& field : FFields->Items()) {
        TFieldDef def = field->Def();
        // Each size is given through FieldSize, as the Size property reports it.
        def.Size = FieldSize(def.Type, def.Size);
        info.Fields.push_back(std::move(def));
    }
    return info;
}

const DispatchTable& TTableDef::Members() const {
    static const DispatchTable table =
        DispatchTable::Of<TTableDef>(SourceTableDef)
            .Property(
                "Name", [](TTableDef& t) { return t.FName; }, [](TTableDef& t, const std::string& v) { t.SetName(v); })
            .Property(
                "Attributes", [](TTableDef& t) { return static_cast<int>(t.FAttributes); },
                [](TTableDef& t, int v) { t.SetAttributes(v); })
            .Get("Fields", {"Index"},
                 [](TTableDef& t, const DispArgs& a) -> std::shared_ptr<platform::IDispatch> {
                     if (a[0].IsMissing()) return t.FFields;
                     return t.FFields->Item(a[0].Value());
                 })
            .Method("CreateField", {"Name", "Type", "Size"},
                    [](TTableDef& t, const DispArgs& a) -> std::shared_ptr<platform::IDispatch> {
                        // Missing arguments default to an empty name, dbText and a size of 0.
                        return t.CreateField(a[0].String(""), a[1].Integer(dbText), a[2].Integer(0));
                    });
    return table;
}

// --- TTableDefs ---

TConnection& TTableDefs::Connection() const {
    // Every access to the collection goes through here, so a closed database raises Object
    // invalid.
    if (FConnection->IsClosed()) RaiseDaoError(TDaoError::ObjectInvalid, SourceTableDefs);
    return *FConnection;
}

const std::vector<std::shared_ptr<TTableDef>>& TTableDefs::Items() {
    TConnection& connection = Connection();
    // The list is rebuilt only when the connection's Version differs from the one it was built at.
    // Otherwise the same objects come back, so a caller's TTableDef stays the object it got.
    if (FVersion == connection.Version()) return FItems;
    // Rebuilt from the catalog; a definition the caller appended keeps its object.
    std::vector<std::shared_ptr<TTableDef>> items;
    for (const TTableInfo& table : connection.Tables()) {
        // ... as long as it still describes the table (a rollback or another process may have
        // put another table under its name).
        std::shared_ptr<TTableDef> kept;
        for (const std::shared_ptr<TTableDef>& old : FItems)
            if (platform::SameText(old->Name(), table.Name) && old->Describes(table)) kept = old;
        items.push_back(kept ? kept : TTableDef::FromCatalog(table, FConnection));
    }
    FItems = std::move(items);
    FVersion = connection.Version();
    return FItems;
}

int TTableDefs::Count() { return static_cast<int>(Items().size()); }

std::shared_ptr<TTableDef> TTableDefs::Item(const Variant& index) {
    return Find(Items(), index, [](const TTableDef& t) -> const std::string& { return t.Name(); }, SourceTableDefs);
}

void TTableDefs::Delete(const std::string& name) { Connection().DropTable(name); }

void TTableDefs::Append(const std::shared_ptr<TTableDef>& tableDef) {
    TConnection& connection = Connection();
    if (!tableDef) RaiseDaoError(TDaoError::InvalidArgument, SourceTableDefs);
    if (tableDef->IsAppended()) RaiseDaoError(TDaoError::TableExists, SourceTableDefs, {tableDef->Name()});
    const std::string& name = tableDef->Name();
    // The sqlite_ prefix is refused in any letter case, so SQLITE_x and Sqlite_stat are both
    // invalid; a name under 7 characters cannot carry it.
    const bool reserved = name.size() >= 7 && platform::SameText(std::string_view(name).substr(0, 7), "sqlite_");
    if (!IsValidName(name) || reserved) RaiseDaoError(TDaoError::InvalidName, SourceTableDefs, {name});
    if (tableDef->Fields()->Count() == 0) RaiseDaoError(TDaoError::NoFieldDefined, SourceTableDefs);
    // The table is created before the definition is marked appended, so a CreateTable that raises
    // leaves the definition free to be changed and appended again.
    connection.CreateTable(tableDef->Info());
    tableDef->MarkAppended(FConnection);
    FItems.push_back(tableDef);  // found again by name when the list is rebuilt
}

const DispatchTable& TTableDefs::Members() const {
    static const DispatchTable table =
        DispatchTable::Of<TTableDefs>(SourceTableDefs)
            .Get("Count", &TTableDefs::Count)
            .Get("Item", {"Index"},
                 [](TTableDefs& t, const DispArgs& a) -> std::shared_ptr<platform::IDispatch> {
                     return t.Item(a[0].Value());
                 })
            .Method("Delete", {"Name"}, [](TTableDefs& t, const DispArgs& a) { t.Delete(a[0].String()); })
            .Method("Append", {"Object"},
                    [](TTableDefs& t, const DispArgs& a) { t.Append(a[0].Object<TTableDef>()); });
    return table;
}

}  // namespace office::dao
