// The directory search on POSIX folders: the folder is read once when the search opens; the
// names are matched with fnmatch, as the file system spells them.
#include "platform/rtl/FindFile.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace platform {

struct TFindSearch {
    std::vector<TWin32FindData> Entries;
};

namespace {

bool HasWildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

TWin32FindData EntryOf(const std::string& folder, const std::string& name) {
    TWin32FindData data;
    data.cFileName = name;
    struct stat info {};
    if (::stat((folder + name).c_str(), &info) == 0) {
        data.Directory = S_ISDIR(info.st_mode);
        if (!data.Directory) data.nFileSize = static_cast<std::uint64_t>(info.st_size);
    }
    return data;
}

}  // namespace

TFindHandle FindFirstFileA(std::string_view fileName, TWin32FindData& data) {
    const std::size_t slash = fileName.rfind('/');
    const std::string folder = slash == std::string_view::npos ? std::string() : std::string(fileName.substr(0, slash + 1));
    const std::string pattern(slash == std::string_view::npos ? fileName : fileName.substr(slash + 1));
    if (pattern.empty() || pattern == "." || pattern == "..") return INVALID_HANDLE_VALUE;

    auto search = std::make_unique<TFindSearch>();
    if (!HasWildcards(pattern)) {
        // One name: asked of the file system directly, so that a folder that may not be
        // listed but may be entered still answers.
        struct stat info {};
        if (::stat(std::string(fileName).c_str(), &info) != 0) return INVALID_HANDLE_VALUE;
        search->Entries.push_back(EntryOf(folder, pattern));
    } else {
        std::error_code error;
        std::filesystem::directory_iterator it(folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder),
                                               error);
        if (error) return INVALID_HANDLE_VALUE;
        for (const std::filesystem::directory_entry& entry : it) {
            const std::string name = entry.path().filename().string();
            if (::fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD) == 0) search->Entries.push_back(EntryOf(folder, name));
        }
        if (search->Entries.empty()) return INVALID_HANDLE_VALUE;
    }
    data = search->Entries.front();
    return search.release();
}

bool FindClose(TFindHandle handle) {
    if (handle == INVALID_HANDLE_VALUE) return false;
    delete handle;
    return true;
}

}  // namespace platform
