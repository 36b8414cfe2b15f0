/*
 * Finds the predecessor's installation folder, keeps it for the process under a mutex, and builds
 * paths of files in its data subfolder from it. An empty kept value counts as unknown, so a failed
 * search runs again on the next call until a folder is found or set.
 */
#include "records/PredecessorFolder.h"

#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/WinHelpers.h"

#include "platform/core/File.h"
#include "platform/core/Process.h"

#include <mutex>

namespace {

std::mutex g_folderLock;
CString g_folder;

CString EnsureSeparator(const CString& folder)
{
    // A folder given with "\" keeps it; anything else gets "/".
    return AppendPathSeparator(folder);
}

CString FindFolder()
{
    // A registry value of the current user comes first; the home folder is searched only when that
    // value is empty.
    CString folder = RegGetStringByPath("HKEY_CURRENT_USER/Software/Orvatek/Tolvane/Tolvane", "Path");
    if (folder.IsEmpty()) {
        // The installations' default folders lay on drive c:; here they lie
        // under the user's home folder.
        CString home = Platform::GetEnvironmentVariable("HOME");
        // Only an absolute HOME is used, so an unset or relative value never yields a folder
        // relative to the working directory.
        if (!home.IsEmpty() && home[0] == '/') {
            const CString candidate =
                AppendPathSeparator(home) + "orvatek/" + GetPredecessorFolderName(g_CurrentLanguage) + "/";
            // The candidate counts only when the program file exists in it.
            if (CFile::Exists(candidate + "tolvane.exe"))
                folder = candidate;
        }
    }
    // An empty result is returned as it is, without a separator, so that it still reads as
    // unknown.
    return folder.IsEmpty() ? folder : EnsureSeparator(folder);
}

} // namespace

CString GetPredecessorFolderName(int language)
{
    // Index 0 and any index not listed fall to the default name.
    switch (language) {
    case 1: return "Tolvane Kwitanties";
    case 2: return "Tolvane Receipts";
    case 3: return "Tolvane Recus";
    case 4: return "Tolvane Recibos";
    default: return "Tolvane Quittungen";
    }
}

CString GetPredecessorFolder()
{
    std::lock_guard<std::mutex> guard(g_folderLock);
    if (g_folder.IsEmpty())
        g_folder = FindFolder();
    return g_folder;
}

void SetPredecessorFolder(const char* folder)
{
    std::lock_guard<std::mutex> guard(g_folderLock);
    // A null or empty folder clears the kept value, so the next GetPredecessorFolder searches
    // again.
    g_folder = folder && *folder ? EnsureSeparator(folder) : CString();
}

CString GetPredecessorDataPath(const char* fileName)
{
    const CString folder = GetPredecessorFolder();
    if (folder.IsEmpty())
        return CString();
    CString path;
    // The folder already ends with a separator, so the name follows directly after "daten/"; a
    // null name gives the data folder itself, ending in "/".
    path.Format("%sdaten/%s", folder.GetString(), fileName ? fileName : "");
    return path;
}
