// List views in report style: columns, items with sub-item texts, states and
// data. The parent hears LVN_ITEMCHANGED, NM_CLICK, NM_DBLCLK and LVN_COLUMNCLICK
// through WM_NOTIFY; LVS_OWNERDRAWFIXED rows are drawn by DrawItem.
#pragma once

#include "platform/gui/CWnd.h"

constexpr DWORD LVS_EX_GRIDLINES = 0x1;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x20;

class CListCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int InsertColumn(int column, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int column);
    int GetColumnCount() const;
    BOOL SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;
    int InsertItem(int item, LPCTSTR text);
    BOOL SetItemText(int item, int subItem, LPCTSTR text);
    CString GetItemText(int item, int subItem) const;
    int GetItemCount() const;
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    // The next item after start (-1: from the top) with the LVNI_ state, or -1.
    int GetNextItem(int start, UINT flags) const;
    BOOL SetItemState(int item, UINT state, UINT mask);
    UINT GetItemState(int item, UINT mask) const;
    UINT GetSelectedCount() const;
    BOOL SetItemData(int item, DWORD_PTR data);
    DWORD_PTR GetItemData(int item) const;
    BOOL EnsureVisible(int item, BOOL partialOK);
    DWORD SetExtendedStyle(DWORD exStyle);
    DWORD GetExtendedStyle() const;
    BOOL GetItemRect(int item, LPRECT rect, UINT code) const;
};
