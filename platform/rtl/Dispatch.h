// The dispatch interface that a Variant of type varDispatch refers to. Objects are shared by
// std::shared_ptr, which counts references as automation does. A late-bound call reaches an
// object only through Invoke, by member name at run time; the automation layer (platform/ole)
// implements it for servers and raises its errors. Variant is only named here, so that this
// header stays below Variant.h.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

class Variant;

// How a member is called. A late-bound caller cannot tell a method from a property get, so an
// object answers either with whichever of the two the member has.
enum class TDispatchKind : unsigned char { Method, PropertyGet, PropertyPut };

// One argument as the caller wrote it: positional when Name is empty, else named.
struct TDispArg {
    std::string_view Name;
    const Variant* Value;
};

// The arguments of one call in the order written, and the value that a PropertyPut assigns
// (null for other kinds). Everything is borrowed for the call only.
struct TDispParams {
    const TDispArg* Args = nullptr;
    std::size_t Count = 0;
    const Variant* PutValue = nullptr;
};

class IDispatch {
public:
    virtual ~IDispatch() = 0;

    // Calls the member `name` (any case) as `kind` and stores what it answers in `result`
    // (Empty for a put or a method without a result). Returns false when the object has no
    // member of that name; every other failure raises the automation errors. An object that
    // keeps this default answers to no name.
    virtual bool Invoke(std::string_view /*name*/, TDispatchKind /*kind*/, const TDispParams& /*params*/,
                        Variant& /*result*/) {
        return false;
    }

protected:
    IDispatch() = default;
    IDispatch(const IDispatch&) = default;
    IDispatch& operator=(const IDispatch&) = default;
};

inline IDispatch::~IDispatch() = default;

}  // namespace platform
