// A horizontal rule of the skinner's "<line>" and "<grayline>" markers.
#pragma once

#include "platform/gui/widgets/CButton.h"

class CLineCtrl : public CButton {
public:
    CLineCtrl();

    void SetAutoDelete(BOOL on) { m_autoDelete = on; }
    void SetBackgroundColor(COLORREF color) { m_backgroundColor = color; }
    void SetLineColor(COLORREF color) { m_lineColor = color; }
    // The pen width of the line in pixels.
    void SetLineStyle(int style) { m_lineStyle = style; }
    COLORREF GetBackgroundColor() const { return m_backgroundColor; }
    COLORREF GetLineColor() const { return m_lineColor; }
    int GetLineStyle() const { return m_lineStyle; }

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    // Clicks end here.
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void PostNcDestroy() override;

private:
    COLORREF m_backgroundColor;
    COLORREF m_lineColor;
    int m_lineStyle;
    BOOL m_autoDelete = FALSE;
};
