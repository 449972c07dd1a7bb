// TPicture: choosing the graphic class for a file extension or for the signature of raw
// bytes, and the ownership of the graphic held. A new graphic is loaded completely before it
// replaces the old one, so a failed load loses nothing.
#include "platform/graphics/Picture.h"

#include <cstdint>

#include "platform/classes/Filer.h"
#include "platform/classes/Stream.h"
#include "platform/db/BlobFields.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GraphicsConsts.h"
#include "platform/graphics/GraphicsUtil_p.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Metafile.h"
#include "platform/rtl/FileName.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

PLATFORM_IMPLEMENT_CLASS(TPicture, TPersistent)

namespace {

using graphics_util::U16;
using graphics_util::U32;

constexpr std::size_t GraphicHeaderSize = 8;

// A new empty graphic of the class that files with `extension` (no dot, any case) hold;
// nullptr for an extension no class reads.
std::unique_ptr<TGraphic> GraphicForExtension(std::string_view extension) {
    if (SameText(extension, "bmp")) return std::make_unique<TBitmap>();
    if (SameText(extension, "emf") || SameText(extension, "wmf")) return std::make_unique<TMetafile>();
    if (SameText(extension, "ico")) return std::make_unique<TIcon>();
    return nullptr;
}

// A new empty graphic of the class whose file form `data` starts with; nullptr when none.
std::unique_ptr<TGraphic> GraphicForContent(std::string_view data) {
    if (data.size() >= 2 && data.substr(0, 2) == "BM") return std::make_unique<TBitmap>();
    if (data.size() >= 4) {
        const std::uint32_t first = U32(data, 0);
        if (first == 1 && data.size() >= 44 && data.substr(40, 4) == " EMF") return std::make_unique<TMetafile>();
        if (first == 0x9AC6CDD7) return std::make_unique<TMetafile>();
        if (first == 0x00010000) return std::make_unique<TIcon>();
    }
    // An old-style metafile without the placeable header: type 1 (memory) or 2 (disk), a
    // header of 9 words, version 1.0 or 3.0.
    if (data.size() >= 6 && (U16(data, 0) == 1 || U16(data, 0) == 2) && U16(data, 2) == 9 &&
        (U16(data, 4) == 0x0100 || U16(data, 4) == 0x0300))
        return std::make_unique<TMetafile>();
    return nullptr;
}

// `data` without the graphic field's header when it starts with one whose size matches.
std::string_view WithoutGraphicHeader(std::string_view data) {
    if (data.size() >= GraphicHeaderSize && U16(data, 0) == 1 && U16(data, 2) == 0x0100 &&
        U32(data, 4) == data.size() - GraphicHeaderSize)
        return data.substr(GraphicHeaderSize);
    return data;
}

}  // namespace

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

void TPicture::Hold(std::unique_ptr<TGraphic> graphic) {
    if (graphic) graphic->SetOnChange([this](TObject*) { Changed(); });
    FGraphic = std::move(graphic);
    Changed();
}

void TPicture::Changed() {
    if (FOnChange) FOnChange(this);
}

void TPicture::SetGraphic(const TGraphic* graphic) { Hold(graphic != nullptr ? graphic->Clone() : nullptr); }

TBitmap* TPicture::Bitmap() {
    if (dynamic_cast<TBitmap*>(FGraphic.get()) == nullptr) Hold(std::make_unique<TBitmap>());
    return static_cast<TBitmap*>(FGraphic.get());
}

void TPicture::SetBitmap(const TBitmap* bitmap) { SetGraphic(bitmap); }

int TPicture::Width() const { return FGraphic ? FGraphic->Width() : 0; }

int TPicture::Height() const { return FGraphic ? FGraphic->Height() : 0; }

void TPicture::LoadFromFile(const std::string& fileName) {
    std::string extension = ExtractFileExt(fileName);
    if (!extension.empty()) extension.erase(0, 1);
    std::unique_ptr<TGraphic> graphic = GraphicForExtension(extension);
    if (!graphic) throw EInvalidGraphic(Format(graphicsconsts::SUnknownExtension, {extension}));
    graphic->LoadFromFile(fileName);
    Hold(std::move(graphic));
}

void TPicture::SaveToFile(const std::string& fileName) const {
    if (FGraphic) FGraphic->SaveToFile(fileName);
}

void TPicture::LoadFromBytes(std::string_view data) {
    data = WithoutGraphicHeader(data);
    if (data.empty()) {
        Hold(nullptr);
        return;
    }
    std::unique_ptr<TGraphic> graphic = GraphicForContent(data);
    if (!graphic) throw EInvalidGraphic(graphicsconsts::SInvalidBitmap);
    TStringStream stream{std::string(data)};
    graphic->LoadFromStream(stream);
    Hold(std::move(graphic));
}

void TPicture::Assign(const TPersistent* source) {
    if (source == nullptr) {
        Hold(nullptr);
    } else if (const auto* picture = dynamic_cast<const TPicture*>(source)) {
        if (picture != this) SetGraphic(picture->Graphic());
    } else if (const auto* graphic = dynamic_cast<const TGraphic*>(source)) {
        SetGraphic(graphic);
    } else if (const auto* blob = dynamic_cast<const TBlobField*>(source)) {
        LoadFromBytes(blob->AsString());
    } else {
        inherited::Assign(source);
    }
}

void TPicture::AssignTo(TPersistent* dest) const {
    if (FGraphic && FGraphic->InheritsFrom(dest->ClassType())) {
        dest->Assign(FGraphic.get());
        return;
    }
    inherited::AssignTo(dest);
}

void TPicture::DefineProperties(TFiler& filer) {
    inherited::DefineProperties(filer);
    filer.DefineBinaryProperty(
        "Data", [this](TStream& stream) { ReadData(stream); }, [this](TStream& stream) { WriteData(stream); },
        FGraphic && !FGraphic->Empty());
}

void TPicture::ReadData(TStream& stream) {
    std::uint8_t length = 0;
    stream.ReadBuffer(&length, 1);
    std::string className(length, '\0');
    stream.ReadBuffer(className.data(), length);
    std::unique_ptr<TGraphic> graphic;
    if (SameText(className, "TBitmap")) graphic = std::make_unique<TBitmap>();
    else if (SameText(className, "TMetafile")) graphic = std::make_unique<TMetafile>();
    else if (SameText(className, "TIcon")) graphic = std::make_unique<TIcon>();
    else throw EInvalidGraphic(Format(graphicsconsts::SUnknownClass, {className}));
    // The graphic reads from a stream that holds exactly its own data.
    TMemoryStream data;
    data.CopyFrom(stream, stream.Size() - stream.Position());
    data.SetPosition(0);
    graphic->ReadData(data);
    Hold(std::move(graphic));
}

void TPicture::WriteData(TStream& stream) const {
    const std::string className = FGraphic->ClassName();
    const auto length = static_cast<std::uint8_t>(className.size());
    stream.WriteBuffer(&length, 1);
    stream.WriteBuffer(className.data(), length);
    FGraphic->WriteData(stream);
}

}  // namespace platform
