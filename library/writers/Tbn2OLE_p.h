// What the office writers share beside their classes: the form in which a text written under
// the OEM character set crosses into an automation server.
#pragma once

#include <string>

#include "library/core/ExportDS.h"
#include "platform/rtl/CodePage.h"

namespace tabulon {

// `text` in the OEM code page, each of its bytes then read as the character of the ANSI code
// page 1252 that it is there, as the automation boundary converts a program's byte texts: every
// byte arrives as one character, whatever it is, so the server stores nothing invalid and the
// OEM bytes, and through them the original text, can be had back (1252, then 437).
inline std::string OemTextForAutomation(const std::string& text) {
    return platform::CodePageToUtf8(UECode(true, text), platform::CP_ANSI_WESTERN);
}

}  // namespace tabulon
