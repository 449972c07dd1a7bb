// The password hash of document protection, as the word processor writes it: the legacy
// 32-bit key of the password's first 15 characters, written as 8 upper-case hex digits in
// UTF-16, hashed after the salt and then rehashed `spinCount` times with the round's number.
// Only the hash and the salt reach the file, never the password.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace office::word {

enum class THashAlgorithm { Sha1, Sha512 };

// The legacy key of a password given in UTF-8; 0 for an empty password.
std::uint32_t LegacyPasswordKey(std::string_view password);

// The raw hash for `password` with the raw `salt`.
std::string ProtectionHash(std::string_view password, std::string_view salt, int spinCount, THashAlgorithm algorithm);

// `count` random bytes for a salt.
std::string RandomSalt(std::size_t count);

std::string Base64(std::string_view bytes);

}  // namespace office::word
