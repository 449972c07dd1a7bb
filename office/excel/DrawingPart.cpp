// xl/drawings/drawingN.xml: each picture in a one-cell anchor at its cell, at its size in
// pixels at 96 pixels per inch (9525 EMU each).
#include "office/excel/Parts.h"
#include "office/package/Package.h"

namespace office::excel {

namespace {

constexpr std::int64_t EmuPerPixel = 9525;

void WritePicture(TXmlOut& out, const TPlacedPicture& picture, std::int64_t id, const std::string& relId) {
    const std::int64_t cx = picture.Width * EmuPerPixel;
    const std::int64_t cy = picture.Height * EmuPerPixel;
    out.Raw("<xdr:oneCellAnchor><xdr:from><xdr:col>")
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

}  // namespace office::excel
