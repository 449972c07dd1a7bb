// TBitmap, a picture of RGB pixels with a canvas to draw on, kept and written as a BMP file.
// A new bitmap is empty (0 x 0); growing it keeps the pixels it has and paints the new area
// white. Any BMP that starts with "BM" is read (every header version, bit depth and
// compression the image decoder knows); it is always written as 24 bits per pixel,
// uncompressed, rows bottom-up, at 96 pixels per inch.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <memory>

#include "platform/graphics/Graphic.h"

namespace platform {

class TCanvas;

class TBitmap : public TGraphic {
    PLATFORM_CLASS(TBitmap, TGraphic)
public:
    TBitmap();
    ~TBitmap() override;

    int Width() const override;
    int Height() const override;
    // A bitmap with no pixels: its width or its height is 0.
    bool Empty() const override;
    // Resize, keeping the pixels inside both sizes and painting new ones white. A size below
    // 0 counts as 0; one too large to allocate raises EOutOfResources "Out of system
    // resources" and leaves the bitmap as it was.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetSize(int width, int height);

    // The canvas that draws on this bitmap, made on first use and owned by the bitmap.
    TCanvas* Canvas();

    // Reads the rest of the stream as a BMP file. No bytes give an empty bitmap; bytes that
    // are not a BMP image raise EInvalidGraphic "Bitmap image is not valid".
    void LoadFromStream(TStream& stream) override;
    // Writes a BMP file: a 14-byte file header, a 40-byte info header, then the rows.
    void SaveToStream(TStream& stream) const override;
    std::unique_ptr<TGraphic> Clone() const override;

    // From another TBitmap, or from a TPicture that holds one: a copy of its pixels. nullptr
    // empties the bitmap. Anything else raises as TPersistent does.
    void Assign(const TPersistent* source) override;

protected:
    // In a form file a bitmap's file image follows its size as 32 bits little-endian; data
    // without that size is read as a plain file image.
    void ReadData(TStream& stream) override;
    void WriteData(TStream& stream) const override;

private:
    friend class TCanvas;
    struct TImage;  // the pixels, kept in the drawing library's form

    TImage& Image() const { return *FImage; }
    void CanvasChanged();

    std::unique_ptr<TImage> FImage;
    std::unique_ptr<TCanvas> FCanvas;
};

// The most pixels a bitmap may declare: a large document picture, well short of what a
// hostile header could make the decoder allocate.
inline constexpr std::int64_t BitmapPixelLimit = 25'000'000;

// What is wrong with the header of the BMP file in `data` before any pixel is decoded: its
// declared size against the pixel limit and against the bytes that follow it (uncompressed
// rows must all be there; compressed ones are bounded in ratio). Empty when nothing is.
std::string BitmapHeaderFault(std::string_view data);

}  // namespace platform
