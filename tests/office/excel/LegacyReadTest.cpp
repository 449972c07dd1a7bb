// Opening the legacy workbook formats: files of our own saved again unchanged as xlrd reads
// them, a file that LibreOffice wrote, BIFF2 to BIFF4 worksheets built record by record, and
// the files that must be refused or fail as damaged.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "office/excel/BiffReader.h"
#include "office/excel/Protection.h"
#include "office/excel/WorkbookLoader.h"
#include "tests/office/excel/ExcelTestSupport.h"
#include "tests/office/excel/LegacyFixtures.h"
#include "tests/support/Expect.h"

using namespace exceltest;
using office::excel::LoadWorkbook;
using office::excel::LoadWorkbookFromMemory;
using office::excel::TCellKind;
using office::excel::TSheetModel;
using office::excel::TWorkbookModel;

namespace {

// Runs xls_dump.py on the file with the system Python and returns its text for the caller to
// compare. A failing run is recorded with EXPECT rather than ASSERT, so the output still comes
// back, and the caller's comparison shows the damage as well.
std::string DumpWithXlrd(const std::string& xls) {
    int status = 0;
    const std::string out = RunProgram({SystemPython, SourceDir() + "/xls_dump.py", xls}, status);
    EXPECT_EQ(status, 0) << "xlrd could not read " << xls << "\n" << out;
    return out;
}

// Record data built field by field.
struct TData {
    // The record body built so far. Every number is appended little-endian, the byte order BIFF
    // uses.
    std::string Bytes;
    // Keeps only the low byte. Each method returns *this so that fields chain in the order the
    // format lays them out.
    TData& U8(unsigned v) { Bytes += static_cast<char>(v & 0xFF); return *this; }
    // Low byte first: U16(0x0809) appends the bytes 09 08.
    TData& U16(unsigned v) { return U8(v).U8(v >> 8); }
    // Low half first, so U32(0x12345678) appends 78 56 34 12.
    TData& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    // Copies the double's IEEE bits with memcpy and writes the low word first, giving the eight
    // little-endian bytes of a BIFF number. For example, 1.5 has the bits 0x3FF8000000000000,
    // which come out as six zero bytes, then F8 3F.
    TData& F64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return U32(static_cast<std::uint32_t>(bits)).U32(static_cast<std::uint32_t>(bits >> 32));
    }
    // Appends the bytes unchanged, for texts and padding.
    TData& Raw(const std::string& bytes) { Bytes += bytes; return *this; }
};

// Frames a body as a record: a two-byte id, a two-byte length, then the body. With no data,
// Record(0x000A) is just the four bytes 0A 00 00 00. The length goes through U16, so a body only
// fits if it is under 65,536 bytes; the oversized cases stay far below that.
std::string Record(unsigned id, const TData& data = TData()) {
    return TData().U16(id).U16(static_cast<unsigned>(data.Bytes.size())).Raw(data.Bytes).Bytes;
}

// A BIFF8 text of 8-bit characters after a length of one or two bytes.
TData& Text8(TData& d, const std::string& text, bool longLength) {
    // A one-byte length when longLength is false, as a sheet name takes it, and a two-byte length
    // otherwise. With 8-bit characters the count of characters equals the count of bytes.
    longLength ? d.U16(static_cast<unsigned>(text.size())) : d.U8(static_cast<unsigned>(text.size()));
    // The zero option byte marks the characters as one byte each, so the text follows as raw
    // bytes.
    return d.U8(0).Raw(text);
}

// A BIFF8 workbook stream: the globals (BOF, `globals`, one BOUNDSHEET per sheet, EOF), then
// each sheet's records between its BOF and EOF.
std::string Biff8Book(const std::vector<std::string>& sheets, const std::string& globals = "",
                      unsigned sheetType = 0) {
    // The globals BOF: version 0x0600 and type 0x0005, padded with zero fields to the 16-byte
    // BIFF8 BOF body.
    const std::string bof = Record(0x0809, TData().U16(0x0600).U16(0x0005).U16(0).U16(0).U32(0).U32(0));
    // The caller's globals records go in verbatim after the BOF, ahead of the sheet list.
    std::string head = bof + globals;
    // The position of each BOUNDSHEET's four-byte stream offset. It can only be filled once the
    // sheet's BOF position is known, and that comes after the globals EOF.
    std::vector<std::size_t> patches;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        // The +4 skips the record header, so the patch lands on the first body field, the U32(0)
        // placeholder written on the next lines.
        patches.push_back(head.size() + 4);
        TData d;
        // Offset placeholder, a visibility byte of 0, then the sheet type. The chart-sheet case
        // passes 2 through sheetType.
        d.U32(0).U8(0).U8(sheetType);
        // The sheets are named S1, S2 and so on in stream order. The damage tests look these names
        // up.
        head += Record(0x0085, Text8(d, "S" + std::to_string(i + 1), false));
    }
    // The globals end here. Sheet offsets are measured after this record, so it must be appended
    // before any patching.
    head += Record(0x000A);
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        // The whole stream before this sheet is already in head, so its size is this sheet's BOF
        // offset from the stream start.
        const std::size_t at = head.size();
        // Writes the offset little-endian into the BOUNDSHEET placeholder. For example, an offset
        // of 0x0123 becomes 23 01 00 00.
        for (int k = 0; k < 4; ++k) head[patches[i] + k] = static_cast<char>((at >> (8 * k)) & 0xFF);
        // Each sheet is a worksheet BOF (type 0x0010), the caller's records and an EOF. An empty
        // string gives a sheet with no cells.
        head += Record(0x0809, TData().U16(0x0600).U16(0x0010).U16(0).U16(0).U32(0).U32(0)) + sheets[i] + Record(0x000A);
    }
    // A bare stream. Workbook or Compound wraps it into a compound file.
    return head;
}

// A compound file of the named streams, written by libgsf.
std::string Compound(const std::vector<std::pair<std::string, std::string>>& streams) {
    // libgsf needs initialising before its objects are made. The call sits here so that each
    // helper call can stand alone.
    gsf_init();
    // An in-memory output, so the compound file never touches the disk.
    GsfOutput* memory = gsf_output_memory_new();
    GsfOutfile* ole = gsf_outfile_msole_new(memory);
    for (const auto& [name, data] : streams) {
        // FALSE asks for a stream rather than a storage, and each pair becomes a top-level stream
        // under its name.
        GsfOutput* child = gsf_outfile_new_child(ole, name.c_str(), FALSE);
        gsf_output_write(child, data.size(), reinterpret_cast<const guint8*>(data.data()));
        // Each child is closed before the next one is made, which finishes its data inside the
        // compound file.
        gsf_output_close(child);
        g_object_unref(child);
    }
    // Closing the OLE outfile writes the directory and allocation tables into memory. The bytes
    // are complete only after this.
    gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    // The bytes are copied out before the last reference to the memory output is dropped below.
    const std::string bytes(reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory))),
                            static_cast<std::size_t>(gsf_output_size(memory)));
    g_object_unref(memory);
    return bytes;
}

