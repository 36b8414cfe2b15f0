// The language of the standard dialogs (file, print, colour), which come from Qt.
#pragma once

#include "platform/core/CString.h"

namespace Platform {

// Sets the user-interface language by its ISO 639 code ("de", "en", "fr", ...). Qt's own
// translations for it are loaded at once when the GUI runs, else when it starts; a
// language Qt has no translations for leaves the dialogs in English. German until set.
// Called on the user-interface thread.
void SetUserInterfaceLanguage(const char* isoCode);
CString GetUserInterfaceLanguage();

} // namespace Platform
