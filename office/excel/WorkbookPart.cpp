// xl/workbook.xml: the sheets in their tab order; the active sheet is the one shown. An opened
// workbook's part is its kept tree with the sheets list made anew and sheet-local names
// following their sheets to their new positions.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>

#include "office/excel/Parts.h"
#include "office/package/KeptMarkup.h"
#include "office/package/Package.h"

namespace office::excel {

void AssembleWorkbookPart(TXmlOut& out, const TWorkbookModel& model, const std::vector<std::string>& sheetRelIds) {
    out.Declaration();
    out.Raw("<workbook").Attr("xmlns", ns::Main).Attr("xmlns:r", package::ns::Rels).Raw(">");
    out.Raw(model.Date1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>");
    out.Raw("<bookViews><workbookView").Attr("activeTab", static_cast<std::int64_t>(model.ActiveIndex()));
    out.Raw("/></bookViews><sheets>");
    for (std::size_t i = 0; i < model.Sheets.size(); ++i)
        out.Raw("<sheet")
            .Attr("name", model.Sheets[i]->Name)
            .Attr("sheetId", static_cast<std::int64_t>(i + 1))
            .Attr("r:id", sheetRelIds[i])
            .Raw("/>");
    out.Raw("</sheets></workbook>");
}

namespace {

// The workbook's children that follow calcPr, in the schema's order.
constexpr const char* AfterCalcPr[] = {"oleSize",      "customWorkbookViews", "pivotCaches",      "smartTagPr",
                                       "smartTagTypes", "webPublishing",       "fileRecoveryPr",   "webPublishObjects",
                                       "extLst"};

void MarkForRecalculation(pugi::xml_node root) {
    pugi::xml_node calc = root.child("calcPr");
    if (!calc) {
        pugi::xml_node before;
        for (pugi::xml_node child : root.children()) {
            if (std::any_of(std::begin(AfterCalcPr), std::end(AfterCalcPr),
                            [&](const char* name) { return std::strcmp(child.name(), name) == 0; })) {
                before = child;
                break;
            }
        }
        calc = before ? root.insert_child_before("calcPr", before) : root.append_child("calcPr");
    }
    pugi::xml_attribute full = calc.attribute("fullCalcOnLoad");
    if (!full) full = calc.append_attribute("fullCalcOnLoad");
    full.set_value("1");
}

}  // namespace

void AssembleKeptWorkbookPart(TXmlOut& out, const TWorkbookModel& model, const std::vector<std::string>& sheetRelIds,
                              bool recalculate) {
    pugi::xml_document workbook;
    workbook.reset(model.Loaded->Workbook);
    pugi::xml_node root = workbook.document_element();
    pugi::xml_node sheets = root.child("sheets");
    if (!sheets) sheets = root.append_child("sheets");
    // The kept sheet elements by relationship id, and the old position of each.
    std::map<std::string, std::pair<pugi::xml_node, int>> kept;
    unsigned nextId = 1;
    int position = 0;
    for (pugi::xml_node sheet : sheets.children("sheet")) {
        kept[sheet.attribute("r:id").value()] = {sheet, position++};
        nextId = std::max(nextId, sheet.attribute("sheetId").as_uint() + 1);
    }
    pugi::xml_document list;
    pugi::xml_node fresh = list.append_child("sheets");
    std::map<int, int> moved;  // old position -> new one
    for (std::size_t i = 0; i < model.Sheets.size(); ++i) {
        const TSheetModel& sheet = *model.Sheets[i];
        const auto found = sheet.Loaded ? kept.find(sheet.Loaded->RelId) : kept.end();
        pugi::xml_node node;
        if (found != kept.end()) {
            node = fresh.append_copy(found->second.first);
            moved[found->second.second] = static_cast<int>(i);
        } else {
            node = fresh.append_child("sheet");
            // The prefix is declared where the new element stands when the root does not.
            if (!root.attribute("xmlns:r")) node.append_attribute("xmlns:r") = package::ns::Rels;
            node.append_attribute("name");
            node.append_attribute("sheetId") = nextId++;
            node.append_attribute("r:id");
        }
        node.attribute("name").set_value(sheet.Name.c_str());
        node.attribute("r:id").set_value(sheetRelIds[i].c_str());
    }
    sheets.parent().insert_copy_after(fresh, sheets);
    sheets.parent().remove_child(sheets);
    for (pugi::xml_node name : root.child("definedNames").children("definedName"))
        if (pugi::xml_attribute local = name.attribute("localSheetId")) {
            const auto to = moved.find(local.as_int());
            if (to != moved.end()) local.set_value(to->second);
        }
    if (recalculate) MarkForRecalculation(root);
    // The workbook opens on the active sheet, which the first tab shown must not pass.
    pugi::xml_node views = root.child("bookViews");
    if (!views) views = root.insert_child_before("bookViews", root.child("sheets"));
    pugi::xml_node view = views.child("workbookView");
    if (!view) view = views.append_child("workbookView");
    const auto active = static_cast<unsigned>(model.ActiveIndex());
    pugi::xml_attribute tab = view.attribute("activeTab");
    if (!tab) tab = view.append_attribute("activeTab");
    tab.set_value(active);
    if (pugi::xml_attribute first = view.attribute("firstSheet"); first && first.as_uint() > active) first.set_value(active);
    package::WriteTree(out, workbook);
}

}  // namespace office::excel
