// An open database: its table definitions, new table definitions, record sets on its tables,
// the database password, and Close, after which every member of it and of its record sets
// raises "Object invalid or no longer set."
#pragma once

#include <memory>
#include <string>

#include "office/dao/Connection.h"
#include "office/dao/Recordset.h"
#include "office/dao/TableDef.h"
#include "platform/ole/AutomationObject.h"

namespace office::dao {

class TDatabase : public platform::AutomationObject {
public:
    explicit TDatabase(std::shared_ptr<TConnection> connection);

    const std::shared_ptr<TTableDefs>& TableDefs() const;
    // A free table definition; linked tables (a source table or connect text) are not made.
    std::shared_ptr<TTableDef> CreateTableDef(const std::string& name, int attributes, const std::string& source,
                                              const std::string& connect) const;
    // A table-type record set on the table `name`; raises the table-not-found error for a
    // name that is no table (a query text included: no text of a caller becomes SQL).
    std::shared_ptr<TRecordset> OpenRecordset(const std::string& name, int type, int lockEdit) const;
    void NewPassword(const std::string& old, const std::string& password) const;
    void Close();

protected:
    const platform::DispatchTable& Members() const override;

private:
    void CheckOpen() const;

    std::shared_ptr<TConnection> FConnection;
    std::shared_ptr<TTableDefs> FTableDefs;
};

}  // namespace office::dao
