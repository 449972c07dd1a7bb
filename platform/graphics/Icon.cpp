// TIcon: the .ico directory. The file starts with a 6-byte header (reserved 0, type 1, image
// count), then one 16-byte entry per image: width and height (0 meaning 256), colours,
// reserved, planes, bit count, the image's byte size and its offset in the file.
#include "platform/graphics/Icon.h"

#include <cstdint>
#include <string_view>

#include "platform/classes/Stream.h"
#include "platform/graphics/GraphicsConsts.h"
#include "platform/graphics/GraphicsUtil_p.h"

namespace platform {

PLATFORM_IMPLEMENT_CLASS(TIcon, TGraphic)

namespace {

using graphics_util::U16;
using graphics_util::U32;

constexpr std::size_t IconHeaderSize = 6;
constexpr std::size_t IconEntrySize = 16;

// An entry's width or height byte in pixels.
int Side(std::string_view data, std::size_t offset) {
    const int side = static_cast<unsigned char>(data[offset]);
    return side == 0 ? 256 : side;
}

// Checks the directory of the icon file `data`; raises EInvalidGraphic when it is none.
void CheckIcon(std::string_view data) {
    if (data.size() < IconHeaderSize || U16(data, 0) != 0 || U16(data, 2) != 1 || U16(data, 4) == 0)
        throw EInvalidGraphic(graphicsconsts::SInvalidIcon);
    const std::size_t count = U16(data, 4);
    if (data.size() < IconHeaderSize + count * IconEntrySize) throw EInvalidGraphic(graphicsconsts::SInvalidIcon);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = IconHeaderSize + i * IconEntrySize;
        const std::uint64_t size = U32(data, entry + 8);
        const std::uint64_t offset = U32(data, entry + 12);
        if (size == 0 || offset < IconHeaderSize + count * IconEntrySize || offset + size > data.size())
            throw EInvalidGraphic(graphicsconsts::SInvalidIcon);
    }
}

}  // namespace

void TIcon::LoadFromStream(TStream& stream) {
    const std::int64_t available = stream.Size() - stream.Position();
    std::string data;
    if (available > 0) {
        data.resize(static_cast<std::size_t>(available));
        stream.ReadBuffer(data.data(), available);
    }
    int width = 0;
    int height = 0;
    if (!data.empty()) {
        CheckIcon(data);
        width = Side(data, IconHeaderSize);
        height = Side(data, IconHeaderSize + 1);
    }
    FData = std::move(data);
    FWidth = width;
    FHeight = height;
    Changed();
}

void TIcon::SaveToStream(TStream& stream) const {
    stream.WriteBuffer(FData.data(), static_cast<std::int64_t>(FData.size()));
}

std::unique_ptr<TGraphic> TIcon::Clone() const {
    auto copy = std::make_unique<TIcon>();
    copy->FData = FData;
    copy->FWidth = FWidth;
    copy->FHeight = FHeight;
    return copy;
}

void TIcon::Assign(const TPersistent* source) {
    if (source == nullptr) {
        FData.clear();
        FWidth = 0;
        FHeight = 0;
        Changed();
        return;
    }
    const auto* icon = dynamic_cast<const TIcon*>(source);
    if (icon == nullptr) {
        inherited::Assign(source);
        return;
    }
    if (icon == this) return;
    FData = icon->FData;
    FWidth = icon->FWidth;
    FHeight = icon->FHeight;
    Changed();
}

}  // namespace platform
