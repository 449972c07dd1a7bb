// Ranges and the formatting views on them, and the Tables collection that makes tables.
#include "office/word/Range.h"

#include <algorithm>

#include "office/word/Document.h"
#include "office/word/Table.h"
#include "office/word/Text.h"
#include "office/word/Vocabulary.h"
#include "office/word/WordErrors.h"
#include "platform/rtl/SysUtils.h"

using platform::DispArg;
using platform::DispArgs;
using platform::DispatchTable;

namespace office::word {

namespace {

// The automation value of an on/off property: True is -1.
int OnOff(int value) { return value == Undefined ? Undefined : (value == 1 ? -1 : 0); }

// An on/off value assigned: any non-zero value is on; 9999998 toggles what is there.
constexpr int Toggle = 9999998;

void CheckIndex(int value, int highest, const char* what) {
    if (value < 0 || value > highest) RaiseWordError(TWordError::ValueOutOfRange, {platform::IntToStr(value), what});
}

}  // namespace

std::shared_ptr<TRange> TRange::Stretch(std::shared_ptr<TDocument> document, std::uint64_t start, std::uint64_t end) {
    return std::make_shared<TRange>(std::move(document), start, end, nullptr, 0, 0);
}

std::shared_ptr<TRange> TRange::OfCell(std::shared_ptr<TDocument> document, std::shared_ptr<TTableData> table, int row,
                                       int column) {
    return std::make_shared<TRange>(std::move(document), 0, 0, std::move(table), row, column);
}

TRange::TRange(std::shared_ptr<TDocument> document, std::uint64_t start, std::uint64_t end,
               std::shared_ptr<TTableData> table, int row, int column)
    : FDocument(std::move(document)), FStart(start), FEnd(end), FTable(std::move(table)), FRow(row), FColumn(column) {}

std::uint64_t TRange::Start() const {
    const TStory& story = FDocument->Model().Story;
    if (IsCell()) return story.TableStart(*FTable) + FTable->CellOffset(FRow, FColumn);
    return std::min(FStart, story.Length());
}

std::uint64_t TRange::End() const {
    if (IsCell()) return Start() + Cell().Length() + 1;
    return std::min(FEnd, FDocument->Model().Story.Length());
}

std::string TRange::Text() const {
    if (IsCell()) return Cell().Text(0, Cell().Length()) + "\r\a";
    return FDocument->Model().Story.Text(Start(), End());
}

void TRange::InsertAfter(std::string_view text) {
    std::string buffer;
    const std::string_view storable = StorableText(text, buffer);
    if (IsCell()) {
        Cell().InsertText(Cell().Length(), storable);
        return;
    }
    const std::uint64_t end = End();
    FEnd = end + FDocument->Model().Story.InsertText(end, storable);
}

void TRange::InsertParagraphAfter() { InsertAfter(std::string(1, ParagraphMark)); }

int TRange::Alignment() const {
    if (IsCell()) return std::max<int>(Cell().Alignment, 0);
    return FDocument->Model().Story.Alignment(Start(), End());
}

void TRange::SetAlignment(int alignment) {
    CheckIndex(alignment, 4, "Alignment");
    if (IsCell())
        Cell().Alignment = static_cast<std::int8_t>(alignment);
    else
        FDocument->Model().Story.SetAlignment(Start(), End(), alignment);
}

void TRange::ChangeProps(const std::function<void(TRunProps&)>& change) {
    if (IsCell())
        Cell().ChangeProps(0, Cell().Length(), true, change);
    else
        FDocument->Model().Story.ChangeProps(Start(), End(), change);
}

int TRange::CommonProp(const std::function<int(const TRunProps&)>& value) const {
    int found = Undefined - 1;
    const auto visit = [&](const TRunProps& props) {
        const int v = value(props);
        found = found == Undefined - 1 || found == v ? v : Undefined;
    };
    if (IsCell())
        Cell().VisitProps(0, Cell().Length(), true, visit);
    else
        FDocument->Model().Story.VisitProps(Start(), End(), visit);
    return found == Undefined - 1 ? value(TRunProps{}) : found;
}

std::string TRange::FontName() const {
    const int index = CommonProp([](const TRunProps& p) { return p.Font; });
    return index == Undefined ? std::string() : FDocument->Model().FontName(static_cast<std::uint16_t>(index));
}

void TRange::SetFontName(const std::string& name) {
    const std::string storable = StorableText(name, false);
    if (storable.empty()) return;
    const std::uint16_t index = FDocument->Model().FontIndex(storable);
    ChangeProps([&](TRunProps& p) { p.Font = index; });
}

void TRange::PlacePicture(std::uint32_t picture) {
    if (IsCell()) {
        Cell().ReplaceByPicture(picture);
        return;
    }
    if (Start() != End()) RaiseWordError(TWordError::NotSupported, {"a picture in place of a stretch of text"});
    FDocument->Model().Story.InsertPicture(Start(), picture);
    FEnd = End() + 1;
}

const DispatchTable& TRange::Members() const {
    // An on/off character property: reads True, False or Undefined; any non-zero value sets it.
    const auto onOff = [](std::int8_t TRunProps::*field) {
        return std::pair{[field](TRange& r) {
                             return OnOff(r.CommonProp([field](const TRunProps& p) { return p.*field == 1 ? 1 : 0; }));
                         },
                         [field](TRange& r, int value) {
                             r.ChangeProps([&](TRunProps& p) {
                                 p.*field =
                                     static_cast<std::int8_t>(value == Toggle ? (p.*field == 1 ? 0 : 1) : value != 0);
                             });
                         }};
    };
    static const DispatchTable table = [&] {
        auto builder = DispatchTable::Of<TRange>("Word.Range");
        builder.Get("Start", [](TRange& r) { return static_cast<int>(r.Start()); })
            .Get("End", [](TRange& r) { return static_cast<int>(r.End()); })
            .Get("Text", &TRange::Text)
            .Method("InsertAfter", {"Text"}, [](TRange& r, const DispArgs& a) {
                std::string buffer;
                r.InsertAfter(a[0].StringView(buffer));
            })
            .Method("InsertParagraphAfter", &TRange::InsertParagraphAfter)
            .Get("ParagraphFormat",
                 [](TRange& r) { return std::shared_ptr<TParagraphFormat>(r.shared_from_this(), &r.FParagraphFormat); })
            .Get("Font", [](TRange& r) { return std::shared_ptr<TFont>(r.shared_from_this(), &r.FFont); })
            .Get("Tables", [](TRange& r) { return std::make_shared<TTables>(r.Document().Self()); });
        const auto bold = onOff(&TRunProps::Bold);
        builder.Property("Bold", bold.first, bold.second);
        const auto italic = onOff(&TRunProps::Italic);
        builder.Property("Italic", italic.first, italic.second);
        builder.Property(
            "Underline",
            [](TRange& r) { return r.CommonProp([](const TRunProps& p) { return std::max<int>(p.Underline, 0); }); },
            [](TRange& r, int value) {
                if (UnderlineValue(value).empty())
                    RaiseWordError(TWordError::ValueOutOfRange, {platform::IntToStr(value), "Underline"});
                r.ChangeProps([&](TRunProps& p) { p.Underline = static_cast<std::int8_t>(value); });
            });
        builder.Property(
            "HighlightColorIndex",
            [](TRange& r) { return r.CommonProp([](const TRunProps& p) { return int{p.Highlight}; }); },
            [](TRange& r, int value) {
                CheckIndex(value, 16, "HighlightColorIndex");
                r.ChangeProps([&](TRunProps& p) { p.Highlight = static_cast<std::uint8_t>(value); });
            });
        return DispatchTable(builder);
    }();
    return table;
}

const DispatchTable& TFont::Members() const {
    static const DispatchTable table =
        DispatchTable::Of<TFont>("Word.Font")
            .Property(
                "Name", [](TFont& f) { return f.FRange.FontName(); },
                [](TFont& f, const std::string& name) { f.FRange.SetFontName(name); })
            .Property(
                "ColorIndex",
                [](TFont& f) { return f.FRange.CommonProp([](const TRunProps& p) { return int{p.Color}; }); },
                [](TFont& f, int value) {
                    CheckIndex(value, 16, "ColorIndex");
                    f.FRange.ChangeProps([&](TRunProps& p) { p.Color = static_cast<std::uint8_t>(value); });
                });
    return table;
}

const DispatchTable& TParagraphFormat::Members() const {
    static const DispatchTable table = DispatchTable::Of<TParagraphFormat>("Word.ParagraphFormat")
                                           .Property(
                                               "Alignment", [](TParagraphFormat& f) { return f.FRange.Alignment(); },
                                               [](TParagraphFormat& f, int value) { f.FRange.SetAlignment(value); });
    return table;
}

std::shared_ptr<TTable> TTables::Add(const std::shared_ptr<TRange>& range, int rows, int columns) {
    if (!range) RaiseWordError(TWordError::NotSupported, {"a table without a range"});
    if (&range->Document() != FDocument.get())
        RaiseWordError(TWordError::NotEditable, {"the range belongs to another document"});
    if (rows < 1 || rows > 32767) RaiseWordError(TWordError::ValueOutOfRange, {platform::IntToStr(rows), "NumRows"});
    if (columns < 1 || columns > 63)
        RaiseWordError(TWordError::ValueOutOfRange, {platform::IntToStr(columns), "NumColumns"});
    if (range->IsCell()) RaiseWordError(TWordError::NotSupported, {"a table inside a table"});
    if (range->Start() != range->End())
        RaiseWordError(TWordError::NotSupported, {"a table in place of a stretch of text"});
    TDocumentModel& model = FDocument->Model();
    const int textWidth = model.Page.Width - model.Page.Left - model.Page.Right - model.Page.Gutter;
    const int width = std::max(textWidth / columns, 72);
    auto data = model.Story.AddTable(range->Start(), rows, columns, width);
    return std::make_shared<TTable>(TTableRef{FDocument, std::move(data)});
}

const DispatchTable& TTables::Members() const {
    static const DispatchTable table =
        DispatchTable::Of<TTables>("Word.Tables")
            .Method("Add", {"Range", "NumRows", "NumColumns"}, [](TTables& t, const DispArgs& a) {
                return t.Add(a[0].Object<TRange>(), a[1].Integer(), a[2].Integer());
            });
    return table;
}

}  // namespace office::word
