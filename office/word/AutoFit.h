// Column widths fitted to a table's contents, as the word processor's AutoFit works them out:
// each column as wide as its widest line, when the table then fits the text width; otherwise
// each column at least as wide as its longest word, and the rest of the text width shared in
// proportion to what each column would want beyond that.
#pragma once

#include <vector>

#include "office/word/DocumentModel.h"
#include "office/word/TableData.h"

namespace office::word {

// The fitted widths in twips, cell margins included, for a text width of `available` twips.
std::vector<int> FitColumns(const TTableData& table, const TDocumentModel& model, int available);

}  // namespace office::word
