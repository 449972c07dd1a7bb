// Markup of an opened package kept as a pugixml tree: parsing a part, reading the package's
// own structure parts, walking a tree without recursion and writing a tree back. What the
// model does not know stays in the tree and goes out as it came in; each stand-in edits the
// few elements of its own vocabulary.
#pragma once

#include <string>

#include <pugixml.hpp>

#include "office/package/Package.h"
#include "office/package/XmlSink.h"

namespace office::package {

// Whitespace that is an element's only content is kept (a text element holding one space).
inline constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// Parses `part` of the package `packageName` into `document`; raises the cannot-open failure
// for a part that is not well-formed or has no root element.
void ParsePart(pugi::xml_document& document, const TKeptPart& part, const std::string& packageName);

// [Content_Types].xml and a relationships part as read; raise as ParsePart does.
TContentTypes ReadContentTypes(const TKeptPart& part, const std::string& packageName);
TRelationships ReadRelationships(const TKeptPart& part, const std::string& packageName);

// Writes `document` as it stands, without indentation.
void WriteTree(TXmlOut& out, const pugi::xml_document& document);

// Visits the elements under `root` (itself included) in document order, calling `enter` on
// the way down and `leave` on the way up; `enter` answers whether to go inside. Iterative,
// so that deeply nested markup cannot exhaust the stack.
template <class Enter, class Leave>
void WalkTree(pugi::xml_node root, Enter&& enter, Leave&& leave) {
    pugi::xml_node node = root;
    while (node) {
        pugi::xml_node down = enter(node) ? node.first_child() : pugi::xml_node();
        while (down && down.type() != pugi::node_element) down = down.next_sibling();
        if (down) {
            node = down;
            continue;
        }
        // Up until a node with a next element sibling.
        for (;;) {
            leave(node);
            if (node == root) return;
            pugi::xml_node next = node.next_sibling();
            while (next && next.type() != pugi::node_element) next = next.next_sibling();
            if (next) {
                node = next;
                break;
            }
            node = node.parent();
        }
    }
}

// Visits every element under `root` (itself included) in document order.
template <class F>
void Walk(pugi::xml_node root, F&& visit) {
    WalkTree(
        root,
        [&](pugi::xml_node n) {
            visit(n);
            return true;
        },
        [](pugi::xml_node) {});
}

}  // namespace office::package
