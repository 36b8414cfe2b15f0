/*
 * Installs the window layer's implementations behind the library's dialog hooks. These are the
 * save and open file dialogs, which share one helper, the update settings dialog, and the message
 * box presenter. When a screen is present, the message box itself and the language dialog are
 * installed as well.
 */
#include "ui/WindowDialogs.h"

#include "foundation/FileDialogs.h"
#include "foundation/Language.h"
#include "foundation/WinHelpers.h"
#include "platform/gui/dialogs/CFileDialog.h"
#include "platform/gui/dialogs/GuiMessageBox.h"
#include "platform/gui/kernel/Display.h"
#include "ui/dialogs/ZalBoxDlg.h"
#include "ui/dialogs/ZalSpracheWaehlenDlg.h"
#include "ui/ZalUpdateDlg.h"

namespace {

BOOL RunFileDialog(bool open, const char* filter, const char* initialFolder, const char* defExt, CString& fileName,
                   CString& path)
{
    // Open requires both file and path to exist, while save asks before overwriting; both hide the
    // read-only box.
    DWORD flags = OFN_HIDEREADONLY | (open ? OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST : OFN_OVERWRITEPROMPT);
    // An empty default extension or starting file name is passed as null rather than as an empty
    // string.
    CFileDialog dialog(open ? TRUE : FALSE, defExt && *defExt ? defExt : nullptr,
                       fileName.IsEmpty() ? nullptr : fileName.GetString(), flags, filter);
    if (initialFolder && *initialFolder)
        dialog.m_ofn.lpstrInitialDir = initialFolder;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    // The out strings change only when the user confirms with OK; a cancel leaves name and path as
    // they were.
    fileName = dialog.GetFileName();
    path = dialog.GetPathName();
    return TRUE;
}

} // namespace

void InstallWindowDialogs()
{
    SetSaveFileDialogHook([](const char* filter, const char* folder, const char* defExt, CString& name, CString& path) {
        return RunFileDialog(false, filter, folder, defExt, name, path);
    });
    SetOpenFileDialogHook([](const char* filter, const char* folder, CString& name, CString& path) {
        return RunFileDialog(true, filter, folder, nullptr, name, path);
    });
    SetUpdateSettingsDialogHook([](CWnd* parent, int& autoUpdate, bool& checkNow) {
        CZalUpdateDlg dialog(parent);
        // Any non-zero setting shows the box checked, and check now starts cleared each time. The
        // caller's values are written back only on OK.
        dialog.m_automaticCheck = autoUpdate != 0 ? 1 : 0;
        dialog.m_checkNow = 0;
        if (dialog.DoModal() != IDOK)
            return false;
        autoUpdate = dialog.m_automaticCheck;
        checkNow = dialog.m_checkNow != 0;
        return true;
    });
    // The library's message box. Without a screen nobody could answer it, so the
    // boxes keep their default answers there (the GUI driver may still show them).
    Platform::SetGuiMessageBoxPresenter(&CZalBoxDlg::Present);
    if (!Platform::IsHeadless()) {
        Platform::InstallGuiMessageBox();
        SetLanguageDialogHook(&CZalSpracheWaehlenDlg::RunChoice);
    }
}
