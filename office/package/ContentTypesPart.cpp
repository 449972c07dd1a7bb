// [Content_Types].xml: the type of every part, by extension or by name.
#include "office/package/Parts.h"

namespace office::package {

namespace {

// Writes one extension-wide mapping, with the entry's Key used as the file extension.
void WriteDefault(TXmlOut& out, const TContentTypes::TEntry& entry) {
    out.Raw("<Default").Attr("Extension", entry.Key).Attr("ContentType", entry.Type).Raw("/>");
}

// Takes the same entry shape as WriteDefault, but Key names a single part, whose type then
// overrides any extension default.
void WriteOverride(TXmlOut& out, const TContentTypes::TEntry& entry) {
    out.Raw("<Override").Attr("PartName", entry.Key).Attr("ContentType", entry.Type).Raw("/>");
}

}  // namespace

void AssembleContentTypesPart(TXmlOut& out, const TContentTypes& types) {
    out.Declaration();
    out.Raw("<Types").Attr("xmlns", ns::ContentTypes).Raw(">");
    // Writes every Default before any Override, each list in its stored order; duplicates are not
    // filtered here.
    for (const auto& entry : types.Defaults) WriteDefault(out, entry);
    for (const auto& entry : types.Overrides) WriteOverride(out, entry);
    out.Raw("</Types>");
}

}  // namespace office::package