// BIFF8 readers look for a stream named "Workbook". The BIFF5 case names its stream "Book" through
// Compound instead.
std::string Workbook(const std::string& stream) { return Compound({{"Workbook", stream}}); }

// %.15g drops trailing zeros, so 36.0 prints as "36", 45366.0 as "45366" and 1.25 as "1.25". The
// expected strings are written in that form.
std::string Num(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// Row and column are 1-based, so (2, 4) is D2. The result is "none" when no cell is stored there,
// "kind|value" for a number, text or Boolean, and "blank" for any other kind. A Boolean keeps its
// value in Number, and a text is looked up in the workbook's string table by index.
std::string Value(const TWorkbookModel& model, const TSheetModel& sheet, int row, int column) {
    const office::excel::TCell* cell = sheet.Cell(row, column);
    if (cell == nullptr) return "none";
    switch (cell->Kind) {
        case TCellKind::Number: return "n|" + Num(cell->Number);
        case TCellKind::String: return "s|" + model.Strings[cell->String];
        case TCellKind::Boolean: return std::string("b|") + (cell->Number != 0 ? "1" : "0");
        default: return "blank";
    }
}

// MessageOf gives the message the load throws, or an empty string when it throws nothing; the good
// file below relies on that empty result. The name "bad.xls" is what every damage message quotes.
std::string OpenError(const std::string& data) {
    return testsupport::MessageOf([&] { LoadWorkbookFromMemory(data, "bad.xls"); });
}

// Each test on this fixture gets its own TServer and a TScratch directory. All files these tests
// write are joined onto that directory with operator /.
class LegacyReadTest : public testing::Test {
protected:
    TServer server;
    TScratch scratch;

    // Two sheets: a frozen title row, texts, integers, a float, a date, a Boolean, fonts,
    // colours, borders, widths, a hidden column, a row height, page setup and protection.
    void Save(const std::string& file, int code, bool twoSheets = true) {
        // The same export as the format tests, with "0.00" on column B. With twoSheets false there
        // is no picture and no second sheet, which suits the formats that hold one sheet.
        OleVariant app = StartExcel();
        OleVariant book = app.Get("Workbooks").Call("Add");
        OleVariant sheet = app.Get("ActiveSheet");
        sheet.Put("Name", "Data");
        OleVariant page = sheet.Get("PageSetup");
        page.Put("LeftMargin", 36);
        page.Put("Orientation", 2);
        page.Put("LeftHeader", "Report & Co");
        page.Put("LeftFooter", "End");
        OleVariant first = sheet.Get("Columns", {1});
        first.Put("ColumnWidth", 20);
        first.Get("Font").Put("Bold", true);
        // Excel's Color takes BGR, so 0x0000FF is red and the 0x00FFFF on the next line is yellow.
        first.Get("Font").Put("Color", 0x0000FF);
        first.Get("Interior").Put("Color", 0x00FFFF);
        sheet.Get("Columns", {2}).Put("NumberFormat", "0.00");
        // -4152 is Excel's right alignment, which the dumps report as align=3.
        sheet.Get("Columns", {3}).Put("HorizontalAlignment", -4152);
        // A width of 0 hides column E, so the file carries a hidden column.
        sheet.Get("Columns", {5}).Put("ColumnWidth", 0);
        sheet.Get("Range", {"A1", "E1"}).Put("Value", RowArray({"Name", "Count", "Price", "When", "Flag"}));
        // Items 8 and 9 are the top and bottom edges of row 1.
        for (int k : {8, 9}) sheet.Get("Rows", {1}).Get("Borders").Get("Item", {k}).Put("LineStyle", -4115);
        sheet.Get("Range", {"A2", "E2"}).Put("Value", RowArray({"\xC3\x84pfel", "12", "1.25", "3/15/2024", "TRUE"}));
        // A one-character text, not the 300-character one of the format tests, because this file
        // only checks reading back unchanged.
        sheet.Get("Range", {"A3", "B3"}).Put("Value", RowArray({"x", "-7"}));
        // Row 3's height is in points, and the model reports it as 30.
        sheet.Get("Rows", {3}).Put("RowHeight", 30);
        if (twoSheets) {
            // Noise, so that its PNG runs over into a CONTINUE record.
            std::string bmp = Bmp(100, 40, 3);
            // Bytes from offset 54, past the BMP's 14-byte file header and 40-byte info header,
            // are filled from a linear congruential sequence. Noise hardly compresses, so the PNG
            // outgrows one record. The sequence is fixed, so every run writes the same image.
            for (std::size_t i = 54, x = 1; i < bmp.size(); ++i) x = x * 1103515245 + 12345, bmp[i] = static_cast<char>(x >> 16);
            WriteFile(scratch / "logo.bmp", bmp);
            // The selected cell is where Insert places the picture: G2, which the model reports
            // zero-based as 1,6.
            sheet.Get("Cells", {2, 7}).Call("Select");
            sheet.Get("Pictures").Call("Insert", {scratch / "logo.bmp"});
        }
        sheet.Get("Rows", {2}).Call("Select");
        // With row 2 selected, freezing keeps the rows above it, so the model reads one frozen row
        // and no frozen columns.
        app.Get("ActiveWindow").Put("FreezePanes", true);
        // Only the password's legacy hash is stored. The tests check the model's LegacyHash and
        // openpyxl's reading against LegacyPasswordHash("secret").
        sheet.Call("Protect", {Named("Password", "secret")});
        if (twoSheets) {
            // The new sheet goes in before the active one, so "More" becomes sheet 1 and "Data"
            // sheet 2. That is why the model's Sheets.at(1) is "Data".
            OleVariant second = book.Get("Sheets").Call("Add");
            second.Put("Name", "More");
            second.Get("Range", {"B2", "B2"}).Put("Value", RowArray({"second"}));
            // B3, reported zero-based as 2,1 on "More".
            second.Get("Cells", {3, 2}).Call("Select");
            // The same BMP file again, which BIFF8 keeps as one image shown on both sheets.
            second.Get("Pictures").Call("Insert", {scratch / "logo.bmp"});
        }
        book.Call("SaveAs", {file, code});
        book.Call("Close");
        app.Call("Quit");
    }
};

}  // namespace

