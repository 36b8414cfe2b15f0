/*
 * Tests the period dialog of CZeitraum, the calendar dialog CZalKalenderDlg and the period popup
 * menu through GuiDriver, with today fixed by a local-time override. Each test queues steps on the
 * driver, such as waiting for a dialog or menu and then acting on its controls. It then calls the
 * modal method (EditInDialog, DoModal or ChooseFromMenu), and the steps run while that call shows
 * its window. RunScript afterwards reports whether all steps ran. The checks compare the period's
 * from-date, end and open end, and the dialog and menu texts, with language 0 and date format 0.
 */
#include "ui/period/ZalZeitraumDlg.h"

#include "foundation/Language.h"
#include "platform/core/System.h"
#include "platform/gui/menus/CMenu.h"
#include "platform/gui/testing/GuiDriver.h"
#include "platform/gui/testing/GuiTesting.h"
#include "platform/gui/widgets/CMonthCalCtrl.h"
#include "ui/Theme.h"
#include "ui/menus/MetroMenu.h"
#include "ui/period/ZalKalenderDlg.h"
#include "ui/period/Zeitraum.h"

#include <gtest/gtest.h>

#include <string>

using Platform::GuiDriver;
namespace OpenMenu = Platform::OpenMenu;

namespace {

// Driver failures become non-fatal gtest failures, so a test goes on and reports every failed
// step.
void ReportToTest(const std::string& message) { ADD_FAILURE() << message; }

// A calendar day; a day of 0 or less stands for no date in Date.
struct Day {
    int day, month, year;
};

// An empty CDateValue when day is not positive, otherwise the three parts set through SetRaw; the
// calendar case with 31 April depends on the stored day being kept as given.
CDateValue Date(Day d)
{
    CDateValue date;
    if (d.day > 0)
        date.SetRaw(d.day, d.month, d.year);
    return date;
}

// Day.month.year without leading zeros, or "empty", so expected and actual dates compare as
// readable strings.
std::string Text(const CDateValue& d)
{
    if (d.IsEmpty())
        return "empty";
    return std::to_string(d.GetDay()) + "." + std::to_string(d.GetMonth()) + "." + std::to_string(d.GetYear());
}

// Expected dates go through the same Text as actual ones, so both sides of a check are written
// alike.
std::string DayText(Day d) { return Text(Date(d)); }

std::string TextOf(CWnd* wnd) { return wnd != nullptr ? GuiDriver::Text(wnd).GetString() : "<none>"; }

// A SYSTEMTIME at 10 o'clock of the given day, returned by the local-time override.
SYSTEMTIME At(Day d)
{
    SYSTEMTIME st{};
    st.wDay = static_cast<WORD>(d.day);
    st.wMonth = static_cast<WORD>(d.month);
    st.wYear = static_cast<WORD>(d.year);
    st.wHour = 10;
    return st;
}

// openEnd sets the period's open end and tracking its end tracking; the open-end box is visible
// only with tracking, as the tests below check.
CZeitraum Period(Day from, Day end, bool openEnd = false, bool tracking = false)
{
    CZeitraum period;
    period.SetFrom(Date(from));
    period.SetEndDate(Date(end));
    period.SetOpenEnd(openEnd);
    period.SetEndTracking(tracking);
    return period;
}

// The client point of the calendar's cell of a day of the shown grid.
bool FindDay(CMonthCalCtrl* calendar, Day day, CPoint& at)
{
    CRect rc;
    calendar->GetClientRect(&rc);
    // Scans the client area in 2-pixel steps and returns the first point whose hit test is a date
    // cell of that day; grid days of the neighbouring months count too.
    for (int y = 0; y < rc.Height(); y += 2)
        for (int x = 0; x < rc.Width(); x += 2) {
            MCHITTESTINFO info;
            info.pt = CPoint(x, y);
            // The mask keeps only hits whose code contains every MCHT_CALENDARDATE bit, so title,
            // week numbers and other parts fail; only then are the day's fields compared.
            if ((calendar->HitTest(&info) & MCHT_CALENDARDATE) == MCHT_CALENDARDATE && info.st.wDay == day.day &&
                info.st.wMonth == day.month && info.st.wYear == day.year) {
                at = CPoint(x + 3, y + 3); // off the cell's edge
                return true;
            }
        }
    return false;
}

// Replaces the whole text of an edit as a user does: click in, select all, type.
void Retype(GuiDriver& d, int id, const CString& text)
{
    // Ctrl+A selects the whole text, so typing replaces it; an empty text is made by deleting the
    // selection since there is nothing to type.
    CWnd* edit = d.FindControl(id);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(d.Click(edit));
    ASSERT_TRUE(d.Key(edit, 'A', Platform::kControl));
    if (text.IsEmpty())
        ASSERT_TRUE(d.Key(edit, VK_DELETE));
    else
        ASSERT_TRUE(d.Type(edit, text));
}

class ZalZeitraumDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::ProcessEvents(); // the application exists before any window object
        // The theme tables are reset and set to fixed colours and UI mode 1, so the dialogs and
        // menus don't depend on earlier tests; TearDown resets them again.
        ResetThemeTables();
        InitThemeColors(0, 0);
        SetThemeValue(THEME_VALUE_UI_MODE, 1);
        SetLanguage(0);
        // Date format 0 gives the dd.mm.yyyy field texts the tests expect.
        g_DateFormat = 0;
        // Every test starts with the same fixed today; SetToday can change it within a test, and
        // TearDown clears the override with an empty function.
        SetToday({15, 3, 2026});
    }
    void TearDown() override
    {
        Platform::SetLocalTimeOverride({});
        ResetThemeTables();
    }
    static void SetToday(Day d)
    {
        // The lambda captures the day by value, so the override stays valid after SetToday
        // returns.
        Platform::SetLocalTimeOverride([d] { return At(d); });
    }
};

