// Small helpers through which the library asks the system for recurring things.
#pragma once

#include "platform/core/CString.h"

// The computer name, at most 15 characters (as a Windows computer name): the host
// name up to its first ".". Computed on first use and kept for the run.
CString GetLocalComputerName();
// Forgets the kept computer name, so the next call asks the system again.
void ResetLocalComputerNameForTests();

// A string value of the per-user profile given as one "/"-separated key path.
// The first part names the root: exactly "HKEY_CURRENT_USER", or else the machine
// root HKEY_LOCAL_MACHINE (kept in the same profile file under its own name).
// Empty parts are skipped; a path of one part, a missing key or value gives an
// empty text. A null or empty value name reads the key's default value. The
// value is cut to 4095 bytes.
CString RegGetStringByPath(const char* keyPath, const char* valueName);

// Face name of the user-interface font: "Segoe UI" when a font of that face can
// be created, else "MS Shell Dlg". Chosen on first use and kept for the run.
CString GetUiFontName();
// Size of the user-interface font in tenths of a point.
int GetUiFontSize();
