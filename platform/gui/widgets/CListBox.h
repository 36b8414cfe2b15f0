// List boxes; LBN_SELCHANGE and LBN_DBLCLK (with LBS_NOTIFY) tell the parent.
#pragma once

#include "platform/gui/kernel/CWnd.h"

class CListBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int AddString(LPCTSTR text);
    int InsertString(int index, LPCTSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetText(int index, CString& text) const;
    int GetTextLen(int index) const;
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    // Owner-drawn fixed lists: one height for every item (index is ignored).
    int SetItemHeight(int index, UINT height);
    int GetItemHeight(int index) const;
};
