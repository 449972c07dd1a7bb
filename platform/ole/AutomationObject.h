// The server side of late-bound automation. An object that automation reaches derives from
// AutomationObject and lists its members once per class in a DispatchTable: each member a name
// with a getter, a setter and/or a method, written as member-function pointers or lambdas. A
// call is one hash look-up of the name (case aside) in that table, then the handler; the
// handler reads its arguments through DispArgs, which has already placed positional and named
// arguments on the member's declared parameters and raises the platform's errors for a missing
// argument or a value that does not convert.
//
//     const DispatchTable& TDocuments::Members() const {
//         static const DispatchTable table = DispatchTable::Of<TDocuments>("Test.Documents")
//             .Get("Count", &TDocuments::Count)
//             .Get("Item", {"Index"}, [](TDocuments& d, const DispArgs& a) { return d.Item(a[0].Integer()); })
//             .Method("Add", {"Title", "Pages"}, [](TDocuments& d, const DispArgs& a) {
//                 return d.Add(a[0].String(), a[1].Integer(1));
//             });
//         return table;
//     }
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/ole/NameKey.h"
#include "platform/ole/OleError.h"
#include "platform/rtl/Dispatch.h"
#include "platform/rtl/Variant.h"

namespace platform {

class AutomationObject;

// One argument as a server reads it: given, or missing (omitted by the caller). Reading a
// missing argument without a default raises EOleSysError "Parameter not optional."; a value
// that does not convert by the Variant rules ("12" is an integer, "abc" is not) raises
// EOleSysError "Type mismatch.".
class DispArg {
public:
    explicit DispArg(const Variant* value) noexcept : FValue(value) {}

    bool IsMissing() const noexcept { return FValue == nullptr; }

    const Variant& Value() const;
    Variant Value(const Variant& def) const { return IsMissing() ? def : *FValue; }
    // An argument of the type asked for is read here; every other value is converted (or
    // refused) out of line.
    int Integer() const {
        if (FValue != nullptr && FValue->VType() == varInteger) return FValue->AsInteger();
        return ConvertedInteger();
    }
    int Integer(int def) const { return IsMissing() ? def : Integer(); }
    double Double() const {
        if (FValue != nullptr && FValue->VType() == varDouble) return FValue->AsDouble();
        return ConvertedDouble();
    }
    double Double(double def) const { return IsMissing() ? def : Double(); }
    bool Boolean() const;
    bool Boolean(bool def) const { return IsMissing() ? def : Boolean(); }
    std::string String() const;
    std::string String(std::string_view def) const { return IsMissing() ? std::string(def) : String(); }
    // The argument as text, without a copy when it is text already; a value that has to be
    // converted is put into `buffer`, which the answer then views.
    std::string_view StringView(std::string& buffer) const {
        if (FValue != nullptr)
            if (const std::string* held = FValue->HeldString()) return *held;
        return ConvertedStringView(buffer);
    }
    // The object an argument refers to, as class U: null for Empty or the nil reference; any
    // other value, or an object of another class, is a type mismatch.
    template <class U>
    std::shared_ptr<U> Object() const {
        std::shared_ptr<IDispatch> object = Dispatch();
        if (!object) return nullptr;
        std::shared_ptr<U> typed = std::dynamic_pointer_cast<U>(std::move(object));
        if (!typed) throw EOleSysError(DISP_E_TYPEMISMATCH);
        return typed;
    }

private:
    int ConvertedInteger() const;
    double ConvertedDouble() const;
    std::string_view ConvertedStringView(std::string& buffer) const;
    std::shared_ptr<IDispatch> Dispatch() const;

    const Variant* FValue;
};

// The arguments of one call placed on the member's parameters: a positional argument takes the
// next parameter in order, a named one the parameter of that name (case aside). Placing raises
// EOleSysError "Invalid number of parameters." for more positional arguments than parameters
// or a parameter given twice, and "Unknown name." for a name the member does not declare.
class DispArgs {
public:
    static constexpr std::size_t MaxParams = 32;

    // Inline: every call places its arguments. The positional arguments written first take the
    // first parameters in order; the call that passes nothing else is done here.
    DispArgs(const std::vector<std::string>& params, const TDispParams& given) : FPutValue(given.PutValue) {
        std::size_t i = 0;
        for (; i < given.Count && given.Args[i].Name.empty(); ++i) {
            if (i >= params.size()) throw EOleSysError(DISP_E_BADPARAMCOUNT);
            FSlots[i] = given.Args[i].Value;
        }
        FPlaced = i;
        if (i < given.Count) PlaceNamed(params, given, i);
    }
    DispArgs(const DispArgs&) = delete;
    DispArgs& operator=(const DispArgs&) = delete;

