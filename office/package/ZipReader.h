// Reading a package's zip: every entry is checked (a relative name without "..", no
// backslash or drive, no name stored twice, a bounded size, a bounded count, a bounded
// total) and read into memory within those limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "office/package/Package.h"

namespace office::package {

// Limits on what an opened package may hold.
inline constexpr std::size_t MaxEntries = 10000;
inline constexpr std::uint64_t MaxPartSize = 256ull << 20;
inline constexpr std::uint64_t MaxPackageSize = 1ull << 30;

// Every entry of the zip in `fileName` but folder entries, in the file's order. Raises the
// not-a-package failure for a file that is no zip, else the cannot-open failure with the
// reason: cannot be read, damaged, an unsafe entry, too large.
std::vector<TKeptPart> ReadZipFile(const std::string& fileName);
// The same for a zip held in memory (`name` stands in the errors).
std::vector<TKeptPart> ReadZipMemory(const std::string& data, const std::string& name);

}  // namespace office::package
