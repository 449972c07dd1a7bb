// System texts of the result codes and the check that turns a failed code into EOleSysError.
#include "platform/ole/OleError.h"

#include "platform/ole/OleConsts.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

namespace {

// The system text of a code; "OLE error 8XXXXXXX" for one the system has no text for.
std::string SysErrorText(HRESULT code) {
    using namespace oleconsts;
    switch (code) {
        case DISP_E_MEMBERNOTFOUND: return SMemberNotFound;
        case DISP_E_TYPEMISMATCH: return STypeMismatch;
        case DISP_E_UNKNOWNNAME: return SUnknownName;
        case DISP_E_EXCEPTION: return SExceptionOccurred;
        case DISP_E_OVERFLOW: return SOverflow;
        case E_INVALIDARG: return SInvalidArg;
        case DISP_E_BADPARAMCOUNT: return SBadParamCount;
        case DISP_E_PARAMNOTOPTIONAL: return SParamNotOptional;
        case REGDB_E_CLASSNOTREG: return SClassNotRegistered;
        case MK_E_UNAVAILABLE: return SOperationUnavailable;
        case CO_E_CLASSSTRING: return SInvalidClassString;
        case CO_E_SERVER_EXEC_FAILURE: return SServerExecFailure;
        default: return Format(SOleError, {static_cast<std::int64_t>(static_cast<std::uint32_t>(code))});
    }
}

}  // namespace

EOleSysError::EOleSysError(HRESULT errorCode) : EOleError(SysErrorText(errorCode)), FErrorCode(errorCode) {}

void OleCheck(HRESULT errorCode) {
    if (Failed(errorCode)) throw EOleSysError(errorCode);
}

}  // namespace platform
