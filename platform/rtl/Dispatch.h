// The dispatch interface that a Variant of type varDispatch refers to. Objects are shared by
// std::shared_ptr, which counts references as automation does; the automation layer derives
// its objects from IDispatch and adds member invocation.
#pragma once

namespace platform {

class IDispatch {
public:
    virtual ~IDispatch() = 0;

protected:
    IDispatch() = default;
    IDispatch(const IDispatch&) = default;
    IDispatch& operator=(const IDispatch&) = default;
};

inline IDispatch::~IDispatch() = default;

}  // namespace platform
