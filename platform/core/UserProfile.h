// The per-user profile that stands in for the registry: one ini file under the
// user's XDG configuration folder. A registry key path such as
// "HKEY_CURRENT_USER\Software\orvatek\Tolvane\Settings" is a section, a value name a key.
#pragma once

#include "CString.h"

namespace Platform {

// "$XDG_CONFIG_HOME/orvatek/registry.ini" (or ~/.config/...); tests point it elsewhere.
CString GetUserProfilePath();
void SetUserProfilePath(const char* path); // empty restores the default

CString GetUserProfileString(const char* keyPath, const char* valueName, const char* defaultValue);
BOOL WriteUserProfileString(const char* keyPath, const char* valueName, const char* value);
// True when the key path exists in the profile (as a section).
BOOL UserProfileKeyExists(const char* keyPath);

// The application's profile under HKEY_CURRENT_USER\Software\<maker>\<application>\<section>,
// as the framework's application object offers it.
void SetAppRegistryKey(const char* maker, const char* applicationName);
CString GetAppProfileKeyPath(const char* section);
UINT GetAppProfileInt(const char* section, const char* entry, int defaultValue);
BOOL WriteAppProfileInt(const char* section, const char* entry, int value);
CString GetAppProfileString(const char* section, const char* entry, const char* defaultValue);
BOOL WriteAppProfileString(const char* section, const char* entry, const char* value);

} // namespace Platform
