// The document model's own paragraph: runs of text (or one inline picture each) with their
// character formatting, the formatting of the paragraph mark and the alignment. A table cell
// is one such paragraph too, so the type is kept small: a cell of one run keeps that run in
// place, with no allocation of its own, and only a paragraph of several runs has a list. Offsets count UTF-16 units of the paragraph's content
// and exclude its own mark; paragraph marks inside (a cell of several lines) count one each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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

// The runs of a paragraph, contiguous as in a vector. The first run is held in place, since
// nearly every paragraph of a large table (a cell) has one; a second run moves them all into
// a list of their own, which then stays.
class TRuns {
public:
    using iterator = TRun*;
    using const_iterator = const TRun*;

    TRuns() = default;
    TRuns(const TRuns& other);
    TRuns(TRuns&&) noexcept = default;
    TRuns& operator=(const TRuns& other);
    TRuns& operator=(TRuns&&) noexcept = default;

    TRun* begin() noexcept { return FMany ? FMany->data() : &FOne; }
    TRun* end() noexcept { return begin() + size(); }
    const TRun* begin() const noexcept { return FMany ? FMany->data() : &FOne; }
    const TRun* end() const noexcept { return begin() + size(); }
    std::size_t size() const noexcept { return FMany ? FMany->size() : FCount; }
    bool empty() const noexcept { return size() == 0; }
    TRun& operator[](std::size_t index) noexcept { return begin()[index]; }
    const TRun& operator[](std::size_t index) const noexcept { return begin()[index]; }
    TRun& front() noexcept { return *begin(); }
    const TRun& front() const noexcept { return *begin(); }
    TRun& back() noexcept { return end()[-1]; }
    const TRun& back() const noexcept { return end()[-1]; }

    void push_back(TRun run) { insert(end(), std::move(run)); }
    TRun* insert(const TRun* at, TRun run);
    TRun* erase(const TRun* at) { return erase(at, at + 1); }
    TRun* erase(const TRun* from, const TRun* to);
    void clear() noexcept;
    // Takes the runs of [first, last), which must not be runs of this list.
    template <class It>
    void assign(It first, It last) {
        clear();
        for (; first != last; ++first) push_back(*first);
    }

private:
    TRun FOne;                                 // the only run while FMany is not set
    std::unique_ptr<std::vector<TRun>> FMany;  // all runs, once there were two
    std::uint8_t FCount = 0;                   // 0 or 1 while FMany is not set
};

// Alignment codes as the automation model numbers them; Unset writes no alignment.
inline constexpr std::int8_t AlignUnset = -1;

class TParagraph {
public:
    TRuns Runs;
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