// A file of code 39 or 43 opened and saved again without a code keeps its format and reads
// back the same in xlrd, cell by cell with every format; the page setup, the protection and
// the pictures (BIFF8 only: one image shown on both sheets), which xlrd does not show, stay in
// the model.
TEST_F(LegacyReadTest, SavedFilesOpenAndSaveAgainUnchanged) {
    // Only these two codes hold more than one sheet, so only they take the two-sheet export.
    for (const int code : {39, 43}) {
        SCOPED_TRACE(code);
        const std::string original = scratch / ("original" + std::to_string(code) + ".xls");
        const std::string again = scratch / ("again" + std::to_string(code) + ".xls");
        Save(original, code);
        {
            OleVariant app = StartExcel();
            OleVariant book = app.Get("Workbooks").Call("Open", {original});
            // The reopened workbook must still have both sheets before it is saved again.
            EXPECT_EQ(book.Get("Sheets").Get("Count").AsInteger(), 2);
            // SaveAs without a code keeps the opened file's format, which FileFormat confirms
            // below.
            book.Call("SaveAs", {again});
            // Code 51 writes a workbook package, so that openpyxl can check the protection hash
            // after the conversion.
            book.Call("SaveAs", {scratch / ("package" + std::to_string(code) + ".xlsx"), 51});
            book.Call("Close");
            app.Call("Quit");
        }
        const std::string before = DumpWithXlrd(original);
        EXPECT_EQ(Lines(before, "sheet|").size(), 2u) << before;
        // The whole xlrd dump, every cell with its format, must match the first save's.
        EXPECT_EQ(DumpWithXlrd(again), before);

        const auto model = LoadWorkbook(again);
        EXPECT_EQ(model->FileFormat, code);
        // Index 1, because "More" was inserted before "Data".
        const TSheetModel& data = *model->Sheets.at(1);
        ASSERT_EQ(data.Name, "Data");
        testsupport::ExpectRows({
            {"header", data.Page.LeftHeader, "Report & Co"},
            {"footer", data.Page.LeftFooter, "End"},
            {"left margin", Num(data.Page.Left), "36"},
            {"orientation", std::to_string(data.Page.Orientation), "2"},
            {"protected", data.Protection ? "yes" : "no", "yes"},
            {"by the password's legacy hash",
             data.Protection && data.Protection->LegacyHash == office::excel::LegacyPasswordHash("secret") ? "yes" : "no",
             "yes"},
            {"frozen", std::to_string(data.FrozenRows) + "," + std::to_string(data.FrozenColumns), "1,0"},
            {"a date", Value(*model, data, 2, 4), "n|45366"},
            {"a Boolean", Value(*model, data, 2, 5), "b|1"},
        });
        // The first file is loaded too, so the resave's pictures are compared with what the first
        // save held.
        const auto first = LoadWorkbook(original);
        // One entry per placed picture: sheet, zero-based row and column, size, and image number.
        // Images() is indexed from 0 while Image counts from 1, hence the - 1.
        const auto pictures = [](const TWorkbookModel& m) {
            std::string text;
            for (const auto& each : m.Sheets)
                for (const office::excel::TPlacedPicture& p : each->Pictures)
                    text += each->Name + " " + std::to_string(p.Row) + "," + std::to_string(p.Column) + " " +
                            std::to_string(p.Width) + "x" + std::to_string(p.Height) + " image " +
                            std::to_string(p.Image) + " " + m.Images().at(p.Image - 1).Extension + ";";
            return text;
        };
        // BIFF5 keeps no pictures. BIFF8 lists "More" first because the model keeps sheet order,
        // and both entries name image 1.
        EXPECT_EQ(pictures(*first), code == 39 ? "" : "More 2,1 100x40 image 1 png;Data 1,6 100x40 image 1 png;");
        EXPECT_EQ(pictures(*model), pictures(*first));
        // One image for two placements shows the picture is stored once.
        EXPECT_EQ(model->Images().size(), code == 39 ? 0u : 1u);
        // Saved as a workbook package, the sheet stays locked by the same hash.
        int status = 0;
        // openpyxl's protection.password holds the stored hash, not the password.
        const std::string password = RunProgram(
            {SystemPython, "-c", "import openpyxl, sys; print(openpyxl.load_workbook(sys.argv[1])['Data'].protection.password)",
             scratch / ("package" + std::to_string(code) + ".xlsx")},
            status);
        char hash[8];
        // %04X prints four upper-case hex digits with leading zeros, the form openpyxl prints.
        // print adds the newline the comparison expects.
        std::snprintf(hash, sizeof hash, "%04X", office::excel::LegacyPasswordHash("secret"));
        EXPECT_EQ(password, std::string(hash) + "\n");
    }
}

// The one-sheet worksheets of the codes 16 to 33 open and save again unchanged in their own
// version, as xlrd reads them.
TEST_F(LegacyReadTest, SavedWorksheetsOpenAndSaveAgainUnchanged) {
    for (const int code : {16, 27, 29, 33}) {
        SCOPED_TRACE(code);
        const std::string original = scratch / ("original" + std::to_string(code) + ".xls");
        const std::string again = scratch / ("again" + std::to_string(code) + ".xls");
        // twoSheets is false because these formats hold one sheet, and the format tests show they
        // refuse to save rather than drop a sheet that holds something.
        Save(original, code, false);
        {
            OleVariant app = StartExcel();
            OleVariant book = app.Get("Workbooks").Call("Open", {original});
            book.Call("SaveAs", {again});
            app.Call("Quit");
        }
        const std::string before = DumpWithXlrd(original);
        // 12 cells: five titles in row 1, five values in row 2 and two in row 3.
        EXPECT_EQ(Lines(before, "cell|").size(), 12u) << before;
        EXPECT_EQ(DumpWithXlrd(again), before);
        // Codes 16 and 27 both come out as BIFF2 (xlrd reads biff|21 for each), so the reader
        // reports 16 for either.
        EXPECT_EQ(LoadWorkbook(again)->FileFormat, code == 27 ? 16 : code);
    }
}

