// The library's owner-drawn push button: a rounded face in the theme's button
// colours that lights up while the pointer is over it, with an optional arrow
// or drop-down zone at its right edge. Clicks reach the parent as BN_CLICKED.
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/widgets/CButton.h"
#include "ui/NewImageList.h"

// Two 16 by 8 arrow images, white on black (recoloured to the face colours).
constexpr UINT IDB_BUTTON_ARROWS = 24675;

// What the markers at the start of a button caption ask for.
struct ButtonCaption {
    CString text;
    bool left = false; // "<left>": left-aligned instead of centred
    bool big = false;  // "<big>": 10 points instead of 9
    bool bold = false; // "<b>"
};

class CNewButtonCtrl2 : public CButton {
public:
    CNewButtonCtrl2();
    ~CNewButtonCtrl2() override;

    // Deletes the object when its window goes (the skinner's controls).
    void SetAutoDelete(BOOL on) { m_autoDelete = on; }
    // Set by the owner after creation.
    void SetDropDownZone(BOOL on) { m_dropDownZone = on; }
    void SetArrow(BOOL on) { m_arrow = on; }
    // The first arrow image (down) instead of the second (up).
    void SetArrowChoice(BOOL first) { m_arrowChoice = first; }
    // Whether the last press (and release) was in the drop-down zone.
    BOOL IsPressedInZone() const { return m_pressedInZone; }
    // The image before the text in the classic mode (-1: none).
    void SetImageIndex(int index) { m_imageIndex = index; }
    void SetColors(COLORREF border, COLORREF fill, COLORREF hotFill)
    {
        m_borderColor = border;
        m_fillColor = fill;
        m_hotFillColor = hotFill;
    }
    BOOL IsHot() const { return m_hot; }

    // The markers "<left>", "<big>" and "<b>", tested in this order, each only
    // at the very start of what is left of the caption.
    static ButtonCaption ParseCaption(const CString& caption);
    // The two face colours (top, bottom) and the text colour of a base colour.
    static void FaceColors(COLORREF base, bool disabled, COLORREF* top, COLORREF* bottom, COLORREF* text);

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void PostNcDestroy() override;

private:
    // The parent dialog's default id is this button's.
    bool IsDefaultButton() const;
    void UpdateHover(CPoint point);
    bool InDropDownZone(CPoint point) const;
    void DrawFlat(CDC* dc, const CRect& rc, UINT state);
    void DrawClassic(CDC* dc, const CRect& rc, UINT state);
    void BuildArrowImages();
    void Redraw();

    COLORREF m_borderColor;
    COLORREF m_fillColor;
    COLORREF m_textColor;
    COLORREF m_disabledFrameColor;
    COLORREF m_disabledFillColor;
    COLORREF m_disabledTextColor;
    COLORREF m_hotFillColor;
    COLORREF m_hotTextColor;
    BOOL m_hot = FALSE;
    BOOL m_autoDelete = FALSE;
    int m_imageIndex = -1;
    CNewImageList m_images; // the two arrows
    CNewImageList m_menuIcons; // the classic mode's images
    BOOL m_dropDownZone = FALSE;
    BOOL m_arrow = FALSE;
    BOOL m_pressedInZone = FALSE;
    BOOL m_arrowChoice = FALSE;
};
