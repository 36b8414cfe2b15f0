/*
 * Builds the application's MDI main frame. On creation it adds a status bar, the single child
 * frame that hosts every page and, when the flag is set, the tile bar; the status bar is hidden
 * while the tile bar is shown. ShowPage gets a dialog from the virtual CreatePage, hands it to the
 * child frame and pushes the previous page id onto m_history, which OnBack pops. Owner-drawn menu
 * items go to an open Metro menu, or else to the child frame. Many commands only post another
 * WM_COMMAND, so the standard exit, about and bar handlers run later from the message queue.
 */
#include "app/frame/NewFrame.h"

#include "app/ZalApp.h"
#include "app/frame/MainChildDlg.h"
#include "app/frame/MainChildFrame.h"
#include "app/frame/ZalInfoDlg.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/LanguageTable.h"
#include "foundation/ProductInfo.h"
#include "foundation/WinHelpers.h"
#include "ui/markup/DarkWnd.h"
#include "ui/menus/MetroMenu.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

// The message map refers to this variable rather than copying its value, so the id registered
// later is the one that gets matched.
UINT g_MsgOrvatekId = 0;

namespace {

constexpr UINT kTileBarTemplate = 24670;
constexpr UINT kPageCaptionString = 57344;
constexpr UINT kIndicatorCaps = 0xE701;
constexpr UINT kIndicatorNum = 0xE702;
constexpr UINT kIndicatorScroll = 0xE703;

} // namespace

CNewFrame::CNewFrame() = default;
CNewFrame::~CNewFrame() = default;

BEGIN_MESSAGE_MAP(CNewFrame, CMDIFrameWnd)
    ON_COMMAND(ID_CHOOSE_LANGUAGE, OnChooseLanguage)
    ON_REGISTERED_MESSAGE(g_MsgOrvatekId, OnCloseRequest)
    ON_COMMAND(ID_ZAL_EXIT, OnExit)
    ON_COMMAND(ID_APP_ABOUT, OnAbout)
    ON_COMMAND(ID_ZAL_HOMEPAGE, OnHomepage)
    ON_COMMAND(ID_ZAL_BACK, OnBack)
    ON_UPDATE_COMMAND_UI(ID_ZAL_BACK, OnUpdateBack)
    ON_COMMAND(ID_ZAL_ABOUT_TILE, OnAboutTile)
    ON_COMMAND(ID_ZAL_TOGGLE_TILEBAR, OnToggleTileBar)
    ON_COMMAND(ID_ZAL_TOGGLE_STATUSBAR, OnToggleStatusBar)
    ON_UPDATE_COMMAND_UI(ID_ZAL_TOGGLE_TILEBAR, OnUpdateToggleTileBar)
    ON_UPDATE_COMMAND_UI(ID_ZAL_TOGGLE_STATUSBAR, OnUpdateToggleStatusBar)
    ON_UPDATE_COMMAND_UI(ID_ZAL_ONLINE_INDICATOR, OnUpdateOnlineIndicator)
    ON_COMMAND(ID_APP_EXIT_RESTART, OnAppExitRestart)
    ON_COMMAND(ID_ZAL_MANUAL, OnShowManualBase)
    ON_COMMAND(ID_CHANGELANGUAGE, OnChangeLanguageBase)
END_MESSAGE_MAP()

BOOL CNewFrame::PreCreateWindow(CREATESTRUCT& cs) { return CMDIFrameWnd::PreCreateWindow(cs) ? TRUE : FALSE; }

int CNewFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CMDIFrameWnd::OnCreate(cs) == -1)
        return -1;

    // Id 0 is the stretching message pane. The online pane is always kept disabled by
    // OnUpdateOnlineIndicator. The last three panes are the Caps, Num and Scroll lock indicators.
    static const UINT indicators[] = {0, ID_ZAL_ONLINE_INDICATOR, kIndicatorCaps, kIndicatorNum, kIndicatorScroll};
    if (!m_statusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_statusBar.SetIndicators(indicators, static_cast<int>(std::size(indicators))))
        return -1;

    // If creation fails, the child frame is deleted and the pointer is reset to null, so OnDestroy
    // and the menu handlers never use a dead object.
    m_childFrame = new CMainChildFrame;
    if (!m_childFrame->CreateForFrame(this)) {
        delete m_childFrame;
        m_childFrame = nullptr;
        return -1;
    }
    SetChild(m_childFrame);

    // The status bar still exists, hidden without a delayed layout, so its toggle command can show
    // it again.
    if (m_tileBarFlag) {
        if (!m_tileBar.Create(this, kTileBarTemplate, WS_CHILD | WS_VISIBLE | m_tileBarAlignment, ID_TILE_BAR))
            return -1;
        ShowControlBar(&m_statusBar, FALSE, FALSE);
    }
    return 0;
}