// What LibreOffice writes (shared strings, RK numbers, its own fonts and formats) opens; a file
// with a formula, a chart and a defined name is refused, not saved again without them.
TEST_F(LegacyReadTest, FilesOfLibreOfficeOpenOrAreRefused) {
    const std::string plain = scratch / "plain.xlsx";
    {
        OleVariant app = StartExcel();
        OleVariant book = app.Get("Workbooks").Call("Add");
        OleVariant sheet = app.Get("ActiveSheet");
        sheet.Put("Name", "Fish");
        // Written through the automation model as a package, then turned into BIFF8 by
        // LibreOffice, so the legacy file is LibreOffice's own writing.
        sheet.Get("Range", {"A1", "C1"}).Put("Value", RowArray({"Name", "Weight", "Price"}));
        sheet.Get("Range", {"A2", "C2"}).Put("Value", RowArray({"Angelfish", "2", "3.25"}));
        sheet.Get("Range", {"A3", "C3"}).Put("Value", RowArray({"Barracuda", "1200000", "-0.5"}));
        sheet.Get("Columns", {1}).Put("ColumnWidth", 18);
        sheet.Get("Rows", {1}).Get("Font").Put("Bold", true);
        book.Call("SaveAs", {plain});
        app.Call("Quit");
    }
    const std::string formulas = scratch / "formulas.xlsx";
    int status = 0;
    // make_xlsx.py in its "book" mode writes the workbook that holds a formula, a chart and a
    // defined name. Only its exit status is checked here.
    RunProgram({SystemPython, SourceDir() + "/make_xlsx.py", "book", formulas}, status);
    ASSERT_EQ(status, 0);
    const std::string out = scratch / "xls";
    // Both packages are converted in one call with the "MS Excel 97" filter, landing in out under
    // their own base names with .xls.
    ASSERT_EQ(ConvertWithLibreOffice({plain, formulas}, "xls:MS Excel 97", out, scratch / "profile"), 0);

    const auto model = LoadWorkbook(out + "/plain.xls");
    // LibreOffice wrote BIFF8, which the model reports as code 43.
    EXPECT_EQ(model->FileFormat, 43);
    const TSheetModel& sheet = *model->Sheets.at(0);
    EXPECT_EQ(sheet.Name, "Fish");
    testsupport::ExpectRows({
        {"a shared text", Value(*model, sheet, 2, 1), "s|Angelfish"},
        {"an integer", Value(*model, sheet, 2, 2), "n|2"},
        {"a float", Value(*model, sheet, 2, 3), "n|3.25"},
        {"a large integer", Value(*model, sheet, 3, 2), "n|1200000"},
        {"a negative float", Value(*model, sheet, 3, 3), "n|-0.5"},
        {"bold title", model->Styles.Fonts[model->Styles.Style(sheet.Cell(1, 1)->Style).Font].Bold ? "bold" : "plain",
         "bold"},
        // LibreOffice stores the width with the cell padding, which the model reads as it stands.
        {"width", std::abs(sheet.Column(1)->Width - 18.5) < 0.5 ? "about 18" : Num(sheet.Column(1)->Width), "about 18"},
    });
    // The converted formula file must fail with the refusal phrase, not load without its formulas.
    EXPECT_NE(OpenError(packagetest::ReadFile(out + "/formulas.xls")).find("which this application cannot keep"),
              std::string::npos);
}

// What the model cannot keep is refused with its name; nothing is opened without it.
TEST(LegacyRead, WhatTheModelCannotKeepIsRefused) {
    // Row 0, column 0, XF 15: the cell header that the formula and error-value records start with.
    const std::string cell = TData().U16(0).U16(0).U16(15).Bytes;
    const struct {
        const char* Name;
        std::string File;
        const char* Expected;
    } cases[] = {
        {"a formula", Workbook(Biff8Book({Record(0x0006, TData().Raw(cell).F64(1).U16(0).U32(0).U16(0))})), "formulas"},
        {"a shared formula", Workbook(Biff8Book({Record(0x04BC, TData().U32(0))})), "formulas"},
        {"a chart object", Workbook(Biff8Book({Record(0x005D, TData().U16(0x15).U16(0x12).U16(5))})), "charts"},
        {"a drawing object", Workbook(Biff8Book({Record(0x005D, TData().U16(0x15).U16(0x12).U16(3))})),
         "drawing objects other than pictures"},
        {"a comment's object", Workbook(Biff8Book({Record(0x005D, TData().U16(0x15).U16(0x12).U16(0x19))})),
         "cell comments"},
        {"a picture object without its drawing", Workbook(Biff8Book({Record(0x005D, TData().U16(0x15).U16(0x12).U16(8))})),
         "drawing objects other than pictures"},
        {"a text box", Workbook(Biff8Book({Record(0x01B6, TData().U32(0))})), "text boxes"},
        {"a comment", Workbook(Biff8Book({Record(0x001C, TData().U32(0))})), "cell comments"},
        {"an error value", Workbook(Biff8Book({Record(0x0205, TData().Raw(cell).U8(7).U8(1))})), "error values"},
        {"an embedded chart", Workbook(Biff8Book({Record(0x0809, TData().U16(0x0600).U16(0x0020))})), "charts"},
        {"a chart sheet", Workbook(Biff8Book({""}, "", 2)), "a chart sheet ('S1')"},
        {"a defined name", Workbook(Biff8Book({""}, Record(0x0018, TData().U16(0).U8(0).U8(7).U16(0).U32(0).U32(0).U8(0).Raw("Weights")))),
         "defined names ('Weights')"},
        {"a print area of the whole workbook",
         Workbook(Biff8Book({""}, Record(0x0018, TData().U16(0x20).U8(0).U8(1).U16(2).U32(0).U32(0).U8(0).U8(6).U8(0x1C).U8(0x17)))),
         "defined names of the whole workbook"},
        {"macros", Compound({{"Workbook", Biff8Book({""})}, {"_VBA_PROJECT_CUR", "x"}}), "macros"},
    };
    // Each message must name what the file holds after "it holds " and also carry the shared
    // refusal phrase. Both halves are checked separately, so a wrong reason cannot pass on the
    // phrase alone.
    for (const auto& c : cases) {
        const std::string message = OpenError(c.File);
        EXPECT_NE(message.find(std::string("it holds ") + c.Expected), std::string::npos) << c.Name << ": " << message;
        EXPECT_NE(message.find("which this application cannot keep"), std::string::npos) << c.Name << ": " << message;
    }
}

