/*
 * Runs the online update. AutoUpdateCheck and ManualUpdateCheck ask the update server for the
 * latest version and size, compare it with the program's version and, once the user agrees, hand
 * over to RunDownloadDlg. That function creates a private part file and lets the download dialog
 * fill it. It checks the bytes against the server's signature and version files, and only then
 * makes the installer executable, renames it into the program folder and starts it detached. A
 * failure after the part file exists removes the file and returns 0.
 */
#include "ui/update/OnlineUpdate.h"

#include "foundation/Folders.h"
#include "foundation/MessageBox.h"
#include "foundation/ProductInfo.h"
#include "foundation/WinHelpers.h"
#include "online/HttpClient.h"
#include "online/UpdateQuery.h"
#include "platform/core/File.h"
#include "platform/core/Process.h"
#include "platform/core/System.h"
#include "platform/gui/kernel/CWinApp.h"
#include "platform/net/Signature.h"
#include "ui/update/ZalDownloadDlg.h"

#include <atomic>
#include <cstdlib>
#include <string>

extern const char kUpdatePublisherKeyPem[];

namespace {

constexpr UINT kMsgNoConnection = 29035;
constexpr UINT kMsgUpToDate = 29036;
constexpr UINT kMsgNewProduct = 29037;
constexpr UINT kMsgNewVersion = 29038;
constexpr UINT kMsgInstallerNotVerified = 29041;
constexpr UINT kMsgInstallerNotStarted = 29042;

// Empty unless a test set it; while it is empty, PublicKey falls back to the built-in publisher
// key.
CString& TestPublicKey()
{
    static CString key;
    return key;
}

CString PublicKey() { return TestPublicKey().IsEmpty() ? CString(kUpdatePublisherKeyPem) : TestPublicKey(); }

// The signature file's hex digits as bytes; empty unless exactly 64 bytes.
std::string DecodeSignature(const CString& text)
{
    std::string bytes;
    int high = -1;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        int v = -1;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else if (c == ' ' || c == '\r' || c == '\n' || c == '\t')
            continue;
        else
            return std::string();
        // Two digits make one byte, high digit first: "3f" gives 0x3F. Whitespace may sit
        // anywhere, even between the two digits of one byte.
        if (high < 0) {
            high = v;
        } else {
            bytes.push_back(static_cast<char>(high * 16 + v));
            high = -1;
        }
    }
    // An odd digit count leaves high set; it fails, as does any count other than 128 digits.
    return high < 0 && bytes.size() == 64 ? bytes : std::string();
}

// The version text as served, without blanks around it; empty unless it is a
// plain decimal number within bounds.
CString CleanVersionText(CString text)
{
    text.Trim();
    // At most six digits, so the atoi below cannot overflow. " 0042 " passes as "0042"; "1.2" and
    // "1234567" fail.
    if (text.IsEmpty() || text.GetLength() > 6)
        return CString();
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return CString();
    return text;
}

// The whole file, read through the open handle from its start; false on a read error.
bool ReadWholeFile(CFile& file, std::string& bytes)
{
    bytes.clear();
    char buffer[64 * 1024];
    ULONGLONG offset = 0;
    for (;;) {
        // Reads by explicit offset from 0, so the position the download left in the file is not
        // relied on. A read of 0 ends the file.
        const long long n = file.ReadAt(offset, buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(buffer, static_cast<size_t>(n));
        offset += static_cast<ULONGLONG>(n);
    }
}

// The installer's signature and version from the server, checked against the
// downloaded bytes; fails closed.
bool VerifyInstaller(const CString& server, const CString& name, CFile& file)
{
    CString signatureText;
    CString versionText;
    // Both side files must arrive before any bytes are read; a missing one fails the check.
    if (!HttpGetText(server, "download/" + name + ".sig", signatureText, kHttpManualTimeouts))
        return false;
    if (!HttpGetText(server, "download/" + name + ".version", versionText, kHttpManualTimeouts))
        return false;
    const std::string signature = DecodeSignature(signatureText);
    const CString version = CleanVersionText(versionText);
    if (signature.empty() || version.IsEmpty())
        return false;
    // A signed installer of this version or an older one would roll the program back.
    if (!IsNewerUpdateVersion(GetProgramVersion(), std::atoi(version)))
        return false;
    std::string data;
    if (!ReadWholeFile(file, data))
        return false;
    // The signed message is the installer bytes followed by the cleaned version text. The version
    // tested as newer above is the one the signature must cover.
    data.append(version.GetString(), static_cast<size_t>(version.GetLength()));
    return Platform::VerifyEd25519(std::string(PublicKey().GetString()), data, signature);
}

// A name in the program folder that nobody else uses, made exclusively, mode 0600.
bool CreatePrivateDownloadFile(const CString& name, CFile& file, CString& path)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        CString leaf;
        // A dotted leaf made of the name, tick count and a process-wide counter, e.g.
        // ".setup.run.123456.0.part".
        leaf.Format(".%s.%lu.%u.part", name.GetString(), static_cast<unsigned long>(GetTickCount()),
                    counter.fetch_add(1));
        path = GetProgramFilePath(leaf);
        // modeCreateNew makes an existing name fail rather than be opened, which the Exists test
        // below relies on.
        if (file.Open(path, CFile::modeReadWrite | CFile::modeCreateNew | CFile::modePrivate | CFile::modeNoFollow))
            return true;
        // Only a name that is taken is worth another try.
        if (!CFile::Exists(path))
            break;
    }
    // After 100 taken names, or any other open error, path is emptied and the call fails.
    path.Empty();
    return false;
}

