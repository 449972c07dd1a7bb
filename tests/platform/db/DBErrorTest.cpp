// Database errors name the component at fault when it has a name.
#include "platform/db/DBError.h"

#include <gtest/gtest.h>

#include "platform/classes/Component.h"
#include "tests/platform/classes/Raised.h"

using namespace platform;

TEST(DBError, PrefixesTheComponentsNameWhenItHasOne) {
    TComponent component(nullptr);
    EXPECT_EQ(Raised<EDatabaseError>([&] { DatabaseError("Boom", &component); }), "Boom");
    EXPECT_EQ(Raised<EDatabaseError>([&] { DatabaseError("Boom"); }), "Boom");
    component.SetName("tblAnimals");
    EXPECT_EQ(Raised<EDatabaseError>([&] { DatabaseError("Boom", &component); }), "tblAnimals: Boom");
    EXPECT_STREQ(EDatabaseError("x").ClassName(), "EDatabaseError");
    const Exception& base = EDatabaseError("x");
    EXPECT_EQ(base.Message(), "x");
}
