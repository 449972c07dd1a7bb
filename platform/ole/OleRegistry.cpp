// The program-id registry: one entry per program id ever registered, holding its class id for
// good and its factory while it is registered.
#include "platform/ole/OleRegistry.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "platform/ole/NameKey.h"

namespace platform {

namespace {

struct ClassEntry {
    TCLSID ClassId;
    bool Registered = false;
    TOleClassFactory Factory;
};

using ClassMap = std::unordered_map<std::string, ClassEntry, detail::NameHash, detail::NameEqual>;

// Made on first use, so that a registration at any point of start-up finds it.
ClassMap& Classes() {
    static ClassMap classes;
    return classes;
}

const ClassEntry* RegisteredEntry(std::string_view progId) {
    const ClassMap& classes = Classes();
    const auto found = classes.find(progId);
    return found != classes.end() && found->second.Registered ? &found->second : nullptr;
}

}  // namespace

TCLSID RegisterOleClass(std::string_view progId, TOleClassFactory factory) {
    if (progId.empty()) throw EOleSysError(CO_E_CLASSSTRING);
    ClassMap& classes = Classes();
    auto found = classes.find(progId);
    if (found == classes.end()) {
        const TCLSID classId{static_cast<std::uint32_t>(classes.size() + 1)};
        found = classes.emplace(std::string(progId), ClassEntry{classId, false, nullptr}).first;
    }
    found->second.Registered = true;
    found->second.Factory = std::move(factory);
    return found->second.ClassId;
}

void UnregisterOleClass(std::string_view progId) {
    ClassMap& classes = Classes();
    const auto found = classes.find(progId);
    if (found == classes.end()) return;
    found->second.Registered = false;
    found->second.Factory = nullptr;
}

HRESULT CLSIDFromProgID(std::string_view progId, TCLSID& classId) {
    const ClassEntry* entry = RegisteredEntry(progId);
    classId = entry != nullptr ? entry->ClassId : CLSID_NULL;
    return entry != nullptr ? S_OK : CO_E_CLASSSTRING;
}

OleVariant CreateOleObject(std::string_view progId) {
    const ClassEntry* entry = RegisteredEntry(progId);
    if (entry == nullptr) throw EOleSysError(CO_E_CLASSSTRING);
    if (!entry->Factory) throw EOleSysError(REGDB_E_CLASSNOTREG);
    // A copy, so that a factory that registers classes itself cannot pull its own entry away.
    const TOleClassFactory factory = entry->Factory;
    std::shared_ptr<IDispatch> object = factory();
    if (!object) throw EOleSysError(CO_E_SERVER_EXEC_FAILURE);
    return OleVariant(std::move(object));
}

}  // namespace platform
