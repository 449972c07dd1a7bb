// Reading the legacy workbook formats into the model: BIFF5 and BIFF8 workbooks in a compound
// file (the "Book" and "Workbook" streams, libgsf), and the BIFF2, BIFF3 and BIFF4 worksheets,
// which are a bare record stream. What the model keeps is read; a file that holds what the
// model cannot keep (formulas, charts, pictures and other drawing objects, macros, comments)
// is refused, so that saving it again never drops them without a word.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "office/excel/WorkbookModel.h"

namespace office::excel {

// The most cells one legacy file may bring into the model, whatever its records claim; a row
// counts as three, as it takes about three times a cell's memory.
inline constexpr std::size_t BiffCellLimit = 8'000'000;
inline constexpr std::size_t BiffRowWeight = 3;
// The largest record stream read: the BIFF formats cannot address more.
inline constexpr std::size_t BiffStreamLimit = 512u << 20;

// Whether `head`, the first bytes of a file, starts a compound file or a BIFF2 to BIFF4 record
// stream.
bool IsLegacyWorkbook(std::string_view head);

// The model of the legacy workbook in `fileName`, with the file-format code it was saved in
// (`TWorkbookModel::FileFormat`). Raises the cannot-open error with the reason.
std::unique_ptr<TWorkbookModel> LoadBiffWorkbook(const std::string& fileName);

// The same for a file held in memory (`name` stands in the errors and names a BIFF2 to BIFF4
// worksheet).
std::unique_ptr<TWorkbookModel> LoadBiffWorkbookFromMemory(const std::string& data, const std::string& name);

}  // namespace office::excel
