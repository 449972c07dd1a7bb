#include "platform/forms/Control.h"

#include <gtest/gtest.h>

#include "platform/forms/Form.h"

using namespace platform;

TEST(Control, Builds) {
    TForm form(nullptr);
    EXPECT_EQ(form.ClientWidth(), 312);
}
