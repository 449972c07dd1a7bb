// The password hash of sheet protection as the application's current versions write it:
// SHA-512 over the salt and the password in UTF-16LE, rehashed `spinCount` times with the
// round's number. Only the hash and the salt reach the file, never the password.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "office/excel/WorkbookModel.h"

namespace office::excel {

inline constexpr int ProtectionSpinCount = 100000;

// The raw hash of `password` (UTF-8) with the raw `salt`.
std::string SheetPasswordHash(std::string_view password, std::string_view salt, int spinCount);

// The 16-bit hash of the legacy workbook formats: weak, kept only because those formats have
// no other. Each character counts as its 8-bit form (the low byte, or the high one when the
// low is zero).
std::uint16_t LegacyPasswordHash(std::string_view password);

// Protection with a fresh random salt and the legacy hash; without a password, protection without a hash.
TProtectionData ProtectionFor(std::string_view password);

}  // namespace office::excel
