#include "app/ui/MainWindow.h"

#include <gtest/gtest.h>

using namespace orbika;
using namespace orbika::ui;

TEST(MainWindow, StartsAtFourPercent)
{
    MainWindow w;
    EXPECT_DOUBLE_EQ(w.currentEstimate(), 4.0);
}