TEST_F(ZalZeitraumDlgTest, TypedDatesBecomeThePeriod)
{
    CZeitraum period = Period({1, 3, 2026}, {31, 3, 2026});
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_PERIOD);
    d.Then([&] {
        EXPECT_EQ(TextOf(d.ModalDialog()), "Zeitraum w\xE4hlen");
        // The fields open with the period's dates in the long form.
        EXPECT_EQ(TextOf(d.FindControl(IDC_PERIOD_FROM)), "01.03.2026");
        EXPECT_EQ(TextOf(d.FindControl(IDC_PERIOD_TO)), "31.03.2026");
        // Without end tracking there is no "until today".
        EXPECT_FALSE(GuiDriver::IsVisible(d.FindControl(IDC_PERIOD_OPEN_END)));
        EXPECT_TRUE(GuiDriver::IsEnabled(d.FindControl(IDC_PERIOD_TO)));
        // Tab leaves the from-field, which moves the focus to the to-date, as the next step
        // checks.
        Retype(d, IDC_PERIOD_FROM, "5.2.26");
        ASSERT_TRUE(d.Key(nullptr, VK_TAB));
    });
    // Leaving the field shows the date in the user's format.
    d.ThenWaitUntil([&] { return TextOf(d.FindControl(IDC_PERIOD_FROM)) == "05.02.2026"; }, "the from-date rewritten");
    d.Then([&] {
        EXPECT_EQ(CWnd::GetFocus(), d.FindControl(IDC_PERIOD_TO));
        Retype(d, IDC_PERIOD_TO, "20.3.2026");
        ASSERT_TRUE(d.Click(d.FindControl(IDOK)));
    });
    // EditInDialog returns true on OK and takes the fields into the period; the queued steps run
    // while it shows the dialog.
    EXPECT_TRUE(period.EditInDialog(nullptr));
    EXPECT_TRUE(d.RunScript());
    EXPECT_EQ(Text(period.GetFrom()), DayText({5, 2, 2026}));
    EXPECT_EQ(Text(period.GetEnd()), DayText({20, 3, 2026}));
    EXPECT_FALSE(period.IsOpenEnd());
    // Here the start is written without its year, since both dates lie in the same year.
    EXPECT_STREQ(period.Format().GetString(), "05.02 - 20.03.2026");
}

