#include "platform/rtl/TempFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/rtl/FileName.h"

namespace platform {

std::string GetTempPath() {
    const char* tmpdir = std::getenv("TMPDIR");
    if (tmpdir != nullptr && DirectoryExists(tmpdir)) return IncludeTrailingPathDelimiter(tmpdir);
    return "/tmp/";
}

namespace {
std::string TempName(const std::string& path, const std::string& prefix, unsigned number) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", number);
    return IncludeTrailingPathDelimiter(path) + prefix.substr(0, 3) + hex + ".tmp";
}

// A starting number that differs between processes and calls, as the system's tick count does.
unsigned StartNumber() {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    const unsigned n = static_cast<unsigned>((ticks ^ (static_cast<long long>(::getpid()) << 8)) & 0xFFFF);
    return n == 0 ? 1 : n;
}
}  // namespace

unsigned GetTempFileName(const std::string& path, const std::string& prefix, unsigned unique,
                         std::string& tempFileName) {
    tempFileName.clear();
    if (unique != 0) {
        const unsigned number = unique & 0xFFFF;
        tempFileName = TempName(path, prefix, number);
        return number;
    }
    unsigned number = StartNumber();
    for (unsigned tries = 0; tries < 0xFFFF; ++tries) {
        const std::string name = TempName(path, prefix, number);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            ::close(fd);
            tempFileName = name;
            return number;
        }
        if (errno != EEXIST) return 0;
        number = number == 0xFFFF ? 1 : number + 1;
    }
    return 0;
}

}  // namespace platform