    // The argument of parameter `index` (from 0); an index past the declared ones is missing.
    DispArg operator[](std::size_t index) const noexcept {
        return DispArg(index < FPlaced ? FSlots[index] : nullptr);
    }
    // The value that a put assigns; missing in a get or a method.
    DispArg PutValue() const noexcept { return DispArg(FPutValue); }

private:
    void PlaceNamed(const std::vector<std::string>& params, const TDispParams& given, std::size_t first);

    // Slots from FPlaced on are missing and left unwritten: a call with positional arguments
    // alone writes only those it passes.
    std::array<const Variant*, MaxParams> FSlots;
    std::size_t FPlaced;
    const Variant* FPutValue;
};

namespace detail {

// A handler, whatever the table was given: the object, already of the right class, and the
// placed arguments in; the result assigned to the caller's variant (Empty for a setter or a
// void method), so that no variant is returned on the way.
using DispatchFn = std::function<void(AutomationObject&, const DispArgs&, Variant&)>;

struct DispatchHandler {
    std::vector<std::string> Params;
    DispatchFn Fn;
};

struct DispatchMember {
    DispatchHandler Getter;
    DispatchHandler Setter;
    DispatchHandler Method;
};

// The value type a setter takes: void S::SetX(P) or a lambda (T&, P).
template <class F>
struct SetterParam : SetterParam<decltype(&F::operator())> {};
template <class C, class R, class P>
struct SetterParam<R (C::*)(P)> { using Type = std::decay_t<P>; };
template <class C, class R, class P>
struct SetterParam<R (C::*)(P) noexcept> { using Type = std::decay_t<P>; };
template <class C, class R, class T, class P>
struct SetterParam<R (C::*)(T&, P) const> { using Type = std::decay_t<P>; };

template <class>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {
    using Element = U;
};

// An argument converted to a setter's parameter type, with the errors of DispArg.
template <class P>
P ArgAs(const DispArg& arg) {
    if constexpr (std::is_same_v<P, bool>)
        return arg.Boolean();
    else if constexpr (std::is_integral_v<P>)
        return static_cast<P>(arg.Integer());
    else if constexpr (std::is_floating_point_v<P>)
        return static_cast<P>(arg.Double());
    else if constexpr (std::is_same_v<P, std::string>)
        return arg.String();
    else if constexpr (std::is_base_of_v<Variant, P>)
        return P(arg.Value());
    else if constexpr (IsSharedPtr<P>::value)
        return arg.Object<typename IsSharedPtr<P>::Element>();
    else
        static_assert(!sizeof(P), "a setter takes bool, an integer, a floating type, std::string, Variant "
                                  "or std::shared_ptr");
}

// Calls `fn` and assigns its result to `result` (Empty for void). A shared_ptr to a class of
// the server's is converted to the IDispatch reference as it is moved in, without a copy.
template <class F, class... Args>
void StoreResultOf(Variant& result, F& fn, Args&&... args) {
    if constexpr (std::is_void_v<std::invoke_result_t<F&, Args...>>) {
        std::invoke(fn, std::forward<Args>(args)...);
        result = Variant();
    } else {
        result = Variant(std::invoke(fn, std::forward<Args>(args)...));
    }
}

// A getter or method: f(T&, const DispArgs&) or f(T&), as a lambda or a member-function pointer.
template <class T, class F>
DispatchFn Reader(F fn) {
    if constexpr (std::is_invocable_v<F&, T&, const DispArgs&>)
        return [fn](AutomationObject& self, const DispArgs& args, Variant& result) mutable {
            StoreResultOf(result, fn, static_cast<T&>(self), args);
        };
    else if constexpr (std::is_invocable_v<F&, T&>)
        return [fn](AutomationObject& self, const DispArgs&, Variant& result) mutable {
            StoreResultOf(result, fn, static_cast<T&>(self));
        };
    else
        static_assert(!sizeof(F), "a getter or method is callable as f(T&, const DispArgs&) or f(T&)");
}

// A setter: f(T&, const DispArgs&) reading args.PutValue(), or f(T&, P) / void T::SetX(P).
template <class T, class F>
DispatchFn Writer(F fn) {
    if constexpr (std::is_invocable_v<F&, T&, const DispArgs&>)
        return [fn](AutomationObject& self, const DispArgs& args, Variant& result) mutable {
            std::invoke(fn, static_cast<T&>(self), args);
            result = Variant();
        };
    else
        return [fn](AutomationObject& self, const DispArgs& args, Variant& result) mutable {
            std::invoke(fn, static_cast<T&>(self), ArgAs<typename SetterParam<F>::Type>(args.PutValue()));
            result = Variant();
        };
}

}  // namespace detail

// The members of one class, built once and shared by all its objects. `Source` names the class
// in the errors of its objects (EOleException's Source).
class DispatchTable {
public:
    template <class T>
    class Builder;

    // A builder for the members of class T (derived from AutomationObject).
    template <class T>
    static Builder<T> Of(std::string source);

