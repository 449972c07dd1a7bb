// Reading and editing kept markup. Paragraph properties take their children in schema
// order, so a new alignment is put before the first child that must follow it.
#include "office/word/KeptMarkup.h"

#include <algorithm>
#include <cstring>

#include "office/package/KeptMarkup.h"
#include "office/word/Text.h"
#include "office/word/Vocabulary.h"

namespace office::word {

namespace {

using package::Walk;
using package::WalkTree;

bool Is(pugi::xml_node node, const char* name) { return std::strcmp(node.name(), name) == 0; }

// Elements that take one position each.
bool IsOnePosition(pugi::xml_node node) {
    static const char* const names[] = {
        "w:tab",     "w:br",   "w:cr",     "w:sym",  "w:noBreakHyphen",     "w:softHyphen",
        "w:drawing", "w:pict", "w:object", "w:ptab", "w:footnoteReference", "w:endnoteReference",
        "w:fldChar"};
    for (const char* name : names)
        if (Is(node, name)) return true;
    return false;
}

bool IsText(pugi::xml_node node) { return Is(node, "w:t") || Is(node, "w:instrText") || Is(node, "w:delText"); }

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

std::uint32_t KeptLength(pugi::xml_node node) {
    std::uint32_t length = 0;
    Walk(node, [&](pugi::xml_node n) {
        if (IsText(n))
            length += Utf16Length(n.child_value());
        else if (Is(n, "w:p") || Is(n, "w:tr") || IsOnePosition(n))
            ++length;
    });
    return length;
}

std::string KeptText(pugi::xml_node node) {
    std::string text;
    WalkTree(
        node,
        [&](pugi::xml_node n) {
            if (IsText(n)) {
                text += n.child_value();
                return false;
            }
            if (Is(n, "w:tab"))
                text += '\t';
            else if (Is(n, "w:br"))
                text += '\v';
            else if (IsOnePosition(n))
                text += '/';
            return !(Is(n, "w:drawing") || Is(n, "w:pict") || Is(n, "w:object"));
        },
        [&](pugi::xml_node n) {
            // Paragraph marks follow the paragraph's content.
            if (Is(n, "w:p")) {
                const bool lastInCell = Is(n.parent(), "w:tc") && !n.next_sibling("w:p") && !n.next_sibling("w:tbl");
                text += lastInCell ? "\r\a" : "\r";
            } else if (Is(n, "w:tr")) {
                text += "\r\a";
            }
        });
    return text;
}

void SetKeptAlignment(pugi::xml_node node, int alignment) {
    Walk(node, [&](pugi::xml_node n) {
        if (Is(n, "w:p")) SetParagraphAlignment(n, alignment);
    });
}

int KeptAlignment(pugi::xml_node node) {
    int found = -1;
    Walk(node, [&](pugi::xml_node n) {
        if (!Is(n, "w:p")) return;
        const int code = AlignmentCode(n.child("w:pPr").child("w:jc").attribute("w:val").value());
        found = found == -1 || found == code ? code : Undefined;
    });
    return found == -1 ? 0 : found;
}

void AppendKeptText(pugi::xml_node paragraph, std::string_view text) {
    if (text.empty()) return;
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
}

std::uint32_t MaxDrawingId(pugi::xml_node node) {
    std::uint32_t highest = 0;
    Walk(node, [&](pugi::xml_node n) {
        if (Is(n, "wp:docPr")) highest = std::max(highest, n.attribute("id").as_uint());
    });
    return highest;
}

}  // namespace office::word
