// The private-profile (ini file) functions with Windows semantics: names compared
// without regard to case, values trimmed and unquoted, CR LF lines, 1252 bytes.
// A file is parsed once and kept while it stays the same file (inode, size,
// modification and change time), so a large file is not read for every value,
// and a change made by anyone else is still seen at the next read. Writes
// replace the file atomically under a lock, so two running copies of the program
// lose no write; WritePrivateProfileString(NULL, NULL, NULL, file) drops what is
// kept of the file.
#pragma once

#include "CString.h"

#include <optional>
#include <vector>

// Copies the value (or the default) into buffer, cut to size - 1 characters;
// returns the number of characters copied. A null section lists the section
// names, a null key the key names of the section, each name ending in a zero and
// the list in a second zero (a list that does not fit is cut and gives size - 2).
DWORD GetPrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR defaultValue, LPTSTR buffer, DWORD size,
                              LPCTSTR fileName);
// The leading decimal number of the value (a sign allowed, 0 when there is none);
// the default when the key is absent or its value empty.
UINT GetPrivateProfileInt(LPCTSTR section, LPCTSTR key, int defaultValue, LPCTSTR fileName);
// A null key removes the section, a null value removes the key. A CR or LF in
// section, key or value is refused, as is a key that could not be read back (empty,
// holding "=", or starting with "[" or ";"); the file is then left unchanged.
// Writing into a folder that does not exist fails, and so does writing a file
// that is read-only (Platform::IsReadOnlyFile; the last error is then EACCES).
// The lock is taken on "<fileName>.lock", which stays beside the file. A write
// also removes the temporary files that writers killed in the middle of a write
// left beside it.
BOOL WritePrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR value, LPCTSTR fileName);

namespace Platform {

// One key's change in WriteProfileValues.
struct ProfileWrite {
    CString section;
    CString key;
    std::optional<CString> value; // none: the key is removed
};
// The changes in their order, under one lock, from one read of the file, put in
// place by one replacement: the file then holds every change, or it stays byte
// for byte as it was. A change WritePrivateProfileString would refuse refuses the
// whole call before the file is touched; a read-only file, a full disk and the
// like fail as there, with the same last error. No changes: TRUE, file untouched.
BOOL WriteProfileValues(const char* fileName, const std::vector<ProfileWrite>& writes);

// The value of a key, trimmed and unquoted, without any length limit; false (and
// value emptied) when the file, the section or the key does not exist.
bool ReadProfileValue(const char* fileName, const char* section, const char* key, CString& value);
// True when the file holds the section (with or without keys).
bool ProfileSectionExists(const char* fileName, const char* section);

} // namespace Platform
