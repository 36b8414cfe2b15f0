// The search box as the user meets it below the search tile: a popup without
// frame or title, typing, searching with Enter or the button, ending a search,
// and leaving with Escape or a click outside, which keeps the search the list
// had; opened again it has its old text selected.
#include "ListPageTestSupport.h"

using namespace listpagetest;

namespace {

class SearchBoxTest : public ListPageTest {
protected:
    void SetUp() override
    {
        ListPageTest::SetUp();
        Store(3, 1, 2024, 1, "Hausverwaltung", 50000, "Miete Januar");
        Store(9, 1, 2024, 2, "Stadtwerke", 11900, "Strom");
        Store(4, 3, 2024, 3, "Hausverwaltung", 50000, "Miete M\xE4rz");
        Store(5, 3, 2024, 4, "Kiosk", 250, "Zeitung", "Kasse\r\nStrom");
        OpenPage();
    }

    CSuchenDlg* Box() const { return dynamic_cast<CSuchenDlg*>(driver.ModalDialog()); }
    CWnd* BoxControl(int id) const { return driver.FindControl(id, driver.ModalDialog()); }
    // The user moves the pointer into the box (or out of it).
    void PointerTo(CWnd* wnd, CPoint client) const
    {
        wnd->ClientToScreen(&client);
        SetCursorPos(client.x, client.y);
    }
    // Opens the box as the search tile does and runs the steps inside it.
    void WithBox(const std::function<void()>& steps)
    {
        driver.Then([&] { frame->PostMessage(WM_COMMAND, ID_SEARCH, 0); });
        driver.ThenWaitForDialog(IDD_SEARCH_BOX);
        driver.Then([this] { PointerTo(Box(), CPoint(4, 4)); });
        steps();
        driver.ThenWaitUntil([&] { return driver.ModalDialog() == nullptr; }, "the box closed");
        ASSERT_TRUE(driver.RunScript(20000));
    }
    CPoint LinkPoint(int titleId) const
    {
        const RECT* r = page->GetTitle(titleId)->GetLinkAreas().GetRect(0);
        return r == nullptr ? CPoint(-1, -1) : CPoint((r->left + r->right) / 2, (r->top + r->bottom) / 2);
    }
};

TEST_F(SearchBoxTest, ATextIsFoundInEveryPeriodAndTheTitleLinkEndsTheSearch)
{
    ASSERT_EQ(Column(2), (std::vector<std::string>{"Hausverwaltung", "Kiosk"}));
    bool okAtFirst = true;
    CPoint boxCorner;
    Platform::GuiDriver::WindowFrame boxFrame;
    WithBox([&] {
        driver.Then([&] {
            boxFrame = Platform::GuiDriver::FrameOf(Box());
            okAtFirst = driver.IsEnabled(BoxControl(IDOK));
            EXPECT_FALSE(driver.IsVisible(BoxControl(IDC_SEARCH_END)));
            CRect r;
            Box()->GetWindowRect(&r);
            boxCorner = r.TopLeft();
            driver.Type(BoxControl(IDC_SEARCH_TEXT), "strom");
        });
        driver.ThenWaitUntil([&] { return g_SearchText == "strom" && driver.IsEnabled(BoxControl(IDOK)); },
                             "the text typed, Suchen enabled");
        driver.Then([&] { driver.Key(BoxControl(IDC_SEARCH_TEXT), VK_RETURN); });
    });
    EXPECT_FALSE(okAtFirst);
    CRect frameRect;
    frame->GetWindowRect(&frameRect);
    EXPECT_EQ(boxCorner, CPoint(frameRect.left + 40, frameRect.top + 60));
    // No window manager frames or places it.
    EXPECT_TRUE(boxFrame.popup);
    EXPECT_FALSE(boxFrame.managed);
    EXPECT_FALSE(boxFrame.title);
    EXPECT_EQ(frame->searchResult, IDOK);
    // Stadtwerke by its purpose in January, the kiosk by its notes in March.
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Stadtwerke", "Kiosk"}));
    EXPECT_TRUE(TitleShown(IDC_SEARCH_TITLE));
    EXPECT_FALSE(TitleShown(IDC_LIST_TITLE));
    EXPECT_STREQ(Title(IDC_SEARCH_TITLE).GetString(), "<h1>Suchen nach: 'strom'   <link>Suchen beenden</link>");
    EXPECT_STREQ(FooterText(2).GetString(), "<h1>2 Tolvaneen");
    EXPECT_STREQ(FooterText(4).GetString(), "<h1>121,50 EUR");

    // A click on the title's link ends the search: the month again.
    driver.WaitUntil([&] { return page->GetTitle(IDC_SEARCH_TITLE)->GetLinkAreas().GetSize() == 1; }, "the link drawn");
    ASSERT_TRUE(driver.Click(page->GetTitle(IDC_SEARCH_TITLE), LinkPoint(IDC_SEARCH_TITLE)));
    ASSERT_TRUE(driver.WaitUntil([&] { return g_SearchText.IsEmpty() && TitleShown(IDC_LIST_TITLE); }, "the period"));
    EXPECT_FALSE(TitleShown(IDC_SEARCH_TITLE));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Hausverwaltung", "Kiosk"}));
    EXPECT_STREQ(FooterText(4).GetString(), "<h1>502,50 EUR");
}

TEST_F(SearchBoxTest, AnAmountIsFoundAsTheListShowsIt)
{
    WithBox([&] {
        driver.Then([&] { driver.Type(BoxControl(IDC_SEARCH_TEXT), "500,00"); });
        driver.ThenWaitUntil([&] { return g_SearchText == "500,00" && driver.IsEnabled(BoxControl(IDOK)); },
                             "the amount typed, Suchen enabled");
        driver.Then([&] { driver.Click(BoxControl(IDOK)); });
    });
    EXPECT_EQ(Column(0), (std::vector<std::string>{"03.01.2024", "04.03.2024"}));
    EXPECT_EQ(Column(4), (std::vector<std::string>{"500,00 EUR", "500,00 EUR"}));
}

TEST_F(SearchBoxTest, CancelKeepsTheSearchTheListHad)
{
    struct Case {
        const char* name;
        const char* before;
        std::function<void()> leave;
    } cases[] = {
        {"Escape, no search before", "", [this] { driver.Key(BoxControl(IDC_SEARCH_TEXT), VK_ESCAPE); }},
        {"Escape during a search", "Miete", [this] { driver.Key(BoxControl(IDC_SEARCH_TEXT), VK_ESCAPE); }},
        {"a click outside", "Miete",
         [this] {
             // The pointer leaves the box; the box holds the mouse, so the next
             // click lands in it, outside its client area.
             PointerTo(Box(), CPoint(-30, 10));
             driver.WaitUntil([&] { return CWnd::GetCapture() == Box(); }, "the box holds the mouse");
             driver.Click(Box(), CPoint(-30, 10));
         }},
        // The click on a row of the list behind the box: it closes the box and
        // selects nothing.
        {"a click on the list", "Miete",
         [this] {
             const CPoint row = CellPoint(1, 4);
             PointerTo(list, row);
             driver.WaitUntil([&] { return CWnd::GetCapture() == Box(); }, "the box holds the mouse");
             driver.Click(list, row);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_SearchText = c.before;
        page->RefreshAfterSearch();
        const std::vector<std::string> shown = Column(2);
        const std::vector<int> selected = SelectedRows();
        CString typed;
        WithBox([&] {
            driver.Then([&] { driver.Type(BoxControl(IDC_SEARCH_TEXT), "xyz"); });
            // The box opens with the running search selected: the keys replace it.
            driver.ThenWaitUntil([&] { return g_SearchText == "xyz"; }, "the text typed");
            driver.Then([&] {
                typed = g_SearchText;
                c.leave();
            });
        });
        EXPECT_EQ(frame->searchResult, IDCANCEL);
        EXPECT_STREQ(typed.GetString(), "xyz");
        EXPECT_STREQ(g_SearchText.GetString(), c.before);
        EXPECT_EQ(Column(2), shown);
        driver.WaitUntilIdle();
        EXPECT_EQ(SelectedRows(), selected);
        // The next reload shows what the list showed before the box.
        page->RefreshAfterSearch();
        EXPECT_EQ(Column(2), shown);
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
    }
}

// Opened during a search the box shows the search text selected, so what the
// user types replaces it.
TEST_F(SearchBoxTest, AReopenedBoxSelectsItsTextSoTypingReplacesIt)
{
    g_SearchText = "Miete";
    page->RefreshAfterSearch();
    WithBox([&] {
        driver.ThenWaitUntil([&] { return CWnd::GetFocus() == BoxControl(IDC_SEARCH_TEXT); }, "the focus in the edit");
        driver.Then([&] { driver.Type(nullptr, "strom"); });
        driver.ThenWaitUntil([&] { return g_SearchText == "strom"; }, "the old text replaced");
        driver.Then([&] { driver.Key(nullptr, VK_RETURN); });
    });
    EXPECT_EQ(frame->searchResult, IDOK);
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Stadtwerke", "Kiosk"}));
}

TEST_F(SearchBoxTest, TheLinkInTheBoxEndsARunningSearch)
{
    g_SearchText = "Miete";
    page->RefreshAfterSearch();
    ASSERT_EQ(list->GetItemCount(), 2);
    bool endShown = false;
    WithBox([&] {
        driver.Then([&] {
            endShown = driver.IsVisible(BoxControl(IDC_SEARCH_END));
            EXPECT_STREQ(driver.Text(BoxControl(IDC_SEARCH_TEXT)).GetString(), "Miete");
        });
        driver.ThenWaitUntil(
            [&] { return dynamic_cast<CHtmlTextCtrl*>(BoxControl(IDC_SEARCH_END))->GetLinkAreas().GetSize() == 1; },
            "the link drawn");
        driver.Then([&] {
            auto* link = dynamic_cast<CHtmlTextCtrl*>(BoxControl(IDC_SEARCH_END));
            const RECT* r = link->GetLinkAreas().GetRect(0);
            driver.Click(link, CPoint((r->left + r->right) / 2, (r->top + r->bottom) / 2));
        });
    });
    EXPECT_TRUE(endShown);
    EXPECT_EQ(frame->searchResult, IDOK);
    EXPECT_TRUE(g_SearchText.IsEmpty());
    EXPECT_TRUE(TitleShown(IDC_LIST_TITLE));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Hausverwaltung", "Kiosk"}));
}

} // namespace
