// TGraphic's file routines. Saving writes the whole image into a hidden temporary file beside
// the target and renames it over the target at the end, so a failed save never leaves a
// half-written picture behind.
#include "platform/graphics/Graphic.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/classes/Filer.h"
#include "platform/classes/Stream.h"
#include "platform/rtl/FileName.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

PLATFORM_IMPLEMENT_CLASS(TGraphic, TPersistent)

void TGraphic::Changed() {
    if (FOnChange) FOnChange(this);
}

void TGraphic::LoadFromFile(const std::string& fileName) {
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(stream);
}

namespace {

// Removes the temporary file unless the save went through.
class TTempFileGuard {
public:
    explicit TTempFileGuard(std::string name) : FName(std::move(name)) {}
    ~TTempFileGuard() {
        if (!FName.empty()) ::unlink(FName.c_str());
    }
    TTempFileGuard(const TTempFileGuard&) = delete;
    TTempFileGuard& operator=(const TTempFileGuard&) = delete;
    void Release() { FName.clear(); }

private:
    std::string FName;
};

// The rights a newly created file gets: 0666 less the process's umask.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

void TGraphic::SaveToFile(const std::string& fileName) const {
    TMemoryStream image;
    SaveToStream(image);

    const auto createError = [&fileName] { return EFCreateError(Format(rtlconsts::SFCreateError, {fileName})); };
    std::string tempName = ExtractFilePath(fileName) + "." + ExtractFileName(fileName) + ".XXXXXX";
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0) throw createError();
    TTempFileGuard guard(tempName);
    {
        THandleStream file(fd);
        struct FdCloser {
            int Fd;
            ~FdCloser() { ::close(Fd); }
        } closer{fd};
        if (::fchmod(fd, NewFileMode()) != 0) throw createError();
        file.WriteBuffer(image.Memory(), image.Size());
        if (!file.FlushBuffers()) throw EWriteError(rtlconsts::SWriteError);
    }
    if (std::rename(tempName.c_str(), fileName.c_str()) != 0) throw createError();
    guard.Release();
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
