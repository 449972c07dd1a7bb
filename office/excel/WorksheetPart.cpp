// xl/worksheets/sheetN.xml, one function per element in the schema's order. The cells are
// written a block of rows at a time, so that a large sheet streams into the zip.
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include <pugixml.hpp>

#include "office/excel/CellRef.h"
#include "office/excel/Measure.h"
#include "office/excel/Parts.h"
#include "office/package/Package.h"

namespace office::excel {

namespace {

constexpr int RowsPerPiece = 512;

// A number as readers take it: a whole number up to 2^53 (where doubles stop being exact
// integers) in plain digits, so that 100000 reads back as the integer it is rather than as
// "1e+05"; any other value in the shortest form that reads back as the same double. Negative
// zero is 0, as the application stores it.
std::string_view Number(double value, char (&buffer)[32]) {
    constexpr double Exact = 9007199254740992.0;  // 2^53
    char* end = nullptr;
    if (std::trunc(value) == value && std::fabs(value) <= Exact)
        end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value)).ptr;
    else
        end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string_view(buffer, static_cast<std::size_t>(end - buffer));
}

// Indexes and counts are integers, written as such.
std::string_view Integer(std::uint32_t value, char (&buffer)[32]) {
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string_view(buffer, static_cast<std::size_t>(end - buffer));
}

// The file's width of a width in characters: the padding added, in 1/256 of a character.
double FileWidth(double characters) {
    const double pixels = std::trunc(characters * DigitWidth + 0.5) + CellPadding;
    return std::trunc(pixels / DigitWidth * 256) / 256;
}

void WriteDimension(TXmlOut& out, const TSheetModel& sheet) {
    out.Raw("<dimension").Attr("ref", AreaName(sheet.UsedArea())).Raw("/>");
}

void WriteSheetViews(TXmlOut& out, const TSheetPartContext& context) {
    const TSheetModel& sheet = context.Sheet;
    out.Raw("<sheetViews><sheetView");
    if (context.Selected) out.Raw(" tabSelected=\"1\"");
    out.Raw(" workbookViewId=\"0\">");
    const std::string active = CellName(sheet.Selection.Top, sheet.Selection.Left);
    if (sheet.FrozenRows > 0 || sheet.FrozenColumns > 0) {
        const std::string topLeft = CellName(sheet.FrozenRows + 1, sheet.FrozenColumns + 1);
        const char* pane = sheet.FrozenRows > 0 && sheet.FrozenColumns > 0 ? "bottomRight"
                           : sheet.FrozenRows > 0                          ? "bottomLeft"
                                                                           : "topRight";
        out.Raw("<pane");
        if (sheet.FrozenColumns > 0) out.Attr("xSplit", sheet.FrozenColumns);
        if (sheet.FrozenRows > 0) out.Attr("ySplit", sheet.FrozenRows);
        out.Attr("topLeftCell", topLeft).Attr("activePane", pane).Raw(" state=\"frozen\"/>");
        out.Raw("<selection").Attr("pane", pane).Attr("activeCell", topLeft).Attr("sqref", topLeft).Raw("/>");
    } else if (active != "A1") {
        out.Raw("<selection").Attr("activeCell", active).Attr("sqref", AreaName(sheet.Selection)).Raw("/>");
    }
    out.Raw("</sheetView></sheetViews>");
}

// Adjacent columns of the same settings make one element.
void WriteColumns(TXmlOut& out, const TSheetModel& sheet, const std::vector<std::uint32_t>& xfOf) {
    bool open = false;
    char buffer[32];
    for (int c = 1; c <= sheet.ColumnCount();) {
        const TColumnData& data = *sheet.Column(c);
        int last = c;
        while (last < sheet.ColumnCount()) {
            const TColumnData& next = *sheet.Column(last + 1);
            if (next.Width != data.Width || next.Hidden != data.Hidden || next.HasStyle != data.HasStyle ||
                next.Style != data.Style)
                break;
            ++last;
        }
        if (data.Width >= 0 || data.Hidden || data.HasStyle) {
            if (!open) out.Raw("<cols>");
            open = true;
            out.Raw("<col").Attr("min", c).Attr("max", last);
            out.Raw(" width=\"").Raw(Number(FileWidth(data.Width >= 0 ? data.Width : 8.43), buffer)).Raw("\"");
            if (data.HasStyle && xfOf[data.Style] != 0) out.Attr("style", xfOf[data.Style]);
            if (data.Hidden) out.Raw(" hidden=\"1\"");
            if (data.Width >= 0) out.Raw(" customWidth=\"1\"");
            out.Raw("/>");
        }
        c = last + 1;
    }
    if (open) out.Raw("</cols>");
}

