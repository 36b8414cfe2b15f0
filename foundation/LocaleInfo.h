// Language and date format that the user's locale suggests on the first run.
#pragma once

#include "platform/core/CString.h"

class CLocaleInfo {
public:
    // Reads the locale; false (language 0, date format 0) when its short date
    // pattern cannot be read or is too short.
    BOOL ReadSystemLocale();

    int GetLanguage() const { return m_language; }
    int GetDateFormat() const { return m_dateFormat; }

    // The date format code of a short date pattern in Windows notation.
    static int DateFormatFromPattern(const CString& pattern);
    // The language slot of an ISO 639 language name.
    static int LanguageFromIsoName(const CString& isoName);

private:
    int m_language = 0;
    int m_dateFormat = 0;
};
