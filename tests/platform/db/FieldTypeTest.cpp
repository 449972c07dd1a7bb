// The field types keep the platform's ordinals and names, which tables indexed by type rely on.
#include "platform/db/FieldType.h"

#include <gtest/gtest.h>

#include "platform/classes/TypInfo.h"

using namespace platform;

TEST(FieldType, OrdinalsAndNamesFollowThePlatform) {
    const TTypeInfo* info = TypeInfoOf(TFieldType{});
    ASSERT_EQ(info->EnumNames.size(), 38u);
    EXPECT_EQ(static_cast<int>(ftString), 1);
    EXPECT_EQ(static_cast<int>(ftGraphic), 17);
    EXPECT_EQ(static_cast<int>(ftLargeint), 25);
    EXPECT_EQ(static_cast<int>(ftFMTBcd), 37);
    EXPECT_EQ(GetEnumName(info, static_cast<int>(ftDBaseOle)), "ftDBaseOle");
    EXPECT_EQ(GetEnumValue(info, "ftfmtbcd"), 37);
    EXPECT_STREQ(FieldTypeName(ftSmallint), "SmallInt");
    EXPECT_STREQ(FieldTypeName(ftFMTBcd), "FMTBcd");
    int blobs = 0;
    for (int t = 0; t < 38; ++t) blobs += IsBlobType(static_cast<TFieldType>(t)) ? 1 : 0;
    EXPECT_EQ(blobs, 9);
    EXPECT_TRUE(IsBlobType(ftGraphic));
    EXPECT_FALSE(IsBlobType(ftString));
}
