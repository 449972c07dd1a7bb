// The engine object ("DAO.DBEngine.36" and "DAO.DBEngine.35"): opens and makes databases.
// It counts as running from its creation until it goes, so that a caller can attach to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "office/dao/Database.h"
#include "platform/ole/AutomationObject.h"
#include "platform/ole/OleRegistry.h"

namespace office::dao {

class TDBEngine : public platform::AutomationObject {
public:
    // A new engine, recorded as running under `classId`.
    static std::shared_ptr<TDBEngine> Create(platform::TCLSID classId);
    TDBEngine() = default;
    ~TDBEngine() override;

    // `connect` may name the password as ";PWD=..."; raises DAO's errors (see TConnection).
    std::shared_ptr<TDatabase> OpenDatabase(const std::string& name, bool readOnly, const std::string& connect);
    // `locale` (";LANGID=0x0409;CP=1252;COUNTRY=0") is kept with the database.
    std::shared_ptr<TDatabase> CreateDatabase(const std::string& name, const std::string& locale);

    // A transaction over every database this engine has open, as DAO's default workspace
    // keeps one: BeginTrans waits for other writers of each file, CommitTrans makes all that
    // changed since durable at once, Rollback undoes it. Closing a database undoes its part.
    void BeginTrans();
    void CommitTrans();
    void Rollback();

protected:
    const platform::DispatchTable& Members() const override;

private:
    std::vector<std::shared_ptr<TConnection>> OpenConnections();
    // Commits or rolls back each database in the caller's transaction; none is an error.
    void EndTrans(void (TConnection::*end)());

    std::uint32_t FRunning = 0;
    std::vector<std::weak_ptr<TConnection>> FConnections;
};

// The password of a connect text (";PWD=secret", "MS Access;pwd=secret"), or "".
std::string ConnectPassword(const std::string& connect);

}  // namespace office::dao
