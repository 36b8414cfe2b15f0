#include "platform/gui/painting/CDC.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The application object appears with the first drawing call and takes the
// user's locale; numbers must keep printing with a point all the same.
void MeasureUnderGermanLocale()
{
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    CClientDC dc(nullptr);
    if (dc.GetTextExtent("x").cx <= 0)
        std::exit(2);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
    std::exit(std::strcmp(buffer, "1.5") == 0 ? 0 : 1);
}

TEST(GuiApplication, NumbersStayInTheCNotationAfterStartUp)
{
    // A fresh process, so the application object is made inside the test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(MeasureUnderGermanLocale(), ::testing::ExitedWithCode(0), "");
}

} // namespace
