// The registered classes, in order of registration; a few dozen at most, searched in turn.
#include "platform/classes/ClassRegistry.h"

#include <vector>

#include "platform/classes/Collection.h"
#include "platform/classes/Component.h"
#include "platform/classes/Strings.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

namespace {

std::vector<TClass>& Registry() {
    static std::vector<TClass> classes;
    return classes;
}

}  // namespace

void RegisterClass(TClass cls) {
    for (; cls != nullptr; cls = cls->Parent) {
        const TClass known = GetClass(cls->Name);
        if (known == cls) return;  // its ancestors are in as well
        if (known != nullptr) throw EFilerError(Format(rtlconsts::SDuplicateClass, {cls->Name}));
        Registry().push_back(cls);
        if (cls == TPersistent::StaticClass()) return;
    }
}

void RegisterClasses(std::initializer_list<TClass> classes) {
    for (TClass cls : classes) RegisterClass(cls);
}

void RegisterPlatformClasses() {
    RegisterClasses({TPersistent::StaticClass(), TComponent::StaticClass(), TCollection::StaticClass(),
                     TCollectionItem::StaticClass(), TStrings::StaticClass(), TStringList::StaticClass()});
}

TClass GetClass(std::string_view name) {
    for (TClass cls : Registry())
        if (SameText(cls->Name, name)) return cls;
    return nullptr;
}

TClass FindClass(std::string_view name) {
    const TClass cls = GetClass(name);
    if (cls == nullptr) throw EClassNotFound(Format(rtlconsts::SClassNotFound, {name}));
    return cls;
}

TComponent* CreateComponent(TClass cls, TComponent* owner) {
    if (cls == nullptr || cls->NewComponent == nullptr) throw EInvalidCast(rtlconsts::SInvalidCast);
    return cls->NewComponent(owner);
}

}  // namespace platform
