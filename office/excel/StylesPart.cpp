// xl/styles.xml: number formats, fonts, fills, borders and the cell formats that combine them,
// in the schema's order; fill 0 and 1 are the two the format reserves.
#include "office/excel/StylesPart.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <utility>

#include "office/package/KeptMarkup.h"

#include "office/excel/Parts.h"

namespace office::excel {

namespace {

// The number formats that the file refers to by id alone. Any other format text needs a numFmt
// entry of its own.
constexpr std::pair<int, std::string_view> BuiltIns[] = {
    {0, "General"}, {1, "0"},        {2, "0.00"},      {3, "#,##0"}, {4, "#,##0.00"}, {9, "0%"},
    {10, "0.00%"},  {11, "0.00E+00"}, {12, "# ?/?"},  {13, "# ?\?/?\?"}, {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"}, {20, "h:mm"}, {21, "h:mm:ss"}, {45, "mm:ss"}, {46, "[h]:mm:ss"}, {47, "mmss.0"},
    {48, "##0.0E+0"}, {49, "@"}};

// Pairs an alignment code with its value in the file. Both directions are found by linear search.
constexpr std::pair<int, std::string_view> Alignments[] = {{-4131, "left"},   {-4108, "center"},
                                                           {-4152, "right"},  {5, "fill"},
                                                           {-4130, "justify"}, {7, "centerContinuous"},
                                                           {-4117, "distributed"}};

// Line style codes that have a border style of their own at normal weight. The heavier forms come
// from the weight, in WeightedBorderStyle.
constexpr std::pair<int, std::string_view> LineStyles[] = {
    {1, "thin"}, {-4115, "dashed"}, {-4118, "dotted"}, {-4119, "double"}, {4, "dashDot"}, {5, "dashDotDot"},
    {13, "slantDashDot"}};

// A custom format gets FirstCustomNumberFormatId plus its index in the whole table, so the ids can
// have gaps. With built-ins at indexes 0 to 2 and a custom format at index 3, that format is
// numFmt 167. WriteCellFormat derives the same id.
void WriteNumberFormats(TXmlOut& out, const TWorkbookModel& model) {
    const auto& formats = model.Styles.NumberFormats;
    int custom = 0;
    for (std::uint32_t i = 0; i < formats.Size(); ++i) custom += BuiltInNumberFormatId(formats[i]) < 0 ? 1 : 0;
    // With no custom format the schema's optional numFmts element is left out entirely.
    if (custom == 0) return;
    out.Raw("<numFmts").Attr("count", custom).Raw(">");
    for (std::uint32_t i = 0; i < formats.Size(); ++i)
        if (BuiltInNumberFormatId(formats[i]) < 0)
            out.Raw("<numFmt").Attr("numFmtId", FirstCustomNumberFormatId + i).Attr("formatCode", formats[i]).Raw("/>");
    out.Raw("</numFmts>");
}

void WriteFont(TXmlOut& out, const TFontSpec& font) {
    out.Raw("<font>");
    if (font.Bold) out.Raw("<b/>");
    if (font.Italic) out.Raw("<i/>");
    if (font.Strikethrough) out.Raw("<strike/>");
    if (font.Underline) out.Raw("<u/>");
    if (font.Script == 1) out.Raw("<vertAlign val=\"superscript\"/>");
    if (font.Script == 2) out.Raw("<vertAlign val=\"subscript\"/>");
    char size[32];
    // "%g" drops a needless fraction: size 11 is written "11" and 10.5 is written "10.5".
    std::snprintf(size, sizeof size, "%g", font.Size);
    out.Raw("<sz").Attr("val", size).Raw("/>");
    if (font.Color != NoColor) out.Raw("<color").Attr("rgb", ArgbOf(font.Color)).Raw("/>");
    out.Raw("<name").Attr("val", font.Name).Raw("/>");
    out.Raw("</font>");
}

void WriteFills(TXmlOut& out, const TWorkbookModel& model) {
    const auto& fills = model.Styles.Fills;
    // The table's entry 0 stands for no fill and shares the file's fill 0. The file adds the
    // reserved gray125 fill, so there is one more fill than the table has entries.
    out.Raw("<fills").Attr("count", static_cast<std::int64_t>(fills.Size() + 1)).Raw(">");
    out.Raw("<fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>");
    // Starts at 1 because table fill 0 is already written as the "none" fill. Table fill i lands
    // at file index i + 1, the shift that WriteCellFormatWithId applies.
    for (std::uint32_t i = 1; i < fills.Size(); ++i)
        out.Raw("<fill><patternFill patternType=\"solid\"><fgColor")
            .Attr("rgb", ArgbOf(fills[i]))
            .Raw("/><bgColor indexed=\"64\"/></patternFill></fill>");
    out.Raw("</fills>");
}

// A line style with its weight: the heavier forms of continuous, dashed and dash-dot lines.
std::string_view WeightedBorderStyle(int lineStyle, int weight) {
    // Only continuous, dashed, dash-dot and dash-dot-dot lines have a medium form. A medium dotted
    // line, for example, falls through and is written "dotted".
    if (weight == MediumWeight) {
        switch (lineStyle) {
            case 1: return "medium";
            case -4115: return "mediumDashed";
            case 4: return "mediumDashDot";
            case 5: return "mediumDashDotDot";
            default: break;
        }
    }
    // Thick and hairline have no dashed forms, so they apply only to a continuous line. Any other
    // weight gives the plain style from LineStyles.
    if (lineStyle == 1 && weight == ThickWeight) return "thick";
    if (lineStyle == 1 && weight == HairlineWeight) return "hair";
    return BorderStyleValue(lineStyle);
}

void WriteEdge(TXmlOut& out, const char* side, int lineStyle, int weight, std::int32_t color) {
    const std::string_view style = WeightedBorderStyle(lineStyle, weight);
    out.Raw("<").Raw(side);
    // An unknown or absent line style gives an empty style, and the edge is then written as an
    // empty element, which means no border on that side.
    if (style.empty()) {
        out.Raw("/>");
        return;
    }
    out.Attr("style", style).Raw(">");
    // NoColor is written as the automatic colour rather than as an rgb value.
    if (color == NoColor)
        out.Raw("<color auto=\"1\"/>");
    else
        out.Raw("<color").Attr("rgb", ArgbOf(color)).Raw("/>");
    out.Raw("</").Raw(side).Raw(">");
}

void WriteBorder(TXmlOut& out, const TBorderSpec& border) {
    out.Raw("<border>");
    WriteEdge(out, "left", border.Left, border.LeftWeight, border.LeftColor);
    WriteEdge(out, "right", border.Right, border.RightWeight, border.RightColor);
    WriteEdge(out, "top", border.Top, border.TopWeight, border.TopColor);
    WriteEdge(out, "bottom", border.Bottom, border.BottomWeight, border.BottomColor);
    // The edges go in the order left, right, top, bottom, followed by an empty diagonal, as the
    // schema lays out a border.
    out.Raw("<diagonal/></border>");
}

// Any code other than these four gives "", and no vertical attribute is written for it.
std::string_view VerticalValue(int code) {
    switch (code) {
        case VerticalTop: return "top";
        case VerticalCenter: return "center";
        case VerticalJustify: return "justify";
        case VerticalDistributed: return "distributed";
        default: return {};
    }
}

// A cell format of `style`, whose indexes are the file's but the fill's, which counts without
// the reserved second fill.
void WriteCellFormatWithId(TXmlOut& out, const TStyle& style, std::int64_t formatId) {
    // Example: table fill 2 is written as fillId 3, while table fill 0 stays 0, the "none" fill.
    const std::int64_t fillId = style.Fill == 0 ? 0 : style.Fill + 1;
    out.Raw("<xf")
        .Attr("numFmtId", formatId)
        .Attr("fontId", style.Font)
        .Attr("fillId", fillId)
        .Attr("borderId", style.Border)
        .Attr("xfId", 0);
    // Each apply flag is written only when the part differs from the default entry 0.
    if (formatId != 0) out.Raw(" applyNumberFormat=\"1\"");
    if (style.Font != 0) out.Raw(" applyFont=\"1\"");
    if (fillId != 0) out.Raw(" applyFill=\"1\"");
    if (style.Border != 0) out.Raw(" applyBorder=\"1\"");
    const std::string_view alignment = AlignmentValue(style.Alignment);
    const std::string_view vertical = VerticalValue(style.Vertical);
    const bool aligned = !alignment.empty() || !vertical.empty() || style.WrapText || style.Rotation != 0 ||
                         style.Indent != 0 || style.ShrinkToFit;
    // The default protection is locked and not hidden, so a protection child is needed only when
    // either differs.
    const bool protectedDifferently = !style.Locked || style.FormulaHidden;
    // A format with default alignment and protection is self-closed, with no children.
    if (!aligned && !protectedDifferently) {
        out.Raw("/>");
        return;
    }
    if (aligned) out.Raw(" applyAlignment=\"1\"");
    if (protectedDifferently) out.Raw(" applyProtection=\"1\"");
    out.Raw(">");
    if (aligned) {
        out.Raw("<alignment");
        if (!alignment.empty()) out.Attr("horizontal", alignment);
        if (!vertical.empty()) out.Attr("vertical", vertical);
        if (style.Rotation != 0) out.Attr("textRotation", static_cast<std::int64_t>(style.Rotation));
        if (style.WrapText) out.Raw(" wrapText=\"1\"");
        if (style.Indent != 0) out.Attr("indent", static_cast<std::int64_t>(style.Indent));
        if (style.ShrinkToFit) out.Raw(" shrinkToFit=\"1\"");
        out.Raw("/>");
    }
    if (protectedDifferently)
        out.Raw("<protection").Attr("locked", style.Locked ? 1 : 0).Attr("hidden", style.FormulaHidden ? 1 : 0).Raw("/>");
    out.Raw("</xf>");
}

// A built-in format is written by its fixed id. Any other format is written as
// FirstCustomNumberFormatId plus its table index, the same id WriteNumberFormats gave it.
void WriteCellFormat(TXmlOut& out, const TWorkbookModel& model, const TStyle& style) {
    const std::string& format = model.Styles.NumberFormats[style.NumberFormat];
    const int builtIn = BuiltInNumberFormatId(format);
    WriteCellFormatWithId(out, style, builtIn >= 0 ? builtIn : FirstCustomNumberFormatId + style.NumberFormat);
}

}  // namespace

int BuiltInNumberFormatId(std::string_view format) {
    for (const auto& [id, text] : BuiltIns)
        if (text == format) return id;
    // -1 marks format text that is not among BuiltIns.
    return -1;
}

std::string_view BuiltInNumberFormat(int id) {
    for (const auto& [builtIn, text] : BuiltIns)
        if (builtIn == id) return text;
    return {};
}

// The colour's low byte is red, so 0x0000FF gives "FFFF0000". The leading FF is a fully opaque
// alpha.
std::string ArgbOf(std::int32_t color) {
    char text[16];
    std::snprintf(text, sizeof text, "FF%02X%02X%02X", static_cast<unsigned>(color & 0xFF),
                  static_cast<unsigned>((color >> 8) & 0xFF), static_cast<unsigned>((color >> 16) & 0xFF));
    return text;
}

std::string_view AlignmentValue(int code) {
    for (const auto& [value, name] : Alignments)
        if (value == code) return name;
    return {};
}

int AlignmentCode(std::string_view value) {
    for (const auto& [code, name] : Alignments)
        if (name == value) return code;
    // An alignment value that is not in Alignments reads as code 1.
    return 1;
}

std::string_view BorderStyleValue(int lineStyle) {
    for (const auto& [code, name] : LineStyles)
        if (code == lineStyle) return name;
    return {};
}

int LineStyleCode(std::string_view value) {
    if (value.empty() || value == "none") return 0;
    for (const auto& [code, name] : LineStyles)
        if (name == value) return code;
    return 1;  // thicker lines read as continuous
}

// Writes the sections in the schema's order. Cell format i is table style i, which is the mapping
// OwnXfs returns. A single cell style, Normal, is written, and every cell format refers to it
// through xfId 0.
void AssembleStylesPart(TXmlOut& out, const TWorkbookModel& model) {
    const TStyleTable& styles = model.Styles;
    out.Declaration();
    out.Raw("<styleSheet").Attr("xmlns", ns::Main).Raw(">");
    WriteNumberFormats(out, model);
    out.Raw("<fonts").Attr("count", static_cast<std::int64_t>(styles.Fonts.Size())).Raw(">");
    for (std::uint32_t i = 0; i < styles.Fonts.Size(); ++i) WriteFont(out, styles.Fonts[i]);
    out.Raw("</fonts>");
    WriteFills(out, model);
    out.Raw("<borders").Attr("count", static_cast<std::int64_t>(styles.Borders.Size())).Raw(">");
    for (std::uint32_t i = 0; i < styles.Borders.Size(); ++i) WriteBorder(out, styles.Borders[i]);
    out.Raw("</borders>");
    out.Raw("<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>");
    out.Raw("<cellXfs").Attr("count", static_cast<std::int64_t>(styles.Count())).Raw(">");
    for (std::uint32_t i = 0; i < styles.Count(); ++i) WriteCellFormat(out, model, styles.Style(i));
    out.Raw("</cellXfs>");
    out.Raw("<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>");
    out.Raw("</styleSheet>");
}

}  // namespace office::excel

namespace office::excel {

// Maps each style index to itself. This is the cell format index when the styles part is written
// whole by AssembleStylesPart.
std::vector<std::uint32_t> OwnXfs(const TWorkbookModel& model) {
    std::vector<std::uint32_t> xfs(model.Styles.Count());
    for (std::uint32_t i = 0; i < xfs.size(); ++i) xfs[i] = i;
    return xfs;
}

namespace {

// Appends the markup `write` makes as the last child of `parent`, counting it in "count".
template <class F>
std::uint32_t AppendMarkup(pugi::xml_node parent, F write) {
    package::TStringSink sink;
    // Renders the markup into a string, parses it as its own document, and copies that document's
    // root into `parent`.
    TXmlOut out(sink);
    write(out);
    pugi::xml_document fragment;
    fragment.load_buffer(sink.Data().data(), sink.Data().size());
    parent.append_copy(fragment.first_child());
    // Counts only element children, so whitespace or comments kept in the loaded markup do not
    // change the count or the returned index.
    std::uint32_t count = 0;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        count += child.type() == pugi::node_element ? 1 : 0;
    if (parent.attribute("count"))
        parent.attribute("count").set_value(count);
    else
        parent.append_attribute("count") = count;
    // The appended element is the last of `count`, so its zero-based index is count - 1. For
    // example, a third font returns 2.
    return count - 1;
}

// The child `name` of `root`, made in its place among the styles' elements when missing.
pugi::xml_node Section(pugi::xml_node root, const char* name) {
    // `name` must be one of these entries; the search below stops only on a match.
    static const char* const Order[] = {"numFmts", "fonts", "fills", "borders", "cellStyleXfs", "cellXfs",
                                        "cellStyles", "dxfs", "tableStyles", "colors", "extLst"};
    if (pugi::xml_node found = root.child(name)) return found;
    std::size_t rank = 0;
    while (std::strcmp(Order[rank], name) != 0) ++rank;
    // The new section goes before the first existing child that the schema orders after it. It is
    // appended only when no such child exists. For example, a missing numFmts goes before fonts.
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
        for (std::size_t later = rank + 1; later < std::size(Order); ++later)
            if (std::strcmp(child.name(), Order[later]) == 0) return root.insert_child_before(name, child);
    return root.append_child(name);
}

}  // namespace

// Adds to the loaded styles markup only what the model's new styles need, and leaves the kept
// entries at their indexes. `xfOf` receives, for each style index, the cell format index written
// in the file.
void AssembleKeptStylesPart(TXmlOut& out, const TWorkbookModel& model, std::vector<std::uint32_t>& xfOf) {
    pugi::xml_document styles;
    styles.reset(model.Loaded->Styles);
    pugi::xml_node root = styles.document_element();
    const TStyleTable& table = model.Styles;
    std::map<std::uint32_t, std::uint32_t> fonts, fills, borders;
    std::map<std::uint32_t, int> formats;
    int nextFormat = FirstCustomNumberFormatId;
    // New custom ids start after the highest id already in the file, and never below
    // FirstCustomNumberFormatId. If the file holds 164 and 170, the first new id is 171.
    for (pugi::xml_node f : root.child("numFmts").children("numFmt"))
        nextFormat = std::max(nextFormat, f.attribute("numFmtId").as_int() + 1);
    xfOf.assign(table.Count(), 0);
    for (std::uint32_t i = 0; i < table.Count(); ++i) {
        const TStyle& style = table.Style(i);
        // A style read from the file keeps its own cell format index and adds nothing.
        if (style.Kept >= 0) {
            xfOf[i] = static_cast<std::uint32_t>(style.Kept);
            continue;
        }
        // The maps keep each table font, fill, border and custom format to a single appended
        // entry, however many new styles share it.
        if (fonts.count(style.Font) == 0)
            fonts[style.Font] = AppendMarkup(Section(root, "fonts"), [&](TXmlOut& o) { WriteFont(o, table.Fonts[style.Font]); });
        // Table fill 0 is never appended, because it maps to the file's "none" fill 0.
        if (style.Fill != 0 && fills.count(style.Fill) == 0)
            fills[style.Fill] = AppendMarkup(Section(root, "fills"), [&](TXmlOut& o) {
                o.Raw("<fill><patternFill patternType=\"solid\"><fgColor")
                    .Attr("rgb", ArgbOf(table.Fills[style.Fill]))
                    .Raw("/><bgColor indexed=\"64\"/></patternFill></fill>");
            });
        if (borders.count(style.Border) == 0)
            borders[style.Border] =
                AppendMarkup(Section(root, "borders"), [&](TXmlOut& o) { WriteBorder(o, table.Borders[style.Border]); });
        const std::string& format = table.NumberFormats[style.NumberFormat];
        // A built-in format needs no entry. A custom one gets the next free id the first time its
        // table index is seen.
        int formatId = BuiltInNumberFormatId(format);
        if (formatId < 0) {
            if (formats.count(style.NumberFormat) == 0) {
                formats[style.NumberFormat] = nextFormat;
                AppendMarkup(Section(root, "numFmts"), [&](TXmlOut& o) {
                    o.Raw("<numFmt").Attr("numFmtId", nextFormat).Attr("formatCode", format).Raw("/>");
                });
                ++nextFormat;
            }
            formatId = formats[style.NumberFormat];
        }
        // The copy carries the file's indexes in place of the table's, so WriteCellFormatWithId
        // writes them as they stand.
        xfOf[i] = AppendMarkup(Section(root, "cellXfs"), [&](TXmlOut& o) {
            TStyle written = style;
            written.Font = fonts[style.Font];
            written.Fill = style.Fill == 0 ? 0 : fills[style.Fill] - 1;  // WriteCellFormat adds the reserved one
            written.Border = borders[style.Border];
            WriteCellFormatWithId(o, written, formatId);
        });
    }
    package::WriteTree(out, styles);
}

}  // namespace office::excel
