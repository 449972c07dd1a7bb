// TMetafile: the kind and size read from the headers, the bytes kept as they are, and the
// error on bad data.
#include "platform/graphics/Metafile.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/classes/Stream.h"
#include "tests/platform/graphics/GraphicFixtures.h"
#include "tests/support/Expect.h"

using namespace platform;
namespace fx = graphicsfixtures;

TEST(Metafile, KindAndSizeFromTheHeader) {
    struct Row {
        const char* name;
        std::string data;
        bool enhanced;
        int width;
        int height;
    };
    std::string plain = fx::PlaceableMetafile(100, 50, 96).substr(22);
    const Row rows[] = {
        // 2540 hundredths of a millimetre are one inch: 96 pixels.
        {"enhanced", fx::EnhancedMetafile(2540, 1270), true, 96, 48},
        {"placeable", fx::PlaceableMetafile(1440, 720, 1440), false, 96, 48},
        {"plain old-style", plain, false, 0, 0},
    };
    for (const Row& row : rows) {
        TMetafile metafile;
        TStringStream stream(row.data + "trailing");
        metafile.LoadFromStream(stream);
        EXPECT_EQ(metafile.Enhanced(), row.enhanced) << row.name;
        EXPECT_EQ(metafile.Width(), row.width) << row.name;
        EXPECT_EQ(metafile.Height(), row.height) << row.name;
        EXPECT_EQ(stream.Position(), static_cast<std::int64_t>(row.data.size())) << row.name;
        TStringStream saved;
        metafile.SaveToStream(saved);
        EXPECT_EQ(saved.DataString(), row.data) << row.name;
    }
}

TEST(Metafile, InvalidDataRaises) {
    std::string badChecksum = fx::PlaceableMetafile(10, 10, 96);
    badChecksum[20] ^= 1;
    std::string cut = fx::EnhancedMetafile(10, 10);
    cut.resize(100);  // the header announces 108 bytes
    const std::string rows[] = {"not a metafile", badChecksum, cut, fx::EnhancedMetafile(10, 10).substr(0, 60)};
    for (const std::string& data : rows) {
        TMetafile metafile;
        TStringStream stream(data);
        EXPECT_EQ(testsupport::MessageOf<EInvalidGraphic>([&] { metafile.LoadFromStream(stream); }),
                  "Metafile is not valid")
            << data.size() << " bytes";
        EXPECT_TRUE(metafile.Empty());
    }
}
