// The receipt program's main frame: the four pages of the program and the
// commands that switch between them, the search box and the period.
#pragma once

#include "app/Commands.h"
#include "app/frame/NewFrame.h"

// The pages of the main window.
constexpr UINT PAGE_LIST = 1;
constexpr UINT PAGE_OUTPUT = 2;
constexpr UINT PAGE_OPTIONS = 3;
constexpr UINT PAGE_MANUAL = 4;

class CMainFrame : public CNewFrame {
public:
    CMainFrame();
    ~CMainFrame() override;

    // Creates the frame window (menu 128's caption, hidden menu bar) for the
    // given window class name; FALSE when it cannot.
    BOOL CreateMainWindow(LPCTSTR className);

    BOOL ShowPage(UINT pageId, BOOL noHistory) override;
    CMainChildDlg* CreatePage(UINT pageId) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    int OnCreate(LPCREATESTRUCT cs) override;
    BOOL OnEraseBkgnd(CDC* dc) override;

protected:
    void OnShowList();
    void OnShowOutput();
    void OnShowOptions();
    void OnShowManual();
    void OnChangeLanguage();
    void OnSearch();
    void OnChoosePeriod();
    void OnSideBarSearch();

    DECLARE_MESSAGE_MAP()
};
