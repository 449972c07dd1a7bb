#include "office/package/PackageErrors.h"

namespace office::package {

EPackageError::EPackageError(TPackageFailure failure, std::string name, std::string reason)
    : platform::Exception(name + ": " + reason), FFailure(failure), FName(std::move(name)), FReason(std::move(reason)) {}

void RaisePackageError(TPackageFailure failure, const std::string& name, const std::string& reason) {
    throw EPackageError(failure, name, reason);
}

}  // namespace office::package
