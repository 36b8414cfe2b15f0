// Where the predecessor versions 1 to 3 were installed.
#pragma once

#include "platform/core/CString.h"

// The predecessor's installation folder with a trailing separator, or empty.
// Found once and kept for the process: the per-user profile's value "Path"
// under HKEY_CURRENT_USER/Software/Orvatek/Tolvane/Tolvane, else the default
// folder of the user-interface language, "orvatek/<name>/" under the user's
// home folder, when its program file tolvane.exe exists there.
CString GetPredecessorFolder();
// Replaces the kept folder (the takeover dialog's choice); a separator is
// appended. An empty folder makes the next GetPredecessorFolder look again.
void SetPredecessorFolder(const char* folder);
// The file's path in the predecessor's data folder, "<folder>daten/<name>";
// empty when no predecessor folder is known.
CString GetPredecessorDataPath(const char* fileName);
// The installation folder name of the predecessor for a language index
// (0 German, 1 Dutch, 2 English, 3 French, 4 Spanish; any other the German one).
CString GetPredecessorFolderName(int language);