TEST_F(ZalZeitraumDlgTest, TheOpenEndCheckBoxDisablesTheToDate)
{
    // With tracking the open-end box is shown, unchecked because openEnd is false.
    CZeitraum period = Period({1, 3, 2026}, {31, 3, 2026}, false, true);
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_PERIOD);
    d.Then([&] {
        CWnd* box = d.FindControl(IDC_PERIOD_OPEN_END);
        EXPECT_TRUE(GuiDriver::IsVisible(box));
        EXPECT_EQ(GuiDriver::Check(box), 0);
        EXPECT_TRUE(GuiDriver::IsEnabled(d.FindControl(IDC_PERIOD_TO)));
        ASSERT_TRUE(d.Click(box));
    });
    // Each click toggles the box and with it the to-date's enabled state; the third click leaves
    // it checked for OK.
    d.ThenWaitUntil([&] { return !GuiDriver::IsEnabled(d.FindControl(IDC_PERIOD_TO)); }, "the to-date disabled");
    d.Then([&] { ASSERT_TRUE(d.Click(d.FindControl(IDC_PERIOD_OPEN_END))); });
    d.ThenWaitUntil([&] { return GuiDriver::IsEnabled(d.FindControl(IDC_PERIOD_TO)); }, "the to-date enabled again");
    d.Then([&] { ASSERT_TRUE(d.Click(d.FindControl(IDC_PERIOD_OPEN_END))); });
    d.ThenWaitUntil([&] { return !GuiDriver::IsEnabled(d.FindControl(IDC_PERIOD_TO)); }, "the to-date disabled again");
    d.Then([&] { ASSERT_TRUE(d.Click(d.FindControl(IDOK))); });
    EXPECT_TRUE(period.EditInDialog(nullptr));
    EXPECT_TRUE(d.RunScript());
    EXPECT_TRUE(period.IsOpenEnd());
    EXPECT_STREQ(period.Format().GetString(), "Alles ab 01.03.2026");
    // With the open end the period contains dates long after its stored end.
    EXPECT_TRUE(period.Contains(Date({1, 1, 2030})));
}

TEST_F(ZalZeitraumDlgTest, AnOpenPeriodStartsWithTheToDateDisabled)
{
    CZeitraum period = Period({1, 3, 2026}, {15, 3, 2026}, true, true);
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_PERIOD);
    d.Then([&] {
        EXPECT_EQ(GuiDriver::Check(d.FindControl(IDC_PERIOD_OPEN_END)), 1);
        EXPECT_FALSE(GuiDriver::IsEnabled(d.FindControl(IDC_PERIOD_TO)));
        // Saves a picture of the dialog in this state into the driver's picture folder; the path
        // is printed if saving fails.
        std::string path = GuiDriver::PictureFolder() + "/period-dialog.png";
        EXPECT_TRUE(GuiDriver::GrabWindow(d.ModalDialog(), path)) << path;
        // Escape cancels, so EditInDialog returns false.
        ASSERT_TRUE(d.Key(nullptr, VK_ESCAPE));
    });
    EXPECT_FALSE(period.EditInDialog(nullptr));
    EXPECT_TRUE(d.RunScript());
}

// Today is 15 March 2026: the menu runs from April 2025 to March 2026.
TEST_F(ZalZeitraumDlgTest, AMonthFromTheMenuClosesTheDialogAtOnce)
{
    // The link and the picture button open the same month menu, and each case checks the whole
    // menu again.
    struct Case {
        const char* name;
        int opener;
    } cases[] = {{"ByTheLink", IDC_PERIOD_MONTH_LINK}, {"ByThePicture", IDC_PERIOD_MONTH_MENU}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZeitraum period = Period({1, 3, 2026}, {15, 3, 2026}, true, true);
        GuiDriver d(ReportToTest);
        d.ThenWaitForDialog(IDD_PERIOD);
        d.Then([&] {
            CWnd* opener = d.FindControl(c.opener);
            ASSERT_NE(opener, nullptr);
            // The link's text lies at its left.
            ASSERT_TRUE(d.Click(opener, c.opener == IDC_PERIOD_MONTH_LINK ? CPoint(12, 6) : CPoint(-1, -1)));
        });
        d.ThenWaitUntil([] { return OpenMenu::Levels() == 1; }, "the month menu");
        d.Then([&] {
            CMenu* menu = OpenMenu::Menu(0);
            ASSERT_NE(menu, nullptr);
            // Thirteen items: the twelve months up to the current one, oldest first, with a
            // separator of empty text before the January of the current year.
            ASSERT_EQ(menu->GetMenuItemCount(), 13);
            const char* texts[13] = {"April 2025",   "Mai 2025",     "Juni 2025",     "Juli 2025",   "August 2025",
                                     "September 2025", "Oktober 2025", "November 2025", "Dezember 2025", "",
                                     "Januar 2026",  "Februar 2026", "M\xE4rz 2026"};
            for (int i = 0; i < 13; ++i) {
                CString text;
                menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
                EXPECT_STREQ(text.GetString(), texts[i]) << i;
            }
            // The item ids run from ID_PERIOD_MONTH_FIRST at the oldest month to
            // ID_PERIOD_MONTH_LAST at the current one.
            EXPECT_EQ(menu->GetMenuItemID(0), ID_PERIOD_MONTH_FIRST);
            EXPECT_EQ(menu->GetMenuItemID(12), ID_PERIOD_MONTH_LAST);
            // Below the picture button, at its left edge.
            CRect button;
            d.FindControl(IDC_PERIOD_MONTH_MENU)->GetWindowRect(&button);
            const CRect shown = OpenMenu::WindowRect(0);
            EXPECT_EQ(shown.left, button.left);
            // The menu opens at the picture button's left edge, 4 pixels below its bottom, also
            // when it is opened by the link.
            EXPECT_EQ(shown.top, button.bottom + 4);
            ASSERT_TRUE(OpenMenu::Click(0, 10)); // January 2026
        });
        // Choosing a month ends the dialog with OK at once and sets the whole month with no open
        // end.
        EXPECT_TRUE(period.EditInDialog(nullptr));
        EXPECT_TRUE(d.RunScript());
        EXPECT_EQ(Text(period.GetFrom()), DayText({1, 1, 2026}));
        EXPECT_EQ(Text(period.GetEnd()), DayText({31, 1, 2026}));
        EXPECT_FALSE(period.IsOpenEnd());
        // A whole month is written as the month's name and year.
        EXPECT_STREQ(period.Format().GetString(), "Januar 2026");
    }
}

