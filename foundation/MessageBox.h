// The library's message box.
#pragma once

#include "platform/core/CString.h"

#include <functional>

// Text with markup, message box style bits, countdown seconds (0 = none).
int ShowMessageBox(const char* text, UINT flags, int countdown = 0);
// Loads and translates the string id first.
int ShowMessageBoxId(UINT id, UINT flags, int countdown = 0);

// The message boxes of the calling thread go to the handler instead while it is
// set: a worker thread hands them to the user-interface thread, or keeps them
// for later, rather than open a window itself. Empty ends it. Returns the previous one.
using ThreadMessageBoxHandler = std::function<int(const CString& text, UINT flags, int countdown)>;
ThreadMessageBoxHandler SetThreadMessageBoxHandler(ThreadMessageBoxHandler handler);
