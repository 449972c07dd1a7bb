// The numbers and texts of the spreadsheet application's errors.
#include "office/excel/ExcelErrors.h"

#include <cstdint>

#include "platform/ole/OleError.h"

namespace office::excel {

namespace {

// Number is the application's error number before the automation offset. Text is a Format pattern
// whose %s and %d take RaiseExcelError's arguments in order.
struct TErrorText {
    std::uint32_t Number;
    const char* Text;
};

// Every enumerator has its own case. The return after the switch is reached only for a value
// outside them, which gets the application's general 1004 text.
TErrorText TextOf(TExcelError error) {
    switch (error) {
        case TExcelError::NoSuchItem:
            return {9, "Subscript out of range"};
        case TExcelError::NoWorkbook:
            return {1004, "No workbook is open"};
        case TExcelError::InvalidSheetName:
            return {1004,
                    "The sheet name '%s' is not valid: a name has 1 to 31 characters, none of them : \\ / ? * [ or ]"};
        case TExcelError::SheetNameTaken:
            return {1004, "The sheet name '%s' is already taken"};
        case TExcelError::BadReference:
            return {1004, "'%s' is not a cell reference"};
        case TExcelError::ValueOutOfRange:
            return {1004, "The value %s is out of range for %s"};
        case TExcelError::NotSupported:
            return {1004, "Not supported: %s"};
        case TExcelError::FileNotFound:
            return {1004, "'%s' could not be found"};
        case TExcelError::CannotOpen:
            return {1004, "The file '%s' cannot be opened: %s"};
        case TExcelError::CannotSave:
            return {1004, "The file '%s' could not be saved: %s"};
        case TExcelError::FileFormat:
            return {1004, "The file format %s cannot be saved; 51 (workbook), 43 and 39 (legacy workbooks) and 33, 29, 27 and 16 (legacy worksheets) can"};
        case TExcelError::BadPicture:
            return {1004, "The picture '%s' cannot be inserted: %s"};
        case TExcelError::ProtectedSheet:
            return {1004,
                    "The cell or chart you're trying to change is on a protected sheet. To make a change, unprotect "
                    "the sheet. You might be requested to enter a password."};
        case TExcelError::TextTooLong:
            return {1004, "The text for cell %s has %d characters; a cell holds at most 32767"};
        case TExcelError::HeaderTooLong:
            return {1004, "The %s has %d characters; a page header or footer holds at most 255"};
    }
    return {1004, "Application-defined or object-defined error"};
}

}  // namespace

// The number is offset into automation's range before the throw, so 1004 becomes 0x800A03EC and 9
// becomes 0x800A0009. The message is the pattern filled from `args`, and the source is
// ServerSource.
void RaiseExcelError(TExcelError error, platform::TVarRecs args) {
    const TErrorText text = TextOf(error);
    const auto code = static_cast<platform::HRESULT>(0x800A0000u + text.Number);
    throw platform::EOleException(platform::Format(text.Text, args), code, ServerSource);
}

void RaiseExcelError(const package::EPackageError& failure) {
    using package::TPackageFailure;
    // The cases need no break: each RaiseExcelError call is declared noreturn, so control never
    // falls into the next case.
    switch (failure.Failure()) {
        case TPackageFailure::NotAPackage:
            // A file that is not a package reads as a failed open, with a fixed reason instead of
            // the package layer's own.
            RaiseExcelError(TExcelError::CannotOpen, {failure.Name(), "it is not a workbook"});
        case TPackageFailure::CannotOpen:
            RaiseExcelError(TExcelError::CannotOpen, {failure.Name(), failure.Reason()});
        case TPackageFailure::CannotSave:
            RaiseExcelError(TExcelError::CannotSave, {failure.Name(), failure.Reason()});
        case TPackageFailure::BadPicture:
            RaiseExcelError(TExcelError::BadPicture, {failure.Name(), failure.Reason()});
    }
    // A failure kind outside the switch still raises, as a failed open with the package layer's
    // name and reason.
    RaiseExcelError(TExcelError::CannotOpen, {failure.Name(), failure.Reason()});
}

}  // namespace office::excel
