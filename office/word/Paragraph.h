// The document model's own paragraph: runs of text (or one inline picture each) with their
// character formatting, the formatting of the paragraph mark and the alignment. A table cell
// is one such paragraph too, so the type is kept small: a cell of one run costs one vector
// of one run, not a tree of elements. Offsets count UTF-16 units of the paragraph's content
// and exclude its own mark; paragraph marks inside (a cell of several lines) count one each.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace office::word {

// Character formatting of a run or of a paragraph mark. A field left unset writes nothing, so
// that the style's value applies.
struct TRunProps {
    std::int8_t Bold = -1;  // -1 unset, 0 off, 1 on
    std::int8_t Italic = -1;
    std::int8_t Underline = -1;  // -1 unset, else the underline code (0 none, 1 single, ...)
    std::uint8_t Color = 0;      // colour index 1..16; 0 automatic
    std::uint8_t Highlight = 0;  // highlight colour index 1..16; 0 none
    std::uint16_t Font = 0;      // 1-based index into the document's font names; 0 the default

    friend bool operator==(const TRunProps&, const TRunProps&) = default;
};

// A run: text, or one inline picture (Picture is the 1-based image index; Text is then empty).
struct TRun {
    TRunProps Props;
    std::uint32_t Picture = 0;
    std::string Text;

    std::uint32_t Length() const;
};

// Alignment codes as the automation model numbers them; Unset writes no alignment.
inline constexpr std::int8_t AlignUnset = -1;

class TParagraph {
public:
    std::vector<TRun> Runs;
    TRunProps Mark;
    std::int8_t Alignment = AlignUnset;

    // The content's length: text, inner paragraph marks and pictures, without the own mark.
    std::uint32_t Length() const;
    // The content from offset `from` to `to` as text (a picture shows as "/").
    std::string Text(std::uint32_t from, std::uint32_t to) const;

    // Inserts storable `text` at `offset` (clamped to the content). It takes the formatting
    // of the character before it, or of the mark in an empty paragraph.
    void InsertText(std::uint32_t offset, std::string_view text);
    // Inserts a picture run at `offset`, formatted as text there would be.
    void InsertPicture(std::uint32_t offset, std::uint32_t picture);
    // Replaces the whole content by a picture run formatted like the mark.
    void ReplaceByPicture(std::uint32_t picture);

    // Calls `change` on the formatting of every run between `from` and `to` (split at both
    // ends), and on the mark's when `mark` is set.
    void ChangeProps(std::uint32_t from, std::uint32_t to, bool mark, const std::function<void(TRunProps&)>& change);
    // Calls `visit` with the formatting of each run between `from` and `to`, and the mark's
    // when `mark` is set or nothing else is in reach.
    void VisitProps(std::uint32_t from, std::uint32_t to, bool mark,
                    const std::function<void(const TRunProps&)>& visit) const;

    // Cuts the paragraph at `offset`: the content after it moves into the paragraph answered,
    // which takes over the alignment and the mark's formatting.
    TParagraph SplitAt(std::uint32_t offset);

private:
    // Makes a run boundary at `offset` and answers the index of the first run after it.
    std::size_t BoundaryAt(std::uint32_t offset);
    // The formatting that text inserted at `offset` takes.
    TRunProps PropsAt(std::uint32_t offset) const;
};

}  // namespace office::word
