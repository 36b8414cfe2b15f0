/*
 * Sends message boxes to a test handler if one is set, otherwise to the installed handler,
 * otherwise to standard error with the style's default answer. UI texts pass through an optional
 * translator. One mutex guards the three callables; each call copies the one it needs under the
 * lock and invokes the copy after releasing it.
 */
#include "MessageBoxHook.h"

#include "CodePage.h"

#include <cstdio>
#include <mutex>

namespace Platform {
namespace {

std::mutex g_mutex;
MessageBoxHandler g_handler;
MessageBoxHandler g_testHandler;
UiTextTranslator g_translator;

// Headless answer: the default button of the style.
int DefaultAnswer(UINT flags)
{
    // Columns are the MB_TYPEMASK styles 0 to 5 (MB_OK, MB_OKCANCEL, MB_ABORTRETRYIGNORE,
    // MB_YESNOCANCEL, MB_YESNO, MB_RETRYCANCEL). MB_YESNO with MB_DEFBUTTON2 gives type 4, which
    // selects second[4], IDNO.
    static const int first[] = {IDOK, IDOK, IDABORT, IDYES, IDYES, IDRETRY};
    static const int second[] = {IDOK, IDCANCEL, IDRETRY, IDNO, IDNO, IDCANCEL};
    static const int third[] = {IDOK, IDCANCEL, IDIGNORE, IDCANCEL, IDNO, IDCANCEL};
    UINT type = flags & MB_TYPEMASK;
    // Any other style is answered as MB_OK.
    if (type > 5)
        type = 0;
    switch (flags & MB_DEFMASK) {
    case MB_DEFBUTTON2: return second[type];
    case MB_DEFBUTTON3: return third[type];
    // MB_DEFBUTTON1, and every default mask value other than MB_DEFBUTTON2 or MB_DEFBUTTON3,
    // selects the first button.
    default: return first[type];
    }
}

} // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    MessageBoxHandler old = std::move(g_handler);
    g_handler = std::move(handler);
    return old;
}

MessageBoxHandler SetMessageBoxTestHandler(MessageBoxHandler handler)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    MessageBoxHandler old = std::move(g_testHandler);
    g_testHandler = std::move(handler);
    return old;
}

int ShowPlatformMessageBox(const CString& text, UINT flags, int countdown)
{
    MessageBoxHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // The handler is copied, so it can be replaced while this box is showing.
        handler = g_testHandler ? g_testHandler : g_handler;
    }
    // The handler runs outside the lock: a GUI box waits for the user.
    if (handler)
        return handler(text, flags, countdown);
    std::fprintf(stderr, "%s\n", CodePage::AnsiToNative(text.str()).c_str());
    return DefaultAnswer(flags);
}

void SetUiTextTranslator(UiTextTranslator translator)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_translator = std::move(translator);
}

CString TranslateUiText(const char* german)
{
    UiTextTranslator translator;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        translator = g_translator;
    }
    // A null text translates as an empty one.
    CString text(german != nullptr ? german : "");
    return translator ? translator(text) : text;
}

} // namespace Platform
