/*
 * Checks YearOfCommand against year = m_lastYear - 1: 53306 gives year - 8, 53308 to 53316 count
 * on from year - 7 past 53307, and 53305, 53307 and 53317 give 0.
 */
#include "app/frame/MainChildDlg.h"

#include <gtest/gtest.h>

TEST(MainChildDlgYears, TheTenYearCommandsLeaveOut53307)
{
    CMainChildDlg page(130);
    const int year = page.m_lastYear - 1;
    const struct {
        UINT command;
        int year;
    } rows[] = {{53305, 0}, {53306, year - 8}, {53307, 0}, {53308, year - 7}, {53315, year}, {53316, year + 1}, {53317, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        EXPECT_EQ(page.YearOfCommand(row.command), row.year);
    }
}
