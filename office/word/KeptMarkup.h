// Blocks of an opened document's body kept as their markup: the byte range of the main part
// they were read from, written back byte for byte while the run leaves them alone, and the few
// edits a run makes on them (the alignment of their paragraphs, text appended to a paragraph),
// after which the block is its own edited markup. Positions and text are read from the bytes
// by the markup scanner, without a tree; only an edit parses the one block it changes.
// Elements are matched by their "w:" names; the loader refuses a document that binds that
// prefix to anything but the main namespace.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace office::word {

// What the main part's elements are to the story, found by one switch on the name.
enum class TElement : std::uint8_t {
    Other,
    Body,
    Paragraph,
    Table,
    Row,
    Cell,
    SectPr,
    Text,         // w:t, w:instrText, w:delText: their character data is content
    Tab,          // one position each, shown as "\t"
    Break,        // one position, shown as "\v"
    OnePosition,  // a symbol, hyphen, note reference, field character: one position, shown as "/"
    Picture,      // w:drawing, w:pict, w:object: one position, nothing inside counts
    DrawingProps  // wp:docPr, whose id new pictures must not reuse
};
TElement ElementOf(std::string_view name);

struct TKeptBlock {
    enum class TKind : std::uint8_t { Paragraph, Table, Other };

    std::string_view Bytes;             // the markup: a range of the opened main part, or of Edited
    std::shared_ptr<const std::string> Edited;  // set once the run changed the block
    TKind Kind = TKind::Other;
};

// Counts the character positions of markup as it is scanned (the events of MarkupScanner.h
// for the elements of one block): its text, one per tab, break, symbol or picture, one per
// paragraph mark and one per table-row mark; with `text`, it also collects the text, with "\r"
// for each paragraph mark and "\r\a" for cell and row marks.
class TPositionCount {
public:
    explicit TPositionCount(std::string* text = nullptr) : FText(text) {}

    void Start(TElement element);
    void End();
    void Characters(std::string_view raw, bool cdata);
    std::uint64_t Units() const { return FUnits; }
    void Reset();

private:
    std::string* FText;
    std::uint64_t FUnits = 0;
    std::vector<TElement> FOpen;        // the elements open inside the block
    std::size_t FSkip = 0;              // inside a picture opened at this depth (0: none)
    std::size_t FCellMark = std::string::npos;  // where a paragraph that may end its cell put its mark
};

// The character positions of the block, and its text as TPositionCount collects it.
std::uint32_t KeptLength(const TKeptBlock& block);
std::string KeptText(const TKeptBlock& block);

// Sets the alignment of the paragraph, or of every paragraph inside, to code `alignment`.
void SetKeptAlignment(TKeptBlock& block, int alignment);
// The alignment code of its paragraphs, or Undefined when they differ.
int KeptAlignment(const TKeptBlock& block);
// Whether the paragraph block names its alignment.
bool KeptNamesAlignment(const TKeptBlock& block);

// Appends storable `text` without paragraph marks to the paragraph block, in a new run
// formatted like its last run.
void AppendKeptText(TKeptBlock& block, std::string_view text);

}  // namespace office::word
