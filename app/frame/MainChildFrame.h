// The one child window of the main frame. It hosts one page at a time: swaps
// pages, keeps the page filling it, gives commands to the page first, runs the
// page's control update at idle, installs the page's menu with owner-drawn,
// translated items and hands the page's tiles to the tile bar.
#pragma once

#include "platform/gui/menus/CMenu.h"
#include "platform/gui/painting/CImageList.h"
#include "platform/gui/widgets/CFrameWnd.h"

class CMainChildDlg;
class CNewFrame;

// The window class name of the child frame; empty until the first one is made.
extern CString g_MainChildFrameClass;

class CMainChildFrame : public CMDIChildWnd {
public:
    CMainChildFrame() = default;
    ~CMainChildFrame() override;

    // Creates the child window filling the main frame; FALSE when it cannot.
    BOOL CreateForFrame(CNewFrame* mainFrame);
    // Replaces the hosted page (null: releases it). FALSE when the new page's
    // window cannot be made; the current page then stays.
    BOOL SetPage(CMainChildDlg* page, LPCTSTR caption);
    CMainChildDlg* GetPage() const { return m_page; }
    void OnIdleUpdate();

    // Makes every item owner-drawn, translated, with its icon and kind in the item data.
    static void PrepareOwnerDrawMenu(CMenu* menu, BOOL topLevel);
    void MeasureMenuItem(LPMEASUREITEMSTRUCT mis);
    void DrawMenuItem(LPDRAWITEMSTRUCT dis);
    CMenu& GetPageMenu() { return m_pageMenu; }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnSetFocus(CWnd* oldWnd) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnDestroy() override;
    void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) override;
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) override;
    void PostNcDestroy() override;

private:
    void ShowPageTiles(CMainChildDlg* page);

    CMainChildDlg* m_page = nullptr;
    CMenu m_pageMenu;
    CNewFrame* m_frame = nullptr;
    CImageList m_menuIcons;
    CImageList m_checkMark;
    bool m_autoDelete = false;
};
