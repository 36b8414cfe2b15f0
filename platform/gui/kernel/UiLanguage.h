// The language of the standard dialogs (file, print, colour), which come from Qt.
#pragma once

#include "platform/core/CString.h"

#include <functional>

namespace Platform {

// Sets the user-interface language by its ISO 639 code ("de", "en", "fr", ...). Qt's own
// translations for it are loaded at once when the GUI runs, else when it starts; a
// language Qt has no translations for leaves the dialogs in English. German until set.
// Called on the user-interface thread.
void SetUserInterfaceLanguage(const char* isoCode);
CString GetUserInterfaceLanguage();

// The layer's own few texts (the data exchange's refusals) are German; the library
// hands it its translation of a German text. Unset, they stay German.
using UiTextTranslator = std::function<CString(const CString& german)>;
void SetUiTextTranslator(UiTextTranslator translator);
CString TranslateUiText(const char* german);

} // namespace Platform
