// Look-ups over the class records' published properties and the checked get/set routines.
// Lists are walked afresh at each call: a class tree is a handful of levels with a few dozen
// properties, and the walk keeps no state that could go stale.
#include "platform/classes/TypInfo.h"

#include <algorithm>

#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

namespace {

const std::vector<TPropInfo>* OwnProps(TClass cls) { return cls->OwnProps != nullptr ? &cls->OwnProps() : nullptr; }

// The property that must exist: raises EPropertyError for an unknown name.
const TPropInfo& FindProp(const TObject* obj, std::string_view name) {
    const TPropInfo* prop = GetPropInfo(obj, name);
    if (prop == nullptr) throw EPropertyError(Format(rtlconsts::SUnknownProperty, {name}));
    return *prop;
}

const TPropInfo& Checked(const TObject* obj, const TPropInfo* prop) {
    if (prop == nullptr || obj == nullptr)
        throw EPropertyError(Format(rtlconsts::SUnknownProperty, {prop != nullptr ? prop->Name : std::string()}));
    return *prop;
}

void CheckKind(const TPropInfo& prop, std::initializer_list<TTypeKind> kinds) {
    for (TTypeKind k : kinds)
        if (prop.Kind() == k) return;
    throw EPropertyError(Format(rtlconsts::SInvalidPropertyType, {prop.PropType->Name}));
}

void CheckWritable(const TPropInfo& prop) {
    if (!prop.IsWritable()) throw EPropertyError(rtlconsts::SReadOnlyProperty);
}

constexpr std::initializer_list<TTypeKind> OrdinalKinds = {tkInteger, tkChar, tkEnumeration, tkSet};

}  // namespace

bool TPropInfo::IsWritable() const {
    switch (Kind()) {
        case tkInteger:
        case tkChar:
        case tkEnumeration:
        case tkSet: return static_cast<bool>(SetOrd);
        case tkFloat: return static_cast<bool>(SetFloat);
        case tkString: return static_cast<bool>(SetStr);
        case tkClass: return static_cast<bool>(SetObject);
        case tkMethod: return static_cast<bool>(SetMethod);
    }
    return false;
}

const TPropInfo* GetPropInfo(TClass cls, std::string_view name) {
    for (; cls != nullptr; cls = cls->Parent)
        if (const auto* props = OwnProps(cls))
            for (const TPropInfo& p : *props)
                if (SameText(p.Name, name)) return &p;
    return nullptr;
}

const TPropInfo* GetPropInfo(const TObject* obj, std::string_view name) {
    return obj != nullptr ? GetPropInfo(obj->ClassType(), name) : nullptr;
}

bool IsPublishedProp(TClass cls, std::string_view name) { return GetPropInfo(cls, name) != nullptr; }
bool IsPublishedProp(const TObject* obj, std::string_view name) { return GetPropInfo(obj, name) != nullptr; }

TPropList GetPropList(TClass cls) {
    std::vector<TClass> chain;
    for (; cls != nullptr; cls = cls->Parent) chain.push_back(cls);
    TPropList list;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const auto* props = OwnProps(*it);
        if (props == nullptr) continue;
        for (const TPropInfo& p : *props) {
            auto same = [&p](const TPropInfo* q) { return SameText(q->Name, p.Name); };
            if (auto old = std::find_if(list.begin(), list.end(), same); old != list.end())
                *old = &p;  // a redeclaration keeps the inherited place
            else
                list.push_back(&p);
        }
    }
    return list;
}

TPropList GetPropList(const TObject* obj) { return obj != nullptr ? GetPropList(obj->ClassType()) : TPropList{}; }

bool PropIsType(TClass cls, std::string_view name, TTypeKind kind) {
    const TPropInfo* prop = GetPropInfo(cls, name);
    if (prop == nullptr) throw EPropertyError(Format(rtlconsts::SUnknownProperty, {name}));
    return prop->Kind() == kind;
}

bool PropIsType(const TObject* obj, std::string_view name, TTypeKind kind) {
    return FindProp(obj, name).Kind() == kind;
}

