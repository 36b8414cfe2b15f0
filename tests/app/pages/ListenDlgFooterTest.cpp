// The footer's total in the heading font under the amounts: its cell grows with
// it, so that every digit is drawn, up to the largest total a list can add up.
#include "ListPageTestSupport.h"

#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/painting/CDC.h"
#include "ui/markup/HtmlTextCtrl.h"

#include <climits>
#include <cstdlib>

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

    // The total of a selection, summed from the receipts' amounts when the user selects.
    SelectRows({0, 1});
    ASSERT_TRUE(driver.WaitUntil([&] { return FooterText(kAmountColumn) == "<h1>-42949672,96 EUR"; },
                                 "the selection's total"))
        << FooterText(kAmountColumn).GetString();
    ExpectDrawnWhole("the selection's total");
}

// The footer's total against the amounts the rows show, read back from the
// list: over all rows, and over a selection of several.
class ListTotalTest : public ListPageTest {
protected:
    static long long CentsOf(CString text)
    {
        text.Replace(" EUR", "");
        text.Replace("<h1>", "");
        text.Remove('.');
        text.Remove(',');
        return std::atoll(text.GetString());
    }
    long long RowsTotal(const std::vector<int>& rows) const
    {
        long long sum = 0;
        for (int r : rows)
            sum += CentsOf(list->GetItemText(r, kAmountColumn));
        return sum;
    }
    std::vector<int> AllRows() const
    {
        std::vector<int> rows;
        for (int r = 0; r < list->GetItemCount(); ++r)
            rows.push_back(r);
        return rows;
    }
    void ExpectTotal(const char* what, long long cents)
    {
        SCOPED_TRACE(what);
        driver.WaitUntilIdle();
        const std::vector<int> selected = SelectedRows();
        const long long shown = CentsOf(FooterText(kAmountColumn));
        EXPECT_EQ(shown, cents) << FooterText(kAmountColumn).GetString();
        EXPECT_EQ(shown, RowsTotal(selected.size() > 1 ? selected : AllRows()));
    }
    void SearchFor(const char* text)
    {
        driver.Then([&] { frame->PostMessage(WM_COMMAND, ID_SEARCH, 0); });
        driver.ThenWaitForDialog(IDD_SEARCH_BOX);
        driver.Then([&] { driver.Type(driver.FindControl(IDC_SEARCH_TEXT, driver.ModalDialog()), text); });
        driver.ThenWaitUntil([&] { return g_SearchText == text; }, "the text typed");
        driver.Then([&] { driver.Key(driver.FindControl(IDC_SEARCH_TEXT, driver.ModalDialog()), VK_RETURN); });
        driver.ThenWaitUntil([&] { return driver.ModalDialog() == nullptr; }, "the box closed");
        ASSERT_TRUE(driver.RunScript(20000));
    }
    void StepPeriod(int arrow)
    {
        CHtmlTextCtrl* title = page->GetTitle(IDC_LIST_TITLE);
        ASSERT_TRUE(driver.WaitUntil([&] { return title->GetArrowAreas().GetSize() == 2; }, "the arrows drawn"));
        const RECT* r = title->GetArrowAreas().GetRect(arrow);
        ASSERT_TRUE(driver.Click(title, CPoint((r->left + r->right) / 2, (r->top + r->bottom) / 2)));
    }
};

TEST_F(ListTotalTest, TheTotalIsTheSumOfTheListedAmountsThroughEditDeleteSearchAndPeriods)
{
    Store(1, 3, 2024, 1, "Anna", 1000);
    Store(2, 3, 2024, 2, "Bert", 2000);
    Store(3, 3, 2024, 3, "Clara", -300);
    Store(4, 3, 2024, 4, "Dora", 123456);
    Store(10, 2, 2024, 5, "Emil Februar", 700);
    Store(11, 2, 2024, 6, "Frida Februar", 50);
    OpenPage();
    ExpectTotal("the month", 1000 + 2000 - 300 + 123456);
    SelectRows({0, 2});
    ExpectTotal("two rows selected", 1000 - 300);
    SelectRows({0, 1, 2, 3});
    ExpectTotal("every row selected", 1000 + 2000 - 300 + 123456);

    // Edited: the row's old amount leaves the total, the new one comes in.
    SelectRows({1});
    editor.change = [](ReceiptEditorFields& f) { f.gross = 4500; };
    ASSERT_TRUE(driver.Key(list, VK_RETURN));
    ASSERT_TRUE(driver.WaitUntil([&] { return list->GetItemText(1, kAmountColumn) == "45,00 EUR"; }, "the edit"));
    ExpectTotal("after the edit", 1000 + 4500 - 300 + 123456);
    SelectRows({1, 3});
    ExpectTotal("the edited row selected", 4500 + 123456);

    // Deleted rows leave it.
    driver.AnswerNextMessageBox(IDOK);
    ASSERT_TRUE(driver.Key(list, VK_DELETE));
    ASSERT_TRUE(driver.WaitUntil([&] { return list->GetItemCount() == 2; }, "the rows deleted"));
    ExpectTotal("after the delete", 1000 - 300);

    // Another period: its own rows only.
    StepPeriod(0);
    ASSERT_TRUE(driver.WaitUntil([&] { return g_Period.Format() == "Februar 2024"; }, "February"));
    ExpectTotal("February", 700 + 50);
    StepPeriod(1);
    ASSERT_TRUE(driver.WaitUntil([&] { return g_Period.Format() == "M\xE4rz 2024"; }, "March"));
    ExpectTotal("March again", 1000 - 300);

    // A search over every period.
    SearchFor("Februar");
    ASSERT_EQ(list->GetItemCount(), 2);
    ExpectTotal("the search", 700 + 50);
    SelectRows({0, 1});
    ExpectTotal("the search's rows selected", 700 + 50);
}

} // namespace
