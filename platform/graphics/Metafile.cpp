// TMetafile: recognising the two metafile forms by their headers. An enhanced metafile starts
// with its header record (type 1, " EMF" at offset 40) whose frame, in 0.01 mm, gives the
// size; an old-style one starts with the 22-byte placeable header (key $9AC6CDD7, a box in
// units of 1/inch and a checksum) or directly with the 18-byte metafile header.
#include "platform/graphics/Metafile.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/classes/Stream.h"
#include "platform/graphics/GraphicsConsts.h"
#include "platform/graphics/GraphicsUtil_p.h"

namespace platform {

PLATFORM_IMPLEMENT_CLASS(TMetafile, TGraphic)

namespace {

using graphics_util::I16;
using graphics_util::I32;
using graphics_util::MulDiv;
using graphics_util::U16;
using graphics_util::U32;

constexpr std::size_t EmfHeaderSize = 88;
constexpr std::uint32_t EmfSignature = 0x464D4520;  // " EMF"
constexpr std::size_t PlaceableHeaderSize = 22;
constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr std::size_t WmfHeaderSize = 18;
constexpr int HundredthMillimetersPerInch = 2540;

struct TMetafileHeader {
    std::size_t Size = 0;  // bytes of the whole metafile
    bool Enhanced = false;
    int Width = 0;
    int Height = 0;
};

// to - from as an int, kept within the range of int.
int Span(std::int32_t from, std::int32_t to) {
    const std::int64_t span = static_cast<std::int64_t>(to) - from;
    return static_cast<int>(std::clamp<std::int64_t>(span, INT32_MIN, INT32_MAX));
}

[[noreturn]] void InvalidMetafile() { throw EInvalidGraphic(graphicsconsts::SInvalidMetafile); }

// The old-style metafile header at `offset`: the size it announces, counted from `offset`, or
// 0 when the bytes are no such header.
std::size_t WmfSize(std::string_view data, std::size_t offset) {
    if (data.size() < offset + WmfHeaderSize) return 0;
    const std::uint16_t type = U16(data, offset);
    const std::uint16_t headerWords = U16(data, offset + 2);
    const std::uint16_t version = U16(data, offset + 4);
    const std::uint64_t words = U32(data, offset + 6);
    if ((type != 1 && type != 2) || headerWords != WmfHeaderSize / 2 || (version != 0x0100 && version != 0x0300))
        return 0;
    return words * 2 >= WmfHeaderSize ? static_cast<std::size_t>(words * 2) : 0;
}

// Reads the header of the metafile that starts `data`; raises when it is none or when `data`
// is shorter than the size the header gives.
TMetafileHeader ReadHeader(std::string_view data) {
    TMetafileHeader header;
    if (data.size() >= EmfHeaderSize && U32(data, 0) == 1 && U32(data, 40) == EmfSignature) {
        const std::uint32_t recordSize = U32(data, 4);
        const std::uint32_t bytes = U32(data, 48);
        if (recordSize < EmfHeaderSize || bytes < recordSize || bytes > data.size()) InvalidMetafile();
        header.Size = bytes;
        header.Enhanced = true;
        // rclFrame: left, top, right, bottom in 0.01 mm.
        header.Width = std::max(0, MulDiv(Span(I32(data, 24), I32(data, 32)), 96, HundredthMillimetersPerInch));
        header.Height = std::max(0, MulDiv(Span(I32(data, 28), I32(data, 36)), 96, HundredthMillimetersPerInch));
        return header;
    }
    if (data.size() >= 4 && U32(data, 0) == PlaceableKey) {
        if (data.size() < PlaceableHeaderSize) InvalidMetafile();
        std::uint16_t checksum = 0;
        for (std::size_t i = 0; i < 10; ++i) checksum ^= U16(data, 2 * i);
        const int inch = U16(data, 14);
        const std::size_t size = WmfSize(data, PlaceableHeaderSize);
        if (checksum != U16(data, 20) || inch == 0 || size == 0 || PlaceableHeaderSize + size > data.size())
            InvalidMetafile();
        header.Size = PlaceableHeaderSize + size;
        // The box: left, top, right, bottom in units of 1/inch.
        header.Width = std::max(0, MulDiv(I16(data, 10) - I16(data, 6), 96, inch));
        header.Height = std::max(0, MulDiv(I16(data, 12) - I16(data, 8), 96, inch));
        return header;
    }
    const std::size_t size = WmfSize(data, 0);
    if (size == 0 || size > data.size()) InvalidMetafile();
    header.Size = size;
    return header;
}

}  // namespace

void TMetafile::LoadFromStream(TStream& stream) {
    const std::int64_t start = stream.Position();
    const std::int64_t available = stream.Size() - start;
    std::string data;
    if (available > 0) {
        data.resize(static_cast<std::size_t>(available));
        stream.ReadBuffer(data.data(), available);
    }
    TMetafileHeader header;
    header.Enhanced = true;
    if (!data.empty()) {
        header = ReadHeader(data);
        data.resize(header.Size);
        stream.SetPosition(start + static_cast<std::int64_t>(header.Size));
    }
    FData = std::move(data);
    FEnhanced = header.Enhanced;
    FWidth = header.Width;
    FHeight = header.Height;
    Changed();
}

void TMetafile::SaveToStream(TStream& stream) const {
    stream.WriteBuffer(FData.data(), static_cast<std::int64_t>(FData.size()));
}

std::unique_ptr<TGraphic> TMetafile::Clone() const {
    auto copy = std::make_unique<TMetafile>();
    copy->FData = FData;
    copy->FEnhanced = FEnhanced;
    copy->FWidth = FWidth;
    copy->FHeight = FHeight;
    return copy;
}

void TMetafile::Assign(const TPersistent* source) {
    if (source == nullptr) {
        FData.clear();
        FEnhanced = true;
        FWidth = 0;
        FHeight = 0;
        Changed();
        return;
    }
    const auto* metafile = dynamic_cast<const TMetafile*>(source);
    if (metafile == nullptr) {
        inherited::Assign(source);
        return;
    }
    if (metafile == this) return;
    FData = metafile->FData;
    FEnhanced = metafile->FEnhanced;
    FWidth = metafile->FWidth;
    FHeight = metafile->FHeight;
    Changed();
}

}  // namespace platform
