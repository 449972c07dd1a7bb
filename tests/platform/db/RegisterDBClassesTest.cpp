// The data layer's classes can be found by name and made from their records, as form files do.
#include "platform/db/RegisterDBClasses.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/classes/ClassRegistry.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/SysUtils.h"

using namespace platform;

TEST(RegisterDBClasses, DatasetsSourcesAndFieldsAreFoundByName) {
    RegisterDBClasses();
    RegisterDBClasses();  // again: nothing changes
    for (const char* name : {"TClientDataSet", "TDataSource", "TGraphicField", "tstringfield"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<TComponent> made(CreateComponent(FindClass(name), nullptr));
        EXPECT_TRUE(SameText(made->ClassName(), name));
    }
    EXPECT_EQ(GetClass("TDataSet"), TDataSet::StaticClass());
    EXPECT_THROW(CreateComponent(TDataSet::StaticClass(), nullptr), EInvalidCast);  // abstract
}