// Damaged files fail with what is wrong: records cut short or larger than their version
// allows, fields beyond their record, places and indexes outside the file, and more cells and
// rows than may be opened.
TEST(LegacyRead, DamagedFilesFailWithTheirError) {
    // One number cell at A1 with a 14-byte body (2 + 2 + 2 + 8). The truncation cases count
    // against that size.
    const std::string sheet = Record(0x0203, TData().U16(0).U16(0).U16(15).F64(1));
    const std::string good = Biff8Book({sheet});
    std::string badOffset = good;
    // Counting back from the name "S1", Text8 put a flag byte and a length byte before it, and
    // before those come the type byte and the visibility byte. Five bytes back is therefore the
    // top byte of the four-byte offset. Setting it to 0x7F puts the offset near 2 GB, far past the
    // stream's end.
    badOffset[badOffset.find("S1") - 5] = '\x7F';  // the high byte of the BOUNDSHEET's offset

    // 41 sheets that each reach the last row make more than the limit from a few bytes.
    std::vector<std::string> tall(41, Record(0x0208, TData().U16(65535).U16(0).U16(0).U16(255).U32(0).U16(0x100).U16(15)));
    // A BIFF5 BOF, version 0x0500. It goes into a stream named "Book", where the 2,080-byte record
    // limit applies.
    const std::string biff5Bof = Record(0x0809, TData().U16(0x0500).U16(0x0005).U32(0));
    // The workbook stream's directory entry claims 2 GB.
    std::string huge = Workbook(good);
    // Compound file directory names are UTF-16LE, so "Workbook" is 16 bytes with a zero after each
    // letter.
    const std::string entry = std::string("W\0o\0r\0k\0b\0o\0o\0k\0", 16);
    // Offset 120 of a directory entry is the low word of the stream size. Bytes 00 00 00 80 claim
    // 0x80000000, which is 2147483648 bytes.
    for (int k = 0; k < 4; ++k) huge[huge.find(entry) + 120 + k] = k == 3 ? '\x80' : '\0';

    const struct {
        const char* Name;
        std::string File;
        const char* Expected;
    } cases[] = {
        {"a header cut short", Workbook(good.substr(0, good.size() - 2)), "is truncated: the stream ends inside its header"},
        {"a body cut short", Workbook(good.substr(0, good.size() - 4 - 6)), "is truncated: 14 bytes announced, 8 present"},
        {"an oversized BIFF8 record", Workbook(Biff8Book({Record(0x0203, TData().Raw(std::string(8225, '\0')))})),
         "is oversized: 8225 bytes, where the format allows 8224"},
        {"an oversized BIFF5 record", Compound({{"Book", biff5Bof + Record(0x00FC, TData().Raw(std::string(2081, '\0')))}}),
         "is oversized: 2081 bytes, where the format allows 2080"},
        {"a field past its record", Workbook(Biff8Book({Record(0x0203, TData().U16(0).U16(0).U16(15).U32(0))})),
         "its record 0x0203 at offset"},
        {"a sheet outside the stream", Workbook(badOffset), "the place of its sheet 'S1' is not valid"},
        {"a text that does not exist", Workbook(Biff8Book({Record(0x00FD, TData().U16(0).U16(0).U16(15).U32(3))})),
         "names a text that does not exist"},
        {"a column past the last", Workbook(Biff8Book({Record(0x0201, TData().U16(0).U16(256).U16(15))})),
         "lies beyond the last column"},
        {"no end record", Workbook(good.substr(0, good.size() - 4)), "ends without its end record"},
        {"no workbook stream", Compound({{"Other", good}}), "without a workbook stream"},
        {"a workbook stream of 2 GB", huge, "its workbook stream is damaged: its directory entry claims 2147483648 bytes"},
        {"not a compound file", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, 'x'),
         "its compound file is damaged"},
        {"too many rows", Workbook(Biff8Book(tall)), "more cells than can be opened (the limit is 8000000 cells, each row counting as 3)"},
        {"a password to open", Workbook(Biff8Book({""}, Record(0x002F, TData().U16(1)))),
         "protected by a password to open"},
    };
    // Every message must start with the file name's shared prefix and carry its case's own part.
    for (const auto& c : cases) {
        const std::string message = OpenError(c.File);
        EXPECT_NE(message.find("The file 'bad.xls' cannot be opened: "), std::string::npos) << c.Name << ": " << message;
        EXPECT_NE(message.find(c.Expected), std::string::npos) << c.Name << ": " << message;
    }
    // The unchanged book opens without a message, so each failure above comes from its one change
    // alone.
    EXPECT_EQ(OpenError(Workbook(good)), "");
}

