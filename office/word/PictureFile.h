// Reading a picture file for the document, with the word processor's picture error (see
// office/package/PictureFile.h for the kinds and conversions).
#pragma once

#include <string>

#include "office/word/DocumentModel.h"

namespace office::word {

// The bytes of a picture file, and the picture those bytes hold as it is stored (`name` stands in the
// errors); both raise the bad-picture error.
std::string ReadPictureBytes(const std::string& fileName);
TImage ReadPicture(const std::string& data, const std::string& name);

}  // namespace office::word
