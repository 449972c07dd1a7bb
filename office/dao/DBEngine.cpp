// The engine: a factory of databases.
#include "office/dao/DBEngine.h"

#include "office/dao/DaoErrors.h"
#include "platform/ole/RunningObjects.h"
#include "platform/rtl/SysUtils.h"

namespace office::dao {

using platform::DispArgs;
using platform::DispatchTable;

std::string ConnectPassword(const std::string& connect) {
    std::size_t start = 0;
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
    engine->FRunning = platform::RegisterActiveObject(engine, classId);
    return engine;
}

TDBEngine::~TDBEngine() { platform::RevokeActiveObject(FRunning); }

std::shared_ptr<TDatabase> TDBEngine::OpenDatabase(const std::string& name, bool readOnly, const std::string& connect) {
    return std::make_shared<TDatabase>(TConnection::Open(name, readOnly, ConnectPassword(connect)));
}

std::shared_ptr<TDatabase> TDBEngine::CreateDatabase(const std::string& name, const std::string& locale) {
    return std::make_shared<TDatabase>(TConnection::Create(name, locale));
}

const DispatchTable& TDBEngine::Members() const {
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
                    });
    return table;
}

}  // namespace office::dao
