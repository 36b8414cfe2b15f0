// The column header of a report list (SysHeader32). The list makes it on first
// need; it tells the list, its parent, of clicks and divider drags with WM_NOTIFY.
#pragma once

#include "platform/gui/kernel/CWnd.h"

constexpr UINT HDM_FIRST = 0x1200;
constexpr UINT HDM_GETITEMCOUNT = HDM_FIRST + 0;
constexpr UINT HDM_GETITEM = HDM_FIRST + 3;
constexpr UINT HDM_SETITEM = HDM_FIRST + 4;
constexpr UINT HDM_GETITEMRECT = HDM_FIRST + 7;

// Notifications (unsigned forms of the negative codes); the W forms are never
// sent, programs that test for both keep working.
constexpr UINT HDN_FIRST = 0u - 300u;
constexpr UINT HDN_ITEMCLICKA = HDN_FIRST - 2u;
constexpr UINT HDN_DIVIDERDBLCLICKA = HDN_FIRST - 5u;
constexpr UINT HDN_BEGINTRACKA = HDN_FIRST - 6u;
constexpr UINT HDN_ENDTRACKA = HDN_FIRST - 7u;
constexpr UINT HDN_TRACKA = HDN_FIRST - 8u;
constexpr UINT HDN_ITEMCLICKW = HDN_FIRST - 22u;
constexpr UINT HDN_DIVIDERDBLCLICKW = HDN_FIRST - 25u;
constexpr UINT HDN_BEGINTRACKW = HDN_FIRST - 26u;
constexpr UINT HDN_ENDTRACKW = HDN_FIRST - 27u;
constexpr UINT HDN_TRACKW = HDN_FIRST - 28u;
constexpr UINT HDN_ITEMCLICK = HDN_ITEMCLICKA;
constexpr UINT HDN_DIVIDERDBLCLICK = HDN_DIVIDERDBLCLICKA;
constexpr UINT HDN_BEGINTRACK = HDN_BEGINTRACKA;
constexpr UINT HDN_ENDTRACK = HDN_ENDTRACKA;
constexpr UINT HDN_TRACK = HDN_TRACKA;

constexpr UINT HDI_WIDTH = 0x1;
constexpr UINT HDI_TEXT = 0x2;
constexpr UINT HDI_FORMAT = 0x4;

// Formats of a header item: the alignment and the sort arrow. The header shows
// one arrow at a time: setting one on an item takes it from any other.
constexpr int HDF_LEFT = 0x0;
constexpr int HDF_RIGHT = 0x1;
constexpr int HDF_CENTER = 0x2;
constexpr int HDF_JUSTIFYMASK = 0x3;
constexpr int HDF_SORTDOWN = 0x0200;
constexpr int HDF_SORTUP = 0x0400;
constexpr int HDF_STRING = 0x4000;

struct HDITEM {
    UINT mask = 0;
    int cxy = 0;
    LPSTR pszText = nullptr;
    int cchTextMax = 0;
    int fmt = 0;
    LPARAM lParam = 0;
};
using LPHDITEM = HDITEM*;

struct NMHEADER {
    NMHDR hdr;
    int iItem = -1;
    int iButton = 0; // 0 left, 1 right, 2 middle
    HDITEM* pitem = nullptr;
};
using LPNMHEADER = NMHEADER*;

class CHeaderCtrl : public CWnd {
public:
    int GetItemCount() const;
    // The item's rectangle in the header's coordinates.
    BOOL GetItemRect(int index, LPRECT rect) const;
    BOOL GetItem(int index, HDITEM* item) const;
    // Width, text and format (alignment, sort arrow) as the mask says.
    BOOL SetItem(int index, const HDITEM* item);
};
