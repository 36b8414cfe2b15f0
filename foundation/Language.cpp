#include "foundation/Language.h"

#include "foundation/DateValue.h"
#include "foundation/LanguageTable.h"
#include "foundation/LocaleInfo.h"

#include "platform/core/MessageBoxHook.h"
#include "platform/core/UserProfile.h"
#include "platform/gui/kernel/UiLanguage.h"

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

// Widths and precisions above this, unless the German text has them itself, are
// refused: a translation could otherwise make every message allocate gigabytes,
// or overflow printf's int so that the message comes out empty.
constexpr long kMaxTranslatedFieldWidth = 64;

// One conversion of a printf format, reduced to what decides the arguments it
// takes (an argument position, "*" for width and precision, the length modifier
// and the conversion letter), plus the written width and precision (-1: none).
struct Conversion {
    std::string signature;
    long width = -1;
    long precision = -1;
};

// Reads digits, saturating far above any bound that is checked.
long ReadNumber(const char*& p)
{
    long value = 0;
    while (*p >= '0' && *p <= '9') {
        if (value < 1000000000L)
            value = value * 10 + (*p - '0');
        ++p;
    }
    return value;
}

// The conversions of a printf format in order. False for a format that printf
// could not be trusted with.
bool ParseConversions(const char* format, std::vector<Conversion>& conversions)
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
        Conversion conversion;
        const char* start = p;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (*p == '$' && p > start) {
            conversion.signature.assign(start, p + 1);
            ++p;
        } else {
            p = start;
        }
        while (*p && kFlags.find(*p) != std::string::npos)
            ++p;
        if (*p == '*') {
            conversion.signature += '*';
            ++p;
        }
        if (*p >= '0' && *p <= '9')
            conversion.width = ReadNumber(p);
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                conversion.signature += ".*";
                ++p;
            }
            conversion.precision = ReadNumber(p);
        }
        while (*p && std::string("hlLqjzt").find(*p) != std::string::npos)
            conversion.signature += *p++;
        if (!*p || kConversions.find(*p) == std::string::npos)
            return false;
        conversion.signature += *p;
        conversions.push_back(conversion);
    }
    return true;
}

bool AcceptableField(long translated, long german)
{
    return translated <= kMaxTranslatedFieldWidth || translated == german;
}

// A translated format is used only when it takes exactly the arguments of the
// German one; anything else would read arguments that were never passed.
bool SameConversions(const CString& german, const CString& translated)
{
    std::vector<Conversion> a;
    std::vector<Conversion> b;
    if (!ParseConversions(german, a) || !ParseConversions(translated, b) || a.size() != b.size())
        return false;
    for (size_t i = 0; i < b.size(); ++i) {
        if (b[i].signature != a[i].signature || b[i].signature.back() == 'n')
            return false;
        if (!AcceptableField(b[i].width, a[i].width) || !AcceptableField(b[i].precision, a[i].precision))
            return false;
    }
    return true;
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
    // The format lives on this call's stack: the record store formats its file
    // errors from worker threads too.
    CString german;
    if (!german.LoadString(id))
        return;
    CString format = german;
    if (ShouldTranslate()) {
        CString translated = GetLanguageTable().Translate(german, g_CurrentLanguage);
        if (translated != german && SameConversions(german, translated))
            format = translated;
    }
    va_list args;
    va_start(args, id);
    output.FormatV(format, args);
    va_end(args);
}

namespace {

// The standard dialogs follow the program's language; the international slot is English.
void TellLayerTheLanguage()
{
    const CString code = GetLanguageCode(g_CurrentLanguage);
    Platform::SetUserInterfaceLanguage(code == "com" ? "en" : code.GetString());
    Platform::SetUiTextTranslator([](const CString& german) {
        return ShouldTranslate() ? GetLanguageTable().Translate(german, g_CurrentLanguage) : german;
    });
}

} // namespace

int SetLanguage(int index)
{
    if (index >= 0 && index < LANGUAGE_COUNT)
        g_CurrentLanguage = index;
    TellLayerTheLanguage();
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
    if (g_CurrentLanguage != 0 && !GetLanguageTable().LoadFile(fileName)) {
        g_CurrentLanguage = 0;
        TellLayerTheLanguage();
    }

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
