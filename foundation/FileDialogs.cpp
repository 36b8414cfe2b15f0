#include "foundation/FileDialogs.h"

#include "platform/core/File.h"

#include <utility>

namespace {

SaveFileDialogHook& SaveHook()
{
    static SaveFileDialogHook hook;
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
