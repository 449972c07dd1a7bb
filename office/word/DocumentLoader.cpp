// Reading a package with libzip and pugixml. All entries are read into memory within the
// limits first; then the package structure is resolved and the main part parsed. Whitespace
// that is an element's only content is kept (a w:t holding one space).
#include "office/word/DocumentLoader.h"

#include <zip.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_set>

#include "office/word/Parts.h"
#include "office/word/WordErrors.h"
#include "platform/rtl/FileName.h"

namespace office::word {

namespace {

constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

class TLoader {
public:
    explicit TLoader(std::string name) : FName(std::move(name)) {}

    [[noreturn]] void Fail(const std::string& reason) const { RaiseWordError(TWordError::CannotOpen, {FName, reason}); }

    std::vector<TKeptPart> ReadEntries(zip_t* archive) const;
    std::unique_ptr<TDocumentModel> Build(std::vector<TKeptPart> entries) const;

private:
    void CheckName(const std::string& entry) const;
    void Parse(pugi::xml_document& document, const TKeptPart& part) const;
    TContentTypes ReadContentTypes(const TKeptPart& part) const;
    TRelationships ReadRelationships(const TKeptPart& part) const;
    void ReadBody(TDocumentModel& model) const;

    std::string FName;
};

// Names that could leave the folder a package is unpacked into, or that no part can have.
void TLoader::CheckName(const std::string& entry) const {
    const auto unsafe = [&] { Fail("the entry '" + entry + "' has an unsafe name"); };
    if (entry.empty() || entry.front() == '/' || entry.find('\\') != std::string::npos ||
        entry.find('\0') != std::string::npos)
        unsafe();
    if (entry.size() >= 2 && entry[1] == ':') unsafe();
    std::size_t start = 0;
    while (start <= entry.size()) {
        const std::size_t slash = std::min(entry.find('/', start), entry.size());
        if (entry.compare(start, slash - start, "..") == 0) unsafe();
        start = slash + 1;
    }
}

std::vector<TKeptPart> TLoader::ReadEntries(zip_t* archive) const {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0) Fail("it is damaged");
    if (static_cast<std::uint64_t>(count) > MaxEntries)
        Fail("it holds more than " + std::to_string(MaxEntries) + " entries");
    std::vector<TKeptPart> entries;
    std::unordered_set<std::string> seen;  // names without case, as parts compare
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* rawName = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (rawName == nullptr) Fail("it is damaged");
        std::string name = rawName;
        CheckName(name);
        if (name.back() == '/') continue;  // a folder entry
        std::string folded = name;
        for (char& c : folded) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        if (!seen.insert(std::move(folded)).second) Fail("the part '" + name + "' is stored twice");
        zip_stat_t stat;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0) Fail("it is damaged");
        if ((stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > MaxPartSize) Fail("the part '" + name + "' is too large");
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (file == nullptr) Fail("the part '" + name + "' cannot be read (" + zip_strerror(archive) + ")");
        std::string data;
        char buffer[65536];
        for (;;) {
            const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
            if (n < 0) {
                const std::string reason = zip_file_strerror(file);
                zip_fclose(file);
                Fail("the part '" + name + "' is damaged (" + reason + ")");
            }
            if (n == 0) break;
            data.append(buffer, static_cast<std::size_t>(n));
            total += static_cast<std::uint64_t>(n);
            if (data.size() > MaxPartSize || total > MaxPackageSize) {
                zip_fclose(file);
                Fail("the part '" + name + "' is too large");
            }
        }
        zip_fclose(file);
        entries.push_back(TKeptPart{std::move(name), std::move(data)});
    }
    return entries;
}

void TLoader::Parse(pugi::xml_document& document, const TKeptPart& part) const {
    const pugi::xml_parse_result result =
        document.load_buffer(part.Data.data(), part.Data.size(), ParseOptions, pugi::encoding_auto);
    if (!result || !document.document_element())
        Fail("the part '" + part.Name + "' is not well-formed XML (" + result.description() + ")");
}

