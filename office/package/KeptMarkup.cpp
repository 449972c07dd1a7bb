// Parsing and writing kept trees.
#include "office/package/KeptMarkup.h"

#include <cstring>

#include "office/package/PackageErrors.h"

namespace office::package {

// Parses with ParseOptions and lets pugixml detect the encoding from the part's first bytes. A
// parse that succeeds but yields no root element, such as a part holding only a comment, also
// raises, so every caller can use document_element() without checking it.
void ParsePart(pugi::xml_document& document, const TKeptPart& part, const std::string& packageName) {
    const pugi::xml_parse_result result =
        document.load_buffer(part.Data.data(), part.Data.size(), ParseOptions, pugi::encoding_auto);
    if (!result || !document.document_element())
        RaisePackageError(TPackageFailure::CannotOpen, packageName,
                          "the part '" + part.Name + "' is not well-formed XML (" + result.description() + ")");
}

// Only children named exactly "Default" or "Override" are read, in document order and with
// duplicates kept; an absent attribute reads as "" because a missing pugixml attribute's value()
// is empty.
TContentTypes ReadContentTypes(const TKeptPart& part, const std::string& packageName) {
    pugi::xml_document document;
    ParsePart(document, part, packageName);
    TContentTypes types;
    for (pugi::xml_node node : document.document_element().children()) {
        if (std::strcmp(node.name(), "Default") == 0)
            types.Defaults.push_back({node.attribute("Extension").value(), node.attribute("ContentType").value()});
        else if (std::strcmp(node.name(), "Override") == 0)
            types.Overrides.push_back({node.attribute("PartName").value(), node.attribute("ContentType").value()});
    }
    return types;
}

// Takes only the Relationship children; a relationship without TargetMode gets "", the value the
// model uses for an internal target.
TRelationships ReadRelationships(const TKeptPart& part, const std::string& packageName) {
    pugi::xml_document document;
    ParsePart(document, part, packageName);
    TRelationships relationships;
    for (pugi::xml_node node : document.document_element().children("Relationship"))
        relationships.Items.push_back(TRelationship{node.attribute("Id").value(), node.attribute("Type").value(),
                                                    node.attribute("Target").value(),
                                                    node.attribute("TargetMode").value()});
    return relationships;
}

// Adapts pugixml's writer interface so each chunk it produces goes straight to the output sink,
// with no whole-document string built first. The document is saved raw (no indentation or added
// line breaks) and always encoded as UTF-8.
void WriteTree(TXmlOut& out, const pugi::xml_document& document) {
    struct TWriter : pugi::xml_writer {
        TXmlOut& Out;
        explicit TWriter(TXmlOut& o) : Out(o) {}
        void write(const void* data, std::size_t size) override {
            Out.Sink().Write(static_cast<const char*>(data), size);
        }
    } writer(out);
    document.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
}

}  // namespace office::package
