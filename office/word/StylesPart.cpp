// word/styles.xml of a new document: the default character formatting (the default font at
// 12 points), the Normal paragraph style and the default table style with its cell margins.
#include "office/word/Parts.h"

namespace office::word {

namespace {

void WriteDocDefaults(TXmlOut& out, const TDocumentModel& model) {
    const std::string& font = model.DefaultFont();
    out.Raw("<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts")
        .Attr("w:ascii", font)
        .Attr("w:hAnsi", font)
        .Attr("w:eastAsia", font)
        .Attr("w:cs", font)
        .Raw("/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/><w:lang w:val=\"en-US\"/></w:rPr></w:rPrDefault>")
        .Raw("<w:pPrDefault/></w:docDefaults>");
}

void WriteNormalStyle(TXmlOut& out) {
    out.Raw(
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
        "<w:qFormat/></w:style>");
}

void WriteTableNormalStyle(TXmlOut& out) {
    out.Raw(
        "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/>"
        "<w:uiPriority w:val=\"99\"/><w:semiHidden/><w:unhideWhenUsed/><w:tblPr><w:tblInd w:w=\"0\" "
        "w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/><w:left w:w=\"108\" w:type=\"dxa\"/>"
        "<w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr>"
        "</w:style>");
}

}  // namespace

void AssembleStylesPart(TXmlOut& out, const TDocumentModel& model) {
    out.Declaration();
    out.Raw("<w:styles").Attr("xmlns:w", ns::Main).Raw(">");
    WriteDocDefaults(out, model);
    WriteNormalStyle(out);
    WriteTableNormalStyle(out);
    out.Raw("</w:styles>");
}

}  // namespace office::word
