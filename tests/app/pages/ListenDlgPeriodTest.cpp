// The period of the list through its title line: the two arrows step it, the
// link opens the period popup.
#include "ListPageTestSupport.h"

#include "platform/gui/menus/CMenu.h"
#include "ui/menus/MetroMenu.h"

using namespace listpagetest;
namespace OpenMenu = Platform::OpenMenu;

namespace {

// Drives the list page's title line with a fixture that stores one receipt in each month from
// December 2023 to April 2024, opens the page and waits until the title has drawn two arrows and
// one link. The step test clicks an arrow and waits for the shared period to change before it
// checks the rows, title and footer. The popup test queues its clicks on the driver so that they
// happen while the popup is open, then runs the queue with RunScript.
class ListPeriodTest : public ListPageTest {
protected:
    void SetUp() override
    {
        ListPageTest::SetUp();
        // Each month holds exactly one receipt, so every step below expects one payer and the
        // singular footer count.
        Store(20, 1, 2024, 1, "Januar", 100);
        Store(10, 2, 2024, 2, "Februar", 200);
        Store(1, 3, 2024, 3, "M\xE4rz", 300);
        Store(30, 4, 2024, 4, "April", 400);
        Store(24, 12, 2023, 5, "Dezember", 500);
        OpenPage();
        title = page->GetTitle(IDC_LIST_TITLE);
        // The tests click into the arrow and link rectangles, so they wait until the title has
        // drawn them.
        driver.WaitUntil([&] { return title->GetArrowAreas().GetSize() == 2 && title->GetLinkAreas().GetSize() == 1; },
                         "the arrows and the link drawn");
    }
    // Integer midpoint of the rectangle, e.g. left 10 and right 21 give x 15, so a click lands
    // inside even a narrow area.
    CPoint Centre(const RECT* r) const { return CPoint((r->left + r->right) / 2, (r->top + r->bottom) / 2); }

    CHtmlTextCtrl* title = nullptr;
};

TEST_F(ListPeriodTest, TheArrowsStepTheMonth)
{
    struct Step {
        const char* name;
        int arrow;
        const char* month;
        std::vector<std::string> payers;
    } steps[] = {
        {"forward to April", 1, "April 2024", {"April"}},
        {"back to March", 0, "M\xE4rz 2024", {"M\xE4rz"}},
        {"back to February", 0, "Februar 2024", {"Februar"}},
        {"back to January", 0, "Januar 2024", {"Januar"}},
        {"back over the year", 0, "Dezember 2023", {"Dezember"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Arrow 0 steps back and arrow 1 steps forward; the first step goes forward to April, so
        // the page opens on March 2024.
        ASSERT_TRUE(driver.Click(title, Centre(title->GetArrowAreas().GetRect(s.arrow))));
        // The period changes only after the click is handled, so the test waits for it before
        // reading the rows.
        ASSERT_TRUE(driver.WaitUntil([&] { return g_Period.Format() == s.month; }, s.name));
        EXPECT_EQ(Column(2), s.payers);
        CString expected;
        expected.Format("<h1>Tolvaneen   <link>%s</link>", s.month);
        EXPECT_STREQ(Title(IDC_LIST_TITLE).GetString(), expected.GetString());
        EXPECT_STREQ(FooterText(2).GetString(), "<h1>1 Tolvane");
    }
}

TEST_F(ListPeriodTest, TheLinkOffersMonthsQuartersAndYears)
{
    CPopupMenuList choices;
    // The popup is expected to list these choices in this order, because the index of the year
    // found here is the item clicked in the popup.
    CZeitraum::BuildChoiceList(choices, PERIOD_CHOICE_QUARTERS_AND_YEARS | PERIOD_CHOICE_DIALOG);
    int year2023 = -1, all = -1;
    for (INT_PTR i = 0; i < choices.GetSize(); ++i) {
        if (choices.GetAt(i) == "2023")
            year2023 = static_cast<int>(i);
        if (choices.GetAt(i) == "Alles")
            all = static_cast<int>(i);
    }
    ASSERT_GE(year2023, 0);
    // Under these flags the "Alles" entry must not be offered.
    EXPECT_EQ(all, -1);

    CRect shown;
    POINT below{};
    // These steps are only queued; RunScript runs them in order, and shown and below are captured
    // by reference so they can be checked after the script.
    driver.Then([&] { driver.Click(title, Centre(title->GetLinkAreas().GetRect(0))); });
    driver.ThenWaitUntil([] { return OpenMenu::Levels() == 1; }, "the period popup");
    driver.Then([&] {
        shown = OpenMenu::WindowRect(0);
        title->GetPointBelowArea(&below, 0, FALSE);
        EXPECT_TRUE(OpenMenu::Click(0, year2023));
    });
    driver.ThenWaitUntil([] { return g_Period.Format() == "2023"; }, "the year chosen");
    ASSERT_TRUE(driver.RunScript());
    // The popup opens with its top-left corner on the point just below link area 0.
    EXPECT_EQ(shown.TopLeft(), CPoint(below));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Dezember"}));
    EXPECT_STREQ(Title(IDC_LIST_TITLE).GetString(), "<h1>Tolvaneen   <link>2023</link>");

    // Dismissed: the period and the list stay.
    driver.Then([&] { driver.Click(title, Centre(title->GetLinkAreas().GetRect(0))); });
    driver.ThenWaitUntil([] { return OpenMenu::Levels() == 1; }, "the popup again");
    // Escape closes the popup without a choice, so the 2023 period set above must stay.
    driver.Then([] { OpenMenu::Key(VK_ESCAPE); });
    driver.ThenWaitUntil([] { return OpenMenu::Levels() == 0; }, "the popup closed");
    ASSERT_TRUE(driver.RunScript());
    EXPECT_STREQ(g_Period.Format().GetString(), "2023");
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Dezember"}));
}

} // namespace
