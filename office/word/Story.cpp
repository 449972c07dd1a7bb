// Walking the story by character positions. A walk visits "pieces": each paragraph (a story
// paragraph, a cell, or a kept block taken whole) that meets the range, with the part of its
// content in reach and whether its mark is; a table's row marks are pieces of their own.
#include "office/word/Story.h"

#include <algorithm>
#include <utility>

#include "office/word/Text.h"
#include "office/word/Vocabulary.h"
#include "office/word/WordErrors.h"

namespace office::word {

struct TStory::TPiece {
    std::size_t Block = 0;
    TParagraph* Own = nullptr;  // a story paragraph or a cell
    TKeptStoryBlock* Kept = nullptr;
    TTableData* Table = nullptr;  // set for a cell and a row mark
    int Row = -1;
    int Column = -1;
    std::uint32_t From = 0;  // the content in reach, as offsets into the paragraph
    std::uint32_t To = 0;
    std::uint32_t Length = 0;  // the paragraph's content length
    bool Mark = false;         // the paragraph's mark is in reach
    bool RowMark = false;      // the piece is a row's end mark
};

namespace {

// Whether the paragraph at `start0` with content `length` meets [start, end), and its piece
// bounds. A collapsed range meets the paragraph whose content or mark position it stands at.
bool Meets(std::uint64_t p0, std::uint32_t length, std::uint64_t start, std::uint64_t end, std::uint32_t& from,
           std::uint32_t& to, bool& mark) {
    const std::uint64_t markAt = p0 + length;
    const bool meets = start == end ? p0 <= start && start <= markAt : start <= markAt && end > p0;
    if (!meets) return false;
    from = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(start, p0, markAt) - p0);
    to = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(end, p0, markAt) - p0);
    mark = end > markAt;
    return true;
}

}  // namespace

TStory::TStory() { FBlocks.emplace_back(TParagraph{}); }

void TStory::Assign(std::vector<TBlock> blocks) {
    FBlocks = std::move(blocks);
    const bool endsWithParagraph =
        !FBlocks.empty() && (std::holds_alternative<TParagraph>(FBlocks.back()) ||
                             (std::holds_alternative<TKeptStoryBlock>(FBlocks.back()) &&
                              std::get<TKeptStoryBlock>(FBlocks.back()).Markup.Kind == TKeptBlock::TKind::Paragraph));
    if (!endsWithParagraph) FBlocks.emplace_back(TParagraph{});
}

std::uint64_t TStory::BlockLength(const TBlock& block) {
    if (const auto* paragraph = std::get_if<TParagraph>(&block)) return paragraph->Length() + 1;
    if (const auto* table = std::get_if<std::shared_ptr<TTableData>>(&block)) return (*table)->Length();
    return std::get<TKeptStoryBlock>(block).Length;
}

std::uint64_t TStory::Length() const {
    std::uint64_t length = 0;
    for (const TBlock& block : FBlocks) length += BlockLength(block);
    return length;
}

template <class Self, class F>
void TStory::Visit(Self& self, std::uint64_t start, std::uint64_t end, F&& visit) {
    std::uint64_t p0 = 0;
    for (std::size_t b = 0; b < self.FBlocks.size() && p0 <= end; ++b) {
        auto& block = const_cast<TBlock&>(self.FBlocks[b]);
        TPiece piece;
        piece.Block = b;
        if (auto* paragraph = std::get_if<TParagraph>(&block)) {
            piece.Own = paragraph;
            piece.Length = paragraph->Length();
            if (Meets(p0, piece.Length, start, end, piece.From, piece.To, piece.Mark)) visit(piece);
            p0 += piece.Length + 1;
        } else if (auto* kept = std::get_if<TKeptStoryBlock>(&block)) {
            piece.Kept = kept;
            piece.Length = kept->Length > 0 ? kept->Length - 1 : 0;
            if (kept->Length > 0 && Meets(p0, piece.Length, start, end, piece.From, piece.To, piece.Mark)) visit(piece);
            p0 += kept->Length;
        } else {
            TTableData& table = *std::get<std::shared_ptr<TTableData>>(block);
            const std::uint64_t length = table.Length();
            if (p0 + length <= start) {
                p0 += length;
                continue;
            }
            piece.Table = &table;
            for (int r = 0; r < table.Rows() && p0 <= end; ++r) {
                for (int c = 0; c < table.Columns() && p0 <= end; ++c) {
                    TPiece cell = piece;
                    cell.Own = &table.Cell(r, c);
                    cell.Row = r;
                    cell.Column = c;
                    cell.Length = cell.Own->Length();
                    if (Meets(p0, cell.Length, start, end, cell.From, cell.To, cell.Mark)) visit(cell);
                    p0 += cell.Length + 1;
                }
                if (start <= p0 && p0 < end) {
                    TPiece mark = piece;
                    mark.Row = r;
                    mark.RowMark = true;
                    visit(mark);
                }
                ++p0;
            }
        }
    }
}

