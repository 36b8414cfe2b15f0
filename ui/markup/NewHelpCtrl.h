// The help panel at the side of a dialog: a short markup text (a heading and a
// few paragraphs, or the hint of the focused field) and a small square that
// collapses the panel to a narrow strip and expands it again. A click on the
// square or a link tells the dialog (the button's command, the panel's id); the
// dialog keeps the switch for all dialogs and lays the panel out.
#pragma once

#include "foundation/RectList.h"
#include "platform/gui/widgets/CButton.h"
#include "ui/NewImageList.h"

class CDC;

// The expand and collapse pictures, side by side.
constexpr UINT IDB_HELP_TOGGLE = 24660;

class CNewHelpCtrl : public CButton {
public:
    CNewHelpCtrl();
    ~CNewHelpCtrl() override;

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    // Lays out and draws the window text in rect; the height used.
    int LayoutText(CDC* dc, const RECT& rect);
    // The hot area under a client point (0 the toggle square, then the links), -1 none.
    int HitTest(POINT point) const;
    static int NextToken(CString& text, CString& token, int& id);

    int GetHotIndex() const { return m_hotIndex; }
    const CRectList& GetHotAreas() const { return m_hotAreas; }
    int GetLineHeight() const { return m_lineHeight; }
    // The toggle square's side in pixels.
    static int IconSize();

    void PreSubclassWindow() override;
    void PostNcDestroy() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnDestroy() override;
    void OnLButtonDown(UINT flags, CPoint point) override;

    COLORREF m_backgroundColor = 0xFFFFFF; // 0x010101: the dialog's background shows
    COLORREF m_textColor;
    COLORREF m_headingColor;
    COLORREF m_disabledLinkColor = 0xC0C0C0;
    COLORREF m_linkColor;
    COLORREF m_borderColor;
    HCURSOR m_handCursor = nullptr; // the system's hand, loaded at first use
    BOOL m_selfDeleting = FALSE;
    BOOL m_collapsed = FALSE;

protected:
    DECLARE_MESSAGE_MAP()

private:
    HCURSOR HandCursor();
    void ShowHand(bool hand);
    bool m_handShown = false;
    int m_hotIndex = -1;
    CRectList m_hotAreas;
    int m_lineHeight = 10;
    CNewImageList m_images;
};
