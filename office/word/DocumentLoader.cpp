// Reading a package: all entries are read into memory within the package layer's limits
// first; then the package structure is resolved and the main part parsed.
#include "office/word/DocumentLoader.h"

#include <cstring>

#include "office/package/KeptMarkup.h"
#include "office/package/ZipReader.h"
#include "office/word/Parts.h"
#include "office/word/WordErrors.h"
#include "platform/rtl/FileName.h"

namespace office::word {

namespace {

class TLoader {
public:
    explicit TLoader(std::string name) : FName(std::move(name)) {}

    [[noreturn]] void Fail(const std::string& reason) const { RaiseWordError(TWordError::CannotOpen, {FName, reason}); }

    std::unique_ptr<TDocumentModel> Build(std::vector<TKeptPart> entries) const;

private:
    void ReadBody(TDocumentModel& model) const;

    std::string FName;
};

// The font of text that names none, from the styles' defaults; the styles part is kept as
// read whatever it holds, so one that cannot be read leaves the model's default.
void ReadDefaultFont(TDocumentModel& model, const TKeptPart& styles) {
    pugi::xml_document document;
    if (!document.load_buffer(styles.Data.data(), styles.Data.size(), package::ParseOptions)) return;
    const pugi::xml_attribute font = document.document_element()
                                         .child("w:docDefaults")
                                         .child("w:rPrDefault")
                                         .child("w:rPr")
                                         .child("w:rFonts")
                                         .attribute("w:ascii");
    if (font && *font.value() != '\0') model.SetDefaultFont(font.value());
}

int IntAttribute(pugi::xml_node node, const char* name, int fallback) {
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? attribute.as_int(fallback) : fallback;
}

void TLoader::ReadBody(TDocumentModel& model) const {
    const pugi::xml_node root = model.Loaded->Document.document_element();
    static constexpr std::pair<const char*, const char*> prefixes[] = {{"xmlns:w", ns::Main},
                                                                       {"xmlns:r", ns::Rels},
                                                                       {"xmlns:wp", ns::WordDrawing},
                                                                       {"xmlns:a", ns::Drawing},
                                                                       {"xmlns:pic", ns::Picture}};
    if (std::strcmp(root.name(), "w:document") != 0 || std::strcmp(root.attribute("xmlns:w").value(), ns::Main) != 0)
        Fail("its main part is not a word-processing document in the usual markup");
    for (const auto& [name, uri] : prefixes)
        if (root.attribute(name) && std::strcmp(root.attribute(name).value(), uri) != 0)
            Fail(std::string("its main part binds the prefix '") + (name + 6) + "' to another namespace");
    const pugi::xml_node body = root.child("w:body");
    if (!body) Fail("its main part has no body");

    std::vector<TBlock> blocks;
    for (pugi::xml_node child = body.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (std::strcmp(child.name(), "w:sectPr") == 0 && !child.next_sibling("w:p") && !child.next_sibling("w:tbl")) {
            model.Page.Kept = child;
            continue;
        }
        TKeptStoryBlock block;
        block.Markup.Node = child;
        block.Markup.Kind = std::strcmp(child.name(), "w:p") == 0     ? TKeptBlock::TKind::Paragraph
                            : std::strcmp(child.name(), "w:tbl") == 0 ? TKeptBlock::TKind::Table
                                                                      : TKeptBlock::TKind::Other;
        block.Length = KeptLength(child);
        blocks.emplace_back(std::move(block));
    }
    model.Story.Assign(std::move(blocks));
    model.DrawingIds = MaxDrawingId(root);

    TPageSetupData& page = model.Page;
    if (page.Kept) {
        const pugi::xml_node size = page.Kept.child("w:pgSz");
        page.Width = IntAttribute(size, "w:w", page.Width);
        page.Height = IntAttribute(size, "w:h", page.Height);
        page.Landscape = std::strcmp(size.attribute("w:orient").value(), "landscape") == 0;
        const pugi::xml_node margins = page.Kept.child("w:pgMar");
        page.Top = IntAttribute(margins, "w:top", page.Top);
        page.Right = IntAttribute(margins, "w:right", page.Right);
        page.Bottom = IntAttribute(margins, "w:bottom", page.Bottom);
        page.Left = IntAttribute(margins, "w:left", page.Left);
        page.Header = IntAttribute(margins, "w:header", page.Header);
        page.Footer = IntAttribute(margins, "w:footer", page.Footer);
        page.Gutter = IntAttribute(margins, "w:gutter", page.Gutter);
    }
}

std::unique_ptr<TDocumentModel> TLoader::Build(std::vector<TKeptPart> entries) const {
    auto model = std::make_unique<TDocumentModel>();
    model->Loaded = std::make_unique<TLoadedPackage>();
    TLoadedPackage& loaded = *model->Loaded;
    const auto find = [&](const std::string& name) -> TKeptPart* {
        for (TKeptPart& part : entries)
            if (SamePartName(part.Name, name)) return &part;
        return nullptr;
    };

    const TKeptPart* types = find("[Content_Types].xml");
    if (types == nullptr) Fail("it is not a document package (it has no content types)");
    loaded.ContentTypes = package::ReadContentTypes(*types, FName);
    const TKeptPart* packageRels = find("_rels/.rels");
    if (packageRels == nullptr) Fail("it has no main document part");
    const TRelationships rootRels = package::ReadRelationships(*packageRels, FName);
    const TRelationship* office = rootRels.Find(reltype::OfficeDocument);
    if (office == nullptr) Fail("it has no main document part");
    loaded.PackageRels = packageRels->Data;
    loaded.MainPart = ResolveTarget("", office->Target);
    TKeptPart* main = find(loaded.MainPart);
    if (main == nullptr) Fail("it has no main document part");
    loaded.MainPart = main->Name;
    const std::string type = loaded.ContentTypes.TypeOf(main->Name);
    if (type != contenttype::Document && type != contenttype::Template)
        Fail("its main part is not a word-processing document (" + (type.empty() ? "no type" : type) + ")");
    package::ParsePart(loaded.Document, *main, FName);
    const std::string folder = PartFolder(main->Name);
    if (const TKeptPart* rels = find(RelsPartOf(main->Name))) loaded.MainRels = package::ReadRelationships(*rels, FName);
    if (const TRelationship* styles = loaded.MainRels.Find(reltype::Styles))
        if (const TKeptPart* part = find(ResolveTarget(folder, styles->Target))) {
            loaded.StylesPart = part->Name;
            ReadDefaultFont(*model, *part);
        }
    if (const TRelationship* settings = loaded.MainRels.Find(reltype::Settings))
        if (const TKeptPart* part = find(ResolveTarget(folder, settings->Target))) {
            loaded.SettingsPart = part->Name;
            package::ParsePart(loaded.Settings, *part, FName);
            loaded.SettingsData = part->Data;
        }
    ReadBody(*model);

    // The parts written anew leave the kept list.
    const std::string mainRels = RelsPartOf(loaded.MainPart);
    for (TKeptPart& part : entries) {
        if (SamePartName(part.Name, "[Content_Types].xml") || SamePartName(part.Name, "_rels/.rels") ||
            SamePartName(part.Name, loaded.MainPart) || SamePartName(part.Name, mainRels) ||
            (!loaded.SettingsPart.empty() && SamePartName(part.Name, loaded.SettingsPart)))
            continue;
        loaded.Parts.push_back(std::move(part));
    }
    // The main part's bytes are no longer needed: its tree holds it.
    return model;
}

}  // namespace

std::unique_ptr<TDocumentModel> LoadPackageFromMemory(const std::string& data, const std::string& name) {
    return WithWordErrors([&] { return TLoader(name).Build(package::ReadZipMemory(data, name)); });
}

std::unique_ptr<TDocumentModel> LoadPackage(const std::string& fileName) {
    if (!platform::FileExists(fileName)) RaiseWordError(TWordError::FileNotFound, {fileName});
    return WithWordErrors([&] { return TLoader(fileName).Build(package::ReadZipFile(fileName)); });
}

}  // namespace office::word
