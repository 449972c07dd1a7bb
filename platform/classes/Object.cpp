// TObject's class record and the walk up the class tree.
#include "platform/classes/Object.h"

#include "platform/classes/TypInfo.h"

namespace platform {

TClass TObject::StaticClass() {
    static const TClassInfo info{"TObject", nullptr};
    return &info;
}

TClass TObject::ClassType() const { return StaticClass(); }

std::string TObject::ClassName() const { return ClassType()->Name; }

bool TObject::InheritsFrom(TClass cls) const { return ClassInheritsFrom(ClassType(), cls); }

bool TClassInfo::InheritsFrom(TClass ancestor) const { return ClassInheritsFrom(this, ancestor); }

bool ClassInheritsFrom(TClass cls, TClass ancestor) {
    if (ancestor == nullptr) return false;
    for (; cls != nullptr; cls = cls->Parent)
        if (cls == ancestor) return true;
    return false;
}

PLATFORM_IMPLEMENT_ENUM(TAlignment, "taLeftJustify", "taRightJustify", "taCenter")

}  // namespace platform
