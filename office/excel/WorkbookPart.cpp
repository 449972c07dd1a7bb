// xl/workbook.xml: the sheets in their tab order; the first tab is the one shown.
#include "office/excel/Parts.h"
#include "office/package/Package.h"

namespace office::excel {

void AssembleWorkbookPart(TXmlOut& out, const TWorkbookModel& model, const std::vector<std::string>& sheetRelIds) {
    out.Declaration();
    out.Raw("<workbook").Attr("xmlns", ns::Main).Attr("xmlns:r", package::ns::Rels).Raw(">");
    out.Raw(model.Date1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>");
    out.Raw("<bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>");
    for (std::size_t i = 0; i < model.Sheets.size(); ++i)
        out.Raw("<sheet")
            .Attr("name", model.Sheets[i]->Name)
            .Attr("sheetId", static_cast<std::int64_t>(i + 1))
            .Attr("r:id", sheetRelIds[i])
            .Raw("/>");
    out.Raw("</sheets></workbook>");
}

}  // namespace office::excel
