#include "platform/gui/kernel/CWinApp.h"

#include "platform/core/UserProfile.h"
#include "platform/gui/dialogs/GuiMessageBox.h"
#include "platform/gui/kernel/CWnd.h"
#include "platform/gui/kernel/WindowImpl_p.h"

#include <QApplication>

#include <malloc.h>

namespace {

CWinApp* g_app = nullptr;

bool Idle(long count) { return g_app != nullptr && g_app->OnIdle(static_cast<LONG>(count)); }

// Pictures and pixel buffers of a few hundred kilobytes come and go all the time
// (bitmaps, strips, scratch images). With the allocator's defaults each is mapped
// fresh and given back when freed, so every one pays its page faults again; kept
// in the heap they are reused. Freed memory above the limit still goes back.
void KeepFreedMemoryForReuse()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    mallopt(M_MMAP_THRESHOLD, 16 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
    // One heap for all threads: what a helper thread freed is then reused by
    // the others, while a heap of its own would keep it for no one.
    mallopt(M_ARENA_MAX, 1);
}

} // namespace

CWinApp::CWinApp(LPCTSTR appName) : m_pszAppName(appName ? appName : "")
{
    if (g_app == nullptr)
        g_app = this;
    KeepFreedMemoryForReuse();
}

CWinApp::~CWinApp()
{
    if (g_app == this) {
        g_app = nullptr;
        Platform::Win::SetIdleHandler(nullptr);
    }
}

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

void CWinApp::OnAppExit()
{
    if (m_pMainWnd != nullptr && ::IsWindow(m_pMainWnd->m_hWnd))
        m_pMainWnd->SendMessage(WM_CLOSE);
}

int CWinApp::Run()
{
    Platform::EnsureGuiApplication();
    Platform::Win::EnsureWindowSystem();
    Platform::InstallGuiMessageBox();
    Platform::Win::SetIdleHandler(&Idle);
    Platform::Win::ScheduleIdle();
    // The loop ends with PostQuitMessage (a main window's destruction posts it).
    if (m_pMainWnd == nullptr || ::IsWindow(m_pMainWnd->m_hWnd))
        m_exitCode = QApplication::exec();
    return ExitInstance();
}

BOOL CWinApp::OnIdle(LONG count)
{
    if (count == 0 && m_pMainWnd != nullptr && ::IsWindow(m_pMainWnd->m_hWnd)) {
        m_pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
        m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    }
    return FALSE;
}

void CWinApp::SetRegistryKey(LPCTSTR maker)
{
    m_pszRegistryKey = maker ? maker : "";
    Platform::SetAppRegistryKey(m_pszRegistryKey, m_pszAppName);
}

UINT CWinApp::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue)
{
    return Platform::GetAppProfileInt(section, entry, defaultValue);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value)
{
    return Platform::WriteAppProfileInt(section, entry, value);
}

CString CWinApp::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue)
{
    return Platform::GetAppProfileString(section, entry, defaultValue ? defaultValue : "");
}

BOOL CWinApp::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value)
{
    return Platform::WriteAppProfileString(section, entry, value);
}

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd()
{
    CWnd* w = g_app ? g_app->m_pMainWnd : nullptr;
    return w != nullptr && ::IsWindow(w->m_hWnd) ? w : nullptr;
}

int AfxWinMain()
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return -1;
    Platform::EnsureGuiApplication();
    if (!app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}
