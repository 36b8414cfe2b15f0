/*
 * Keeps one base folder and one program folder for the whole process behind a single mutex, each
 * fixed on first use unless set explicitly. The data, image, temp and backup paths are built under
 * the base folder. The path-splitting helpers treat "\\" and "/" alike and fall back to ":" only
 * when neither occurs. MakeUniqueFileName lists the folder through FindFiles and numbers the name
 * until it is free, ignoring case; MakeUniquePath splits a path and hands the name part to it.
 * ShowFileError reads the last error before it builds its translated message.
 */
#include "foundation/Folders.h"

#include "foundation/Language.h"
#include "foundation/MessageBox.h"

#include "platform/core/CodePage.h"
#include "platform/core/File.h"
#include "platform/core/Process.h"

#include <mutex>
#include <unordered_set>
#include <vector>

namespace {

// Guards the four values below; the flags, not emptiness, tell whether a folder has been fixed.
std::mutex g_folderMutex;
CString g_baseFolder;
CString g_programFolder;
bool g_haveBaseFolder = false;
bool g_haveProgramFolder = false;

// Position of the separator that ends the folder part: the later of the last
// "\\" and "/", or else the last ":"; -1 when there is none.
int FindNameSeparator(const CString& path)
{
    // "a\\b/c.txt" gives 3; "C:x.txt" has no slash, so the ":" at 1 is used.
    int sep = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    if (sep < 0)
        sep = path.ReverseFind(':');
    return sep;
}

bool EndsWithSeparator(const CString& path)
{
    // Needs a non-empty path; every caller checks IsEmpty first.
    char last = path.GetAt(path.GetLength() - 1);
    return last == '\\' || last == '/';
}

std::string LowerName(const CString& name)
{
    // Lowered so that taken names compare without regard to case.
    std::string s = name.str();
    for (char& c : s)
        c = CodePage::ToLower(c);
    return s;
}

CString InFolder(const char* folder, const char* name)
{
    CString path;
    // The base folder already ends in a separator, so "x" in "daten" gives base + "daten/x"; a
    // null name leaves the trailing "/".
    path.Format("%s%s/%s", GetBaseFolder().GetString(), folder, name ? name : "");
    return path;
}

} // namespace

CString GetBaseFolder()
{
    std::lock_guard<std::mutex> lock(g_folderMutex);
    // The first caller fixes the base; later changes of the current directory no longer move it.
    if (!g_haveBaseFolder) {
        g_baseFolder = AppendPathSeparator(Platform::GetCurrentDirectory());
        g_haveBaseFolder = true;
    }
    return g_baseFolder;
}

void SetBaseFolder(const char* folder)
{
    // Resolved against the current directory now, so later directory changes do not affect it.
    CString absolute = AppendPathSeparator(Platform::MakeAbsolutePath(folder));
    std::lock_guard<std::mutex> lock(g_folderMutex);
    g_baseFolder = absolute;
    g_haveBaseFolder = true;
}

void SetProgramFolder(const char* folder)
{
    CString absolute = AppendPathSeparator(Platform::MakeAbsolutePath(folder));
    std::lock_guard<std::mutex> lock(g_folderMutex);
    g_programFolder = absolute;
    g_haveProgramFolder = true;
}

void ResetBaseFolderForTests()
{
    std::lock_guard<std::mutex> lock(g_folderMutex);
    g_baseFolder.Empty();
    g_programFolder.Empty();
    g_haveBaseFolder = false;
    g_haveProgramFolder = false;
}

CString GetBaseFilePath(const char* name)
{
    return GetBaseFolder() + (name ? name : "");
}

CString GetProgramFolder()
{
    // Taken before locking: GetBaseFolder locks the same non-recursive mutex, so calling it under
    // the lock would deadlock.
    CString base = GetBaseFolder();
    std::lock_guard<std::mutex> lock(g_folderMutex);
    if (!g_haveProgramFolder) {
        // Fixed to the base only if SetProgramFolder has not run yet; a later SetProgramFolder
        // still replaces it.
        g_programFolder = base;
        g_haveProgramFolder = true;
    }
    return g_programFolder;
}

CString GetProgramFilePath(const char* name)
{
    return AppendPathSeparator(GetProgramFolder()) + (name ? name : "");
}

