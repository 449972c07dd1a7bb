// Fuzz target of opening the legacy workbook formats. An input that is a compound file or a
// BIFF2 to BIFF4 worksheet stream is opened as it is; any other input is taken as the record
// stream of a BIFF5 or BIFF8 workbook and put into a compound file first, so that the fuzzer
// reaches the records past the container. An opened workbook is then written into as a merge
// does. Opening must succeed or fail with the platform's error; any other exception, a crash,
// a leak or an access outside the data is a fault.
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "office/excel/BiffReader.h"
#include "platform/rtl/Exception.h"

namespace {

// A compound file holding `stream` as its "Workbook" stream.
std::string Compound(const std::string& stream) {
    GsfOutput* memory = gsf_output_memory_new();
    GsfOutfile* ole = gsf_outfile_msole_new(memory);
    GsfOutput* child = gsf_outfile_new_child(ole, "Workbook", FALSE);
    gsf_output_write(child, stream.size(), reinterpret_cast<const guint8*>(stream.data()));
    gsf_output_close(child);
    g_object_unref(child);
    gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    std::string bytes(reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory))),
                      static_cast<std::size_t>(gsf_output_size(memory)));
    g_object_unref(memory);
    return bytes;
}

// What a merge does to an opened workbook: a text below the used rows, a format on a cell.
void Exercise(office::excel::TWorkbookModel& model) {
    using namespace office::excel;
    TSheetModel& sheet = *model.Sheets.front();
    const TArea used = sheet.UsedArea();
    TCell& cell = sheet.EditCell(used.Bottom + 1, 1);
    cell.Kind = TCellKind::String;
    cell.String = model.Strings.Add("appended");
    TStyle bold = model.Styles.Style(sheet.StyleAt(1, 1));
    bold.Font = model.Styles.Fonts.Index(TFontSpec{"Arial", 10, NoColor, true, false, false});
    sheet.EditCell(1, 1).Style = model.Styles.Add(bold);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gsf_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string file = office::excel::IsLegacyWorkbook(input) ? input : Compound(input);
    try {
        auto model = office::excel::LoadBiffWorkbookFromMemory(file, "fuzz.xls");
        Exercise(*model);
    } catch (const platform::Exception&) {
        // A refused or damaged file is an expected outcome.
    }
    return 0;
}
