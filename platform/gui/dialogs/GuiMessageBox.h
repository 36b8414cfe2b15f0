// The message box of the GUI. Installing it makes platform/core's message-box
// hook show a real box; a call from a worker thread is carried over to the
// user-interface thread and waits there for the answer.
#pragma once

#include "platform/core/CString.h"

#include <functional>

namespace Platform {

// The box itself, run on the user-interface thread: text, MB_ style bits,
// countdown seconds (0 = none); returns IDOK, IDYES, ...
using MessageBoxPresenter = std::function<int(const CString& text, UINT flags, int countdown)>;

// Installs the GUI handler with the given presenter (empty: the registered one,
// else a plain Qt message box).
void InstallGuiMessageBox(MessageBoxPresenter presenter = nullptr);
// The program's own box, registered once at start (empty: none); the GUI handler
// and the GUI driver's shown boxes use it.
void SetGuiMessageBoxPresenter(MessageBoxPresenter presenter);
// The registered box, else the plain Qt message box.
MessageBoxPresenter GetGuiMessageBoxPresenter();
// The plain Qt message box.
int ShowQtMessageBox(const CString& text, UINT flags, int countdown);

} // namespace Platform
