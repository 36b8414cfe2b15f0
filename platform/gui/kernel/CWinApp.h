// The application object: start-up, the message loop with idle processing, the
// main window and the per-user profile. One per program; AfxGetApp finds it.
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/kernel/CCmdTarget.h"
#include "platform/gui/kernel/WinTypes.h"

class CWnd;

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(LPCTSTR appName = nullptr);
    ~CWinApp() override;

    CWnd* m_pMainWnd = nullptr;
    CString m_pszAppName;
    CString m_pszRegistryKey;

    virtual BOOL InitInstance() { return TRUE; }
    // The message loop until PostQuitMessage or the main window goes; returns ExitInstance's code.
    virtual int Run();
    // Called when the queue ran dry; count starts at 0. TRUE asks for more idle time.
    // The base updates the command user interface of the main window.
    virtual BOOL OnIdle(LONG count);
    virtual int ExitInstance() { return m_exitCode; }
    // Keyboard messages after the windows' own PreTranslateMessage chain.
    virtual BOOL PreTranslateMessage(MSG*) { return FALSE; }

    // The profile (the per-user "registry" under SetRegistryKey's maker and the app name).
    void SetRegistryKey(LPCTSTR maker);
    UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue);
    BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value);
    CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr);
    BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);

    CWnd* GetMainWnd() const { return m_pMainWnd; }
    // An icon of the resource script; null when there is none.
    HICON LoadIcon(UINT id) const { return LoadResourceIcon(id); }

    // ID_APP_EXIT: closes the main window, which ends the message loop.
    void OnAppExit();

    DECLARE_MESSAGE_MAP()

protected:
    int m_exitCode = 0;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// The program's start: InitInstance, then Run when it succeeded (else ExitInstance).
int AfxWinMain();
