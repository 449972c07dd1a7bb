// The reading session: the parsed tree walked object by object, properties set through the
// registry, references and fields kept for the end, and the undo of a failed session.
#include "platform/classes/Reader.h"

#include <algorithm>
#include <limits>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Collection.h"
#include "platform/classes/MemberTable.h"
#include "platform/classes/Stream.h"
#include "platform/classes/TypInfo.h"
#include "platform/classes/Utf8_p.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

namespace {

constexpr const char* SPropertyNotFound = "Property %s does not exist";
constexpr const char* SInvalidPropertyPath = "Invalid property path";
constexpr const char* SComponentNotFound = "Component %s not found";
constexpr const char* SMethodNotFound = "Method %s not found";
constexpr const char* SMethodIncompatible = "Method %s has an incompatible parameter list";
constexpr const char* SAncestorNotFound = "Ancestor for '%s' not found";
constexpr const char* SClassMismatch = "Class %s does not match the instance of %s";
constexpr const char* SFieldNotFound = "Field %s names no component";
constexpr const char* SFieldClass = "Field %s of class %s cannot hold a %s";

// An error that already names its place; it passes the outer places unchanged. Its class name
// is EFilerError's.
class EPlacedError : public EFilerError {
public:
    using EFilerError::EFilerError;
};

// Runs `f`; a platform error that it raises comes back as EFilerError naming `path` and `line`.
template <class F>
void At(const std::string& path, int line, F&& f) {
    try {
        f();
    } catch (const EPlacedError&) {
        throw;
    } catch (const Exception& e) {
        throw EPlacedError(FormReadErrorText(path, e.Message(), line));
    }
}

[[noreturn]] void InvalidValue() { throw EFilerError(rtlconsts::SInvalidPropertyValue); }

// True when `obj` is of the class named `name` or of a descendant of it.
bool IsOfClassNamed(const TObject* obj, std::string_view name) {
    for (TClass cls = obj->ClassType(); cls != nullptr; cls = cls->Parent)
        if (SameText(cls->Name, name)) return true;
    return false;
}

std::string PathPart(const TFormObject& node) { return node.Name.empty() ? node.ClassName : node.Name; }

// The ordinal of a Char property's value: one character of code 0..255.
std::int64_t CharOrdinal(const std::string& text) {
    if (text.size() == 1) return static_cast<unsigned char>(text[0]);
    std::size_t pos = 0;
    char32_t cp = 0;
    if (!text.empty() && detail::NextUtf8(text, pos, cp) && pos == text.size() && cp <= 0xFF) return cp;
    InvalidValue();
}

std::int64_t SetMask(const TTypeInfo* setType, const std::vector<std::string>& elements) {
    std::int64_t mask = 0;
    for (const std::string& e : elements) {
        const int ordinal = GetEnumValue(setType->CompType, e);
        if (ordinal < 0) throw EFilerError(Format(rtlconsts::SInvalidPropertyElement, {e}));
        if (ordinal >= 63) InvalidValue();
        mask |= std::int64_t{1} << ordinal;
    }
    return mask;
}

}  // namespace

TReader::TReader(TComponent* root, TComponent* owner) : FRoot(root), FOwner(owner) {}

TReader::~TReader() {
    if (!FEnded) Undo();
}

void TReader::Undo() {
    if (FRootCreated) {
        delete FRoot;  // with everything it owns
        return;
    }
    for (auto it = FLoaded.rbegin(); it != FLoaded.rend(); ++it)
        if (it->Created) delete it->Component;
    for (const TLoadedEntry& e : FLoaded)
        if (!e.Created) e.Component->FComponentState.Exclude(csLoading);
}

void TReader::ReadText(std::string_view text, std::string_view sourceName) {
    const TFormObject tree = ParseFormText(text, sourceName);
    ReadRoot(tree);
}

