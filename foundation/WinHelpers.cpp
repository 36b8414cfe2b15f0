#include "foundation/WinHelpers.h"

#include "platform/core/System.h"
#include "platform/core/UserProfile.h"
#include "platform/gui/CGdiObject.h"

#include <mutex>

namespace {

constexpr int kMaxComputerName = 15;
constexpr int kMaxRegistryString = 4095;

std::mutex g_computerNameMutex;
bool g_haveComputerName = false;
CString g_computerName;

} // namespace

CString GetLocalComputerName()
{
    std::lock_guard<std::mutex> lock(g_computerNameMutex);
    if (!g_haveComputerName) {
        CString name = Platform::GetComputerName();
        // A fully qualified host name carries the domain, which a Windows computer name never has.
        int dot = name.Find('.');
        if (dot >= 0)
            name = name.Left(dot);
        g_computerName = name.Left(kMaxComputerName);
        g_haveComputerName = true;
    }
    return g_computerName;
}

void ResetLocalComputerNameForTests()
{
    std::lock_guard<std::mutex> lock(g_computerNameMutex);
    g_computerName.Empty();
    g_haveComputerName = false;
}

CString RegGetStringByPath(const char* keyPath, const char* valueName)
{
    CString path(keyPath);
    int slash = path.Find('/');
    if (slash < 0)
        return CString();
    CString root = path.Left(slash) == "HKEY_CURRENT_USER" ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
    // The profile's key-path form skips the empty parts.
    CString value;
    if (!Platform::ReadUserProfileString(root + "\\" + path.Mid(slash + 1), valueName, value))
        return CString();
    return value.Left(kMaxRegistryString);
}

CString GetUiFontName()
{
    static const CString name = [] {
        CFont probe;
        return probe.CreatePointFont(80, "Segoe UI") ? CString("Segoe UI") : CString("MS Shell Dlg");
    }();
    return name;
}

int GetUiFontSize() { return 90; }
