// Reading a workbook with the package layer and pugixml: the package structure first, then
// shared strings, styles and each sheet. A sheet's cells go into the model; the cells the
// model cannot hold stay as their markup in the sheet's tree, and the rest of the tree is
// written back around the model's own elements.
#include "office/excel/WorkbookLoader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>

#include "office/excel/BiffReader.h"
#include "office/excel/CellRef.h"
#include "office/excel/CellText.h"
#include "office/excel/ExcelErrors.h"
#include "office/excel/Measure.h"
#include "office/excel/Parts.h"
#include "office/excel/StylesPart.h"
#include "office/package/KeptMarkup.h"
#include "office/package/ZipReader.h"
#include "platform/rtl/FileName.h"

namespace office::excel {

namespace {

using package::TKeptPart;

// The Strict form's namespace for the workbook root. Build checks for it before the usual-markup
// check, so that a Strict package gets its own reason rather than the generic one.
constexpr const char* StrictMain = "http://purl.oclc.org/ooxml/spreadsheetml/main";
// The relationship type of the calculation chain. Build leaves the chain's part out of the kept
// parts, so it is dropped on save.
constexpr const char* CalcChainType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain";
// The styles used when the workbook names no styles part. It has one cell format, which ReadStyles
// needs in order not to fail, and StyleOf needs as the fallback at index 0.
constexpr const char* EmptyStyles =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
    "patternType=\"gray125\"/></fill></fills><borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/>"
    "</border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
    "</cellStyleXfs><cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "</cellXfs></styleSheet>";

// Compares the node's name as written, prefix included, so a prefixed element never matches.
bool Is(pugi::xml_node node, const char* name) { return std::strcmp(node.name(), name) == 0; }

// The text of a shared string or inline string: its t, or the t of its runs; phonetic runs
// left out; the _xHHHH_ escapes undone.
std::string Unescaped(std::string_view text) {
    // Copies text byte by byte and replaces only a complete `_x` + four hex digits + `_` group.
    // Anything else, such as `_x12_` or `_xZZZZ_`, passes through unchanged.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound check `i + 6 < size` makes sure the closing underscore is inside the text
        // before it is read.
        if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
            unsigned code = 0;
            bool hex = true;
            for (std::size_t k = i + 2; k < i + 6 && hex; ++k) {
                const char c = text[k];
                hex = std::isxdigit(static_cast<unsigned char>(c)) != 0;
                // `c | 0x20` lowercases an ASCII hex letter, so 'A'..'F' and 'a'..'f' both map to
                // 10..15. The value built from a non-hex character is never used, because `hex` is
                // then false.
                code = code * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
            }
            if (hex) {
                // Encodes the code point as UTF-8 in one, two or three bytes. For example,
                // `_x00E9_` gives 0xE9, which is at least 0x80 and below 0x800, so the output is
                // the two bytes 0xC3 0xA9.
                if (code < 0x80) {
                    out += static_cast<char>(code);
                } else if (code < 0x800) {
                    out += static_cast<char>(0xC0 | (code >> 6));
                    out += static_cast<char>(0x80 | (code & 0x3F));
                } else {
                    out += static_cast<char>(0xE0 | (code >> 12));
                    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (code & 0x3F));
                }
                // Skips the remaining six characters of the escape; the loop's ++i moves past the
                // seventh.
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// A shared-string index: plain digits only. Anything else ("1e+05", "12abc") names no text,
// rather than the text of whatever digits it starts with.
unsigned IndexOf(std::string_view text) {
    unsigned index = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
    // Requires that the whole text was consumed and that it was not empty. Otherwise it returns
    // ~0u, which is never below the string count, so the caller treats it as a missing text.
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? index : ~0u;
}

// Turns the file's ARGB hex into the model's colour with red in the low byte and blue in the third
// byte, dropping alpha. For example, "FF112233" gives 0x332211. Anything other than eight
// characters gives NoColor.
std::int32_t ColorOf(pugi::xml_node color) {
    const char* rgb = color.attribute("rgb").value();
    if (std::strlen(rgb) != 8) return NoColor;
    const unsigned long argb = std::strtoul(rgb, nullptr, 16);
    return static_cast<std::int32_t>(((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16));
}

// Holds the state of one load: the package entries, the model being filled, and the tables that
// map the file's string and format indices to the model's. Build must run first; the Read methods
// depend on its order.
class TLoader {
public:
    explicit TLoader(std::string name) : FName(std::move(name)) {}

    // Every failure of the load goes through here as the cannot-open error carrying the file's
    // name and the reason.
    [[noreturn]] void Fail(const std::string& reason) const {
        RaiseExcelError(TExcelError::CannotOpen, {FName, reason});
    }

    std::unique_ptr<TWorkbookModel> Build(std::vector<TKeptPart> entries);

private:
    // Linear search over the package entries with the package layer's part-name comparison. It
    // works only until Build moves the entries into the kept list at its end.
    TKeptPart* Find(const std::string& name) {
        for (TKeptPart& part : FEntries)
            if (package::SamePartName(part.Name, name)) return &part;
        return nullptr;
    }
    void ReadSharedStrings(const TKeptPart& part);
    void ReadStyles();
    void ReadSheet(TSheetModel& sheet);
    void ReadCells(TSheetModel& sheet, pugi::xml_node sheetData);
    void ReadColumns(TSheetModel& sheet, pugi::xml_node cols);
    void ReadPage(TSheetModel& sheet, pugi::xml_node root);
    void FindDrawing(TLoadedSheet& sheet, const std::string& relId);
    std::uint32_t StyleOf(pugi::xml_node node) const;

    std::string FName;
    std::vector<TKeptPart> FEntries;
    TWorkbookModel* FModel = nullptr;
    pugi::xml_document FStringDocument;
    // By the file's index: the model's string, or none for a rich text (kept in its cell).
    std::vector<std::optional<std::uint32_t>> FStrings;
    // The si element of each shared string, by the file's index. ReadCells copies a rich text's
    // runs from it, so FStringDocument has to outlive every sheet read.
    std::vector<pugi::xml_node> FStringItems;
    // Indexed by the file's xf number; ReadStyles fails the load when it ends empty, so index 0
    // always exists for StyleOf.
    std::vector<std::uint32_t> FStyles;  // the model's style of each of the file's cell formats
};

// Appends exactly one entry to FStrings and to FStringItems for each si, so both stay aligned with
// the file's shared-string indices.
void TLoader::ReadSharedStrings(const TKeptPart& part) {
    package::ParsePart(FStringDocument, part, FName);
    for (pugi::xml_node si : FStringDocument.document_element().children("si")) {
        FStringItems.push_back(si);
        // A string with runs has no single model text; its null entry tells ReadCells to keep the
        // cell with the runs inline.
        if (si.child("r")) {
            FStrings.push_back(std::nullopt);
            continue;
        }
        // Only the si's direct t child is read; the model's string table dedupes, so equal texts
        // share one model index.
        FStrings.push_back(FModel->Strings.Add(ValidUtf8(Unescaped(si.child("t").text().get()))));
    }
}

// Each of the file's cell formats becomes a style of the model that stands for it (written
// back as it was) and carries what the model reads of it: font, solid fill, borders, number
// format and horizontal alignment.
void TLoader::ReadStyles() {
    // Needs loaded.Styles already parsed, either from the part or from EmptyStyles, which Build
    // does just before calling this.
    TLoadedWorkbook& loaded = *FModel->Loaded;
    const pugi::xml_node root = loaded.Styles.document_element();
    // Custom number formats by id. In the lookup below, a custom code takes precedence over a
    // built-in format with the same id.
    std::map<int, std::string> formats;
    for (pugi::xml_node f : root.child("numFmts").children("numFmt"))
        formats[f.attribute("numFmtId").as_int()] = ValidUtf8(f.attribute("formatCode").value());
    std::vector<std::uint32_t> fonts;
    for (pugi::xml_node f : root.child("fonts").children("font")) {
        TFontSpec font;
        if (f.child("name")) font.Name = ValidUtf8(f.child("name").attribute("val").value());
        // A sz without a val gives 11. A font with no sz keeps TFontSpec's own size.
        if (f.child("sz")) font.Size = f.child("sz").attribute("val").as_double(11);
        // A b or i element with no val means on; val="0" or "false" turns it off.
        font.Bold = f.child("b") && f.child("b").attribute("val").as_bool(true);
        font.Italic = f.child("i") && f.child("i").attribute("val").as_bool(true);
        // Any u other than val="none" counts as underlined, including u with no val.
        font.Underline = f.child("u") && std::strcmp(f.child("u").attribute("val").value(), "none") != 0;
        font.Color = ColorOf(f.child("color"));
        fonts.push_back(FModel->Styles.Fonts.Index(font));
    }
    std::vector<std::uint32_t> fills;
    for (pugi::xml_node f : root.child("fills").children("fill")) {
        const pugi::xml_node pattern = f.child("patternFill");
        const std::int32_t color =
            std::strcmp(pattern.attribute("patternType").value(), "solid") == 0 ? ColorOf(pattern.child("fgColor")) : NoColor;
        // Fill 0 of the model stands for no fill, so every non-solid pattern, and a solid one
        // without an rgb colour, maps there.
        fills.push_back(color == NoColor ? 0 : FModel->Styles.Fills.Index(color));
    }
    std::vector<std::uint32_t> borders;
    for (pugi::xml_node b : root.child("borders").children("border")) {
        TBorderSpec border;
        border.Left = static_cast<std::int16_t>(LineStyleCode(b.child("left").attribute("style").value()));
        border.Right = static_cast<std::int16_t>(LineStyleCode(b.child("right").attribute("style").value()));
        border.Top = static_cast<std::int16_t>(LineStyleCode(b.child("top").attribute("style").value()));
        border.Bottom = static_cast<std::int16_t>(LineStyleCode(b.child("bottom").attribute("style").value()));
        borders.push_back(FModel->Styles.Borders.Index(border));
    }
    // Maps a file's font, fill or border id to the model's index. A missing or out-of-range id
    // falls back to 0 rather than failing.
    const auto pick = [](const std::vector<std::uint32_t>& table, pugi::xml_attribute id) {
        const unsigned index = id.as_uint();
        return index < table.size() ? table[index] : 0u;
    };
    for (pugi::xml_node xf : root.child("cellXfs").children("xf")) {
        TStyle style;
        style.Font = pick(fonts, xf.attribute("fontId"));
        style.Fill = pick(fills, xf.attribute("fillId"));
        style.Border = pick(borders, xf.attribute("borderId"));
        const int formatId = xf.attribute("numFmtId").as_int();
        // Uses `formats[formatId]` only after count() has confirmed the key, so the map never
        // gains an entry here.
        std::string format = formats.count(formatId) != 0 ? formats[formatId] : std::string(BuiltInNumberFormat(formatId));
        // When neither table knows the id, ids 14 and 22 get a plain date and a date-time code;
        // every other unknown id is General.
        if (format.empty()) format = formatId == 14 ? "m/d/yyyy" : formatId == 22 ? "m/d/yyyy h:mm" : "General";
        style.NumberFormat = FModel->Styles.NumberFormats.Index(format);
        style.Alignment = AlignmentCode(xf.child("alignment").attribute("horizontal").value());
        // Kept records the file's xf number, so the style writes back as that format. It also
        // makes two file formats with equal contents stay distinct styles in the model's table.
        style.Kept = static_cast<std::int32_t>(FStyles.size());
        FStyles.push_back(FModel->Styles.Add(style));
    }
    // Records how many cell formats came from the file, before any are added by editing.
    loaded.FileXfCount = static_cast<std::uint32_t>(FStyles.size());
    if (FStyles.empty()) Fail("its styles have no cell formats");
}

std::uint32_t TLoader::StyleOf(pugi::xml_node node) const {
    // A missing s attribute reads as 0, the file's first cell format. An index past the table also
    // falls back to that format.
    const unsigned index = node.attribute("s").as_uint();
    return index < FStyles.size() ? FStyles[index] : FStyles[0];
}

void TLoader::ReadColumns(TSheetModel& sheet, pugi::xml_node cols) {
    for (pugi::xml_node col : cols.children("col")) {
        const int first = col.attribute("min").as_int();
        // Clamps max to the last column, so a col reaching beyond the sheet is cut short. A min
        // outside the range, or a max below min, fails the load.
        const int last = std::min(col.attribute("max").as_int(), MaxColumns);
        if (first < 1 || first > MaxColumns || last < first) Fail("a column of a sheet is out of range");
        const double fileWidth = col.attribute("width").as_double(-1);
        double width = -1;
        if (fileWidth >= 0 && col.attribute("customWidth").as_bool()) {
            // Converts a custom width in characters to whole pixels, then back to characters
            // without the cell padding, rounded to hundredths and never below zero. -1 stands for
            // the default width.
            const double pixels = std::trunc((256 * fileWidth + std::trunc(128 / DigitWidth)) / 256 * DigitWidth);
            width = std::max(0.0, std::trunc((pixels - CellPadding) / DigitWidth * 100 + 0.5) / 100);
        }
        // A col element covers min..max, so every column in the span gets the same width, hidden
        // state and style.
        for (int c = first; c <= last; ++c) {
            TColumnData& data = sheet.EditColumn(c);
            data.Width = width;
            data.Hidden = col.attribute("hidden").as_bool();
            if (col.attribute("style")) {
                data.HasStyle = true;
                const unsigned index = col.attribute("style").as_uint();
                // An out-of-range column style falls back to the first file format, as StyleOf
                // does for cells and rows.
                data.Style = index < FStyles.size() ? FStyles[index] : FStyles[0];
            }
        }
    }
}

void TLoader::ReadCells(TSheetModel& sheet, pugi::xml_node sheetData) {
    // Needs ReadStyles and ReadSharedStrings done, because cells index FStyles and FStrings.
    TLoadedSheet& loaded = *sheet.Loaded;
    int rowNumber = 0;
    for (pugi::xml_node row : sheetData.children("row")) {
        // A row without r is taken as the one after the previous row, starting from 1.
        rowNumber = row.attribute("r") ? row.attribute("r").as_int() : rowNumber + 1;
        // A row number whose row already holds cells, meaning a repeat or one that goes back,
        // fails. A row that was touched but has no cells yet passes.
        if (rowNumber < 1 || rowNumber > MaxRows || (sheet.RowCount() >= rowNumber && sheet.Row(rowNumber)->Cells.size() > 0))
            Fail("a row of a sheet is out of range or out of order");
        TRowData& data = sheet.EditRow(rowNumber);
        if (row.attribute("ht") && row.attribute("customHeight").as_bool())
            data.Height = static_cast<float>(std::clamp(row.attribute("ht").as_double(), 0.0, 409.0));
        data.Hidden = row.attribute("hidden").as_bool();
        if (row.attribute("customFormat").as_bool()) {
            data.HasStyle = true;
            // customFormat makes the row's s the style of its empty cells, through StyleAt.
            data.Style = StyleOf(row);
        }
        int column = 0;
        for (pugi::xml_node c : row.children("c")) {
            if (c.attribute("r")) {
                const std::optional<TArea> at = ParseArea(c.attribute("r").value());
                // A cell's r must name a single cell on the current row; a range or a cell on
                // another row fails the load.
                if (!at || at->Top != rowNumber || at->Top != at->Bottom || at->Left != at->Right)
                    Fail(std::string("the cell reference '") + c.attribute("r").value() + "' of a sheet is not valid");
                column = at->Left;
            } else {
                ++column;
            }
            // Stored columns are 0-based, so `back().Column + 1` is the previous cell's 1-based
            // column. With the previous cell in column 3 (stored 2), a next cell in column 3
            // fails, since 2+1 >= 3, and column 4 passes.
            if (column < 1 || column > MaxColumns || (!data.Cells.empty() && data.Cells.back().Column + 1 >= column))
                Fail("a cell of a sheet is out of range or out of order");
            TCell& cell = sheet.EditCell(rowNumber, column);
            // EditCell gives a new cell the inherited row or column style; the cell's own s
            // replaces it here.
            cell.Style = StyleOf(c);
            const std::string_view type = c.attribute("t").value();
            const pugi::xml_node v = c.child("v");
            const bool formula = static_cast<bool>(c.child("f"));
            // A number cell without v stays a blank cell that keeps only its style.
            if (!formula && (type.empty() || type == "n")) {
                if (!v) continue;
                // A v with no text reads as the NaN default, and an infinite value is also
                // rejected.
                const double number = v.text().as_double(NAN);
                if (!std::isfinite(number)) Fail("a number of a sheet is not valid");
                cell.Kind = TCellKind::Number;
                cell.Number = number;
                continue;
            }
            if (!formula && type == "b") {
                cell.Kind = TCellKind::Boolean;
                // Any non-zero integer reads as true and is stored as 1.
                cell.Number = v.text().as_int() != 0 ? 1 : 0;
                continue;
            }
            if (!formula && type == "s") {
                const unsigned index = IndexOf(v.text().get());
                // A malformed index (IndexOf's ~0u) or one past the shared strings fails the load.
                if (index >= FStrings.size()) Fail("a cell of a sheet names a text that does not exist");
                if (FStrings[index]) {
                    cell.Kind = TCellKind::String;
                    cell.String = *FStrings[index];
                    continue;
                }
                // A rich text is kept in its cell, as an inline text.
                c.attribute("t").set_value("inlineStr");
                c.remove_child("v");
                pugi::xml_node is = c.append_child("is");
                for (pugi::xml_node child : FStringItems[index].children()) is.append_copy(child);
            }
            // Formulas with their cached values, errors, inline and formula texts: kept whole.
            cell.Kind = TCellKind::Kept;
            // For a kept cell, String holds its position in KeptCells rather than a string index.
            cell.String = static_cast<std::uint32_t>(loaded.KeptCells.size());
            loaded.KeptCells.push_back(c);
        }
    }
}

void TLoader::ReadPage(TSheetModel& sheet, pugi::xml_node root) {
    TPageData& page = sheet.Page;
    if (const pugi::xml_node margins = root.child("pageMargins")) {
        // The file gives margins in inches and the model holds points, so values are multiplied by
        // 72. A missing attribute keeps the model's current value, converted to inches for the
        // default and back.
        page.Left = margins.attribute("left").as_double(page.Left / 72) * 72;
        page.Right = margins.attribute("right").as_double(page.Right / 72) * 72;
        page.Top = margins.attribute("top").as_double(page.Top / 72) * 72;
        page.Bottom = margins.attribute("bottom").as_double(page.Bottom / 72) * 72;
        page.Header = margins.attribute("header").as_double(page.Header / 72) * 72;
        page.Footer = margins.attribute("footer").as_double(page.Footer / 72) * 72;
    }
    const std::string_view orientation = root.child("pageSetup").attribute("orientation").value();
    // 2 for landscape, 1 for portrait, 0 when the file names no orientation or another one.
    page.Orientation = orientation == "landscape" ? 2 : orientation == "portrait" ? 1 : 0;
    // Only the on/off state of protection is read; the model's protection starts from its
    // defaults.
    if (root.child("sheetProtection").attribute("sheet").as_bool()) sheet.Protection = TProtectionData();
}

// The drawing part the sheet's relationship `relId` names, when the package holds it.
void TLoader::FindDrawing(TLoadedSheet& sheet, const std::string& relId) {
    // Without the sheet's relationships part there is no drawing to find, and the drawing fields
    // stay unset.
    const TKeptPart* rels = Find(package::RelsPartOf(sheet.PartName));
    if (rels == nullptr) return;
    for (const package::TRelationship& rel : package::ReadRelationships(*rels, FName).Items) {
        // Matches the id among drawing relationships with an internal target only. When several
        // match, the last whose target is in the package wins.
        if (rel.Id != relId || rel.Type != reltype::Drawing || !rel.TargetMode.empty()) continue;
        if (const TKeptPart* part = Find(package::ResolveTarget(package::PartFolder(sheet.PartName), rel.Target))) {
            sheet.DrawingPart = part->Name;
            sheet.DrawingRelId = relId;
        }
    }
}

void TLoader::ReadSheet(TSheetModel& sheet) {
    TLoadedSheet& loaded = *sheet.Loaded;
    // PartName has already been matched to the package's own spelling by Build.
    TKeptPart* part = Find(loaded.PartName);
    if (part == nullptr) Fail("its sheet '" + sheet.Name + "' has no part");
    package::ParsePart(loaded.Tree, *part, FName);
    const pugi::xml_node root = loaded.Tree.document_element();
    if (!Is(root, "worksheet")) Fail("its sheet '" + sheet.Name + "' is not a worksheet");
    // The root must carry the main namespace as its default namespace, which rules out prefixed
    // markup.
    if (std::strcmp(root.attribute("xmlns").value(), ns::Main) != 0)
        Fail("its sheet '" + sheet.Name + "' is not in the usual markup");
    // Columns are read before cells, so column styles are in place when EditCell gives new cells
    // their inherited style.
    ReadColumns(sheet, root.child("cols"));
    ReadCells(sheet, root.child("sheetData"));
    ReadPage(sheet, root);
    // A drawing is noted even when its part cannot be found. FindDrawing then leaves DrawingPart
    // empty.
    loaded.HasDrawing = static_cast<bool>(root.child("drawing"));
    if (loaded.HasDrawing) FindDrawing(loaded, root.child("drawing").attribute("r:id").value());
    if (const pugi::xml_node pane = root.child("sheetViews").child("sheetView").child("pane");
        std::strcmp(pane.attribute("state").value(), "frozen") == 0) {
        // Only a frozen pane counts. ySplit and xSplit are the frozen row and column counts,
        // limited to leave at least one of each unfrozen.
        sheet.FrozenRows = std::clamp(pane.attribute("ySplit").as_int(), 0, MaxRows - 1);
        sheet.FrozenColumns = std::clamp(pane.attribute("xSplit").as_int(), 0, MaxColumns - 1);
    }
}

// Reads in dependency order: content types, package relationships, the workbook part, its
// relationships, shared strings, styles, then each sheet. The parts it rewrites are removed from
// the kept list last.
std::unique_ptr<TWorkbookModel> TLoader::Build(std::vector<TKeptPart> entries) {
    FEntries = std::move(entries);
    auto model = std::make_unique<TWorkbookModel>();
    FModel = model.get();
    model->Loaded = std::make_unique<TLoadedWorkbook>();
    TLoadedWorkbook& loaded = *model->Loaded;

    const TKeptPart* types = Find("[Content_Types].xml");
    if (types == nullptr) Fail("it is not a workbook package (it has no content types)");
    loaded.ContentTypes = package::ReadContentTypes(*types, FName);
    const TKeptPart* packageRels = Find("_rels/.rels");
    if (packageRels == nullptr) Fail("it has no workbook part");
    const package::TRelationships rootRels = package::ReadRelationships(*packageRels, FName);
    const package::TRelationship* office = rootRels.Find(package::reltype::OfficeDocument);
    if (office == nullptr) Fail("it has no workbook part");
    loaded.PackageRels = packageRels->Data;
    // The package relationships' targets are relative to the package root, hence the empty folder.
    TKeptPart* main = Find(package::ResolveTarget("", office->Target));
    if (main == nullptr) Fail("it has no workbook part");
    loaded.WorkbookPart = main->Name;
    const std::string type = loaded.ContentTypes.TypeOf(main->Name);
    if (type != contenttype::Workbook && type != contenttype::Template && type != contenttype::MacroWorkbook &&
        type != contenttype::MacroTemplate)
        Fail("its main part is not a workbook (" + (type.empty() ? "no type" : type) + ")");
    package::ParsePart(loaded.Workbook, *main, FName);
    const pugi::xml_node root = loaded.Workbook.document_element();
    // Checked before the generic namespace test so the Strict form gets its own reason.
    if (std::strcmp(root.attribute("xmlns").value(), StrictMain) == 0)
        Fail("it is saved as Strict Open XML, which is not supported");
    if (!Is(root, "workbook") || std::strcmp(root.attribute("xmlns").value(), ns::Main) != 0)
        Fail("its workbook part is not in the usual markup");
    // Dates count from 1904 only when the workbook says so; a missing attribute means the 1900
    // system.
    model->Date1904 = root.child("workbookPr").attribute("date1904").as_bool();
    const std::string folder = package::PartFolder(main->Name);
    if (const TKeptPart* rels = Find(package::RelsPartOf(main->Name)))
        loaded.WorkbookRels = package::ReadRelationships(*rels, FName);

    // Shared strings are optional. Without them any cell of type s fails, because FStrings is
    // empty.
    if (const package::TRelationship* strings = loaded.WorkbookRels.Find(reltype::SharedStrings))
        if (const TKeptPart* part = Find(package::ResolveTarget(folder, strings->Target))) {
            loaded.SharedStringsPart = part->Name;
            ReadSharedStrings(*part);
        }
    const TKeptPart* styles = nullptr;
    if (const package::TRelationship* rel = loaded.WorkbookRels.Find(reltype::Styles))
        styles = Find(package::ResolveTarget(folder, rel->Target));
    if (styles != nullptr) {
        loaded.StylesPart = styles->Name;
        package::ParsePart(loaded.Styles, *styles, FName);
    } else {
        // With no styles part, StylesPart stays empty and the built-in styles stand in.
        loaded.Styles.load_string(EmptyStyles);
    }
    ReadStyles();

    for (pugi::xml_node node : root.child("sheets").children("sheet")) {
        const std::string name = ValidUtf8(node.attribute("name").value());
        const std::string id = node.attribute("r:id").value();
        const package::TRelationship* rel = nullptr;
        // Finds the sheet's relationship by id, with the last match winning. An r:id with no
        // relationship fails the load.
        for (const package::TRelationship& item : loaded.WorkbookRels.Items)
            if (item.Id == id) rel = &item;
        if (rel == nullptr) Fail("its sheet '" + name + "' has no part");
        // Sheets are appended in the file's order, so model positions match the file's sheet
        // indices used by activeTab.
        TSheetModel& sheet = model->InsertSheet(model->Sheets.size(), name);
        sheet.Loaded = std::make_unique<TLoadedSheet>();
        sheet.Loaded->RelId = id;
        sheet.Loaded->PartName = package::ResolveTarget(folder, rel->Target);
        if (rel->Type != reltype::Worksheet) {
            // Sheets that are not worksheets are not parsed. Their part stays in the kept list and
            // is written back whole.
            sheet.Loaded->Whole = true;  // a chart sheet or the like
            continue;
        }
        // Replaces the resolved name with the package's spelling of it, when the part exists.
        // ReadSheet then finds the part or fails.
        if (TKeptPart* part = Find(sheet.Loaded->PartName)) sheet.Loaded->PartName = part->Name;
        ReadSheet(sheet);
    }
    if (model->Sheets.empty()) Fail("it has no sheets");
    // A missing activeTab reads as 0, the first sheet. An out-of-range one leaves Active unset,
    // which ActiveIndex reports as 0.
    const unsigned activeTab = root.child("bookViews").child("workbookView").attribute("activeTab").as_uint();
    if (activeTab < model->Sheets.size()) model->Active = model->Sheets[activeTab].get();

    // The parts written anew leave the kept list; the calculation chain goes, as the
    // application rebuilds it from the formulas.
    std::vector<std::string> rewritten = {"[Content_Types].xml", "_rels/.rels", loaded.WorkbookPart,
                                          package::RelsPartOf(loaded.WorkbookPart), loaded.StylesPart,
                                          loaded.SharedStringsPart};
    // The chain's part joins the rewritten list only to leave the kept list; nothing writes it, so
    // the saved package has none.
    if (const package::TRelationship* chain = loaded.WorkbookRels.Find(CalcChainType))
        rewritten.push_back(package::ResolveTarget(folder, chain->Target));
    for (const auto& sheet : model->Sheets)
        if (!sheet->Loaded->Whole) rewritten.push_back(sheet->Loaded->PartName);
    for (TKeptPart& part : FEntries) {
        bool written = false;
        // Empty names, such as a missing styles or shared-strings part, match nothing, so they are
        // skipped.
        for (const std::string& name : rewritten) written = written || (!name.empty() && package::SamePartName(name, part.Name));
        // Moves each entry into the kept list, which leaves FEntries hollow. Nothing may call Find
        // after this point.
        if (!written) loaded.Parts.push_back(std::move(part));
    }
    return model;
}

}  // namespace

std::unique_ptr<TWorkbookModel> LoadWorkbookFromMemory(const std::string& data, const std::string& name) {
    // Legacy content is recognised before any zip reading and goes to the BIFF loader.
    if (IsLegacyWorkbook(data)) return LoadBiffWorkbookFromMemory(data, name);
    // WithExcelErrors runs the load so that failures come out as the workbook errors.
    return WithExcelErrors([&] { return TLoader(name).Build(package::ReadZipMemory(data, name)); });
}

std::unique_ptr<TWorkbookModel> LoadWorkbook(const std::string& fileName) {
    // A missing file is reported as not found before any reading.
    if (!platform::FileExists(fileName)) RaiseExcelError(TExcelError::FileNotFound, {fileName});
    // The legacy formats are known by their first bytes, whatever the file's extension.
    char head[8] = {};
    std::ifstream in(fileName, std::ios::binary);
    in.read(head, sizeof head);
    // gcount() limits the check to the bytes actually read, so a file shorter than eight bytes is
    // tested on what it has.
    if (IsLegacyWorkbook(std::string_view(head, static_cast<std::size_t>(in.gcount())))) return LoadBiffWorkbook(fileName);
    return WithExcelErrors([&] { return TLoader(fileName).Build(package::ReadZipFile(fileName)); });
}

}  // namespace office::excel
