// The published properties of a class as one line each, for tests that pin what form files
// will write and read: order, type, declared default, stored test and writability.
#pragma once

#include <string>
#include <vector>

#include "platform/classes/TypInfo.h"

namespace coretest {

// "<name>: <type>", then " = <default>" when one is declared, ", not stored" and
// ", read-only" where they hold; inherited properties first.
inline std::vector<std::string> PublishedOf(platform::TClass cls) {
    std::vector<std::string> list;
    for (const platform::TPropInfo* prop : platform::GetPropList(cls)) {
        std::string line = prop->Name + ": " + prop->PropType->Name;
        if (prop->Default) line += " = " + std::to_string(*prop->Default);
        if (prop->Stored == platform::TPropStored::Never) line += ", not stored";
        if (!prop->IsWritable()) line += ", read-only";
        list.push_back(line);
    }
    return list;
}

}  // namespace coretest
