// The packager: works out the content types, relationships and part names the model needs,
// then adds the parts to the zip in the order listed in Packager.h.
#include "office/excel/Packager.h"

#include <deque>
#include <set>

#include "office/excel/ExcelErrors.h"
#include "office/excel/Parts.h"
#include "office/package/Package.h"
#include "office/package/Parts.h"
#include "office/package/SafeFile.h"
#include "office/package/ZipWriter.h"

namespace office::excel {

namespace {

using package::TContentTypes;
using package::TRelationships;

constexpr const char* WorkbookPartName = "xl/workbook.xml";

struct TSheetPlan {
    std::string PartName;
    std::string RelId;  // in the workbook's relationships
    TRelationships Rels;
    std::string DrawingPart;
    TRelationships DrawingRels;
    std::vector<std::string> ImageRelIds;  // by image index - 1, for the drawing
};

struct TPlan {
    TContentTypes ContentTypes;
    TRelationships PackageRels;
    TRelationships WorkbookRels;
    std::vector<TSheetPlan> Sheets;
    std::vector<std::string> MediaParts;  // by image index - 1
};

TPlan MakePlan(const TWorkbookModel& model) {
    TPlan plan;
    TContentTypes& types = plan.ContentTypes;
    types.EnsureDefault("rels", package::contenttype::Relationships);
    types.EnsureDefault("xml", package::contenttype::Xml);
    types.SetOverride(std::string("/") + WorkbookPartName, contenttype::Workbook);
    types.SetOverride("/xl/styles.xml", contenttype::Styles);
    types.SetOverride("/xl/sharedStrings.xml", contenttype::SharedStrings);
    plan.PackageRels.Add(package::reltype::OfficeDocument, WorkbookPartName);

    for (std::size_t i = 0; i < model.Images().size(); ++i) {
        const TImage& image = model.Images()[i];
        plan.MediaParts.push_back("xl/media/image" + std::to_string(i + 1) + "." + image.Extension);
        types.EnsureDefault(image.Extension, image.ContentType);
    }
    int drawings = 0;
    for (std::size_t i = 0; i < model.Sheets.size(); ++i) {
        const TSheetModel& sheet = *model.Sheets[i];
        TSheetPlan sheetPlan;
        sheetPlan.PartName = "xl/worksheets/sheet" + std::to_string(i + 1) + ".xml";
        sheetPlan.RelId = plan.WorkbookRels.Add(reltype::Worksheet, sheetPlan.PartName.substr(3));
        types.SetOverride("/" + sheetPlan.PartName, contenttype::Worksheet);
        if (!sheet.Pictures.empty()) {
            sheetPlan.DrawingPart = "xl/drawings/drawing" + std::to_string(++drawings) + ".xml";
            sheetPlan.Rels.Add(reltype::Drawing, "../drawings/" + sheetPlan.DrawingPart.substr(12));
            types.SetOverride("/" + sheetPlan.DrawingPart, contenttype::Drawing);
            sheetPlan.ImageRelIds.assign(model.Images().size(), "");
            for (const TPlacedPicture& picture : sheet.Pictures) {
                std::string& id = sheetPlan.ImageRelIds[picture.Image - 1];
                if (id.empty())
                    id = sheetPlan.DrawingRels.Add(package::reltype::Image,
                                                   "../media/" + plan.MediaParts[picture.Image - 1].substr(9));
            }
        }
        plan.Sheets.push_back(std::move(sheetPlan));
    }
    plan.WorkbookRels.Add(reltype::Styles, "styles.xml");
    plan.WorkbookRels.Add(reltype::SharedStrings, "sharedStrings.xml");
    return plan;
}

void Save(const TWorkbookModel& model, const std::string& fileName) {
    const TPlan plan = MakePlan(model);
    std::vector<std::string> sheetRelIds;
    for (const TSheetPlan& sheet : plan.Sheets) sheetRelIds.push_back(sheet.RelId);
    std::deque<TSheetPartContext> contexts;  // alive until the zip is closed

    package::TSafeFile file(fileName);
    package::TZipWriter zip(file.Descriptor(), fileName);
    // 1, 2
    zip.AddSmall("[Content_Types].xml",
                 [&](TXmlOut& out) { package::AssembleContentTypesPart(out, plan.ContentTypes); });
    zip.AddSmall("_rels/.rels", [&](TXmlOut& out) { package::AssembleRelationshipsPart(out, plan.PackageRels); });
    // 3, 4
    zip.AddSmall(WorkbookPartName, [&](TXmlOut& out) { AssembleWorkbookPart(out, model, sheetRelIds); });
    zip.AddSmall(package::RelsPartOf(WorkbookPartName),
                 [&](TXmlOut& out) { package::AssembleRelationshipsPart(out, plan.WorkbookRels); });
    // 5, 6
    zip.AddSmall("xl/styles.xml", [&](TXmlOut& out) { AssembleStylesPart(out, model); });
    zip.AddStreamed("xl/sharedStrings.xml", [&](TXmlOut& out) { return AssembleSharedStringsPart(out, model); });
    // 7, 8
    for (std::size_t i = 0; i < plan.Sheets.size(); ++i) {
        const TSheetPlan& sheetPlan = plan.Sheets[i];
        const TSheetPartContext& context = contexts.emplace_back(TSheetPartContext{
            model, *model.Sheets[i], i == 0, sheetPlan.DrawingPart.empty() ? "" : sheetPlan.Rels.Items.front().Id});
        zip.AddStreamed(sheetPlan.PartName, [&context](TXmlOut& out) { return AssembleWorksheetPart(out, context); });
        if (sheetPlan.Rels.Items.empty()) continue;
        zip.AddSmall(package::RelsPartOf(sheetPlan.PartName),
                     [&sheetPlan](TXmlOut& out) { package::AssembleRelationshipsPart(out, sheetPlan.Rels); });
        const TSheetModel& sheet = *model.Sheets[i];
        zip.AddSmall(sheetPlan.DrawingPart,
                     [&sheet, &sheetPlan](TXmlOut& out) { AssembleDrawingPart(out, sheet, sheetPlan.ImageRelIds); });
        zip.AddSmall(package::RelsPartOf(sheetPlan.DrawingPart),
                     [&sheetPlan](TXmlOut& out) { package::AssembleRelationshipsPart(out, sheetPlan.DrawingRels); });
    }
    // 9
    for (std::size_t i = 0; i < plan.MediaParts.size(); ++i) zip.AddBytes(plan.MediaParts[i], model.Images()[i].Data);
    zip.Close();
    file.Commit();
}

}  // namespace

void SavePackage(const TWorkbookModel& model, const std::string& fileName) {
    WithExcelErrors([&] { Save(model, fileName); });
}

}  // namespace office::excel
