// Menus, MFC-shaped. Popup menus are our own popup windows; owner-drawn items
// are measured and drawn by the owner window through WM_MEASUREITEM/WM_DRAWITEM
// (CWnd passes them on to the menu object being tracked).
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/kernel/WinTypes.h"

#include <functional>

class CWnd;

// Menu flags and messages beyond the common ones.
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MF_HILITE = 0x80;
constexpr UINT MF_MOUSESELECT = 0x8000;
constexpr UINT GMDI_USEDISABLED = 0x1;
constexpr UINT GMDI_GOINTOPOPUPS = 0x2;
constexpr UINT TPM_VCENTERALIGN = 0x10;
constexpr UINT TPM_BOTTOMALIGN = 0x20;
constexpr UINT TPM_HORIZONTAL = 0x0;
constexpr UINT TPM_VERTICAL = 0x40;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;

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
    // MF_OWNERDRAW text is the item data handed to MeasureItem/DrawItem. An item
    // made owner-drawn by ModifyMenu keeps its text (GetMenuString, mnemonics), and
    // one made a string again keeps its data.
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
    // One default item per menu (drawn bold, ODS_DEFAULT when owner-drawn); item
    // (UINT)-1 clears it. GetDefaultItem answers (UINT)-1 without one, and skips a
    // disabled default item unless GMDI_USEDISABLED is given.
    BOOL SetDefaultItem(UINT item, BOOL byPosition = FALSE);
    UINT GetDefaultItem(UINT gmdiFlags, BOOL byPosition = FALSE) const;

    // Shows the popup at screen (x, y) until the user chooses or dismisses it.
    // With TPM_RETURNCMD returns the chosen command (0 when none); otherwise the
    // command goes to wnd as WM_COMMAND and the result is TRUE when one was chosen.
    // rect, when given, is kept free (a button the menu drops from): a menu that
    // would cover it opens beside it, or above or below it with TPM_VERTICAL.
    // A menu that would leave the work area opens on the other side of the point.
    // FALSE while another menu is being tracked.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, LPCRECT rect = nullptr);

    virtual void DrawItem(LPDRAWITEMSTRUCT dis);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT mis);

    // The menu whose popup is open (for owner-draw messages), or null.
    static CMenu* GetTrackingMenu();

    // Tests: called once the popup is up and painted; returns the item position
    // to choose (as Enter would) or -1 to dismiss it. The hook may also drive the
    // open menu through Platform::OpenMenu first; when the menu has ended by then,
    // the answer is not used.
    using TrackHook = std::function<int(CMenu* menu)>;
    static TrackHook SetTrackHook(TrackHook hook);

private:
    bool m_ownedByMenu = false;
    friend struct HMENU__;
};

BOOL DestroyMenu(HMENU h);

// The open popup menu as tests and the GUI driver see it: level 0 is the menu
// being tracked, each further level a submenu opened from the one before. Input
// goes through the platform's real input path at the popup windows.
namespace Platform::OpenMenu {

enum class Button { Left, Right };

int Levels(); // 0 while no menu is open
CMenu* Menu(int level);
CRect WindowRect(int level);             // screen coordinates
CRect ItemRect(int level, int position); // screen coordinates
int HotItem(int level);                  // -1 without a highlighted item
// A pixel of the popup as shown, at a screen point; CLR_INVALID off the popup.
COLORREF Pixel(int level, POINT screen);
// False when there is no such level or item.
bool Hover(int level, int position);
bool Click(int level, int position, Button button = Button::Left);
// A click at a screen point, inside or outside the open popups.
bool ClickAt(POINT screen, Button button = Button::Left);
// A key to the innermost popup; letters and digits as 'A'..'Z', '0'..'9'.
bool Key(UINT vk);
// Clicks the way to a command: the submenus it sits in, then the item itself.
// False when the open menu has no such command.
bool ChooseCommand(UINT id);

} // namespace Platform::OpenMenu
