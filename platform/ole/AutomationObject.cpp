// Dispatch of a late-bound call on the server side: name look-up, choice of the handler by
// call kind, placing of the arguments on the member's parameters, conversions of argument
// values, and the wrapping of a server's own failures.
#include "platform/ole/AutomationObject.h"

#include <algorithm>
#include <utility>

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

int DispArg::ConvertedInteger() const {
    const Variant& value = Value();
    return Converted([&] { return value.AsInteger(); });
}

double DispArg::ConvertedDouble() const {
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

std::string_view DispArg::ConvertedStringView(std::string& buffer) const {
    buffer = String();
    return buffer;
}

std::shared_ptr<IDispatch> DispArg::Dispatch() const {
    const Variant& value = Value();
    return Converted([&] { return value.AsDispatch(); });
}

// Places the arguments from `first` on, the first of them named: a named argument may take
// any parameter, so every slot is placed from here on. Kept out of the constructor, which
// then saves no registers for it.
[[gnu::noinline]] void DispArgs::PlaceNamed(const std::vector<std::string>& params, const TDispParams& given,
                                            std::size_t first) {
    const std::size_t count = params.size();
    for (std::size_t slot = first; slot < count; ++slot) FSlots[slot] = nullptr;
    FPlaced = count;
    std::size_t next = first;
    for (std::size_t i = first; i < given.Count; ++i) {
        const TDispArg& arg = given.Args[i];
        std::size_t slot = 0;
        if (arg.Name.empty()) {
            slot = next++;
            if (slot >= count) throw EOleSysError(DISP_E_BADPARAMCOUNT);
        } else {
            while (slot < count && !detail::SameName(params[slot], arg.Name)) ++slot;
            if (slot == count) throw EOleSysError(DISP_E_UNKNOWNNAME);
        }
        if (FSlots[slot] != nullptr) throw EOleSysError(DISP_E_BADPARAMCOUNT);
        FSlots[slot] = arg.Value;
    }
}

// Inline: Find is the look-up of every call.
inline std::uint32_t DispatchTable::Lookup(std::string_view name, std::size_t hash) const noexcept {
    if (FBuckets.empty()) return 0;
    const std::size_t mask = FBuckets.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Bucket& bucket = FBuckets[at];
        if (bucket.Member == 0) return 0;
        if (bucket.Hash == hash && detail::SameName(FMembers[bucket.Member - 1].Name, name)) return bucket.Member;
    }
}

void DispatchTable::Add(std::string_view name, Slot slot, std::initializer_list<std::string_view> params,
                        detail::DispatchFn fn) {
    if (params.size() > DispArgs::MaxParams)
        throw EOleError(Format("Member '%s' of %s declares too many parameters", {name, FSource}));
    const std::size_t hash = detail::NameHash()(name);
    std::uint32_t at = Lookup(name, hash);
    if (at == 0) {
        FMembers.push_back(Entry{std::string(name), {}});
        at = static_cast<std::uint32_t>(FMembers.size());
        Index(hash, at);
    }
    detail::DispatchMember& member = FMembers[at - 1].Member;
    detail::DispatchHandler& handler = slot == Slot::Getter   ? member.Getter
                                       : slot == Slot::Setter ? member.Setter
                                                              : member.Method;
    if (handler.Fn) throw EOleError(Format("Member '%s' of %s is declared twice", {name, FSource}));
    handler.Params.assign(params.begin(), params.end());
    handler.Fn = std::move(fn);
}

// Puts member number `member` (from 1) into the index, first doubling the index (and placing
// every member again) when it would be more than half full.
void DispatchTable::Index(std::size_t hash, std::uint32_t member) {
    if (2 * std::size_t{member} > FBuckets.size()) {
        const std::size_t size = std::max<std::size_t>(8, 2 * FBuckets.size());
        const std::vector<Bucket> old = std::exchange(FBuckets, std::vector<Bucket>(size));
        for (const Bucket& kept : old)
            if (kept.Member != 0) Index(kept.Hash, kept.Member);
    }
    const std::size_t mask = FBuckets.size() - 1;
    std::size_t at = hash & mask;
    while (FBuckets[at].Member != 0) at = (at + 1) & mask;
    FBuckets[at] = Bucket{hash, member};
}

const detail::DispatchMember* DispatchTable::Find(std::string_view name) const {
    const std::uint32_t at = Lookup(name, detail::NameHash()(name));
    return at != 0 ? &FMembers[at - 1].Member : nullptr;
}

bool AutomationObject::Invoke(std::string_view name, TDispatchKind kind, const TDispParams& params,
                              Variant& result) {
    if (FMembers == nullptr) FMembers = &Members();
    const DispatchTable& table = *FMembers;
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
        handler->Fn(*this, args, result);
    } catch (const EOleError&) {
        throw;
    } catch (const Exception& e) {
        throw EOleException(e.Message(), DISP_E_EXCEPTION, table.Source());
    }
    return true;
}

}  // namespace platform
