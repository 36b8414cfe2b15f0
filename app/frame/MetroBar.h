// The tile bar across the top of the main window: the current page's tiles
// (command tiles with image and label, image-only and text-only tiles,
// separators, drop-down tiles) in a left and a right group.
#pragma once

#include "foundation/Collections.h"
#include "platform/gui/kernel/CCmdTarget.h"
#include "platform/gui/kernel/CRect.h"
#include "platform/gui/widgets/CButton.h"
#include "platform/gui/widgets/CControlBar.h"

#include <memory>
#include <vector>

// One tile of the bar.
class CMetroBarItem {
public:
    int m_kind = 0; // 1 command tile, 0 separator
    int m_imageIndex = -1;
    UINT m_command = 0;
    UINT m_menuId = 0; // 0 none; 0xFFFE the page supplies the menu
    CString m_label;
    int m_enabled = 1;
    int m_checked = 0;
    CRect m_rect;
    int m_width = 0;
    int m_group = 0; // 2 = right group
    int m_pageDrawsImage = 0;
    int m_dropDownArrow = 0;
    int m_visible = 1;
};

// The owner-drawn control inside the bar that draws and runs the tiles.
class CMetroBarCtrl : public CButton {
public:
    CMetroBarCtrl();
    ~CMetroBarCtrl() override;

    void SetItems(const CMyUIntArray& commands, const CMyUIntArray& styles, const CMyUIntArray& imageOnly);
    int AddItem(UINT command, UINT style, UINT imageOnly);
    void SetItemMenu(UINT command, UINT menuId);
    void EnableItem(UINT command, BOOL enable);
    void CheckItem(UINT command, BOOL check);
    void SetItemText(UINT command, LPCTSTR text);
    // The tile with that command, or an empty spare tile (rectangle 0, 0, 0, 0).
    CMetroBarItem* GetItem(UINT command);
    void ShowItemMenu(UINT command, CWnd* target);
    void UpdateCommandStates(CCmdTarget* target, BOOL disableIfNoHandler);
    CSize GetBarSize() const;
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    CMetroBarItem* GetItemAt(int index) { return index >= 0 && index < GetItemCount() ? m_items[index].get() : nullptr; }

private:
    std::vector<std::unique_ptr<CMetroBarItem>> m_items;
    CMetroBarItem m_spare;
};

// The dialog bar (template 24670) docked at the top of the frame.
class CMetroBar : public CDialogBar {
public:
    CMetroBar();
    ~CMetroBar() override;
    CMetroBarCtrl& GetBarCtrl() { return m_ctrl; }

private:
    CMetroBarCtrl m_ctrl;
};
