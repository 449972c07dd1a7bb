// Late-bound calls from the caller's side: the arguments are laid out as the dispatch
// interface takes them (on the stack for the usual handful) and the object is asked by name.
#include "platform/ole/OleVariant.h"

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "platform/ole/OleConsts.h"
#include "platform/ole/OleError.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

// Calls `name` on the object that this variant refers to; see the header for the errors.
OleVariant OleVariant::Invoke(std::string_view name, TDispatchKind kind, OleArgs args, const Variant* putValue) const {
    if (VType() != varDispatch) throw EOleError(oleconsts::SVarNotObject);
    // A reference of our own keeps the object alive through a call that drops the last other one.
    const std::shared_ptr<IDispatch> object = AsDispatch();
    if (!object) throw EOleError(oleconsts::SVarNotObject);

    // Calls pass a handful of arguments, laid out in uninitialised room on the stack; more go
    // to the heap.
    constexpr std::size_t InlineArgs = 6;
    alignas(TDispArg) std::byte inlineRoom[InlineArgs * sizeof(TDispArg)];
    std::vector<TDispArg> manyArgs;
    TDispArg* laid = reinterpret_cast<TDispArg*>(inlineRoom);
    const std::size_t count = args.size();
    if (count > InlineArgs) {
        manyArgs.resize(count);
        laid = manyArgs.data();
    }
    const OleArg* arg = args.begin();
    for (std::size_t i = 0; i < count; ++i) new (laid + i) TDispArg{arg[i].Name(), &arg[i].Value()};

    // The answer is made in place of the one returned: no variant is moved on the way out.
    OleVariant result;
    if (!object->Invoke(name, kind, TDispParams{laid, count, putValue}, result))
        throw EOleError(Format(oleconsts::SNoMethod, {name}));
    return result;
}

}  // namespace platform
