// A one-line or wrapped text field with an optional small icon and an optional
// context menu, used as a page's header line.
#pragma once

#include "platform/gui/widgets/CButton.h"
#include "ui/NewImageList.h"

class CTextWnd : public CButton {
public:
    CTextWnd();
    ~CTextWnd() override;

    // Drops the image list and builds one of 16 by 16 images from the bitmap (0: none).
    void SetImageStrip(UINT bitmapId);
    bool HasImages() const { return m_images.GetSafeHandle() != nullptr && m_images.GetImageCount() > 0; }

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void OnContextMenu(CWnd* wnd, CPoint point) override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void PostNcDestroy() override;

    UINT m_alignment = 0; // DrawText alignment flags
    COLORREF m_textColor;
    COLORREF m_backgroundColor;
    BOOL m_bold = FALSE; // with the window's own font
    int m_imageIndex = -1;
    UINT m_contextMenuId = 0;
    BOOL m_wordWrap = FALSE;
    int m_fontSize = 0; // tenths of a point; 0: the window's own font
    BOOL m_autoDelete = FALSE;
    int m_insetX = 3;
    int m_insetY = 1;

private:
    CNewImageList m_images;
};
