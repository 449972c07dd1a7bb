// The platform's exception family. Every error raised by the platform stand-ins and by the
// library is an Exception (or derived from it) carrying the platform's own message text;
// callers that must catch "any platform error" catch Exception and nothing wider.
#pragma once

#include <exception>
#include <string>

namespace platform {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    ~Exception() override = default;

    const std::string& Message() const noexcept { return FMessage; }
    void SetMessage(std::string message) { FMessage = std::move(message); }
    const char* what() const noexcept override { return FMessage.c_str(); }
    // The class name as the platform reports it ("EConvertError").
    virtual const char* ClassName() const noexcept { return "Exception"; }

private:
    std::string FMessage;
};

#define PLATFORM_DECLARE_EXCEPTION(Name, Base)                                  \
    class Name : public Base {                                                  \
    public:                                                                     \
        using Base::Base;                                                       \
        const char* ClassName() const noexcept override { return #Name; }      \
    }

// Raised by Abort(): a silent exception that ends an operation without an error box.
PLATFORM_DECLARE_EXCEPTION(EAbort, Exception);
PLATFORM_DECLARE_EXCEPTION(EConvertError, Exception);
PLATFORM_DECLARE_EXCEPTION(EInvalidCast, Exception);
PLATFORM_DECLARE_EXCEPTION(EInvalidOperation, Exception);
PLATFORM_DECLARE_EXCEPTION(EListError, Exception);
PLATFORM_DECLARE_EXCEPTION(EStringListError, EListError);
PLATFORM_DECLARE_EXCEPTION(EStreamError, Exception);
PLATFORM_DECLARE_EXCEPTION(EFCreateError, EStreamError);
PLATFORM_DECLARE_EXCEPTION(EFOpenError, EStreamError);
PLATFORM_DECLARE_EXCEPTION(EReadError, EStreamError);
PLATFORM_DECLARE_EXCEPTION(EWriteError, EStreamError);
PLATFORM_DECLARE_EXCEPTION(EInOutError, Exception);

// Raises EAbort with the platform's text "Operation aborted".
[[noreturn]] void Abort();

}  // namespace platform
