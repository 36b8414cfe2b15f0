// Where the library's message box ends up. Headless, a replaceable handler takes
// the text; the GUI installs the real box. Safe to call from any thread.
#pragma once

#include "CString.h"

#include <functional>

namespace Platform {

// text (1252, with markup), Windows message-box style bits, countdown seconds (0 = none).
using MessageBoxHandler = std::function<int(const CString& text, UINT flags, int countdown)>;

// Installs a handler and returns the previous one; an empty handler restores the default,
// which writes the text to standard error and answers with the default button.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
// Tests: a handler that wins over the installed one while it is set (the GUI
// driver's), so a program that installs its real box as it starts is still
// answered by the test. Returns the previous one; empty removes it.
MessageBoxHandler SetMessageBoxTestHandler(MessageBoxHandler handler);
int ShowPlatformMessageBox(const CString& text, UINT flags, int countdown);

// The layer's own few texts (the data exchange's refusals) are German; the library
// hands it its translation of a German text. Unset, they stay German.
using UiTextTranslator = std::function<CString(const CString& german)>;
void SetUiTextTranslator(UiTextTranslator translator);
CString TranslateUiText(const char* german);

} // namespace Platform