void CNewFrame::OnDestroy()
{
    // The overlays and tile bar are removed and the page is detached from the child frame before
    // the base destroys the frame. The page id is reset so nothing reloads a page afterwards.
    ClearDarkOverlays();
    if (::IsWindow(m_tileBar.m_hWnd))
        m_tileBar.DestroyWindow();
    if (m_childFrame != nullptr && ::IsWindow(m_childFrame->m_hWnd))
        m_childFrame->SetPage(nullptr, nullptr);
    m_currentPageId = 0;
    CMDIFrameWnd::OnDestroy();
}

void CNewFrame::OnDrawItem(int id, LPDRAWITEMSTRUCT dis)
{
    if (dis->CtlType != ODT_MENU) {
        CMDIFrameWnd::OnDrawItem(id, dis);
        return;
    }
    // If SetActiveMetroMenu(nullptr, FALSE) yields a menu, that menu draws the item; without one,
    // the child frame draws it if it exists.
    if (CMetroMenu* open = SetActiveMetroMenu(nullptr, FALSE))
        open->DrawItem(dis);
    else if (m_childFrame != nullptr)
        m_childFrame->DrawMenuItem(dis);
}

void CNewFrame::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis)
{
    if (mis->CtlType != ODT_MENU) {
        CMDIFrameWnd::OnMeasureItem(id, mis);
        return;
    }
    if (CMetroMenu* open = SetActiveMetroMenu(nullptr, FALSE))
        open->MeasureItem(mis);
    else if (m_childFrame != nullptr)
        m_childFrame->MeasureMenuItem(mis);
}

void CNewFrame::OnGetMinMaxInfo(MINMAXINFO* info)
{
    CMDIFrameWnd::OnGetMinMaxInfo(info);
    // The bar spans the client area, so the window needs the borders around it too.
    if (info == nullptr || !::IsWindow(m_tileBar.m_hWnd) || !(m_tileBar.GetStyle() & WS_VISIBLE))
        return;
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // Adds the frame's border width to the bar's minimum width. Example: bar 600, window 816,
    // client 800 gives 616. A larger minimum from the base is kept.
    const LONG width = m_tileBar.GetMinimumWidth() + window.Width() - client.Width();
    info->ptMinTrackSize.x = std::max(info->ptMinTrackSize.x, width);
}

BOOL CNewFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    // Any toolbar drop-down that reaches the frame opens the tile bar's menu for the pressed
    // button's command id. Returning TRUE with a result of 0 stops base processing.
    if (hdr != nullptr && hdr->code == TBN_DROPDOWN) {
        const auto* toolbar = reinterpret_cast<const NMTOOLBAR*>(lParam);
        m_tileBar.GetBarCtrl().ShowItemMenu(static_cast<UINT>(toolbar->iItem), this);
        *result = 0;
        return TRUE;
    }
    return CMDIFrameWnd::OnNotify(wParam, lParam, result);
}

void CNewFrame::GetMessageString(UINT id, CString& message) const
{
    CString text;
    // The translation table is used only when a non-default language is selected and the table is
    // loaded; otherwise the plain resource string is used. Example: "Open a file\nOpen" gives
    // "Open a file", and text without "\n" is kept whole.
    if (g_CurrentLanguage != 0 && GetLanguageTable().IsLoaded())
        LoadTranslatedString(text, id);
    else
        text.LoadString(id);
    const int newline = text.Find('\n');
    message = newline < 0 ? text : text.Left(newline);
}

BOOL CNewFrame::ShowPage(UINT pageId, BOOL noHistory)
{
    // The new page is deleted here if there is no child frame or it refuses the page; otherwise
    // the child frame holds it.
    CMainChildDlg* page = CreatePage(pageId);
    if (page == nullptr)
        return FALSE;
    if (m_childFrame == nullptr || !m_childFrame->SetPage(page, "")) {
        delete page;
        return FALSE;
    }
    // Only a switch that happened goes on the history.
    if (pageId != m_currentPageId && !noHistory && m_currentPageId != 0)
        m_history.Add(m_currentPageId);
    m_currentPageId = pageId;
    CString caption;
    // Every page gets the same window caption.
    LoadTranslatedString(caption, kPageCaptionString);
    SetWindowText(caption);
    return TRUE;
}