// A period the list could show nothing of is refused on OK: no end, an end before
// the start (also before the from-date an emptied field keeps), or a date a field
// cannot read. The message tells why, the field concerned keeps the focus with
// its text selected and the dialog stays; the date typed next replaces the text.
TEST_F(ZalZeitraumDlgTest, APeriodWithoutOrBeforeItsEndIsRefused)
{
    // Each case types into the fields and leaves by Enter, Tab or an OK click, expects one message
    // box with the given text, then types the fix into the named field. fromAfter and toAfter are
    // the period after the second OK.
    struct Case {
        const char* name;
        const char* from; // null: left as it is
        const char* to;
        const char* message;
        int field;
        const char* fix;
        Day fromAfter, toAfter;
        UINT key = VK_RETURN; // 0: OK clicked
    } cases[] = {
        {"NoEnd", nullptr, "", "Ende des Zeitraums fehlt", IDC_PERIOD_TO, "31.3.2026", {1, 3, 2026}, {31, 3, 2026}},
        {"BlanksForTheEnd", nullptr, "  ", "Ende des Zeitraums fehlt", IDC_PERIOD_TO, "31.3.2026", {1, 3, 2026},
         {31, 3, 2026}},
        {"EndBeforeTheStart", "20.3.2026", "1.3.2026", "Zeitraum ung\xFCltig", IDC_PERIOD_TO, "31.3.2026",
         {20, 3, 2026}, {31, 3, 2026}},
        {"EndBeforeTheKeptStart", "", "15.2.2026", "Zeitraum ung\xFCltig", IDC_PERIOD_TO, "15.3.2026", {1, 3, 2026},
         {15, 3, 2026}},
        {"UnreadableEnd", nullptr, "kein Datum", "Datum ung\xFCltig", IDC_PERIOD_TO, "20.3.2026", {1, 3, 2026},
         {20, 3, 2026}},
        {"UnreadableStart", "31.13.2026", nullptr, "Datum ung\xFCltig", IDC_PERIOD_FROM, "2.3.2026", {2, 3, 2026},
         {31, 3, 2026}},
        {"UnreadableStartAndOkClicked", "abc", nullptr, "Datum ung\xFCltig", IDC_PERIOD_FROM, "2.3.2026", {2, 3, 2026},
         {31, 3, 2026}, 0},
        {"NoEndAndOkClicked", nullptr, "", "Ende des Zeitraums fehlt", IDC_PERIOD_TO, "31.3.2026", {1, 3, 2026},
         {31, 3, 2026}, 0},
        {"UnreadableStartLeftByTab", "29.02.2027", nullptr, "Datum ung\xFCltig", IDC_PERIOD_FROM, "2.3.2026",
         {2, 3, 2026}, {31, 3, 2026}, VK_TAB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh period with tracking, so the open-end box is shown but
        // unchecked.
        CZeitraum period = Period({1, 3, 2026}, {31, 3, 2026}, false, true);
        GuiDriver d(ReportToTest);
        d.ThenWaitForDialog(IDD_PERIOD);
        d.Then([&] {
            if (c.from != nullptr)
                Retype(d, IDC_PERIOD_FROM, c.from);
            if (c.to != nullptr)
                Retype(d, IDC_PERIOD_TO, c.to);
            if (c.key == 0)
                ASSERT_TRUE(d.Click(d.FindControl(IDOK)));
            else
                ASSERT_TRUE(d.Key(nullptr, c.key));
        });
        // The refusal opens one message box; waiting until idle after it lets the focus and the
        // selection settle before they are read.
        d.ThenWaitUntil([&] { return d.MessageBoxes().size() == 1; }, "the refusal");
        d.ThenWaitUntilIdle();
        d.Then([&] {
            const std::string text = d.MessageBoxes()[0].text.GetString();
            EXPECT_NE(text.find(c.message), std::string::npos) << text;
            // An exclamation box with only an OK button.
            EXPECT_EQ(d.MessageBoxes()[0].flags, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
            // The period dialog is still the modal one, so the refusal did not close it.
            EXPECT_EQ(d.ModalTemplate(), IDD_PERIOD);
            CWnd* field = d.FindControl(c.field);
            EXPECT_EQ(CWnd::GetFocus(), field);
            // EM_GETSEL packs the selection's start in the low word and its end in the high word;
            // 0 to the text length means all text is selected, so the typed fix replaces it.
            const LRESULT sel = field->SendMessage(EM_GETSEL);
            EXPECT_EQ(LOWORD(static_cast<WPARAM>(sel)), 0);
            EXPECT_EQ(HIWORD(static_cast<WPARAM>(sel)), static_cast<WORD>(TextOf(field).size()));
            ASSERT_TRUE(d.Type(nullptr, c.fix));
        });
        // The field must hold only the fix, which shows that the selected text was replaced and
        // not extended.
        d.ThenWaitUntil([&] { return TextOf(d.FindControl(c.field)) == c.fix; }, "the new date alone");
        d.Then([&] { ASSERT_TRUE(d.Click(d.FindControl(IDOK))); });
        EXPECT_TRUE(period.EditInDialog(nullptr));
        EXPECT_TRUE(d.RunScript());
        // Still only one message box, so the second OK passed.
        EXPECT_EQ(d.MessageBoxes().size(), 1u);
        // In EndBeforeTheKeptStart the emptied from-field keeps the old start 1.3., which is why
        // an end in February was refused.
        EXPECT_EQ(Text(period.GetFrom()), DayText(c.fromAfter));
        EXPECT_EQ(Text(period.GetEnd()), DayText(c.toAfter));
        EXPECT_FALSE(period.IsOpenEnd());
    }
}

// With "everything until today" the to-date is not used: an emptied one passes.
TEST_F(ZalZeitraumDlgTest, AnOpenEndNeedsNoToDate)
{
    CZeitraum period = Period({1, 3, 2026}, {31, 3, 2026}, false, true);
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_PERIOD);
    d.Then([&] {
        // The to-date is emptied before the box is checked; with the open end OK then raises no
        // message.
        Retype(d, IDC_PERIOD_TO, "");
        ASSERT_TRUE(d.Click(d.FindControl(IDC_PERIOD_OPEN_END)));
    });
    d.ThenWaitUntil([&] { return !GuiDriver::IsEnabled(d.FindControl(IDC_PERIOD_TO)); }, "the to-date disabled");
    d.Then([&] { ASSERT_TRUE(d.Click(d.FindControl(IDOK))); });
    EXPECT_TRUE(period.EditInDialog(nullptr));
    EXPECT_TRUE(d.RunScript());
    EXPECT_TRUE(d.MessageBoxes().empty());
    EXPECT_TRUE(period.IsOpenEnd());
    // The from-date stays as it was, since it was not typed.
    EXPECT_EQ(Text(period.GetFrom()), DayText({1, 3, 2026}));
}

TEST_F(ZalZeitraumDlgTest, AnEmptiedFromDateKeepsTheOldOne)
{
    CZeitraum period = Period({1, 3, 2026}, {31, 3, 2026});
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_PERIOD);
    d.Then([&] {
        // The emptied from-field takes no message and keeps the period's old start, while the new
        // end is taken.
        Retype(d, IDC_PERIOD_FROM, "");
        Retype(d, IDC_PERIOD_TO, "20.3.2026");
        ASSERT_TRUE(d.Click(d.FindControl(IDOK)));
    });
    EXPECT_TRUE(period.EditInDialog(nullptr));
    EXPECT_TRUE(d.RunScript());
    EXPECT_TRUE(d.MessageBoxes().empty());
    EXPECT_EQ(Text(period.GetFrom()), DayText({1, 3, 2026}));
    EXPECT_EQ(Text(period.GetEnd()), DayText({20, 3, 2026}));
}

