// Code pages. Texts are UTF-8 throughout (the ANSI code page is 65001); the OEM code page is
// 437, and CharToOem produces it for texts written for DOS programs.
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline constexpr unsigned CP_UTF8 = 65001;
inline constexpr unsigned CP_OEM_US = 437;

// The ANSI code page of the process: UTF-8.
unsigned GetACP();
// The OEM code page: 437.
unsigned GetOEMCP();

// UTF-8 in, one byte of code page 437 out per character. ASCII stays as it is; other
// characters take their code page 437 byte, or the system's best-fit look-alike ("Š" -> "S"),
// or "?" when there is neither. An invalid UTF-8 byte counts as one character and gives "?".
std::string CharToOem(std::string_view text);

}  // namespace platform
