/*
 * Turns the system locale into two codes through the platform layer: a date format code from the
 * short date pattern and a language slot from the ISO language name. Both are reset to 0 first, so
 * a failed read leaves them zero.
 */
#include "foundation/LocaleInfo.h"

#include "platform/core/System.h"

BOOL CLocaleInfo::ReadSystemLocale()
{
    m_language = 0;
    m_dateFormat = 0;
    CString pattern = Platform::GetLocaleShortDatePattern();
    if (pattern.GetLength() < 3)
        return FALSE;
    m_dateFormat = DateFormatFromPattern(pattern);
    m_language = LanguageFromIsoName(Platform::GetLocaleIsoLanguage());
    return TRUE;
}

int CLocaleInfo::DateFormatFromPattern(const CString& pattern)
{
    char separator = '.';
    if (pattern.Find('/') >= 0)
        separator = '/';
    else if (pattern.Find('-') >= 0)
        separator = '-';

    // Example: "dd/MM/yyyy" gives 2, "M/d/yyyy" gives 3, and "yyyy-MM-dd" gives 5 whatever the
    // separator.
    char first = pattern.GetAt(0);
    if (first == 'y' || first == 'Y')
        return 5;
    if (first == 'm' || first == 'M')
        return separator == '-' ? 4 : (separator == '/' ? 3 : 0);
    return separator == '-' ? 1 : (separator == '/' ? 2 : 0);
}

int CLocaleInfo::LanguageFromIsoName(const CString& isoName)
{
    CString name = isoName;
    name.MakeLower();
    static const char* const codes[] = {"nl", "en", "fr", "es", "it", "pl"};
    for (int i = 0; i < 6; ++i) {
        // Slots start at 1; any other name gives 0.
        if (name == codes[i])
            return i + 1;
    }
    return 0;
}
