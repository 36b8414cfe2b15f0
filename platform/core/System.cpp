/*
 * Supplies the tick count, local time, sleep, locale date pattern and language, host name and
 * screen DPI, each from the system unless a test has set an override. The overrides are
 * std::function members of one static struct guarded by a single mutex. Every query copies its
 * function out under the lock and calls it after the lock is released, so an override can itself
 * call the setters without deadlocking. An empty function makes a query fall back to the real
 * source.
 */
#include "System.h"

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <langinfo.h>
#include <locale.h>
#include <malloc.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// One function per replaceable source; an empty one means the system is asked.
struct Overrides {
    std::mutex mutex;
    std::function<DWORD()> tick;
    std::function<SYSTEMTIME()> localTime;
    std::function<void(DWORD)> sleep;
    std::function<CString()> datePattern;
    std::function<CString()> isoLanguage;
    std::function<CString()> computerName;
    std::function<int()> dpi;
};

Overrides& Get()
{
    static Overrides o;
    return o;
}

// The copy is taken under the lock, so the caller invokes it unlocked and a concurrent Set cannot
// destroy the function mid-call.
template <class F>
F Copy(F& f)
{
    std::lock_guard<std::mutex> lock(Get().mutex);
    return f;
}

template <class F>
void Set(F& f, F value)
{
    std::lock_guard<std::mutex> lock(Get().mutex);
    f = std::move(value);
}

// The locale name that LC_TIME takes from the environment.
std::string TimeLocaleName()
{
    // The precedence POSIX gives: LC_ALL, then LC_TIME, then LANG; a set but empty variable is
    // skipped.
    for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v)
            return v;
    }
    return std::string();
}

bool IsNeutralLocale(const std::string& name)
{
    // rfind(…, 0) == 0 is a prefix test, so "C.UTF-8" counts as neutral too.
    return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// Turns a strftime date format into the Windows short-date notation.
CString ToWindowsPattern(const char* fmt)
{
    std::string out;
    for (const char* p = fmt; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        ++p;
        // Skips one flag or modifier, so "%-d" and "%Ed" map as "%d". Example: "%d.%m.%Y" becomes
        // "dd.MM.yyyy", "%m/%d/%y" becomes "MM/dd/yy".
        if (*p == '-' || *p == '_' || *p == '0' || *p == 'E' || *p == 'O')
            ++p;
        switch (*p) {
        case 'd': out += "dd"; break;
        case 'e': out += "d"; break;
        case 'm': out += "MM"; break;
        case 'y': out += "yy"; break;
        case 'Y': out += "yyyy"; break;
        case 'b': case 'h': out += "MMM"; break;
        case 'F': out += "yyyy-MM-dd"; break;
        case 'D': out += "MM/dd/yy"; break;
        // A trailing lone '%' ends the conversion here instead of reading past the terminator.
        case '\0': return CString(out);
        // Any other conversion produces no output.
        default: break;
        }
    }
    return CString(out);
}

} // namespace

DWORD GetTickCount()
{
    if (auto f = Copy(Get().tick))
        return f();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch()).count();
    // Truncation to 32 bits makes the value wrap after 2^32 ms, about 49.7 days.
    return static_cast<DWORD>(ms);
}

void GetLocalTime(SYSTEMTIME* st)
{
    if (!st)
        return;
    if (auto f = Copy(Get().localTime)) {
        *st = f();
        return;
    }
    // A single reading of the clock feeds both the calendar fields and the milliseconds, so they
    // agree.
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm {};
    localtime_r(&t, &tm);
    st->wYear = static_cast<WORD>(tm.tm_year + 1900);
    st->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st->wDay = static_cast<WORD>(tm.tm_mday);
    st->wHour = static_cast<WORD>(tm.tm_hour);
    st->wMinute = static_cast<WORD>(tm.tm_min);
    st->wSecond = static_cast<WORD>(tm.tm_sec);
    // to_time_t drops the fraction of the second; the milliseconds come from the same instant
    // modulo 1000.
    st->wMilliseconds = static_cast<WORD>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
}

void Sleep(DWORD ms)
{
    if (auto f = Copy(Get().sleep)) {
        f(ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace Platform {

CString GetLocaleShortDatePattern()
{
    if (auto f = Copy(Get().datePattern))
        return f();
    std::string name = TimeLocaleName();
    if (IsNeutralLocale(name))
        return CString();
    // Only the LC_TIME category is loaded; a locale the system does not know gives an empty
    // pattern.
    locale_t loc = newlocale(LC_TIME_MASK, name.c_str(), static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0))
        return CString();
    // The string from nl_langinfo_l belongs to loc, so it is converted before freelocale.
    CString pattern = ToWindowsPattern(nl_langinfo_l(D_FMT, loc));
    freelocale(loc);
    return pattern;
}

CString GetLocaleIsoLanguage()
{
    if (auto f = Copy(Get().isoLanguage))
        return f();
    std::string name = TimeLocaleName();
    // LC_MESSAGES takes precedence over LC_TIME and LANG unless LC_ALL is set. "de_DE.UTF-8"
    // yields "de".
    if (const char* msg = std::getenv("LC_MESSAGES"); msg && *msg && !std::getenv("LC_ALL"))
        name = msg;
    if (IsNeutralLocale(name))
        return CString();
    size_t end = name.find_first_of("_.@");
    return CString(name.substr(0, end));
}

CString GetComputerName()
{
    if (auto f = Copy(Get().computerName))
        return f();
    // One byte is left zeroed, so the name is terminated even when gethostname truncates it.
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0)
        return CString();
    return CString(buf);
}

int GetScreenDpi()
{
    if (auto f = Copy(Get().dpi))
        return f();
    // No display is asked; 96 holds unless an override gives another value.
    return 96;
}

void SetTickCountOverride(std::function<DWORD()> f) { Set(Get().tick, std::move(f)); }
void SetLocalTimeOverride(std::function<SYSTEMTIME()> f) { Set(Get().localTime, std::move(f)); }
void SetSleepOverride(std::function<void(DWORD)> f) { Set(Get().sleep, std::move(f)); }
// Both sources are set together; passing an empty function for either restores its real source.
void SetLocaleOverride(std::function<CString()> shortDatePattern, std::function<CString()> isoLanguage)
{
    Set(Get().datePattern, std::move(shortDatePattern));
    Set(Get().isoLanguage, std::move(isoLanguage));
}
void SetComputerNameOverride(std::function<CString()> f) { Set(Get().computerName, std::move(f)); }
void SetScreenDpiOverride(std::function<int()> f) { Set(Get().dpi, std::move(f)); }

// Uses glibc's malloc_trim; its result is ignored.
void ReturnFreedMemory()
{
    (void)malloc_trim(0);
}

} // namespace Platform
