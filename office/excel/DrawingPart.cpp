// xl/drawings/drawingN.xml: each picture in a one-cell anchor at its cell, at its size in
// pixels at 96 pixels per inch (9525 EMU each). An opened sheet's drawing keeps everything it
// holds (charts, shapes, pictures) and takes the new pictures after it.
#include <algorithm>
#include <cstring>

#include "office/excel/Parts.h"
#include "office/package/KeptMarkup.h"
#include "office/package/Package.h"

namespace office::excel {

namespace {

constexpr std::int64_t EmuPerPixel = 9525;

// One picture's anchor, shape id `id` + 1. An anchor going into another program's drawing
// declares its own prefixes, which that drawing may bind otherwise or not at all.
void WritePicture(TXmlOut& out, const TPlacedPicture& picture, std::int64_t id, const std::string& relId,
                  bool declarePrefixes = false) {
    const std::int64_t cx = picture.Width * EmuPerPixel;
    const std::int64_t cy = picture.Height * EmuPerPixel;
    out.Raw("<xdr:oneCellAnchor");
    if (declarePrefixes)
        out.Attr("xmlns:xdr", ns::SheetDrawing).Attr("xmlns:a", package::ns::Drawing).Attr("xmlns:r", package::ns::Rels);
    out.Raw("><xdr:from><xdr:col>")
        .Raw(std::to_string(picture.Column))
        .Raw("</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>")
        .Raw(std::to_string(picture.Row))
        .Raw("</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>");
    out.Raw("<xdr:ext").Attr("cx", cx).Attr("cy", cy).Raw("/>");
    out.Raw("<xdr:pic><xdr:nvPicPr><xdr:cNvPr")
        .Attr("id", id + 1)
        .Attr("name", "Picture " + std::to_string(id))
        .Raw("/><xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr>");
    out.Raw("<xdr:blipFill><a:blip").Attr("r:embed", relId).Raw("/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>");
    out.Raw("<xdr:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext")
        .Attr("cx", cx)
        .Attr("cy", cy)
        .Raw("/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>");
    out.Raw("<xdr:clientData/></xdr:oneCellAnchor>");
}

}  // namespace

void AssembleDrawingPart(TXmlOut& out, const TSheetModel& sheet, const std::vector<std::string>& imageRelIds) {
    out.Declaration();
    out.Raw("<xdr:wsDr")
        .Attr("xmlns:xdr", ns::SheetDrawing)
        .Attr("xmlns:a", package::ns::Drawing)
        .Attr("xmlns:r", package::ns::Rels)
        .Raw(">");
    std::int64_t id = 0;
    for (const TPlacedPicture& picture : sheet.Pictures) WritePicture(out, picture, ++id, imageRelIds[picture.Image - 1]);
    out.Raw("</xdr:wsDr>");
}

void AssembleKeptDrawingPart(TXmlOut& out, const package::TKeptPart& kept, const std::string& packageName,
                             const TSheetModel& sheet, const std::vector<std::string>& imageRelIds) {
    pugi::xml_document drawing;
    package::ParsePart(drawing, kept, packageName);
    // Shape ids are unique within a drawing: the new ones follow the highest there is.
    std::int64_t last = 0;
    package::Walk(drawing.document_element(), [&](pugi::xml_node node) {
        const char* colon = std::strrchr(node.name(), ':');
        if (std::strcmp(colon != nullptr ? colon + 1 : node.name(), "cNvPr") == 0)
            last = std::max<std::int64_t>(last, node.attribute("id").as_llong());
    });
    package::TStringSink anchors;
    TXmlOut fragment(anchors);
    std::int64_t id = last;
    for (const TPlacedPicture& picture : sheet.Pictures)
        WritePicture(fragment, picture, id++, imageRelIds[picture.Image - 1], true);
    const std::string& markup = anchors.Data();
    drawing.document_element().append_buffer(markup.data(), markup.size(), package::ParseOptions);
    package::WriteTree(out, drawing);
}

}  // namespace office::excel