TContentTypes TLoader::ReadContentTypes(const TKeptPart& part) const {
    pugi::xml_document document;
    Parse(document, part);
    TContentTypes types;
    for (pugi::xml_node node : document.document_element().children()) {
        if (std::strcmp(node.name(), "Default") == 0)
            types.Defaults.push_back({node.attribute("Extension").value(), node.attribute("ContentType").value()});
        else if (std::strcmp(node.name(), "Override") == 0)
            types.Overrides.push_back({node.attribute("PartName").value(), node.attribute("ContentType").value()});
    }
    return types;
}

TRelationships TLoader::ReadRelationships(const TKeptPart& part) const {
    pugi::xml_document document;
    Parse(document, part);
    TRelationships relationships;
    for (pugi::xml_node node : document.document_element().children("Relationship"))
        relationships.Items.push_back(TRelationship{node.attribute("Id").value(), node.attribute("Type").value(),
                                                    node.attribute("Target").value(),
                                                    node.attribute("TargetMode").value()});
    return relationships;
}

// The font of text that names none, from the styles' defaults; the styles part is kept as
// read whatever it holds, so one that cannot be read leaves the model's default.
void ReadDefaultFont(TDocumentModel& model, const TKeptPart& styles) {
    pugi::xml_document document;
    if (!document.load_buffer(styles.Data.data(), styles.Data.size(), ParseOptions)) return;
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
    loaded.ContentTypes = ReadContentTypes(*types);
    const TKeptPart* packageRels = find("_rels/.rels");
    if (packageRels == nullptr) Fail("it has no main document part");
    const TRelationships rootRels = ReadRelationships(*packageRels);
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
    Parse(loaded.Document, *main);
    const std::string folder = PartFolder(main->Name);
    if (const TKeptPart* rels = find(RelsPartOf(main->Name))) loaded.MainRels = ReadRelationships(*rels);
    if (const TRelationship* styles = loaded.MainRels.Find(reltype::Styles))
        if (const TKeptPart* part = find(ResolveTarget(folder, styles->Target))) {
            loaded.StylesPart = part->Name;
            ReadDefaultFont(*model, *part);
        }
    if (const TRelationship* settings = loaded.MainRels.Find(reltype::Settings))
        if (const TKeptPart* part = find(ResolveTarget(folder, settings->Target))) {
            loaded.SettingsPart = part->Name;
            Parse(loaded.Settings, *part);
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

std::unique_ptr<TDocumentModel> Load(zip_source_t* source, const std::string& name, bool startsLikeZip) {
    TLoader loader(name);
    zip_error_t error;
    zip_error_init(&error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr) {
        const int code = zip_error_code_zip(&error);
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        zip_source_free(source);
        if (code == ZIP_ER_NOZIP && !startsLikeZip) loader.Fail("it is not a document package");
        loader.Fail("it is damaged (" + reason + ")");
    }
    zip_error_fini(&error);
    std::vector<TKeptPart> entries;
    try {
        entries = loader.ReadEntries(archive);
    } catch (...) {
        zip_discard(archive);
        throw;
    }
    zip_discard(archive);
    return loader.Build(std::move(entries));
}

}  // namespace

std::unique_ptr<TDocumentModel> LoadPackageFromMemory(const std::string& data, const std::string& name) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(data.data(), data.size(), 0, &error);
    zip_error_fini(&error);
    if (source == nullptr) RaiseWordError(TWordError::CannotOpen, {name, "out of memory"});
    return Load(source, name, data.compare(0, 2, "PK") == 0);
}

std::unique_ptr<TDocumentModel> LoadPackage(const std::string& fileName) {
    if (!platform::FileExists(fileName)) RaiseWordError(TWordError::FileNotFound, {fileName});
    std::ifstream file(fileName, std::ios::binary);
    if (!file) RaiseWordError(TWordError::CannotOpen, {fileName, "it cannot be read"});
    char head[2] = {0, 0};
    file.read(head, 2);
    const bool startsLikeZip = file.gcount() == 2 && head[0] == 'P' && head[1] == 'K';
    file.close();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_file_create(fileName.c_str(), 0, -1, &error);
    const std::string reason = source == nullptr ? zip_error_strerror(&error) : "";
    zip_error_fini(&error);
    if (source == nullptr) RaiseWordError(TWordError::CannotOpen, {fileName, reason});
    return Load(source, fileName, startsLikeZip);
}

}  // namespace office::word
