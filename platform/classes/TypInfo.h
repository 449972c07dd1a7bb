// Published properties (run-time type information): for each class the properties it
// publishes, in declaration order after the inherited ones, each with its name, type, access,
// declared default and stored test, and the routines that read and write them by name. A class
// publishes in its source, one line per property:
//
//     PLATFORM_IMPLEMENT_PUBLISHED(TComponent, TPersistent, p) {
//         p.String("Name", &TComponent::Name, &TComponent::SetName).Stored(false);
//         p.Integer("Tag", &TComponent::Tag, &TComponent::SetTag, 0);
//     }
//
// A getter is anything invocable on `const T&` (usually the member `X`), a setter anything
// invocable on `T&` with the value (usually `SetX`), or nullptr for a read-only property. The
// list of a class is built on its first use and kept for the process.
//
// Kinds: Boolean is an enumeration (tkEnumeration, names "False" and "True") marked IsBoolean,
// as on the platform. Ordinal values (integers, chars, enumerations, booleans, sets as bit masks)
// travel as std::int64_t. An enumeration's ordinals are 0..n-1 in declaration order. Events
// (tkMethod) travel as a std::any holding the event's std::function type.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/classes/Object.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Set.h"

namespace platform {

PLATFORM_DECLARE_EXCEPTION(EPropertyError, Exception);
PLATFORM_DECLARE_EXCEPTION(EPropertyConvertError, Exception);

enum class TTypeKind { tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod };
using enum TTypeKind;

// Looks up the value of a name of an integer type (true when known), and the name of a value.
using TIdentToInt = bool (*)(std::string_view ident, std::int64_t& value);
using TIntToIdent = bool (*)(std::int64_t value, std::string& ident);

// The type of a published property. One record per type, alive for the whole process.
struct TTypeInfo {
    TTypeKind Kind;
    std::string Name;  // "Integer", "Boolean", "TAlignment", "set of TAlignment", the class name; "TMethod" for events
    // Ordinal kinds: the valid values (for a set, the masks of its elements).
    std::int64_t MinValue = 0;
    std::int64_t MaxValue = 0;
    std::vector<std::string> EnumNames{};  // enumeration: the value names by ordinal
    bool IsBoolean = false;
    const TTypeInfo* CompType = nullptr;             // set: its element enumeration
    TClass ClassType = nullptr;                      // class: the property's class
    const std::type_info* MethodType = nullptr;      // event: the std::function type in the std::any
    // Integer types with named values (a colour, a character set): the names that the form
    // files read and write in place of the numbers; null for plain integers.
    TIdentToInt IdentToInt = nullptr;
    TIntToIdent IntToIdent = nullptr;
};

enum class TPropStored { Always, Never, Predicate };

// One published property. The accessor pair of the property's kind is set; the setter is empty
// when the property is read-only. The accessors expect an instance of the publishing class.
struct TPropInfo {
    std::string Name;
    const TTypeInfo* PropType = nullptr;
    std::optional<std::int64_t> Default;  // ordinal kinds only; none: no declared default
    TPropStored Stored = TPropStored::Always;
    std::function<bool(const TObject&)> StoredProc;  // for TPropStored::Predicate

    std::function<std::int64_t(const TObject&)> GetOrd;
    std::function<void(TObject&, std::int64_t)> SetOrd;
    std::function<double(const TObject&)> GetFloat;
    std::function<void(TObject&, double)> SetFloat;
    std::function<std::string(const TObject&)> GetStr;
    std::function<void(TObject&, const std::string&)> SetStr;
    std::function<TObject*(const TObject&)> GetObject;
    std::function<void(TObject&, TObject*)> SetObject;
    std::function<std::any(const TObject&)> GetMethod;
    std::function<void(TObject&, const std::any&)> SetMethod;

