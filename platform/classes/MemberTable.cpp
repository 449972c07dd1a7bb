// Look-ups over the member tables of a class and its ancestors. A form class names a few dozen
// methods at most, so the tables are searched in turn.
#include "platform/classes/MemberTable.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"

namespace platform {

const TMemberTable::TMethod* TMemberTable::FindMethod(std::string_view name) const {
    for (const TMethod& m : FMethods)
        if (SameText(m.Name, name)) return &m;
    return nullptr;
}

std::vector<const TMemberTable*> MemberTables(TClass cls) {
    std::vector<const TMemberTable*> tables;
    for (; cls != nullptr; cls = cls->Parent) {
        if (cls->Members == nullptr) continue;
        const TMemberTable* table = &cls->Members();
        // A class without a table of its own shows its ancestor's.
        if (std::find(tables.begin(), tables.end(), table) == tables.end()) tables.push_back(table);
    }
    return tables;
}

const TMemberTable::TMethod* FindMethod(TClass cls, std::string_view name) {
    for (const TMemberTable* table : MemberTables(cls))
        if (const TMemberTable::TMethod* m = table->FindMethod(name)) return m;
    return nullptr;
}

std::string MethodName(const TObject* root, const std::any& handler) {
    if (root == nullptr || !handler.has_value()) return {};
    for (const TMemberTable* table : MemberTables(root->ClassType()))
        for (const TMemberTable::TMethod& m : table->Methods())
            if (m.IsBoundTo(handler, *root)) return m.Name;
    return {};
}

}  // namespace platform