void TReader::ReadRoot(const TFormObject& node) {
    const std::string path = PathPart(node);
    if (FRoot == nullptr) {
        const TClass cls = GetClass(node.ClassName);
        if (cls == nullptr)
            throw EClassNotFound(FormReadErrorText(path, Format(rtlconsts::SClassNotFound, {node.ClassName}), node.Line));
        At(path, node.Line, [&] { FRoot = CreateComponent(cls, FOwner); });
        FRootCreated = true;
    } else if (!IsOfClassNamed(FRoot, node.ClassName)) {
        throw EPlacedError(
            FormReadErrorText(path, Format(SClassMismatch, {node.ClassName, FRoot->ClassName()}), node.Line));
    }
    if (Entry(FRoot) == nullptr) {
        FRoot->BeginLoading();
        FLoaded.insert(FLoaded.begin(), TLoadedEntry{FRoot, path, node.Line, false});
    }
    if (!node.Name.empty()) At(path, node.Line, [&] { FRoot->SetName(UniqueRootName(node.Name)); });
    ReadProperties(FRoot, node.Properties, path);
    for (const TFormObject& child : node.Children) ReadComponent(child, FRoot, path);
}

void TReader::ReadComponent(const TFormObject& node, TComponent* parent, const std::string& parentPath) {
    const std::string path = parentPath + "." + PathPart(node);
    TComponent* component = nullptr;
    if (node.IsInherited) {
        component = FRoot->FindComponent(node.Name);
        if (component == nullptr)
            throw EPlacedError(FormReadErrorText(path, Format(SAncestorNotFound, {node.Name}), node.Line));
        if (!IsOfClassNamed(component, node.ClassName))
            throw EPlacedError(
                FormReadErrorText(path, Format(SClassMismatch, {node.ClassName, component->ClassName()}), node.Line));
        if (Entry(component) == nullptr) {
            component->BeginLoading();
            FLoaded.push_back(TLoadedEntry{component, path, node.Line, false});
        }
    } else {
        const TClass cls = GetClass(node.ClassName);
        if (cls == nullptr)
            throw EClassNotFound(FormReadErrorText(path, Format(rtlconsts::SClassNotFound, {node.ClassName}), node.Line));
        At(path, node.Line, [&] { component = CreateComponent(cls, FRoot); });
        FLoaded.push_back(TLoadedEntry{component, path, node.Line, true});
        component->BeginLoading();
        At(path, node.Line, [&] { component->SetName(node.Name); });
    }
    At(path, node.Line, [&] { component->SetParentComponent(parent); });
    ReadProperties(component, node.Properties, path);
    for (const TFormObject& child : node.Children) ReadComponent(child, component, path);
}

void TReader::ReadProperties(TObject* holder, const std::vector<TFormProperty>& props, const std::string& path) {
    for (const TFormProperty& prop : props) ReadProperty(holder, prop, path);
}

void TReader::ReadProperty(TObject* holder, const TFormProperty& prop, const std::string& objectPath) {
    const std::string path = objectPath + "." + prop.Name;
    At(path, prop.Line, [&] {
        // A dotted name walks through class properties to the object that has the last part.
        TObject* obj = holder;
        std::string_view rest = prop.Name;
        for (std::size_t dot; (dot = rest.find('.')) != std::string_view::npos; rest.remove_prefix(dot + 1)) {
            const std::string_view part = rest.substr(0, dot);
            const TPropInfo* p = GetPropInfo(obj, part);
            if (p == nullptr) throw EFilerError(Format(SPropertyNotFound, {part}));
            if (p->Kind() != tkClass) throw EFilerError(SInvalidPropertyPath);
            obj = GetObjectProp(obj, p);
            if (obj == nullptr) throw EFilerError(SInvalidPropertyPath);
        }
        if (const TPropInfo* p = GetPropInfo(obj, rest))
            ReadValue(holder, obj, p, prop.Value, path, prop.Line);
        else if (!ReadDefined(obj, rest, prop.Value))
            throw EFilerError(Format(SPropertyNotFound, {rest}));
    });
}

