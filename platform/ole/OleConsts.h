// The automation layer's message texts, each kept once. Texts with %s are Format patterns.
#pragma once

namespace platform::oleconsts {

inline constexpr const char* SNoMethod = "Method '%s' not supported by automation object";
inline constexpr const char* SVarNotObject = "Variant does not reference an automation object";
inline constexpr const char* SOleError = "OLE error %.8x";

// System texts of the result codes that the layer raises.
inline constexpr const char* SMemberNotFound = "Member not found.";
inline constexpr const char* STypeMismatch = "Type mismatch.";
inline constexpr const char* SUnknownName = "Unknown name.";
inline constexpr const char* SExceptionOccurred = "Exception occurred.";
inline constexpr const char* SOverflow = "Overflow.";
inline constexpr const char* SInvalidArg = "The parameter is incorrect.";
inline constexpr const char* SBadParamCount = "Invalid number of parameters.";
inline constexpr const char* SParamNotOptional = "Parameter not optional.";
inline constexpr const char* SClassNotRegistered = "Class not registered";
inline constexpr const char* SOperationUnavailable = "Operation unavailable";
inline constexpr const char* SInvalidClassString = "Invalid class string";
inline constexpr const char* SServerExecFailure = "Server execution failed";

}  // namespace platform::oleconsts
