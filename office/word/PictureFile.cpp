#include "office/word/PictureFile.h"

#include "office/word/WordErrors.h"

namespace office::word {

TImage ReadPictureFile(const std::string& fileName) {
    return WithWordErrors([&] { return package::ReadPictureFile(fileName); });
}

}  // namespace office::word
