// The package's own parts, one assemble function each, defined in the source named after the
// part.
#pragma once

#include "office/package/Package.h"
#include "office/package/XmlSink.h"

namespace office::package {

// [Content_Types].xml (ContentTypesPart.cpp).
void AssembleContentTypesPart(TXmlOut& out, const TContentTypes& types);
// A relationships part: _rels/.rels or the relationships of one part (RelationshipsPart.cpp).
void AssembleRelationshipsPart(TXmlOut& out, const TRelationships& relationships);

}  // namespace office::package
