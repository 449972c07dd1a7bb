// The writers' target checks. The folder is probed by making and removing a file in it, which
// is what saving beside the target needs: permission bits alone do not tell a read-only file
// system, nor what the process's user may do.
#include "library/writers/TargetFile_p.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>

#include "platform/rtl/Exception.h"
#include "platform/rtl/FileName.h"

namespace tabulon::target_file {

std::string FolderRefusal(const std::string& fileName) {
    std::error_code error;
    // Links are followed as far as they lead, as the save follows them.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(fileName, error);
    std::string folder = platform::ExtractFilePath(error ? fileName : resolved.string());
    if (folder.empty()) folder = "./";
    std::string probe = folder + ".~tbn-probe-XXXXXX";
    const int descriptor = ::mkstemp(probe.data());
    if (descriptor < 0) return std::strerror(errno);
    ::close(descriptor);
    ::unlink(probe.c_str());
    return {};
}

void AddToErrorInFlight(const std::string& line) {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (platform::Exception& error) {
        error.SetMessage(error.Message() + "\n" + line);
    } catch (...) {
    }
}

}  // namespace tabulon::target_file
