// TGraphic's file routines. Saving puts the file in the target's place only once the whole
// image is written, so a failed save never leaves a half-written picture behind.
#include "platform/graphics/Graphic.h"

#include <string>

#include "platform/classes/Filer.h"
#include "platform/classes/SafeFileStream.h"
#include "platform/classes/Stream.h"

namespace platform {

PLATFORM_IMPLEMENT_CLASS(TGraphic, TPersistent)

void TGraphic::Changed() {
    if (FOnChange) FOnChange(this);
}

void TGraphic::LoadFromFile(const std::string& fileName) {
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::string& fileName) const {
    TMemoryStream image;
    SaveToStream(image);
    TSafeFileStream file(fileName);
    file.WriteBuffer(image.Memory(), image.Size());
    file.Commit();
}

void TGraphic::DefineProperties(TFiler& filer) {
    inherited::DefineProperties(filer);
    filer.DefineBinaryProperty(
        "Data", [this](TStream& stream) { ReadData(stream); }, [this](TStream& stream) { WriteData(stream); },
        !Empty());
}

void TGraphic::ReadData(TStream& stream) { LoadFromStream(stream); }

void TGraphic::WriteData(TStream& stream) const { SaveToStream(stream); }

}  // namespace platform
