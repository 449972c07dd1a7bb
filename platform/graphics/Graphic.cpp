// TGraphic's file routines. Saving writes the whole image into a hidden temporary file beside
// the target and renames it over the target at the end, so a failed save never leaves a
// half-written picture behind.
#include "platform/graphics/Graphic.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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
// ".<name>.XXXXXX" beside `fileName`, the name cut (between UTF-8 characters) so that the whole
// fits the folder's name limit: a name that is itself within the limit must save.
std::string TemporaryNameBeside(const std::string& fileName) {
    const std::string folder = ExtractFilePath(fileName);
    std::string base = ExtractFileName(fileName);
    const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    const std::size_t room = limit > 0 ? static_cast<std::size_t>(limit) : 255;
    const std::size_t fixed = 1 + 7;  // "." and ".XXXXXX"
    if (base.size() + fixed > room) {
        std::size_t keep = room > fixed ? room - fixed : 0;
        while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
        base.resize(keep);
    }
    return folder + "." + base + ".XXXXXX";
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

void TGraphic::SaveToFile(const std::string& fileName) const {
    TMemoryStream image;
    SaveToStream(image);

    const auto createError = [&fileName](int error) {
        return EFCreateError(Format(rtlconsts::SFCreateErrorReason, {fileName, std::strerror(error)}));
    };
    std::string tempName = TemporaryNameBeside(fileName);
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0) throw createError(errno);
    TTempFileGuard guard(tempName);
    {
        THandleStream file(fd, fileName);  // errors name the file the user asked for
        struct FdCloser {
            int Fd;
            ~FdCloser() { ::close(Fd); }
        } closer{fd};
        if (::fchmod(fd, NewFileMode()) != 0) throw createError(errno);
        file.WriteBuffer(image.Memory(), image.Size());
        if (!file.FlushBuffers()) throw EWriteError(file.WriteErrorMessage());
    }
    if (std::rename(tempName.c_str(), fileName.c_str()) != 0) throw createError(errno);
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
