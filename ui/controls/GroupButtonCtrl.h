// A group box drawn by the library: a rounded frame with the caption set into
// its top edge. "<fill>" in the caption fills the frame, "<h1>" and "<b>" change
// the caption font.
#pragma once

#include "platform/gui/widgets/CButton.h"

class CGroupButtonCtrl : public CButton {
public:
    CGroupButtonCtrl();

    void SetAutoDelete(BOOL on) { m_autoDelete = on; }
    // The colour the skinner hands over: the fill and the caption's background.
    void SetColor(COLORREF color) { m_fillColor = color; }
    COLORREF GetColor() const { return m_fillColor; }
    // The face of the caption font (its size comes from the markers).
    void SetLogFont(const LOGFONT& lf) { m_logFont = lf; }

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void PostNcDestroy() override;

private:
    COLORREF m_frameColor;
    COLORREF m_fillColor;
    COLORREF m_textColor;
    LOGFONT m_logFont{};
    BOOL m_autoDelete = FALSE;
};
