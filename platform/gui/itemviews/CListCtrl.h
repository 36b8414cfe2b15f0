// List views in report style: columns, items with sub-item texts, images,
// states and data, kept in a table model of our own (no object per row).
// Every operation is an LVM_ message answered by the window, so a program can
// send them itself. The parent hears LVN_ITEMCHANGED (only for rows whose state
// changed), NM_CLICK, NM_DBLCLK, NM_RCLICK, LVN_KEYDOWN, LVN_COLUMNCLICK and,
// with LVS_OWNERDATA, LVN_GETDISPINFO for the cells it shows; the list itself
// hears the header's HDN_ notifications and WM_HSCROLL/WM_VSCROLL when the user
// scrolls; GetScrollPos gives SB_HORZ in pixels and SB_VERT as the top row.
// LVS_OWNERDRAWFIXED rows are drawn by the parent, one WM_DRAWITEM per row.
#pragma once

#include "platform/gui/itemviews/CHeaderCtrl.h"
#include "platform/gui/kernel/CWnd.h"
#include "platform/gui/painting/CImageList.h"

#include <functional>
#include <vector>

#ifndef CALLBACK
#define CALLBACK
#endif

// Styles.
constexpr DWORD LVS_OWNERDATA = 0x1000;
constexpr DWORD LVS_NOSCROLL = 0x2000;
constexpr DWORD LVS_EX_GRIDLINES = 0x1;
constexpr DWORD LVS_EX_SUBITEMIMAGES = 0x2;
constexpr DWORD LVS_EX_CHECKBOXES = 0x4;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x20;
constexpr DWORD LVS_EX_DOUBLEBUFFER = 0x10000;

// Messages.
constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_GETIMAGELIST = LVM_FIRST + 2;
constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3;
constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr UINT LVM_GETITEM = LVM_FIRST + 5;
constexpr UINT LVM_SETITEM = LVM_FIRST + 6;
constexpr UINT LVM_INSERTITEM = LVM_FIRST + 7;
constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;
constexpr UINT LVM_GETSTRINGWIDTH = LVM_FIRST + 17;
constexpr UINT LVM_HITTEST = LVM_FIRST + 18;
constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
constexpr UINT LVM_SCROLL = LVM_FIRST + 20;
constexpr UINT LVM_REDRAWITEMS = LVM_FIRST + 21;
constexpr UINT LVM_GETCOLUMN = LVM_FIRST + 25;
constexpr UINT LVM_SETCOLUMN = LVM_FIRST + 26;
constexpr UINT LVM_INSERTCOLUMN = LVM_FIRST + 27;
constexpr UINT LVM_DELETECOLUMN = LVM_FIRST + 28;
constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
constexpr UINT LVM_GETHEADER = LVM_FIRST + 31;
constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
constexpr UINT LVM_UPDATE = LVM_FIRST + 42;
constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
constexpr UINT LVM_GETITEMTEXT = LVM_FIRST + 45;
constexpr UINT LVM_SETITEMTEXT = LVM_FIRST + 46;
constexpr UINT LVM_SETITEMCOUNT = LVM_FIRST + 47;
constexpr UINT LVM_SORTITEMS = LVM_FIRST + 48;
constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
constexpr UINT LVM_GETSUBITEMRECT = LVM_FIRST + 56;
constexpr UINT LVM_SUBITEMHITTEST = LVM_FIRST + 57;
constexpr UINT LVM_GETSELECTIONMARK = LVM_FIRST + 66;
constexpr UINT LVM_SETSELECTIONMARK = LVM_FIRST + 67;
constexpr UINT LVM_SORTITEMSEX = LVM_FIRST + 81;
// Our own additions for whole-column work on large lists:
// LVM_GETCOLUMNTEXTS hands the texts of one column for every row to a visitor
// in one message (wParam the column, lParam an LVCOLUMNTEXTS), each as
// LVM_GETITEMTEXT with that cchTextMax reads it; returns the number of rows.
// LVM_SETITEMORDER puts the rows in the order of a permutation (lParam a
// std::vector<int>, entry i the present index of the row that goes to i), as
// a sort would leave them; FALSE and nothing moves for anything else.
// LVM_INSERTROW inserts a row with the texts of its first cells in one message
// (lParam an LVROW): as LVM_INSERTITEM with text, image and item data, then
// LVM_SETITEMTEXT for each further cell; returns the new row's index or -1.
constexpr UINT LVM_GETCOLUMNTEXTS = LVM_FIRST + 250;
constexpr UINT LVM_SETITEMORDER = LVM_FIRST + 251;
constexpr UINT LVM_INSERTROW = LVM_FIRST + 252;
// LVM_INSERTROWS inserts several rows one after the other from iItem on in one
// message (lParam an LVROWS), each as LVM_INSERTROW with its cells, the image
// and its item data; returns the first new row's index, or -1 and inserts none.
constexpr UINT LVM_INSERTROWS = LVM_FIRST + 253;

