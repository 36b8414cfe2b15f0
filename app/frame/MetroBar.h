// The tile bar across the top of the main window: the current page's tiles
// (command tiles with image and label, image-only and text-only tiles,
// separators, drop-down tiles) in a left and a right group. The bar is a dialog
// bar (CMetroBar) with an owner-drawn control (CMetroBarCtrl) that draws and
// runs the tiles; update handlers reach the tiles through CMetroUI.
#pragma once

#include "foundation/Collections.h"
#include "platform/gui/kernel/CCmdTarget.h"
#include "platform/gui/kernel/CRect.h"
#include "platform/gui/kernel/CToolTipCtrl.h"
#include "platform/gui/widgets/CButton.h"
#include "platform/gui/widgets/CControlBar.h"
#include "ui/NewImageList.h"

#include <memory>
#include <vector>

class CDC;

// The dialog bar's template and its two tile controls.
constexpr UINT IDD_METRO_BAR = 24670;
constexpr int IDC_METRO_BAR_TILES = 49353;
constexpr int IDC_METRO_BAR_WINDOW_BUTTONS = 49354;
// The strip of the drop-down arrow (up and down arrow, 16 pixels each).
constexpr UINT IDB_METRO_BAR_ARROWS = 24675;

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

    bool IsCommand() const { return m_kind == 1 && m_command != 0; }
    bool HasImage() const { return m_imageIndex >= 0 || m_pageDrawsImage != 0; }
};

// The owner-drawn control inside the bar that draws and runs the tiles.
class CMetroBarCtrl : public CButton {
public:
    CMetroBarCtrl();
    ~CMetroBarCtrl() override;

    void SetItems(const CMyUIntArray& commands, const CMyUIntArray& styles, const CMyUIntArray& imageOnly);
    // The new tile's index; -1 when it could not be added.
    int AddItem(UINT command, UINT style, UINT imageOnly);
    void SetItemMenu(UINT command, UINT menuId);
    void EnableItem(UINT command, BOOL enable);
    void CheckItem(UINT command, BOOL check);
    void SetItemText(UINT command, LPCTSTR text);
    // The tile with that command, or an empty spare tile (rectangle 0, 0, 0, 0).
    CMetroBarItem* GetItem(UINT command);
    // Opens the tile's drop-down menu below it; the menu's commands go to target
    // (null: the main window). Returns when the menu has closed.
    void ShowItemMenu(UINT command, CWnd* target);
    void UpdateCommandStates(CCmdTarget* target, BOOL disableIfNoHandler);
    CSize GetBarSize() const;
    // The width all tiles take side by side: the left group and the right one
    // meet without overlapping in a control this wide.
    int GetTilesWidth() const;
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    CMetroBarItem* GetItemAt(int index) { return index >= 0 && index < GetItemCount() ? m_items[index].get() : nullptr; }

    using CWnd::Attach;
    // Takes over the template's button with that id, loads the images and makes
    // the tooltips. FALSE when there is no such item.
    BOOL Attach(UINT id, CWnd* parent);
    // The colours follow from the bar colour; existing images are rebuilt in them.
    void SetColorScheme(COLORREF barColor);
    // Tile widths and places from the labels, images and the client width.
    void CalcLayout();
    // The enabled command tile under a client point, -1 for none.
    int HitTest(CPoint point) const;
    // Image size, padding, vertical padding, horizontal and vertical inset (the
    // window-button control is smaller than the page tiles).
    void SetMetrics(CSize imageSize, int padding, int verticalPadding, int horizontalInset, int verticalInset);
    void ShowLabels(BOOL show) { m_showLabels = show ? 1 : 0; }
    // Commands go to this window while it exists (null: the parent frame).
    void SetCommandTarget(CWnd* target) { m_commandTarget = target; }

    int GetHotItem() const { return m_hot; }
    int GetPressedItem() const { return m_pressed; }
    UINT GetMenuOpenCommand() const { return m_menuOpenCommand; }
    CToolTipCtrl& GetToolTip() { return m_toolTip; }
    COLORREF GetBarColor() const { return m_barColor; }
    COLORREF GetHotColor() const { return m_hotColor; }
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF GetDisabledTextColor() const { return m_disabledTextColor; }
    COLORREF GetFrameColor() const { return m_frameColor; }
    COLORREF GetPressedFrameColor() const { return m_pressedFrameColor; }
    CSize GetImageSize() const { return m_imageSize; }
    // Whether the hot or disabled pictures were made: they wait for the first tile drawn so.
    BOOL HasMadeStateImages() const;
    int GetPadding() const { return m_padding; }
    int GetHorizontalInset() const { return m_horizontalInset; }
    int GetVerticalInset() const { return m_verticalInset; }
    int GetImageGap() const { return m_imageGap; }

