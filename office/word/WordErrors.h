// The errors the word processor raises, one line per kind: each an automation exception with
// its number (reported as 0x800A0000 + number, as automation servers report their own errors),
// its text and the server's name as source. Texts with %s are Format patterns.
#pragma once

#include <string>
#include <string_view>

#include "office/package/PackageErrors.h"
#include "platform/rtl/SysUtils.h"

namespace office::word {

inline constexpr const char* ServerSource = "Word.Application";

enum class TWordError {
    ValueOutOfRange = 4608,  // "The value %s is out of range for %s"
    NoDocument = 4248,       // "No document is open"
    NotEditable = 4605,      // "This range cannot be edited here: %s"
    NotSupported = 4198,     // "Not supported: %s"
    NoSuchItem = 5941,       // "The requested member of the collection does not exist"
    FileNotFound = 5174,     // "The file '%s' could not be found"
    CannotOpen = 5792,       // "The file '%s' cannot be opened: %s"
    CannotSave = 5153,       // "The file '%s' could not be saved: %s"
    FileFormat = 5155,       // "The file format %s cannot be saved; 12 and 16 (document) can"
    BadPicture = 5152,       // "The picture '%s' cannot be inserted: %s"
};

// Raises the automation exception of `error` with its text formatted from `args`.
[[noreturn]] void RaiseWordError(TWordError error, platform::TVarRecs args = {});

// Raises the word processor's error for a failure of the package layer.
[[noreturn]] void RaiseWordError(const package::EPackageError& failure);

// Runs `action`, turning a failure of the package layer into the word processor's error.
template <class F>
decltype(auto) WithWordErrors(F&& action) {
    try {
        return action();
    } catch (const package::EPackageError& failure) {
        RaiseWordError(failure);
    }
}

}  // namespace office::word
