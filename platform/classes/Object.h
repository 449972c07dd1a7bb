// TObject, the root of the platform's class tree, and the class record that run-time type
// information hangs on. Every class of the platform and the library that is looked up by name
// or shown through published properties declares itself with PLATFORM_CLASS in its body and
// PLATFORM_IMPLEMENT_CLASS in its source.
#pragma once

#include <string>

namespace platform {

struct TClassInfo;
using TClass = const TClassInfo*;

// The class record: one per class, alive for the whole process.
struct TClassInfo {
    const char* Name;
    TClass Parent;  // nullptr for TObject
};

class TObject {
public:
    TObject() = default;
    virtual ~TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;

    static TClass StaticClass();
    virtual TClass ClassType() const;
    std::string ClassName() const;
    // True when the object's class is `cls` or derives from it; false for nullptr.
    bool InheritsFrom(TClass cls) const;
};

// True when `cls` is `ancestor` or derives from it.
bool ClassInheritsFrom(TClass cls, TClass ancestor);

}  // namespace platform

// In the body of a class: its class record and the name `inherited` for its parent.
#define PLATFORM_CLASS(ThisClass, ParentClass)                                   \
public:                                                                          \
    using inherited = ParentClass;                                               \
    static ::platform::TClass StaticClass();                                     \
    ::platform::TClass ClassType() const override { return StaticClass(); }     \
                                                                                 \
private:

// In the source of a class (at namespace scope of the class's namespace).
#define PLATFORM_IMPLEMENT_CLASS(ThisClass, ParentClass)                         \
    ::platform::TClass ThisClass::StaticClass() {                                \
        static const ::platform::TClassInfo info{#ThisClass, ParentClass::StaticClass()}; \
        return &info;                                                            \
    }