CString GetDataFilePath(const char* name)
{
    return InFolder("daten", name);
}

CString GetImageFilePath(const char* name)
{
    return InFolder("bilder", name);
}

CString GetTempFilePath(const char* name)
{
    if (!name || !*name)
        return GetBaseFolder() + "tmp";
    return InFolder("tmp", name);
}

CString GetBackupFilePath(const char* name)
{
    return InFolder("backup", name);
}

CString AppendPathSeparator(const char* path)
{
    CString result = path ? path : "";
    if (!result.IsEmpty() && !EndsWithSeparator(result))
        result += '/';
    return result;
}

CString GetFileNamePart(const char* path)
{
    CString p = path ? path : "";
    int sep = FindNameSeparator(p);
    // "dir/" comes back whole rather than as an empty name.
    if (sep < 0 || sep == p.GetLength() - 1)
        return p;
    return p.Mid(sep + 1);
}

CString GetFolderPart(const char* path)
{
    CString p = path ? path : "";
    int sep = FindNameSeparator(p);
    if (sep < 0 || sep == p.GetLength() - 1)
        return p;
    return p.Left(sep + 1);
}

int FindFiles(const char* pattern, CStringArray& names)
{
    CString p = pattern ? pattern : "";
    int sep = FindNameSeparator(p);
    CString folder = sep < 0 ? CString() : p.Left(sep + 1);
    CString mask = sep < 0 ? p : p.Mid(sep + 1);
    if (mask.IsEmpty())
        mask = "*";
    std::vector<CString> found;
    Platform::ListFiles(folder, mask, found);
    for (const CString& name : found)
        names.Add(name);
    // 1 whatever was found; only the growth of names shows the result.
    return 1;
}

CString MakeUniqueFileName(const char* folder, const char* fileName, const CStringArray* alsoTaken)
{
    CString name = fileName ? fileName : "";
    CString base = name;
    CString ext = "tmp";
    int dot = name.ReverseFind('.');
    // "report.txt" splits into "report" and "txt"; "notes", ".cfg" and "a." keep the whole name as
    // base and get "tmp".
    if (dot > 0 && dot < name.GetLength() - 1) {
        base = name.Left(dot);
        ext = name.Mid(dot + 1);
    }

    CString f = folder ? folder : "";
    CStringArray listed;
    FindFiles(f + (f.IsEmpty() || EndsWithSeparator(f) ? "" : "/") + "*.*", listed);
    std::unordered_set<std::string> taken;
    for (const CString& n : listed)
        taken.insert(LowerName(n));
    if (alsoTaken != nullptr)
        for (const CString& n : *alsoTaken)
            taken.insert(LowerName(n));

    CString candidate;
    // The plain name is tried first; when it is taken the next tries are "report2.txt",
    // "report3.txt" and so on.
    candidate.Format("%s.%s", base.GetString(), ext.GetString());
    // The listed names are finite, so counting on past 99998 always ends with a
    // free name instead of handing back one that exists.
    for (long long number = 2; taken.count(LowerName(candidate)) != 0; ++number)
        candidate.Format("%s%lld.%s", base.GetString(), number, ext.GetString());
    return candidate;
}

CString MakeUniquePath(const char* path)
{
    CString p = path ? path : "";
    int sep = FindNameSeparator(p);
    // Without a folder part, or without a name after it, there is nothing to vary.
    if (sep < 0 || sep == p.GetLength() - 1)
        return p;
    CString folder = p.Left(sep + 1);
    // The folder keeps its separator, so the listing pattern needs no extra "/".
    return folder + MakeUniqueFileName(folder, p.Mid(sep + 1));
}

int DeleteFileQuietly(const char* path)
{
    return CFile::Remove(path ? path : "") ? 1 : 0;
}

CString GetLastErrorText()
{
    return Platform::GetLastErrorText();
}

void ShowFileError(const char* fileName)
{
    // Taken first: loading and translating the message must not change the error shown.
    CString errorText = GetLastErrorText();
    CString message;
    // String 29022 takes the error text first and the file name second.
    FormatTranslated(message, 29022, errorText.GetString(), fileName ? fileName : "");
    ShowMessageBox(message, MB_ICONEXCLAMATION, 0);
}