void TReader::ReadValue(TObject* holder, TObject* obj, const TPropInfo* prop, const TFormValue& value,
                        const std::string& path, int line) {
    const TTypeInfo* type = prop->PropType;
    switch (prop->Kind()) {
        case tkInteger:
            if (value.Kind == fvInteger) {
                SetOrdProp(obj, prop, value.Integer);
            } else if (value.Kind == fvIdent && type->IdentToInt != nullptr) {
                std::int64_t n = 0;
                if (!type->IdentToInt(value.Text, n))
                    throw EFilerError(Format(rtlconsts::SInvalidPropertyElement, {value.Text}));
                SetOrdProp(obj, prop, n);
            } else {
                InvalidValue();
            }
            return;
        case tkChar:
            if (value.Kind != fvString) InvalidValue();
            SetOrdProp(obj, prop, CharOrdinal(value.Text));
            return;
        case tkEnumeration:
            if (value.Kind != fvIdent) InvalidValue();
            SetEnumProp(obj, prop, value.Text);
            return;
        case tkSet:
            if (value.Kind != fvSet) InvalidValue();
            SetOrdProp(obj, prop, SetMask(type, value.Elements));
            return;
        case tkFloat:
            if (value.Kind == fvFloat)
                SetFloatProp(obj, prop, value.Float);
            else if (value.Kind == fvInteger)
                SetFloatProp(obj, prop, static_cast<double>(value.Integer));
            else
                InvalidValue();
            return;
        case tkString:
            if (value.Kind != fvString) InvalidValue();
            SetStrProp(obj, prop, value.Text);
            return;
        case tkClass:
            if (value.Kind == fvIdent && type->ClassType->InheritsFrom(TComponent::StaticClass())) {
                if (!prop->IsWritable()) throw EPropertyError(rtlconsts::SReadOnlyProperty);
                FFixups.push_back(TFixup{obj, holder, prop, value.Text, path, line});
            } else if (value.Kind == fvCollection) {
                auto* collection = dynamic_cast<TCollection*>(GetObjectProp(obj, prop));
                if (collection == nullptr) InvalidValue();
                ReadCollection(collection, value, path);
            } else {
                InvalidValue();
            }
            return;
        case tkMethod:
            if (value.Kind != fvIdent) InvalidValue();
            BindEvent(obj, prop, value.Text);
            return;
    }
}

void TReader::ReadCollection(TCollection* collection, const TFormValue& value, const std::string& path) {
    // References waiting in items that are about to go are dropped with them.
    std::erase_if(FFixups, [&](const TFixup& f) {
        const auto* item = dynamic_cast<const TCollectionItem*>(f.Holder);
        return item != nullptr && item->Collection() == collection;
    });
    collection->BeginUpdate();
    try {
        collection->Clear();
        for (std::size_t i = 0; i < value.CollectionItems.size(); ++i) {
            TCollectionItem* item = collection->Add();
            ReadProperties(item, value.CollectionItems[i].Properties, path + "[" + std::to_string(i) + "]");
        }
    } catch (...) {
        collection->EndUpdate();
        throw;
    }
    collection->EndUpdate();
}

bool TReader::ReadDefined(TObject* obj, std::string_view name, const TFormValue& value) {
    auto* persistent = dynamic_cast<TPersistent*>(obj);
    if (persistent == nullptr) return false;
    FDefinedName = name;
    FDefinedValue = &value;
    FDefinedFound = false;
    const auto reset = [this] {
        FDefinedValue = nullptr;
        FCursors.clear();
    };
    try {
        persistent->DefineProperties(*this);
    } catch (...) {
        reset();
        throw;
    }
    reset();
    return FDefinedFound;
}

void TReader::DefineProperty(std::string_view name, const std::function<void(TReader&)>& readData,
                             const std::function<void(TWriter&)>&, bool) {
    if (FDefinedValue == nullptr || FDefinedFound || !SameText(name, FDefinedName)) return;
    FDefinedFound = true;
    if (!readData) return;
    FCursors.assign(1, TCursor{std::span<const TFormValue>(FDefinedValue, 1)});
    readData(*this);
    // The value must have been read whole.
    if (FCursors.size() != 1 || FCursors.back().Index != 1) InvalidValue();
}

void TReader::DefineBinaryProperty(std::string_view name, const std::function<void(TStream&)>& readData,
                                   const std::function<void(TStream&)>&, bool) {
    if (FDefinedValue == nullptr || FDefinedFound || !SameText(name, FDefinedName)) return;
    FDefinedFound = true;
    if (FDefinedValue->Kind != fvBinary) InvalidValue();
    if (!readData) return;
    TMemoryStream stream;
    const std::string& bytes = FDefinedValue->Text;
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
    readData(stream);
}

void TReader::BindEvent(TObject* obj, const TPropInfo* prop, const std::string& name) {
    const TMemberTable::TMethod* method = FindMethod(FRoot->ClassType(), name);
    if (method == nullptr) throw EFilerError(Format(SMethodNotFound, {name}));
    if (*method->EventType != *prop->PropType->MethodType) throw EFilerError(Format(SMethodIncompatible, {name}));
    SetMethodProp(obj, prop, method->Bind(*FRoot));
}

