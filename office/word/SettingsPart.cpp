// word/settings.xml: the view, the protection and the default tab stop of a new document, and
// the protection put into an opened document's own settings, at its place in schema order.
#include "office/word/Parts.h"

#include <cstring>

namespace office::word {

namespace {

// The protection's attributes, hash and salt only with a password (SHA-512, 100,000 rounds).
template <class F>
void ProtectionAttributes(const TProtectionData& protection, F&& attribute) {
    attribute("w:edit", protection.Edit.c_str());
    attribute("w:enforcement", "1");
    if (protection.Hash.empty()) return;
    attribute("w:cryptProviderType", "rsaAES");
    attribute("w:cryptAlgorithmClass", "hash");
    attribute("w:cryptAlgorithmType", "typeAny");
    attribute("w:cryptAlgorithmSid", "14");
    attribute("w:cryptSpinCount", "100000");
    attribute("w:hash", protection.Hash.c_str());
    attribute("w:salt", protection.Salt.c_str());
}

void WriteZoom(TXmlOut& out) { out.Raw("<w:zoom w:percent=\"100\"/>"); }

void WriteDocumentProtection(TXmlOut& out, const TProtectionData& protection) {
    out.Raw("<w:documentProtection");
    ProtectionAttributes(protection, [&](const char* name, const char* value) { out.Attr(name, value); });
    out.Raw("/>");
}

void WriteDefaultTabStop(TXmlOut& out) { out.Raw("<w:defaultTabStop w:val=\"720\"/>"); }

void WriteCharacterSpacingControl(TXmlOut& out) { out.Raw("<w:characterSpacingControl w:val=\"doNotCompress\"/>"); }

// Children of w:settings that come before w:documentProtection.
bool PrecedesProtection(const char* name) {
    static const char* const names[] = {"w:writeProtection",
                                        "w:view",
                                        "w:zoom",
                                        "w:removePersonalInformation",
                                        "w:removeDateAndTime",
                                        "w:doNotDisplayPageBoundaries",
                                        "w:displayBackgroundShape",
                                        "w:printPostScriptOverText",
                                        "w:printFractionalCharacterWidth",
                                        "w:printFormsData",
                                        "w:embedTrueTypeFonts",
                                        "w:embedSystemFonts",
                                        "w:saveSubsetFonts",
                                        "w:saveFormsData",
                                        "w:mirrorMargins",
                                        "w:alignBordersAndEdges",
                                        "w:bordersDoNotSurroundHeader",
                                        "w:bordersDoNotSurroundFooter",
                                        "w:gutterAtTop",
                                        "w:hideSpellingErrors",
                                        "w:hideGrammaticalErrors",
                                        "w:activeWritingStyle",
                                        "w:proofState",
                                        "w:formsDesign",
                                        "w:attachedTemplate",
                                        "w:linkStyles",
                                        "w:stylePaneFormatFilter",
                                        "w:stylePaneSortMethod",
                                        "w:documentType",
                                        "w:mailMerge",
                                        "w:revisionView",
                                        "w:trackRevisions",
                                        "w:doNotTrackMoves",
                                        "w:doNotTrackFormatting"};
    for (const char* candidate : names)
        if (std::strcmp(candidate, name) == 0) return true;
    return false;
}

}  // namespace

void AssembleSettingsPart(TXmlOut& out, const TDocumentModel& model) {
    out.Declaration();
    out.Raw("<w:settings").Attr("xmlns:w", ns::Main).Raw(">");
    WriteZoom(out);
    if (model.Protection) WriteDocumentProtection(out, *model.Protection);
    WriteDefaultTabStop(out);
    WriteCharacterSpacingControl(out);
    out.Raw("</w:settings>");
}

void ProtectKeptSettings(pugi::xml_document& settings, const TProtectionData& protection) {
    pugi::xml_node root = settings.document_element();
    while (pugi::xml_node old = root.child("w:documentProtection")) root.remove_child(old);
    pugi::xml_node after = root.first_child();
    while (after && (after.type() != pugi::node_element || PrecedesProtection(after.name())))
        after = after.next_sibling();
    pugi::xml_node element =
        after ? root.insert_child_before("w:documentProtection", after) : root.append_child("w:documentProtection");
    ProtectionAttributes(protection,
                         [&](const char* name, const char* value) { element.append_attribute(name) = value; });
}

}  // namespace office::word
