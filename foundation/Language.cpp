#include "foundation/Language.h"

#include "foundation/DateValue.h"
#include "foundation/LanguageTable.h"
#include "foundation/LocaleInfo.h"

#include "platform/core/UserProfile.h"

#include <cstdarg>
#include <string>
#include <vector>

int g_CurrentLanguage = 0;

namespace {

const char* const kLanguageCodes[LANGUAGE_COUNT] = {"de", "nl", "com", "fr", "es", "it", "pl"};
const char* const kProfileSection = "Settings";
constexpr int kDateFormatCount = 6;

bool ShouldTranslate()
{
    return g_CurrentLanguage != 0 && GetLanguageTable().IsLoaded();
}

// The conversions of a printf format in order, each reduced to what decides the
// arguments it takes: an argument position, "*" for width and precision, the
// length modifier and the conversion letter. Flags and digits do not matter.
// False for a format that printf could not be trusted with.
bool ConversionSignature(const char* format, std::vector<std::string>& conversions)
{
    static const std::string kConversions = "diouxXeEfFgGaAcspn";
    static const std::string kFlags = "-+ #0'";
    conversions.clear();
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        std::string conversion;
        const char* start = p;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (*p == '$' && p > start) {
            conversion.assign(start, p + 1);
            ++p;
        } else {
            p = start;
        }
        while (*p && kFlags.find(*p) != std::string::npos)
            ++p;
        if (*p == '*') {
            conversion += '*';
            ++p;
        }
        while (*p >= '0' && *p <= '9')
            ++p;
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                conversion += ".*";
                ++p;
            }
            while (*p >= '0' && *p <= '9')
                ++p;
        }
        while (*p && std::string("hlLqjzt").find(*p) != std::string::npos)
            conversion += *p++;
        if (!*p || kConversions.find(*p) == std::string::npos)
            return false;
        conversion += *p;
        conversions.push_back(conversion);
    }
    return true;
}

// A translated format is used only when it takes exactly the arguments of the
// German one; anything else would read arguments that were never passed.
bool SameConversions(const CString& german, const CString& translated)
{
    std::vector<std::string> a;
    std::vector<std::string> b;
    if (!ConversionSignature(german, a) || !ConversionSignature(translated, b))
        return false;
    for (const std::string& c : b) {
        if (c.back() == 'n')
            return false;
    }
    return a == b;
}

LanguageDialogHook& DialogHook()
{
    static LanguageDialogHook hook;
    return hook;
}

} // namespace

CLanguageTable& GetLanguageTable()
{
    static CLanguageTable table;
    return table;
}

BOOL LoadTranslatedString(CString& s, UINT id)
{
    CString text;
    if (!text.LoadString(id))
        return FALSE;
    s = ShouldTranslate() ? GetLanguageTable().Translate(text, g_CurrentLanguage) : text;
    return TRUE;
}

void TranslateCountdownText(CString& text, const char* secondsText)
{
    if (ShouldTranslate())
        text = GetLanguageTable().Translate(text, g_CurrentLanguage);
    text.Replace("[SEKUNDEN]", secondsText ? secondsText : "");
}

void FormatTranslated(CString& output, UINT id, ...)
{
    static CString s_format;
    CString german;
    if (!german.LoadString(id))
        return;
    s_format = german;
    if (ShouldTranslate()) {
        CString translated = GetLanguageTable().Translate(german, g_CurrentLanguage);
        if (translated != german && SameConversions(german, translated))
            s_format = translated;
    }
    va_list args;
    va_start(args, id);
    output.FormatV(s_format, args);
    va_end(args);
}

int SetLanguage(int index)
{
    if (index >= 0 && index < LANGUAGE_COUNT)
        g_CurrentLanguage = index;
    return g_CurrentLanguage;
}

CString GetLanguageCode(int index)
{
    if (index < 0)
        index = g_CurrentLanguage;
    if (index < 0 || index >= LANGUAGE_COUNT)
        return "de";
    return kLanguageCodes[index];
}

int GetLanguageFromFileName(const char* fileName)
{
    CString name = fileName ? fileName : "";
    int underscore = name.ReverseFind('_');
    int dot = name.ReverseFind('.');
    if (underscore < 0 || dot <= underscore)
        return -1;
    CString code = name.Mid(underscore + 1, dot - underscore - 1);
    if (code.GetLength() < 2)
        return -1;
    for (int i = 0; i < LANGUAGE_COUNT; ++i) {
        if (code == kLanguageCodes[i])
            return i;
    }
    return -1;
}

int InitLanguage(const char* fileName)
{
    const int previousLanguage = g_CurrentLanguage;
    const int previousDateFormat = g_DateFormat;

    CLocaleInfo locale;
    bool localeRead = false;
    auto readLocale = [&]() {
        if (!localeRead)
            locale.ReadSystemLocale();
        localeRead = true;
    };

    int language = static_cast<int>(Platform::GetAppProfileInt(kProfileSection, "Language", -1));
    if (language < 0) {
        readLocale();
        language = locale.GetLanguage();
        Platform::WriteAppProfileInt(kProfileSection, "Language", language);
    }

    GetLanguageTable().RemoveAll();
    SetLanguage(language);
    if (g_CurrentLanguage != 0 && !GetLanguageTable().LoadFile(fileName))
        g_CurrentLanguage = 0;

    int dateFormat = static_cast<int>(Platform::GetAppProfileInt(kProfileSection, "DateFormat", -1));
    if (dateFormat < 0) {
        readLocale();
        dateFormat = locale.GetDateFormat();
        Platform::WriteAppProfileInt(kProfileSection, "DateFormat", dateFormat);
    }
    // A stored code no format knows would leave every date unformatted.
    g_DateFormat = dateFormat < kDateFormatCount ? dateFormat : 0;

    return g_CurrentLanguage != previousLanguage || g_DateFormat != previousDateFormat ? 1 : 0;
}

LanguageDialogHook SetLanguageDialogHook(LanguageDialogHook hook)
{
    LanguageDialogHook previous = std::move(DialogHook());
    DialogHook() = std::move(hook);
    return previous;
}

BOOL ShowLanguageDialog(const char* fileName, CWnd* parent)
{
    // A copy: the hook may replace itself while its dialog runs.
    const LanguageDialogHook hook = DialogHook();
    int language = g_CurrentLanguage;
    int dateFormat = g_DateFormat;
    // Until the dialog exists the user can only cancel.
    if (!hook || !hook(GetLanguageTable().GetAvailableFlags(), language, dateFormat, parent))
        return FALSE;
    SetLanguage(language);
    if (dateFormat >= 0 && dateFormat < kDateFormatCount)
        g_DateFormat = dateFormat;
    Platform::WriteAppProfileInt(kProfileSection, "Language", g_CurrentLanguage);
    Platform::WriteAppProfileInt(kProfileSection, "DateFormat", g_DateFormat);
    InitLanguage(fileName);
    return TRUE;
}
