// The engine object ("DAO.DBEngine.36" and "DAO.DBEngine.35"): opens and makes databases.
// It counts as running from its creation until it goes, so that a caller can attach to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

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

protected:
    const platform::DispatchTable& Members() const override;

private:
    std::uint32_t FRunning = 0;
};

// The password of a connect text (";PWD=secret", "MS Access;pwd=secret"), or "".
std::string ConnectPassword(const std::string& connect);

}  // namespace office::dao
