#include "app/frame/MainChildDlg.h"

namespace {
CMainChildDlg* g_currentPage = nullptr;
}

CMainChildDlg* GetCurrentMainPage() { return g_currentPage; }
