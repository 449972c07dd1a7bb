// TObject, the root of the platform's class tree, and the class record that run-time type
// information hangs on. Every class of the platform and the library that is looked up by name
// or shown through published properties declares itself with PLATFORM_CLASS in its body and
// PLATFORM_IMPLEMENT_CLASS (or PLATFORM_IMPLEMENT_PUBLISHED, TypInfo.h) in its source. The class
// record is a function-local static, made on first use, so it never depends on the order of
// static initialisation nor on an object file being kept by the linker.
#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

struct TClassInfo;
using TClass = const TClassInfo*;

class TObject;
class TComponent;
class TCollection;
class TCollectionItem;
struct TPropInfo;
struct TTypeInfo;
template <class T>
class TPublished;
class TMemberTable;

// The class record: one per class, alive for the whole process.
struct TClassInfo {
    const char* Name;
    TClass Parent;  // nullptr for TObject
    // Makes an instance owned by `owner` (may be null); set for every component class that can
    // be made from its record (not abstract, public constructor taking the owner).
    TComponent* (*NewComponent)(TComponent* owner) = nullptr;
    // Makes an item inside `collection`; set likewise for collection-item classes.
    TCollectionItem* (*NewItem)(TCollection* collection) = nullptr;
    // The properties this class publishes itself, in declaration order; null when none.
    const std::vector<TPropInfo>& (*OwnProps)() = nullptr;
    // The methods and fields a form class names for its form file (MemberTable.h), set when the
    // class (or an ancestor) declares `static const TMemberTable& Members()`; null otherwise.
    const TMemberTable& (*Members)() = nullptr;

    // True when this class is `ancestor` or derives from it; false for nullptr.
    bool InheritsFrom(TClass ancestor) const;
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

using TNotifyEvent = std::function<void(TObject* Sender)>;

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
using enum TAlignment;

}  // namespace platform

// Next to an enumeration that is published: declares its type information (value names), found
// by argument-dependent lookup. The source implements it with PLATFORM_IMPLEMENT_ENUM (TypInfo.h).
#define PLATFORM_DECLARE_ENUM(Enum) const ::platform::TTypeInfo* TypeInfoOf(Enum)

namespace platform {
PLATFORM_DECLARE_ENUM(TAlignment);
}  // namespace platform

namespace platform::detail {

// The class record of T; the factories are filled in when T can be made from its record.
template <class T>
TClassInfo MakeClassInfo(const char* name, TClass parent, const std::vector<TPropInfo>& (*ownProps)()) {
    TClassInfo info{name, parent};
    // A base that is incomplete here cannot be T's base, so these tests also hold in sources
    // that never include the component or collection headers.
    if constexpr (std::is_base_of_v<TComponent, T> && requires(TComponent* owner) { new T(owner); })
        info.NewComponent = [](TComponent* owner) -> TComponent* { return new T(owner); };
    if constexpr (std::is_base_of_v<TCollectionItem, T> && requires(TCollection* c) { new T(c); })
        info.NewItem = [](TCollection* collection) -> TCollectionItem* { return new T(collection); };
    info.OwnProps = ownProps;
    if constexpr (requires { { &T::Members } -> std::convertible_to<const TMemberTable& (*)()>; })
        info.Members = &T::Members;
    return info;
}

}  // namespace platform::detail

// In the body of a class: its class record and the name `inherited` for its parent.
// DefinePublished is defined only by classes that publish properties (PLATFORM_IMPLEMENT_PUBLISHED).
#define PLATFORM_CLASS(ThisClass, ParentClass)                                   \
public:                                                                          \
    using inherited = ParentClass;                                               \
    static ::platform::TClass StaticClass();                                     \
    ::platform::TClass ClassType() const override { return StaticClass(); }     \
    static void DefinePublished(::platform::TPublished<ThisClass>& published);   \
                                                                                 \
private:

// In the source of a class that publishes nothing of its own (at namespace scope of the
// class's namespace).
#define PLATFORM_IMPLEMENT_CLASS(ThisClass, ParentClass)                                  \
    ::platform::TClass ThisClass::StaticClass() {                                         \
        static const ::platform::TClassInfo info =                                        \
            ::platform::detail::MakeClassInfo<ThisClass>(#ThisClass, ParentClass::StaticClass(), nullptr); \
        return &info;                                                                     \
    }
