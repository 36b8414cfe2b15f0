// The per-user profile that stands in for the registry: one ini file under the
// user's XDG configuration folder. A registry key path such as
// "HKEY_CURRENT_USER\Software\orvatek\Tolvane\Settings" is a section, a value name a key.
// Key paths may use "\" or "/"; empty parts are skipped, and names compare without
// regard to case, as registry names do.
#pragma once

#include "CString.h"

namespace Platform {

// "$XDG_CONFIG_HOME/orvatek/registry.ini" (or ~/.config/...); tests point it elsewhere.
CString GetUserProfilePath();
void SetUserProfilePath(const char* path); // empty restores the default

// The section name of a key path: separators made "\", empty parts skipped.
CString NormalizeKeyPath(const char* keyPath);

// A null or empty value name is the key's default value (stored as "@").
CString GetUserProfileString(const char* keyPath, const char* valueName, const char* defaultValue);
// True when the value exists; value is emptied otherwise.
bool ReadUserProfileString(const char* keyPath, const char* valueName, CString& value);
// Creates the profile's folder when needed. A null value removes the value.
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
