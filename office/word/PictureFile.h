// Reading a picture file for the document: the file's content decides its kind, whatever its
// extension. A bitmap (BMP) and an icon are converted to PNG; PNG, JPEG and GIF are kept as
// they are, and so are enhanced and old-style metafiles. The size in pixels is the image's
// own (a metafile's is read from its header at 96 pixels per inch).
#pragma once

#include <string>

#include "office/word/DocumentModel.h"

namespace office::word {

// The picture in `fileName` as it is stored. Raises the bad-picture error for a missing file
// or one whose content is no picture of these kinds or is damaged.
TImage ReadPictureFile(const std::string& fileName);
// The same for the file's bytes (`name` stands in the errors).
TImage ReadPicture(const std::string& data, const std::string& name);

}  // namespace office::word