// A formula's cached result as recalculated: a number, or none when it may be stale.
void SetFormulaResult(pugi::xml_node node, const TFormulaResult& result) {
    node.remove_attribute("t");
    node.remove_child("v");
    if (result.Kind != TFormulaResult::TKind::Value) return;
    char buffer[32];
    node.append_child("v").text().set(std::string(Number(result.Value, buffer)).c_str());
}

// A cell kept whole: its markup as read, with the format the model gives it now, and a
// formula's result as recalculated.
void WriteKeptCell(TXmlOut& out, const TSheetPartContext& context, const TCell& cell) {
    pugi::xml_node node = context.Sheet.Loaded->KeptCells[cell.String];
    if (cell.String < context.Results.size() && context.Results[cell.String].Kind != TFormulaResult::TKind::Kept)
        SetFormulaResult(node, context.Results[cell.String]);
    const std::uint32_t xf = context.XfOf[cell.Style];
    pugi::xml_attribute s = node.attribute("s");
    if (xf == 0) {
        if (s) node.remove_attribute(s);
    } else {
        if (!s) s = node.append_attribute("s");
        s.set_value(xf);
    }
    struct TWriter : pugi::xml_writer {
        TXmlOut& Out;
        explicit TWriter(TXmlOut& o) : Out(o) {}
        void write(const void* data, std::size_t size) override { Out.Sink().Write(static_cast<const char*>(data), size); }
    } writer(out);
    node.print(writer, "", pugi::format_raw);
}

