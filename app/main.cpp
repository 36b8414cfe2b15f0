// Until the application's main window exists, the program shows a small dialog
// of its resources, so the window layer can be seen at work.
#include "platform/gui/CDialog.h"
#include "platform/gui/CWinApp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr UINT IDD_START = 30100;

class StartDialog : public CDialog {
public:
    StartDialog() : CDialog(IDD_START) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Without a screen to look at (the offscreen platform) it closes by itself.
        const char* qpa = std::getenv("QT_QPA_PLATFORM");
        if (qpa != nullptr && std::strcmp(qpa, "offscreen") == 0)
            PostMessage(WM_COMMAND, IDOK);
        return TRUE;
    }
};

class ReceiptsApp : public CWinApp {
public:
    ReceiptsApp() : CWinApp("Quittungen") {}
    BOOL InitInstance() override
    {
        StartDialog dlg;
        INT_PTR result = dlg.DoModal();
        std::printf("The start dialog closed (%s).\n", result == IDOK ? "OK" : result == IDCANCEL ? "cancelled" : "failed");
        m_exitCode = result == -1 ? 1 : 0;
        return FALSE;
    }
};

bool HaveDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* v = std::getenv(name);
        if (v != nullptr && *v != '\0')
            return true;
    }
    return false;
}

} // namespace

int main()
{
    if (!HaveDisplay()) {
        std::fprintf(stderr, "The receipt program needs a graphical display, and none was found "
                             "(DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are all unset).\n"
                             "Start it from a desktop session, or set QT_QPA_PLATFORM=offscreen to run it without a screen.\n");
        return 2;
    }
    ReceiptsApp app;
    return AfxWinMain();
}
