// xl/styles.xml: number formats, fonts, fills, borders and the cell formats that combine them,
// in the schema's order; fill 0 and 1 are the two the format reserves.
#include "office/excel/StylesPart.h"

#include <cstdio>
#include <utility>

#include "office/excel/Parts.h"

namespace office::excel {

namespace {

constexpr std::pair<int, std::string_view> BuiltIns[] = {
    {0, "General"}, {1, "0"},        {2, "0.00"},      {3, "#,##0"}, {4, "#,##0.00"}, {9, "0%"},
    {10, "0.00%"},  {11, "0.00E+00"}, {12, "# ?/?"},  {13, "# ?\?/?\?"}, {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"}, {20, "h:mm"}, {21, "h:mm:ss"}, {45, "mm:ss"}, {46, "[h]:mm:ss"}, {47, "mmss.0"},
    {48, "##0.0E+0"}, {49, "@"}};

constexpr std::pair<int, std::string_view> Alignments[] = {{-4131, "left"},   {-4108, "center"},
                                                           {-4152, "right"},  {5, "fill"},
                                                           {-4130, "justify"}, {7, "centerContinuous"},
                                                           {-4117, "distributed"}};

constexpr std::pair<int, std::string_view> LineStyles[] = {
    {1, "thin"}, {-4115, "dashed"}, {-4118, "dotted"}, {-4119, "double"}, {4, "dashDot"}, {5, "dashDotDot"},
    {13, "slantDashDot"}};

void WriteNumberFormats(TXmlOut& out, const TWorkbookModel& model) {
    const auto& formats = model.Styles.NumberFormats;
    int custom = 0;
    for (std::uint32_t i = 0; i < formats.Size(); ++i) custom += BuiltInNumberFormatId(formats[i]) < 0 ? 1 : 0;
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
    if (font.Underline) out.Raw("<u/>");
    char size[32];
    std::snprintf(size, sizeof size, "%g", font.Size);
    out.Raw("<sz").Attr("val", size).Raw("/>");
    if (font.Color != NoColor) out.Raw("<color").Attr("rgb", ArgbOf(font.Color)).Raw("/>");
    out.Raw("<name").Attr("val", font.Name).Raw("/>");
    out.Raw("</font>");
}

void WriteFills(TXmlOut& out, const TWorkbookModel& model) {
    const auto& fills = model.Styles.Fills;
    out.Raw("<fills").Attr("count", static_cast<std::int64_t>(fills.Size() + 1)).Raw(">");
    out.Raw("<fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>");
    for (std::uint32_t i = 1; i < fills.Size(); ++i)
        out.Raw("<fill><patternFill patternType=\"solid\"><fgColor")
            .Attr("rgb", ArgbOf(fills[i]))
            .Raw("/><bgColor indexed=\"64\"/></patternFill></fill>");
    out.Raw("</fills>");
}

void WriteEdge(TXmlOut& out, const char* side, int lineStyle) {
    const std::string_view style = BorderStyleValue(lineStyle);
    out.Raw("<").Raw(side);
    if (style.empty()) {
        out.Raw("/>");
        return;
    }
    out.Attr("style", style).Raw("><color auto=\"1\"/></").Raw(side).Raw(">");
}

void WriteBorder(TXmlOut& out, const TBorderSpec& border) {
    out.Raw("<border>");
    WriteEdge(out, "left", border.Left);
    WriteEdge(out, "right", border.Right);
    WriteEdge(out, "top", border.Top);
    WriteEdge(out, "bottom", border.Bottom);
    out.Raw("<diagonal/></border>");
}

void WriteCellFormat(TXmlOut& out, const TWorkbookModel& model, const TStyle& style) {
    const std::string& format = model.Styles.NumberFormats[style.NumberFormat];
    const int builtIn = BuiltInNumberFormatId(format);
    const std::int64_t formatId = builtIn >= 0 ? builtIn : FirstCustomNumberFormatId + style.NumberFormat;
    const std::int64_t fillId = style.Fill == 0 ? 0 : style.Fill + 1;
    out.Raw("<xf")
        .Attr("numFmtId", formatId)
        .Attr("fontId", style.Font)
        .Attr("fillId", fillId)
        .Attr("borderId", style.Border)
        .Attr("xfId", 0);
    if (formatId != 0) out.Raw(" applyNumberFormat=\"1\"");
    if (style.Font != 0) out.Raw(" applyFont=\"1\"");
    if (fillId != 0) out.Raw(" applyFill=\"1\"");
    if (style.Border != 0) out.Raw(" applyBorder=\"1\"");
    const std::string_view alignment = AlignmentValue(style.Alignment);
    if (alignment.empty()) {
        out.Raw("/>");
        return;
    }
    out.Raw(" applyAlignment=\"1\"><alignment").Attr("horizontal", alignment).Raw("/></xf>");
}

}  // namespace

int BuiltInNumberFormatId(std::string_view format) {
    for (const auto& [id, text] : BuiltIns)
        if (text == format) return id;
    return -1;
}

std::string_view BuiltInNumberFormat(int id) {
    for (const auto& [builtIn, text] : BuiltIns)
        if (builtIn == id) return text;
    return {};
}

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
