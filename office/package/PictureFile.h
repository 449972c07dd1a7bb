// Reading a picture file for a document or a workbook: the file's content decides its kind,
// whatever its extension. A bitmap (BMP) and an icon are converted to PNG; PNG, JPEG and GIF
// are kept as they are, and so are enhanced and old-style metafiles. The size in pixels is
// the image's own (a metafile's is read from its header at 96 pixels per inch).
#pragma once

#include <string>

namespace office::package {

// A picture stored in a package: its bytes as written, their type and its size in pixels.
struct TImage {
    std::string Data;
    std::string Extension;  // "png", "emf", "wmf", "jpeg", "gif"
    std::string ContentType;
    int Width = 0;
    int Height = 0;
};

// The picture in `fileName` as it is stored. Raises the bad-picture failure for a missing file
// or one whose content is no picture of these kinds or is damaged.
TImage ReadPictureFile(const std::string& fileName);
// The bytes of the picture file `fileName`; raises the bad-picture failure when it cannot be read.
std::string ReadPictureBytes(const std::string& fileName);
// The same as ReadPictureFile for the file's bytes (`name` stands in the errors).
TImage ReadPicture(const std::string& data, const std::string& name);

}  // namespace office::package
