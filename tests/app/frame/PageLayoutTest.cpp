// The page base: its controls stretch with the page from the layout the
// template gave them, and Enter and Escape never close a page.
#include "app/frame/MainChildDlg.h"

#include "platform/gui/testing/GuiDriver.h"
#include "platform/gui/testing/GuiTesting.h"
#include "platform/gui/widgets/CFrameWnd.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

#include <map>

using Platform::GuiDriver;

namespace {

constexpr UINT IDD_PAGE = 9101;
constexpr UINT IDD_CROWDED_PAGE = 9102;
constexpr int IDC_EDIT = 9110, IDC_COMBO = 9111, IDC_PICTURE = 9112, IDC_TEXT = 9113;

void ReportToTest(const std::string& message) { ADD_FAILURE() << message; }

class PageLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::ProcessEvents();
        ResetThemeTables();
        ASSERT_TRUE(m_host.Create(nullptr, "Seiten", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
        m_host.m_bAutoDelete = false;
        m_host.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        if (m_page.GetSafeHwnd() != nullptr)
            m_page.DestroyWindow();
        m_host.DestroyWindow();
        ResetThemeTables();
    }

    void Open(UINT templateId)
    {
        m_page.m_templateId = templateId;
        m_page.m_nIDTemplate = templateId;
        ASSERT_TRUE(m_page.Create(templateId, &m_host));
        m_page.ShowWindow(SW_SHOW);
        for (CWnd* c = m_page.GetWindow(GW_CHILD); c != nullptr; c = c->GetWindow(GW_HWNDNEXT))
            m_template[c->GetDlgCtrlID()] = RectOf(c->GetDlgCtrlID());
        GetClientRect(m_recorded);
    }
    CRect RectOf(int id)
    {
        CRect r;
        m_page.GetDlgItem(id)->GetWindowRect(&r);
        m_page.ScreenToClient(&r);
        return r;
    }
    void GetClientRect(CRect& r) { m_page.GetClientRect(&r); }
    void Resize(int cx, int cy)
    {
        m_page.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
        Platform::ProcessEvents();
    }
    // The template's rectangle of a control scaled as the page grew.
    CRect Scaled(int id, double fx, double fy)
    {
        const CRect& t = m_template[id];
        return CRect(static_cast<int>(t.left * fx), static_cast<int>(t.top * fy),
                     static_cast<int>(t.left * fx) + static_cast<int>(t.Width() * fx),
                     static_cast<int>(t.top * fy) + static_cast<int>(t.Height() * fy));
    }

    CFrameWnd m_host;
    CMainChildDlg m_page{IDD_PAGE};
    std::map<int, CRect> m_template;
    CRect m_recorded;
};

TEST_F(PageLayoutTest, ControlsStretchWithThePageFromTheirTemplatePlaces)
{
    Open(IDD_PAGE);
    const int w = m_recorded.Width(), h = m_recorded.Height();
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    // Twice as wide and half as high again, then back: each size from the record,
    // so nothing drifts.
    for (const auto& [cx, cy] : {std::pair{2 * w, 3 * h / 2}, std::pair{w, h}, std::pair{3 * w, 2 * h}}) {
        SCOPED_TRACE(cx);
        Resize(cx, cy);
        const double fx = static_cast<double>(cx) / w, fy = static_cast<double>(cy) / h;
        EXPECT_EQ(RectOf(IDC_EDIT), Scaled(IDC_EDIT, fx, fy));
        EXPECT_EQ(RectOf(IDC_TEXT), Scaled(IDC_TEXT, fx, fy));
        // A combo box keeps its height, a picture its size; both move.
        const CRect combo = Scaled(IDC_COMBO, fx, fy);
        EXPECT_EQ(RectOf(IDC_COMBO), CRect(combo.left, combo.top, combo.right, combo.top + m_template[IDC_COMBO].Height()));
        const CRect picture = Scaled(IDC_PICTURE, fx, fy);
        EXPECT_EQ(RectOf(IDC_PICTURE), CRect(picture.TopLeft(), m_template[IDC_PICTURE].Size()));
    }
}

TEST_F(PageLayoutTest, APageWithoutHeightMovesNothingAndComesBackProportional)
{
    Open(IDD_PAGE);
    Resize(2 * m_recorded.Width(), 2 * m_recorded.Height());
    const CRect before = RectOf(IDC_EDIT);
    Resize(2 * m_recorded.Width(), 0);
    EXPECT_EQ(RectOf(IDC_EDIT), before);
    Resize(m_recorded.Width(), m_recorded.Height());
    EXPECT_EQ(RectOf(IDC_EDIT), m_template[IDC_EDIT]);
}

// A layout recorded while the page had no size has nothing to scale from: the
// controls stay where they are instead of flying off by a division by zero.
TEST_F(PageLayoutTest, ALayoutRecordedAtNoSizeMovesNothing)
{
    Open(IDD_PAGE);
    Resize(0, 0);
    m_page.RecordControlLayout(IDD_PAGE);
    Resize(400, 300);
    EXPECT_EQ(RectOf(IDC_EDIT), m_template[IDC_EDIT]);
    EXPECT_EQ(RectOf(IDC_PICTURE), m_template[IDC_PICTURE]);
}

TEST_F(PageLayoutTest, OnlyTheFirst199ControlsAreRecorded)
{
    Open(IDD_CROWDED_PAGE);
    EXPECT_EQ(m_page.m_layoutCount, CMainChildDlg::kLayoutSlots);
    Resize(2 * m_recorded.Width(), 2 * m_recorded.Height());
    // The controls in z-order: the template's order.
    EXPECT_EQ(RectOf(9200), Scaled(9200, 2.0, 2.0));
    EXPECT_EQ(RectOf(9200 + 198), Scaled(9200 + 198, 2.0, 2.0));
    EXPECT_EQ(RectOf(9200 + 199), m_template[9200 + 199]);
    EXPECT_EQ(RectOf(9200 + 249), m_template[9200 + 249]);
}

TEST_F(PageLayoutTest, EnterAndEscapeLeaveThePageOpen)
{
    Open(IDD_PAGE);
    GuiDriver d(ReportToTest);
    d.Then([&] { d.Key(m_page.GetDlgItem(IDC_EDIT), VK_RETURN); });
    d.Then([&] { d.Key(m_page.GetDlgItem(IDC_EDIT), VK_ESCAPE); });
    d.ThenWaitUntilIdle();
    EXPECT_TRUE(d.RunScript());
    EXPECT_TRUE(::IsWindow(m_page.m_hWnd));
    EXPECT_TRUE(m_page.IsWindowVisible());
}

} // namespace
