// Reading and editing kept markup. Reading scans the block's bytes; an edit parses the block
// into a tree, changes it and writes the block anew. Paragraph properties take their children
// in schema order, so a new alignment is put before the first child that must follow it.
#include "office/word/KeptMarkup.h"

#include <cstring>

#include <pugixml.hpp>

#include "office/package/KeptMarkup.h"
#include "office/package/MarkupScanner.h"
#include "office/word/Text.h"
#include "office/word/Vocabulary.h"

namespace office::word {

TElement ElementOf(std::string_view name) {
    if (name.size() < 3 || name[0] != 'w') return TElement::Other;
    if (name[1] != ':') return name == "wp:docPr" ? TElement::DrawingProps : TElement::Other;
    const std::string_view local = name.substr(2);
    const auto is = [&](std::string_view candidate, TElement element) {
        return local == candidate ? element : TElement::Other;
    };
    switch (local.size()) {
        case 1: return local[0] == 'p' ? TElement::Paragraph : local[0] == 't' ? TElement::Text : TElement::Other;
        case 2:
            switch (local[0]) {
                case 't': return local[1] == 'r' ? TElement::Row : local[1] == 'c' ? TElement::Cell : TElement::Other;
                case 'b': return is("br", TElement::Break);
                case 'c': return is("cr", TElement::OnePosition);
                default: return TElement::Other;
            }
        case 3:
            switch (local[1]) {
                case 'b': return is("tbl", TElement::Table);
                case 'a': return is("tab", TElement::Tab);
                case 'y': return is("sym", TElement::OnePosition);
                default: return TElement::Other;
            }
        case 4:
            switch (local[0]) {
                case 'b': return is("body", TElement::Body);
                case 'p': return local[1] == 'i' ? is("pict", TElement::Picture) : is("ptab", TElement::OnePosition);
                default: return TElement::Other;
            }
        case 6: return local[0] == 'o' ? is("object", TElement::Picture) : is("sectPr", TElement::SectPr);
        case 7:
            switch (local[0]) {
                case 'd': return local[1] == 'r' ? is("drawing", TElement::Picture) : is("delText", TElement::Text);
                case 'f': return is("fldChar", TElement::OnePosition);
                default: return TElement::Other;
            }
        case 9: return is("instrText", TElement::Text);
        case 10: return is("softHyphen", TElement::OnePosition);
        case 13: return is("noBreakHyphen", TElement::OnePosition);
        case 16: return is("endnoteReference", TElement::OnePosition);
        case 17: return is("footnoteReference", TElement::OnePosition);
        default: return TElement::Other;
    }
}

// --- positions ------------------------------------------------------------------------

void TPositionCount::Reset() {
    FUnits = 0;
    FOpen.clear();
    FSkip = 0;
    FCellMark = std::string::npos;
}

void TPositionCount::Start(TElement element) {
    const bool inCell = !FOpen.empty() && FOpen.back() == TElement::Cell;
    FOpen.push_back(element);
    if (FSkip != 0) return;
    const auto one = [&](char shown) {
        ++FUnits;
        if (FText != nullptr) *FText += shown;
    };
    switch (element) {
        case TElement::Paragraph:
        case TElement::Table:
            // A later paragraph or table in the cell: the earlier paragraph does not end it.
            if (inCell) FCellMark = std::string::npos;
            break;
        case TElement::Tab: one('\t'); break;
        case TElement::Break: one('\v'); break;
        case TElement::OnePosition: one('/'); break;
        case TElement::Picture:
            one('/');
            FSkip = FOpen.size();
            break;
        default: break;
    }
}

void TPositionCount::End() {
    const TElement element = FOpen.back();
    const std::size_t depth = FOpen.size();
    FOpen.pop_back();
    if (FSkip != 0) {
        if (depth == FSkip) FSkip = 0;
        return;
    }
    switch (element) {
        case TElement::Paragraph:
            ++FUnits;
            if (FText != nullptr) {
                if (!FOpen.empty() && FOpen.back() == TElement::Cell) FCellMark = FText->size();
                *FText += '\r';
            }
            break;
        case TElement::Row:
            ++FUnits;
            if (FText != nullptr) *FText += "\r\a";
            break;
        case TElement::Cell:
            if (FText != nullptr && FCellMark != std::string::npos) FText->insert(FCellMark + 1, 1, '\a');
            FCellMark = std::string::npos;
            break;
        default: break;
    }
}

void TPositionCount::Characters(std::string_view raw, bool cdata) {
    if (FSkip != 0 || FOpen.empty() || FOpen.back() != TElement::Text) return;
    FUnits += package::DecodedUnits(raw, cdata);
    if (FText != nullptr) package::AppendDecoded(*FText, raw, cdata);
}

namespace {

// Feeds a block's events to a position count.
struct TBlockEvents {
    TPositionCount& Count;
    void OnStart(std::size_t, std::string_view name, std::size_t) { Count.Start(ElementOf(name)); }
    void OnAttribute(std::string_view, std::string_view) {}
    void OnStartEnd(std::size_t, bool) {}
    void OnEnd(std::size_t, std::size_t, std::size_t) { Count.End(); }
    void OnText(std::string_view raw, bool cdata, std::size_t) { Count.Characters(raw, cdata); }
};

void Count(const TKeptBlock& block, TPositionCount& count) {
    TBlockEvents events{count};
    package::TMarkupScanner<TBlockEvents>(events).Feed(block.Bytes, true);
}

// --- edits ----------------------------------------------------------------------------

bool Is(pugi::xml_node node, const char* name) { return std::strcmp(node.name(), name) == 0; }

// The block's markup as a tree; its root element is the block.
void Parse(const TKeptBlock& block, pugi::xml_document& tree) {
    tree.load_buffer(block.Bytes.data(), block.Bytes.size(), package::ParseOptions, pugi::encoding_utf8);
}

// Makes `tree` the block's markup.
void Store(TKeptBlock& block, const pugi::xml_document& tree) {
    struct TWriter : pugi::xml_writer {
        std::string Data;
        void write(const void* data, std::size_t size) override { Data.append(static_cast<const char*>(data), size); }
    } writer;
    tree.document_element().print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    auto edited = std::make_shared<const std::string>(std::move(writer.Data));
    block.Bytes = *edited;
    block.Edited = std::move(edited);
}

// Children of w:pPr that come after w:jc.
bool FollowsJc(pugi::xml_node node) {
    static const char* const names[] = {"w:textDirection", "w:textAlignment", "w:textboxTightWrap",
                                        "w:outlineLvl",    "w:divId",         "w:cnfStyle",
                                        "w:rPr",           "w:sectPr",        "w:pPrChange"};
    for (const char* name : names)
        if (Is(node, name)) return true;
    return false;
}

void SetParagraphAlignment(pugi::xml_node paragraph, int alignment) {
    pugi::xml_node properties = paragraph.child("w:pPr");
    if (!properties) properties = paragraph.prepend_child("w:pPr");
    pugi::xml_node jc = properties.child("w:jc");
    if (!jc) {
        pugi::xml_node after = properties.first_child();
        while (after && !FollowsJc(after)) after = after.next_sibling();
        jc = after ? properties.insert_child_before("w:jc", after) : properties.append_child("w:jc");
    }
    pugi::xml_attribute value = jc.attribute("w:val");
    if (!value) value = jc.append_attribute("w:val");
    value.set_value(std::string(AlignmentValue(alignment)).c_str());
}

// A w:t element holding `text`, with spaces kept when it begins or ends with one.
void AppendTextElement(pugi::xml_node run, const std::string& text) {
    pugi::xml_node t = run.append_child("w:t");
    if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) t.append_attribute("xml:space") = "preserve";
    t.append_child(pugi::node_pcdata).set_value(text.c_str());
}

}  // namespace

