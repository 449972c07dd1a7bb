// The methods and fields that a form class names for its form file: the methods that the file's
// events are bound to by name (`OnClick = btnExportClick`), and the fields, the class's pointers
// to its components, that are pointed at the components of the same name once the file is read.
// A class declares its table as a static member named Members, which its class record picks up:
//
//     class TfrmMain : public TForm {
//         PLATFORM_CLASS(TfrmMain, TForm)
//     public:
//         static const platform::TMemberTable& Members();
//         void btnExportClick(platform::TObject* Sender);
//         TButton* btnExport = nullptr;
//     };
//
//     const TMemberTable& TfrmMain::Members() {
//         static const TMemberTable table = TMemberTable()
//             .Method("btnExportClick", &TfrmMain::btnExportClick)
//             .Field("btnExport", &TfrmMain::btnExport);
//         return table;
//     }
//
// A method fits an event whose std::function type has the method's own signature exactly (a
// TNotifyEvent takes a `void (TObject*)` method). The handler made from a method is a
// std::function holding the instance and the member pointer, so that the writer can tell which
// method of the root a handler is, and write its name. Look-ups go through the tables of the
// class and its ancestors, the nearest first, names compared without regard to case.
#pragma once

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/classes/Component.h"

namespace platform {

namespace detail {

// A handler made from a method of a form class: the method called on the instance.
template <class T, class M>
struct TBoundMethod {
    T* Instance;
    M Method;

    template <class... Args>
    decltype(auto) operator()(Args&&... args) const {
        return (Instance->*Method)(std::forward<Args>(args)...);
    }
};

}  // namespace detail

class TMemberTable {
public:
    struct TMethod {
        std::string Name;
        const std::type_info* EventType;  // the std::function type of the events it fits
        // The handler bound to `root`, as an event's std::any; empty when root is not of the class.
        std::function<std::any(TObject& root)> Bind;
        // True when `handler` (an event's std::any) is this method bound to `root`.
        std::function<bool(const std::any& handler, const TObject& root)> IsBoundTo;
    };
    struct TField {
        std::string Name;
        TClass FieldClass;  // the class the field points to
        // Points root's field at `component` (null clears it); false, with the field left
        // alone, when the component is not of FieldClass or root is not of the class.
        std::function<bool(TObject& root, TComponent* component)> Set;
    };

    template <class T, class R, class... A>
    TMemberTable& Method(std::string name, R (T::*method)(A...)) {
        return AddMethod<T, decltype(method), R, A...>(std::move(name), method);
    }
    template <class T, class R, class... A>
    TMemberTable& Method(std::string name, R (T::*method)(A...) const) {
        return AddMethod<T, decltype(method), R, A...>(std::move(name), method);
    }

    // A field that points to a component of class C (or a descendant).
    template <class T, class C>
    TMemberTable& Field(std::string name, C* T::*field) {
        static_assert(std::is_base_of_v<TComponent, C>, "a field points to a component");
        TField& f = FFields.emplace_back();
        f.Name = std::move(name);
        f.FieldClass = C::StaticClass();
        f.Set = [field](TObject& root, TComponent* component) {
            T* self = dynamic_cast<T*>(&root);
            C* typed = dynamic_cast<C*>(component);
            if (self == nullptr || (component != nullptr && typed == nullptr)) return false;
            self->*field = typed;
            return true;
        };
        return *this;
    }

    const std::vector<TMethod>& Methods() const { return FMethods; }
    const std::vector<TField>& Fields() const { return FFields; }
    // The method of that name in this table alone; null when none.
    const TMethod* FindMethod(std::string_view name) const;

private:
    template <class T, class M, class R, class... A>
    TMemberTable& AddMethod(std::string name, M method) {
        using F = std::function<R(A...)>;
        using B = detail::TBoundMethod<T, M>;
        TMethod& m = FMethods.emplace_back();
        m.Name = std::move(name);
        m.EventType = &typeid(F);
        m.Bind = [method](TObject& root) -> std::any {
            T* self = dynamic_cast<T*>(&root);
            if (self == nullptr) return {};
            return F(B{self, method});
        };
        m.IsBoundTo = [method](const std::any& handler, const TObject& root) {
            const F* f = std::any_cast<F>(&handler);
            const B* bound = f != nullptr ? f->template target<B>() : nullptr;
            return bound != nullptr && bound->Method == method && bound->Instance == dynamic_cast<const T*>(&root);
        };
        return *this;
    }

    std::vector<TMethod> FMethods;
    std::vector<TField> FFields;
};

// The method named `name` in the tables of `cls` and its ancestors; null when none.
const TMemberTable::TMethod* FindMethod(TClass cls, std::string_view name);
// The name of the method of `root`'s class that `handler` (an event's std::any) is bound to on
// `root`; empty when it is none (unassigned, another instance, or a handler set in code).
std::string MethodName(const TObject* root, const std::any& handler);
// The tables of `cls` and its ancestors, the nearest first (a table shared by a class and an
// ancestor that declares it comes once).
std::vector<const TMemberTable*> MemberTables(TClass cls);

}  // namespace platform