std::string TStory::Text(std::uint64_t start, std::uint64_t end) const {
    std::string text;
    Visit(*this, start, end, [&](const TPiece& piece) {
        if (piece.RowMark) {
            text += "\r\a";
        } else if (piece.Own != nullptr) {
            text += piece.Own->Text(piece.From, piece.To);
            if (piece.Mark) text += piece.Table != nullptr ? "\r\a" : "\r";
        } else {
            const std::string kept = KeptText(piece.Kept->Markup);
            const std::size_t from = ByteOffset(kept, piece.From);
            const std::size_t to = piece.Mark ? kept.size() : ByteOffset(kept, piece.To);
            text += kept.substr(from, to - from);
        }
    });
    return text;
}

TStory::TPiece TStory::PieceAt(std::uint64_t position) {
    const std::uint64_t length = Length();
    if (position >= length) position = length - 1;
    TPiece found;
    bool any = false;
    Visit(*this, position, position, [&](const TPiece& piece) {
        if (!any && !piece.RowMark) found = piece, any = true;
    });
    if (!any) RaiseWordError(TWordError::NotEditable, {"the end of a table row"});
    return found;
}

void TStory::SplitMarks(std::size_t index) {
    for (;;) {
        TParagraph& paragraph = std::get<TParagraph>(FBlocks[index]);
        std::uint32_t offset = 0;
        bool found = false;
        for (const TRun& run : paragraph.Runs) {
            const std::size_t at = run.Picture == 0 ? run.Text.find(ParagraphMark) : std::string::npos;
            if (at != std::string::npos) {
                offset += Utf16Length(std::string_view(run.Text).substr(0, at));
                found = true;
                break;
            }
            offset += run.Length();
        }
        if (!found) return;
        TParagraph tail = paragraph.SplitAt(offset);
        // The tail starts with the mark that ends the head.
        tail.Runs.front().Text.erase(0, 1);
        if (tail.Runs.front().Text.empty()) tail.Runs.erase(tail.Runs.begin());
        FBlocks.insert(FBlocks.begin() + static_cast<std::ptrdiff_t>(index + 1), std::move(tail));
        ++index;
    }
}

std::uint32_t TStory::InsertText(std::uint64_t position, std::string_view text) {
    if (text.empty()) return 0;
    const TPiece piece = PieceAt(position);
    if (piece.Own != nullptr) {
        piece.Own->InsertText(piece.From, text);
        if (piece.Table == nullptr) SplitMarks(piece.Block);
        return Utf16Length(text);
    }
    if (piece.Kept->Markup.Kind != TKeptBlock::TKind::Paragraph || piece.From != piece.Length)
        RaiseWordError(TWordError::NotEditable, {"inside content kept from the opened file"});
    // The first line joins the kept paragraph; each further one is a paragraph of our own.
    const std::size_t mark = text.find(ParagraphMark);
    AppendKeptText(piece.Kept->Markup, text.substr(0, mark));
    piece.Kept->Length = KeptLength(piece.Kept->Markup);
    if (mark != std::string_view::npos) {
        // The new paragraphs take the kept paragraph's alignment, as a paragraph cut in two does.
        TParagraph rest;
        if (KeptNamesAlignment(piece.Kept->Markup))
            rest.Alignment = static_cast<std::int8_t>(KeptAlignment(piece.Kept->Markup));
        rest.InsertText(0, text.substr(mark + 1));
        FBlocks.insert(FBlocks.begin() + static_cast<std::ptrdiff_t>(piece.Block + 1), std::move(rest));
        SplitMarks(piece.Block + 1);
    }
    return Utf16Length(text);
}

