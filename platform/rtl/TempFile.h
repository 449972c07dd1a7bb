// The system's temporary folder and unique temporary file names. A name that is asked for
// with unique number 0 is created at once, exclusively and readable by the owner only, so no
// other process can take it or read what is later written into it.
#pragma once

#include <string>

namespace platform {

// The temporary folder: $TMPDIR when it names a folder, else /tmp; always ends with "/".
std::string GetTempPath();

// Builds path + the first three characters of prefix + the number in upper-case hexadecimal
// + ".tmp" into `tempFileName`. With `unique` 0 the routine picks numbers until it can create
// the file exclusively (owner-only rights), creates it empty and returns the number used;
// with another `unique` it only builds the name from its lower 16 bits and returns them.
// Returns 0 and leaves `tempFileName` empty when no file could be created (missing folder, no
// right, every number taken).
unsigned GetTempFileName(const std::string& path, const std::string& prefix, unsigned unique,
                         std::string& tempFileName);

}  // namespace platform
