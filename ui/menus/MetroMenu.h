// The library's flat popup menus. CMetroMenu draws its items itself (icon
// column, bold default item, highlight frame, right-aligned shortcut, optional
// colour swatches) with icons from the themed icon strip, chosen per command by
// the menu icon map. CPopupMenuList is a list of (text, value, image) items shown
// as such a menu; the chosen value comes back to the caller.
//
// A popup sends its draw and measure requests to its owner window, so one menu
// is the current popup menu while it is tracked (SetActiveMetroMenu); the dialog
// base passes the requests of menu items on to it.
//
//   CMetroMenu menu;
//   if (menu.LoadOwnerDrawn(IDR_CONTEXT)) {
//       CMetroMenu* previous = SetActiveMetroMenu(&menu, TRUE);
//       menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, this);
//       SetActiveMetroMenu(previous, TRUE);
//   }
#pragma once

#include "foundation/Collections.h"
#include "platform/gui/menus/CMenu.h"
#include "ui/NewImageList.h"

class CCmdTarget;
class CDC;
class CWnd;

// The 32-bit data word of an owner-drawn item: icon index << 16 | kind << 8 | top level.
constexpr UINT METRO_ITEM_COMMAND = 0;   // command item of a menu resource
constexpr UINT METRO_ITEM_SEPARATOR = 1;
constexpr UINT METRO_ITEM_SUBMENU = 2;
constexpr UINT METRO_ITEM_APPENDED = 3;  // command item appended at run time
constexpr UINT METRO_NO_ICON = 0xFFFF;
constexpr DWORD METRO_SEPARATOR_DATA = 0xFFFF0100;
// The check mark in the icon strip, drawn for every checked item.
constexpr int METRO_CHECK_ICON = 27;

constexpr DWORD MakeMetroItemData(UINT icon, UINT kind, UINT topLevel)
{
    return (static_cast<DWORD>(icon & 0xFFFF) << 16) | ((kind & 0xFF) << 8) | (topLevel & 0xFF);
}
constexpr UINT MetroItemKind(UINT_PTR data) { return static_cast<UINT>((data >> 8) & 0xFF); }
// -1 without an icon.
constexpr int MetroItemIcon(UINT_PTR data)
{
    return ((data >> 16) & 0xFFFF) == METRO_NO_ICON ? -1 : static_cast<int>((data >> 16) & 0xFFFF);
}

class CMetroMenu : public CMenu {
public:
    CMetroMenu();
    ~CMetroMenu() override;

    // Loads the menu resource and makes all its items owner-drawn (top level 1);
    // 0 when the resource does not load.
    BOOL LoadOwnerDrawn(UINT menuId);
    // Every item of menu becomes owner-drawn with its icon from the menu icon map
    // and, outside German, its translated text; submenus follow with top level 0.
    void MakeItemsOwnerDrawn(CMenu* menu, UINT topLevel);
    // 0 when appending fails.
    BOOL AppendSeparator();
    BOOL AppendItem(LPCTSTR text, UINT commandId, int iconIndex);
    // Empty when there is no such item.
    CString GetItemText(UINT commandId) const;

    // Negative: 90; up to 40 points, else tenths of a point. Sets the icon size
    // (18 for 9 points, 20 for 10, else 16) and drops the icon lists.
    void SetFontSize(int size);
    // Runs the target's update handlers for the items of the first submenu.
    void UpdateCommandUI(CCmdTarget* target);

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
    // Icon and text of one item; derived menus draw other content.
    virtual void DrawItemContent(CDC* dc, const CRect& iconRect, const CRect& textRect, const CString& text, int iconIndex,
                                 BOOL highlighted, BOOL checked);

    // Both icon lists go; they are rebuilt at the next draw.
    void DeleteIconLists();
    void SetIconBitmapId(UINT id) { m_iconBitmapId = id; }
    UINT GetIconBitmapId() const { return m_iconBitmapId; }
    void SetIconSize(int width, int height)
    {
        m_iconWidth = width;
        m_iconHeight = height;
    }
    int GetIconWidth() const { return m_iconWidth; }
    int GetIconHeight() const { return m_iconHeight; }
    int GetFontSize() const { return m_fontSize; }
    // The colour-swatch mode: the icon column shows m_colors[icon index].
    void SetColorSwatches(const CDWordArray& colors);
    BOOL HasColorSwatches() const { return m_colorSwatches; }
    const CNewImageList& GetNormalIcons() const { return m_normalIcons; }
    const CNewImageList& GetHighlightedIcons() const { return m_highlightedIcons; }

    CNewImageList m_normalIcons;
    CNewImageList m_highlightedIcons;
    UINT m_iconBitmapId;
    int m_iconWidth;
    int m_iconHeight;
    int m_fontSize; // tenths of a point
    CMyDWordArray m_colors;
    BOOL m_colorSwatches;

private:
    void BuildIconLists();
    // The item's text as the menu holds it (by command, or by position for submenus).
    CString ItemTextFor(UINT id, UINT_PTR data) const;
};

// With a nonzero flag menu becomes the current popup menu (null: none); returns
// the current one either way.
CMetroMenu* SetActiveMetroMenu(CMetroMenu* menu, BOOL set);

// A list of items shown as a CMetroMenu; the texts are the array's strings.
class CPopupMenuList : public CStringArray {
public:
    // Value of a separator item.
    static constexpr DWORD SEPARATOR = 0xFFFFFE;

    // Fills the list from count strings from firstStringId on (see FillFromStringIds).
    explicit CPopupMenuList(UINT firstStringId = 0, int count = 0);
    ~CPopupMenuList() override;

    // Empties the list, then the translated strings firstStringId + i with value i, no image.
    void FillFromStringIds(UINT firstStringId, int count);
    // One item; imageIndex -1 for none. Returns its index.
    int AddItem(LPCTSTR text, int imageIndex, DWORD value);
    int AddItemById(UINT stringId, int imageIndex, DWORD value);
    void AddSeparator() { AddItem("", -1, SEPARATOR); }

    // Shows the menu at screen (x, y), owned by owner. iconBitmapId 0 keeps the
    // stock icon strip, 0xFFFF shows no icons; fontSize in points (0: the menu's).
    // True when an item was chosen; then selection holds its value, else it is unchanged.
    BOOL Track(DWORD& selection, CWnd* owner, UINT iconBitmapId, int fontSize, int x, int y);
    // Track at the button's left edge, one pixel below it, owned by its parent.
    BOOL TrackBelowButton(DWORD& selection, CWnd* button, UINT iconBitmapId, int fontSize);

    CMyDWordArray m_values;
    CUIntArray m_images; // index + 1, 0 = no image
    CMyDWordArray m_colors;
};
