// The caller's side of late-bound automation: OleVariant, a Variant that also calls members of
// the object it refers to by name at run time, and OleArg, one argument of such a call. A
// result is again an OleVariant, so that a line of automation reads as a chain:
//
//     table.Get("Borders").Get("Item", {k}).Put("LineStyle", v);
//     doc.Get("Range").Get("Tables").Call("Add", {Named("Range", r), Named("NumRows", 1)});
//
// Names are matched without regard to case by the object. Arguments and names are borrowed
// for the call only; nothing is kept.
#pragma once

#include <concepts>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "platform/rtl/Dispatch.h"
#include "platform/rtl/Variant.h"

namespace platform {

// One argument: positional when made from a value, named when made by Named. The name is
// referenced, not copied, so an OleArg lives no longer than the call it is written in.
class OleArg {
public:
    template <class T>
    requires std::constructible_from<Variant, T&&>
    OleArg(T&& value) : FValue(std::forward<T>(value)) {}

    std::string_view Name() const noexcept { return FName; }
    const Variant& Value() const noexcept { return FValue; }

private:
    friend OleArg Named(std::string_view name, Variant value);
    OleArg(std::string_view name, Variant value) : FName(name), FValue(std::move(value)) {}

    std::string_view FName;
    Variant FValue;
};

// The named argument `Name := value`. An empty name makes a positional argument.
inline OleArg Named(std::string_view name, Variant value) { return OleArg(name, std::move(value)); }

using OleArgs = std::initializer_list<OleArg>;

class OleVariant : public Variant {
public:
    using Variant::Variant;
    OleVariant() noexcept = default;
    OleVariant(const Variant& value) : Variant(value) {}
    OleVariant(Variant&& value) noexcept : Variant(std::move(value)) {}

    // The calls below need a variant that refers to an object: anything else (the nil
    // reference too) raises EOleError "Variant does not reference an automation object". A
    // name the object does not know raises EOleError "Method '<name>' not supported by
    // automation object"; the object raises the rest (EOleSysError, EOleException).

    // The property `name`, with index arguments such as Item(k) or Cell(r, c) when given.
    OleVariant Get(std::string_view name, OleArgs args = {}) const {
        return Invoke(name, TDispatchKind::PropertyGet, args, nullptr);
    }
    // Calls the method `name`; its result, or Empty when it has none.
    OleVariant Call(std::string_view name, OleArgs args = {}) const {
        return Invoke(name, TDispatchKind::Method, args, nullptr);
    }
    // Assigns `value` to the property `name`, with index arguments when given.
    void Put(std::string_view name, const Variant& value) const {
        Invoke(name, TDispatchKind::PropertyPut, {}, &value);
    }
    void Put(std::string_view name, OleArgs args, const Variant& value) const {
        Invoke(name, TDispatchKind::PropertyPut, args, &value);
    }

private:
    // The one call behind the four above, made straight from the caller's code.
    OleVariant Invoke(std::string_view name, TDispatchKind kind, OleArgs args, const Variant* putValue) const;
};

}  // namespace platform
