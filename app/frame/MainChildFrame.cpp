/*
 * Hosts one page dialog at a time inside the main frame, keeps it filling the client area and
 * gives it first turn at commands. A file-scope pointer, set by CreateForFrame and cleared on
 * destruction, lets GetCurrentMainPage reach the hosted page. SetPage creates the new page before
 * it destroys the old one, then reloads the page menu and passes the page's tile arrays to the
 * main frame's tile bar. The frame owns its pages: it deletes a replaced page, and the last one in
 * PostNcDestroy.
 */
#include "app/frame/MainChildFrame.h"

#include "app/frame/MainChildDlg.h"
#include "app/frame/NewFrame.h"
#include "platform/gui/kernel/CWinApp.h"
#include "platform/gui/kernel/SystemInfo.h"
#include "platform/gui/painting/CDC.h"
#include "ui/Theme.h"
#include "ui/menus/MetroMenu.h"

#include <algorithm>

CString g_MainChildFrameClass;

namespace {

// Set to the frame made by CreateForFrame; the destructor and PostNcDestroy clear it only while it
// still points to their own frame.
CMainChildFrame* g_hostingFrame = nullptr;

constexpr int kIconColumn = 24;
constexpr COLORREF kMask = 0x800080;

CString WithoutAmpersands(CString text)
{
    text.Remove('&');
    return text;
}

} // namespace

CMainChildDlg* GetCurrentMainPage()
{
    if (g_hostingFrame == nullptr || !::IsWindow(g_hostingFrame->m_hWnd))
        return nullptr;
    return g_hostingFrame->GetPage();
}

CMainChildFrame::~CMainChildFrame()
{
    if (g_hostingFrame == this)
        g_hostingFrame = nullptr;
}

BOOL CMainChildFrame::CreateForFrame(CNewFrame* mainFrame)
{
    if (g_MainChildFrameClass.IsEmpty())
        g_MainChildFrameClass = "ZalMainChildFrame";
    m_frame = mainFrame;
    // The window is created with WS_BORDER, then the border and client edge are removed with
    // SWP_FRAMECHANGED so the non-client area is recalculated without them.
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_MAXIMIZE | WS_BORDER;
    if (!CreateEx(0, g_MainChildFrameClass, "Titel", style, CRect(0, 0, 100, 100), mainFrame, AFX_IDW_PANE_FIRST))
        return FALSE;
    ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    m_autoDelete = true;
    g_hostingFrame = this;

    // The menu icons and the check mark come from theme resources; a resource ID of 0 leaves that
    // image list uncreated.
    if (const int icons = GetThemeResourceId(6); icons != 0)
        m_menuIcons.Create(static_cast<UINT>(icons), 16, 32, kMask);
    if (const int check = GetThemeResourceId(4); check != 0)
        m_checkMark.Create(static_cast<UINT>(check), 16, 2, kMask);
    return TRUE;
}

BOOL CMainChildFrame::SetPage(CMainChildDlg* page, LPCTSTR caption)
{
    // m_page is cleared before the old page is torn down, so nothing reaches it through the frame
    // during its destruction.
    if (page == nullptr) {
        if (m_page != nullptr) {
            CMainChildDlg* old = m_page;
            m_page = nullptr;
            if (::IsWindow(old->m_hWnd))
                old->DestroyWindow();
            delete old;
        }
        return TRUE;
    }

    // The outgoing page receives OnLeavePage before the new page's window is created, even if that
    // creation then fails.
    if (m_page != nullptr)
        m_page->OnLeavePage();
    if (!page->Create(page->m_templateId, this))
        return FALSE;

    // m_page points to the new page before the old one is destroyed, so anything called during
    // that destruction already sees the new page.
    CMainChildDlg* previous = m_page;
    m_page = page;
    if (previous != nullptr) {
        if (::IsWindow(previous->m_hWnd))
            previous->DestroyWindow();
        delete previous;
    }

    // The previous page's menu is dropped before the next one loads; 0 and PAGE_NO_MENU both mean
    // no menu, and a failed load leaves m_pageMenu empty.
    m_pageMenu.DestroyMenu();
    if (page->m_menuId != PAGE_NO_MENU && page->m_menuId != 0 && m_pageMenu.LoadMenu(page->m_menuId)) {
        PrepareOwnerDrawMenu(&m_pageMenu, TRUE);
        page->AdjustPageMenu(&m_pageMenu);
        // The frame shows no menu bar, so the page menu is kept for the pages that ask for it.
    }

    ShowPageTiles(page);

    CRect client;
    GetClientRect(&client);
    page->SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
    page->ShowWindow(SW_SHOW);
    page->UpdateWindow();
    SetWindowText(caption != nullptr ? caption : "");
    return TRUE;
}

