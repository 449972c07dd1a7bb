// TBitmap: pixels in a QImage, the BMP file form read through the image decoder and written
// here, and the size rules. The width and the height are kept apart from the pixels, so a
// bitmap sized one side at a time ("Width := 100; Height := 50") keeps the first side while
// it still has no pixels.
#include "platform/graphics/Bitmap.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/classes/Stream.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsConsts.h"
#include "platform/graphics/GraphicsQt_p.h"

namespace platform {

PLATFORM_IMPLEMENT_CLASS(TBitmap, TGraphic)

namespace {

constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;
constexpr std::int32_t PixelsPerMeter96 = 3780;  // 96 pixels per inch
// The decoder refuses images whose pixels would take more than this many megabytes.
constexpr int DecodeLimitMegabytes = 1024;

void PutU16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void PutU32(std::string& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// A white image of the given size; raises EOutOfResources when it cannot be allocated.
QImage WhiteImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) throw EOutOfResources(graphicsconsts::SOutOfResources);
    image.fill(qRgb(255, 255, 255));
    return image;
}

}  // namespace

TBitmap::TBitmap() : FImage(std::make_unique<TImage>()) {}

TBitmap::~TBitmap() = default;

int TBitmap::Width() const { return FImage->Width; }

int TBitmap::Height() const { return FImage->Height; }

bool TBitmap::Empty() const { return FImage->Pixels.isNull(); }

void TBitmap::SetWidth(int width) { SetSize(width, FImage->Height); }

void TBitmap::SetHeight(int height) { SetSize(FImage->Width, height); }

void TBitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == FImage->Width && height == FImage->Height) return;
    QImage next;
    if (width > 0 && height > 0) {
        next = WhiteImage(width, height);
        const QImage& old = FImage->Pixels;
        const int rows = std::min(height, old.height());
        const auto bytes = static_cast<std::size_t>(std::min(width, old.width())) * 4;
        for (int y = 0; y < rows; ++y) std::memcpy(next.scanLine(y), old.constScanLine(y), bytes);
    }
    FImage->Pixels = std::move(next);
    FImage->Width = width;
    FImage->Height = height;
    Changed();
}

TCanvas* TBitmap::Canvas() {
    if (!FCanvas) FCanvas = std::make_unique<TCanvas>(*this);
    return FCanvas.get();
}

void TBitmap::CanvasChanged() { Changed(); }

namespace {

// The most pixels one byte of a compressed bitmap may stand for.
constexpr std::int64_t CompressedPixelsPerByte = 1024;

std::uint32_t U16At(std::string_view d, std::size_t at) {
    return static_cast<unsigned char>(d[at]) | static_cast<unsigned char>(d[at + 1]) << 8;
}

std::uint32_t U32At(std::string_view d, std::size_t at) { return U16At(d, at) | U16At(d, at + 2) << 16; }

}  // namespace

std::string BitmapHeaderFault(std::string_view data) {
    if (data.size() < 26 || data.substr(0, 2) != "BM") return "its header is incomplete";
    const std::uint32_t offset = U32At(data, 10);
    const std::uint32_t headerSize = U32At(data, 14);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bits = 0;
    std::uint32_t compression = 0;
    if (headerSize == 12) {
        width = U16At(data, 18);
        height = U16At(data, 20);
        bits = U16At(data, 24);
    } else {
        if (headerSize < 16 || data.size() < 14 + std::min<std::size_t>(headerSize, 40))
            return "its header is incomplete";
        width = static_cast<std::int32_t>(U32At(data, 18));
        height = static_cast<std::int32_t>(U32At(data, 22));
        bits = U16At(data, 28);
        compression = headerSize >= 20 ? U32At(data, 30) : 0;
    }
    if (height < 0) height = -height;
    if (width <= 0 || height <= 0) return "its width or height is not positive";
    if (width * height > BitmapPixelLimit)
        return "it declares " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
               std::to_string(BitmapPixelLimit) + " allowed";
    if (offset > data.size()) return "its pixels would start past the end of the file";
    const std::int64_t available = static_cast<std::int64_t>(data.size()) - offset;
    if (compression == 0 || compression == 3 || compression == 6) {
        if (bits == 0 || bits > 32) return "its bit depth " + std::to_string(bits) + " is not valid";
        const std::int64_t needed = (width * bits + 31) / 32 * 4 * height;
        if (needed > available)
            return "its " + std::to_string(width) + " x " + std::to_string(height) + " pixels need " +
                   std::to_string(needed) + " bytes, but the file holds " + std::to_string(available);
    } else if (width * height > available * CompressedPixelsPerByte) {
        return "its " + std::to_string(width) + " x " + std::to_string(height) + " pixels cannot come from " +
               std::to_string(available) + " compressed bytes";
    }
    return {};
}

