// The base of every page of the main window: a modeless dialog hosted by the
// child frame. It keeps the page's tiles for the tile bar and its drop-down
// menus, records the layout of its controls as the template places them and
// stretches that layout whenever the page is resized. Enter and Escape never
// close a page.
#pragma once

#include "foundation/Collections.h"
#include "platform/gui/kernel/CRect.h"
#include "ui/NewDialog.h"

class CDC;
class CMenu;
class CMetroBarItem;

// A tile's style: the low four bits are its group (2 = the right-hand group).
constexpr UINT TILE_GROUP_RIGHT = 2;
constexpr UINT TILE_PAGE_DRAWS_IMAGE = 0x200;
constexpr UINT TILE_DROPDOWN_ARROW = 0x400;
constexpr UINT TILE_NO_IMAGE = 0x800;

// Menu id of a page that installs no menu of its own.
constexpr UINT PAGE_NO_MENU = 0xFFFF;
// A tile's drop-down menu that the current page supplies (ShowBarItemMenu).
constexpr UINT TILE_MENU_FROM_PAGE = 0xFFFE;

class CMainChildDlg : public CNewDialog {
public:
    // The second argument is not used; pages pass their parent out of habit.
    CMainChildDlg(UINT templateId, CWnd* unused = nullptr);

    static constexpr int kLayoutSlots = 200;
    struct LayoutSlot {
        UINT id = 0;
        CRect rect;
        BOOL fixedHeight = FALSE;
        BOOL fixedSize = FALSE;
    };

    UINT m_templateId;
    UINT m_menuId = 0;
    UINT m_toolbarBitmapId = 0;
    UINT m_sideBarGroup = 0;
    // The drop-down map: a tile's command and the menu it opens.
    CMyUIntArray m_dropDownCommands;
    CMyUIntArray m_dropDownMenus;
    // The page's tiles in bar order: command (0 = separator), style, image-only flag.
    CMyUIntArray m_barCommands;
    CMyUIntArray m_barStyles;
    CMyUIntArray m_barImageOnly;
    // When not empty, only these controls are recorded.
    CMyDWordArray m_layoutFilter;
    // Slot 0: the template id and the page's client rectangle when recorded.
    LayoutSlot m_layout[kLayoutSlots];
    int m_layoutCount = 0;
    int m_selectedYear;
    int m_lastYear;

    void AddBarButton(UINT command, UINT style, UINT imageOnly);
    void SetBarItemMenu(UINT command, UINT menuId);
    // Takes the commands of a toolbar resource as the tiles; styles stay as they are.
    BOOL LoadBarButtonsFromToolbar(UINT toolbarId);

    virtual BOOL RecordControlLayout(UINT templateId);
    // The command-update handlers of the page for all its controls (at idle).
    virtual void UpdatePageControls();
    virtual void RelayoutControls();
    // On the outgoing page, before the next one is created.
    virtual void OnLeavePage() {}
    virtual BOOL AdjustPageMenu(CMenu* menu);
    // Non-zero when the page drew the tile's image itself.
    virtual BOOL DrawBarItem(CDC* dc, const CRect& rect, UINT state, CMetroBarItem* tile);
    // For tiles whose menu is TILE_MENU_FROM_PAGE.
    virtual void ShowBarItemMenu(CPoint screenPoint, UINT flags, CMetroBarItem* tile);

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void PaintBackground(CDC* dc, const RECT& clip) override;
    void OnSize(UINT type, int cx, int cy) override;

    // The command of a year item (53306, 53308-53316): its year, 0 for none.
    int YearOfCommand(UINT command) const;

protected:
    void OnYearCommand(UINT command);
    void OnUpdateYearCommand(CCmdUI* cmdUI);

    DECLARE_MESSAGE_MAP()
};

// The page the main window shows now; null while none (or no main window).
CMainChildDlg* GetCurrentMainPage();
