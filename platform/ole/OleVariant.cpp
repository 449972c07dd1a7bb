// Late-bound calls from the caller's side: the arguments are laid out as the dispatch
// interface takes them (on the stack for the usual handful) and the object is asked by name.
#include "platform/ole/OleVariant.h"

#include <array>
#include <memory>
#include <vector>

#include "platform/ole/OleConsts.h"
#include "platform/ole/OleError.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

namespace {

// Calls `name` on the object that `target` refers to; see OleVariant for the errors.
OleVariant Dispatch(const Variant& target, std::string_view name, TDispatchKind kind, OleArgs args,
                    const Variant* putValue) {
    if (target.VType() != varDispatch) throw EOleError(oleconsts::SVarNotObject);
    // A reference of our own keeps the object alive through a call that drops the last other one.
    const std::shared_ptr<IDispatch> object = target.AsDispatch();
    if (!object) throw EOleError(oleconsts::SVarNotObject);

    constexpr std::size_t InlineArgs = 6;  // calls pass a handful; more go to the heap
    std::array<TDispArg, InlineArgs> inlineArgs;
    std::vector<TDispArg> manyArgs;
    TDispArg* laid = inlineArgs.data();
    if (args.size() > InlineArgs) {
        manyArgs.resize(args.size());
        laid = manyArgs.data();
    }
    std::size_t count = 0;
    for (const OleArg& arg : args) laid[count++] = TDispArg{arg.Name(), &arg.Value()};

    // The answer is made in place of the one returned: no variant is moved on the way out.
    OleVariant result;
    if (!object->Invoke(name, kind, TDispParams{laid, count, putValue}, result))
        throw EOleError(Format(oleconsts::SNoMethod, {name}));
    return result;
}

}  // namespace

OleVariant OleVariant::Get(std::string_view name, OleArgs args) const {
    return Dispatch(*this, name, TDispatchKind::PropertyGet, args, nullptr);
}

OleVariant OleVariant::Call(std::string_view name, OleArgs args) const {
    return Dispatch(*this, name, TDispatchKind::Method, args, nullptr);
}

void OleVariant::Put(std::string_view name, const Variant& value) const {
    Dispatch(*this, name, TDispatchKind::PropertyPut, {}, &value);
}

void OleVariant::Put(std::string_view name, OleArgs args, const Variant& value) const {
    Dispatch(*this, name, TDispatchKind::PropertyPut, args, &value);
}

}  // namespace platform