void WriteCell(TXmlOut& out, const TSheetPartContext& context, const std::string& columnName, const char* rowText,
               const TCell& cell) {
    if (cell.Kind == TCellKind::Kept) {
        WriteKeptCell(out, context, cell);
        return;
    }
    out.Raw("<c r=\"").Raw(columnName).Raw(rowText).Raw("\"");
    if (context.XfOf[cell.Style] != 0) out.Attr("s", context.XfOf[cell.Style]);
    char buffer[32];
    switch (cell.Kind) {
        case TCellKind::Blank:
        case TCellKind::Kept:
            out.Raw("/>");
            return;
        case TCellKind::Number:
            out.Raw("><v>").Raw(Number(cell.Number, buffer)).Raw("</v></c>");
            return;
        case TCellKind::String:
            out.Raw(" t=\"s\"><v>").Raw(Integer(cell.String, buffer)).Raw("</v></c>");
            return;
        case TCellKind::Boolean:
            out.Raw(cell.Number != 0 ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>");
            return;
    }
}

void WriteRowStart(TXmlOut& out, const TRowData& row, const char* rowText, const std::vector<std::uint32_t>& xfOf) {
    out.Raw("<row r=\"").Raw(rowText).Raw("\"");
    if (row.HasStyle) out.Attr("s", xfOf[row.Style]).Raw(" customFormat=\"1\"");
    if (row.Height >= 0) {
        char buffer[32];
        out.Raw(" ht=\"").Raw(Number(row.Height, buffer)).Raw("\" customHeight=\"1\"");
    }
    if (row.Hidden) out.Raw(" hidden=\"1\"");
}

void WriteProtection(TXmlOut& out, const TSheetModel& sheet) {
    if (!sheet.Protection) return;
    const TProtectionData& protection = *sheet.Protection;
    out.Raw("<sheetProtection");
    if (!protection.Hash.empty())
        out.Attr("algorithmName", "SHA-512")
            .Attr("hashValue", protection.Hash)
            .Attr("saltValue", protection.Salt)
            .Attr("spinCount", protection.SpinCount);
    else if (protection.LegacyHash) {
        // A sheet opened from a legacy file knows only that file's 16-bit hash, which the
        // package keeps in its own attribute, so the sheet stays locked by its password.
        char hash[8];
        std::snprintf(hash, sizeof hash, "%04X", static_cast<unsigned>(*protection.LegacyHash));
        out.Attr("password", hash);
    }
    out.Raw(" sheet=\"1\" objects=\"1\" scenarios=\"1\"/>");
}

void WritePage(TXmlOut& out, const TSheetModel& sheet) {
    const TPageData& page = sheet.Page;
    char buffer[32];
    const auto inches = [&](const char* name, double points) {
        out.Raw(" ").Raw(name).Raw("=\"").Raw(Number(points / 72, buffer)).Raw("\"");
    };
    out.Raw("<pageMargins");
    inches("left", page.Left);
    inches("right", page.Right);
    inches("top", page.Top);
    inches("bottom", page.Bottom);
    inches("header", page.Header);
    inches("footer", page.Footer);
    out.Raw("/>");
}

void WritePageSetup(TXmlOut& out, const TSheetModel& sheet) {
    const int orientation = sheet.Page.Orientation;
    if (orientation != 0) out.Raw("<pageSetup").Attr("orientation", orientation == 2 ? "landscape" : "portrait").Raw("/>");
}

void WriteHeaderFooter(TXmlOut& out, const TSheetModel& sheet) {
    const TPageData& page = sheet.Page;
    if (page.LeftHeader.empty() && page.LeftFooter.empty()) return;
    out.Raw("<headerFooter>");
    if (!page.LeftHeader.empty()) out.Raw("<oddHeader>").Text(HeaderSection(page.LeftHeader)).Raw("</oddHeader>");
    if (!page.LeftFooter.empty()) out.Raw("<oddFooter>").Text(HeaderSection(page.LeftFooter)).Raw("</oddFooter>");
    out.Raw("</headerFooter>");
}

// The worksheet's elements in the schema's order, for the ranks [from, to). A new sheet has
// only the model's; an opened sheet has its kept ones too, and the model's own replace those
// of the same name.
constexpr const char* Order[] = {"sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData",
                                 "sheetCalcPr", "sheetProtection", "protectedRanges", "scenarios", "autoFilter",
                                 "sortState", "dataConsolidate", "customSheetViews", "mergeCells", "phoneticPr",
                                 "conditionalFormatting", "dataValidations", "hyperlinks", "printOptions",
                                 "pageMargins", "pageSetup", "headerFooter", "rowBreaks", "colBreaks",
                                 "customProperties", "cellWatches", "ignoredErrors", "smartTags", "drawing",
                                 "legacyDrawing", "legacyDrawingHF", "picture", "oleObjects", "controls",
                                 "webPublishItems", "tableParts", "extLst"};
constexpr std::size_t SheetViewsRank = 2;
constexpr std::size_t SheetDataRank = 5;

// A kept sheet's views, selected as the workbook's active sheet is: only one tab is selected,
// or the sheets open grouped for editing.
void WriteKeptSheetViews(pugi::xml_writer& writer, pugi::xml_node views, bool selected) {
    pugi::xml_document copy;
    pugi::xml_node node = copy.append_copy(views);
    for (pugi::xml_node view : node.children("sheetView")) {
        if (view.attribute("workbookViewId").as_uint() != 0) continue;
        pugi::xml_attribute tab = view.attribute("tabSelected");
        if (selected) {
            if (!tab) tab = view.prepend_attribute("tabSelected");
            tab.set_value("1");
        } else if (tab) {
            view.remove_attribute(tab);
        }
    }
    node.print(writer, "", pugi::format_raw);
}

std::size_t RankOf(const char* name) {
    for (std::size_t i = 0; i < std::size(Order); ++i)
        if (std::strcmp(Order[i], name) == 0) return i;
    return std::size(Order);  // unknown elements go where they stood, among the last
}

// Writes the model's element of rank `rank`; false when the model has none to write there.
bool WriteOwn(TXmlOut& out, const TSheetPartContext& context, std::size_t rank) {
    const TSheetModel& sheet = context.Sheet;
    const bool fresh = !sheet.Loaded;
    const std::string_view name = Order[rank];
    if (name == "dimension") WriteDimension(out, sheet);
    else if (name == "sheetViews" && (fresh || sheet.ViewsChanged)) WriteSheetViews(out, context);
    else if (name == "sheetFormatPr" && fresh) out.Raw("<sheetFormatPr defaultRowHeight=\"15\"/>");
    else if (name == "cols") WriteColumns(out, sheet, context.XfOf);
    else if (name == "sheetProtection" && (fresh || sheet.ProtectionChanged)) WriteProtection(out, sheet);
    else if (name == "pageMargins" && (fresh || sheet.PageChanged)) WritePage(out, sheet);
    else if (name == "pageSetup" && (fresh || sheet.PageChanged) && sheet.Page.Orientation != 0) WritePageSetup(out, sheet);
    else if (name == "headerFooter" && (fresh || sheet.PageChanged) &&
             (!sheet.Page.LeftHeader.empty() || !sheet.Page.LeftFooter.empty()))
        WriteHeaderFooter(out, sheet);
    else if (name == "drawing" && !context.DrawingRelId.empty())
        out.Raw("<drawing").Attr("r:id", context.DrawingRelId).Raw("/>");
    else
        return false;
    return true;
}

// True when the model writes an element of rank `rank` in place of a kept one.
bool Owns(const TSheetPartContext& context, std::size_t rank) {
    package::TCountingSink counter;
    TXmlOut probe(counter);
    return WriteOwn(probe, context, rank);
}

void WriteElements(TXmlOut& out, const TSheetPartContext& context, std::size_t from, std::size_t to) {
    std::size_t next = from;  // the next rank of the model's own
    const auto ownBefore = [&](std::size_t rank) {
        for (; next < std::min(rank, to); ++next) WriteOwn(out, context, next);
    };
    if (context.Sheet.Loaded) {
        struct TWriter : pugi::xml_writer {
            TXmlOut& Out;
            explicit TWriter(TXmlOut& o) : Out(o) {}
            void write(const void* data, std::size_t size) override {
                Out.Sink().Write(static_cast<const char*>(data), size);
            }
        } writer(out);
        std::size_t last = 0;
        for (pugi::xml_node child : context.Sheet.Loaded->Tree.document_element().children()) {
            if (child.type() != pugi::node_element) continue;
            const std::size_t known = RankOf(child.name());
            // An element the list does not name stays after the one before it.
            const std::size_t rank = known == std::size(Order) ? last : known;
            last = rank;
            if (rank < from || rank >= to || rank == SheetDataRank) continue;
            ownBefore(rank);
            if (known != std::size(Order) && Owns(context, rank)) continue;
            if (rank == SheetViewsRank) {
                WriteKeptSheetViews(writer, child, context.Selected);
                continue;
            }
            child.print(writer, "", pugi::format_raw);
        }
    }
    ownBefore(to);
}

// The start tag of the worksheet: an opened sheet keeps its namespaces and attributes.
void WriteRoot(TXmlOut& out, const TSheetPartContext& context) {
    if (!context.Sheet.Loaded) {
        out.Raw("<worksheet").Attr("xmlns", ns::Main).Attr("xmlns:r", package::ns::Rels).Raw(">");
        return;
    }
    const pugi::xml_node root = context.Sheet.Loaded->Tree.document_element();
    out.Raw("<worksheet");
    bool relationships = false;
    for (pugi::xml_attribute attribute : root.attributes()) {
        out.Attr(attribute.name(), attribute.value());
        relationships = relationships || std::strcmp(attribute.name(), "xmlns:r") == 0;
    }
    // A drawing of the model's own needs the relationships prefix.
    if (!relationships && !context.DrawingRelId.empty()) out.Attr("xmlns:r", package::ns::Rels);
    out.Raw(">");
}

}  // namespace

