// Table definitions and their fields: TTableDefs (a database's tables), TTableDef, TFields
// and TField. A field made by CreateField and a table made by CreateTableDef are free objects
// whose definition may be set until they are appended; appending a table definition makes the
// table in the file. Fields of a record set (see Recordset.h) are TField objects too, whose
// definition is fixed and whose Value reads and writes the new record. Table and field names
// are read as UTF-8 like every text: an invalid byte becomes U+FFFD, so that the schema stays
// readable by other SQLite tools.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "office/dao/Connection.h"
#include "office/dao/FieldValue.h"
#include "platform/ole/AutomationObject.h"

namespace office::dao {

class TRecordset;
class TTableDef;

class TField : public platform::AutomationObject {
public:
    explicit TField(TFieldDef def) : FDef(std::move(def)) {}

    const TFieldDef& Def() const { return FDef; }
    // The field now belongs to a table definition, or to a record set at `ordinal`.
    void JoinTableDef(const std::shared_ptr<TTableDef>& tableDef) { FTableDef = tableDef; }
    void JoinRecordset(const std::shared_ptr<TRecordset>& recordset, int ordinal);
    // The definition is stored in the file: no more changes.
    void Freeze() { FFrozen = true; }
    bool InCollection() const { return !FTableDef.expired() || FOrdinal >= 0 || FFrozen; }

    void SetName(const std::string& name);
    void SetType(int type);
    void SetSize(int size);
    void SetAttributes(int attributes);
    void SetRequired(bool required);
    // The value in the record set's new record; raises DAO's errors (see TRecordset).
    platform::Variant Value() const;
    void SetValue(const platform::Variant& value);

protected:
    const platform::DispatchTable& Members() const override;

private:
    void CheckSettable() const;
    std::shared_ptr<TRecordset> Recordset() const;

    TFieldDef FDef;
    std::weak_ptr<TTableDef> FTableDef;
    std::weak_ptr<TRecordset> FRecordset;
    int FOrdinal = -1;
    bool FFrozen = false;
};

class TFields : public platform::AutomationObject {
public:
    // The fields of a table definition (appendable while it is not yet appended) or, without
    // one, of a record set or a stored table (fixed).
    explicit TFields(std::weak_ptr<TTableDef> tableDef = {}) : FTableDef(std::move(tableDef)) {}

    int Count() const { return static_cast<int>(FItems.size()); }
    // By position from 0 or by name (case aside); raises item-not-found.
    std::shared_ptr<TField> Item(const platform::Variant& index) const;
    const std::shared_ptr<TField>& At(std::size_t k) const { return FItems[k]; }
    const std::vector<std::shared_ptr<TField>>& Items() const { return FItems; }
    // Appends a free field to a table definition; raises DAO's errors for a name that is no
    // valid name or already taken, an unknown type, or a collection that takes no fields.
    void Append(const std::shared_ptr<TField>& field);
    void Add(std::shared_ptr<TField> field) { FItems.push_back(std::move(field)); }

protected:
    const platform::DispatchTable& Members() const override;

private:
    std::weak_ptr<TTableDef> FTableDef;
    std::vector<std::shared_ptr<TField>> FItems;
};

class TTableDef : public platform::AutomationObject {
public:
    // A free table definition, as CreateTableDef makes it.
    static std::shared_ptr<TTableDef> CreateNew(std::string name, std::int32_t attributes);
    // The definition of a stored table.
    static std::shared_ptr<TTableDef> FromCatalog(const TTableInfo& table, const std::shared_ptr<TConnection>& connection);

    const std::string& Name() const { return FName; }
    std::int32_t Attributes() const { return FAttributes; }
    void SetName(const std::string& name);
    void SetAttributes(std::int32_t attributes);
    const std::shared_ptr<TFields>& Fields() const { return FFields; }
    // A free field of this table; it joins the table with Fields.Append.
    std::shared_ptr<TField> CreateField(const std::string& name, int type, int size) const;

    bool IsAppended() const { return FAppended; }
    // The table is now in the file of `connection`.
    void MarkAppended(const std::shared_ptr<TConnection>& connection);
    TTableInfo Info() const;
    // Whether this definition has the fields of `table`, by name and type.
    bool Describes(const TTableInfo& table) const;

protected:
    const platform::DispatchTable& Members() const override;

private:
    std::string FName;
    std::int32_t FAttributes = 0;
    bool FAppended = false;
    std::shared_ptr<TFields> FFields;
    std::weak_ptr<TConnection> FConnection;  // the file's, once appended: a new name renames the table
};

class TTableDefs : public platform::AutomationObject {
public:
    explicit TTableDefs(std::shared_ptr<TConnection> connection) : FConnection(std::move(connection)) {}

    int Count();
    // By position from 0 or by name (case aside); raises item-not-found.
    std::shared_ptr<TTableDef> Item(const platform::Variant& index);
    // Drops the table `name` with all its records.
    void Delete(const std::string& name);
    // Makes the table of a free definition in the file.
    void Append(const std::shared_ptr<TTableDef>& tableDef);

protected:
    const platform::DispatchTable& Members() const override;

private:
    TConnection& Connection() const;
    const std::vector<std::shared_ptr<TTableDef>>& Items();

    std::shared_ptr<TConnection> FConnection;
    std::vector<std::shared_ptr<TTableDef>> FItems;
    int FVersion = -1;
};

}  // namespace office::dao
