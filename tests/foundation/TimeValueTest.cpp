/*
 * Tests CTimeValue, an hour and a minute where hour -1 with minute 0 is the empty time. It covers
 * parsing from text, the rules of Set, and an ordering in which the empty time comes before
 * midnight.
 */
#include "foundation/TimeValue.h"

#include <gtest/gtest.h>

namespace {

TEST(TimeValueTest, ParsesTimesOfDay)
{
    const struct {
        const char* text;
        BOOL ok;
        int hour;
        int minute;
    } cases[] = {
        {"930", TRUE, 9, 30},
        {"0930", TRUE, 9, 30},
        {"9", TRUE, 9, 0},
        {"9:05", TRUE, 9, 5},
        {"12.45", TRUE, 12, 45},
        {"23:59", TRUE, 23, 59},
        {"-1:00", TRUE, -1, 0},
        {"", TRUE, -1, 0},
        // Refused: the time stays 07:07.
        {"24:00", FALSE, 7, 7},
        {"12:60", FALSE, 7, 7},
        {"-1:05", FALSE, 7, 7},
        {"2400", FALSE, 7, 7},
        {"-1", FALSE, 7, 7},
        {"25", FALSE, 7, 7},
    };
    // Each case starts from 07:07, so a refused text can be seen to leave the value unchanged.
    // Without a separator the last two of more than two digits are the minutes, so "930" is 9:30
    // and "2400" is refused as hour 24; an empty text or "-1:00" gives the empty time and counts
    // as success.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CTimeValue time;
        ASSERT_TRUE(time.Set(7, 7));
        EXPECT_EQ(time.Parse(c.text), c.ok);
        EXPECT_EQ(time.GetHour(), c.hour);
        EXPECT_EQ(time.GetMinute(), c.minute);
    }
}

TEST(TimeValueTest, SetAcceptsTheEmptyTimeOnlyWithMinuteZero)
{
    CTimeValue time;
    EXPECT_TRUE(time.IsEmpty());
    EXPECT_TRUE(time.Set(0, 0));
    // Hour -1 is allowed only with minute 0, and hours below -1 are refused.
    EXPECT_FALSE(time.Set(-1, 1));
    EXPECT_FALSE(time.Set(-2, 0));
    EXPECT_TRUE(time.Set(-1, 0));
    EXPECT_TRUE(time.IsEmpty());
}

TEST(TimeValueTest, OrdersByHourThenMinuteWithTheEmptyTimeFirst)
{
    CTimeValue empty, midnight, early, later, nextHour;
    midnight.Set(0, 0);
    early.Set(9, 30);
    later.Set(9, 31);
    nextHour.Set(10, 0);
    // Listed in strictly ascending order, so each neighbouring pair checks IsBefore and IsAfter
    // both ways.
    const CTimeValue ordered[] = {empty, midnight, early, later, nextHour};
    for (size_t i = 0; i + 1 < std::size(ordered); ++i) {
        EXPECT_TRUE(ordered[i].IsBefore(ordered[i + 1])) << i;
        EXPECT_TRUE(ordered[i + 1].IsAfter(ordered[i])) << i;
        EXPECT_FALSE(ordered[i].IsAfter(ordered[i + 1])) << i;
    }
    // IsBefore is strict, and == compares hour and minute.
    EXPECT_FALSE(early.IsBefore(early));
    CTimeValue same;
    same.Set(9, 30);
    EXPECT_TRUE(same == early);
}

} // namespace
