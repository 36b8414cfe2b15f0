// Until the application's main window exists, the program shows the update
// settings dialog, so the window layer and the themed dialogs can be seen at work.
#include "platform/gui/kernel/CWinApp.h"
#include "platform/gui/kernel/Display.h"
#include "ui/Theme.h"
#include "ui/WindowDialogs.h"
#include "ui/ZalUpdateDlg.h"

#include <cstdio>

namespace {

class StartDialog : public CZalUpdateDlg {
public:
    BOOL OnInitDialog() override
    {
        CZalUpdateDlg::OnInitDialog();
        // Without a screen to look at (the offscreen platform) it closes by itself.
        if (Platform::IsHeadless())
            PostMessage(WM_COMMAND, IDOK);
        return TRUE;
    }
};

class ReceiptsApp : public CWinApp {
public:
    ReceiptsApp() : CWinApp("Quittungen") {}
    BOOL InitInstance() override
    {
        InitThemeColors(0, 0);
        InstallWindowDialogs();
        StartDialog dlg;
        INT_PTR result = dlg.DoModal();
        std::printf("The start dialog closed (%s).\n", result == IDOK ? "OK" : result == IDCANCEL ? "cancelled" : "failed");
        m_exitCode = result == -1 ? 1 : 0;
        return FALSE;
    }
};

} // namespace

int main()
{
    if (!Platform::HaveDisplay()) {
        std::fprintf(stderr, "The receipt program needs a graphical display, and none was found "
                             "(DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are all unset).\n"
                             "Start it from a desktop session, or set QT_QPA_PLATFORM=offscreen to run it without a screen.\n");
        return 2;
    }
    ReceiptsApp app;
    return AfxWinMain();
}
