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

BOOL ShowSaveFileDialog(const char* filter, const char* initialFolder, const char* defExt, CString& fileName,
                        CString& path)
{
    const SaveFileDialogHook& hook = SaveHook();
    if (!hook)
        return FALSE;
    CString savedFolder = Platform::GetCurrentDirectory();
    if (initialFolder && initialFolder[0])
        (void)Platform::SetCurrentDirectory(initialFolder);
    CString name = fileName;
    CString chosen;
    BOOL ok = hook(filter ? filter : "", initialFolder ? initialFolder : "", defExt ? defExt : "", name, chosen);
    (void)Platform::SetCurrentDirectory(savedFolder);
    if (!ok)
        return FALSE;
    fileName = name;
    path = chosen;
    return TRUE;
}

OpenFileDialogHook SetOpenFileDialogHook(OpenFileDialogHook hook)
{
    return std::exchange(OpenHook(), std::move(hook));
}

BOOL ShowOpenFileDialog(const char* filter, const char* initialFolder, CString& fileName, CString& path)
{
    const OpenFileDialogHook& hook = OpenHook();
    if (!hook)
        return FALSE;
    CString savedFolder = Platform::GetCurrentDirectory();
    if (initialFolder && initialFolder[0])
        (void)Platform::SetCurrentDirectory(initialFolder);
    CString name = fileName;
    CString chosen;
    BOOL ok = hook(filter ? filter : "", initialFolder ? initialFolder : "", name, chosen);
    (void)Platform::SetCurrentDirectory(savedFolder);
    if (!ok)
        return FALSE;
    fileName = name;
    path = chosen;
    return TRUE;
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
