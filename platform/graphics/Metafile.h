// TMetafile, a vector picture kept as the bytes of its file: an enhanced metafile (.emf) or an
// old-style Windows metafile (.wmf, with or without the placeable header in front). It is not
// drawn; it tells which kind it holds and its size, read from the header at 96 pixels per
// inch (a plain old-style metafile states no size and reports 0 x 0).
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Graphic.h"

namespace platform {

class TMetafile : public TGraphic {
    PLATFORM_CLASS(TMetafile, TGraphic)
public:
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    bool Empty() const override { return FData.empty(); }
    // True for an enhanced metafile, and for an empty one (which would be saved as one).
    bool Enhanced() const { return FEnhanced; }

    // Reads one metafile at the stream's position and leaves the stream just after it. Bytes
    // that are no metafile, or fewer than its header announces, raise EInvalidGraphic
    // "Metafile is not valid". No bytes give an empty metafile.
    void LoadFromStream(TStream& stream) override;
    // Writes the bytes as they were read.
    void SaveToStream(TStream& stream) const override;
    std::unique_ptr<TGraphic> Clone() const override;

    // From another TMetafile, or from a TPicture that holds one: a copy. nullptr empties the
    // metafile. Anything else raises as TPersistent does.
    void Assign(const TPersistent* source) override;

private:
    std::string FData;
    bool FEnhanced = true;
    int FWidth = 0;
    int FHeight = 0;
};

}  // namespace platform
