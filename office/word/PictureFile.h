// Reading a picture file for the document, with the word processor's picture error (see
// office/package/PictureFile.h for the kinds and conversions).
#pragma once

#include <string>

#include "office/word/DocumentModel.h"

namespace office::word {

// The picture in `fileName` as it is stored; raises the bad-picture error.
TImage ReadPictureFile(const std::string& fileName);

}  // namespace office::word
