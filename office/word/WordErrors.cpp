// The texts of the word processor's errors.
#include "office/word/WordErrors.h"

#include <cstdint>

#include "platform/ole/OleError.h"

namespace office::word {

namespace {

const char* TextOf(TWordError error) {
    switch (error) {
        case TWordError::ValueOutOfRange:
            return "The value %s is out of range for %s";
        case TWordError::NoDocument:
            return "No document is open";
        case TWordError::NotEditable:
            return "This range cannot be edited here: %s";
        case TWordError::NotSupported:
            return "Not supported: %s";
        case TWordError::NoSuchItem:
            return "The requested member of the collection does not exist";
        case TWordError::FileNotFound:
            return "The file '%s' could not be found";
        case TWordError::CannotOpen:
            return "The file '%s' cannot be opened: %s";
        case TWordError::CannotSave:
            return "The file '%s' could not be saved: %s";
        case TWordError::FileFormat:
            return "The file format %s cannot be saved; 12 and 16 (document) can";
        case TWordError::BadPicture:
            return "The picture '%s' cannot be inserted: %s";
    }
    return "Unknown error";
}

}  // namespace

void RaiseWordError(TWordError error, platform::TVarRecs args) {
    const auto code = static_cast<platform::HRESULT>(0x800A0000u + static_cast<std::uint32_t>(error));
    throw platform::EOleException(platform::Format(TextOf(error), args), code, ServerSource);
}

void RaiseWordError(const package::EPackageError& failure) {
    using package::TPackageFailure;
    switch (failure.Failure()) {
        case TPackageFailure::NotAPackage:
            RaiseWordError(TWordError::CannotOpen, {failure.Name(), "it is not a document package"});
        case TPackageFailure::CannotOpen:
            RaiseWordError(TWordError::CannotOpen, {failure.Name(), failure.Reason()});
        case TPackageFailure::CannotSave:
            RaiseWordError(TWordError::CannotSave, {failure.Name(), failure.Reason()});
        case TPackageFailure::BadPicture:
            RaiseWordError(TWordError::BadPicture, {failure.Name(), failure.Reason()});
    }
    RaiseWordError(TWordError::CannotOpen, {failure.Name(), failure.Reason()});
}

}  // namespace office::word
