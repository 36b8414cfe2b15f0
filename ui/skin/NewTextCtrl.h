// The plain label the skinner makes for "<text>" and "<head>": one block of text
// drawn by DrawMarkupLabel on its own background, optionally framed.
#pragma once

#include "platform/gui/widgets/CButton.h"

class CNewTextCtrl : public CButton {
public:
    CNewTextCtrl();

    // An empty face name takes the 9-pt user-interface font at the first draw.
    void SetLogFont(const LOGFONT& font) { m_font = font; }
    const LOGFONT& GetLogFont() const { return m_font; }
    // 0x010101 as background: transparent, the parent paints under the label.
    void SetColors(COLORREF background, COLORREF text);
    COLORREF GetBackgroundColor() const { return m_background; }
    COLORREF GetTextColor() const { return m_textColor; }
    // A frame colour of 0 draws no frame even with the frame switched on.
    void SetFrame(BOOL frame, COLORREF color = 0, int width = 1);
    BOOL HasFrame() const { return m_frame; }
    void SetFormat(UINT format) { m_format = format; }
    UINT GetFormat() const { return m_format; }
    void SetLeftIndent(int indent) { m_leftIndent = indent; }
    int GetLeftIndent() const { return m_leftIndent; }
    // The object deletes itself once its window is gone.
    void SetSelfDeleting(BOOL selfDeleting) { m_selfDeleting = selfDeleting; }
    BOOL IsSelfDeleting() const { return m_selfDeleting; }

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    // DrawItem covers the whole control, or leaves it to the parent when transparent.
    BOOL OnEraseBkgnd(CDC* dc) override;

protected:
    // The label draws itself: the button becomes owner-drawn.
    void PreSubclassWindow() override;
    void PostNcDestroy() override;

private:
    LOGFONT m_font{};
    COLORREF m_background;
    COLORREF m_textColor;
    COLORREF m_frameColor = 0;
    int m_frameWidth = 1;
    BOOL m_selfDeleting = FALSE;
    BOOL m_frame = FALSE;
    UINT m_format = DT_VCENTER;
    int m_leftIndent = 0;
};
