// The failures of the package layer. They name the file and the reason only; each office
// stand-in turns them into its own automation error (number, text and source) where its
// operation ends, so that the layer serves both without knowing either.
#pragma once

#include <string>

#include "platform/rtl/Exception.h"

namespace office::package {

enum class TPackageFailure {
    NotAPackage,  // the file is no zip archive at all
    CannotOpen,   // damaged, unsafe or too large; Reason says which
    CannotSave,
    BadPicture,
};

class EPackageError : public platform::Exception {
public:
    EPackageError(TPackageFailure failure, std::string name, std::string reason);
    const char* ClassName() const noexcept override { return "EPackageError"; }

    TPackageFailure Failure() const { return FFailure; }
    // The file (or picture) the failure is about, and why.
    const std::string& Name() const { return FName; }
    const std::string& Reason() const { return FReason; }

private:
    TPackageFailure FFailure;
    std::string FName;
    std::string FReason;
};

[[noreturn]] void RaisePackageError(TPackageFailure failure, const std::string& name, const std::string& reason);

// A zip library error (its error code and the system's or zlib's code beside it) in this
// layer's words: the system's reason for a failed read or write ("No space left on device"),
// else what the error means for the package ("a part's checksum does not match").
std::string ZipErrorReason(int zipCode, int systemCode);

}  // namespace office::package
