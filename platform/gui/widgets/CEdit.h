// Edit controls, single- and multi-line (ES_MULTILINE). Changes tell the parent
// with EN_CHANGE; focus changes with EN_SETFOCUS/EN_KILLFOCUS.
#pragma once

#include "platform/gui/kernel/CWnd.h"

class CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Selection in characters; end -1 selects to the end, start -1 removes the selection.
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    DWORD GetSel() const;
    void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE);
    // 0 restores the default limit.
    void SetLimitText(UINT maxChars);
    void LimitText(int maxChars = 0) { SetLimitText(static_cast<UINT>(maxChars)); }
    UINT GetLimitText() const;
    BOOL SetReadOnly(BOOL readOnly = TRUE);
};
