// Blocks of an opened document's body kept as their markup (a pugixml node of the document
// part's tree), and the few edits a run makes on them: the alignment of their paragraphs and
// text appended to a paragraph. Everything else in them is written back as it was read.
// Elements are matched by their "w:" names; the loader refuses a document that binds that
// prefix to anything but the main namespace.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace office::word {

struct TKeptBlock {
    enum class TKind : std::uint8_t { Paragraph, Table, Other };

    pugi::xml_node Node;
    TKind Kind = TKind::Other;
};

// The character positions the markup takes: its text, one per tab, break, symbol or picture,
// one per paragraph mark and one per table-row mark.
std::uint32_t KeptLength(pugi::xml_node node);
// Its text, with "\r" for each paragraph mark (and "\r\a" for cell and row marks).
std::string KeptText(pugi::xml_node node);

// Sets the alignment of the paragraph, or of every paragraph inside, to code `alignment`.
void SetKeptAlignment(pugi::xml_node node, int alignment);
// The alignment code of its paragraphs, or Undefined when they differ.
int KeptAlignment(pugi::xml_node node);

// Appends storable `text` without paragraph marks to the paragraph `paragraph`, in a new run
// formatted like its last run.
void AppendKeptText(pugi::xml_node paragraph, std::string_view text);

// The highest drawing id (wp:docPr/@id) under `node`, so that new pictures take fresh ones.
std::uint32_t MaxDrawingId(pugi::xml_node node);

}  // namespace office::word
