// The packager: works out the content types, relationships and part names the model needs,
// then adds the parts to the zip in the order listed in Packager.h.
#include "office/word/Packager.h"

#include "office/package/KeptMarkup.h"
#include "office/package/SafeFile.h"
#include "office/package/ZipWriter.h"
#include "office/word/Parts.h"
#include "office/word/WordErrors.h"

namespace office::word {

namespace {

constexpr const char* MainPartName = "word/document.xml";

// Everything about the package that follows from the model before a part is written.
struct TPlan {
    TContentTypes ContentTypes;
    TRelationships PackageRels;
    std::string MainPart = MainPartName;
    TRelationships MainRels;
    std::string StylesPart;  // "" when it is kept among the other parts' order
    bool OwnStyles = false;
    std::string SettingsPart;
    bool OwnSettings = false;
    std::vector<std::string> MediaParts;
    std::vector<std::string> ImageRelIds;
};

// The image types written: content types for the extensions the media parts use.
void AddMedia(TPlan& plan, const TDocumentModel& model) {
    plan.MediaParts = MediaPartNames(model);
    const std::string folder = PartFolder(plan.MainPart);
    for (std::size_t i = 0; i < plan.MediaParts.size(); ++i) {
        const TImage& image = model.Images()[i];
        plan.ContentTypes.EnsureDefault(image.Extension, image.ContentType);
        plan.ImageRelIds.push_back(plan.MainRels.Add(reltype::Image, plan.MediaParts[i].substr(folder.size())));
    }
}

TPlan NewDocumentPlan(const TDocumentModel& model) {
    TPlan plan;
    plan.ContentTypes.EnsureDefault("rels", contenttype::Relationships);
    plan.ContentTypes.EnsureDefault("xml", contenttype::Xml);
    plan.ContentTypes.SetOverride("/word/document.xml", contenttype::Document);
    plan.ContentTypes.SetOverride("/word/styles.xml", contenttype::Styles);
    plan.ContentTypes.SetOverride("/word/settings.xml", contenttype::Settings);
    plan.PackageRels.Add(reltype::OfficeDocument, MainPartName);
    plan.MainRels.Add(reltype::Styles, "styles.xml");
    plan.MainRels.Add(reltype::Settings, "settings.xml");
    plan.StylesPart = "word/styles.xml";
    plan.OwnStyles = true;
    plan.SettingsPart = "word/settings.xml";
    plan.OwnSettings = true;
    AddMedia(plan, model);
    return plan;
}

// A name in the main part's folder that the package does not use yet.
std::string FreePartName(const TLoadedPackage& loaded, const std::string& folder, const std::string& base) {
    for (int n = 0;; ++n) {
        const std::string name = folder + base + (n == 0 ? "" : std::to_string(n)) + ".xml";
        bool taken = SamePartName(name, loaded.MainPart);
        for (const TKeptPart& part : loaded.Parts) taken = taken || SamePartName(part.Name, name);
        if (!taken) return name;
    }
}

TPlan OpenedDocumentPlan(const TDocumentModel& model) {
    const TLoadedPackage& loaded = *model.Loaded;
    TPlan plan;
    plan.ContentTypes = loaded.ContentTypes;
    plan.MainPart = loaded.MainPart;
    plan.MainRels = loaded.MainRels;
    // A template's main part is saved as a document's.
    plan.ContentTypes.SetOverride("/" + plan.MainPart, contenttype::Document);
    const std::string folder = PartFolder(plan.MainPart);
    plan.StylesPart = loaded.StylesPart;
    if (plan.StylesPart.empty()) {
        plan.StylesPart = FreePartName(loaded, folder, "styles");
        plan.OwnStyles = true;
        plan.ContentTypes.SetOverride("/" + plan.StylesPart, contenttype::Styles);
        plan.MainRels.Add(reltype::Styles, plan.StylesPart.substr(folder.size()));
    }
    plan.SettingsPart = loaded.SettingsPart;
    if (plan.SettingsPart.empty() && model.Protection) {
        plan.SettingsPart = FreePartName(loaded, folder, "settings");
        plan.OwnSettings = true;
        plan.ContentTypes.SetOverride("/" + plan.SettingsPart, contenttype::Settings);
        plan.MainRels.Add(reltype::Settings, plan.SettingsPart.substr(folder.size()));
    }
    plan.ContentTypes.EnsureDefault("rels", contenttype::Relationships);
    plan.ContentTypes.EnsureDefault("xml", contenttype::Xml);
    AddMedia(plan, model);
    return plan;
}

void Save(const TDocumentModel& model, const std::string& fileName) {
    using package::TSafeFile;
    using package::TZipWriter;
    const TPlan plan = model.Loaded ? OpenedDocumentPlan(model) : NewDocumentPlan(model);
    const TLoadedPackage* loaded = model.Loaded.get();
    const TDocumentPartContext context{model, plan.ImageRelIds};

    TSafeFile file(fileName);
    TZipWriter zip(file.Descriptor(), fileName);
    // 1
    zip.AddSmall("[Content_Types].xml", [&](TXmlOut& out) { AssembleContentTypesPart(out, plan.ContentTypes); });
    // 2
    if (loaded != nullptr)
        zip.AddBytes("_rels/.rels", loaded->PackageRels);
    else
        zip.AddSmall("_rels/.rels", [&](TXmlOut& out) { AssembleRelationshipsPart(out, plan.PackageRels); });
    // 3
    zip.AddDeflated(plan.MainPart, [&](TXmlOut& out) { return AssembleDocumentPart(out, context); });
    // 4
    zip.AddSmall(RelsPartOf(plan.MainPart), [&](TXmlOut& out) { AssembleRelationshipsPart(out, plan.MainRels); });
    // 5
    const TKeptPart* keptStyles = nullptr;
    if (plan.OwnStyles) {
        zip.AddSmall(plan.StylesPart, [&](TXmlOut& out) { AssembleStylesPart(out, model); });
    } else {
        for (const TKeptPart& part : loaded->Parts)
            if (SamePartName(part.Name, plan.StylesPart)) keptStyles = &part;
        if (keptStyles != nullptr) zip.AddBytes(keptStyles->Name, keptStyles->Data);
    }
    // 6
    if (plan.OwnSettings) {
        zip.AddSmall(plan.SettingsPart, [&](TXmlOut& out) { AssembleSettingsPart(out, model); });
    } else if (!plan.SettingsPart.empty()) {
        if (model.Protection) {
            zip.AddSmall(plan.SettingsPart, [&](TXmlOut& out) { package::WriteTree(out, loaded->Settings); });
        } else {
            zip.AddBytes(plan.SettingsPart, loaded->SettingsData);
        }
    }
    // 7
    for (std::size_t i = 0; i < plan.MediaParts.size(); ++i) zip.AddBytes(plan.MediaParts[i], model.Images()[i].Data);
    // 8
    if (loaded != nullptr)
        for (const TKeptPart& part : loaded->Parts)
            if (&part != keptStyles) zip.AddBytes(part.Name, part.Data);
    zip.Close();
    file.Commit();
}

}  // namespace

void SavePackage(const TDocumentModel& model, const std::string& fileName) {
    WithWordErrors([&] { Save(model, fileName); });
}

}  // namespace office::word
