// Reading a package's zip: every entry is checked (a relative name without "..", no
// backslash or drive, no name stored twice, a bounded size, a bounded count, a bounded
// total) and read into memory within those limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "office/package/Package.h"

namespace office::package {

// Limits on what an opened package may hold.
inline constexpr std::size_t MaxEntries = 10000;
inline constexpr std::uint64_t MaxPartSize = 256ull << 20;
inline constexpr std::uint64_t MaxPackageSize = 1ull << 30;

// Sees each entry's bytes while they are read: `data` holds all of them so far, `complete`
// says that no more follow. It may raise to refuse the package before the rest is read.
using TEntryWatcher = std::function<void(const std::string& name, std::string_view data, bool complete)>;

// Every entry of the zip in `fileName` but folder entries, in the file's order. Raises the
// not-a-package failure for a file that is no zip, else the cannot-open failure with the
// reason: cannot be read, damaged, an unsafe entry, too large.
std::vector<TKeptPart> ReadZipFile(const std::string& fileName, const TEntryWatcher& watch = {});
// The same for a zip held in memory (`name` stands in the errors).
std::vector<TKeptPart> ReadZipMemory(const std::string& data, const std::string& name,
                                     const TEntryWatcher& watch = {});

}  // namespace office::package
