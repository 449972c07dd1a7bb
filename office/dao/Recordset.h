// A table-type record set that appends records: AddNew starts a new record with every field
// Null (an auto-increment field takes the next number), Fields(k).Value assigns a field, Update
// stores the record. While it is open it holds the database's write lock (see Connection.h);
// Close, or the last reference going, gives the lock back and commits what was stored.
//
//     open --AddNew--> editing --Update--> open
//       |                  `--AddNew--> editing (the unstored record is dropped)
//       `--Close, or its database's Close--> closed (every member raises "Object invalid")
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "office/dao/Connection.h"
#include "office/dao/TableDef.h"
#include "platform/ole/AutomationObject.h"

namespace office::dao {

class TRecordset : public platform::AutomationObject {
public:
    // Opens `table` for appending; raises DAO's read-only error for a table or file that may not
    // be written and the locked error when another process writes the database.
    static std::shared_ptr<TRecordset> Open(const std::shared_ptr<TConnection>& connection, const TTableInfo& table);
    TRecordset(const TRecordset&) = delete;
    TRecordset& operator=(const TRecordset&) = delete;
    ~TRecordset() override;

    bool IsOpen() const { return FOpen; }
    const std::string& TableName() const { return FTable.Name; }

    void AddNew();
    const std::shared_ptr<TFields>& Fields() const;
    // Stores the new record; raises the without-AddNew error, the required-field error (the
    // record stays new, to be completed) and the file's errors.
    void Update();
    void Close();
    // The records of the table as this connection sees them (stored ones not yet committed
    // included, those of a batch that failed to commit not).
    int RecordCount() const;
    // Closed by its database, which commits for every record set at once.
    void Detach();

    // The k-th field of the new record; raise the without-AddNew error outside AddNew.
    platform::Variant Value(std::size_t k) const;
    void SetValue(std::size_t k, const platform::Variant& value);

    TRecordset() = default;

protected:
    const platform::DispatchTable& Members() const override;

private:
    void CheckOpen() const;
    void Bind(std::size_t k);

    std::shared_ptr<TConnection> FConnection;
    TTableInfo FTable;
    std::shared_ptr<TFields> FFields;
    std::vector<TCell> FBuffer;
    std::vector<std::int64_t> FNextNumber;  // the next auto-increment number, per field
    TStatement FInsert;
    bool FOpen = false;
    bool FEditing = false;
};

}  // namespace office::dao
