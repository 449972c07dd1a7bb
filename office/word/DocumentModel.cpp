// Pictures stored once and font names by index.
#include "office/word/DocumentModel.h"

#include "office/word/PictureFile.h"
#include "office/word/WordErrors.h"

namespace office::word {

// Searches the stored images in order, comparing extension, shown size and bytes; a match returns
// its 1-based position, so adding the same picture at the same size twice keeps one entry.
// Position 0 is never handed out, which lets a run use 0 for "no picture".
std::uint32_t TDocumentModel::AddImage(TImage image) {
    for (std::size_t i = 0; i < FImages.size(); ++i)
        if (FImages[i].Extension == image.Extension && FImages[i].Width == image.Width &&
            FImages[i].Height == image.Height && FImages[i].Data == image.Data)
            return static_cast<std::uint32_t>(i + 1);
    // A new image goes at the end, and its index is the new count: the third distinct image gets
    // 3.
    FImages.push_back(std::move(image));
    return static_cast<std::uint32_t>(FImages.size());
}

TImage TDocumentModel::ReadPictureFile(const std::string& fileName) {
    std::string bytes = ReadPictureBytes(fileName);
    // The hash only picks the candidates; the byte comparison below decides, so two different
    // files whose hashes collide still get their own images.
    const std::size_t hash = std::hash<std::string_view>()(bytes);
    const auto [first, last] = FSources.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (it->second.Bytes == bytes) return it->second.Image;
    // Only bytes never seen before are decoded; they are then moved into the cache beside the
    // image they gave.
    TImage image = ReadPicture(bytes, fileName);
    FSources.emplace(hash, TSourcePicture{std::move(bytes), image});
    return image;
}

std::uint16_t TDocumentModel::FontIndex(std::string_view name) {
    for (std::size_t i = 0; i < FFonts.size(); ++i)
        if (FFonts[i] == name) return static_cast<std::uint16_t>(i + 1);
    // Indices are 16-bit with 0 kept for the default font, so 65535 names fill the range and the
    // next new name raises before it is stored.
    if (FFonts.size() >= 0xFFFF) RaiseWordError(TWordError::NotSupported, {"more than 65535 font names"});
    FFonts.emplace_back(name);
    return static_cast<std::uint16_t>(FFonts.size());
}

const std::string& TDocumentModel::FontName(std::uint16_t index) const {
    // Index 0 and any index past the stored names both give the default font.
    return index == 0 || index > FFonts.size() ? FDefaultFont : FFonts[index - 1u];
}

}  // namespace office::word
