// Fuzz target of reading pictures. The first byte chooses the reader, the rest is the picture:
// 0 the package layer's picture reading (kind by signature, the bitmap header check, the image
// decoders, the metafile reader), 1 a bitmap loaded from a stream, 2 a metafile loaded from a
// stream, 3 the bitmap header check alone. Each must succeed or fail with the platform's
// error; any other exception, a crash, a leak or an access outside the data is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "office/package/PictureFile.h"
#include "platform/classes/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Metafile.h"
#include "platform/rtl/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string picture(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        switch (data[0] % 4) {
            case 0: office::package::ReadPicture(picture, "fuzz"); break;
            case 1: {
                platform::TBitmap bitmap;
                platform::TStringStream stream(picture);
                bitmap.LoadFromStream(stream);
                break;
            }
            case 2: {
                platform::TMetafile metafile;
                platform::TStringStream stream(picture);
                metafile.LoadFromStream(stream);
                break;
            }
            default: platform::BitmapHeaderFault(picture); break;
        }
    } catch (const platform::Exception&) {
        // A refused picture is an expected outcome.
    }
    return 0;
}