    // The label a tile of that command shows: the short name after "\n".
    static CString LabelOfString(const CString& text);
    // The tooltip of a tile: the prompt before "\n" for a tile with a label, else
    // the short name (the prompt when there is none); empty without a string.
    static CString ToolTipOfString(const CString& text, BOOL hasLabel);

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnDestroy() override;

private:
    // The measures of the bar font, unless SetMetrics gave others.
    void EnsureMetrics();
    void BuildImageLists();
    // Themed: the strip in the first colour as the themed bitmaps load (the
    // second chosen by the load); Disabled: its ink in the second colour on the
    // bar; Plain and PlainDisabled: the stock strip in its own colours.
    enum class StripUse { Themed, Disabled, Plain, PlainDisabled };
    // One image list from a strip loaded in the two colours, scaled to the image height.
    void BuildStripList(CNewImageList& list, UINT id, COLORREF first, COLORREF second, StripUse use);
    // A hot or disabled list is made at the first tile drawn in that state: the
    // first paint of a bar seldom shows one, and each costs a recolour and a scale.
    struct PendingStrip {
        UINT id = 0;
        COLORREF first = 0;
        COLORREF second = 0;
        StripUse use = StripUse::Themed;
        bool pending = false;
    };
    void DeferStripList(CNewImageList& list, PendingStrip& pending, PendingStrip strip);
    CNewImageList& StripListFor(CNewImageList& list, PendingStrip& pending);
    // The strip of such a list, made once for all bars and kept; null when it cannot be made.
    CNewBitmapX* StripOf(UINT id, COLORREF first, COLORREF second, StripUse use, int size) const;
    // The strip loaded in the colours and adapted to its use, at its own size.
    bool LoadStrip(CNewBitmapX& strip, UINT id, COLORREF first, COLORREF second, StripUse use) const;
    void RebuildToolTips();
    void Redraw();
    // After the tiles' widths changed: the frame asks the bar for its size limits again.
    void TellFrameOfWidth();
    void UpdateCapture();
    void DrawTile(CDC* dc, int index);
    // The window tile commands and menus go to when no other is named.
    CWnd* MainWindow() const;
    CWnd* CommandTarget() const;

    BOOL m_metricsSet = FALSE;
    CSize m_imageSize;
    int m_fontSize = 90;
    int m_padding = 0;
    int m_verticalPadding = 0;
    int m_horizontalInset = 0;
    int m_verticalInset = 0;
    int m_imageGap = 0;
    int m_showLabels = 1;
    UINT m_tileBitmapId;
    CNewImageList m_images;
    CNewImageList m_hotImages;
    CNewImageList m_disabledImages;
    PendingStrip m_hotPending;
    PendingStrip m_disabledPending;
    CNewImageList m_arrows;
    COLORREF m_barColor = 0;
    COLORREF m_hotColor = 0;
    COLORREF m_textColor = 0;
    COLORREF m_disabledTextColor = 0;
    COLORREF m_frameColor = 0;
    COLORREF m_pressedFrameColor = 0;
    int m_barWidth = 0;
    int m_barHeight = 0;
    int m_hot = -1;
    int m_pressed = -1;
    std::vector<std::unique_ptr<CMetroBarItem>> m_items;
    CMetroBarItem m_spare;
    CToolTipCtrl m_toolTip;
    int m_toolCount = 0;
    UINT m_menuOpenCommand = 0;
    CWnd* m_commandTarget = nullptr;
    BOOL m_captured = FALSE;
    int m_toldTilesWidth = -1;
};

// The command update of one tile: what an update handler sets goes to the tile.
class CMetroUI : public CCmdUI {
public:
    CMetroUI(CMetroBarCtrl* ctrl, UINT command);
    void Enable(BOOL on = TRUE) override;
    void SetCheck(int check = 1) override;
    void SetText(LPCTSTR text) override;

private:
    void Repaint();
    CMetroBarCtrl* m_ctrl;
};

// The dialog bar (template 24670) docked at the top of the frame.
class CMetroBar : public CDialogBar {
public:
    CMetroBar();
    ~CMetroBar() override;
    CMetroBarCtrl& GetBarCtrl() { return m_ctrl; }
    CMetroBarCtrl& GetWindowButtons() { return m_windowButtons; }
    // The narrowest bar whose tiles do not overlap: margins, tiles and the window
    // buttons when they show.
    int GetMinimumWidth() const;

    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnDestroy() override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

private:
    CMetroBarCtrl m_ctrl;
    CMetroBarCtrl m_windowButtons;
    int m_barWidth = 0;
    int m_barHeight = 0;
    int m_windowButtonsShown = 0;
    int m_leftMargin = 0;
    int m_topMargin = 0;
    int m_rightMargin = 0;
    int m_bottomMargin = 0;
};