TComponent* TReader::EndRead() {
    if (FRoot == nullptr || FEnded) {
        FEnded = true;
        return nullptr;
    }
    ResolveFixups();
    BindFields();
    for (const TLoadedEntry& e : FLoaded) e.Component->Loaded();
    FEnded = true;
    return FRoot;
}

void TReader::ResolveFixups() {
    for (const TFixup& f : FFixups)
        At(f.Path, f.Line, [&] {
            TComponent* target = FindByName(f.Name);
            if (target == nullptr) throw EFilerError(Format(SComponentNotFound, {f.Name}));
            SetObjectProp(f.Instance, f.Prop, target);
        });
    FFixups.clear();
}

void TReader::BindFields() {
    const TLoadedEntry& root = FLoaded.front();
    for (const TMemberTable* table : MemberTables(FRoot->ClassType()))
        for (const TMemberTable::TField& field : table->Fields()) {
            TComponent* component = FRoot->FindComponent(field.Name);
            if (component == nullptr)
                throw EPlacedError(FormReadErrorText(root.Path, Format(SFieldNotFound, {field.Name}), root.Line));
            if (!field.Set(*FRoot, component)) {
                const TLoadedEntry* e = Entry(component);
                throw EPlacedError(FormReadErrorText(
                    e != nullptr ? e->Path : root.Path,
                    Format(SFieldClass, {field.Name, field.FieldClass->Name, component->ClassName()}),
                    e != nullptr ? e->Line : root.Line));
            }
        }
}

TComponent* TReader::FindByName(std::string_view name) const {
    if (TComponent* c = FRoot->FindComponent(name)) return c;
    if (!name.empty() && SameText(FRoot->Name(), name)) return FRoot;
    return nullptr;
}

const TReader::TLoadedEntry* TReader::Entry(const TComponent* component) const {
    for (const TLoadedEntry& e : FLoaded)
        if (e.Component == component) return &e;
    return nullptr;
}

std::string TReader::UniqueRootName(const std::string& name) const {
    const TComponent* owner = FRoot->Owner();
    if (owner == nullptr) return name;
    std::string candidate = name;
    for (int i = 1;; ++i) {
        const TComponent* other = owner->FindComponent(candidate);
        if (other == nullptr || other == FRoot) return candidate;
        candidate = name + "_" + std::to_string(i);
    }
}

// --- values of defined properties ---

const TFormValue& TReader::NextValue(TFormValueKind kind) {
    if (FCursors.empty()) InvalidValue();
    TCursor& cursor = FCursors.back();
    if (cursor.Index >= cursor.Values.size() || cursor.Values[cursor.Index].Kind != kind) InvalidValue();
    return cursor.Values[cursor.Index++];
}

bool TReader::EndOfList() const { return FCursors.empty() || FCursors.back().Index >= FCursors.back().Values.size(); }

void TReader::ReadListBegin() {
    const TFormValue& list = NextValue(fvList);
    FCursors.push_back(TCursor{std::span<const TFormValue>(list.Items)});
}

void TReader::ReadListEnd() {
    if (FCursors.size() < 2 || !EndOfList()) InvalidValue();
    FCursors.pop_back();
}

std::string TReader::ReadString() { return NextValue(fvString).Text; }

std::int64_t TReader::ReadInteger() { return NextValue(fvInteger).Integer; }

double TReader::ReadFloat() {
    if (!FCursors.empty()) {
        const TCursor& c = FCursors.back();
        if (c.Index < c.Values.size() && c.Values[c.Index].Kind == fvInteger)
            return static_cast<double>(NextValue(fvInteger).Integer);
    }
    return NextValue(fvFloat).Float;
}

bool TReader::ReadBoolean() {
    const std::string& ident = NextValue(fvIdent).Text;
    if (SameText(ident, "True")) return true;
    if (SameText(ident, "False")) return false;
    InvalidValue();
}

std::string TReader::ReadIdent() { return NextValue(fvIdent).Text; }

// --- whole sessions ---

TComponent* ReadComponentText(std::string_view text, TComponent* instance) {
    TReader reader(instance);
    reader.ReadText(text);
    return reader.EndRead();
}

TComponent* CreateComponentFromText(std::string_view text, TComponent* owner) {
    TReader reader(nullptr, owner);
    reader.ReadText(text);
    return reader.EndRead();
}

}  // namespace platform
