// The running-object table: a short list of weak references in registration order. Entries
// of objects that have gone are dropped whenever the table is touched.
#include "platform/ole/RunningObjects.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

struct RunningEntry {
    std::uint32_t Registration;
    TCLSID ClassId;
    std::weak_ptr<IDispatch> Object;
};

struct RunningTable {
    std::vector<RunningEntry> Entries;
    std::uint32_t LastRegistration = 0;

    void DropGone() {
        std::erase_if(Entries, [](const RunningEntry& e) { return e.Object.expired(); });
    }
};

// Never destroyed: an application held by a program's global may revoke itself from its
// destructor after every function-local static has gone.
RunningTable& Running() {
    static RunningTable* const table = new RunningTable;
    return *table;
}

}  // namespace

std::uint32_t RegisterActiveObject(const std::shared_ptr<IDispatch>& object, TCLSID classId) {
    if (!object) return 0;
    RunningTable& table = Running();
    table.DropGone();
    const std::uint32_t registration = ++table.LastRegistration;
    table.Entries.push_back(RunningEntry{registration, classId, object});
    return registration;
}

void RevokeActiveObject(std::uint32_t registration) {
    RunningTable& table = Running();
    std::erase_if(table.Entries, [&](const RunningEntry& e) { return e.Registration == registration; });
    table.DropGone();
}

HRESULT GetActiveObject(TCLSID classId, std::shared_ptr<IDispatch>& object) {
    RunningTable& table = Running();
    table.DropGone();
    for (const RunningEntry& entry : table.Entries) {
        if (entry.ClassId != classId) continue;
        if ((object = entry.Object.lock())) return S_OK;
    }
    object = nullptr;
    return MK_E_UNAVAILABLE;
}

OleVariant GetActiveOleObject(std::string_view progId) {
    TCLSID classId;
    OleCheck(CLSIDFromProgID(progId, classId));
    std::shared_ptr<IDispatch> object;
    OleCheck(GetActiveObject(classId, object));
    return OleVariant(std::move(object));
}

}  // namespace platform
