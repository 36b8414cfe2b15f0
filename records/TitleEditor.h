// The title dialog: shown a title's text, gives back the edited text. Reached
// through a replaceable hook so the title logic runs without the window.
#pragma once

#include "platform/core/CString.h"

#include <functional>

class CWnd;

// Returns true when the user confirmed; text then holds the edited title.
using TitleEditorHook = std::function<bool(CString& text, CWnd* parent)>;
// Installs a dialog and returns the previous one; empty restores the default (cancel).
// The program installs its title dialog at start (app/dialogs).
TitleEditorHook SetTitleEditorHook(TitleEditorHook hook);
// Runs the installed dialog; false when there is none or it was cancelled.
bool RunTitleEditor(CString& text, CWnd* parent);
