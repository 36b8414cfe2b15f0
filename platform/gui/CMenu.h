// Menus, MFC-shaped. Popup menus are our own popup windows; owner-drawn items
// are measured and drawn by the owner window through WM_MEASUREITEM/WM_DRAWITEM
// (CWnd passes them on to the menu object being tracked).
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/WinTypes.h"

#include <functional>

class CWnd;

class CMenu {
public:
    CMenu() = default;
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }
    static CMenu* FromHandle(HMENU h);
    BOOL Attach(HMENU h);
    HMENU Detach();

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // A menu of the resource script; its first level holds the popups.
    BOOL LoadMenu(UINT id);
    BOOL DestroyMenu();

    // For MF_POPUP idOrPopup is the submenu's HMENU (the menu takes it over); for
    // MF_OWNERDRAW text is the item data handed to MeasureItem/DrawItem.
    BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, LPCTSTR text = nullptr);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, LPCTSTR text = nullptr);
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, LPCTSTR text = nullptr);
    BOOL DeleteMenu(UINT position, UINT flags);
    BOOL RemoveMenu(UINT position, UINT flags) { return DeleteMenu(position, flags); }
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    CMenu* GetSubMenu(int position) const;
    int GetMenuString(UINT item, CString& text, UINT flags) const;
    // Previous state, or (UINT)-1 without the item.
    UINT EnableMenuItem(UINT item, UINT enable);
    UINT CheckMenuItem(UINT item, UINT check);
    UINT GetMenuState(UINT item, UINT flags) const;
    UINT_PTR GetItemData(int position) const;

    // Shows the popup at screen (x, y) until the user chooses or dismisses it.
    // With TPM_RETURNCMD returns the chosen command (0 when none); otherwise the
    // command goes to wnd as WM_COMMAND and the result is TRUE when one was chosen.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, LPCRECT rect = nullptr);

    virtual void DrawItem(LPDRAWITEMSTRUCT dis);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT mis);

    // The menu whose popup is open (for owner-draw messages), or null.
    static CMenu* GetTrackingMenu();

    // Tests: called once the popup is up and painted; returns the item position
    // to choose (as a click would) or -1 to dismiss it.
    using TrackHook = std::function<int(CMenu* menu)>;
    static TrackHook SetTrackHook(TrackHook hook);

private:
    bool m_ownedByMenu = false;
    friend struct HMENU__;
};

BOOL DestroyMenu(HMENU h);
