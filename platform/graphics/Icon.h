// TIcon, an icon kept as the bytes of its .ico file. It is not drawn; its size is the size of
// the first image in the file's directory.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Graphic.h"

namespace platform {

class TIcon : public TGraphic {
    PLATFORM_CLASS(TIcon, TGraphic)
public:
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    bool Empty() const override { return FData.empty(); }

    // Reads the rest of the stream as an .ico file. Bytes that are no icon file (signature
    // 00 00 01 00, at least one image, every image inside the bytes) raise EInvalidGraphic
    // "Icon image is not valid". No bytes give an empty icon.
    void LoadFromStream(TStream& stream) override;
    // Writes the bytes as they were read.
    void SaveToStream(TStream& stream) const override;
    std::unique_ptr<TGraphic> Clone() const override;

    // From another TIcon, or from a TPicture that holds one: a copy. nullptr empties the
    // icon. Anything else raises as TPersistent does.
    void Assign(const TPersistent* source) override;

private:
    std::string FData;
    int FWidth = 0;
    int FHeight = 0;
};

}  // namespace platform
