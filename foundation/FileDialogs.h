// The file dialogs through which the library asks the user for a file name. The
// window layer installs the real dialog; until then (and headless) the dialog is
// a replaceable hook whose default answers cancel.
#pragma once

#include "platform/core/CString.h"

#include <functional>

// filter in the "text|pattern|...||" form, initial folder (may be empty), default
// extension without its dot, file name (in: the name the dialog starts with; out:
// the chosen name alone), path (out: the chosen full path). TRUE on OK.
using SaveFileDialogHook = std::function<BOOL(const char* filter, const char* initialFolder, const char* defExt,
                                              CString& fileName, CString& path)>;

// Installs a dialog and returns the previous one; empty restores the default (cancel).
SaveFileDialogHook SetSaveFileDialogHook(SaveFileDialogHook hook);

// File-save dialog with the overwrite prompt. A non-empty initial folder becomes the
// current directory while the dialog is open; the current directory is restored
// afterwards whatever the result. On OK fileName gets the chosen name and path the
// full path; on cancel both are left unchanged.
BOOL ShowSaveFileDialog(const char* filter, const char* initialFolder, const char* defExt, CString& fileName,
                        CString& path);

// filter, initial folder (may be empty), file name (in and out as for the save
// dialog), path (out). TRUE on OK.
using OpenFileDialogHook =
    std::function<BOOL(const char* filter, const char* initialFolder, CString& fileName, CString& path)>;

// Installs a dialog and returns the previous one; empty restores the default (cancel).
OpenFileDialogHook SetOpenFileDialogHook(OpenFileDialogHook hook);

// File-open dialog for an existing file; the current directory is handled as by
// ShowSaveFileDialog.
BOOL ShowOpenFileDialog(const char* filter, const char* initialFolder, CString& fileName, CString& path);

// The open dialog for pictures: JPEG files (and GIF files when gifAllowed) or all
// files, with the translated names of both choices.
BOOL ShowImageOpenDialog(const char* initialFolder, CString& fileName, CString& path, BOOL gifAllowed);
