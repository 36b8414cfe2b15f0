/*
 * Passes each CHeaderCtrl query and change to the header window as an HDM_ message and returns the
 * window's answer, which comes from the list's QHeaderView.
 */
#include "platform/gui/itemviews/CHeaderCtrl.h"

// The header's window is made by its list (CListCtrl.cpp), which owns the columns.

int CHeaderCtrl::GetItemCount() const
{
    // SendMessage is not const, so the const getters cast const away to send.
    return static_cast<int>(const_cast<CHeaderCtrl*>(this)->SendMessage(HDM_GETITEMCOUNT));
}

BOOL CHeaderCtrl::GetItemRect(int index, LPRECT rect) const
{
    return static_cast<BOOL>(const_cast<CHeaderCtrl*>(this)->SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(index),
                                                                         reinterpret_cast<LPARAM>(rect)));
}

BOOL CHeaderCtrl::GetItem(int index, HDITEM* item) const
{
    return static_cast<BOOL>(
        const_cast<CHeaderCtrl*>(this)->SendMessage(HDM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
}

BOOL CHeaderCtrl::SetItem(int index, const HDITEM* item)
{
    return static_cast<BOOL>(SendMessage(HDM_SETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
}
