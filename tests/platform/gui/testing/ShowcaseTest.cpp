// A picture for people of the window layer at work: a report list with its
// context menu open, a pane scrolled part way by its own bars, and an
// owner-drawn button lit under the pointer, all driven through real input.
#include "platform/gui/WindowTestSupport.h"

#include "platform/gui/itemviews/CListCtrl.h"
#include "platform/gui/kernel/SystemInfo.h"
#include "platform/gui/kernel/WindowHooks.h"
#include "platform/gui/menus/CMenu.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/painting/CGdiObject.h"
#include "platform/gui/widgets/CButton.h"
#include "platform/gui/widgets/CStatic.h"

#include <algorithm>
#include <filesystem>
#include <string>

using namespace wintest;
using Platform::GuiDriver;

namespace {

// The id of the showcase template and the ids of the controls it holds. OnInitDialog subclasses
// the controls by these ids.
constexpr UINT IDD_SHOWCASE = 9007;
constexpr int IDC_LIST = 1008;
constexpr int IDC_PANE = 1030;
constexpr int IDC_HOVER = 1031;
// Vertical range: 24 lines of 16 pixels each. Horizontal range: 260 pixels of text.
constexpr int kLines = 24;
constexpr int kLineHeight = 16;
constexpr int kPaneWidth = 260; // of the text, pixels

// A pane that scrolls by its own bars: lines up and down, pixels sideways.
class ScrollPane : public CStatic {
public:
    // One scroll position is one line vertically and one pixel horizontally, so an arrow moves 1
    // line or 10 pixels.
    void OnVScroll(UINT code, UINT, CScrollBar*) override { Scroll(SB_VERT, code, 1); }
    void OnHScroll(UINT code, UINT, CScrollBar*) override { Scroll(SB_HORZ, code, 10); }

private:
    // Reads the bar's state and works out the new position from the request code. Codes it does
    // not handle, such as SB_ENDSCROLL, change nothing. Example: two down arrows from 0 give 2,
    // and three right arrows give 30.
    void Scroll(int bar, UINT code, int line)
    {

        SCROLLINFO si;
        si.fMask = SIF_ALL;
        GetScrollInfo(bar, &si);
        int to = si.nPos;
        switch (code) {
        case SB_LINEUP: to -= line; break;
        case SB_LINEDOWN: to += line; break;
        case SB_PAGEUP: to -= static_cast<int>(si.nPage); break;
        case SB_PAGEDOWN: to += static_cast<int>(si.nPage); break;
        // nTrackPos is filled because fMask is SIF_ALL.
        case SB_THUMBTRACK: to = si.nTrackPos; break;
        default: return;
        }
        SetScrollPos(bar, to);
        // Repaints the pane, because OnDrawItem draws from the current scroll positions.
        Invalidate();
    }
};

// Lights up while the pointer is over it, as the library's buttons do.
class HoverButton : public CButton {
public:
    // Set while the pointer is over the button. OnDrawItem reads it to pick the button's colours.
    bool hot = false;
    void OnMouseMove(UINT flags, CPoint point) override
    {
        CRect rc;
        GetClientRect(&rc);
        const bool inside = rc.PtInRect(point) != FALSE;
        // Acts only when the pointer crosses the edge, so moves within the button cause no
        // repaint. Mouse-leave watching runs only while the button is hot.
        if (inside != hot) {
            hot = inside;
            if (hot)
                Platform::WatchMouseLeave(this);
            else
                Platform::StopWatchingMouseLeave(this);
            Invalidate();
        }
        CButton::OnMouseMove(flags, point);
    }
};

class ShowcaseDialog : public CDialog {
public:
    ShowcaseDialog() : CDialog(IDD_SHOWCASE) {}
    CListCtrl list;
    ScrollPane pane;
    HoverButton button;
    // Counts menus that were loaded and are about to be tracked. The test expects exactly one.
    int menus = 0;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Subclassing lets the template's controls use the overrides of these classes.
        list.SubclassDlgItem(IDC_LIST, this);
        pane.SubclassDlgItem(IDC_PANE, this);
        button.SubclassDlgItem(IDC_HOVER, this);
        list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
        list.InsertColumn(0, "Nr.", LVCFMT_LEFT, 44);
        list.InsertColumn(1, "Datum", LVCFMT_LEFT, 80);
        list.InsertColumn(2, "Betrag", LVCFMT_RIGHT, 76);
        const char* rows[][3] = {
            {"12", "03.05.2024", "450,00"}, {"13", "04.05.2024", "1.234,56"}, {"14", "06.05.2024", "89,90"},
            {"15", "10.05.2024", "12,50"},  {"16", "15.05.2024", "700,00"},   {"17", "21.05.2024", "3,20"},
            {"18", "28.05.2024", "66,00"},  {"19", "31.05.2024", "125,75"},
        };
        for (const auto& r : rows) {
            const int i = list.InsertItem(list.GetItemCount(), r[0]);
            list.SetItemText(i, 1, r[1]);
            list.SetItemText(i, 2, r[2]);
        }
        // Selects and focuses row index 2, below which a menu opened from the keyboard appears.
        list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        CRect rc;
        pane.GetClientRect(&rc);
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        si.nMax = kLines - 1;
        // The page is as many whole 16-pixel lines as fit in the pane. Horizontally the page is
        // the pane's width over a range of 0 to 259.
        si.nPage = static_cast<UINT>(rc.Height() / kLineHeight);
        si.nPos = 0;
        pane.SetScrollInfo(SB_VERT, &si);
        si.nMax = kPaneWidth - 1;
        si.nPage = static_cast<UINT>(rc.Width());
        pane.SetScrollInfo(SB_HORZ, &si);
        return TRUE;
    }

