// foundation/WinHelpers.cpp also holds the user-interface font helpers, which
// need the GUI layer; the fuzz targets take only the computer name and the
// profile reader from it.
#include "foundation/WinHelpers.h"

#include "platform/core/System.h"
#include "platform/core/UserProfile.h"

CString GetLocalComputerName()
{
    CString name = Platform::GetComputerName();
    int dot = name.Find('.');
    return (dot >= 0 ? name.Left(dot) : name).Left(15);
}

// The predecessor folder lookup reads the per-user profile.
CString RegGetStringByPath(const char* keyPath, const char* valueName)
{
    CString path(keyPath);
    const int slash = path.Find('/');
    if (slash < 0)
        return CString();
    const CString root = path.Left(slash) == "HKEY_CURRENT_USER" ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
    CString value;
    if (!Platform::ReadUserProfileString(root + "\\" + path.Mid(slash + 1), valueName, value))
        return CString();
    return value.Left(4095);
}