// The base returns null, so ShowPage fails until a subclass provides pages.
CMainChildDlg* CNewFrame::CreatePage(UINT /*pageId*/) { return nullptr; }

void CNewFrame::OnChooseLanguage()
{
    // With no language file the command does nothing. After a choice, the posted ID_CHANGELANGUAGE
    // reloads the current page in the new language.
    const CString& file = GetProductInfo().m_languageFileName;
    if (file.IsEmpty())
        return;
    if (ShowLanguageDialog(file, this))
        PostMessage(WM_COMMAND, ID_CHANGELANGUAGE);
}

LRESULT CNewFrame::OnCloseRequest(WPARAM wParam, LPARAM /*lParam*/)
{
    CString number;
    number.LoadString(GetProductInfo().m_productNumberStringId);
    // wParam must equal the product number string parsed by atol; only then is exit posted. The
    // message is answered with 1 either way.
    if (::IsWindow(m_hWnd) && static_cast<long>(wParam) == std::atol(number))
        PostMessage(WM_COMMAND, ID_APP_EXIT);
    return 1;
}

void CNewFrame::OnExit() { PostMessage(WM_COMMAND, ID_APP_EXIT); }

void CNewFrame::OnAbout()
{
    CZalInfoDlg about(this);
    about.DoModal();
}

void CNewFrame::OnHomepage() { OpenMakerHomepage(); }

void CNewFrame::OnBack()
{
    // The history is a stack: the last id added is shown again, with noHistory, so going back
    // never pushes.
    if (m_history.GetSize() == 0)
        return;
    const UINT id = m_history[m_history.GetUpperBound()];
    m_history.RemoveAt(m_history.GetUpperBound());
    ShowPage(id, TRUE);
}

void CNewFrame::OnUpdateBack(CCmdUI* cmdUI) { cmdUI->Enable(m_history.GetSize() > 0); }

void CNewFrame::OnAboutTile() { PostMessage(WM_COMMAND, ID_APP_ABOUT); }

// Posts the bar's own control id, so whatever handles that id does the toggling.
void CNewFrame::OnToggleTileBar() { PostMessage(WM_COMMAND, ID_TILE_BAR); }

void CNewFrame::OnToggleStatusBar() { PostMessage(WM_COMMAND, ID_VIEW_STATUS_BAR); }

void CNewFrame::OnUpdateToggleTileBar(CCmdUI* cmdUI)
{
    // Before the bar exists, the update is passed on so another handler can set the check state.
    if (!::IsWindow(m_tileBar.m_hWnd)) {
        cmdUI->ContinueRouting();
        return;
    }
    cmdUI->SetCheck(m_tileBar.IsWindowVisible() ? 1 : 0);
}

void CNewFrame::OnUpdateToggleStatusBar(CCmdUI* cmdUI)
{
    if (!::IsWindow(m_statusBar.m_hWnd)) {
        cmdUI->ContinueRouting();
        return;
    }
    cmdUI->SetCheck(m_statusBar.IsWindowVisible() ? 1 : 0);
}

void CNewFrame::OnUpdateOnlineIndicator(CCmdUI* cmdUI) { cmdUI->Enable(FALSE); }

void CNewFrame::OnAppExitRestart()
{
    // Sets the global restart flag, then exits the same way as the exit command.
    g_RestartOnExit = 1;
    PostMessage(WM_COMMAND, ID_APP_EXIT);
}

void CNewFrame::OnShowManualBase()
{
    // Example: language code "en" opens handbuch_en/index.htm; language 0 opens
    // handbuch/index.htm.
    CString folder = "handbuch";
    if (g_CurrentLanguage != 0)
        folder += "_" + GetLanguageCode(g_CurrentLanguage);
    ShellOpen(GetProgramFilePath(folder + "/index.htm"));
}

void CNewFrame::OnChangeLanguageBase()
{
    // Reloads the shown page without a history entry, so a language change leaves Back unchanged.
    if (m_currentPageId != 0)
        ShowPage(m_currentPageId, TRUE);
}