void TStory::InsertPicture(std::uint64_t position, std::uint32_t picture) {
    const TPiece piece = PieceAt(position);
    if (piece.Own == nullptr) RaiseWordError(TWordError::NotEditable, {"inside content kept from the opened file"});
    piece.Own->InsertPicture(piece.From, picture);
}

std::shared_ptr<TTableData> TStory::AddTable(std::uint64_t position, int rows, int columns, int width) {
    const TPiece piece = PieceAt(position);
    if (piece.Table != nullptr) RaiseWordError(TWordError::NotSupported, {"a table inside a table"});
    if (piece.Kept != nullptr && piece.Kept->Markup.Kind != TKeptBlock::TKind::Paragraph)
        RaiseWordError(TWordError::NotEditable, {"inside content kept from the opened file"});
    if (piece.Kept != nullptr && piece.From != 0 && piece.From != piece.Length)
        RaiseWordError(TWordError::NotEditable, {"inside content kept from the opened file"});
    auto table = std::make_shared<TTableData>(rows, columns, width);
    const auto at = [&](std::size_t index) { return FBlocks.begin() + static_cast<std::ptrdiff_t>(index); };
    if (piece.From == 0) {
        FBlocks.insert(at(piece.Block), table);
        return table;
    }
    TParagraph tail;
    if (piece.Own != nullptr) tail = piece.Own->SplitAt(piece.From);
    FBlocks.insert(at(piece.Block + 1), table);
    FBlocks.insert(at(piece.Block + 2), std::move(tail));
    return table;
}

void TStory::SetAlignment(std::uint64_t start, std::uint64_t end, int alignment) {
    Visit(*this, start, end, [&](const TPiece& piece) {
        if (piece.RowMark) return;
        if (piece.Own != nullptr)
            piece.Own->Alignment = static_cast<std::int8_t>(alignment);
        else if (piece.Kept->Markup.Kind != TKeptBlock::TKind::Other)
            SetKeptAlignment(piece.Kept->Markup, alignment);
    });
}

int TStory::Alignment(std::uint64_t start, std::uint64_t end) const {
    int found = -1;
    Visit(*this, start, end, [&](const TPiece& piece) {
        if (piece.RowMark || (piece.Kept != nullptr && piece.Kept->Markup.Kind == TKeptBlock::TKind::Other)) return;
        const int code =
            piece.Own != nullptr ? std::max<int>(piece.Own->Alignment, 0) : KeptAlignment(piece.Kept->Markup);
        found = found == -1 || found == code ? code : Undefined;
    });
    return found == -1 ? 0 : found;
}

void TStory::ChangeProps(std::uint64_t start, std::uint64_t end, const std::function<void(TRunProps&)>& change) {
    Visit(*this, start, end, [&](const TPiece& piece) {
        if (piece.Own != nullptr) piece.Own->ChangeProps(piece.From, piece.To, piece.Mark, change);
    });
}

void TStory::VisitProps(std::uint64_t start, std::uint64_t end,
                        const std::function<void(const TRunProps&)>& visit) const {
    Visit(*this, start, end, [&](const TPiece& piece) {
        if (piece.Own != nullptr) piece.Own->VisitProps(piece.From, piece.To, piece.Mark, visit);
    });
}

std::uint64_t TStory::TableStart(const TTableData& table) const {
    std::uint64_t p0 = 0;
    for (const TBlock& block : FBlocks) {
        if (const auto* own = std::get_if<std::shared_ptr<TTableData>>(&block); own != nullptr && own->get() == &table)
            return p0;
        p0 += BlockLength(block);
    }
    RaiseWordError(TWordError::NotEditable, {"the table is no longer in the document"});
}

}  // namespace office::word
