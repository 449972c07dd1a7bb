// The widget application: text painted by the graphics layer before the first window makes
// the application that windows need, not a lesser one.
#include "platform/forms/FormsQt_p.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

#include "platform/forms/Form.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

using namespace platform;

TEST(FormsQt, TextPaintedBeforeTheFirstWindowLeavesRoomForWindows) {
    // In a process of its own, so that no window came first.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TBitmap bitmap;
            bitmap.SetSize(20, 20);
            bitmap.Canvas()->TextOut(0, 0, "A");
            const bool widgets = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
            TForm form(nullptr);
            form.Show();
            std::_Exit(widgets && form.Showing() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
