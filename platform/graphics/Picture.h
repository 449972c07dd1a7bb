// TPicture, the holder of one graphic of any kind (a bitmap, a metafile or an icon) or of
// none. It owns its graphic, loads a file by the file's extension and raw bytes by their
// content, and tells its owner of every change of the graphic or of the graphic itself.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/classes/Persistent.h"

namespace platform {

class TBitmap;
class TGraphic;
class TStream;

class TPicture : public TPersistent {
    PLATFORM_CLASS(TPicture, TPersistent)
public:
    TPicture();
    ~TPicture() override;

    // The graphic held, owned by the picture; nullptr for an empty picture.
    TGraphic* Graphic() const { return FGraphic.get(); }
    // Holds a copy of `graphic` (a new graphic of its class); nullptr empties the picture.
    void SetGraphic(const TGraphic* graphic);
    // The bitmap held. When the picture holds none, or another kind of graphic, that is
    // replaced by a new empty bitmap first.
    TBitmap* Bitmap();
    void SetBitmap(const TBitmap* bitmap);
    // The size of the graphic; 0 for an empty picture.
    int Width() const;
    int Height() const;

    // Loads the file into a new graphic of the kind its extension names, any case: .bmp a
    // bitmap, .emf and .wmf a metafile, .ico an icon. Another extension raises EInvalidGraphic
    // "Unknown picture file extension (.<ext>)"; a failed load keeps the graphic held before.
    void LoadFromFile(const std::string& fileName);
    // Saves the graphic in its own file form, whatever the extension; an empty picture
    // writes no file.
    void SaveToFile(const std::string& fileName) const;
    // Loads image bytes, as a blob field holds them, into a new graphic of the kind their
    // signature shows: "BM" a bitmap, an enhanced or old-style metafile header a metafile,
    // 00 00 01 00 an icon. The 8-byte header that graphic fields may put in front (01 00 00
    // 01, then the size of the rest as 32 bits little-endian) is skipped. No bytes empty the
    // picture; any other content raises EInvalidGraphic "Bitmap image is not valid", and a
    // failed load keeps the graphic held before.
    void LoadFromBytes(std::string_view data);

    // From a TPicture or a TGraphic: a copy of its graphic; from a blob field: its bytes, as
    // LoadFromBytes reads them (a null field empties the picture); nullptr empties the
    // picture. Anything else raises as TPersistent does.
    void Assign(const TPersistent* source) override;

    // Called after the graphic changed or was replaced, with the picture as sender.
    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }

protected:
    // Into a graphic of the held graphic's class (or an ancestor): that graphic assigns
    // itself. Anything else raises as TPersistent does.
    void AssignTo(TPersistent* dest) const override;
    // Form files keep the picture as the binary property "Data": the graphic's class name
    // (one length byte, then the name), then the graphic's own data.
    void DefineProperties(TFiler& filer) override;

private:
    void ReadData(TStream& stream);
    void WriteData(TStream& stream) const;
    void Hold(std::unique_ptr<TGraphic> graphic);
    void Changed();

    std::unique_ptr<TGraphic> FGraphic;
    TNotifyEvent FOnChange;
};

}  // namespace platform
