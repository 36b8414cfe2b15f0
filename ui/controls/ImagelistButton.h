// One image of a themed image strip as a button, for the skinner's "<img>" and
// "<imgbt>" markers.
#pragma once

#include "platform/gui/widgets/CButton.h"
#include "ui/NewImageList.h"

// Where the image sits; without either it is at the top.
constexpr UINT IMAGE_BUTTON_VCENTER = 4;
constexpr UINT IMAGE_BUTTON_BOTTOM = 8;

class CImagelistButton : public CButton {
public:
    CImagelistButton();
    ~CImagelistButton() override;

    void SetAutoDelete(BOOL on) { m_autoDelete = on; }
    void SetBackgroundColor(COLORREF color) { m_backgroundColor = color; }
    // The strip the images come from (a resource or stock id); drops the list.
    void SetImageSource(UINT stripId);
    // Resizes the window to a square of the size and drops the list when the size changes.
    void SetImageSize(int size);
    // Selects the image and redraws.
    void SetImage(int index);
    void SetDrawFlags(UINT flags) { m_drawFlags = flags; }
    void SetHandCursor(BOOL on) { m_handCursor = on; }
    int GetImage() const { return m_imageIndex; }
    int GetImageSize() const { return m_imageSize; }
    UINT GetImageSource() const { return m_imageSource; }
    UINT GetDrawFlags() const { return m_drawFlags; }

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnDestroy() override;
    void PostNcDestroy() override;

private:
    COLORREF m_backgroundColor;
    UINT m_imageSource;
    int m_imageSize = 32;
    int m_imageIndex = 0;
    UINT m_drawFlags = 0;
    BOOL m_handCursor = FALSE;
    BOOL m_autoDelete = FALSE;
    CNewImageList m_images;
};
