// The errors of late-bound automation. EOleError is a failed late-bound call (a member the
// object does not have); EOleSysError carries the platform's result code and its system text;
// EOleException is a failure that the server itself reported, with its description, source
// and code. The system texts are used exactly as the system words them: those of the dispatch
// codes end with a period, those of the class and moniker codes do not; nothing is trimmed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/Exception.h"

namespace platform {

// A result code: negative (high bit set) for a failure.
using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006u);
inline constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000Au);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009u);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = static_cast<HRESULT>(0x8002000Fu);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
inline constexpr HRESULT MK_E_UNAVAILABLE = static_cast<HRESULT>(0x800401E3u);
inline constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);
inline constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = static_cast<HRESULT>(0x80080005u);

inline constexpr bool Succeeded(HRESULT code) { return code >= 0; }
inline constexpr bool Failed(HRESULT code) { return code < 0; }

PLATFORM_DECLARE_EXCEPTION(EOleError, Exception);

class EOleSysError : public EOleError {
public:
    // The system text of `errorCode`, or "OLE error 8XXXXXXX" for a code without one.
    explicit EOleSysError(HRESULT errorCode);
    EOleSysError(std::string message, HRESULT errorCode) : EOleError(std::move(message)), FErrorCode(errorCode) {}
    const char* ClassName() const noexcept override { return "EOleSysError"; }

    HRESULT ErrorCode() const noexcept { return FErrorCode; }

private:
    HRESULT FErrorCode;
};

class EOleException : public EOleSysError {
public:
    EOleException(std::string message, HRESULT errorCode, std::string source)
        : EOleSysError(std::move(message), errorCode), FSource(std::move(source)) {}
    const char* ClassName() const noexcept override { return "EOleException"; }

    const std::string& Source() const noexcept { return FSource; }

private:
    std::string FSource;
};

// Raises EOleSysError(errorCode) when the code is a failure; does nothing otherwise.
void OleCheck(HRESULT errorCode);

}  // namespace platform
