// The footer's total in the heading font under the amounts: its cell grows with
// it, so that every digit is drawn, up to the largest total a list can add up.
#include "ListPageTestSupport.h"

#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/painting/CDC.h"

#include <climits>

using namespace listpagetest;

namespace {

constexpr int kAmountColumn = 4;

struct DrawnTotal {
    int inkLeft = -1;  // in the strip's client area, -1 without ink
    int inkRight = -1;
    int cellLeft = 0;
    int cellRight = 0;
    int stripWidth = 0;
    int textWidth = 0; // the text in the heading font
};

class ListFooterTest : public ListPageTest {
protected:
    // Where the strip drew the total, read back from its picture, and how wide
    // the total's text is in the heading font.
    DrawnTotal Drawn()
    {
        DrawnTotal d;
        int x = -footer->GetOffset();
        for (int i = 0; i < kAmountColumn; ++i)
            x += footer->GetColumnWidth(i) + 1;
        d.cellLeft = x;
        d.cellRight = x + footer->GetColumnWidth(kAmountColumn);
        int width = 0, height = 0;
        const std::vector<COLORREF> pixels = Platform::GrabClientPixels(footer, width, height);
        d.stripWidth = width;
        // Row 0 is the strip's top line; the background is white.
        for (int y = 1; y < height; ++y)
            for (int px = std::max(d.cellLeft, 0); px < std::min(d.cellRight, width); ++px) {
                if (pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(px)] == 0xFFFFFF)
                    continue;
                d.inkLeft = d.inkLeft < 0 ? px : std::min(d.inkLeft, px);
                d.inkRight = std::max(d.inkRight, px);
            }
        CString text = FooterText(kAmountColumn);
        text.Replace("<h1>", "");
        CXFont heading;
        heading.CreateLocalizedPointFont(110, GetUiFontName());
        CDC* dc = footer->GetDC();
        CFont* old = dc->SelectObject(&heading);
        d.textWidth = dc->GetTextExtent(text).cx;
        dc->SelectObject(old);
        footer->ReleaseDC(dc);
        return d;
    }

    void ExpectDrawnWhole(const char* what)
    {
        SCOPED_TRACE(what);
        driver.WaitUntilIdle();
        const DrawnTotal d = Drawn();
        ASSERT_GE(d.inkLeft, 0) << "no total drawn";
        // The cell lies in the strip, and its ink is as wide as the text less
        // the glyphs' side bearings; one cut digit takes several pixels more.
        EXPECT_LE(d.cellRight, d.stripWidth);
        EXPECT_GE(d.inkRight - d.inkLeft + 1, d.textWidth - 3)
            << "ink " << d.inkLeft << ".." << d.inkRight << ", cell " << d.cellLeft << ".." << d.cellRight;
        // The list's amount column is as wide as the cell under it.
        EXPECT_EQ(list->GetColumnWidth(kAmountColumn), footer->GetColumnWidth(kAmountColumn));
    }
};

TEST_F(ListFooterTest, ASevenDigitTotalIsDrawnWhole)
{
    Store(2, 3, 2024, 1, "Bautr\xE4ger Nord GmbH", 123456789, "Rohbau Halle 2");
    Store(4, 3, 2024, 2, "Anna Albers", 1250, "Getr\xE4nke");
    OpenPage(1240, 640);
    EXPECT_STREQ(FooterText(kAmountColumn).GetString(), "<h1>1234580,39 EUR");
    ExpectDrawnWhole("both receipts");
    const std::string path = Platform::GuiDriver::PictureFolder() + "/list-page-seven-digit-total.png";
    EXPECT_TRUE(Platform::GuiDriver::GrabWindow(frame.get(), path));

    // Chosen by the user's clicks: the total of one row.
    SelectRows({0, 1});
    SelectRows({0});
    driver.WaitUntilIdle();
    ExpectDrawnWhole("after the selection");
}

TEST_F(ListFooterTest, TheLargestTotalsAreShownInSixtyFourBitsAndWhole)
{
    // Receipts hold int amounts; their totals reach beyond the int range.
    Store(1, 3, 2024, 1, "Eins", INT_MIN);
    Store(2, 3, 2024, 2, "Zwei", INT_MIN);
    Store(3, 3, 2024, 3, "Drei", INT_MIN);
    OpenPage();
    EXPECT_STREQ(FooterText(kAmountColumn).GetString(), "<h1>-64424509,44 EUR");
    ExpectDrawnWhole("three receipts of the smallest amount");

    // The widest total a list adds up: its 64-bit limit, as the cells of some
    // billions of such receipts would give it. Summed when the user selects.
    for (int row = 0; row < list->GetItemCount(); ++row)
        list->SetCellText(row, kAmountColumn, "-99999999999999999999");
    SelectRows({0, 1});
    ASSERT_TRUE(driver.WaitUntil([&] { return FooterText(kAmountColumn) == "<h1>-92233720368547758,08 EUR"; },
                                 "the widest total"))
        << FooterText(kAmountColumn).GetString();
    ExpectDrawnWhole("the widest total");
}

} // namespace