    void OnContextMenu(CWnd* wnd, CPoint at) override
    {
        // Only the list opens the menu. Requests from other windows are ignored.
        if (wnd == nullptr || wnd->m_hWnd != list.m_hWnd)
            return;
        // max(0, ...) falls back to row 0 when GetNextItem returns -1 because no row has focus.
        if (at.x == -1 && at.y == -1) { // from the keyboard: below the focused row
            CRect row;
            list.GetItemRect(std::max(0, list.GetNextItem(-1, LVNI_FOCUSED)), &row, LVIR_LABEL);
            at = CPoint(row.left + 20, row.bottom);
            list.ClientToScreen(&at);
        }
        CMenu menu;
        if (!menu.LoadMenu(IDR_TEST_MENU))
            return;
        ++menus;
        // TPM_RIGHTBUTTON lets either mouse button choose an item, and the dialog receives the
        // menu's commands.
        menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
    }

    void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) override
    {
        CDC* dc = CDC::FromHandle(dis->hDC);
        const CRect rc(dis->rcItem);
        if (id == IDC_PANE) {
            dc->FillSolidRect(&rc, RGB(255, 255, 255));
            // Lines are drawn from the top line onward and shifted left by the horizontal
            // position. Lines past the bottom are clipped by the item rectangle.
            const int top = pane.GetScrollPos(SB_VERT), left = pane.GetScrollPos(SB_HORZ);
            dc->SetBkMode(TRANSPARENT);
            for (int i = top; i < kLines; ++i) {
                CString line;
                line.Format("Zeile %d: Miete Mai, Nebenkosten und Strom", i + 1);
                const int y = rc.top + (i - top) * kLineHeight;
                // Shades every other line. Line index 4 gets its own text colour.
                if (i % 2 == 1)
                    dc->FillSolidRect(rc.left, y, rc.Width(), kLineHeight, RGB(242, 246, 252));
                dc->SetTextColor(i == 4 ? RGB(0, 0, 164) : RGB(30, 30, 30));
                dc->TextOut(rc.left + 4 - left, y + 1, line);
            }
            return;
        }
        if (id == IDC_HOVER) {
            const bool hot = button.hot;
            // A pressed state wins over hot for the fill. The frame is blue when the button is
            // either hot or pressed.
            const bool down = (dis->itemState & ODS_SELECTED) != 0;
            dc->FillSolidRect(&rc, down ? RGB(204, 228, 247) : hot ? RGB(229, 241, 251) : RGB(225, 225, 225));
            CBrush frame(hot || down ? RGB(0, 120, 215) : RGB(173, 173, 173));
            dc->FrameRect(&rc, &frame);
            dc->SetBkMode(TRANSPARENT);
            dc->SetTextColor(RGB(0, 0, 0));
            CRect text = rc;
            dc->DrawText("\xDC" "bernehmen", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            return;
        }
        CDialog::OnDrawItem(id, dis);
    }
};

