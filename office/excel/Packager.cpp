// The packager: works out the content types, relationships and part names the model needs,
// then adds the parts to the zip in the order listed in Packager.h.
#include "office/excel/Packager.h"

#include <deque>
#include <set>

#include "office/excel/ExcelErrors.h"
#include "office/excel/Parts.h"
#include "office/package/KeptMarkup.h"
#include "office/package/Package.h"
#include "office/package/Parts.h"
#include "office/package/SafeFile.h"
#include "office/package/ZipWriter.h"

namespace office::excel {

namespace {

using package::TContentTypes;
using package::TRelationships;

constexpr const char* WorkbookPartName = "xl/workbook.xml";

// One sheet's decisions, all made before any byte is written: its part, its ids, and which
// relationship and drawing parts are written anew.
struct TSheetPlan {
    std::string PartName;
    std::string RelId;  // in the workbook's relationships
    bool Written = true;  // false for a sheet kept whole among the other parts
    TRelationships Rels;
    bool OwnRels = false;  // its relationships part is written anew
    bool OwnDrawing = false;  // its drawing part is written: new, or the kept one with the new pictures
    const package::TKeptPart* KeptDrawing = nullptr;
    std::string DrawingPart;
    std::string DrawingRelId;
    TRelationships DrawingRels;
    std::vector<std::string> ImageRelIds;  // by image index - 1, for the drawing
};

// The whole save, decided by MakePlan before the zip is opened. Skipped names the kept parts that
// the final copy loop must leave out because they are rewritten.
struct TPlan {
    TContentTypes ContentTypes;
    TRelationships PackageRels;
    std::string WorkbookPart = WorkbookPartName;
    TRelationships WorkbookRels;
    std::string StylesPart = "xl/styles.xml";
    std::string SharedStringsPart = "xl/sharedStrings.xml";
    std::vector<TSheetPlan> Sheets;
    std::vector<std::string> MediaParts;  // by image index - 1
    std::set<std::string> Skipped;        // kept parts that are written anew
};

// Part names compare without case; a new part takes a name no part has.
class TNames {
public:
    // Reserves every kept part name and each opened sheet's part name. A new workbook reserves
    // none, so its parts start at 1.
    explicit TNames(const TWorkbookModel& model) {
        if (!model.Loaded) return;
        for (const package::TKeptPart& part : model.Loaded->Parts) Take(part.Name);
        for (const auto& sheet : model.Sheets) Take(sheet->Loaded ? sheet->Loaded->PartName : "");
    }
    // Tries stem1, stem2 and so on, and reserves the first free name, so the next call gets a
    // later one. With sheet1.xml and sheet2.xml taken, this gives xl/worksheets/sheet3.xml.
    std::string Free(const std::string& stem, const std::string& extension) {
        for (int n = 1;; ++n) {
            std::string name = stem + std::to_string(n) + "." + extension;
            if (Take(name)) return name;
        }
    }
    bool Take(const std::string& name) {
        std::string folded = name;
        // Folds only ASCII letters, so "XL/Media/Image1.png" collides with "xl/media/image1.png".
        for (char& c : folded) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        return FTaken.insert(folded).second;
    }

private:
    std::set<std::string> FTaken;
};

// The relative target of `part` from the folder of `from`.
std::string RelativeTarget(const std::string& from, const std::string& part) {
    const std::string folder = package::PartFolder(from);
    // When `part` lies under the folder of `from`, the rest of its name is the target:
    // "xl/styles.xml" from "xl/workbook.xml" gives "styles.xml". Any other part is addressed from
    // the package root with a leading "/".
    if (part.compare(0, folder.size(), folder) == 0) return part.substr(folder.size());
    return "/" + part;
}

// The target of `part` from the folder of `from`, going up folders as needed
// ("xl/drawings/drawing1.xml" to "xl/media/image1.png" is "../media/image1.png").
std::string UpwardTarget(const std::string& from, const std::string& part) {
    const std::string folder = package::PartFolder(from);
    std::size_t common = 0;
    for (std::size_t i = 0; i < folder.size() && i < part.size() && folder[i] == part[i]; ++i)
        if (folder[i] == '/') common = i + 1;
    std::string target;
    for (std::size_t i = common; i < folder.size(); ++i)
        if (folder[i] == '/') target += "../";
    return target + part.substr(common);
}

// Searches by part name, ignoring case. It returns null for a new workbook or for a name the file
// lacks.
const package::TKeptPart* KeptPart(const TWorkbookModel& model, const std::string& name) {
    if (model.Loaded)
        for (const package::TKeptPart& part : model.Loaded->Parts)
            if (package::SamePartName(part.Name, name)) return &part;
    return nullptr;
}

void StartPlan(TPlan& plan, const TWorkbookModel& model) {
    TContentTypes& types = plan.ContentTypes;
    // A new workbook needs its main part declared, and the package relationship that points at it.
    if (!model.Loaded) {
        types.SetOverride(std::string("/") + WorkbookPartName, contenttype::Workbook);
        plan.PackageRels.Add(package::reltype::OfficeDocument, WorkbookPartName);
    } else {
        const TLoadedWorkbook& loaded = *model.Loaded;
        // An opened workbook starts from its own content types and workbook relationships, so its
        // other parts stay declared and their ids stay as they were.
        types = loaded.ContentTypes;
        plan.WorkbookPart = loaded.WorkbookPart;
        // A template is saved as a workbook; a workbook with macros keeps its kind.
        const std::string main = "/" + loaded.WorkbookPart;
        const std::string type = types.TypeOf(loaded.WorkbookPart);
        types.SetOverride(main, type == contenttype::MacroTemplate || type == contenttype::MacroWorkbook
                                    ? contenttype::MacroWorkbook
                                    : contenttype::Workbook);
        plan.WorkbookRels = loaded.WorkbookRels;
        // The calculation chain is left for the application to rebuild.
        std::erase_if(plan.WorkbookRels.Items, [&](const package::TRelationship& r) {
            return r.Type == "http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain";
        });
        // Overrides are removed by content type, not by part name.
        std::erase_if(types.Overrides, [](const TContentTypes::TEntry& e) {
            return e.Type == "application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml";
        });
        // An opened file's own names for its styles and shared strings are kept; otherwise the
        // default names stand.
        if (!loaded.StylesPart.empty()) plan.StylesPart = loaded.StylesPart;
        if (!loaded.SharedStringsPart.empty()) plan.SharedStringsPart = loaded.SharedStringsPart;
    }
    types.EnsureDefault("rels", package::contenttype::Relationships);
    types.EnsureDefault("xml", package::contenttype::Xml);
    types.SetOverride("/" + plan.StylesPart, contenttype::Styles);
    types.SetOverride("/" + plan.SharedStringsPart, contenttype::SharedStrings);
    // The relationship is added only when it is missing, so an opened file keeps its existing id.
    if (!plan.WorkbookRels.Find(reltype::Styles))
        plan.WorkbookRels.Add(reltype::Styles, RelativeTarget(plan.WorkbookPart, plan.StylesPart));
    if (!plan.WorkbookRels.Find(reltype::SharedStrings))
        plan.WorkbookRels.Add(reltype::SharedStrings, RelativeTarget(plan.WorkbookPart, plan.SharedStringsPart));
}

// StartPlan runs first so that new sheets add to the final workbook relationships. The media parts
// are named before the sheets so that drawings can target them.
TPlan MakePlan(const TWorkbookModel& model) {
    TPlan plan;
    StartPlan(plan, model);
    TNames names(model);
    TContentTypes& types = plan.ContentTypes;
    for (std::size_t i = 0; i < model.Images().size(); ++i) {
        const TImage& image = model.Images()[i];
        plan.MediaParts.push_back(names.Free("xl/media/image", image.Extension));
        // Image indices count from 1 for pictures and from 0 here; MediaParts[i] holds image i +
        // 1.
        types.EnsureDefault(image.Extension, image.ContentType);
    }
    for (std::size_t i = 0; i < model.Sheets.size(); ++i) {
        const TSheetModel& sheet = *model.Sheets[i];
        TSheetPlan sheetPlan;
        if (sheet.Loaded) {
            sheetPlan.PartName = sheet.Loaded->PartName;
            sheetPlan.RelId = sheet.Loaded->RelId;
            // A sheet kept whole is not written here; its part goes out with the other kept parts
            // at the end.
            sheetPlan.Written = !sheet.Loaded->Whole;
        } else {
            sheetPlan.PartName = names.Free("xl/worksheets/sheet", "xml");
            // A new sheet gets a fresh part, a new workbook relationship and its own content-type
            // override.
            sheetPlan.RelId = plan.WorkbookRels.Add(reltype::Worksheet, RelativeTarget(plan.WorkbookPart, sheetPlan.PartName));
            types.SetOverride("/" + sheetPlan.PartName, contenttype::Worksheet);
        }
        if (!sheet.Pictures.empty()) {
            sheetPlan.OwnDrawing = true;
            if (sheet.Loaded && !sheet.Loaded->DrawingPart.empty()) {
                // New pictures join the drawing the sheet has, beside its charts, shapes and
                // pictures; the sheet's relationships stay as they are.
                sheetPlan.DrawingPart = sheet.Loaded->DrawingPart;
                sheetPlan.DrawingRelId = sheet.Loaded->DrawingRelId;
                sheetPlan.KeptDrawing = KeptPart(model, sheetPlan.DrawingPart);
                // The kept drawing and its relationships are rewritten, so the final copy must
                // skip them.
                plan.Skipped.insert(sheetPlan.DrawingPart);
                const std::string drawingRels = package::RelsPartOf(sheetPlan.DrawingPart);
                if (const package::TKeptPart* part = KeptPart(model, drawingRels)) {
                    sheetPlan.DrawingRels = package::ReadRelationships(*part, drawingRels);
                    plan.Skipped.insert(part->Name);
                }
            } else {
                // The sheet's relationships: those it had, and its new drawing.
                const std::string relsName = package::RelsPartOf(sheetPlan.PartName);
                // The sheet's existing relationships are read, then rewritten with the new drawing
                // added, so the kept copy is skipped.
                if (const package::TKeptPart* part = KeptPart(model, relsName)) {
                    sheetPlan.Rels = package::ReadRelationships(*part, relsName);
                    plan.Skipped.insert(part->Name);
                }
                sheetPlan.OwnRels = true;
                sheetPlan.DrawingPart = names.Free("xl/drawings/drawing", "xml");
                sheetPlan.DrawingRelId =
                    sheetPlan.Rels.Add(reltype::Drawing, UpwardTarget(sheetPlan.PartName, sheetPlan.DrawingPart));
            }
            types.SetOverride("/" + sheetPlan.DrawingPart, contenttype::Drawing);
            // One slot per image of the workbook, left empty until a picture on this sheet uses
            // that image.
            sheetPlan.ImageRelIds.assign(model.Images().size(), "");
            for (const TPlacedPicture& picture : sheet.Pictures) {
                std::string& id = sheetPlan.ImageRelIds[picture.Image - 1];
                // Pictures of the same image share one relationship: two pictures of image 2 both
                // use slot 1.
                if (id.empty())
                    id = sheetPlan.DrawingRels.Add(package::reltype::Image,
                                                   UpwardTarget(sheetPlan.DrawingPart, plan.MediaParts[picture.Image - 1]));
            }
        }
        plan.Sheets.push_back(std::move(sheetPlan));
    }
    return plan;
}

// The styles are built before the zip is opened, because the kept styles also fill xfOf, which
// every sheet context reads.
void Save(const TWorkbookModel& model, const std::string& fileName) {
    const TPlan plan = MakePlan(model);
    const TLoadedWorkbook* loaded = model.Loaded.get();
    std::vector<std::string> sheetRelIds;
    for (const TSheetPlan& sheet : plan.Sheets) sheetRelIds.push_back(sheet.RelId);
    std::vector<std::uint32_t> xfOf;
    std::string keptStyles;  // an opened workbook's styles with the model's own appended
    if (loaded != nullptr) {
        package::TStringSink sink;
        TXmlOut out(sink);
        AssembleKeptStylesPart(out, model, xfOf);
        keptStyles = std::move(sink.Data());
    } else {
        xfOf = OwnXfs(model);
    }
    // A deque never moves its elements on emplace_back, so the references captured by the streamed
    // writers stay valid. A vector could reallocate them away.
    std::deque<TSheetPartContext> contexts;  // alive until the zip is closed
    TFormulaResults results = Recalculate(model);

    package::TSafeFile file(fileName);
    package::TZipWriter zip(file.Descriptor(), fileName);
    // 1, 2
    zip.AddSmall("[Content_Types].xml",
                 [&](TXmlOut& out) { package::AssembleContentTypesPart(out, plan.ContentTypes); });
    // An opened file's package relationships are written back byte for byte.
    if (loaded != nullptr)
        zip.AddBytes("_rels/.rels", loaded->PackageRels);
    else
        zip.AddSmall("_rels/.rels", [&](TXmlOut& out) { package::AssembleRelationshipsPart(out, plan.PackageRels); });
    // 3, 4
    zip.AddSmall(plan.WorkbookPart, [&](TXmlOut& out) {
        if (loaded != nullptr)
            AssembleKeptWorkbookPart(out, model, sheetRelIds, !results.empty());
        else
            AssembleWorkbookPart(out, model, sheetRelIds);
    });
    zip.AddSmall(package::RelsPartOf(plan.WorkbookPart),
                 [&](TXmlOut& out) { package::AssembleRelationshipsPart(out, plan.WorkbookRels); });
    // 5, 6
    if (loaded != nullptr)
        zip.AddBytes(plan.StylesPart, keptStyles);
    else
        zip.AddSmall(plan.StylesPart, [&](TXmlOut& out) { AssembleStylesPart(out, model); });
    zip.AddStreamed(plan.SharedStringsPart, [&](TXmlOut& out) { return AssembleSharedStringsPart(out, model); });
    // 7, 8
    for (std::size_t i = 0; i < plan.Sheets.size(); ++i) {
        const TSheetPlan& sheetPlan = plan.Sheets[i];
        if (!sheetPlan.Written) continue;
        // Each sheet's results are moved out by sheet index. With no results, every context gets
        // an empty list, which means the values as they were read.
        const TSheetPartContext& context = contexts.emplace_back(TSheetPartContext{
            model, *model.Sheets[i], xfOf, i == model.ActiveIndex(), sheetPlan.DrawingRelId,
            results.empty() ? std::vector<TFormulaResult>() : std::move(results[i])});
        zip.AddStreamed(sheetPlan.PartName, [&context](TXmlOut& out) { return AssembleWorksheetPart(out, context); });
        if (!sheetPlan.OwnDrawing) continue;
        // Only a sheet that had no drawing writes its relationships anew; a sheet whose drawing
        // was kept keeps its relationships as read.
        if (sheetPlan.OwnRels)
            zip.AddSmall(package::RelsPartOf(sheetPlan.PartName),
                         [&sheetPlan](TXmlOut& out) { package::AssembleRelationshipsPart(out, sheetPlan.Rels); });
        const TSheetModel& sheet = *model.Sheets[i];
        zip.AddSmall(sheetPlan.DrawingPart, [&](TXmlOut& out) {
            if (sheetPlan.KeptDrawing != nullptr)
                AssembleKeptDrawingPart(out, *sheetPlan.KeptDrawing, fileName, sheet, sheetPlan.ImageRelIds);
            else
                AssembleDrawingPart(out, sheet, sheetPlan.ImageRelIds);
        });
        zip.AddSmall(package::RelsPartOf(sheetPlan.DrawingPart),
                     [&sheetPlan](TXmlOut& out) { package::AssembleRelationshipsPart(out, sheetPlan.DrawingRels); });
    }
    // 9, and every other part of an opened file as it was read
    for (std::size_t i = 0; i < plan.MediaParts.size(); ++i) zip.AddBytes(plan.MediaParts[i], model.Images()[i].Data);
    if (loaded != nullptr)
        for (const package::TKeptPart& part : loaded->Parts)
            if (plan.Skipped.count(part.Name) == 0) zip.AddBytes(part.Name, part.Data);
    // The zip is closed before the commit, so a failure while finishing it never reaches the
    // commit and the target is never replaced.
    zip.Close();
    file.Commit();
}

}  // namespace

void SavePackage(const TWorkbookModel& model, const std::string& fileName) {
    WithExcelErrors([&] { Save(model, fileName); });
}

}  // namespace office::excel
