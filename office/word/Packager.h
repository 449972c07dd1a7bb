// Saving a document model as a package. The parts go into the zip in this fixed order:
//
//   1. [Content_Types].xml             ContentTypesPart.cpp
//   2. _rels/.rels                     RelationshipsPart.cpp (kept as read for an opened file)
//   3. word/document.xml               DocumentPart.cpp (streamed)
//   4. word/_rels/document.xml.rels    RelationshipsPart.cpp
//   5. word/styles.xml                 StylesPart.cpp (kept as read for an opened file)
//   6. word/settings.xml               SettingsPart.cpp (kept as read unless protected)
//   7. word/media/imageN.ext           MediaPart.cpp
//   8. every other part of an opened file, as read, in the file's order
//
// (An opened file's main part keeps its own name.) The package is written to a temporary file
// beside the target and takes the target's place only when it is complete.
#pragma once

#include <string>
#include <vector>

#include "office/word/DocumentModel.h"

namespace office::word {

// Saves `model` as a package under `fileName`; raises the cannot-save error and leaves an
// existing file of that name untouched when anything fails.
void SavePackage(const TDocumentModel& model, const std::string& fileName);

// The names of the media parts, by image index - 1.
std::vector<std::string> MediaPartNames(const TDocumentModel& model);

}  // namespace office::word
