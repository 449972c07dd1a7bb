// Dispatch of a late-bound call on the server side: name look-up, choice of the handler by
// call kind, placing of the arguments on the member's parameters, conversions of argument
// values, and the wrapping of a server's own failures.
#include "platform/ole/AutomationObject.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"

namespace platform {

namespace {

// Converts by the Variant rules; a failed conversion is the automation type mismatch.
template <class F>
auto Converted(F&& convert) {
    try {
        return convert();
    } catch (const EVariantError&) {
        throw EOleSysError(DISP_E_TYPEMISMATCH);
    }
}

}  // namespace

const Variant& DispArg::Value() const {
    if (FValue == nullptr) throw EOleSysError(DISP_E_PARAMNOTOPTIONAL);
    return *FValue;
}

int DispArg::Integer() const {
    const Variant& value = Value();
    return Converted([&] { return value.AsInteger(); });
}

double DispArg::Double() const {
    const Variant& value = Value();
    return Converted([&] { return value.AsDouble(); });
}

bool DispArg::Boolean() const {
    const Variant& value = Value();
    return Converted([&] { return value.AsBoolean(); });
}

std::string DispArg::String() const {
    const Variant& value = Value();
    return Converted([&] { return value.AsString(); });
}

std::string_view DispArg::StringView(std::string& buffer) const {
    if (const std::string* held = Value().HeldString()) return *held;
    buffer = String();
    return buffer;
}

std::shared_ptr<IDispatch> DispArg::Dispatch() const {
    const Variant& value = Value();
    return Converted([&] { return value.AsDispatch(); });
}

DispArgs::DispArgs(const std::vector<std::string>& params, const TDispParams& given)
    : FCount(params.size()), FPutValue(given.PutValue) {
    for (std::size_t i = 0; i < FCount; ++i) FSlots[i] = nullptr;
    std::size_t next = 0;
    for (std::size_t i = 0; i < given.Count; ++i) {
        const TDispArg& arg = given.Args[i];
        std::size_t slot = 0;
        if (arg.Name.empty()) {
            slot = next++;
            if (slot >= FCount) throw EOleSysError(DISP_E_BADPARAMCOUNT);
        } else {
            while (slot < FCount && !detail::SameName(params[slot], arg.Name)) ++slot;
            if (slot == FCount) throw EOleSysError(DISP_E_UNKNOWNNAME);
        }
        if (FSlots[slot] != nullptr) throw EOleSysError(DISP_E_BADPARAMCOUNT);
        FSlots[slot] = arg.Value;
    }
}

void DispatchTable::Add(std::string_view name, Slot slot, std::initializer_list<std::string_view> params,
                        detail::DispatchFn fn) {
    if (params.size() > DispArgs::MaxParams)
        throw EOleError(Format("Member '%s' of %s declares too many parameters", {name, FSource}));
    const std::size_t hash = detail::NameHash()(name);
    std::size_t at = static_cast<std::size_t>(std::lower_bound(FHashes.begin(), FHashes.end(), hash) - FHashes.begin());
    while (at < FHashes.size() && FHashes[at] == hash && !detail::SameName(FMembers[at].Name, name)) ++at;
    if (at == FHashes.size() || FHashes[at] != hash) {
        FHashes.insert(FHashes.begin() + static_cast<std::ptrdiff_t>(at), hash);
        FMembers.insert(FMembers.begin() + static_cast<std::ptrdiff_t>(at), Entry{std::string(name), {}});
    }
    detail::DispatchMember& member = FMembers[at].Member;
    detail::DispatchHandler& handler = slot == Slot::Getter   ? member.Getter
                                       : slot == Slot::Setter ? member.Setter
                                                              : member.Method;
    if (handler.Fn) throw EOleError(Format("Member '%s' of %s is declared twice", {name, FSource}));
    handler.Params.assign(params.begin(), params.end());
    handler.Fn = std::move(fn);
}

const detail::DispatchMember* DispatchTable::Find(std::string_view name) const {
    const std::size_t hash = detail::NameHash()(name);
    std::size_t at = static_cast<std::size_t>(std::lower_bound(FHashes.begin(), FHashes.end(), hash) - FHashes.begin());
    for (; at < FHashes.size() && FHashes[at] == hash; ++at)
        if (detail::SameName(FMembers[at].Name, name)) return &FMembers[at].Member;
    return nullptr;
}

bool AutomationObject::Invoke(std::string_view name, TDispatchKind kind, const TDispParams& params,
                              Variant& result) {
    const DispatchTable& table = Members();
    const detail::DispatchMember* member = table.Find(name);
    if (member == nullptr) return false;
    const detail::DispatchHandler* handler = nullptr;
    switch (kind) {
        case TDispatchKind::PropertyGet:
            handler = member->Getter.Fn ? &member->Getter : &member->Method;
            break;
        case TDispatchKind::Method:
            handler = member->Method.Fn ? &member->Method : &member->Getter;
            break;
        case TDispatchKind::PropertyPut:
            handler = &member->Setter;
            break;
    }
    if (handler == nullptr || !handler->Fn) throw EOleSysError(DISP_E_MEMBERNOTFOUND);
    const DispArgs args(handler->Params, params);
    try {
        result = handler->Fn(*this, args);
    } catch (const EOleError&) {
        throw;
    } catch (const Exception& e) {
        throw EOleException(e.Message(), DISP_E_EXCEPTION, table.Source());
    }
    return true;
}

}  // namespace platform
