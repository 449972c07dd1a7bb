// The parts of a package, one assemble function each, defined in the source named after the
// part (DocumentPart.cpp writes word/document.xml, and so on). The packager calls them in its
// fixed order. Each writes the part's markup into `out`; the document part does so piece by
// piece, as a TPartGenerator.
#pragma once

#include <string>
#include <vector>

#include "office/package/PartGenerator.h"
#include "office/package/Parts.h"
#include "office/package/XmlSink.h"
#include "office/word/DocumentModel.h"

namespace office::word {

using package::TCountingSink;
using package::TPartGenerator;
using package::TSink;
using package::TStringSink;
using package::TXmlOut;

namespace ns {
using namespace package::ns;
inline constexpr const char* Main = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr const char* WordDrawing = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
}  // namespace ns

// What the document part needs besides the model: the relationship id of each image.
struct TDocumentPartContext {
    const TDocumentModel& Model;
    std::vector<std::string> ImageRelIds;  // by image index - 1
};

// word/document.xml (DocumentPart.cpp).
TPartGenerator AssembleDocumentPart(TXmlOut& out, const TDocumentPartContext& context);
// word/styles.xml of a new document (StylesPart.cpp).
void AssembleStylesPart(TXmlOut& out, const TDocumentModel& model);
// word/settings.xml of a new document (SettingsPart.cpp).
void AssembleSettingsPart(TXmlOut& out, const TDocumentModel& model);
// The protection written into an opened document's settings tree, replacing any it had.
void ProtectKeptSettings(pugi::xml_document& settings, const TProtectionData& protection);
// [Content_Types].xml and the relationships parts, as every package writes them.
using package::AssembleContentTypesPart;
using package::AssembleRelationshipsPart;

}  // namespace office::word
