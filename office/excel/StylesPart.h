// The codes of styles as the file writes them, shared by the styles part and the loader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace office::excel {

// The built-in id of a number format, or -1 when it needs a format entry of its own.
int BuiltInNumberFormatId(std::string_view format);
// The format of a built-in id; "" for an id that is not built in (or locale-dependent).
std::string_view BuiltInNumberFormat(int id);
inline constexpr int FirstCustomNumberFormatId = 164;

// "FFRRGGBB" for a colour of the automation model (red in the low byte).
std::string ArgbOf(std::int32_t color);
// The alignment value of an alignment code ("left" for -4131); "" for general.
std::string_view AlignmentValue(int code);
int AlignmentCode(std::string_view value);
// The border style of a line style code ("thin" for 1); "" for none.
std::string_view BorderStyleValue(int lineStyle);
int LineStyleCode(std::string_view value);

}  // namespace office::excel
