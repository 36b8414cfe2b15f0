/*
 * Finds the program's data folder and makes it ready. The folder is chosen in this order: the
 * command line's /base:, then the environment variable, then the user data folder.
 * PrepareBaseFolder fills the error text only when it returns false.
 */
#include "app/BaseFolder.h"

#include "foundation/Folders.h"
#include "platform/core/File.h"
#include "platform/core/Process.h"

CString ChooseBaseFolder(const CommandLine& line)
{
    if (!line.baseFolder.IsEmpty())
        return line.baseFolder;
    const CString named = Platform::GetEnvironmentVariable(kBaseFolderVariable);
    if (!named.IsEmpty())
        return named;
    const CString data = Platform::GetUserDataFolder();
    // An empty user data folder gives an empty result rather than the bare "/orvatek/tolvane4", so
    // PrepareBaseFolder can report that no folder is known.
    return data.IsEmpty() ? CString() : data + "/orvatek/tolvane4";
}

bool PrepareBaseFolder(const CString& folder, CString& error)
{
    if (folder.IsEmpty()) {
        error = "no folder for the program's data is known (HOME is not set)";
        return false;
    }
    const CString base = Platform::MakeAbsolutePath(folder);
    // The empty suffix makes the base itself first, so an error names the first folder in the tree
    // that could not be made.
    for (const char* sub : {"", "/daten", "/bilder"}) {
        const CString path = base + sub;
        if (!Platform::CreateFolderTree(path)) {
            error = path + ": " + Platform::GetLastErrorText();
            return false;
        }
    }
    if (!Platform::SetCurrentDirectory(base)) {
        error = base + ": " + Platform::GetLastErrorText();
        return false;
    }
    // The base and program folders are recorded only once the tree exists and has been entered, so
    // a failed start leaves them unset.
    SetBaseFolder(base);
    SetProgramFolder(Platform::GetExecutableFolder());
    return true;
}
