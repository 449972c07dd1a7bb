// The main story of a document: its blocks in order (the model's own paragraphs and tables,
// and blocks kept as markup from an opened file) addressed by character positions as the
// automation model counts them: each paragraph's content and mark, each cell's content and
// end mark, each row's end mark. The story always ends with a paragraph, whose mark is its
// last position, so a table never ends it.
//
// Positions are worked out by walking the blocks when a range asks for them; a table's cells
// are reached directly by row and column, never through positions, so that filling a large
// table costs nothing per cell beyond the cell.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "office/word/KeptMarkup.h"
#include "office/word/Paragraph.h"
#include "office/word/TableData.h"

namespace office::word {

struct TKeptStoryBlock {
    TKeptBlock Markup;
    std::uint32_t Length = 0;  // positions, worked out when the block is read or changed
};

using TBlock = std::variant<TParagraph, std::shared_ptr<TTableData>, TKeptStoryBlock>;

class TStory {
public:
    // A story of one empty paragraph, as a new document has.
    TStory();

    // Replaces the blocks (an opened document's), adding an empty final paragraph when they
    // do not end with a paragraph.
    void Assign(std::vector<TBlock> blocks);
    const std::vector<TBlock>& Blocks() const { return FBlocks; }

    std::uint64_t Length() const;
    // The text between two positions: "\r" for a paragraph mark, "\r\a" for a cell or row mark.
    std::string Text(std::uint64_t start, std::uint64_t end) const;

    // Inserts storable `text` before `position` (the story's end counts as just before the
    // final mark); paragraph marks in it start new paragraphs. Answers the positions
    // inserted. A position inside kept markup or at a row's end raises the not-editable error.
    std::uint32_t InsertText(std::uint64_t position, std::string_view text);
    // Inserts the picture with 1-based image index `picture` before `position`.
    void InsertPicture(std::uint64_t position, std::uint32_t picture);
    // A new table of empty cells at the collapsed `position`: before the paragraph when the
    // position is its start; otherwise the paragraph is cut there, the table follows the first
    // part and the rest follows the table. Inside a table it raises the not-supported error.
    std::shared_ptr<TTableData> AddTable(std::uint64_t position, int rows, int columns, int width);

    // The alignment code of every paragraph that meets the range (kept ones included).
    void SetAlignment(std::uint64_t start, std::uint64_t end, int alignment);
    // Their common alignment, or Undefined.
    int Alignment(std::uint64_t start, std::uint64_t end) const;
    // Changes the character formatting of the model's own text in the range (kept markup keeps
    // its own), marks that the range takes included.
    void ChangeProps(std::uint64_t start, std::uint64_t end, const std::function<void(TRunProps&)>& change);
    void VisitProps(std::uint64_t start, std::uint64_t end, const std::function<void(const TRunProps&)>& visit) const;

    // The position where `table` begins; the table must be in the story.
    std::uint64_t TableStart(const TTableData& table) const;

private:
    struct TPiece;
    template <class Self, class F>
    static void Visit(Self& self, std::uint64_t start, std::uint64_t end, F&& visit);
    static std::uint64_t BlockLength(const TBlock& block);
    // Cuts the own paragraph at block `index` at each inner paragraph mark.
    void SplitMarks(std::size_t index);
    // The one piece at a collapsed position, or raises the not-editable error.
    TPiece PieceAt(std::uint64_t position);

    std::vector<TBlock> FBlocks;
};

}  // namespace office::word