// After the user said yes: download, verify, start. 1 only when the installer runs.
int DownloadAndStart(const char* installerFileName, int sizeKb, CWnd* parent)
{
    return RunDownloadDlg(installerFileName, sizeKb, parent);
}

} // namespace

CString LinuxInstallerName(const char* installerFileName)
{
    // Null becomes empty and stays empty. "setup.EXE" and "setup" both become "setup.run". ".exe"
    // has its dot at 0, is not stripped, and becomes ".exe.run".
    CString name = installerFileName != nullptr ? installerFileName : "";
    const int dot = name.ReverseFind('.');
    if (dot > 0 && name.Mid(dot).CompareNoCase(".exe") == 0)
        name = name.Left(dot);
    return name.IsEmpty() ? name : name + ".run";
}

int RunDownloadDlg(const char* installerFileName, int sizeKb, CWnd* parent)
{
    const CString name = LinuxInstallerName(installerFileName);
    // An empty name or one containing '/' is refused before any file is made.
    if (name.IsEmpty() || name.Find('/') >= 0)
        return 0;
    CFile file;
    CString partPath;
    if (!CreatePrivateDownloadFile(name, file, partPath))
        return 0;

    CZalDownloadDlg dialog(parent);
    dialog.m_remotePath = "download/" + name;
    dialog.m_file = &file;
    dialog.m_progressRange = sizeKb;
    // Anything but IDOK, a cancelled or failed download included, counts as not downloaded.
    const bool downloaded = dialog.DoModal() == IDOK;

    // The part file is closed and removed. Only a failed verification shows a message; a download
    // that did not finish is removed silently.
    if (!downloaded || !VerifyInstaller(dialog.m_server, name, file)) {
        (void)file.Close();
        CFile::Remove(partPath);
        if (downloaded)
            ShowMessageBox(LoadBrandedString(kMsgInstallerNotVerified), MB_OK | MB_ICONERROR);
        return 0;
    }
    const CString finalPath = GetProgramFilePath(name);
    // Short-circuits at the first failing step. The failure path then closes the file again and
    // removes the part file.
    const bool ready = file.MakeExecutable() && file.Close() && CFile::Rename(partPath, finalPath);
    if (!ready) {
        (void)file.Close();
        CFile::Remove(partPath);
        ShowMessageBox(LoadBrandedString(kMsgInstallerNotStarted), MB_OK | MB_ICONERROR);
        return 0;
    }
    const CString folder = GetProgramFolder();
    // The installer is started with the program folder in OVUpdate and also passed as the start
    // call's folder.
    Platform::SetEnvironmentVariable("OVUpdate", folder);
    if (!Platform::StartDetachedProgram(finalPath, {}, folder)) {
        // The installer has already been renamed to its final name, so that file is what gets
        // removed.
        CFile::Remove(finalPath);
        ShowMessageBox(LoadBrandedString(kMsgInstallerNotStarted), MB_OK | MB_ICONERROR);
        return 0;
    }
    return 1;
}

int AutoUpdateCheck(const char* installerFileName, CWnd* parent)
{
    // A program folder whose path contains a doubled backslash or doubled slash gets no automatic
    // check at all.
    if (GetProgramFolder().Find("\\\\") >= 0 || GetProgramFolder().Find("//") >= 0)
        return 0;
    int version = -1;
    int size = 0;
    // A failed query or a negative version ends silently with 0.
    if (!QueryUpdateServer(version, size, kHttpStartupTimeouts) || version <= -1)
        return 0;
    if (!IsNewerUpdateVersion(GetProgramVersion(), version))
        return 0;
    // MB_DEFBUTTON2 makes No the default answer.
    if (ShowMessageBox(LoadBrandedString(kMsgNewVersion), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return 0;
    return DownloadAndStart(installerFileName, size, parent);
}

int ManualUpdateCheck(const char* installerFileName, CWnd* parent)
{
    int version = -1;
    int size = 0;
    if (!QueryUpdateServer(version, size, kHttpManualTimeouts) || version <= -1) {
        ShowMessageBox(LoadBrandedString(kMsgNoConnection), MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    const int current = GetProgramVersion();
    // The manual check compares plainly: a server version equal to or below the program's is
    // reported as up to date, before the new-product test.
    if (version <= current) {
        ShowMessageBox(LoadBrandedString(kMsgUpToDate), MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    if (IsNewProductVersion(current, version)) {
        // A new product is not downloaded; the message ends with the maker's web address.
        ShowMessageBox(LoadBrandedString(kMsgNewProduct) + ApplyBrandToUrl(GetMakerWebUrl()), MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    if (ShowMessageBox(LoadBrandedString(kMsgNewVersion), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return 0;
    if (!DownloadAndStart(installerFileName, size, parent))
        return 0;
    // The exit command is posted, not sent, so this call returns 1 first; without a main window
    // nothing is posted.
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, ID_APP_EXIT, 0);
    return 1;
}

void InstallOnlineUpdate()
{
    SetManualUpdateCheckHook([](const char* installerFileName, CWnd* parent) {
        return ManualUpdateCheck(installerFileName, parent);
    });
}

void SetUpdatePublicKeyForTesting(const CString& pem) { TestPublicKey() = pem; }
