// The owner-drawn tab strip: its tabs are the window text split at "|". It
// draws as page tabs (style 0) or as a row of segmented buttons (style 1), and
// tells its owner of a click by BN_CLICKED, after which the owner reads the
// selected tab.
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/kernel/CRect.h"
#include "ui/controls/HookButton.h"

constexpr int TAB_MAX_TABS = 30;
// Layout option bits.
constexpr UINT TAB_OPTION_RIGHT_TO_LEFT = 2;
constexpr UINT TAB_OPTION_BOTTOM = 8;

class CFont;
class CXFont;

class CMyTabCtrl : public HookButton {
public:
    CMyTabCtrl();
    ~CMyTabCtrl() override;

    // The first tab whose rectangle holds the client point; -1 for none or while
    // a layout is pending.
    int HitTest(CPoint point) const;
    // Selects the tab, redrawing when the selection changes.
    void SetCurSel(int index);
    int GetCurSel() const { return m_selected; }
    int GetHotItem() const { return m_hot; }
    int GetTabCount() const { return m_tabCount; }
    CRect GetTabRect(int index) const;
    CString GetTabTitle(int index) const;
    void EnableTab(int index, BOOL enable);
    void SetTabColor(int index, COLORREF color);
    bool IsLayoutNeeded() const { return m_layoutNeeded != FALSE; }
    // Lays the tabs out now with the DC's measures (the screen when null).
    void Layout(CDC* dc = nullptr);

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void PostNcDestroy() override;

    int m_style = 0;            // 0 tabs, else segmented buttons
    BOOL m_rightToLeft = FALSE;
    BOOL m_hoverTracking = TRUE;
    UINT m_options = TAB_OPTION_BOTTOM;
    COLORREF m_buttonColor = 0;        // 0: none
    COLORREF m_selectedTextColor = 0;  // text of the selected button; 0: none
    COLORREF m_tabColor;               // theme colour 56
    COLORREF m_tabTextColor;           // theme colour 57
    COLORREF m_backgroundColor;        // theme colour 0
    COLORREF m_textColor2;             // theme colour 1
    COLORREF m_separatorColor;         // theme colour 55
    COLORREF m_outlineColor;           // theme colour 54
    BOOL m_autoDelete = FALSE;
    int m_fontSize = 90; // tenths of a point
    HCURSOR m_handCursor;

private:
    void Redraw();
    void CreateFonts(CXFont& regular, CXFont& bold) const;
    void DrawTabs(CDC* dc, const CRect& client, CFont& regular, CFont& bold);
    void DrawButtons(CDC* dc, const CRect& client, CFont& regular);
    void FillTab(CDC* dc, int index, const CRect& rc);

    BOOL m_layoutNeeded = TRUE;
    int m_selected = 0;
    int m_hot = -1;
    CString m_titles[TAB_MAX_TABS];
    CRect m_rects[TAB_MAX_TABS];
    COLORREF m_colors[TAB_MAX_TABS] = {};
    BOOL m_enabled[TAB_MAX_TABS];
    int m_tabCount = 0;
};
