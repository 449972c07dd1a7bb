// Code pages. Texts are UTF-8 throughout (the ANSI code page is 65001); the OEM code page is
// 437, and CharToOem produces it for texts written for DOS programs.
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline constexpr unsigned CP_UTF8 = 65001;
inline constexpr unsigned CP_OEM_US = 437;
inline constexpr unsigned CP_ANSI_WESTERN = 1252;

// The ANSI code page of the process: UTF-8.
unsigned GetACP();
// The OEM code page: 437.
unsigned GetOEMCP();

// UTF-8 in, one byte of code page 437 out per character. ASCII stays as it is; other
// characters take their code page 437 byte, or the system's best-fit look-alike ("Š" -> "S"),
// or "?" when there is neither. An invalid UTF-8 byte counts as one character and gives "?".
std::string CharToOem(std::string_view text);

// Bytes of code page 437 or 1252 as UTF-8, one character per byte; bytes below 0x80 are ASCII.
// The five bytes that 1252 leaves unassigned (81 8D 8F 90 9D) give the control characters of
// the same number, as the system's conversion does. Another code page raises EConvertError
// "Unsupported code page <n>".
std::string CodePageToUtf8(std::string_view bytes, unsigned codePage);
// UTF-8 to code page 437 or 1252, one byte per character, without best fit: a character that
// the code page lacks, or an invalid byte, gives "?". Another code page raises as above.
std::string Utf8ToCodePage(std::string_view text, unsigned codePage);

}  // namespace platform
