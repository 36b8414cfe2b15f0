// Clock, locale, computer name and screen values of the machine. Each one can be
// replaced in tests; passing an empty function restores the real source.
#pragma once

#include "CString.h"

#include <functional>

struct SYSTEMTIME {
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0; // 0 = Sunday
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};

// Milliseconds since an arbitrary start; wraps like the Windows tick count.
DWORD GetTickCount();
void GetLocalTime(SYSTEMTIME* st);
void Sleep(DWORD ms);

namespace Platform {

// Gives the freed memory of the heap back to the system, which the program
// otherwise keeps for reuse (see CWinApp): after a step whose memory nothing
// that follows needs.
void ReturnFreedMemory();

// The short date pattern of the user's locale in Windows notation ("dd.MM.yyyy",
// "M/d/yyyy", "yyyy-MM-dd"); empty when the locale cannot be read.
CString GetLocaleShortDatePattern();
// The ISO 639 language name of the user's locale ("de", "en", ...); empty when unknown.
CString GetLocaleIsoLanguage();
// The host name of the machine.
CString GetComputerName();
// Dots per inch of the screen (LOGPIXELSX); 96 until a display says otherwise.
int GetScreenDpi();

void SetTickCountOverride(std::function<DWORD()> f);
void SetLocalTimeOverride(std::function<SYSTEMTIME()> f);
void SetSleepOverride(std::function<void(DWORD)> f);
void SetLocaleOverride(std::function<CString()> shortDatePattern, std::function<CString()> isoLanguage);
void SetComputerNameOverride(std::function<CString()> f);
void SetScreenDpiOverride(std::function<int()> f);

} // namespace Platform
