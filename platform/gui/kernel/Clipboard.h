// The desktop's clipboard, as text.
#pragma once

#include "platform/core/CString.h"

namespace Platform {

// Puts Windows-1252 text on the clipboard as plain text; false without a clipboard.
bool SetClipboardText(const CString& text);
// The clipboard's plain text in Windows-1252; empty when there is none.
CString GetClipboardText();

} // namespace Platform