TEST(Showcase, AListWithItsMenuAScrolledPaneAndAButtonUnderThePointer)
{
    ShowcaseDialog dlg;
    GuiDriver d(FailTest());
    const std::string path = GuiDriver::PictureFolder() + "/showcase.png";
    d.ThenWaitForDialog(IDD_SHOWCASE);
    d.ThenWaitUntilIdle();
    // The pane: two lines down by its arrow, three steps right by the other bar's arrow.
    auto clickPane = [&](bool down) {
        // down is copied into the step, because the step runs after this call to clickPane has
        // returned.
        d.Then([&, down] {
            CRect rc;
            dlg.pane.GetClientRect(&rc);
            EXPECT_TRUE(d.Click(&dlg.pane, down ? CPoint(rc.right + 8, rc.bottom - 8) : CPoint(rc.right - 8, rc.bottom + 8)));
        });
        d.ThenWaitUntilIdle();
    };
    for (int i = 0; i < 2; ++i)
        clickPane(true);
    for (int i = 0; i < 3; ++i)
        clickPane(false);
    d.Then([&] {
        EXPECT_EQ(dlg.pane.GetScrollPos(SB_VERT), 2);
        EXPECT_EQ(dlg.pane.GetScrollPos(SB_HORZ), 30);
        // The system's pointer goes there too: windows shown later (the menu) find it on the button.
        CRect rc;
        dlg.button.GetClientRect(&rc);
        CPoint centre = rc.CenterPoint();
        dlg.button.ClientToScreen(&centre);
        // Moves the real system pointer, because Hover alone does not move it and the menu shown
        // later would otherwise not find the pointer on the button.
        SetCursorPos(centre.x, centre.y);
        EXPECT_TRUE(d.Hover(&dlg.button));
    });
    d.ThenWaitUntil([&] { return dlg.button.hot; }, "the button to light up");
    // The menu key opens the list's context menu; the pointer stays on the button.
    d.Then([&] { EXPECT_TRUE(d.Key(&dlg.list, VK_APPS)); });
    d.ThenWaitUntil([&] { return CMenu::GetTrackingMenu() != nullptr; }, "the context menu");
    // Highlights the first menu item for the picture.
    d.Then([&] { EXPECT_TRUE(d.Key(nullptr, VK_DOWN)); });
    d.ThenWaitUntilIdle();
    d.Then([&] {
        EXPECT_TRUE(dlg.button.hot);
        EXPECT_TRUE(GuiDriver::GrabScreen(path));
        EXPECT_TRUE(d.Key(nullptr, VK_ESCAPE));
    });
    d.ThenWaitUntil([&] { return CMenu::GetTrackingMenu() == nullptr; }, "the menu to close");
    // Ends the dialog as the last queued step, so DoModal returns IDCANCEL.
    d.Then([&] { dlg.EndDialog(IDCANCEL); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(d.RunScript());
    EXPECT_EQ(dlg.menus, 1);
    EXPECT_TRUE(std::filesystem::exists(path));
}

} // namespace
