/*
 * Reads and writes the receipt settings through the base store's typed accessors, each read
 * falling back to a default when the key is unwritten. Defaults come from the current language: a
 * VAT rate, a cents flag or a translated string. The purpose and mail texts pass through
 * ToStoredLines on writing and FromStoredLines on reading, so a multi-line text fits one profile
 * value.
 */
#include "records/Stammdaten.h"

#include "foundation/Language.h"

namespace {

constexpr UINT kMailSubjectId = 206;
constexpr UINT kMailTextId = 207;
constexpr UINT kCentWordId = 208;

// A failed load gives an empty default, never what the load left behind.
CString TranslatedOrEmpty(UINT id)
{
    CString s;
    if (!LoadTranslatedString(s, id))
        s.Empty();
    return s;
}

} // namespace

CString CStammdaten::ToStoredLines(const char* text)
{
    // A null text is stored as empty.
    CString s = text ? text : "";
    // CR goes first, so CR LF becomes a single "<br>": "a\r\nb" is stored as "a<br>b" and read
    // back as "a\r\nb".
    s.Remove('\r');
    s.Replace("\n", "<br>");
    return s;
}

CString CStammdaten::FromStoredLines(const CString& stored)
{
    CString s = stored;
    s.Replace("<br>", "\r\n");
    return s;
}

int CStammdaten::GetVatRate() const
{
    // Language 0 and any unlisted language start at 1900 (19.00 %); for language 3 the default is
    // 1960. A written "MWST" overrides either.
    int rate = 1900;
    switch (g_CurrentLanguage) {
    case 2:
        rate = 2000;
        break;
    case 3:
        rate = 1960;
        break;
    case 1:
    case 4:
    case 5:
        rate = 2100;
        break;
    default:
        break;
    }
    return GetInt(kVatRate, rate);
}

CString CStammdaten::GetDefaultPlace() const
{
    return GetString(kPlace, "");
}

CString CStammdaten::GetDefaultPurpose() const
{
    return FromStoredLines(GetString(kPurpose, ""));
}

BOOL CStammdaten::SetDefaultPurpose(const char* text) const
{
    return WriteString(kPurpose, ToStoredLines(text));
}

CString CStammdaten::GetMailSubject() const
{
    return GetString(kMailSubject, TranslatedOrEmpty(kMailSubjectId));
}

CString CStammdaten::GetMailText() const
{
    return FromStoredLines(GetString(kMailText, TranslatedOrEmpty(kMailTextId)));
}

BOOL CStammdaten::SetMailText(const char* text) const
{
    return WriteString(kMailText, ToStoredLines(text));
}

CString CStammdaten::GetCentWord() const
{
    return GetString(kCentWord, TranslatedOrEmpty(kCentWordId));
}

CString CStammdaten::GetCurrency() const
{
    return GetString(kCurrency, "EUR");
}

CString CStammdaten::GetPredecessorStamp() const
{
    return GetString(kPredecessorStamp, "");
}

int CStammdaten::GetPrintCents() const
{
    // Language 0 gives 0, any other language 1.
    return GetInt(kPrintCents, g_CurrentLanguage != 0 ? 1 : 0);
}