    TTypeKind Kind() const { return PropType->Kind; }
    bool IsWritable() const;
};

using TPropList = std::vector<const TPropInfo*>;

// Look-ups: null (or false, or empty) for an unknown name, a null object or a null class. A
// property redeclared by a descendant takes the place of the inherited one.
const TPropInfo* GetPropInfo(TClass cls, std::string_view name);
const TPropInfo* GetPropInfo(const TObject* obj, std::string_view name);
bool IsPublishedProp(TClass cls, std::string_view name);
bool IsPublishedProp(const TObject* obj, std::string_view name);
// Inherited properties first, then each class's own in declaration order.
TPropList GetPropList(TClass cls);
TPropList GetPropList(const TObject* obj);
// Raises EPropertyError "Unknown property: '<name>'" for an unknown name.
bool PropIsType(TClass cls, std::string_view name, TTypeKind kind);
bool PropIsType(const TObject* obj, std::string_view name, TTypeKind kind);

// Reading and writing. By name, an unknown name raises EPropertyError "Unknown property:
// '<name>'"; a property of another kind raises EPropertyError "Invalid property type: <type>";
// writing a read-only property raises EPropertyError "Property is read-only"; a value outside
// the property's type raises EPropertyConvertError "Invalid property value". `prop` must be a
// property of the object's class.
std::int64_t GetOrdProp(const TObject* obj, std::string_view name);
std::int64_t GetOrdProp(const TObject* obj, const TPropInfo* prop);
void SetOrdProp(TObject* obj, std::string_view name, std::int64_t value);
void SetOrdProp(TObject* obj, const TPropInfo* prop, std::int64_t value);
// Enumerations and booleans by value name; an unknown value name raises EPropertyConvertError
// "Invalid property element: <value>".
std::string GetEnumProp(const TObject* obj, std::string_view name);
std::string GetEnumProp(const TObject* obj, const TPropInfo* prop);
void SetEnumProp(TObject* obj, std::string_view name, std::string_view value);
void SetEnumProp(TObject* obj, const TPropInfo* prop, std::string_view value);
std::string GetStrProp(const TObject* obj, std::string_view name);
std::string GetStrProp(const TObject* obj, const TPropInfo* prop);
void SetStrProp(TObject* obj, std::string_view name, std::string_view value);
void SetStrProp(TObject* obj, const TPropInfo* prop, std::string_view value);
double GetFloatProp(const TObject* obj, std::string_view name);
double GetFloatProp(const TObject* obj, const TPropInfo* prop);
void SetFloatProp(TObject* obj, std::string_view name, double value);
void SetFloatProp(TObject* obj, const TPropInfo* prop, double value);
// The object held; null when it is not of `minClass` (when given).
TObject* GetObjectProp(const TObject* obj, std::string_view name, TClass minClass = nullptr);
TObject* GetObjectProp(const TObject* obj, const TPropInfo* prop, TClass minClass = nullptr);
// A value that is not of the property's class raises EInvalidCast "Invalid class typecast".
void SetObjectProp(TObject* obj, std::string_view name, TObject* value);
void SetObjectProp(TObject* obj, const TPropInfo* prop, TObject* value);
// Events: a std::any holding the event's std::function (empty function when unassigned);
// setting an empty std::any clears the handler, another type raises "Invalid property value".
std::any GetMethodProp(const TObject* obj, std::string_view name);
std::any GetMethodProp(const TObject* obj, const TPropInfo* prop);
void SetMethodProp(TObject* obj, std::string_view name, const std::any& value);
void SetMethodProp(TObject* obj, const TPropInfo* prop, const std::any& value);
// Whether a form file keeps the property: the stored test on this object (defaults aside).
bool IsStoredProp(const TObject* obj, std::string_view name);
bool IsStoredProp(const TObject* obj, const TPropInfo* prop);

// The name of an enumeration's value; empty when out of range or not an enumeration.
std::string GetEnumName(const TTypeInfo* info, std::int64_t value);
// The ordinal of a value name, without regard to case; -1 when unknown.
int GetEnumValue(const TTypeInfo* info, std::string_view name);

namespace detail {

[[noreturn]] void RaiseInvalidCast();
[[noreturn]] void RaiseInvalidValue();
TTypeInfo MakeEnumTypeInfo(const char* name, std::initializer_list<const char*> names);
TTypeInfo MakeSetTypeInfo(const TTypeInfo* element, int capacity);
const TTypeInfo* CharTypeInfo();
const TTypeInfo* BooleanTypeInfo();
// "Single" for a float, "Double" for any wider type.
const TTypeInfo* FloatTypeInfo(bool single);
const TTypeInfo* StringTypeInfo();
// Raises EPropertyConvertError "Invalid property value" unless MinValue <= value <= MaxValue.
void CheckOrdinal(const TTypeInfo* info, std::int64_t value);

template <class T>
const T& Self(const TObject& obj) {
    const T* self = dynamic_cast<const T*>(&obj);
    if (self == nullptr) RaiseInvalidCast();
    return *self;
}

template <class T>
T& Self(TObject& obj) {
    T* self = dynamic_cast<T*>(&obj);
    if (self == nullptr) RaiseInvalidCast();
    return *self;
}

template <class T, class G>
using TGetterValue = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;

template <class V>
inline constexpr bool IsSet = false;
template <class E, class Bits>
inline constexpr bool IsSet<TSet<E, Bits>> = true;

template <class V>
const TTypeInfo* IntegerTypeInfo() {
    static const TTypeInfo info = [] {
        TTypeInfo i{tkInteger, ""};
        constexpr bool s = std::is_signed_v<V>;
        i.Name = sizeof(V) == 1 ? (s ? "ShortInt" : "Byte")
               : sizeof(V) == 2 ? (s ? "SmallInt" : "Word")
                                : (s ? "Integer" : "Cardinal");
        i.MinValue = static_cast<std::int64_t>(std::numeric_limits<V>::min());
        i.MaxValue = static_cast<std::int64_t>(std::numeric_limits<V>::max());
        return i;
    }();
    return &info;
}

template <class V>
const TTypeInfo* SetTypeInfo() {
    static const TTypeInfo info = MakeSetTypeInfo(TypeInfoOf(typename V::element_type{}), V::Capacity);
    return &info;
}

template <class C>
const TTypeInfo* ClassTypeInfo() {
    static const TTypeInfo info = [] {
        TTypeInfo i{tkClass, C::StaticClass()->Name};
        i.ClassType = C::StaticClass();
        return i;
    }();
    return &info;
}

template <class F>
const TTypeInfo* MethodTypeInfo() {
    static const TTypeInfo info = [] {
        TTypeInfo i{tkMethod, "TMethod"};
        i.MethodType = &typeid(F);
        return i;
    }();
    return &info;
}

template <class V>
std::int64_t ToOrdinal(const V& v) {
    if constexpr (std::is_same_v<V, char>) return static_cast<unsigned char>(v);
    else if constexpr (IsSet<V>) return static_cast<std::int64_t>(v.Mask());
    else return static_cast<std::int64_t>(v);
}

template <class V>
V FromOrdinal(std::int64_t ord) {
    if constexpr (std::is_same_v<V, char>) return static_cast<char>(static_cast<unsigned char>(ord));
    else if constexpr (std::is_same_v<V, bool>) return ord != 0;
    else if constexpr (IsSet<V>) return V::FromMask(static_cast<typename V::mask_type>(ord));
    else return static_cast<V>(ord);
}

template <class T>
const std::vector<TPropInfo>& OwnPublished();

}  // namespace detail

// The type information of a named integer type over the integral type V (its range), whose
// values the form files write by name where `intToIdent` knows one. Kept in a function-local
// static by the type's owner and given to TPublished::Integer.
template <class V>
TTypeInfo MakeIntegerTypeInfo(const char* name, TIdentToInt identToInt, TIntToIdent intToIdent) {
    TTypeInfo info = *detail::IntegerTypeInfo<V>();
    info.Name = name;
    info.IdentToInt = identToInt;
    info.IntToIdent = intToIdent;
    return info;
}

// The builder that a class's DefinePublished fills, one call per property, in order.
template <class T>
class TPublished {
public:
    // An integral type of up to 32 bits (not bool or char).
    template <class G, class S>
    TPublished& Integer(std::string_view name, G get, S set, std::optional<std::int64_t> def = std::nullopt) {
        using V = detail::TGetterValue<T, G>;
        static_assert(std::is_integral_v<V> && !std::is_same_v<V, bool> && !std::is_same_v<V, char> && sizeof(V) <= 4,
                      "an Integer property reads an integral type of up to 32 bits");
        return Ordinal<V>(name, detail::IntegerTypeInfo<V>(), get, set, def);
    }
    // As above, of a named integer type (`type` from MakeIntegerTypeInfo over the same V).
    template <class G, class S>
    TPublished& Integer(std::string_view name, const TTypeInfo* type, G get, S set,
                        std::optional<std::int64_t> def = std::nullopt) {
        using V = detail::TGetterValue<T, G>;
        static_assert(std::is_integral_v<V> && !std::is_same_v<V, bool> && !std::is_same_v<V, char> && sizeof(V) <= 4,
                      "an Integer property reads an integral type of up to 32 bits");
        return Ordinal<V>(name, type, get, set, def);
    }
    template <class G, class S>
    TPublished& Char(std::string_view name, G get, S set, std::optional<char> def = std::nullopt) {
        static_assert(std::is_same_v<detail::TGetterValue<T, G>, char>, "a Char property reads a char");
        return Ordinal<char>(name, detail::CharTypeInfo(), get, set, Ord(def));
    }
    template <class G, class S>
    TPublished& Boolean(std::string_view name, G get, S set, std::optional<bool> def = std::nullopt) {
        static_assert(std::is_same_v<detail::TGetterValue<T, G>, bool>, "a Boolean property reads a bool");
        return Ordinal<bool>(name, detail::BooleanTypeInfo(), get, set, Ord(def));
    }
    // An enumeration with PLATFORM_DECLARE_ENUM type information.
    template <class G, class S, class V = detail::TGetterValue<T, G>>
    TPublished& Enum(std::string_view name, G get, S set, std::type_identity_t<std::optional<V>> def = std::nullopt) {
        static_assert(std::is_enum_v<V>, "an Enum property reads an enumeration");
        return Ordinal<V>(name, TypeInfoOf(V{}), get, set, Ord(def));
    }
    // A TSet over an enumeration with PLATFORM_DECLARE_ENUM type information.
    template <class G, class S, class V = detail::TGetterValue<T, G>>
    TPublished& Set(std::string_view name, G get, S set, std::type_identity_t<std::optional<V>> def = std::nullopt) {
        static_assert(detail::IsSet<V>, "a Set property reads a TSet");
        return Ordinal<V>(name, detail::SetTypeInfo<V>(), get, set, Ord(def));
    }
    template <class G, class S>
    TPublished& Float(std::string_view name, G get, S set) {
        using V = detail::TGetterValue<T, G>;
        static_assert(std::is_floating_point_v<V>, "a Float property reads a floating-point type");
        TPropInfo& p = Add(name, detail::FloatTypeInfo(std::is_same_v<V, float>));
        p.GetFloat = [get](const TObject& o) { return static_cast<double>(std::invoke(get, detail::Self<T>(o))); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetFloat = [set](TObject& o, double v) { std::invoke(set, detail::Self<T>(o), v); };
        return *this;
    }
    template <class G, class S>
    TPublished& String(std::string_view name, G get, S set) {
        static_assert(std::is_convertible_v<std::invoke_result_t<G, const T&>, std::string>,
                      "a String property reads a std::string");
        TPropInfo& p = Add(name, detail::StringTypeInfo());
        p.GetStr = [get](const TObject& o) { return std::string(std::invoke(get, detail::Self<T>(o))); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetStr = [set](TObject& o, const std::string& v) { std::invoke(set, detail::Self<T>(o), v); };
        return *this;
    }
    // A pointer to an object of a class with PLATFORM_CLASS; the property's class is its type.
    template <class G, class S>
    TPublished& Class(std::string_view name, G get, S set) {
        using P = detail::TGetterValue<T, G>;
        static_assert(std::is_pointer_v<P>, "a Class property reads a pointer");
        using C = std::remove_cv_t<std::remove_pointer_t<P>>;
        static_assert(std::is_base_of_v<TObject, C>, "a Class property reads a TObject descendant");
        TPropInfo& p = Add(name, detail::ClassTypeInfo<C>());
        p.GetObject = [get](const TObject& o) -> TObject* { return const_cast<C*>(std::invoke(get, detail::Self<T>(o))); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetObject = [set](TObject& o, TObject* v) {
                C* typed = dynamic_cast<C*>(v);
                if (v != nullptr && typed == nullptr) detail::RaiseInvalidCast();
                std::invoke(set, detail::Self<T>(o), typed);
            };
        return *this;
    }
    // An event: a std::function type, read and written through std::any.
    template <class G, class S>
    TPublished& Event(std::string_view name, G get, S set) {
        using F = detail::TGetterValue<T, G>;
        TPropInfo& p = Add(name, detail::MethodTypeInfo<F>());
        p.GetMethod = [get](const TObject& o) { return std::any(F(std::invoke(get, detail::Self<T>(o)))); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetMethod = [set](TObject& o, const std::any& v) {
                if (!v.has_value()) {
                    std::invoke(set, detail::Self<T>(o), F{});
                    return;
                }
                const F* handler = std::any_cast<F>(&v);
                if (handler == nullptr) detail::RaiseInvalidValue();
                std::invoke(set, detail::Self<T>(o), *handler);
            };
        return *this;
    }

    // The stored test of the property added last: always (the default) or never...
    TPublished& Stored(bool stored) {
        FProps.back().Stored = stored ? TPropStored::Always : TPropStored::Never;
        return *this;
    }
    // ...or a predicate on the instance, such as a member `bool IsXStored() const`.
    template <class P>
        requires std::is_invocable_r_v<bool, P, const T&>
    TPublished& Stored(P pred) {
        FProps.back().Stored = TPropStored::Predicate;
        FProps.back().StoredProc = [pred](const TObject& o) { return static_cast<bool>(std::invoke(pred, detail::Self<T>(o))); };
        return *this;
    }

    std::vector<TPropInfo> Take() && { return std::move(FProps); }

private:
    template <class V>
    static std::optional<std::int64_t> Ord(const std::optional<V>& v) {
        if (!v) return std::nullopt;
        return detail::ToOrdinal(*v);
    }

    TPropInfo& Add(std::string_view name, const TTypeInfo* type) {
        TPropInfo& p = FProps.emplace_back();
        p.Name = name;
        p.PropType = type;
        return p;
    }

    template <class V, class G, class S>
    TPublished& Ordinal(std::string_view name, const TTypeInfo* type, G get, S set, std::optional<std::int64_t> def) {
        TPropInfo& p = Add(name, type);
        p.Default = def;
        p.GetOrd = [get](const TObject& o) { return detail::ToOrdinal<V>(std::invoke(get, detail::Self<T>(o))); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetOrd = [set, type](TObject& o, std::int64_t v) {
                detail::CheckOrdinal(type, v);
                std::invoke(set, detail::Self<T>(o), detail::FromOrdinal<V>(v));
            };
        return *this;
    }

    std::vector<TPropInfo> FProps;
};

namespace detail {

template <class T>
const std::vector<TPropInfo>& OwnPublished() {
    static const std::vector<TPropInfo> props = [] {
        TPublished<T> published;
        T::DefinePublished(published);
        return std::move(published).Take();
    }();
    return props;
}

}  // namespace detail

}  // namespace platform

// In the source of a class that publishes properties: its class record, followed by the body
// of its DefinePublished, where `builder` names the TPublished to fill.
#define PLATFORM_IMPLEMENT_PUBLISHED(ThisClass, ParentClass, builder)                        \
    ::platform::TClass ThisClass::StaticClass() {                                             \
        static const ::platform::TClassInfo info = ::platform::detail::MakeClassInfo<ThisClass>( \
            #ThisClass, ParentClass::StaticClass(), &::platform::detail::OwnPublished<ThisClass>); \
        return &info;                                                                         \
    }                                                                                         \
    void ThisClass::DefinePublished(::platform::TPublished<ThisClass>& builder)

// In the source beside a PLATFORM_DECLARE_ENUM: the enumeration's value names by ordinal.
#define PLATFORM_IMPLEMENT_ENUM(Enum, ...)                                                   \
    const ::platform::TTypeInfo* TypeInfoOf(Enum) {                                          \
        static const ::platform::TTypeInfo info = ::platform::detail::MakeEnumTypeInfo(#Enum, {__VA_ARGS__}); \
        return &info;                                                                        \
    }