std::uint32_t KeptLength(const TKeptBlock& block) {
    TPositionCount count;
    Count(block, count);
    return static_cast<std::uint32_t>(count.Units());
}

std::string KeptText(const TKeptBlock& block) {
    std::string text;
    TPositionCount count(&text);
    Count(block, count);
    return text;
}

void SetKeptAlignment(TKeptBlock& block, int alignment) {
    pugi::xml_document tree;
    Parse(block, tree);
    package::Walk(tree.document_element(), [&](pugi::xml_node n) {
        if (Is(n, "w:p")) SetParagraphAlignment(n, alignment);
    });
    Store(block, tree);
}

int KeptAlignment(const TKeptBlock& block) {
    pugi::xml_document tree;
    Parse(block, tree);
    int found = -1;
    package::Walk(tree.document_element(), [&](pugi::xml_node n) {
        if (!Is(n, "w:p")) return;
        const int code = AlignmentCode(n.child("w:pPr").child("w:jc").attribute("w:val").value());
        found = found == -1 || found == code ? code : Undefined;
    });
    return found == -1 ? 0 : found;
}

bool KeptNamesAlignment(const TKeptBlock& block) {
    pugi::xml_document tree;
    Parse(block, tree);
    return static_cast<bool>(tree.document_element().child("w:pPr").child("w:jc"));
}

void AppendKeptText(TKeptBlock& block, std::string_view text) {
    if (text.empty()) return;
    pugi::xml_document tree;
    Parse(block, tree);
    pugi::xml_node paragraph = tree.document_element();
    pugi::xml_node last;
    for (pugi::xml_node c = paragraph.last_child(); c && !last; c = c.previous_sibling())
        if (Is(c, "w:r")) last = c;
    pugi::xml_node run = paragraph.append_child("w:r");
    if (last && last.child("w:rPr")) run.append_copy(last.child("w:rPr"));
    std::string piece;
    for (const char c : text) {
        if (c != Tab && c != LineBreak && c != PageBreak) {
            piece += c;
            continue;
        }
        if (!piece.empty()) AppendTextElement(run, piece);
        piece.clear();
        if (c == Tab)
            run.append_child("w:tab");
        else if (c == LineBreak)
            run.append_child("w:br");
        else
            run.append_child("w:br").append_attribute("w:type") = "page";
    }
    if (!piece.empty()) AppendTextElement(run, piece);
    Store(block, tree);
}

}  // namespace office::word
