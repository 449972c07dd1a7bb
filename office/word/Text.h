// Text as the document model keeps it: UTF-8 in which the only control characters left are the
// marks that have a meaning in a story (tab, paragraph mark, line break, page break), so that
// every stored text can be written into XML without further checks. Character positions
// count UTF-16 units, as the automation model does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace office::word {

inline constexpr char Tab = '\t';
inline constexpr char ParagraphMark = '\r';
inline constexpr char LineBreak = '\v';
inline constexpr char PageBreak = '\f';

// A caller's text made storable: invalid UTF-8 becomes U+FFFD; CR LF, a lone CR and a lone LF
// become one paragraph mark; tab, vertical tab (line break) and form feed (page break) stay;
// every other control character, and U+FFFE/U+FFFF, which XML cannot hold, are dropped. With
// `marks` false the paragraph mark, line and page breaks and tab are dropped as well (for
// names, which are one line).
std::string StorableText(std::string_view text, bool marks = true);
// The same without a copy for a text that is storable as it stands (printable ASCII, the
// usual value of a cell): the answer views `text`, or `buffer` holding the converted text.
std::string_view StorableText(std::string_view text, std::string& buffer, bool marks = true);

// The number of UTF-16 units of valid UTF-8 `text`.
std::uint32_t Utf16Length(std::string_view text);

// The byte offset in valid UTF-8 `text` of UTF-16 offset `units`; the end for an offset past
// it. An offset inside a surrogate pair lands after the pair.
std::size_t ByteOffset(std::string_view text, std::uint32_t units);

}  // namespace office::word
