// word/media/imageN.ext: the pictures, one part per stored image (its bytes as stored), named
// so that they do not clash with the parts an opened package already has.
#include "office/word/Packager.h"

#include "office/word/Package.h"

namespace office::word {

std::vector<std::string> MediaPartNames(const TDocumentModel& model) {
    std::vector<std::string> names;
    std::size_t next = 1;
    const auto taken = [&](const std::string& name) {
        if (!model.Loaded) return false;
        for (const TKeptPart& part : model.Loaded->Parts)
            if (SamePartName(part.Name, name)) return true;
        return false;
    };
    for (const TImage& image : model.Images()) {
        std::string name;
        do name = "word/media/image" + std::to_string(next++) + "." + image.Extension;
        while (taken(name));
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace office::word
