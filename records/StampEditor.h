// What the stamp dialog is shown and gives back, reached through a replaceable
// hook so the stamp logic runs without the window.
#pragma once

#include "platform/core/CString.h"

#include <functional>

class CWnd;

struct StampEditorFields {
    int kind = 0;
    CString name;
    CString imageFile;
    CString text;
    int autoSize = 1;
    int fontSize = 10;
    CString fontName;
};

// Returns true when the user confirmed; the fields then hold the edited values.
using StampEditorHook = std::function<bool(StampEditorFields& fields, CWnd* parent)>;
// Installs a dialog and returns the previous one; empty restores the default (cancel).
// The program installs its stamp dialog at start (app/dialogs).
StampEditorHook SetStampEditorHook(StampEditorHook hook);
// Runs the installed dialog; false when there is none or it was cancelled.
bool RunStampEditor(StampEditorFields& fields, CWnd* parent);