void CMainChildFrame::ShowPageTiles(CMainChildDlg* page)
{
    if (m_frame == nullptr)
        return;
    CMetroBar& bar = m_frame->GetTileBar();
    if (!::IsWindow(bar.m_hWnd))
        return;
    // Read before the items change, so the bar is shown again only if it was hidden.
    const bool wasHidden = !bar.IsWindowVisible();
    // The frame's narrowest width follows the tiles shown, or their absence.
    const UINT limitsChanged = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
    // A page without tiles hides the bar entirely; the SWP_FRAMECHANGED call makes the frame
    // recalculate without being moved or resized.
    if (page->m_barCommands.GetSize() == 0) {
        m_frame->ShowControlBar(&bar, FALSE, FALSE);
        m_frame->SetWindowPos(nullptr, 0, 0, 0, 0, limitsChanged);
        return;
    }
    CMetroBarCtrl& tiles = bar.GetBarCtrl();
    tiles.SetItems(page->m_barCommands, page->m_barStyles, page->m_barImageOnly);
    // Only entries with a non-zero menu are passed. SetItemMenu on a command that has no tile
    // writes to the bar's spare item, so it has no effect.
    for (int i = 0; i < page->m_dropDownCommands.GetSize(); ++i)
        if (page->m_dropDownMenus[i] != 0)
            tiles.SetItemMenu(page->m_dropDownCommands[i], page->m_dropDownMenus[i]);
    if (::IsWindow(tiles.m_hWnd))
        tiles.Invalidate();
    if (wasHidden)
        m_frame->ShowControlBar(&bar, TRUE, FALSE);
    m_frame->SetWindowPos(nullptr, 0, 0, 0, 0, limitsChanged);
    if (::IsWindow(tiles.m_hWnd) && ::IsWindow(m_frame->m_hWnd))
        tiles.UpdateWindow();
}

void CMainChildFrame::OnIdleUpdate()
{
    if (m_page != nullptr && ::IsWindow(m_page->m_hWnd))
        m_page->UpdatePageControls();
}

void CMainChildFrame::PrepareOwnerDrawMenu(CMenu* menu, BOOL topLevel)
{
    if (menu == nullptr || menu->GetMenuItemCount() == 0)
        return;
    // The flat menus prepare their items the same way: translated, owner-drawn,
    // with the icon and the kind of each item in its data.
    CMetroMenu preparer;
    preparer.MakeItemsOwnerDrawn(menu, topLevel ? 1 : 0);
}

void CMainChildFrame::MeasureMenuItem(LPMEASUREITEMSTRUCT mis)
{
    const UINT_PTR data = mis->itemData;
    const bool topLevel = (data & 1) != 0;
    const UINT kind = MetroItemKind(data);
    if (kind == METRO_ITEM_SEPARATOR) {
        mis->itemHeight = 10;
        mis->itemWidth = 0;
        return;
    }
    CString text;
    // Text is looked up by command ID in the page menu only, so items of any other menu are
    // measured with empty text.
    if (m_pageMenu.GetSafeHmenu() != nullptr)
        m_pageMenu.GetMenuString(mis->itemID, text, MF_BYCOMMAND);
    text = WithoutAmpersands(text);
    CWindowDC dc(nullptr);
    CGdiObject* old = dc.SelectStockObject(SYSTEM_FONT);
    // The width is the text's extent less one space, plus 40 for popup items, matching the
    // 24-pixel icon column and the 8-pixel margins DrawMenuItem leaves. Example: a 60-pixel label
    // with a 4-pixel space measures 56 as a top-level item and 96 in a popup.
    const int width = dc.GetTextExtent(text).cx - dc.GetTextExtent(" ").cx + (topLevel ? 0 : 40);
    dc.SelectObject(old);
    mis->itemWidth = static_cast<UINT>(std::max(width, 0));
    mis->itemHeight = static_cast<UINT>(std::max(GetSystemMetrics(SM_CYMENU), 20));
}