TEST_F(ZalZeitraumDlgTest, CancelChangesNothing)
{
    CZeitraum period = Period({1, 3, 2026}, {31, 3, 2026}, false, true);
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_PERIOD);
    d.Then([&] {
        // Several changes, among them checking the open end, are made and then all dropped by
        // Cancel.
        Retype(d, IDC_PERIOD_FROM, "1.1.2025");
        Retype(d, IDC_PERIOD_TO, "");
        ASSERT_TRUE(d.Click(d.FindControl(IDC_PERIOD_OPEN_END)));
    });
    d.ThenWaitUntil([&] { return !GuiDriver::IsEnabled(d.FindControl(IDC_PERIOD_TO)); }, "the to-date disabled");
    d.Then([&] { ASSERT_TRUE(d.Click(d.FindControl(IDCANCEL))); });
    // EditInDialog returns false and leaves the start, the end and the open end as they were.
    EXPECT_FALSE(period.EditInDialog(nullptr));
    EXPECT_TRUE(d.RunScript());
    EXPECT_EQ(Text(period.GetFrom()), DayText({1, 3, 2026}));
    EXPECT_EQ(Text(period.GetEnd()), DayText({31, 3, 2026}));
    EXPECT_FALSE(period.IsOpenEnd());
}

// Cancel drops what was typed: a date the field cannot read is not told first.
TEST_F(ZalZeitraumDlgTest, CancelAfterAnUnreadableDateTellsNothing)
{
    CZeitraum period = Period({1, 3, 2026}, {31, 3, 2026}, false, true);
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_PERIOD);
    d.Then([&] {
        Retype(d, IDC_PERIOD_FROM, "abc");
        // Cancel is clicked while the unreadable text is still in the from-field.
        ASSERT_TRUE(d.Click(d.FindControl(IDCANCEL)));
    });
    EXPECT_FALSE(period.EditInDialog(nullptr));
    EXPECT_TRUE(d.RunScript());
    EXPECT_TRUE(d.MessageBoxes().empty());
    EXPECT_EQ(Text(period.GetFrom()), DayText({1, 3, 2026}));
}

