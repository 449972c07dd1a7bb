// The ownership tree, removal notices and the destruction order of TComponent.
#include "platform/classes/Component.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

namespace {

void Forget(std::vector<TComponent*>& list, TComponent* c) { std::erase(list, c); }

void Remember(std::vector<TComponent*>& list, TComponent* c) {
    if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
}

// A letter or underscore, then letters, digits and underscores (ASCII).
bool IsValidIdent(std::string_view s) {
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (s.empty() || !alpha(s[0])) return false;
    return std::all_of(s.begin(), s.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

}  // namespace

PLATFORM_IMPLEMENT_PUBLISHED(TComponent, TPersistent, p) {
    // The name heads a component's entry in a form file, so it is not stored as a property.
    p.String("Name", &TComponent::Name, &TComponent::SetName).Stored(false);
    p.Integer("Tag", &TComponent::Tag, &TComponent::SetTag, 0);
}

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner != nullptr) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    Destroying();
    RemoveFreeNotifications();
    DestroyComponents();
    if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount()) throw EListError(Format(rtlconsts::SListIndexError, {index}));
    return FComponents[static_cast<std::size_t>(index)];
}

int TComponent::ComponentIndex() const {
    if (FOwner == nullptr) return -1;
    const auto& list = FOwner->FComponents;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TComponent::SetName(const std::string& name) {
    if (name == FName) return;
    if (!name.empty() && !IsValidIdent(name))
        throw EComponentError(Format(rtlconsts::SInvalidName, {name}));
    if (FOwner != nullptr) {
        const TComponent* other = FOwner->FindComponent(name);
        if (other != nullptr && other != this) throw EComponentError(Format(rtlconsts::SDuplicateName, {name}));
    }
    FName = name;
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    if (name.empty()) return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, name)) return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
    if (component == nullptr || component->FOwner == this) return;
    for (const TComponent* o = this; o != nullptr; o = o->FOwner)
        if (o == component) throw EComponentError(rtlconsts::SOwnerCycle);
    if (FindComponent(component->FName) != nullptr)
        throw EComponentError(Format(rtlconsts::SDuplicateName, {component->FName}));
    if (component->FOwner != nullptr) component->FOwner->RemoveComponent(component);
    FComponents.push_back(component);
    component->FOwner = this;
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    if (component == nullptr || component->FOwner != this) return;
    // Told while still owned, so that the component itself hears of it too.
    Notification(component, opRemove);
    Forget(FComponents, component);
    component->FOwner = nullptr;
}

void TComponent::FreeNotification(TComponent* component) {
    if (component == nullptr || component == this) return;
    if (FOwner == nullptr || component->FOwner != FOwner) {
        Remember(FFreeNotifies, component);
        Remember(component->FFreeNotifies, this);
    }
    FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    if (component == nullptr) return;
    Forget(FFreeNotifies, component);
    Forget(component->FFreeNotifies, this);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove && AComponent != nullptr) RemoveFreeNotification(AComponent);
    // Last first, and re-checked at each step: a receiver may remove components.
    for (int i = ComponentCount() - 1; i >= 0; --i)
        if (i < ComponentCount()) FComponents[static_cast<std::size_t>(i)]->Notification(AComponent, Operation);
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::BeginLoading() { FComponentState.Include(csLoading); }

void TComponent::GetChildren(const TGetChildProc& proc, TComponent* root) {
    if (root != this) return;
    // A copy, so that a receiver that adds components does not upset the walk.
    const std::vector<TComponent*> owned = FComponents;
    for (TComponent* c : owned)
        if (!c->HasParent()) proc(c);
}

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::Destroying() {
    if (FComponentState.Contains(csDestroying)) return;
    FComponentState.Include(csDestroying);
    for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::RemoveFreeNotifications() {
    // Each link is dropped before the notice, so that a receiver whose Notification does not
    // pass opRemove on to the base cannot keep the loop going.
    while (!FFreeNotifies.empty()) {
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        Forget(other->FFreeNotifies, this);
        other->Notification(this, opRemove);
    }
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        // Siblings hear of a component going only when it asked for notices; the rest go quietly.
        if (c->FComponentState.Contains(csFreeNotification)) {
            RemoveComponent(c);
        } else {
            FComponents.pop_back();
            c->FOwner = nullptr;
        }
        delete c;
    }
}

namespace detail {

TComponentWatch::TComponentWatch(TComponent* target) : TComponent(nullptr), FTarget(target) {
    if (FTarget != nullptr) FTarget->FreeNotification(this);
}

TComponentWatch::~TComponentWatch() {
    if (FTarget != nullptr) FTarget->RemoveFreeNotification(this);
}

void TComponentWatch::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FTarget) FTarget = nullptr;
}

}  // namespace detail

}  // namespace platform
