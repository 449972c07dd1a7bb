// A relationships part: one Relationship element per relationship, in the model's order.
#include "office/package/Parts.h"

namespace office::package {

namespace {

void WriteRelationship(TXmlOut& out, const TRelationship& relationship) {
    // Id, Type and Target are always written, escaped as attribute values even when empty.
    out.Raw("<Relationship")
        .Attr("Id", relationship.Id)
        .Attr("Type", relationship.Type)
        .Attr("Target", relationship.Target);
    // TargetMode is written only when set; an empty mode leaves the attribute out.
    if (!relationship.TargetMode.empty()) out.Attr("TargetMode", relationship.TargetMode);
    out.Raw("/>");
}

}  // namespace

void AssembleRelationshipsPart(TXmlOut& out, const TRelationships& relationships) {
    out.Declaration();
    out.Raw("<Relationships").Attr("xmlns", ns::Relationships).Raw(">");
    // Elements follow the order of Items, duplicates included, as nothing here sorts or filters
    // them.
    for (const TRelationship& relationship : relationships.Items) WriteRelationship(out, relationship);
    out.Raw("</Relationships>");
}

}  // namespace office::package