// Notifications (unsigned forms of the negative codes).
constexpr UINT LVN_INSERTITEM = LVN_FIRST - 2u;
constexpr UINT LVN_DELETEITEM = LVN_FIRST - 3u;
constexpr UINT LVN_GETDISPINFO = LVN_FIRST - 50u;
constexpr UINT LVN_KEYDOWN = LVN_FIRST - 55u;

// Item and column fields.
constexpr UINT LVIF_IMAGE = 0x2;
constexpr UINT LVIS_CUT = 0x4;
constexpr UINT LVIS_DROPHILITED = 0x8;
constexpr UINT LVIS_OVERLAYMASK = 0xF00;
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT index) { return index << 12; }
constexpr UINT LVCF_FMT = 0x1;
constexpr UINT LVCF_WIDTH = 0x2;
constexpr UINT LVCF_TEXT = 0x4;
constexpr UINT LVCF_SUBITEM = 0x8;
constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;
constexpr int LVSIL_NORMAL = 0;
constexpr int LVSIL_SMALL = 1;
constexpr int LVSIL_STATE = 2;
constexpr UINT LVSICF_NOINVALIDATEALL = 0x1;
constexpr UINT LVSICF_NOSCROLL = 0x2;

// Rectangles and hit tests.
constexpr UINT LVIR_BOUNDS = 0;
constexpr UINT LVIR_ICON = 1;
constexpr UINT LVIR_LABEL = 2;
constexpr UINT LVIR_SELECTBOUNDS = 3;
constexpr UINT LVHT_NOWHERE = 0x1;
constexpr UINT LVHT_ONITEMICON = 0x2;
constexpr UINT LVHT_ONITEMLABEL = 0x4;
constexpr UINT LVHT_ONITEMSTATEICON = 0x8;
constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
constexpr UINT LVHT_ABOVE = 0x8;
constexpr UINT LVHT_BELOW = 0x10;
constexpr UINT LVHT_TORIGHT = 0x20;
constexpr UINT LVHT_TOLEFT = 0x40;

// Key flags of NM_CLICK and its kin.
constexpr UINT LVKF_ALT = 0x1;
constexpr UINT LVKF_CONTROL = 0x2;
constexpr UINT LVKF_SHIFT = 0x4;

struct LVITEM {
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    UINT state = 0;
    UINT stateMask = 0;
    LPSTR pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    LPARAM lParam = 0;
    int iIndent = 0;
};
using LPLVITEM = LVITEM*;
using LV_ITEM = LVITEM;

struct LVCOLUMN {
    UINT mask = 0;
    int fmt = LVCFMT_LEFT;
    int cx = 0;
    LPSTR pszText = nullptr;
    int cchTextMax = 0;
    int iSubItem = 0;
};
using LPLVCOLUMN = LVCOLUMN*;
using LV_COLUMN = LVCOLUMN;

struct LVHITTESTINFO {
    POINT pt{};
    UINT flags = 0;
    int iItem = -1;
    int iSubItem = 0;
};
using LPLVHITTESTINFO = LVHITTESTINFO*;

struct LVCOLUMNTEXTS {
    int cchTextMax = 0;
    // Called once per row, in row order; the text lives for the call only.
    std::function<void(int row, const CString& text)> visit;
};

struct LVROW {
    int iItem = 0; // at or beyond the row count: appended
    int iImage = -1;
    LPARAM lParam = 0;
    int cCells = 0; // texts of columns 0 to cCells - 1; a null text is empty
    const LPCTSTR* pszCells = nullptr;
};

struct LVROWS {
    int iItem = 0; // at or beyond the row count: appended
    int iImage = -1;
    int cRows = 0;
    int cCells = 0;                 // texts of columns 0 to cCells - 1 of each row
    const LPCTSTR* pszCells = nullptr; // row r's texts from pszCells[r * cCells]; a null text is empty
    const int* pcchCells = nullptr;    // their lengths in bytes, or null: each up to its zero byte
    const LPARAM* plParams = nullptr;  // each row's item data, or null: 0
};

struct NMLVDISPINFO {
    NMHDR hdr;
    LVITEM item;
};
using LV_DISPINFO = NMLVDISPINFO;