// The calendar beside the from-date: one click on a day fills the field.
TEST_F(ZalZeitraumDlgTest, TheCalendarButtonPicksTheFromDate)
{
    CZeitraum period = Period({1, 3, 2026}, {31, 3, 2026});
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_PERIOD);
    // The button beside the from-date opens the calendar dialog over the period dialog.
    d.Then([&] { ASSERT_TRUE(d.Click(d.FindControl(IDC_PERIOD_FROM_CALENDAR))); });
    d.ThenWaitForDialog(IDD_CALENDAR);
    d.Then([&] {
        auto* calendar = dynamic_cast<CMonthCalCtrl*>(d.FindControl(IDC_CALENDAR_MONTHS));
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(TextOf(d.ModalDialog()), "Kalender");
        SYSTEMTIME shown{};
        ASSERT_TRUE(calendar->GetCurSel(&shown));
        // The calendar starts with the current from-date selected.
        EXPECT_EQ(DayText({shown.wDay, shown.wMonth, shown.wYear}), DayText({1, 3, 2026}));
        CPoint at;
        // One click on a day closes the calendar; the day is written into the from-field in the
        // user's format, and the focus goes back to that field.
        ASSERT_TRUE(FindDay(calendar, {10, 3, 2026}, at));
        ASSERT_TRUE(d.Click(calendar, at));
    });
    d.ThenWaitForDialog(IDD_PERIOD);
    d.Then([&] {
        EXPECT_EQ(TextOf(d.FindControl(IDC_PERIOD_FROM)), "10.03.2026");
    });
    d.ThenWaitUntil([&] { return CWnd::GetFocus() == d.FindControl(IDC_PERIOD_FROM); }, "the focus in the from-date");
    d.Then([&] {
        // The to-date's own calendar button opens the same calendar dialog for the to-field.
        ASSERT_TRUE(d.Click(d.FindControl(IDC_PERIOD_TO_CALENDAR)));
    });
    d.ThenWaitForDialog(IDD_CALENDAR);
    d.Then([&] { ASSERT_TRUE(d.Key(nullptr, VK_ESCAPE)); }); // keeps the to-date
    d.ThenWaitForDialog(IDD_PERIOD);
    d.Then([&] {
        EXPECT_EQ(TextOf(d.FindControl(IDC_PERIOD_TO)), "31.03.2026");
        ASSERT_TRUE(d.Click(d.FindControl(IDOK)));
    });
    EXPECT_TRUE(period.EditInDialog(nullptr));
    EXPECT_TRUE(d.RunScript());
    // Only the from-date picked in the calendar changed; the to-date is the period's old end.
    EXPECT_EQ(Text(period.GetFrom()), DayText({10, 3, 2026}));
    EXPECT_EQ(Text(period.GetEnd()), DayText({31, 3, 2026}));
}

