// A month calendar; a new date chosen by the user tells the parent with
// MCN_SELCHANGE through WM_NOTIFY, and a click on a day then with MCN_SELECT.
// HitTest tells which part of the calendar (and which day) lies under a point.
#pragma once

#include "platform/core/System.h"
#include "platform/gui/kernel/CWnd.h"

struct NMSELCHANGE {
    NMHDR nmhdr;
    SYSTEMTIME stSelStart;
    SYSTEMTIME stSelEnd;
};
using NMSELECT = NMSELCHANGE;

// What lies under a point of the calendar (MCM_HITTEST).
constexpr UINT MCHT_NOWHERE = 0x00000000;
constexpr UINT MCHT_TITLE = 0x00010000;    // the month and year bar
constexpr UINT MCHT_CALENDAR = 0x00020000;
constexpr UINT MCHT_NEXT = 0x01000000;     // a day of the month after the shown one
constexpr UINT MCHT_PREV = 0x02000000;     // a day of the month before it
constexpr UINT MCHT_CALENDARDATE = MCHT_CALENDAR | 0x0001;
constexpr UINT MCHT_CALENDARDAY = MCHT_CALENDAR | 0x0002; // the weekday names
constexpr UINT MCHT_CALENDARDATENEXT = MCHT_CALENDARDATE | MCHT_NEXT;
constexpr UINT MCHT_CALENDARDATEPREV = MCHT_CALENDARDATE | MCHT_PREV;

struct MCHITTESTINFO {
    UINT cbSize = sizeof(MCHITTESTINFO);
    POINT pt{};      // client coordinates
    UINT uHit = 0;   // MCHT_*
    SYSTEMTIME st{}; // the day, for the MCHT_CALENDARDATE kinds
};
using PMCHITTESTINFO = MCHITTESTINFO*;

class CMonthCalCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL GetCurSel(SYSTEMTIME* date) const;
    BOOL SetCurSel(const SYSTEMTIME* date);
    BOOL SetRange(const SYSTEMTIME* minDate, const SYSTEMTIME* maxDate);
    // Fills uHit (and st for a day) for the point pt; returns uHit.
    DWORD HitTest(PMCHITTESTINFO info) const;
};
