/*
 * Keeps registry-style per-user settings in one ini file: a key path becomes a section name and a
 * value name a key, with "@" for a key's default value. The file path comes from a test override
 * or from XDG_CONFIG_HOME or the home folder. The override and the application's maker and name
 * are shared state under one mutex, copied out before any file access. The App functions build a
 * key path under HKEY_CURRENT_USER\Software\<maker>\<application> and go through the generic
 * readers and writers, which pass sections, keys and the path to the ini routines.
 */
#include "UserProfile.h"

#include "File.h"
#include "Profile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex g_lock;
CString g_pathOverride;
CString g_maker;
CString g_application;

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    // Only an absolute HOME is used; otherwise the password entry's folder.
    if (home != nullptr && *home == '/')
        return home;
    struct passwd* pw = ::getpwuid(::getuid());
    return pw != nullptr && pw->pw_dir != nullptr ? pw->pw_dir : "";
}

// Creates every missing folder above the file; the XDG rules ask for 0700.
bool CreateParentFolders(const std::string& filePath)
{
    // The search starts at index 1, so the leading slash of an absolute path never yields an empty
    // folder name, and the file's own name is never made a folder.
    // "/home/u/.config/orvatek/registry.ini" creates /home up to /home/u/.config/orvatek; folders
    // that exist pass through EEXIST.
    for (size_t pos = filePath.find('/', 1); pos != std::string::npos; pos = filePath.find('/', pos + 1)) {
        std::string folder = filePath.substr(0, pos);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

const char* ValueKey(const char* valueName)
{
    // A null or empty name maps to "@", the default value.
    return valueName == nullptr || *valueName == '\0' ? "@" : valueName;
}

} // namespace

namespace Platform {

CString GetUserProfilePath()
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        // A non-empty override wins; SetUserProfilePath("") clears it.
        if (!g_pathOverride.IsEmpty())
            return g_pathOverride;
    }
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the base-directory rules say.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base = config != nullptr && *config == '/' ? std::string(config) : HomeFolder() + "/.config";
    return FromNativePath(base + "/orvatek/registry.ini");
}

void SetUserProfilePath(const char* path)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_pathOverride = path;
}

CString NormalizeKeyPath(const char* keyPath)
{
    CString result;
    const char* p = keyPath ? keyPath : "";
    // "/A//B\C/" becomes "A\B\C"; a path made only of separators becomes empty.
    while (*p) {
        while (*p == '\\' || *p == '/')
            ++p;
        const char* start = p;
        while (*p && *p != '\\' && *p != '/')
            ++p;
        if (p > start) {
            if (!result.IsEmpty())
                result += '\\';
            result.Append(start, static_cast<int>(p - start));
        }
    }
    return result;
}

bool ReadUserProfileString(const char* keyPath, const char* valueName, CString& value)
{
    CString section = NormalizeKeyPath(keyPath);
    return ReadProfileValue(GetUserProfilePath(), section, ValueKey(valueName), value);
}

CString GetUserProfileString(const char* keyPath, const char* valueName, const char* defaultValue)
{
    CString value;
    if (ReadUserProfileString(keyPath, valueName, value))
        return value;
    return CString(defaultValue);
}

BOOL WriteUserProfileString(const char* keyPath, const char* valueName, const char* value)
{
    CString section = NormalizeKeyPath(keyPath);
    CString path = GetUserProfilePath();
    // A value cannot be written outside a section, and no path means nowhere to write.
    if (section.IsEmpty() || path.IsEmpty())
        return FALSE;
    // Folders are created only when storing a value; removing one (null) creates none.
    if (value != nullptr && !CreateParentFolders(ToNativePath(path)))
        return FALSE;
    return WritePrivateProfileString(section, ValueKey(valueName), value, path);
}

BOOL UserProfileKeyExists(const char* keyPath)
{
    CString section = NormalizeKeyPath(keyPath);
    // An empty key path answers FALSE without reading the file.
    return !section.IsEmpty() && ProfileSectionExists(GetUserProfilePath(), section) ? TRUE : FALSE;
}

void SetAppRegistryKey(const char* maker, const char* applicationName)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_maker = maker;
    g_application = applicationName;
}

CString GetAppProfileKeyPath(const char* section)
{
    CString maker, application;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        maker = g_maker;
        application = g_application;
    }
    // Empty parts vanish in normalizing: with maker and application never set, section "Settings"
    // gives "HKEY_CURRENT_USER\Software\Settings".
    return NormalizeKeyPath(CString("HKEY_CURRENT_USER\\Software\\") + maker + "\\" + application + "\\" +
                            CString(section));
}

UINT GetAppProfileInt(const char* section, const char* entry, int defaultValue)
{
    // ValueKey is applied here directly; the other App functions get it through the user profile
    // functions.
    return GetPrivateProfileInt(GetAppProfileKeyPath(section), ValueKey(entry), defaultValue, GetUserProfilePath());
}

BOOL WriteAppProfileInt(const char* section, const char* entry, int value)
{
    char text[16];
    // 16 bytes hold any 32-bit int with its sign and the terminator.
    std::snprintf(text, sizeof text, "%d", value);
    return WriteUserProfileString(GetAppProfileKeyPath(section), entry, text);
}

CString GetAppProfileString(const char* section, const char* entry, const char* defaultValue)
{
    return GetUserProfileString(GetAppProfileKeyPath(section), entry, defaultValue);
}

BOOL WriteAppProfileString(const char* section, const char* entry, const char* value)
{
    return WriteUserProfileString(GetAppProfileKeyPath(section), entry, value);
}

} // namespace Platform
