// The errors the spreadsheet application raises: each an automation exception with its number
// (reported as 0x800A0000 + number, as automation servers report their own errors), its text
// and the server's name as source. Most share the application's general number 1004, as its
// own errors do. Texts with %s are Format patterns.
#pragma once

#include "office/package/PackageErrors.h"
#include "platform/rtl/SysUtils.h"

namespace office::excel {

inline constexpr const char* ServerSource = "Excel.Application";

enum class TExcelError {
    NoSuchItem,        // 9: "Subscript out of range"
    NoWorkbook,        // "No workbook is open"
    InvalidSheetName,  // "The sheet name '%s' is not valid: ..."
    SheetNameTaken,    // "The sheet name '%s' is already taken"
    BadReference,      // "'%s' is not a cell reference"
    ValueOutOfRange,   // "The value %s is out of range for %s"
    NotSupported,      // "Not supported: %s"
    FileNotFound,      // "'%s' could not be found"
    CannotOpen,        // "The file '%s' cannot be opened: %s"
    CannotSave,        // "The file '%s' could not be saved: %s"
    FileFormat,        // "The file format %s cannot be saved; 51 (workbook), 43 and 39 (legacy workbooks) and 33, 29, 27 and 16 (legacy worksheets) can"
    BadPicture,        // "The picture '%s' cannot be inserted: %s"
    ProtectedSheet,    // "The cell or chart you're trying to change is on a protected sheet. ..."
    TextTooLong,       // "The text for cell %s has %d characters; a cell holds at most 32767"
    HeaderTooLong,     // "The %s has %d characters; a page header or footer holds at most 255"
};

// Raises the automation exception of `error` with its text formatted from `args`.
[[noreturn]] void RaiseExcelError(TExcelError error, platform::TVarRecs args = {});

// Raises the application's error for a failure of the package layer.
[[noreturn]] void RaiseExcelError(const package::EPackageError& failure);

// Runs `action`, turning a failure of the package layer into the application's error.
template <class F>
decltype(auto) WithExcelErrors(F&& action) {
    try {
        return action();
    } catch (const package::EPackageError& failure) {
        RaiseExcelError(failure);
    }
}

}  // namespace office::excel
