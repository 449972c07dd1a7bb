// The legacy workbook formats of the file-format codes 39 and 43: BIFF record streams in a
// compound file. Code 39 holds one "Book" stream (BIFF5); code 43 holds a "Book" stream for the
// older programs beside a "Workbook" stream (BIFF8) for the newer ones, so that programs of
// either generation open the file and each finds the form it reads.
#pragma once

#include <string>

#include "office/excel/WorkbookModel.h"

namespace office::excel {

inline constexpr int Biff5Workbook = 39;
inline constexpr int Biff5And8Workbook = 43;

// The longest text a BIFF5 cell holds; longer texts are cut, as the application cuts them.
inline constexpr std::size_t Biff5TextLimit = 255;

// Saves `model` as code 39 or 43; raises the cannot-save error.
void SaveBiffWorkbook(const TWorkbookModel& model, const std::string& fileName, int fileFormat);

}  // namespace office::excel
