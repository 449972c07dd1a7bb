// The directory search: the entries of one folder whose names match a pattern. A search is
// opened on its first entry and closed with FindClose.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// One entry a search found.
struct TWin32FindData {
    std::string cFileName;        // the name within its folder
    bool Directory = false;
    std::uint64_t nFileSize = 0;  // 0 for a folder
};

struct TFindSearch;
using TFindHandle = TFindSearch*;
// The answer of a search that found nothing.
inline constexpr TFindHandle INVALID_HANDLE_VALUE = nullptr;

// Opens a search for the entries of the folder of `fileName` (the current folder when it names
// none) whose names match its last part, where "*" stands for any run of characters and "?"
// for one, and fills `data` with the first. INVALID_HANDLE_VALUE when the folder cannot be read
// or nothing matches ("." and ".." never do); any other answer must be closed with FindClose.
TFindHandle FindFirstFileA(std::string_view fileName, TWin32FindData& data);
// Ends a search; false for INVALID_HANDLE_VALUE.
bool FindClose(TFindHandle handle);

}  // namespace platform
