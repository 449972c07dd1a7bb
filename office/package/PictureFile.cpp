// Picture kinds by signature; conversions through Qt's image codecs. A plain old-style
// metafile states no size: it is placed one inch square.
#include "office/package/PictureFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QSize>

#include <cstdint>
#include <fstream>
#include <iterator>

#include "office/package/PackageErrors.h"
#include "platform/classes/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/Metafile.h"

namespace office::package {

namespace {

// A metafile whose header gives no positive width or height is placed at this many pixels each
// way, which the file's header comment describes as one inch square.
constexpr int UnsizedMetafile = 96;

// Data shorter than the signature never matches, so an empty file matches no kind.
bool StartsWith(const std::string& data, std::string_view signature) {
    return data.size() >= signature.size() && std::string_view(data).substr(0, signature.size()) == signature;
}

// The explicit length keeps the zero bytes, which a plain literal would cut at the first zero and
// then match anything; 44 bytes let the four bytes at offset 40 be compared.
bool IsEnhancedMetafile(const std::string& data) {
    return data.size() >= 44 && StartsWith(data, std::string_view("\x01\x00\x00\x00", 4)) &&
           data.compare(40, 4, " EMF") == 0;
}

// Three four-byte signatures mark an old-style metafile.
bool IsOldMetafile(const std::string& data) {
    return StartsWith(data, std::string_view("\xD7\xCD\xC6\x9A", 4)) ||
           StartsWith(data, std::string_view("\x01\x00\x09\x00", 4)) ||
           StartsWith(data, std::string_view("\x02\x00\x09\x00", 4));
}

// Decodes with Qt's codec `format`; a PNG of the image when `toPng`, else the bytes as they are.
TImage Decoded(const std::string& data, const std::string& name, const char* format, bool toPng, const char* extension,
               const char* type) {
    // fromRawData wraps the caller's bytes without copying; `data` outlives the buffer and the
    // reader, which are all local to this call.
    QByteArray bytes = QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // The size the header declares, asked before decoding: a picture that the decoder refuses
    // for its allocation limit is too large, not damaged. Its pixels are counted at 32 bits,
    // as the decoders hold colour pictures (the pixel format some decoders report for a damaged
    // header cannot be trusted).
    const QSize declared = reader.size();
    const QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        // The allocation limit is in megabytes, and shifting by 20 gives bytes. For example, with
        // a limit of 256, a header declaring 10000 x 10000 pixels counts 400,000,000 bytes against
        // 268,435,456 and is reported too large. An invalid declared size counts 0 and falls
        // through to damaged.
        const std::int64_t limit = std::int64_t{reader.allocationLimit()} << 20;  // 0: none
        const std::int64_t bytes = declared.isValid() ? std::int64_t{declared.width()} * declared.height() * 4 : 0;
        if (limit > 0 && bytes > limit)
            RaisePackageError(TPackageFailure::BadPicture, name,
                              "it is too large (" + std::to_string(declared.width()) + " x " +
                                  std::to_string(declared.height()) + " pixels; pictures of up to " +
                                  std::to_string(limit >> 20) + " MB of pixels are read)");
        RaisePackageError(TPackageFailure::BadPicture, name, "its image data is damaged");
    }
    TImage result;
    result.Width = image.width();
    result.Height = image.height();
    // PNG, JPEG and GIF keep their original bytes; the decode above only proved them readable and
    // gave their size.
    if (!toPng) {
        result.Data = data;
        result.Extension = extension;
        result.ContentType = type;
        return result;
    }
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    if (!image.save(&out, "PNG")) RaisePackageError(TPackageFailure::BadPicture, name, "it cannot be converted");
    result.Data.assign(png.constData(), static_cast<std::size_t>(png.size()));
    result.Extension = "png";
    result.ContentType = "image/png";
    return result;
}

TImage Metafile(const std::string& data, const std::string& name, bool enhanced) {
    platform::TMetafile metafile;
    platform::TStringStream stream(data);
    try {
        // Only the graphic's own invalid-format error becomes a bad-picture failure with its
        // message; any other exception passes through unchanged.
        metafile.LoadFromStream(stream);
    } catch (const platform::EInvalidGraphic& e) {
        RaisePackageError(TPackageFailure::BadPicture, name, e.Message());
    }
    TImage result;
    result.Data = data;
    result.Extension = enhanced ? "emf" : "wmf";
    result.ContentType = enhanced ? "image/x-emf" : "image/x-wmf";
    // A zero or negative size from the header falls back to the unsized default, so an unsized
    // old-style metafile becomes 96 x 96.
    result.Width = metafile.Width() > 0 ? metafile.Width() : UnsizedMetafile;
    result.Height = metafile.Height() > 0 ? metafile.Height() : UnsizedMetafile;
    return result;
}

}  // namespace

TImage ReadPicture(const std::string& data, const std::string& name) {
    // Signatures are tried in this order and the first match decides. A bitmap's header is checked
    // by its own rules before Qt decodes it, so its fault is reported in those words.
    if (StartsWith(data, "BM")) {
        const std::string fault = platform::BitmapHeaderFault(data);
        if (!fault.empty()) RaisePackageError(TPackageFailure::BadPicture, name, fault);
        return Decoded(data, name, "BMP", true, "png", "image/png");
    }
    if (StartsWith(data, "\x89PNG\r\n\x1a\n")) return Decoded(data, name, "PNG", false, "png", "image/png");
    if (StartsWith(data, "\xFF\xD8\xFF")) return Decoded(data, name, "JPEG", false, "jpeg", "image/jpeg");
    if (StartsWith(data, "GIF87a") || StartsWith(data, "GIF89a"))
        return Decoded(data, name, "GIF", false, "gif", "image/gif");
    if (StartsWith(data, std::string_view("\x00\x00\x01\x00", 4)))
        return Decoded(data, name, "ICO", true, "png", "image/png");
    if (IsEnhancedMetafile(data)) return Metafile(data, name, true);
    if (IsOldMetafile(data)) return Metafile(data, name, false);
    RaisePackageError(TPackageFailure::BadPicture, name, "its content is no picture");
}

std::string ReadPictureBytes(const std::string& fileName) {
    // Opened at the end so that tellg gives the size.
    std::ifstream file(fileName, std::ios::binary | std::ios::ate);
    if (!file) RaisePackageError(TPackageFailure::BadPicture, fileName, "the file cannot be read");
    const std::streamoff size = file.tellg();
    std::string data;
    // An empty file reads as an empty string without error here; ReadPicture then refuses it as no
    // picture.
    if (size > 0) {
        data.resize(static_cast<std::size_t>(size));
        file.seekg(0);
        file.read(data.data(), size);
    }
    // A negative size means tellg failed; a failed stream after the read catches a short or failed
    // read.
    if (size < 0 || !file) RaisePackageError(TPackageFailure::BadPicture, fileName, "the file cannot be read");
    return data;
}

TImage ReadPictureFile(const std::string& fileName) { return ReadPicture(ReadPictureBytes(fileName), fileName); }

}  // namespace office::package
