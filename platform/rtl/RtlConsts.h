// The platform's message texts, each kept once. Texts with %s/%d are Format patterns.
#pragma once

namespace platform::rtlconsts {

inline constexpr const char* SInvalidInteger = "'%s' is not a valid integer value";
inline constexpr const char* SInvalidFloat = "'%s' is not a valid floating point value";
inline constexpr const char* SInvalidFormat = "Format '%s' invalid or incompatible with argument";
inline constexpr const char* SArgumentMissing = "No argument for format '%s'";
inline constexpr const char* SDateEncodeError = "Invalid argument to date encode";
inline constexpr const char* STimeEncodeError = "Invalid argument to time encode";
inline constexpr const char* SOperationAborted = "Operation aborted";
inline constexpr const char* SInvalidCast = "Invalid class typecast";
inline constexpr const char* SAssignError = "Cannot assign a %s to a %s";
inline constexpr const char* SListIndexError = "List index out of bounds (%d)";
inline constexpr const char* SFCreateError = "Cannot create file %s";
inline constexpr const char* SFOpenError = "Cannot open file %s";
inline constexpr const char* SReadError = "Stream read error";
inline constexpr const char* SWriteError = "Stream write error";
// The texts above with what the stream knows of a failure: the file and the system's reason.
inline constexpr const char* SFCreateErrorReason = "Cannot create file %s: %s";
inline constexpr const char* SWriteErrorReason = "Stream write error: %s";
inline constexpr const char* SWriteFileError = "Stream write error on file %s: %s";
// The class library: published properties, the class registry, components.
inline constexpr const char* SUnknownProperty = "Unknown property: '%s'";
inline constexpr const char* SReadOnlyProperty = "Property is read-only";
inline constexpr const char* SInvalidPropertyType = "Invalid property type: %s";
inline constexpr const char* SInvalidPropertyValue = "Invalid property value";
inline constexpr const char* SInvalidPropertyElement = "Invalid property element: %s";
inline constexpr const char* SClassNotFound = "Class %s not found";
inline constexpr const char* SDuplicateClass = "A class named %s already exists";
inline constexpr const char* SDuplicateName = "A component named %s already exists";
inline constexpr const char* SInvalidName = "'%s' is not a valid component name";
inline constexpr const char* SOwnerCycle = "A component cannot own itself or one of its owners";

}  // namespace platform::rtlconsts