std::int64_t GetOrdProp(const TObject* obj, std::string_view name) { return GetOrdProp(obj, &FindProp(obj, name)); }

std::int64_t GetOrdProp(const TObject* obj, const TPropInfo* prop) {
    const TPropInfo& p = Checked(obj, prop);
    CheckKind(p, OrdinalKinds);
    return p.GetOrd(*obj);
}

void SetOrdProp(TObject* obj, std::string_view name, std::int64_t value) { SetOrdProp(obj, &FindProp(obj, name), value); }

void SetOrdProp(TObject* obj, const TPropInfo* prop, std::int64_t value) {
    const TPropInfo& p = Checked(obj, prop);
    CheckKind(p, OrdinalKinds);
    CheckWritable(p);
    p.SetOrd(*obj, value);
}

std::string GetEnumProp(const TObject* obj, std::string_view name) { return GetEnumProp(obj, &FindProp(obj, name)); }

std::string GetEnumProp(const TObject* obj, const TPropInfo* prop) {
    const TPropInfo& p = Checked(obj, prop);
    CheckKind(p, {tkEnumeration});
    return GetEnumName(p.PropType, p.GetOrd(*obj));
}

void SetEnumProp(TObject* obj, std::string_view name, std::string_view value) {
    SetEnumProp(obj, &FindProp(obj, name), value);
}

void SetEnumProp(TObject* obj, const TPropInfo* prop, std::string_view value) {
    const TPropInfo& p = Checked(obj, prop);
    CheckKind(p, {tkEnumeration});
    CheckWritable(p);
    const int ordinal = GetEnumValue(p.PropType, value);
    if (ordinal < 0) throw EPropertyConvertError(Format(rtlconsts::SInvalidPropertyElement, {value}));
    p.SetOrd(*obj, ordinal);
}

std::string GetStrProp(const TObject* obj, std::string_view name) { return GetStrProp(obj, &FindProp(obj, name)); }

std::string GetStrProp(const TObject* obj, const TPropInfo* prop) {
    const TPropInfo& p = Checked(obj, prop);
    CheckKind(p, {tkString});
    return p.GetStr(*obj);
}

void SetStrProp(TObject* obj, std::string_view name, std::string_view value) {
    SetStrProp(obj, &FindProp(obj, name), value);
}

void SetStrProp(TObject* obj, const TPropInfo* prop, std::string_view value) {
    const TPropInfo& p = Checked(obj, prop);
    CheckKind(p, {tkString});
    CheckWritable(p);
    p.SetStr(*obj, std::string(value));
}

double GetFloatProp(const TObject* obj, std::string_view name) { return GetFloatProp(obj, &FindProp(obj, name)); }

double GetFloatProp(const TObject* obj, const TPropInfo* prop) {
    const TPropInfo& p = Checked(obj, prop);
    CheckKind(p, {tkFloat});
    return p.GetFloat(*obj);
}

void SetFloatProp(TObject* obj, std::string_view name, double value) { SetFloatProp(obj, &FindProp(obj, name), value); }

void SetFloatProp(TObject* obj, const TPropInfo* prop, double value) {
    const TPropInfo& p = Checked(obj, prop);
    CheckKind(p, {tkFloat});
    CheckWritable(p);
    p.SetFloat(*obj, value);
}

TObject* GetObjectProp(const TObject* obj, std::string_view name, TClass minClass) {
    return GetObjectProp(obj, &FindProp(obj, name), minClass);
}

TObject* GetObjectProp(const TObject* obj, const TPropInfo* prop, TClass minClass) {
    const TPropInfo& p = Checked(obj, prop);
    CheckKind(p, {tkClass});
    TObject* value = p.GetObject(*obj);
    if (value != nullptr && minClass != nullptr && !value->InheritsFrom(minClass)) return nullptr;
    return value;
}

void SetObjectProp(TObject* obj, std::string_view name, TObject* value) { SetObjectProp(obj, &FindProp(obj, name), value); }

