#include "app/frame/MainFrame.h"

#include "app/frame/MainChildDlg.h"
#include "app/frame/MainChildFrame.h"
#include "app/pages/HandbuchDlg.h"
#include "app/pages/ListenDlg.h"
#include "app/pages/OptionDlg.h"
#include "app/pages/SuchenDlg.h"
#include "foundation/Language.h"
#include "ui/period/Zeitraum.h"

namespace {

// The frame's caption string and its icon.
constexpr UINT kFrameCaptionString = 128;
constexpr UINT kFrameIcon = 128;

} // namespace

CMainFrame::CMainFrame()
{
    // The library's side bar is never made in this program.
    m_sideBarFlag = 0;
}

CMainFrame::~CMainFrame() = default;

BEGIN_MESSAGE_MAP(CMainFrame, CNewFrame)
    ON_COMMAND(ID_SHOW_LIST, OnShowList)
    ON_COMMAND(ID_PREVIEW, OnShowOutput)
    ON_COMMAND(ID_SHOW_OPTIONS, OnShowOptions)
    ON_COMMAND(ID_ZAL_MANUAL, OnShowManual)
    ON_COMMAND(ID_ZAL_BACK, OnBack)
    ON_COMMAND(ID_CHANGELANGUAGE, OnChangeLanguage)
    ON_COMMAND(ID_SEARCH, OnSearch)
    ON_COMMAND(ID_CHOOSE_PERIOD, OnChoosePeriod)
    ON_COMMAND(ID_SIDEBAR_SEARCH, OnSideBarSearch)
END_MESSAGE_MAP()

BOOL CMainFrame::CreateMainWindow(LPCTSTR className)
{
    CString caption;
    LoadTranslatedString(caption, kFrameCaptionString);
    if (!Create(className, caption, WS_OVERLAPPEDWINDOW, CRect(0, 0, 1200, 800)))
        return FALSE;
    if (HICON icon = LoadResourceIcon(kFrameIcon)) {
        SetIcon(icon, TRUE);
        SetIcon(icon, FALSE);
    }
    return TRUE;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) { return CNewFrame::PreCreateWindow(cs); }

int CMainFrame::OnCreate(LPCREATESTRUCT cs) { return CNewFrame::OnCreate(cs) == -1 ? -1 : 0; }

// The child frame covers the whole client area.
BOOL CMainFrame::OnEraseBkgnd(CDC* /*dc*/) { return TRUE; }

CMainChildDlg* CMainFrame::CreatePage(UINT pageId)
{
    switch (pageId) {
    case PAGE_LIST: return new CListenDlg;
    case PAGE_OPTIONS: return new COptionDlg;
    case PAGE_MANUAL: return new CHandbuchDlg;
    // The output page has no way in: no command of the program shows it.
    default: return nullptr;
    }
}

// The pages are this frame's (CreatePage); the switch itself is the library frame's.
BOOL CMainFrame::ShowPage(UINT pageId, BOOL noHistory) { return CNewFrame::ShowPage(pageId, noHistory); }

void CMainFrame::OnShowList() { ShowPage(PAGE_LIST, FALSE); }
void CMainFrame::OnShowOutput() { ShowPage(PAGE_OUTPUT, FALSE); }
void CMainFrame::OnShowOptions() { ShowPage(PAGE_OPTIONS, FALSE); }
void CMainFrame::OnShowManual() { ShowPage(PAGE_MANUAL, FALSE); }

void CMainFrame::OnChangeLanguage()
{
    if (m_currentPageId != 0)
        ShowPage(m_currentPageId, FALSE);
    CString caption;
    LoadTranslatedString(caption, kFrameCaptionString);
    SetWindowText(caption);
}

void CMainFrame::OnSearch()
{
    CMetroBarItem* tile = m_tileBar.GetBarCtrl().GetItem(ID_SEARCH);
    CRect r = tile->m_rect;
    // The tile's place in the bar control, in the frame's client coordinates.
    if (::IsWindow(m_tileBar.GetBarCtrl().m_hWnd) && !r.IsRectNull()) {
        m_tileBar.GetBarCtrl().ClientToScreen(&r);
    } else {
        r = CRect(0, 0, 0, 0);
        ClientToScreen(&r);
    }
    CSuchenDlg box(this);
    box.m_position = CPoint(r.left, r.bottom);
    if (box.DoModal() != IDOK)
        return;
    if (m_currentPageId == PAGE_LIST) {
        if (auto* list = dynamic_cast<CListenDlg*>(GetCurrentMainPage()))
            list->RefreshAfterSearch();
    } else {
        ShowPage(PAGE_LIST, FALSE);
    }
}

void CMainFrame::OnChoosePeriod()
{
    if (g_Period.EditInDialog(this))
        ShowPage(PAGE_LIST, FALSE);
}

// The side bar's search field is never made, so its text is always empty.
void CMainFrame::OnSideBarSearch()
{
    g_SearchText.Empty();
    ShowPage(PAGE_LIST, FALSE);
}