void TBitmap::LoadFromStream(TStream& stream) {
    const std::int64_t size = stream.Size() - stream.Position();
    QByteArray data;
    if (size > 0) {
        data.resize(static_cast<qsizetype>(size));
        stream.ReadBuffer(data.data(), size);
    }
    QImage image;
    if (!data.isEmpty()) {
        if (!data.startsWith("BM")) throw EInvalidGraphic(graphicsconsts::SInvalidBitmap);
        const std::string fault = BitmapHeaderFault(std::string_view(data.constData(), data.size()));
        if (!fault.empty()) throw EInvalidGraphic(std::string(graphicsconsts::SInvalidBitmap) + ": " + fault);
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "BMP");
        reader.setAllocationLimit(DecodeLimitMegabytes);
        if (!reader.read(&image) || image.isNull()) throw EInvalidGraphic(graphicsconsts::SInvalidBitmap);
        image = image.convertToFormat(QImage::Format_RGB32);
        if (image.isNull()) throw EOutOfResources(graphicsconsts::SOutOfResources);
    }
    FImage->Width = image.width();
    FImage->Height = image.height();
    FImage->Pixels = std::move(image);
    Changed();
}

void TBitmap::SaveToStream(TStream& stream) const {
    if (Empty()) return;
    const QImage& image = FImage->Pixels;
    const int width = image.width();
    const int height = image.height();
    const std::uint32_t rowSize = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t imageSize = rowSize * static_cast<std::uint32_t>(height);

    std::string header;
    header.reserve(FileHeaderSize + InfoHeaderSize);
    header += "BM";
    PutU32(header, FileHeaderSize + InfoHeaderSize + imageSize);
    PutU32(header, 0);  // reserved
    PutU32(header, FileHeaderSize + InfoHeaderSize);
    PutU32(header, InfoHeaderSize);
    PutU32(header, static_cast<std::uint32_t>(width));
    PutU32(header, static_cast<std::uint32_t>(height));  // positive: rows bottom-up
    PutU16(header, 1);                                   // planes
    PutU16(header, 24);                                  // bits per pixel
    PutU32(header, 0);                                   // uncompressed
    PutU32(header, imageSize);
    PutU32(header, PixelsPerMeter96);
    PutU32(header, PixelsPerMeter96);
    PutU32(header, 0);  // colours used
    PutU32(header, 0);  // important colours
    stream.WriteBuffer(header.data(), static_cast<std::int64_t>(header.size()));

    std::string row(rowSize, '\0');
    for (int y = height - 1; y >= 0; --y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<char>(qBlue(pixels[x]));
            row[3 * x + 1] = static_cast<char>(qGreen(pixels[x]));
            row[3 * x + 2] = static_cast<char>(qRed(pixels[x]));
        }
        stream.WriteBuffer(row.data(), rowSize);
    }
}

std::unique_ptr<TGraphic> TBitmap::Clone() const {
    auto copy = std::make_unique<TBitmap>();
    *copy->FImage = *FImage;
    return copy;
}

void TBitmap::Assign(const TPersistent* source) {
    if (source == nullptr) {
        *FImage = TImage{};
        Changed();
        return;
    }
    const auto* bitmap = dynamic_cast<const TBitmap*>(source);
    if (bitmap == nullptr) {
        inherited::Assign(source);
        return;
    }
    if (bitmap == this) return;
    *FImage = *bitmap->FImage;
    Changed();
}

void TBitmap::ReadData(TStream& stream) {
    std::uint8_t size[4] = {};
    const std::int64_t start = stream.Position();
    if (stream.Read(size, 4) == 4) {
        const std::int64_t declared = size[0] | size[1] << 8 | size[2] << 16 | std::int64_t{size[3]} << 24;
        if (declared == stream.Size() - start - 4) {
            LoadFromStream(stream);
            return;
        }
    }
    stream.SetPosition(start);
    LoadFromStream(stream);
}

void TBitmap::WriteData(TStream& stream) const {
    TMemoryStream image;
    SaveToStream(image);
    const auto n = static_cast<std::uint32_t>(image.Size());
    const std::uint8_t size[4] = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                                  static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
    stream.WriteBuffer(size, 4);
    stream.CopyFrom(image, 0);
}

}  // namespace platform
