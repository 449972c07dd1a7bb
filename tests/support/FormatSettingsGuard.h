// Restores the process-wide format settings when a test that changes them ends.
#pragma once

#include "platform/rtl/FormatSettings.h"

namespace testsupport {

class FormatSettingsGuard {
public:
    FormatSettingsGuard() : FSaved(platform::FormatSettings) {}
    ~FormatSettingsGuard() { platform::FormatSettings = FSaved; }
    FormatSettingsGuard(const FormatSettingsGuard&) = delete;
    FormatSettingsGuard& operator=(const FormatSettingsGuard&) = delete;

private:
    platform::TFormatSettings FSaved;
};

}  // namespace testsupport
