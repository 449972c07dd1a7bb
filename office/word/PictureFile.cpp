#include "office/word/PictureFile.h"

#include "office/word/WordErrors.h"

namespace office::word {

std::string ReadPictureBytes(const std::string& fileName) {
    return WithWordErrors([&] { return package::ReadPictureBytes(fileName); });
}

TImage ReadPicture(const std::string& data, const std::string& name) {
    return WithWordErrors([&] { return package::ReadPicture(data, name); });
}

}  // namespace office::word