TEST_F(ZalZeitraumDlgTest, TheCalendarClosesOnOneClickWithThatDay)
{
    // given is the dialog's m_date, shown the day the calendar starts on, clicked the day clicked.
    // An empty date starts on the fixed today and a stored 31 April on 30 April. A day of the next
    // month shown in the grid is taken as well.
    struct Case {
        const char* name;
        Day given;
        Day shown;
        Day clicked;
    } cases[] = {
        {"GivenDay", {5, 3, 2026}, {5, 3, 2026}, {20, 3, 2026}},
        {"EmptyShowsToday", {0, 0, 0}, {15, 3, 2026}, {2, 3, 2026}},
        {"StoredDayBeyondTheMonth", {31, 4, 2026}, {30, 4, 2026}, {29, 4, 2026}},
        {"ADayOfTheMonthAfter", {20, 2, 2024}, {20, 2, 2024}, {1, 3, 2024}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZalKalenderDlg dialog;
        dialog.m_date = Date(c.given);
        GuiDriver d(ReportToTest);
        d.ThenWaitForDialog(IDD_CALENDAR);
        d.Then([&] {
            auto* calendar = dynamic_cast<CMonthCalCtrl*>(d.FindControl(IDC_CALENDAR_MONTHS));
            ASSERT_NE(calendar, nullptr);
            SYSTEMTIME shown{};
            ASSERT_TRUE(calendar->GetCurSel(&shown));
            EXPECT_EQ(DayText({shown.wDay, shown.wMonth, shown.wYear}), DayText(c.shown));
            // Only the first case saves a picture of the calendar.
            if (c.given.day == 5) {
                std::string path = GuiDriver::PictureFolder() + "/calendar-dialog.png";
                EXPECT_TRUE(GuiDriver::GrabWindow(d.ModalDialog(), path)) << path;
            }
            CPoint at;
            ASSERT_TRUE(FindDay(calendar, c.clicked, at));
            ASSERT_TRUE(d.Click(calendar, at));
        });
        // DoModal returns IDOK after the one click, and m_date then holds the clicked day.
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(d.RunScript());
        EXPECT_EQ(Text(dialog.m_date), DayText(c.clicked));
    }
}

TEST_F(ZalZeitraumDlgTest, TheCalendarTakesTheDayChosenWithTheKeysOnEnter)
{
    struct Case {
        const char* name;
        UINT key;
        int result;
        Day date;
    } cases[] = {
        {"EnterTakesTheNextDay", VK_RETURN, IDOK, {6, 3, 2026}},
        {"EscapeKeepsTheDate", VK_ESCAPE, IDCANCEL, {5, 3, 2026}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZalKalenderDlg dialog;
        dialog.m_date = Date({5, 3, 2026});
        GuiDriver d(ReportToTest);
        d.ThenWaitForDialog(IDD_CALENDAR);
        // The right arrow moves the selection one day on; the wait makes sure the control took the
        // key before Enter or Escape is sent.
        d.Then([&] { ASSERT_TRUE(d.Key(d.FindControl(IDC_CALENDAR_MONTHS), VK_RIGHT)); });
        d.ThenWaitUntil(
            [&] {
                SYSTEMTIME shown{};
                auto* calendar = dynamic_cast<CMonthCalCtrl*>(d.FindControl(IDC_CALENDAR_MONTHS));
                return calendar != nullptr && calendar->GetCurSel(&shown) && shown.wDay == 6;
            },
            "the selection on the next day");
        // Enter takes the selected day into m_date and returns IDOK; Escape returns IDCANCEL and
        // leaves m_date as given.
        d.Then([&] { ASSERT_TRUE(d.Key(nullptr, c.key)); });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_TRUE(d.RunScript());
        EXPECT_EQ(Text(dialog.m_date), DayText(c.date));
    }
}

// Today is 14 December 2026.
TEST_F(ZalZeitraumDlgTest, ThePopupSetsThePeriodByTheChosenItem)
{
    SetToday({14, 12, 2026});
    GuiDriver up(ReportToTest); // the window system serves the templates
    // An owner window for the popup, created from the calendar template and shown.
    CNewDialog owner(IDD_CALENDAR);
    ASSERT_TRUE(owner.Create(IDD_CALENDAR));
    owner.ShowWindow(SW_SHOW);
    // All choice flags, so the list holds the quarters and years and the item that opens the
    // dialog.
    constexpr int kAllFlags = PERIOD_CHOICE_ALL | PERIOD_CHOICE_QUARTERS_AND_YEARS | PERIOD_CHOICE_DIALOG;

    CPopupMenuList list;
    // BuildChoiceList fills a list like the popup's, so the quarter's position is found by its
    // text rather than fixed in the test.
    CZeitraum::BuildChoiceList(list, kAllFlags);
    int quarterPosition = -1;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list.GetAt(i) == "1. Quartal 2027")
            quarterPosition = static_cast<int>(i);
    ASSERT_GE(quarterPosition, 0);

    {
        CZeitraum period = Period({5, 5, 2020}, {6, 6, 2020});
        GuiDriver d(ReportToTest);
        d.ThenWaitUntil([] { return OpenMenu::Levels() == 1; }, "the period popup");
        d.Then([&] {
            // The popup opens with no hot item, its top left at the point passed to
            // ChooseFromMenu.
            EXPECT_EQ(OpenMenu::HotItem(0), -1);
            const CRect shown = OpenMenu::WindowRect(0);
            EXPECT_EQ(shown.TopLeft(), CPoint(200, 150));
            ASSERT_TRUE(OpenMenu::Click(0, quarterPosition));
        });
        // Choosing the quarter sets its first and last day and returns true.
        EXPECT_TRUE(period.ChooseFromMenu(200, 150, &owner, kAllFlags));
        EXPECT_TRUE(d.RunScript());
        EXPECT_EQ(Text(period.GetFrom()), DayText({1, 1, 2027}));
        EXPECT_EQ(Text(period.GetEnd()), DayText({31, 3, 2027}));
        EXPECT_STREQ(period.Format().GetString(), "1. Quartal 2027");
    }
    {
        CZeitraum period = Period({5, 5, 2020}, {6, 6, 2020});
        GuiDriver d(ReportToTest);
        d.ThenWaitUntil([] { return OpenMenu::Levels() == 1; }, "the period popup");
        // Escape closes the popup without a choice, so ChooseFromMenu returns false and the period
        // stays.
        d.Then([] { ASSERT_TRUE(OpenMenu::Key(VK_ESCAPE)); });
        EXPECT_FALSE(period.ChooseFromMenu(200, 150, &owner, kAllFlags));
        EXPECT_TRUE(d.RunScript());
        EXPECT_EQ(Text(period.GetFrom()), DayText({5, 5, 2020}));
        EXPECT_EQ(Text(period.GetEnd()), DayText({6, 6, 2020}));
    }
    {
        // The last item opens the period dialog; its Cancel is no choice.
        CZeitraum period = Period({5, 5, 2020}, {6, 6, 2020});
        GuiDriver d(ReportToTest);
        d.ThenWaitUntil([] { return OpenMenu::Levels() == 1; }, "the period popup");
        // The last position opens the period dialog, which starts with the period's current
        // from-date.
        d.Then([&] { ASSERT_TRUE(OpenMenu::Click(0, static_cast<int>(list.GetSize()) - 1)); });
        d.ThenWaitForDialog(IDD_PERIOD);
        d.Then([&] {
            EXPECT_EQ(TextOf(d.FindControl(IDC_PERIOD_FROM)), "05.05.2020");
            ASSERT_TRUE(d.Click(d.FindControl(IDCANCEL)));
        });
        // Cancel in that dialog counts as no choice, and the period keeps its start.
        EXPECT_FALSE(period.ChooseFromMenu(200, 150, &owner, kAllFlags));
        EXPECT_TRUE(d.RunScript());
        EXPECT_EQ(Text(period.GetFrom()), DayText({5, 5, 2020}));
    }
    // The owner was created modeless, so it is destroyed here before the test ends.
    owner.DestroyWindow();
}

} // namespace
