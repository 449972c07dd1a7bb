// The registered form texts, in order of registration; a program has a few dozen at most,
// searched in turn. A deque keeps each text where it is while more are registered.
#include "platform/classes/FormResource.h"

#include <deque>
#include <utility>
#include <vector>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Reader.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

namespace {

constexpr const char* SDuplicateResource = "A form resource named %s already exists";
constexpr const char* SResNotFound = "Resource %s not found";

struct TFormResource {
    std::string Name;
    std::string Text;
};

std::deque<TFormResource>& Resources() {
    static std::deque<TFormResource> resources;
    return resources;
}

TFormResource* Find(std::string_view name) {
    for (TFormResource& r : Resources())
        if (SameText(r.Name, name)) return &r;
    return nullptr;
}

}  // namespace

void RegisterFormResource(std::string_view name, std::string_view text) {
    if (const TFormResource* known = Find(name)) {
        if (known->Text == text) return;
        throw EFilerError(Format(SDuplicateResource, {name}));
    }
    Resources().push_back(TFormResource{std::string(name), std::string(text)});
}

const std::string* FindFormResource(std::string_view name) {
    const TFormResource* r = Find(name);
    return r != nullptr ? &r->Text : nullptr;
}

TComponent* ReadComponentRes(std::string_view name, TComponent* instance) {
    const std::string* text = FindFormResource(name);
    if (text == nullptr) throw EResNotFound(Format(SResNotFound, {name}));
    TReader reader(instance);
    reader.ReadText(*text, name);
    return reader.EndRead();
}

bool InitInheritedComponent(TComponent* instance, TClass rootAncestor) {
    std::vector<std::pair<TClass, const std::string*>> texts;
    for (TClass cls = instance->ClassType(); cls != nullptr && cls != rootAncestor; cls = cls->Parent)
        if (const std::string* text = FindFormResource(cls->Name)) texts.emplace_back(cls, text);
    if (texts.empty()) return false;
    TReader reader(instance);
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) reader.ReadText(*it->second, it->first->Name);
    reader.EndRead();
    return true;
}

}  // namespace platform