// BIFF2, BIFF3 and BIFF4 worksheets, each a bare record stream, open into one sheet named
// after the file with their values and formats, and remember their code. xlrd reads the same
// streams, which shows that they are built as the formats lay them out.
TEST(LegacyRead, Biff2To4WorksheetsOpen) {
    // A TEST rather than a fixture test, so it makes its own scratch directory.
    TScratch scratch;
    // Per version: the BOF id, the FONT and XF record ids, and the code the model must report.
    // BIFF3 and BIFF4 share one FONT id.
    const struct {
        const char* Name;
        unsigned Bof, FontId, XfId;
        int Code;
    } versions[] = {{"BIFF2", 0x0009, 0x0031, 0x0043, 16}, {"BIFF3", 0x0209, 0x0231, 0x0243, 29},
                    {"BIFF4", 0x0409, 0x0231, 0x0443, 33}};
    for (const auto& v : versions) {
        SCOPED_TRACE(v.Name);
        const bool biff2 = v.Bof == 0x0009;
        TData bof;
        // The version word, then type 0x0010. BIFF2's BOF ends there, so only BIFF3 and BIFF4 get
        // a third word.
        bof.U16(v.Bof == 0x0009 ? 2 : v.Bof == 0x0209 ? 0x0300 : 0x0400).U16(0x0010);
        if (!biff2) bof.U16(0);
        std::string s = Record(v.Bof, bof);
        // Fonts: 0 plain Arial 10, 1 bold red Arial 12 (BIFF2 gives the colour in a record of its own).
        for (const auto& [height, bold, color] : {std::tuple{200u, false, 0x7FFFu}, std::tuple{240u, true, 10u}}) {
            TData font;
            font.U16(height).U16(bold ? 1 : 0);
            if (!biff2) font.U16(color);
            font.U8(5).Raw("Arial");
            s += Record(v.FontId, font);
            // BIFF2 gives the colour in its own record straight after the font it belongs to.
            if (biff2) s += Record(0x0045, TData().U16(color));
        }
        // The formats take indexes 0 and 1 in the order written. BIFF4's FORMAT record has an
        // extra leading word before the length-prefixed text.
        for (const char* format : {"General", "0.00"}) {
            TData d;
            if (v.Bof == 0x0409) d.U16(0);
            s += Record(v.Bof == 0x0409 ? 0x041E : 0x001E, d.U8(static_cast<unsigned>(std::strlen(format))).Raw(format));
        }
        // XF 0: font 0, General; XF 1: font 1, format 1, centred.
        for (const auto& [font, format, align] : {std::tuple{0u, 0u, 0u}, std::tuple{1u, 1u, 2u}}) {
            // Each version lays the XF out differently: BIFF2 in four bytes, BIFF3 with the
            // alignment in a word, BIFF4 with it in a byte. The alignment value 2 on XF 1 is what
            // the model reads as centred, -4108.
            TData xf;
            if (biff2)
                xf.U8(font).U8(0).U8(format).U8(align);
            else if (v.XfId == 0x0243)
                xf.U8(font).U8(format).U8(0x01).U8(0).U16(align).U16(0).U32(0);
            else
                xf.U8(font).U8(format).U16(0x01).U8(align).U8(0).U16(0).U32(0);
            s += Record(v.XfId, xf);
        }
        // BIFF3 and BIFF4 cells carry a two-byte XF index. BIFF2 cells carry three attribute
        // bytes: the XF index, then for XF 1 the byte 0x41, which holds format 1 in its low bits
        // and font 1 in its top two, then the centring.
        const auto cell = [&](unsigned row, unsigned column, unsigned xf) {
            TData d;
            d.U16(row).U16(column);
            if (biff2)
                d.U8(xf).U8(xf == 1 ? 0x41 : 0).U8(xf == 1 ? 2 : 0);
            else
                d.U16(xf);
            return d;
        };
        if (biff2) {
            // Widths for columns 0 to 1 (A and B) in 1/256 of a character, so 20 × 256 reads back
            // as width 20 on column B.
            s += Record(0x0024, TData().U8(0).U8(1).U16(20 * 256));
            // Row index 1, the model's row 2, with a height of 600 twips. 600 / 20 gives the 30
            // points checked below.
            s += Record(0x0008, TData().U16(1).U16(0).U16(3).U16(600).U16(0).U8(0).U16(0));
            // A BIFF2 text takes a one-byte length; the BIFF3 text record uses two bytes.
            s += Record(0x0004, cell(0, 0, 0).U8(4).Raw("Name"));
            s += Record(0x0003, cell(1, 0, 1).F64(1.5));
            // BIFF2 keeps a small integer as an unsigned 16-bit value.
            s += Record(0x0002, cell(1, 1, 0).U16(42));
            // Value 1 with a flag of 0, which makes it a Boolean rather than an error, so C2 reads
            // "b|1".
            s += Record(0x0005, cell(1, 2, 0).U8(1).U8(0));
        } else {
            s += Record(0x007D, TData().U16(0).U16(1).U16(20 * 256).U16(0).U16(0).U16(0));
            s += Record(0x0208, TData().U16(1).U16(0).U16(3).U16(600).U16(0).U16(0).U16(0x40).U16(0));
            s += Record(0x0204, cell(0, 0, 0).U16(4).Raw("Name"));
            s += Record(0x0203, cell(1, 0, 1).F64(1.5));
            // In an RK value, bit 1 marks an integer and a clear bit 0 means no division by 100.
            // So 42 is stored as 42 << 2 | 2 = 170.
            s += Record(0x027E, cell(1, 1, 0).U32(42 << 2 | 2));
            s += Record(0x0205, cell(1, 2, 0).U8(1).U8(0));
        }
        s += Record(0x000A);
        const std::string file = scratch / (std::string(v.Name) + "-sheet.xls");
        // A bare record stream written straight to disk, with no compound file, as these versions
        // were stored.
        WriteFile(file, s);

        const auto model = LoadWorkbook(file);
        EXPECT_EQ(model->FileFormat, v.Code);
        ASSERT_EQ(model->Sheets.size(), 1u);
        const TSheetModel& sheet = *model->Sheets[0];
        // A2 carries XF 1, so its style gives the bold font, the "0.00" format and the centring.
        const office::excel::TStyle& style = model->Styles.Style(sheet.Cell(2, 1)->Style);
        const office::excel::TFontSpec& font = model->Styles.Fonts[style.Font];
        testsupport::ExpectRows({
            {"sheet named after the file", sheet.Name, (std::string(v.Name) + "-sheet").c_str()},
            {"a text", Value(*model, sheet, 1, 1), "s|Name"},
            {"a float", Value(*model, sheet, 2, 1), "n|1.5"},
            {"an integer", Value(*model, sheet, 2, 2), "n|42"},
            {"a Boolean", Value(*model, sheet, 2, 3), "b|1"},
            {"number format", model->Styles.NumberFormats[style.NumberFormat], "0.00"},
            {"font", font.Name + " " + Num(font.Size) + (font.Bold ? " bold" : "") + " " +
                         std::to_string(font.Color), "Arial 12 bold 255"},
            {"alignment", std::to_string(style.Alignment), "-4108"},
            {"width", Num(sheet.Column(2)->Width), "20"},
            {"height", Num(sheet.Row(2)->Height), "30"},
        });
        const std::string dump = DumpWithXlrd(file);
        // Only the prefixes are compared, leaving the rest of xlrd's format fields aside.
        EXPECT_EQ(Lines(dump, "cell|A2|").at(0).substr(0, 20), "cell|A2|n|1.5|0.00|A") << dump;
        EXPECT_EQ(Lines(dump, "cell|B2|").at(0).substr(0, 15), "cell|B2|n|42.0|") << dump;
    }
}

