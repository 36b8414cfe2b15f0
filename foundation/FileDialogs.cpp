#include "foundation/FileDialogs.h"

#include "foundation/Language.h"
#include "platform/core/File.h"

#include <utility>

namespace {

SaveFileDialogHook& SaveHook()
{
    static SaveFileDialogHook hook;
    return hook;
}

OpenFileDialogHook& OpenHook()
{
    static OpenFileDialogHook hook;
    return hook;
}

} // namespace

SaveFileDialogHook SetSaveFileDialogHook(SaveFileDialogHook hook)
{
    return std::exchange(SaveHook(), std::move(hook));
}

namespace {

// Runs a file dialog with the current directory saved and restored around it, so
// relative paths keep pointing into the base folder whatever the user browsed to.
template <class Dialog>
BOOL RunFileDialog(const char* initialFolder, CString& fileName, CString& path, Dialog dialog)
{
    CString savedFolder = Platform::GetCurrentDirectory();
    if (initialFolder && initialFolder[0])
        (void)Platform::SetCurrentDirectory(initialFolder);
    CString name = fileName;
    CString chosen;
    BOOL ok = dialog(name, chosen);
    (void)Platform::SetCurrentDirectory(savedFolder);
    if (!ok)
        return FALSE;
    fileName = name;
    path = chosen;
    return TRUE;
}

} // namespace

BOOL ShowSaveFileDialog(const char* filter, const char* initialFolder, const char* defExt, CString& fileName,
                        CString& path)
{
    // A copy: the hook may replace itself while its dialog runs.
    const SaveFileDialogHook hook = SaveHook();
    if (!hook)
        return FALSE;
    return RunFileDialog(initialFolder, fileName, path, [&](CString& name, CString& chosen) {
        return hook(filter ? filter : "", initialFolder ? initialFolder : "", defExt ? defExt : "", name, chosen);
    });
}

OpenFileDialogHook SetOpenFileDialogHook(OpenFileDialogHook hook)
{
    return std::exchange(OpenHook(), std::move(hook));
}

BOOL ShowOpenFileDialog(const char* filter, const char* initialFolder, CString& fileName, CString& path)
{
    // A copy: the hook may replace itself while its dialog runs.
    const OpenFileDialogHook hook = OpenHook();
    if (!hook)
        return FALSE;
    return RunFileDialog(initialFolder, fileName, path, [&](CString& name, CString& chosen) {
        return hook(filter ? filter : "", initialFolder ? initialFolder : "", name, chosen);
    });
}

BOOL ShowImageOpenDialog(const char* initialFolder, CString& fileName, CString& path, BOOL gifAllowed)
{
    CString pictures;
    CString allFiles;
    (void)LoadTranslatedString(pictures, 29155);
    (void)LoadTranslatedString(allFiles, 29081);
    CString filter;
    if (gifAllowed)
        filter.Format("%s (*.jpg;*.gif)|*.jpg;*.gif|%s (*.*)|*.*||", pictures.GetString(), allFiles.GetString());
    else
        filter.Format("%s (*.jpg)|*.jpg|%s (*.*)|*.*||", pictures.GetString(), allFiles.GetString());
    return ShowOpenFileDialog(filter, initialFolder, fileName, path);
}
