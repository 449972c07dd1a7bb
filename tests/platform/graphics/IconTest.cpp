// TIcon: the size of the first image, the bytes kept as they are, and the error on bad data.
#include "platform/graphics/Icon.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/classes/Stream.h"
#include "tests/platform/graphics/GraphicFixtures.h"
#include "tests/support/Expect.h"

using namespace platform;

TEST(Icon, SizeOfTheFirstImageAndBytesAsTheyAre) {
    for (const auto& [side, pixels] : {std::pair{16, 16}, std::pair{0, 256}}) {
        const std::string ico = graphicsfixtures::Icon(side, side);
        TIcon icon;
        TStringStream stream(ico);
        icon.LoadFromStream(stream);
        EXPECT_EQ(icon.Width(), pixels);
        EXPECT_EQ(icon.Height(), pixels);
        TStringStream saved;
        icon.SaveToStream(saved);
        EXPECT_EQ(saved.DataString(), ico);
    }
}

TEST(Icon, InvalidDataRaises) {
    const std::string ico = graphicsfixtures::Icon(16, 16);
    std::string cursor = ico;
    cursor[2] = 2;
    const std::string rows[] = {"no icon", cursor, ico.substr(0, 30), ico.substr(0, 6) + std::string(10, '\0')};
    for (const std::string& data : rows) {
        TIcon icon;
        TStringStream stream(data);
        EXPECT_EQ(testsupport::MessageOf<EInvalidGraphic>([&] { icon.LoadFromStream(stream); }),
                  "Icon image is not valid")
            << data.size() << " bytes";
        EXPECT_TRUE(icon.Empty());
    }
}
