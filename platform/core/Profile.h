// The private-profile (ini file) functions with Windows semantics: names compared
// without regard to case, values trimmed and unquoted, no caching, CR LF lines,
// 1252 bytes. Writes replace the file atomically under a lock, so two running
// copies of the program lose no write.
#pragma once

#include "CString.h"

// Copies the value (or the default) into buffer, cut to size - 1 characters;
// returns the number of characters copied.
DWORD GetPrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR defaultValue, LPTSTR buffer, DWORD size,
                              LPCTSTR fileName);
UINT GetPrivateProfileInt(LPCTSTR section, LPCTSTR key, int defaultValue, LPCTSTR fileName);
// A null key removes the section, a null value removes the key. A CR or LF in
// section, key or value is refused.
BOOL WritePrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR value, LPCTSTR fileName);