void SetObjectProp(TObject* obj, const TPropInfo* prop, TObject* value) {
    const TPropInfo& p = Checked(obj, prop);
    CheckKind(p, {tkClass});
    CheckWritable(p);
    p.SetObject(*obj, value);
}

std::any GetMethodProp(const TObject* obj, std::string_view name) { return GetMethodProp(obj, &FindProp(obj, name)); }

std::any GetMethodProp(const TObject* obj, const TPropInfo* prop) {
    const TPropInfo& p = Checked(obj, prop);
    CheckKind(p, {tkMethod});
    return p.GetMethod(*obj);
}

void SetMethodProp(TObject* obj, std::string_view name, const std::any& value) {
    SetMethodProp(obj, &FindProp(obj, name), value);
}

void SetMethodProp(TObject* obj, const TPropInfo* prop, const std::any& value) {
    const TPropInfo& p = Checked(obj, prop);
    CheckKind(p, {tkMethod});
    CheckWritable(p);
    p.SetMethod(*obj, value);
}

bool IsStoredProp(const TObject* obj, std::string_view name) { return IsStoredProp(obj, &FindProp(obj, name)); }

bool IsStoredProp(const TObject* obj, const TPropInfo* prop) {
    const TPropInfo& p = Checked(obj, prop);
    switch (p.Stored) {
        case TPropStored::Always: return true;
        case TPropStored::Never: return false;
        case TPropStored::Predicate: return p.StoredProc(*obj);
    }
    return true;
}

std::string GetEnumName(const TTypeInfo* info, std::int64_t value) {
    if (info == nullptr || info->Kind != tkEnumeration) return {};
    if (value < 0 || value >= static_cast<std::int64_t>(info->EnumNames.size())) return {};
    return info->EnumNames[static_cast<std::size_t>(value)];
}

int GetEnumValue(const TTypeInfo* info, std::string_view name) {
    if (info == nullptr || info->Kind != tkEnumeration) return -1;
    for (std::size_t i = 0; i < info->EnumNames.size(); ++i)
        if (SameText(info->EnumNames[i], name)) return static_cast<int>(i);
    return -1;
}

namespace detail {

void RaiseInvalidCast() { throw EInvalidCast(rtlconsts::SInvalidCast); }

void RaiseInvalidValue() { throw EPropertyConvertError(rtlconsts::SInvalidPropertyValue); }

void CheckOrdinal(const TTypeInfo* info, std::int64_t value) {
    if (value < info->MinValue || value > info->MaxValue) RaiseInvalidValue();
}

TTypeInfo MakeEnumTypeInfo(const char* name, std::initializer_list<const char*> names) {
    TTypeInfo info{tkEnumeration, name};
    info.EnumNames.assign(names.begin(), names.end());
    info.MaxValue = static_cast<std::int64_t>(names.size()) - 1;
    return info;
}

TTypeInfo MakeSetTypeInfo(const TTypeInfo* element, int capacity) {
    TTypeInfo info{tkSet, "set of " + element->Name};
    info.CompType = element;
    const auto count = std::min<std::int64_t>(static_cast<std::int64_t>(element->EnumNames.size()), capacity);
    info.MaxValue = count >= 63 ? std::numeric_limits<std::int64_t>::max() : (std::int64_t{1} << count) - 1;
    return info;
}

const TTypeInfo* CharTypeInfo() {
    static const TTypeInfo info{tkChar, "Char", 0, 255};
    return &info;
}

const TTypeInfo* BooleanTypeInfo() {
    static const TTypeInfo info = [] {
        TTypeInfo i = MakeEnumTypeInfo("Boolean", {"False", "True"});
        i.IsBoolean = true;
        return i;
    }();
    return &info;
}

const TTypeInfo* FloatTypeInfo(bool single) {
    static const TTypeInfo singleInfo{tkFloat, "Single"};
    static const TTypeInfo doubleInfo{tkFloat, "Double"};
    return single ? &singleInfo : &doubleInfo;
}

const TTypeInfo* StringTypeInfo() {
    static const TTypeInfo info{tkString, "string"};
    return &info;
}

}  // namespace detail

}  // namespace platform
