// The folder layout under the base folder, path helpers, and the file error message.
#pragma once

#include "platform/core/Collections.h"
#include "platform/core/CString.h"

// The current directory at the first call, with "/" appended; kept for the run.
CString GetBaseFolder();
CString GetBaseFilePath(const char* name);
// Makes folder (made absolute, with "/" appended) the base folder for the rest of the run.
void SetBaseFolder(const char* folder);
// The base folder unless the program named its own folder (SetProgramFolder).
CString GetProgramFolder();
// Where the program's own files lie (language files, the manual), kept for the run.
void SetProgramFolder(const char* folder);
CString GetProgramFilePath(const char* name);
CString GetDataFilePath(const char* name);
CString GetImageFilePath(const char* name);
// For an empty name the folder itself, without a trailing separator.
CString GetTempFilePath(const char* name);
CString GetBackupFilePath(const char* name);
// Forgets the kept base and program folders so the next call takes the current directory.
void ResetBaseFolderForTests();

// Appends "/" to a non-empty path that does not end in "\\" or "/".
CString AppendPathSeparator(const char* path);
// Part after the last "\\" or "/" (else ":"); the whole path when there is none
// or it is the last character.
CString GetFileNamePart(const char* path);
// Part up to and including that separator, with the same whole-path cases.
CString GetFolderPart(const char* path);

// Appends the names of the files matching a wildcard pattern; always 1.
int FindFiles(const char* pattern, CStringArray& names);
// A file name not yet present in the folder, nor among the names in alsoTaken
// (names found taken that the folder's listing does not show).
CString MakeUniqueFileName(const char* folder, const char* fileName, const CStringArray* alsoTaken = nullptr);
CString MakeUniquePath(const char* path);
// 1 when deleted, else 0; shows nothing.
int DeleteFileQuietly(const char* path);

// The system's text for the thread's last error; empty when there is none.
CString GetLastErrorText();
// The file error message box (string 29022) for a file name.
void ShowFileError(const char* fileName);
