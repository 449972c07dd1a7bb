// The password hash of sheet protection as the application's current versions write it:
// SHA-512 over the salt and the password in UTF-16LE, rehashed `spinCount` times with the
// round's number. Only the hash and the salt reach the file, never the password.
#pragma once

#include <string>
#include <string_view>

#include "office/excel/WorkbookModel.h"

namespace office::excel {

inline constexpr int ProtectionSpinCount = 100000;

// The raw hash of `password` (UTF-8) with the raw `salt`.
std::string SheetPasswordHash(std::string_view password, std::string_view salt, int spinCount);

// Protection with a fresh random salt; without a password, protection without a hash.
TProtectionData ProtectionFor(std::string_view password);

}  // namespace office::excel
