// The engine: a factory of databases.
#include "office/dao/DBEngine.h"

#include "office/dao/DaoErrors.h"
#include "platform/ole/RunningObjects.h"
#include "platform/rtl/SysUtils.h"

namespace office::dao {

using platform::DispArgs;
using platform::DispatchTable;

// Splits `connect` at each ';' and returns what follows the first '=' of the first part whose
// trimmed key matches "PWD" by SameText; the value itself is not trimmed. For "MS
// Access;pwd=secret", "MS Access" has no '=' and is skipped, then "pwd=secret" gives "secret"; an
// empty text gives "".
std::string ConnectPassword(const std::string& connect) {
    std::size_t start = 0;
    // The bound is inclusive so that a last part with no ';' after it, or an empty text, is still
    // read once; after that part `start` becomes size + 1 and the loop stops.
    while (start <= connect.size()) {
        std::size_t end = connect.find(';', start);
        if (end == std::string::npos) end = connect.size();
        const std::string_view part = std::string_view(connect).substr(start, end - start);
        const std::size_t equals = part.find('=');
        if (equals != std::string_view::npos && platform::SameText(platform::Trim(part.substr(0, equals)), "PWD"))
            return std::string(part.substr(equals + 1));
        start = end + 1;
    }
    return "";
}

std::shared_ptr<TDBEngine> TDBEngine::Create(platform::TCLSID classId) {
    auto engine = std::make_shared<TDBEngine>();
    // FRunning keeps the token of this registration until the destructor revokes it.
    engine->FRunning = platform::RegisterActiveObject(engine, classId);
    return engine;
}

TDBEngine::~TDBEngine() { platform::RevokeActiveObject(FRunning); }

std::shared_ptr<TDatabase> TDBEngine::OpenDatabase(const std::string& name, bool readOnly, const std::string& connect) {
    // The connection is opened before anything is recorded, so a failing open leaves FConnections
    // unchanged. OpenConnections is called only to drop dead or closed entries, which keeps the
    // list from growing with every open.
    std::shared_ptr<TConnection> connection = TConnection::Open(name, readOnly, ConnectPassword(connect));
    OpenConnections();
    // Only a weak pointer is kept: the returned TDatabase owns the connection, and the engine sees
    // it only while it lives.
    FConnections.push_back(connection);
    return std::make_shared<TDatabase>(std::move(connection));
}

std::shared_ptr<TDatabase> TDBEngine::CreateDatabase(const std::string& name, const std::string& locale) {
    std::shared_ptr<TConnection> connection = TConnection::Create(name, locale);
    OpenConnections();
    FConnections.push_back(connection);
    return std::make_shared<TDatabase>(std::move(connection));
}

// Drops entries whose connection is gone or closed, then returns strong references to the rest, so
// none can vanish while a caller loops over them.
std::vector<std::shared_ptr<TConnection>> TDBEngine::OpenConnections() {
    std::erase_if(FConnections, [](const std::weak_ptr<TConnection>& weak) {
        const auto connection = weak.lock();
        return !connection || connection->IsClosed();
    });
    std::vector<std::shared_ptr<TConnection>> open;
    for (const std::weak_ptr<TConnection>& weak : FConnections)
        if (auto connection = weak.lock()) open.push_back(std::move(connection));
    return open;
}

void TDBEngine::BeginTrans() {
    const std::vector<std::shared_ptr<TConnection>> open = OpenConnections();
    for (std::size_t k = 0; k < open.size(); ++k) {
        try {
            open[k]->BeginTransaction();
        } catch (...) {
            for (std::size_t j = 0; j < k; ++j)
                if (open[j]->InUserTransaction()) open[j]->RollbackTransaction();
            throw;
        }
    }
}

// One loop serves both commit and rollback through `end`. Only connections inside a user
// transaction are ended, and if there is none both raise CommitWithoutBegin.
void TDBEngine::EndTrans(void (TConnection::*end)()) {
    bool any = false;
    for (const std::shared_ptr<TConnection>& connection : OpenConnections())
        if (connection->InUserTransaction()) {
            any = true;
            ((*connection).*end)();
        }
    if (!any) RaiseDaoError(TDaoError::CommitWithoutBegin, SourceDBEngine);
}

void TDBEngine::CommitTrans() { EndTrans(&TConnection::CommitTransaction); }

void TDBEngine::Rollback() { EndTrans(&TConnection::RollbackTransaction); }

const DispatchTable& TDBEngine::Members() const {
    // Built once, on first use, and shared by every engine. Arguments are read by position, so
    // OpenDatabase skips a[1] (Options), ReadOnly defaults to false and Connect to "".
    static const DispatchTable table =
        DispatchTable::Of<TDBEngine>(SourceDBEngine)
            .Method("OpenDatabase", {"Name", "Options", "ReadOnly", "Connect"},
                    [](TDBEngine& e, const DispArgs& a) -> std::shared_ptr<platform::IDispatch> {
                        // Options (exclusive use) change nothing: the write lock is taken per
                        // record set.
                        return e.OpenDatabase(a[0].String(), a[2].Boolean(false), a[3].String(""));
                    })
            .Method("CreateDatabase", {"Name", "Locale", "Option"},
                    [](TDBEngine& e, const DispArgs& a) -> std::shared_ptr<platform::IDispatch> {
                        // Option (the file version, encryption) is not read: there is one format,
                        // and a password never encrypts.
                        return e.CreateDatabase(a[0].String(), a[1].String());
                    })
            .Method("BeginTrans", &TDBEngine::BeginTrans)
            .Method("CommitTrans", {"Option"}, [](TDBEngine& e, const DispArgs&) { e.CommitTrans(); })
            .Method("Rollback", &TDBEngine::Rollback);
    return table;
}

}  // namespace office::dao
