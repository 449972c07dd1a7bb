// Temporary file beside the target, then rename. Names are tried with fresh random numbers
// until one can be created exclusively.
#include "office/package/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "office/package/PackageErrors.h"
#include "platform/rtl/FileName.h"

namespace office::package {

TSafeFile::TSafeFile(std::string target) : FTarget(std::move(target)) {
    std::string folder = platform::ExtractFilePath(FTarget);
    if (folder.empty()) folder = "./";
    std::random_device random;
    for (int attempt = 0; attempt < 100 && FDescriptor < 0; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        FTemporary = folder + ".~" + platform::ExtractFileName(FTarget) + "." + suffix + ".tmp";
        FDescriptor = ::open(FTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (FDescriptor < 0 && errno != EEXIST) break;
    }
    if (FDescriptor < 0) {
        const std::string reason = std::strerror(errno);
        FTemporary.clear();
        Fail(reason);
    }
}

TSafeFile::~TSafeFile() {
    if (FDescriptor >= 0) ::close(FDescriptor);
    if (!FTemporary.empty()) ::unlink(FTemporary.c_str());
}

void TSafeFile::Fail(const std::string& reason) { RaisePackageError(TPackageFailure::CannotSave, FTarget, reason); }

void TSafeFile::Commit() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(FDescriptor, 0666 & ~mask) != 0 || ::fsync(FDescriptor) != 0) Fail(std::strerror(errno));
    const int descriptor = FDescriptor;
    FDescriptor = -1;
    if (::close(descriptor) != 0) Fail(std::strerror(errno));
    if (::rename(FTemporary.c_str(), FTarget.c_str()) != 0) Fail(std::strerror(errno));
    FTemporary.clear();
}

}  // namespace office::package
