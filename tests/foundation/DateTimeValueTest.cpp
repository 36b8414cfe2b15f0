/*
 * Tests `CDateTimeValue` unpacking: the date packs year << 16 | month << 8 | day and the time hour
 * | minute << 8 | second << 16. Emptiness depends only on the date, while the time parts are still
 * read when the date is zero.
 */
#include "foundation/DateTimeValue.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTimeValueTest, UnpacksEachPartThatIsNotZero)
{
    const int date = 2024 << 16 | 3 << 8 | 5;
    const int time = 14 | 30 << 8 | 15 << 16;

    const CDateTimeValue both(date, time);
    EXPECT_EQ(both.GetDay(), 5);
    EXPECT_EQ(both.GetMonth(), 3);
    EXPECT_EQ(both.GetYear(), 2024);
    EXPECT_EQ(both.GetHour(), 14);
    EXPECT_EQ(both.GetMinute(), 30);
    EXPECT_EQ(both.GetSecond(), 15);

    const CDateTimeValue timeOnly(0, time);
    EXPECT_TRUE(timeOnly.IsEmpty());
    EXPECT_EQ(timeOnly.GetYear(), 0);
    EXPECT_EQ(timeOnly.GetMinute(), 30);

    const CDateTimeValue dateOnly(date, 0);
    EXPECT_FALSE(dateOnly.IsEmpty());
    EXPECT_EQ(dateOnly.GetHour(), 0);
    EXPECT_EQ(dateOnly.GetSecond(), 0);

    EXPECT_TRUE(CDateTimeValue(0, 0).IsEmpty());
}

} // namespace
