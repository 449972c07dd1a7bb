// TGraphic, the abstract picture that a TPicture holds (a bitmap, a metafile or an icon): its
// size, its file form read from and written to streams and files, and a change event. The
// errors of the graphics units are declared here.
#pragma once

#include <memory>
#include <string>

#include "platform/classes/Persistent.h"
#include "platform/rtl/Exception.h"

namespace platform {

class TStream;

// Image data that is not what its class reads ("Bitmap image is not valid" and the like).
PLATFORM_DECLARE_EXCEPTION(EInvalidGraphic, Exception);
// An image too large to be made: "Out of system resources".
PLATFORM_DECLARE_EXCEPTION(EOutOfResources, Exception);

class TGraphic : public TPersistent {
    PLATFORM_CLASS(TGraphic, TPersistent)
public:
    // The size in pixels; 0 for an empty graphic.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // True when the graphic holds no image.
    virtual bool Empty() const = 0;

    // Replaces the image with the one that starts at the stream's position (in the file form
    // of the class). Invalid data raises EInvalidGraphic and leaves the graphic as it was.
    virtual void LoadFromStream(TStream& stream) = 0;
    // Writes the image in the file form of the class at the stream's position; an empty
    // graphic writes nothing.
    virtual void SaveToStream(TStream& stream) const = 0;
    // LoadFromStream on the file; a missing file raises EFOpenError.
    void LoadFromFile(const std::string& fileName);
    // SaveToStream into a new file; the target is replaced only once the whole image is
    // written. A failure raises EFCreateError or EWriteError and leaves the target as it was.
    void SaveToFile(const std::string& fileName) const;

    // A new graphic of the same class holding a copy of this one's image.
    virtual std::unique_ptr<TGraphic> Clone() const = 0;

    // Called after the image changed, with this graphic as sender.
    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }

protected:
    // Fires OnChange.
    virtual void Changed();
    // Form files keep the image as the binary property "Data" (ReadData/WriteData).
    void DefineProperties(TFiler& filer) override;
    // The image as a form file keeps it: its file form unless a class says otherwise.
    // ReadData gets a stream holding exactly the data, at position 0.
    virtual void ReadData(TStream& stream);
    virtual void WriteData(TStream& stream) const;

    friend class TPicture;

private:
    TNotifyEvent FOnChange;
};

}  // namespace platform
