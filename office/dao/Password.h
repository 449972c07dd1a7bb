// Database passwords, kept only as a salted hash: PBKDF2 with HMAC-SHA-256, stored as
// "pbkdf2-sha256$<iterations>$<salt, hex>$<hash, hex>". A password guards opening the file
// through this engine; it does not encrypt the file, which any SQLite tool still reads.
#pragma once

#include <string>
#include <string_view>

namespace office::dao {

// A new record of `password` with a fresh random salt.
std::string HashPassword(std::string_view password);

// True when `password` is the one `record` was made from; false for a record it cannot read.
bool VerifyPassword(std::string_view password, std::string_view record);

}  // namespace office::dao
