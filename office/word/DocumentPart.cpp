// word/document.xml: the story's blocks in order, then the section properties. The part is a
// coroutine that yields after each paragraph and each table row, so a large table streams
// into the zip with only one row's markup held at a time. Markup kept from an opened file is
// copied as it was read, a slice at a time; the root keeps its attributes (namespaces and all)
// and gains the declarations our own markup needs.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "office/word/Parts.h"
#include "office/word/Text.h"
#include "office/word/Vocabulary.h"

namespace office::word {

namespace {

// EMU per pixel at 96 pixels per inch.
constexpr std::int64_t EmuPerPixel = 9525;

// Cell margins, left and right, in twips.
constexpr int CellMargin = CellMarginTwips;

// Kept markup goes into the zip in slices of this size, so that no buffer holds a large table.
constexpr std::size_t KeptSlice = 1 << 16;

// Writes kept markup through pugixml into the sink.
class TSinkWriter : public pugi::xml_writer {
public:
    explicit TSinkWriter(TSink& sink) : FSink(sink) {}
    // pugixml hands over the printed markup in pieces, and each piece goes straight to the part's
    // sink.
    void write(const void* data, std::size_t size) override { FSink.Write(static_cast<const char*>(data), size); }

private:
    TSink& FSink;
};

void WriteKept(TXmlOut& out, pugi::xml_node node) {
    TSinkWriter writer(out.Sink());
    // Raw format adds no indentation or line breaks, so the kept node is written without added
    // whitespace.
    node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
}

// The drawing ids handed out while the part is written.
struct TDrawingIds {
    // The last id given out. It starts at the ids the opened document already uses, and each
    // drawing increments it first, so new ids follow the old ones.
    std::uint32_t Last;
};

// --- runs -------------------------------------------------------------------------------

void WriteRunProperties(TXmlOut& out, const TRunProps& props, const TDocumentModel& model, const char* element) {
    // Default properties write nothing, so no empty run-properties element appears.
    if (props == TRunProps{}) return;
    out.Raw("<").Raw(element).Raw(">");
    // Font 0 means the default font, which needs no w:rFonts.
    if (props.Font != 0) {
        const std::string& font = model.FontName(props.Font);
        out.Raw("<w:rFonts").Attr("w:ascii", font).Attr("w:hAnsi", font).Attr("w:cs", font).Raw("/>");
    }
    // Bold, Italic and Underline are three-state: a negative value is unset and writes nothing, 0
    // writes an explicit off, and any other value writes on.
    if (props.Bold >= 0) out.Raw(props.Bold ? "<w:b/>" : "<w:b w:val=\"0\"/>");
    if (props.Italic >= 0) out.Raw(props.Italic ? "<w:i/>" : "<w:i w:val=\"0\"/>");
    if (props.Color != 0) out.Raw("<w:color").Attr("w:val", ColorValue(props.Color)).Raw("/>");
    if (props.Highlight != 0) out.Raw("<w:highlight").Attr("w:val", HighlightValue(props.Highlight)).Raw("/>");
    if (props.Underline >= 0) out.Raw("<w:u").Attr("w:val", UnderlineValue(props.Underline)).Raw("/>");
    out.Raw("</").Raw(element).Raw(">");
}

// A plain text (see IsPlainText) goes out as it stands, any other is escaped.
void WriteT(TXmlOut& out, std::string_view text, bool plain = false) {
    // Needs non-empty text, since front and back are read; both callers skip empty text. Without
    // preserve, a reader may drop a leading or trailing space.
    const bool preserve = text.front() == ' ' || text.back() == ' ';
    out.Raw(preserve ? "<w:t xml:space=\"preserve\">" : "<w:t>");
    if (plain)
        out.Raw(text);
    else
        out.Text(text);
    out.Raw("</w:t>");
}

// The run's content: text with tabs and breaks as their elements.
void WriteRunContent(TXmlOut& out, std::string_view text) {
    std::size_t start = 0;
    // The loop runs one step past the end so that the text after the last separator is written.
    // For example, "a", tab, "b" gives <w:t>a</w:t><w:tab/><w:t>b</w:t>.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : '\0';
        if (i < text.size() && c != Tab && c != LineBreak && c != PageBreak) continue;
        if (i > start) WriteT(out, text.substr(start, i - start));
        if (c == Tab) out.Raw("<w:tab/>");
        if (c == LineBreak) out.Raw("<w:br/>");
        if (c == PageBreak) out.Raw("<w:br w:type=\"page\"/>");
        // Start moves past the separator, so the separator itself never reaches a w:t.
        start = i + 1;
    }
}

// A run of `text`; a plain one has nothing to split into elements.
void WriteTextRun(TXmlOut& out, const TRunProps& props, std::string_view text, const TDocumentModel& model,
                  bool plain = false) {
    // An empty run writes no element at all. This also keeps WriteT from reading the ends of empty
    // text.
    if (text.empty()) return;
    out.Raw("<w:r>");
    WriteRunProperties(out, props, model, "w:rPr");
    if (plain)
        WriteT(out, text, true);
    else
        WriteRunContent(out, text);
    out.Raw("</w:r>");
}

// Text that goes out as it stands: no tab, break or paragraph mark to become an element and no
// character to escape. Nearly every cell of a large table is such a text.
bool IsPlainText(std::string_view text) {
    bool plain = true;
    // Any byte below 0x20 or any of &, < and > makes the text not plain. Bytes from 0x80 up count
    // as plain because they are read unsigned. Empty text is plain.
    for (const char c : text) plain &= static_cast<unsigned char>(c) >= 0x20 && c != '&' && c != '<' && c != '>';
    return plain;
}


void WriteExtent(TXmlOut& out, const char* element, const TImage& image) {
    // The image size is in pixels and the drawing size is in EMU. For example, 96 pixels gives 96
    // × 9525 = 914400 EMU, which is one inch.
    out.Raw("<").Raw(element).Attr("cx", image.Width * EmuPerPixel).Attr("cy", image.Height * EmuPerPixel).Raw("/>");
}

void WritePic(TXmlOut& out, const TImage& image, std::uint32_t index, const std::string& relId) {
    // The picture's name is image<index>.<extension>, and r:embed carries the relationship id that
    // leads to the image part.
    out.Raw("<pic:pic")
        .Attr("xmlns:pic", ns::Picture)
        .Raw("><pic:nvPicPr><pic:cNvPr id=\"0\"")
        .Attr("name", "image" + std::to_string(index) + "." + image.Extension)
        .Raw("/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip")
        .Attr("r:embed", relId)
        .Raw("/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>");
    WriteExtent(out, "a:ext", image);
    out.Raw("</a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>");
}

void WriteInline(TXmlOut& out, const TImage& image, std::uint32_t index, const std::string& relId, std::uint32_t id) {
    out.Raw("<wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">");
    WriteExtent(out, "wp:extent", image);
    // The a prefix is declared again on both w:graphicFrameLocks and w:graphic, because neither
    // element is inside the other.
    out.Raw("<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:docPr")
        .Attr("id", id)
        .Attr("name", "Picture " + std::to_string(id))
        .Raw("/><wp:cNvGraphicFramePr><a:graphicFrameLocks")
        .Attr("xmlns:a", ns::Drawing)
        .Raw(" noChangeAspect=\"1\"/></wp:cNvGraphicFramePr><a:graphic")
        .Attr("xmlns:a", ns::Drawing)
        .Raw("><a:graphicData")
        .Attr("uri", ns::Picture)
        .Raw(">");
    WritePic(out, image, index, relId);
    out.Raw("</a:graphicData></a:graphic></wp:inline>");
}

void WriteDrawingRun(TXmlOut& out, const TRun& run, const TDocumentPartContext& context, TDrawingIds& ids) {
    // Picture is 1-based. The same index minus one selects both the image and its relationship id,
    // so Images and ImageRelIds must line up entry for entry.
    const TImage& image = context.Model.Images()[run.Picture - 1];
    out.Raw("<w:r>");
    WriteRunProperties(out, run.Props, context.Model, "w:rPr");
    out.Raw("<w:drawing>");
    WriteInline(out, image, run.Picture, context.ImageRelIds[run.Picture - 1], ++ids.Last);
    out.Raw("</w:drawing></w:r>");
}

// --- paragraphs -------------------------------------------------------------------------

void WriteParagraphProperties(TXmlOut& out, const TParagraph& paragraph, const TDocumentModel& model) {
    const bool hasMark = !(paragraph.Mark == TRunProps{});
    // A paragraph with neither an alignment nor mark properties gets no w:pPr.
    if (paragraph.Alignment == AlignUnset && !hasMark) return;
    out.Raw("<w:pPr>");
    if (paragraph.Alignment != AlignUnset)
        out.Raw("<w:jc").Attr("w:val", AlignmentValue(paragraph.Alignment)).Raw("/>");
    WriteRunProperties(out, paragraph.Mark, model, "w:rPr");
    out.Raw("</w:pPr>");
}

// One w:p per line: paragraph marks inside the content (a cell of several lines) close one
// paragraph and open the next with the same properties.
void WriteParagraph(TXmlOut& out, const TParagraph& paragraph, const TDocumentPartContext& context, TDrawingIds& ids) {
    out.Raw("<w:p>");
    WriteParagraphProperties(out, paragraph, context.Model);
    for (const TRun& run : paragraph.Runs) {
        if (run.Picture != 0) {
            WriteDrawingRun(out, run, context, ids);
            continue;
        }
        std::string_view text = run.Text;
        // Plain text cannot hold a paragraph mark, so it skips the search and splitting below.
        if (IsPlainText(text)) {
            WriteTextRun(out, run.Props, text, context.Model, true);
            continue;
        }
        // Each paragraph mark closes the current w:p and opens another with the same properties.
        // For example, "a", mark, "b" gives a run "a", then </w:p><w:p>, then a run "b". Only the
        // mark character itself is dropped.
        for (std::size_t mark = text.find(ParagraphMark); mark != std::string_view::npos;
             mark = text.find(ParagraphMark)) {
            WriteTextRun(out, run.Props, text.substr(0, mark), context.Model);
            out.Raw("</w:p><w:p>");
            WriteParagraphProperties(out, paragraph, context.Model);
            text.remove_prefix(mark + 1);
        }
        WriteTextRun(out, run.Props, text, context.Model);
    }
    out.Raw("</w:p>");
}

// --- tables -----------------------------------------------------------------------------

int TableWidth(const TTableData& table) {
    int width = 0;
    // The column widths are summed, in twips; this total is the table's fixed width.
    for (const int w : table.Widths) width += w;
    return width;
}

void WriteTableBorders(TXmlOut& out, const TTableData& table) {
    static const char* const sides[] = {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"};
    out.Raw("<w:tblBorders>");
    // The six sides are written in a fixed order, so Borders must hold at least six entries. A
    // zero border writes only its value, with no size, spacing or colour.
    for (std::size_t i = 0; i < 6; ++i) {
        out.Raw("<").Raw(sides[i]).Attr("w:val", BorderValue(table.Borders[i]));
        if (table.Borders[i] != 0) out.Raw(" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"");
        out.Raw("/>");
    }
    out.Raw("</w:tblBorders>");
}

void WriteTableProperties(TXmlOut& out, const TTableData& table) {
    out.Raw("<w:tblPr>");
    // An auto-fit table gets an automatic width and no fixed layout. Otherwise the width is the
    // grid total and the layout is fixed, so the columns keep their widths.
    if (table.AutoFit)
        out.Raw("<w:tblW w:w=\"0\" w:type=\"auto\"/>");
    else
        out.Raw("<w:tblW").Attr("w:w", TableWidth(table)).Raw(" w:type=\"dxa\"/>");
    WriteTableBorders(out, table);
    if (!table.AutoFit) out.Raw("<w:tblLayout w:type=\"fixed\"/>");
    out.Raw("<w:tblCellMar>").Raw("<w:left").Attr("w:w", CellMargin).Raw(" w:type=\"dxa\"/>");
    out.Raw("<w:right").Attr("w:w", CellMargin).Raw(" w:type=\"dxa\"/></w:tblCellMar>");
    out.Raw(
        "<w:tblLook w:val=\"0000\" w:firstRow=\"0\" w:lastRow=\"0\" w:firstColumn=\"0\" w:lastColumn=\"0\" "
        "w:noHBand=\"0\" w:noVBand=\"0\"/>");
    out.Raw("</w:tblPr>");
}

void WriteTableGrid(TXmlOut& out, const TTableData& table) {
    out.Raw("<w:tblGrid>");
    for (const int width : table.Widths) out.Raw("<w:gridCol").Attr("w:w", width).Raw("/>");
    out.Raw("</w:tblGrid>");
}

// The start of each column's cells up to their paragraph, made once per table: it is the same
// in every row.
std::vector<std::string> CellStarts(const TTableData& table) {
    std::vector<std::string> starts;
    for (const int width : table.Widths) {
        TStringSink sink;
        {
            TXmlOut out(sink);
            out.Raw("<w:tc><w:tcPr><w:tcW").Attr("w:w", width).Raw(" w:type=\"dxa\"/></w:tcPr>");
        }
        starts.push_back(std::move(sink.Data()));
    }
    return starts;
}

void WriteTableRow(TXmlOut& out, const TTableData& table, int row, const std::vector<std::string>& cellStarts,
                   const TDocumentPartContext& context, TDrawingIds& ids) {
    out.Raw("<w:tr>");
    // Cells are looked up by column in cellStarts, so Columns() must not exceed the number of
    // widths.
    for (int column = 0; column < table.Columns(); ++column) {
        out.Raw(cellStarts[static_cast<std::size_t>(column)]);
        // Each cell holds one TParagraph; its paragraph marks may still split it into several w:p.
        WriteParagraph(out, table.Cell(row, column), context, ids);
        out.Raw("</w:tc>");
    }
    out.Raw("</w:tr>");
}

// --- section ----------------------------------------------------------------------------

// The attributes of a kept element other than those we write ourselves.
void WriteOtherAttributes(TXmlOut& out, pugi::xml_node kept, std::initializer_list<const char*> ours) {
    // Every attribute not in the list is copied as read. A null node has no attributes, so a new
    // document gets nothing extra.
    for (pugi::xml_attribute a = kept.first_attribute(); a; a = a.next_attribute()) {
        bool mine = false;
        for (const char* name : ours) mine = mine || std::strcmp(a.name(), name) == 0;
        if (!mine) out.Attr(a.name(), a.value());
    }
}

void WritePgSz(TXmlOut& out, const TPageSetupData& page) {
    out.Raw("<w:pgSz").Attr("w:w", page.Width).Attr("w:h", page.Height);
    // Orientation is written only for landscape; portrait leaves the attribute out.
    if (page.Landscape) out.Attr("w:orient", "landscape");
    // With no kept section properties the child is null, and only our own attributes are written.
    WriteOtherAttributes(out, page.Kept.child("w:pgSz"), {"w:w", "w:h", "w:orient"});
    out.Raw("/>");
}

void WritePgMar(TXmlOut& out, const TPageSetupData& page) {
    out.Raw("<w:pgMar")
        .Attr("w:top", page.Top)
        .Attr("w:right", page.Right)
        .Attr("w:bottom", page.Bottom)
        .Attr("w:left", page.Left)
        .Attr("w:header", page.Header)
        .Attr("w:footer", page.Footer)
        .Attr("w:gutter", page.Gutter);
    WriteOtherAttributes(out, page.Kept.child("w:pgMar"),
                         {"w:top", "w:right", "w:bottom", "w:left", "w:header", "w:footer", "w:gutter"});
    out.Raw("/>");
}

// Children of w:sectPr that come before w:pgSz.
bool PrecedesPgSz(pugi::xml_node node) {
    static const char* const names[] = {"w:headerReference", "w:footerReference", "w:footnotePr", "w:endnotePr",
                                        "w:type"};
    for (const char* name : names)
        if (std::strcmp(node.name(), name) == 0) return true;
    return false;
}

void WriteSectPr(TXmlOut& out, const TPageSetupData& page) {
    // A new document gets a fixed section: page size, margins, and one column setting.
    if (!page.Kept) {
        out.Raw("<w:sectPr>");
        WritePgSz(out, page);
        WritePgMar(out, page);
        out.Raw("<w:cols w:space=\"720\"/></w:sectPr>");
        return;
    }
    out.Raw("<w:sectPr");
    WriteOtherAttributes(out, page.Kept, {});
    out.Raw(">");
    bool written = false;
    // The kept children are copied in order and the old w:pgSz and w:pgMar are dropped. The new
    // pair goes in just before the first child that does not precede w:pgSz. For example,
    // headerReference, type, cols becomes headerReference, type, pgSz, pgMar, cols.
    for (pugi::xml_node child = page.Kept.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (std::strcmp(child.name(), "w:pgSz") == 0 || std::strcmp(child.name(), "w:pgMar") == 0) continue;
        if (!written && !PrecedesPgSz(child)) {
            WritePgSz(out, page);
            WritePgMar(out, page);
            written = true;
        }
        WriteKept(out, child);
    }
    // When no child follows w:pgSz, or there are no children, the pair goes last.
    if (!written) {
        WritePgSz(out, page);
        WritePgMar(out, page);
    }
    out.Raw("</w:sectPr>");
}

// --- document ---------------------------------------------------------------------------

constexpr std::pair<const char*, const char*> OurNamespaces[] = {{"xmlns:w", ns::Main},
                                                                 {"xmlns:r", ns::Rels},
                                                                 {"xmlns:wp", ns::WordDrawing},
                                                                 {"xmlns:a", ns::Drawing},
                                                                 {"xmlns:pic", ns::Picture}};

void WriteDocumentStart(TXmlOut& out, pugi::xml_node keptRoot) {
    out.Raw("<w:document");
    WriteOtherAttributes(out, keptRoot, {});
    // An attribute the opened root already has is kept as read and not written twice. A new
    // document has no root, so all five declarations are written.
    for (const auto& [name, uri] : OurNamespaces)
        if (!keptRoot.attribute(name)) out.Attr(name, uri);
    out.Raw(">");
}

}  // namespace

TPartGenerator AssembleDocumentPart(TXmlOut& out, const TDocumentPartContext& context) {
    const TDocumentModel& model = context.Model;
    const TLoadedPackage* loaded = model.Loaded.get();
    out.Declaration();
    WriteDocumentStart(out, loaded != nullptr ? loaded->Root.document_element() : pugi::xml_node());
    // Head is the kept markup between the root and the body, written back unchanged.
    if (loaded != nullptr) out.Raw(loaded->Head);
    out.Raw("<w:body>");
    // The first yield comes once the body has opened, before any block is written.
    co_yield 0;
    TDrawingIds ids{model.DrawingIds};
    for (const TBlock& block : model.Story.Blocks()) {
        if (const auto* paragraph = std::get_if<TParagraph>(&block)) {
            WriteParagraph(out, *paragraph, context, ids);
        } else if (const auto* kept = std::get_if<TKeptStoryBlock>(&block)) {
            const std::string_view bytes = kept->Markup.Bytes;
            // Every full slice except the last piece is written with a yield after each, and the
            // line after the loop writes the rest. For example, 150000 bytes gives [0, 65536) and
            // [65536, 131072) in the loop, then 18928 bytes from 131072. Exactly 131072 bytes
            // gives one slice in the loop and a final 65536. Empty markup writes nothing.
            for (std::size_t at = KeptSlice; at < bytes.size(); at += KeptSlice) {
                out.Raw(bytes.substr(at - KeptSlice, KeptSlice));
                co_yield 0;
            }
            out.Raw(bytes.substr(bytes.empty() ? 0 : (bytes.size() - 1) / KeptSlice * KeptSlice));
        } else {
            // A block that is neither a paragraph nor kept markup is a table.
            const TTableData& table = *std::get<std::shared_ptr<TTableData>>(block);
            out.Raw("<w:tbl>");
            WriteTableProperties(out, table);
            WriteTableGrid(out, table);
            // The cell starts are built once per table and reused for every row.
            const std::vector<std::string> cellStarts = CellStarts(table);
            for (int row = 0; row < table.Rows(); ++row) {
                WriteTableRow(out, table, row, cellStarts, context, ids);
                // Yielding after each row hands it to the zip, so only one row's markup is pending
                // at a time.
                co_yield 0;
            }
            out.Raw("</w:tbl>");
        }
        co_yield 0;
    }
    // The section properties come after every block, as the body's last child.
    WriteSectPr(out, model.Page);
    out.Raw("</w:body>");
    // Tail is the kept markup after the body, written back as it was read.
    if (loaded != nullptr) out.Raw(loaded->Tail);
    out.Raw("</w:document>");
}

}  // namespace office::word
