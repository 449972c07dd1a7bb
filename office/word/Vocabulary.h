// The automation model's codes and the markup values they stand for, each table kept once:
// paragraph alignments, colour and highlight indexes, underline kinds and border line styles.
// A look-up of a code that has no value answers an empty view.
#pragma once

#include <cstdint>
#include <string_view>

namespace office::word {

// The answer of a getter whose range holds different values.
inline constexpr int Undefined = 9999999;

// 0 left, 1 centre, 2 right, 3 justified, 4 distributed.
std::string_view AlignmentValue(int alignment);
// The code of a jc value; "start"/"end" count as left/right; anything else is left.
int AlignmentCode(std::string_view value);

// Colour index 1..16: the highlight name and the RGB text used for the font colour.
std::string_view HighlightValue(int index);
std::string_view ColorValue(int index);

// The underline kind of an underline code (0 none, 1 single, 3 double, ...).
std::string_view UnderlineValue(int code);

// The border value of a line style (0 none, 1 single, 2 dotted, ..., 8 triple).
std::string_view BorderValue(int lineStyle);

}  // namespace office::word
