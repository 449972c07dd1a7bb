// Saving a workbook model as a package. The parts go into the zip in this fixed order:
//
//   1. [Content_Types].xml                       package layer
//   2. _rels/.rels                               package layer
//   3. xl/workbook.xml                           WorkbookPart.cpp
//   4. xl/_rels/workbook.xml.rels                package layer
//   5. xl/styles.xml                             StylesPart.cpp
//   6. xl/sharedStrings.xml                      SharedStringsPart.cpp (streamed)
//   7. xl/worksheets/sheetN.xml                  WorksheetPart.cpp (streamed), and its rels
//   8. xl/drawings/drawingN.xml                  DrawingPart.cpp, and its rels
//   9. xl/media/imageN.ext                       the pictures' bytes
//  10. every other part of an opened file, as read, in the file's order
//
// An opened workbook keeps its part names, its package relationships and the markup the
// model does not know; new parts take names no part has.
// The package is written to a temporary file beside the target and takes the target's place
// only when it is complete.
#pragma once

#include <string>

#include "office/excel/WorkbookModel.h"

namespace office::excel {

// Saves `model` under `fileName`; raises the cannot-save error and leaves an existing file of
// that name untouched when anything fails.
void SavePackage(const TWorkbookModel& model, const std::string& fileName);

}  // namespace office::excel
