// A flat button of the skinner's "<colored>" marker: white with a line along its
// top edge, lit in the selection colours while the pointer is over it. A colour
// word in the caption gives it a palette colour instead.
#pragma once

#include "platform/gui/widgets/CButton.h"
#include "ui/NewImageList.h"

class CColoredButton : public CButton {
public:
    CColoredButton();
    ~CColoredButton() override;

    // Takes the colours of the colour words "<blue>", "<green>", "<red>",
    // "<yellow>" and "<orange>" found in the caption (a later word wins) and
    // removes the words from the caption.
    void ApplyColorTag();

    void SetAutoDelete(BOOL on) { m_autoDelete = on; }
    void SetColors(COLORREF background, COLORREF frame, COLORREF text)
    {
        m_backgroundColor = background;
        m_frameColor = frame;
        m_textColor = text;
    }
    void SetHotColors(COLORREF fill, COLORREF text)
    {
        m_hotFillColor = fill;
        m_hotTextColor = text;
    }
    // A 24-pixel image of a themed strip before the text (index -1: none).
    void SetImage(UINT stripId, int index);
    COLORREF GetBackgroundColor() const { return m_backgroundColor; }
    COLORREF GetFrameColor() const { return m_frameColor; }
    COLORREF GetTextColor() const { return m_textColor; }
    BOOL IsHot() const { return m_hot; }

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnDestroy() override;
    void PostNcDestroy() override;

private:
    bool Inside(CPoint point) const;
    void Redraw();

    COLORREF m_backgroundColor = 0xFFFFFF;
    COLORREF m_frameColor;
    COLORREF m_textColor = 0x1E1E1E;
    COLORREF m_hotFillColor;
    COLORREF m_hotTextColor;
    BOOL m_autoDelete = FALSE;
    BOOL m_hot = FALSE;
    BOOL m_pressed = FALSE;
    UINT m_imageStrip = 0;
    int m_imageIndex = -1;
    CNewImageList m_images;
};
