// TComponent: the ownership tree of the platform. A component takes its owner in the
// constructor and is destroyed with it; components that hold references to others ask for a
// removal notice (FreeNotification) and clear the reference in Notification. TComponentRef is a
// guarded pointer built on that notice: it becomes null when its component goes.
//
// Destroying a component: mark it and everything it owns csDestroying; tell the components
// that asked (opRemove); destroy what it owns, last first; remove it from its owner (the owner
// and its other components are told opRemove). Owned components are destroyed by the owner
// with delete, so a component with an owner lives on the heap, or is destroyed before its owner.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/Persistent.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Set.h"

namespace platform {

PLATFORM_DECLARE_EXCEPTION(EComponentError, Exception);

enum class TOperation { opInsert, opRemove };
using enum TOperation;

// csFreeNotification: the component has asked for removal notices (its owner then announces
// its destruction to the other owned components).
enum class TComponentStateItem { csLoading, csDestroying, csFreeNotification };
using enum TComponentStateItem;
using TComponentState = TSet<TComponentStateItem, std::uint16_t>;

class TReader;
class TComponent;

// Receives, one at a time, the components that a form file writes nested in another.
using TGetChildProc = std::function<void(TComponent* child)>;

class TComponent : public TPersistent {
    PLATFORM_CLASS(TComponent, TPersistent)
public:
    // Joins `AOwner`'s components (at the end) when an owner is given. The opInsert notices go
    // out from here, while a descendant's part is not yet built (ClassType answers TComponent).
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    // The owned component at `index`, in order of insertion; raises EListError "List index out
    // of bounds (<index>)" for a bad index.
    TComponent* Components(int index) const;
    // The position in the owner's components; -1 without an owner.
    int ComponentIndex() const;

    const std::string& Name() const { return FName; }
    // Empty, or an identifier not used by another component of the same owner (case aside);
    // raises EComponentError "'<name>' is not a valid component name" or "A component named
    // <name> already exists".
    void SetName(const std::string& name);
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }
    TComponentState ComponentState() const { return FComponentState; }

    // The owned component of that name, without regard to case; null when none or `name` is empty.
    TComponent* FindComponent(std::string_view name) const;
    // Takes `component` over (from its former owner, if any) and notifies opInsert. Raises
    // EComponentError when its name is taken here or when it would own itself.
    void InsertComponent(TComponent* component);
    // Notifies opRemove and gives up `component`, which then has no owner; a component not
    // owned here is left alone.
    void RemoveComponent(TComponent* component);
    // `component` is told opRemove when this component goes (and this one when it goes).
    // Components of the same owner hear of each other through the owner anyway.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    // Form files: gives `proc` the components written nested in this one, in order. For the
    // root of the file (`root` == this) the default gives the owned components that have no
    // parent; for any other component none. A container overrides it (a panel gives its
    // controls, a dataset its fields, each only when owned by `root`).
    virtual void GetChildren(const TGetChildProc& proc, TComponent* root);
    // Form files: true when the component is written nested in its parent (a control, a
    // field) rather than at the root; false by default.
    virtual bool HasParent() const { return false; }

protected:
    // Told about `AComponent` joining (opInsert) or leaving (opRemove) this component's owner
    // tree, or going after a FreeNotification. The base passes the notice on to the owned
    // components; an override that keeps a reference to AComponent clears it on opRemove.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    // Called once the component's properties have been read; clears csLoading.
    virtual void Loaded();
    // Marks the component csLoading until Loaded.
    void BeginLoading();
    // Form files: the reader gives each component the object it is nested in (the root for a
    // component at the top level) before the component's properties are read. A control takes
    // it as its parent, a field as its dataset; nothing by default.
    virtual void SetParentComponent(TComponent* parent);
    TPersistent* GetOwner() const override { return FOwner; }

private:
    friend class TReader;

    void Destroying();
    void RemoveFreeNotifications();
    void DestroyComponents();

    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    std::string FName;
    int FTag = 0;
    TComponentState FComponentState;
};

namespace detail {

// An ownerless component that watches one other and forgets it when it goes.
class TComponentWatch final : public TComponent {
public:
    explicit TComponentWatch(TComponent* target);
    ~TComponentWatch() override;
    TComponent* Target() const { return FTarget; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TComponent* FTarget;
};

}  // namespace detail

// A guarded pointer to a component: null once the component is destroyed. Copies watch the
// same component on their own.
template <class T>
class TComponentRef {
public:
    TComponentRef() = default;
    TComponentRef(T* component) { Reset(component); }
    TComponentRef(const TComponentRef& other) { Reset(other.Get()); }
    TComponentRef(TComponentRef&&) noexcept = default;
    TComponentRef& operator=(const TComponentRef& other) {
        if (this != &other) Reset(other.Get());
        return *this;
    }
    TComponentRef& operator=(TComponentRef&&) noexcept = default;
    TComponentRef& operator=(T* component) {
        Reset(component);
        return *this;
    }

    T* Get() const { return FWatch != nullptr ? static_cast<T*>(FWatch->Target()) : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset(T* component = nullptr) {
        FWatch = component != nullptr ? std::make_unique<detail::TComponentWatch>(component) : nullptr;
    }

private:
    std::unique_ptr<detail::TComponentWatch> FWatch;
};

}  // namespace platform
