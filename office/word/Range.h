// A range of a document: either a stretch between two character positions of the story, or
// the whole of one table cell (content and end mark). A cell range reaches its cell directly,
// so editing a cell of a large table does not count positions; a stretch is worked out by
// position when it is used, and grows by the text it inserts itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "office/word/Paragraph.h"
#include "office/word/TableData.h"
#include "platform/ole/AutomationObject.h"

namespace office::word {

class TDocument;

class TRange;

// Font and ParagraphFormat of a range: views on its formatting. Each range holds its own two,
// handed out as references that keep the range alive, so that reading a cell's alignment or
// font makes no object.
class TFont : public platform::AutomationObject {
public:
    explicit TFont(TRange& range) : FRange(range) {}

protected:
    const platform::DispatchTable& Members() const override;

private:
    TRange& FRange;
};

class TParagraphFormat : public platform::AutomationObject {
public:
    explicit TParagraphFormat(TRange& range) : FRange(range) {}

protected:
    const platform::DispatchTable& Members() const override;

private:
    TRange& FRange;
};

class TRange : public platform::AutomationObject {
public:
    static std::shared_ptr<TRange> Stretch(std::shared_ptr<TDocument> document, std::uint64_t start, std::uint64_t end);
    static std::shared_ptr<TRange> OfCell(std::shared_ptr<TDocument> document, std::shared_ptr<TTableData> table,
                                          int row, int column);
    TRange(std::shared_ptr<TDocument> document, std::uint64_t start, std::uint64_t end,
           std::shared_ptr<TTableData> table, int row, int column);
    TRange(const TRange&) = delete;
    TRange& operator=(const TRange&) = delete;

    TDocument& Document() const { return *FDocument; }
    bool IsCell() const { return FTable != nullptr; }
    // A cell range: its column's width in twips; 0 for any other range.
    int CellWidth() const { return IsCell() ? FTable->Widths[static_cast<std::size_t>(FColumn)] : 0; }

    std::uint64_t Start() const;
    std::uint64_t End() const;
    std::string Text() const;
    // Inserts text at the end of the range (before a cell's end mark or the story's final
    // mark); the range grows to hold it.
    void InsertAfter(std::string_view text);
    void InsertParagraphAfter();

    int Alignment() const;
    void SetAlignment(int alignment);
    // Character formatting of every character and mark in the range.
    void ChangeProps(const std::function<void(TRunProps&)>& change);
    // A value common to the range's characters, or Undefined.
    int CommonProp(const std::function<int(const TRunProps&)>& value) const;
    // The range's font name, or "" when it holds several.
    std::string FontName() const;
    void SetFontName(const std::string& name);
    // A new picture (1-based image index) in place of a cell's content or at a collapsed stretch.
    void PlacePicture(std::uint32_t picture);
    // A cell range made the range of another cell of the same table (0-based), for a range
    // object that nobody else holds any more.
    void MoveToCell(int row, int column) {
        FRow = row;
        FColumn = column;
    }

protected:
    const platform::DispatchTable& Members() const override;

private:
    TParagraph& Cell() const { return FTable->Cell(FRow, FColumn); }

    std::shared_ptr<TDocument> FDocument;
    std::uint64_t FStart;
    std::uint64_t FEnd;
    std::shared_ptr<TTableData> FTable;  // set for a cell range
    int FRow;
    int FColumn;
    TFont FFont{*this};
    TParagraphFormat FParagraphFormat{*this};
};

class TTable;

// The tables of a range; Add makes a new one.
class TTables : public platform::AutomationObject {
public:
    explicit TTables(std::shared_ptr<TDocument> document) : FDocument(std::move(document)) {}

    // A table of `rows` x `columns` empty cells at the collapsed `range`, its columns sharing
    // the text width, all borders single. Raises the out-of-range error for counts outside
    // 1..32767 rows and 1..63 columns.
    std::shared_ptr<TTable> Add(const std::shared_ptr<TRange>& range, int rows, int columns);

protected:
    const platform::DispatchTable& Members() const override;

private:
    std::shared_ptr<TDocument> FDocument;
};

}  // namespace office::word