// A text for the left section of a page header or footer: "&" is doubled so that it is no
// code; line ends become the line feed the header takes.
std::string HeaderSection(std::string_view text) {
    std::string section = "&L";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '&')
            section += "&&";
        else if (c == '\r')
            section += i + 1 < text.size() && text[i + 1] == '\n' ? "" : "\n";
        else if (static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\t')
            section += c;
    }
    while (section.size() > 2 && section.back() == '\n') section.pop_back();
    return section;
}

TPartGenerator AssembleWorksheetPart(TXmlOut& out, const TSheetPartContext& context) {
    const TSheetModel& sheet = context.Sheet;
    out.Declaration();
    WriteRoot(out, context);
    WriteElements(out, context, 0, SheetDataRank);
    out.Raw("<sheetData>");
    // Column letters are made once per column met.
    std::vector<std::string> columnNames;
    for (int r = 1; r <= sheet.RowCount(); ++r) {
        const TRowData& row = *sheet.Row(r);
        if (row.Cells.empty() && !row.HasStyle && row.Height < 0 && !row.Hidden) continue;
        char rowText[16];
        std::snprintf(rowText, sizeof rowText, "%d", r);
        WriteRowStart(out, row, rowText, context.XfOf);
        if (row.Cells.empty()) {
            out.Raw("/>");
        } else {
            out.Raw(">");
            for (const TCell& cell : row.Cells) {
                if (cell.Column >= columnNames.size()) columnNames.resize(cell.Column + 1u);
                std::string& name = columnNames[cell.Column];
                if (name.empty()) name = ColumnName(cell.Column + 1);
                WriteCell(out, context, name, rowText, cell);
            }
            out.Raw("</row>");
        }
        if (r % RowsPerPiece == 0) co_yield 0;
    }
    out.Raw("</sheetData>");
    WriteElements(out, context, SheetDataRank + 1, std::size(Order));
    out.Raw("</worksheet>");
}

}  // namespace office::excel