namespace {

// What the model holds of a workbook, one fact a line: per sheet its settings, kept names,
// merged areas, page, columns, rows and every cell with the whole of its format.
std::string ModelFacts(const TWorkbookModel& model) {
    using namespace office::excel;
    std::string out;
    char line[512];
    const auto add = [&](const std::string& text) { out += text + "\n"; };
    const auto area = [](const TArea& a) {
        return std::to_string(a.Top) + "," + std::to_string(a.Left) + ":" + std::to_string(a.Bottom) + "," + std::to_string(a.Right);
    };
    // The whole legacy palette on one line, so that a change to any entry shows.
    std::string palette;
    for (std::int32_t c : model.LegacyPalette) palette += std::to_string(c) + " ";
    add("palette|" + palette);
    for (const auto& sheet : model.Sheets) {
        // Sheet settings on one line: visibility, tab colour, default row height and flags, frozen
        // rows and columns.
        std::snprintf(line, sizeof line, "sheet|%s|visibility=%d|tab=%d|defrow=%g,%d|frozen=%d,%d", sheet->Name.c_str(),
                      static_cast<int>(sheet->Visibility), sheet->TabColor, sheet->DefaultRowHeight, sheet->DefaultRowFlags,
                      sheet->FrozenRows, sheet->FrozenColumns);
        add(line);
        for (const TArea& a : sheet->MergedCells) add("merged|" + area(a));
        for (const TSheetName& name : sheet->Names) {
            std::string areas;
            for (const TArea& a : name.Areas) areas += area(a) + ";";
            add("name|" + std::to_string(name.BuiltIn) + "|" + name.Custom + "|" + std::to_string(name.Hidden) + "|" + areas +
                "|" + name.Text.value_or("-"));
        }
        const TPageData& p = sheet->Page;
        std::string setup;
        // The page's raw setup bytes, two hex digits each, so that any change in them shows.
        for (unsigned char c : p.FileSetup) snprintf(line, sizeof line, "%02x", c), setup += line;
        std::snprintf(line, sizeof line, "page|%g,%g,%g,%g,%g,%g|orientation=%d|", p.Left, p.Right, p.Top, p.Bottom, p.Header,
                      p.Footer, p.Orientation);
        add(line + p.LeftHeader + "|" + p.FileHeader + "|" + p.LeftFooter + "|" + p.FileFooter + "|" + setup);
        // Only the columns that have data are listed; the style is 0 when the column has none.
        for (int c = 1; c <= sheet->ColumnCount(); ++c)
            if (const TColumnData* col = sheet->Column(c))
                add("col|" + std::to_string(c) + "|" + Num(col->Width) + "|" + std::to_string(col->Hidden) + "|" +
                    std::to_string(col->HasStyle ? col->Style : 0));
        for (int r = 1; r <= sheet->RowCount(); ++r) {
            const office::excel::TRowData* row = sheet->Row(r);
            // Rows with nothing to tell are skipped: no cells, no height of their own (a negative
            // height), not hidden and no style. A row that merely exists leaves the facts
            // unchanged.
            if (!row || (row->Cells.empty() && row->Height < 0 && !row->Hidden && !row->HasStyle)) continue;
            add("row|" + std::to_string(r) + "|" + Num(row->Height) + "|" + std::to_string(row->Hidden));
            for (const office::excel::TCell& cell : row->Cells) {
                const TStyle& s = model.Styles.Style(cell.Style);
                const TFontSpec& f = model.Styles.Fonts[s.Font];
                const TBorderSpec& b = model.Styles.Borders[s.Border];
                // Every part of the cell's format goes on its line: font, fill (-1 when the style
                // uses fill 0), the style, weight and colour of each of the four borders, number
                // format, alignment, wrapping, rotation, indent, shrinking and protection.
                std::snprintf(line, sizeof line,
                              "|%s %g c%d b%d i%d u%d s%d x%d|fill=%d|border=%d/%d/%d,%d/%d/%d,%d/%d/%d,%d/%d/%d|%s|h%d v%d w%d r%d"
                              " i%d s%d|l%d h%d",
                              f.Name.c_str(), f.Size, f.Color, f.Bold, f.Italic, f.Underline, f.Strikethrough, f.Script,
                              s.Fill == 0 ? -1 : model.Styles.Fills[s.Fill], b.Left, b.LeftWeight, b.LeftColor, b.Right,
                              b.RightWeight, b.RightColor, b.Top, b.TopWeight, b.TopColor, b.Bottom, b.BottomWeight,
                              b.BottomColor,
                              model.Styles.NumberFormats[s.NumberFormat].c_str(), s.Alignment, s.Vertical, s.WrapText,
                              s.Rotation, s.Indent, s.ShrinkToFit, s.Locked, s.FormulaHidden);
                // Cell columns are zero-based, hence + 1 for both the printed position and Value.
                add("cell|" + std::to_string(r) + "," + std::to_string(cell.Column + 1) + "|" +
                    Value(model, *sheet, r, cell.Column + 1) + line);
            }
        }
    }
    return out;
}

}  // namespace

// The legacy files of other programs, opened, given a row below the first sheet's used rows
// through the automation model and saved in their own format: xlrd and the model's own reader
// find everything they held before, apart from the new row; each is saved so by its program's
// generation too (BIFF5 stays BIFF5). A file whose program is missing is skipped, named.
TEST_F(LegacyReadTest, FilesOfOtherProgramsOpenAppendAndSaveAgainWithNothingLost) {
    // The fixtures whose program is not installed are gathered here and reported once at the end.
    std::string missing;
    for (const legacyfixtures::TFixture& fixture : legacyfixtures::MakeFixtures(scratch.Path(), SourceDir())) {
        SCOPED_TRACE(fixture.Name);
        // An empty File means the fixture was not made, and Missing says why.
        if (fixture.File.empty()) {
            missing += fixture.Name + ": " + fixture.Missing + "; ";
            continue;
        }
        // Both views are taken before Excel touches the file, since SaveAs overwrites it in place.
        const std::string before = DumpWithXlrd(fixture.File);
        const auto original = LoadWorkbook(fixture.File);
        const std::string modelBefore = ModelFacts(*original);
        int row = 0;
        {
            OleVariant app = StartExcel();
            OleVariant book = app.Get("Workbooks").Call("Open", {fixture.File});
            OleVariant sheet = book.Get("Sheets").Get("Item", {1});
            const OleVariant used = sheet.Get("UsedRange");
            // The first row after the used range: a range starting at row 1 with 4 rows gives row
            // 5.
            row = used.Get("Row").AsInteger() + used.Get("Rows").Get("Count").AsInteger();
            const std::string at = std::to_string(row);
            sheet.Get("Range", {"A" + at, "B" + at}).Put("Value", RowArray({"appended", "5"}));
            // Saving to the same path without a code keeps the program's format, which the
            // FileFormat check confirms.
            book.Call("SaveAs", {fixture.File});
            book.Call("SaveAs", {fixture.File + ".xlsx", 51});
            book.Call("Close");
            app.Call("Quit");
        }
        const std::string after = DumpWithXlrd(fixture.File);
        // Both dumps pass through ComparableDump with the new row, so the comparison leaves the
        // appended row aside.
        EXPECT_EQ(legacyfixtures::ComparableDump(after, row), legacyfixtures::ComparableDump(before, row));
        // Exactly one line shows the appended text in column A of the new row.
        EXPECT_EQ(Lines(after, "cell|A" + std::to_string(row) + "|s|'appended'|").size(), 1u) << after;
        const auto again = LoadWorkbook(fixture.File);
        EXPECT_EQ(again->FileFormat, original->FileFormat);
        // Saved as a workbook package, the formats of the cells xlwt and WriteExcel write alike
        // are there for openpyxl: borders of every weight, struck and raised text, wrapping,
        // alignment, rotation, indent and cell protection.
        if (fixture.Name == "python3-xlwt" || fixture.Name == "Spreadsheet::WriteExcel") {
            int status = 0;
            const std::string formats = RunProgram(
                {SystemPython, "-c",
                 "import openpyxl, sys\n"
                 "s = openpyxl.load_workbook(sys.argv[1])['Data']\n"
                 "b, w, f, r, i = s['A1'].border, s['B1'].alignment, s['A2'].font, s['B2'].font, s['A4']\n"
                 "print(b.left.style, b.right.style, b.top.style, w.wrap_text, w.vertical, w.text_rotation, f.strike,\n"
                 "      r.vertAlign, i.alignment.indent, i.alignment.shrink_to_fit, i.protection.locked, i.protection.hidden)",
                 fixture.File + ".xlsx"},
                status);
            // Medium, thick and thin borders on A1; wrapping, top alignment and 45 degrees on B1;
            // strikethrough on A2; superscript on B2; and indent 2, shrinking, unlocked and
            // formula-hidden on A4.
            EXPECT_EQ(formats, "medium thick thin True top 45 True superscript 2.0 True False True\n");
        }
        // The model's own reading must show the same facts before and after, apart from the new
        // row.
        EXPECT_EQ(legacyfixtures::ComparableDump(ModelFacts(*again), row), legacyfixtures::ComparableDump(modelBefore, row));
    }
    // The skip comes after the fixtures that were made have been checked, so their failures still
    // count.
    if (!missing.empty()) GTEST_SKIP() << "not made, their program is missing: " << missing;
}

