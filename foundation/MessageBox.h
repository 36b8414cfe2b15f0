// The library's message box.
#pragma once

#include "platform/core/CString.h"

// Text with markup, message box style bits, countdown seconds (0 = none).
int ShowMessageBox(const char* text, UINT flags, int countdown = 0);
// Loads and translates the string id first.
int ShowMessageBoxId(UINT id, UINT flags, int countdown = 0);
