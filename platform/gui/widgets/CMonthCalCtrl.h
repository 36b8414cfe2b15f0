// A month calendar; a new date chosen by the user tells the parent with
// MCN_SELCHANGE through WM_NOTIFY, and a click on a day then with MCN_SELECT.
#pragma once

#include "platform/core/System.h"
#include "platform/gui/kernel/CWnd.h"

struct NMSELCHANGE {
    NMHDR nmhdr;
    SYSTEMTIME stSelStart;
    SYSTEMTIME stSelEnd;
};
using NMSELECT = NMSELCHANGE;

class CMonthCalCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL GetCurSel(SYSTEMTIME* date) const;
    BOOL SetCurSel(const SYSTEMTIME* date);
    BOOL SetRange(const SYSTEMTIME* minDate, const SYSTEMTIME* maxDate);
};