// A drawing group too large for one record goes on in CONTINUE records, or, as some programs
// write it, in further drawing group records; both open with their pictures.
TEST_F(LegacyReadTest, ADrawingGroupInSeveralRecordsOpens) {
    const std::string file = scratch / "pictures.xls";
    // Two-sheet BIFF8, whose noise PNG makes the drawing group spill into CONTINUE records.
    Save(file, 43);
    // The "Workbook" stream, its drawing group's CONTINUE records made drawing group records.
    GError* error = nullptr;
    GsfInput* input = gsf_input_stdio_new(file.c_str(), &error);
    ASSERT_NE(input, nullptr);
    GsfInfile* ole = gsf_infile_msole_new(input, &error);
    ASSERT_NE(ole, nullptr);
    GsfInput* stream = gsf_infile_child_by_name(ole, "Workbook");
    ASSERT_NE(stream, nullptr);
    std::string data(static_cast<std::size_t>(gsf_input_size(stream)), '\0');
    ASSERT_TRUE(gsf_input_read(stream, data.size(), reinterpret_cast<guint8*>(data.data())));
    g_object_unref(stream), g_object_unref(ole), g_object_unref(input);
    std::size_t split = 0;
    // Walks the records by header: a two-byte id, a two-byte length, then the next record 4 +
    // length bytes on.
    for (std::size_t at = 0, previous = 0; at + 4 <= data.size();) {
        const unsigned id = static_cast<unsigned char>(data[at]) | static_cast<unsigned char>(data[at + 1]) << 8;
        // A CONTINUE that follows the drawing group, or a CONTINUE already renamed, becomes a
        // drawing group record by rewriting its id bytes.
        if (id == 0x003C && previous == 0x00EB) data[at] = '\xEB', data[at + 1] = '\0', ++split;
        // After a rename, previous stays the drawing group's id, so every CONTINUE in the run is
        // renamed. Any other record ends the run.
        previous = id == 0x003C && previous == 0x00EB ? 0x00EB : id;
        at += 4 + (static_cast<unsigned char>(data[at + 2]) | static_cast<unsigned char>(data[at + 3]) << 8);
    }
    // At least one rename shows the picture really spanned records, so the other layout is tested.
    ASSERT_GT(split, 0u);
    // Only the rewritten Workbook stream goes into a fresh compound file.
    const auto model = LoadWorkbookFromMemory(Workbook(data), "split.xls");
    ASSERT_EQ(model->Images().size(), 1u);
    // Sheet 1 is "Data", which holds the noise picture.
    EXPECT_EQ(model->Sheets.at(1)->Pictures.size(), 1u);
    EXPECT_EQ(model->Images()[0].Extension, "png");
}

// An empty text ends its record with a length of 0; every code's file holding one opens again,
// keeps it, and saves again unchanged.
TEST_F(LegacyReadTest, EmptyTextsOpenAgainInEveryCode) {
    // A workbook whose A1 is an empty shared text and B1 a text, C1 a number.
    const std::string sst = Record(0x00FC, TData().U32(2).U32(2).U16(0).U8(0).U16(1).U8(0).Raw("x"));
    // A1 names shared text 0 (the empty one), B1 names text 1 ("x"), and C1 is the number 3, all
    // with XF 15.
    const std::string cells = Record(0x00FD, TData().U16(0).U16(0).U16(15).U32(0)) +
                              Record(0x00FD, TData().U16(0).U16(1).U16(15).U32(1)) +
                              Record(0x0203, TData().U16(0).U16(2).U16(15).F64(3));
    const std::string source = scratch / "empty.xls";
    // The SST goes in as the globals: 2 texts in all, 2 unique, the first of length 0 and the
    // second "x" of length 1, each with a zero option byte.
    WriteFile(source, Workbook(Biff8Book({cells}, sst)));
    // The book has one sheet, so even the one-sheet codes save it.
    for (const int code : {16, 27, 29, 33, 39, 43}) {
        SCOPED_TRACE(code);
        const std::string saved = scratch / ("saved" + std::to_string(code) + ".xls");
        const std::string again = scratch / ("again" + std::to_string(code) + ".xls");
        OleVariant app = StartExcel();
        OleVariant book = app.Get("Workbooks").Call("Open", {source});
        book.Call("SaveAs", {saved, code});
        book.Call("Close");
        book = app.Get("Workbooks").Call("Open", {saved});
        // Saved again without a code, the file keeps its own format; that second save is the one
        // checked.
        book.Call("SaveAs", {again});
        book.Call("Close");
        app.Call("Quit");
        const auto model = LoadWorkbook(again);
        const TSheetModel& sheet = *model->Sheets.at(0);
        // The empty text shows as "s|" with nothing after it, so the line reads "s| s|x n|3".
        EXPECT_EQ(Value(*model, sheet, 1, 1) + " " + Value(*model, sheet, 1, 2) + " " + Value(*model, sheet, 1, 3), "s| s|x n|3");
        // The second save must read in xlrd exactly as the first one did.
        EXPECT_EQ(DumpWithXlrd(again), DumpWithXlrd(saved));
    }
}