struct NMLVKEYDOWN {
    NMHDR hdr;
    WORD wVKey = 0;
    UINT flags = 0;
};
using LPNMLVKEYDOWN = NMLVKEYDOWN*;

// Comparisons of SortItems (item data) and SortItemsEx (row indexes).
using PFNLVCOMPARE = int(CALLBACK*)(LPARAM first, LPARAM second, LPARAM data);

class CListCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Columns.
    int InsertColumn(int column, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    int InsertColumn(int column, const LVCOLUMN* column_);
    BOOL DeleteColumn(int column);
    int GetColumnCount() const;
    BOOL GetColumn(int column, LVCOLUMN* info) const;
    BOOL SetColumn(int column, const LVCOLUMN* info);
    BOOL SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;
    CHeaderCtrl* GetHeaderCtrl() const;

    // Items.
    int InsertItem(int item, LPCTSTR text);
    int InsertItem(int item, LPCTSTR text, int image);
    int InsertItem(const LVITEM* item);
    // A row with its first count cells' texts, its image and item data at once.
    int InsertRow(int item, const LPCTSTR* texts, int count, int image, LPARAM data);
    // rows such rows at once from item on (texts and lengths by row, count a row;
    // null lengths: each text up to its zero byte; null data: 0).
    int InsertRows(int item, const LPCTSTR* texts, const int* lengths, int rows, int count, int image,
                   const LPARAM* data);
    BOOL GetItem(LVITEM* item) const;
    BOOL SetItem(const LVITEM* item);
    BOOL SetItem(int item, int subItem, UINT mask, LPCTSTR text, int image, UINT state, UINT stateMask, LPARAM data);
    BOOL SetItemText(int item, int subItem, LPCTSTR text);
    CString GetItemText(int item, int subItem) const;
    int GetItemText(int item, int subItem, LPTSTR text, int length) const;
    int GetItemCount() const;
    // Every row's text of the column to visit in row order, as GetItemText with
    // a buffer of length reads it, in one message; empty texts for a missing
    // column, no call for a length of 0 or less. Returns the number of rows.
    int VisitColumnTexts(int subItem, int length, const std::function<void(int row, const CString& text)>& visit) const;
    // Owner data: the number of rows the parent serves through LVN_GETDISPINFO.
    BOOL SetItemCount(int count);
    BOOL SetItemCountEx(int count, DWORD flags = LVSICF_NOINVALIDATEALL);
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    // The next item after start (-1: from the top) with the LVNI_ state, or -1.
    int GetNextItem(int start, UINT flags) const;
    BOOL SetItemState(int item, UINT state, UINT mask);
    UINT GetItemState(int item, UINT mask) const;
    UINT GetSelectedCount() const;
    int GetSelectionMark() const;
    int SetSelectionMark(int item);
    BOOL SetItemData(int item, DWORD_PTR data);
    DWORD_PTR GetItemData(int item) const;
    // Check boxes (LVS_EX_CHECKBOXES): the state image, 1 unchecked, 2 checked.
    // A click on the box (LVHT_ONITEMSTATEICON) or Space on the focused row toggles it.
    BOOL GetCheck(int item) const;
    BOOL SetCheck(int item, BOOL check = TRUE);

    // Sorting: SortItems compares item data, SortItemsEx present row indexes.
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data);
    BOOL SortItemsEx(PFNLVCOMPARE compare, DWORD_PTR data);
    // The rows in a known order: order[i] is the present index of the row that
    // goes to i. FALSE unless order is a permutation of the rows (owner data too).
    BOOL SetItemOrder(const std::vector<int>& order);

    // Scrolling and geometry (client coordinates).
    BOOL EnsureVisible(int item, BOOL partialOK);
    BOOL Scroll(CSize size);
    int GetTopIndex() const;
    int GetCountPerPage() const;
    BOOL GetItemRect(int item, LPRECT rect, UINT code) const;
    BOOL GetSubItemRect(int item, int subItem, int area, CRect& rect) const;
    int HitTest(LVHITTESTINFO* info) const;
    int HitTest(CPoint point, UINT* flags = nullptr) const;
    int SubItemHitTest(LVHITTESTINFO* info);
    BOOL Update(int item);
    BOOL RedrawItems(int first, int last);
    int GetStringWidth(LPCTSTR text) const;

    DWORD SetExtendedStyle(DWORD exStyle);
    DWORD GetExtendedStyle() const;
    // The list draws from the image list while it lives; LVM_SETIMAGELIST carries
    // the CImageList object itself, since images are drawn through it.
    CImageList* SetImageList(CImageList* images, int type);
    CImageList* GetImageList(int type) const;

private:
    LRESULT Ask(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
};