    const std::string& Source() const noexcept { return FSource; }
    // The member named `name` (case aside), or null.
    const detail::DispatchMember* Find(std::string_view name) const;

private:
    enum class Slot { Getter, Setter, Method };

    explicit DispatchTable(std::string source) : FSource(std::move(source)) {}
    // Raises EOleError when the member already has a handler of that kind or declares more
    // than DispArgs::MaxParams parameters: both are faults of the table, found when it is built.
    void Add(std::string_view name, Slot slot, std::initializer_list<std::string_view> params, detail::DispatchFn fn);

    // Every late-bound call looks its member up here. The members sit in an open-addressed
    // index on the hash of their folded names, a power of two in size and at most half full:
    // a look-up hashes the name once, starts at the bucket the hash picks and compares names
    // only where the whole hash agrees, until an empty bucket ends the probe.
    struct Entry {
        std::string Name;
        detail::DispatchMember Member;
    };
    struct Bucket {
        std::size_t Hash = 0;
        std::uint32_t Member = 0;  // 1 + the member's index in FMembers; 0 for an empty bucket
    };

    // 1 + the index of the member named `name` (case aside), whose folded name hashes to
    // `hash`; 0 when there is none.
    std::uint32_t Lookup(std::string_view name, std::size_t hash) const noexcept;
    void Index(std::size_t hash, std::uint32_t member);

    std::string FSource;
    std::vector<Entry> FMembers;  // in the order declared
    std::vector<Bucket> FBuckets;
};

// Lists the members of T; each call adds one handler to a member (a getter and a setter of
// the same name make one property). `params` names the parameters in their positional order.
template <class T>
class DispatchTable::Builder {
public:
    explicit Builder(std::string source) : FTable(std::move(source)) {}

    template <class F>
    Builder& Get(std::string_view name, F fn) {
        return Get(name, {}, std::move(fn));
    }
    template <class F>
    Builder& Get(std::string_view name, std::initializer_list<std::string_view> params, F fn) {
        FTable.Add(name, Slot::Getter, params, detail::Reader<T>(std::move(fn)));
        return *this;
    }
    template <class F>
    Builder& Put(std::string_view name, F fn) {
        return Put(name, {}, std::move(fn));
    }
    template <class F>
    Builder& Put(std::string_view name, std::initializer_list<std::string_view> params, F fn) {
        FTable.Add(name, Slot::Setter, params, detail::Writer<T>(std::move(fn)));
        return *this;
    }
    template <class F>
    Builder& Method(std::string_view name, F fn) {
        return Method(name, {}, std::move(fn));
    }
    template <class F>
    Builder& Method(std::string_view name, std::initializer_list<std::string_view> params, F fn) {
        FTable.Add(name, Slot::Method, params, detail::Reader<T>(std::move(fn)));
        return *this;
    }
    // A property without arguments: getter and setter at once.
    template <class G, class S>
    Builder& Property(std::string_view name, G getter, S setter) {
        return Get(name, std::move(getter)).Put(name, std::move(setter));
    }

    // Hands over the table built so far.
    operator DispatchTable() { return std::move(FTable); }

private:
    DispatchTable FTable;
};

template <class T>
DispatchTable::Builder<T> DispatchTable::Of(std::string source) {
    static_assert(std::is_base_of_v<AutomationObject, T>, "members are listed for an AutomationObject");
    return Builder<T>(std::move(source));
}

// The base of every object that automation reaches. Objects are made with std::make_shared
// and handed out as shared references; an object that must hand out itself (a collection's
// parent, say) uses shared_from_this. References back up a tree (an item to its collection or
// application) are weak, so that no cycle keeps a model alive.
class AutomationObject : public IDispatch, public std::enable_shared_from_this<AutomationObject> {
public:
    // Looks `name` up in Members() and calls the handler for `kind`: a get takes the getter,
    // else the method; a method call the method, else the getter; a put only the setter
    // (otherwise EOleSysError "Member not found."). A platform error that the handler raises
    // other than the EOleError family reaches the caller as EOleException with the error's
    // text, the table's Source and the code DISP_E_EXCEPTION.
    bool Invoke(std::string_view name, TDispatchKind kind, const TDispParams& params, Variant& result) final;

protected:
    AutomationObject() = default;
    // A copy finds its own class's table: nothing of the original is kept.
    AutomationObject(const AutomationObject&) noexcept
        : IDispatch(), std::enable_shared_from_this<AutomationObject>() {}
    AutomationObject& operator=(const AutomationObject&) noexcept { return *this; }

    // The members of the object's class; one table per class, alive for the whole process.
    virtual const DispatchTable& Members() const = 0;

private:
    // Members(), asked at the object's first call: the table is the class's for good, and
    // asking for it again on every call costs a virtual call and a guard check.
    const DispatchTable* FMembers = nullptr;
};

}  // namespace platform
