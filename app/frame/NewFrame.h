// The library's main frame: the tile bar across the top, the hidden status bar,
// the one child frame that hosts the pages, the page history with its back
// command, the common commands (language, about, web site, exit) and the close
// request of the maker's installer.
#pragma once

#include "app/Commands.h"
#include "app/frame/MetroBar.h"
#include "platform/gui/widgets/CFrameWnd.h"
#include "platform/gui/widgets/CStatusBar.h"

class CMainChildDlg;
class CMainChildFrame;

// The id of the registered message "MSG_ORVATEK"; 0 until the start-up checks register it.
extern UINT g_MsgOrvatekId;

class CNewFrame : public CMDIFrameWnd {
public:
    CNewFrame();
    ~CNewFrame() override;

    // Shows a page; non-zero on success.
    virtual BOOL ShowPage(UINT pageId, BOOL noHistory);
    // The base knows no page of its own beyond the library's.
    virtual CMainChildDlg* CreatePage(UINT pageId);

    CMainChildFrame* GetChildFrame() const { return m_childFrame; }
    UINT GetCurrentPageId() const { return m_currentPageId; }
    const CDWordArray& GetHistory() const { return m_history; }
    CMetroBar& GetTileBar() { return m_tileBar; }
    CStatusBar& GetStatusBar() { return m_statusBar; }

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // The status-bar prompt of a command: the translated string up to its "\n".
    virtual void GetMessageString(UINT id, CString& message) const;

    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) override;
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) override;
    // Never narrower than the tile bar's tiles side by side.
    void OnGetMinMaxInfo(MINMAXINFO* info) override;

protected:
    void OnChooseLanguage();
    LRESULT OnCloseRequest(WPARAM wParam, LPARAM lParam);
    void OnExit();
    void OnAbout();
    void OnHomepage();
    void OnBack();
    void OnUpdateBack(CCmdUI* cmdUI);
    void OnAboutTile();
    void OnToggleTileBar();
    void OnToggleStatusBar();
    void OnUpdateToggleTileBar(CCmdUI* cmdUI);
    void OnUpdateToggleStatusBar(CCmdUI* cmdUI);
    void OnUpdateOnlineIndicator(CCmdUI* cmdUI);
    void OnAppExitRestart();
    void OnShowManualBase();
    void OnChangeLanguageBase();

    DECLARE_MESSAGE_MAP()

    CMainChildFrame* m_childFrame = nullptr;
    UINT m_currentPageId = 0;
    int m_sideBarFlag = 1;
    CDWordArray m_history;
    int m_tileBarFlag = 1;
    CMetroBar m_tileBar;
    DWORD m_tileBarAlignment = CBRS_ALIGN_TOP;
    CStatusBar m_statusBar;
};
