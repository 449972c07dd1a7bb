// Reading a package's zip: the directory is checked before any entry is unpacked (a relative
// name without "..", no backslash or drive, no name stored twice, a bounded count, bounded
// sizes, a bounded compression ratio, a bounded total), and every entry is read into memory
// within those limits, its bytes held to the size the directory declares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "office/package/Package.h"

namespace office::package {

// Limits on what an opened package may hold. The defaults fit office documents: a ratio of
// 100:1 is far above what their markup and pictures reach, yet stops a small file that would
// unpack to gigabytes. Entries of up to RatioCheckedFrom bytes may be compressed further (a
// short part of repeated markup can be), as together they stay bounded by MaxPackageSize.
struct TZipLimits {
    std::size_t MaxEntries = 10000;
    std::uint64_t MaxPartSize = 256ull << 20;
    std::uint64_t MaxPackageSize = 1ull << 30;
    std::uint64_t MaxRatio = 100;
    std::uint64_t RatioCheckedFrom = 1ull << 20;
};

inline constexpr TZipLimits DefaultZipLimits{};
inline constexpr std::size_t MaxEntries = DefaultZipLimits.MaxEntries;
inline constexpr std::uint64_t MaxPartSize = DefaultZipLimits.MaxPartSize;
inline constexpr std::uint64_t MaxPackageSize = DefaultZipLimits.MaxPackageSize;

// Sees each entry's bytes while they are read: `data` holds all of them so far, `complete`
// says that no more follow. It may raise to refuse the package before the rest is read.
using TEntryWatcher = std::function<void(const std::string& name, std::string_view data, bool complete)>;

// Every entry of the zip in `fileName` but folder entries, in the file's order. Raises the
// not-a-package failure for a file that is no zip, else the cannot-open failure with the
// reason: cannot be read, damaged, an unsafe entry, a part stored twice, too large.
std::vector<TKeptPart> ReadZipFile(const std::string& fileName, const TEntryWatcher& watch = {},
                                   const TZipLimits& limits = DefaultZipLimits);
// The same for a zip held in memory (`name` stands in the errors).
std::vector<TKeptPart> ReadZipMemory(const std::string& data, const std::string& name,
                                     const TEntryWatcher& watch = {}, const TZipLimits& limits = DefaultZipLimits);

}  // namespace office::package
