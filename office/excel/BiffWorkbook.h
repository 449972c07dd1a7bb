// The legacy workbook formats of the file-format codes. Codes 16 and 27 (BIFF2), 29 (BIFF3)
// and 33 (BIFF4) are plain record streams holding one worksheet, as those versions keep one
// sheet per file. Code 39 is a compound file holding one "Book" stream (BIFF5); code 43 holds a
// "Book" stream for the older programs beside a "Workbook" stream (BIFF8) for the newer ones,
// so that programs of either generation open the file and each finds the form it reads.
#pragma once

#include <string>
#include <string_view>

#include "office/excel/WorkbookModel.h"

namespace office::excel {

inline constexpr int Biff2Worksheet = 16;
inline constexpr int Biff2FarEastWorksheet = 27;
inline constexpr int Biff3Worksheet = 29;
inline constexpr int Biff4Worksheet = 33;
inline constexpr int Biff5Workbook = 39;
inline constexpr int Biff5And8Workbook = 43;

// The longest text a BIFF2 to BIFF4 cell holds; longer texts are cut, as the application cuts
// them. BIFF5 and BIFF8 cells hold up to 32,767 characters (the application shows 255 of them
// in BIFF5).
inline constexpr std::size_t Biff5TextLimit = 255;
inline constexpr std::size_t Biff5LongTextLimit = 32767;

// A page header or footer text of the legacy formats split into its left section and the
// others ("&C...&R..."), each as the file spells it; text before any section is the centre's.
struct THeaderSections {
    std::string Left;
    std::string Others;
};
THeaderSections SplitHeader(std::string_view text);
// The text of a left section as the model holds it: "&&" stands for "&".
std::string HeaderSectionText(std::string_view section);

// True for the codes SaveBiffWorkbook takes.
bool IsBiffFormat(int fileFormat);

// Saves `model` with one of those codes; a worksheet format holds `activeSheet` (the first
// sheet when null). Raises the cannot-save error.
void SaveBiffWorkbook(const TWorkbookModel& model, const std::string& fileName, int fileFormat,
                      const TSheetModel* activeSheet = nullptr);

}  // namespace office::excel