void CMainChildFrame::DrawMenuItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = CDC::FromHandle(dis->hDC);
    const UINT_PTR data = dis->itemData;
    const bool topLevel = (data & 1) != 0;
    const UINT kind = MetroItemKind(data);
    const int icon = MetroItemIcon(data);
    const COLORREF menuColor = GetSysColor(COLOR_MENU);
    COLORREF iconColumn = GetThemeColor(29);
    if (iconColumn == 0 || iconColumn == 0xC8C8C8)
        iconColumn = menuColor;
    const COLORREF itemArea = GetThemeColor(28);
    const bool disabled = (dis->itemState & ODS_GRAYED) != 0;
    const COLORREF textColor = GetThemeColor(disabled ? 31 : 30);
    COLORREF barColor = GetThemeColor(72);
    if (barColor == 0)
        barColor = menuColor;
    const CRect item(dis->rcItem);

    // Backgrounds are painted only for a full redraw or a change of selection, not for a
    // focus-only change.
    if (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        if (dis->itemState & (ODS_SELECTED | ODS_HOTLIGHT)) {
            dc->FillSolidRect(&item, GetThemeColor(32));
            CRect inner = item;
            inner.DeflateRect(1, 1);
            dc->FillSolidRect(&inner, GetThemeColor(33));
        } else if (topLevel) {
            dc->FillSolidRect(&item, barColor);
        } else {
            dc->FillSolidRect(item.left, item.top, kIconColumn, item.Height(), iconColumn);
            dc->FillSolidRect(item.left + kIconColumn, item.top, item.Width() - kIconColumn, item.Height(), itemArea);
        }
    }

    CRect textArea = item;
    if (topLevel) {
        textArea.left += 8;
    } else {
        textArea.left += kIconColumn + 8;
        textArea.right -= 8;
    }
    if (kind == METRO_ITEM_SEPARATOR) {
        const int y = item.top + item.Height() / 2 - 1;
        dc->FillSolidRect(textArea.left, y, textArea.Width(), 1, GetThemeColor(34));
        return;
    }

    CString text;
    if (m_pageMenu.GetSafeHmenu())
        m_pageMenu.GetMenuString(dis->itemID, text, MF_BYCOMMAND);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(textColor);
    // Text after a tab, the accelerator, is drawn right-aligned, and the part before it
    // left-aligned in the same rectangle.
    if (const int tab = text.Find('\t'); tab >= 0) {
        dc->DrawText(text.Mid(tab + 1), &textArea, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
        text = text.Left(tab);
    }
    dc->DrawText(text, &textArea, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    if (!topLevel) {
        const int y = item.top + (item.Height() - 16) / 2;
        // The check mark takes the place of the icon; both are centred vertically for a 16-pixel
        // height, 4 pixels in from the item's left edge.
        if (dis->itemState & ODS_CHECKED)
            m_checkMark.Draw(dc, 0, CPoint(item.left + 4, y), ILD_TRANSPARENT);
        else if (icon >= 0)
            m_menuIcons.Draw(dc, icon, CPoint(item.left + 4, y), ILD_TRANSPARENT);
    }
}

BOOL CMainChildFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    if (m_page != nullptr && ::IsWindow(m_page->m_hWnd) && m_page->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // The application sees only commands in 0x8000 to 0xEFFF, and before the MDI child's own
    // routing; all others go straight to the base class.
    if ((nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI) && nID >= 0x8000 && nID <= 0xEFFF)
        if (CWinApp* app = AfxGetApp(); app != nullptr && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    return CMDIChildWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMainChildFrame::OnSize(UINT type, int cx, int cy)
{
    CMDIChildWnd::OnSize(type, cx, cy);
    if (m_page != nullptr && ::IsWindow(m_page->m_hWnd))
        m_page->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
}

void CMainChildFrame::OnSetFocus(CWnd* oldWnd)
{
    CMDIChildWnd::OnSetFocus(oldWnd);
    if (m_page == nullptr || !::IsWindow(m_page->m_hWnd))
        return;
    // When focus reaches the frame from the page itself or one of its controls it stays where it
    // is; otherwise the page takes it.
    if (oldWnd != nullptr && (oldWnd == m_page || m_page->IsChild(oldWnd)))
        return;
    m_page->SetFocus();
}

BOOL CMainChildFrame::OnEraseBkgnd(CDC* /*dc*/) { return TRUE; }

void CMainChildFrame::OnDestroy()
{
    CMDIChildWnd::OnDestroy();
    m_menuIcons.DeleteImageList();
    m_checkMark.DeleteImageList();
}

void CMainChildFrame::OnDrawItem(int id, LPDRAWITEMSTRUCT dis)
{
    if (dis->CtlType != ODT_MENU) {
        CMDIChildWnd::OnDrawItem(id, dis);
        return;
    }
    // While SetActiveMetroMenu reports an open flat menu, that menu measures and draws its own
    // items; only otherwise does the page-menu drawing here apply.
    if (CMetroMenu* open = SetActiveMetroMenu(nullptr, FALSE)) {
        open->DrawItem(dis);
        return;
    }
    DrawMenuItem(dis);
}

void CMainChildFrame::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis)
{
    if (mis->CtlType != ODT_MENU) {
        CMDIChildWnd::OnMeasureItem(id, mis);
        return;
    }
    if (CMetroMenu* open = SetActiveMetroMenu(nullptr, FALSE)) {
        open->MeasureItem(mis);
        return;
    }
    MeasureMenuItem(mis);
}

void CMainChildFrame::PostNcDestroy()
{
    if (m_page != nullptr) {
        // The page is deleted without DestroyWindow because by WM_NCDESTROY its window, a child of
        // this frame, has already been destroyed.
        delete m_page;
        m_page = nullptr;
    }
    if (g_hostingFrame == this)
        g_hostingFrame = nullptr;
    if (m_autoDelete)
        delete this;
}
