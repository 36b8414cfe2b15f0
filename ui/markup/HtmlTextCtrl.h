// The library's rich label: an owner-drawn button that lays out its window text
// as markup (bold, underline, links, large and heading fonts, colours, bullets,
// small pictures, rules, right-aligned words, highlight, tabs and breaks). Links
// are hot: a click opens the link's menu below it or sends the control's command
// to the dialog, which asks the control which link it was. An optional arrow
// pair at the start of the text sends the command repeatedly while held.
#pragma once

#include "foundation/RectList.h"
#include "platform/gui/widgets/CButton.h"
#include "ui/NewImageList.h"

#include <vector>

class CDC;

// Timers of the arrow pair's auto-repeat: the first repeat, then the steady one.
constexpr UINT_PTR HTMLTEXT_TIMER_FIRST_REPEAT = 97;
constexpr UINT_PTR HTMLTEXT_TIMER_REPEAT = 96;
// Bitmaps of the pictures ("<iview>", "<igear>", "<itablet>") and of the arrows.
constexpr UINT IDB_MARKUP_PICTURES = 24695;
constexpr UINT IDB_MARKUP_ARROWS = 24691;

class CHtmlTextCtrl : public CButton {
public:
    enum LayoutMode { LAYOUT_DRAW = 0, LAYOUT_HEIGHT = 1, LAYOUT_WIDTH = 2 };

    CHtmlTextCtrl();
    ~CHtmlTextCtrl() override;

    // Lays out text (empty: the window text) in rect: draws it (mode 0) and
    // answers the height used (modes 0 and 1) or the widest line (mode 2). Every
    // layout rebuilds the link areas and sets the line height.
    int LayoutText(CDC* dc, int mode, const CString& text, const RECT& rect);
    static int NextToken(CString& text, CString& token, int& id);
    void DrawBullet(CDC* dc, int paletteIndex, POINT position);
    // The link under a client point, -1 when none (as of the last drawing).
    int HitTestArea(POINT point) const;
    BOOL GetAreaRect(int index, RECT* rect) const;
    // The screen point 4 pixels below the link, at its left (or right) edge.
    void GetPointBelowArea(POINT* point, int index, BOOL rightEdge) const;
    // Shows or hides the arrow pair and redraws at once.
    void SetDropDownButton(BOOL show);
    // The menu resource that a click on link `index` opens (0: the command).
    void SetLinkMenu(int index, UINT menuId);
    // The index of the link under the last press or release, -1 for none.
    int GetClickedLink() const { return m_clickedLink; }
    // The arrow under the pointer while it is held (0 left, 1 right), -1 for none.
    int GetPressedArrow() const { return m_pressedArrow; }
    const CRectList& GetLinkAreas() const { return m_linkAreas; }
    const CRectList& GetArrowAreas() const { return m_arrowAreas; }

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void PreSubclassWindow() override;
    void PostNcDestroy() override;

    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnDestroy() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;

    COLORREF m_bulletBackground;     // the background the picture list was built for
    CNewImageList m_pictures;        // "<iview>", "<igear>", "<itablet>"
    LOGFONT m_font{};                // an empty face means the 9-pt user-interface font
    CNewImageList m_icons;
    int m_symbol = -1;               // icon shown before the text; -1 none
    UINT m_iconResourceId = 0;
    int m_iconSize = 32;
    BOOL m_iconAutoSize = FALSE;
    COLORREF m_borderColor = 0xE6E6E6;
    COLORREF m_backgroundColor = 0xFFFFFF; // 0x010101: transparent
    COLORREF m_textColor = 0;
    COLORREF m_blueColor;
    COLORREF m_dimBlueColor;
    COLORREF m_redColor;
    COLORREF m_greenColor = 0x006400;
    COLORREF m_grayColor = 0xC0C0C0;
    COLORREF m_linkColor;
    COLORREF m_ruleColor;
    COLORREF m_markColor = 0x78DCFF;
    int m_lineHeight = 10;
    HCURSOR m_handCursor = nullptr; // the system's hand, loaded at first use
    BOOL m_selfDeleting = FALSE;
    int m_textHeight = 0; // of the cached text; 0 measures again
    CString m_cachedText;
    BOOL m_bottomAligned = FALSE;
    BOOL m_verticallyCentred = FALSE;
    BOOL m_gradientBackground = FALSE;
    int m_margin = 4;
    BOOL m_centred = FALSE;
    BOOL m_flat;       // flat popup menus
    BOOL m_takesFocus = FALSE;
    BOOL m_framed = FALSE;
    int m_headingSize; // tenths of a point
    int m_largeSize = 100;
    UINT m_pictureAlignment = 4; // DT_VCENTER, DT_BOTTOM, else top
    CWnd* m_notifyWnd = nullptr; // menu commands; null: the parent
    CNewImageList m_arrowList;
    CNewImageList m_arrowHotList;
    BOOL m_arrowsShown = FALSE;
    BOOL m_arrowsEnabled = TRUE;
    COLORREF m_arrowColor;
    int m_arrowSize = 32;
    BOOL m_underlineLinks = TRUE;
    int m_tabPosition = 0;
    int m_naturalArrowSize = 32;
    // A press and a release both off the links of a text with links send the
    // command too (off by default: such a click meant no link).
    BOOL m_clickOffLinks = FALSE;

protected:
    DECLARE_MESSAGE_MAP()

private:
    HCURSOR HandCursor();
    void ShowHand(bool hand);
    bool m_handShown = false;
    void DrawContent(CDC* dc, const CRect& client, bool focused, bool transparent);
    void DrawArrowButtons(CDC* dc, int x, int y, int size);
    void FireArrowCommand(POINT point);
    // The link's menu below it: flat (CMetroMenu) or classic.
    void OpenLinkMenu(int link, UINT menuId);
    void StopRepeat();
    void PostCommand();
    bool HasLinks() const;

    CRectList m_linkAreas;
    CRectList m_arrowAreas;
    std::vector<UINT> m_linkMenus;
    int m_clickedLink = -1;
    int m_pressedLink = -1; // the link under the press, for the release
    bool m_pressed = false; // a press outside the arrows is pending
    int m_pressedArrow = -1;
    BOOL m_captureHeld = FALSE;
    UINT_PTR m_repeatTimer = 0;
    int m_repeatPhase = 0;
    BOOL m_arrowHeld = FALSE;
    CPoint m_lastPoint; // where the pointer was last seen while held
};
