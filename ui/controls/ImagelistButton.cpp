/*
 * Paints one image of a lazily built image list on a solid background, placed by the draw flags.
 * The setters that change the strip or the size empty the list, so the next paint rebuilds it.
 */
#include "ui/controls/ImagelistButton.h"

#include "platform/gui/painting/CPaintDC.h"
#include "ui/Theme.h"

CImagelistButton::CImagelistButton()
    : m_backgroundColor(GetThemeColor(4)), m_imageSource(static_cast<UINT>(GetThemeResourceId(8)))
{
}

CImagelistButton::~CImagelistButton() = default;

void CImagelistButton::SetImageSource(UINT stripId)
{
    if (stripId != m_imageSource)
        m_images.DeleteImageList();
    m_imageSource = stripId;
}

void CImagelistButton::SetImageSize(int size)
{
    if (size != m_imageSize)
        m_images.DeleteImageList();
    m_imageSize = size;
    // Before the window exists, only the size is stored.
    if (::IsWindow(m_hWnd))
        SetWindowPos(nullptr, 0, 0, size, size, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CImagelistButton::SetImage(int index)
{
    m_imageIndex = index;
    if (::IsWindow(m_hWnd)) {
        Invalidate();
        UpdateWindow();
    }
}

void CImagelistButton::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, m_backgroundColor);
    if (m_images.IsEmpty())
        m_images.CreateFromThemedBitmap(m_imageSource, m_backgroundColor, m_imageSize);
    int y = rc.top;
    // VCENTER is tested first, so it wins when both flags are set. With a height of 40 and a size
    // of 32, y is 4.
    if (m_drawFlags & IMAGE_BUTTON_VCENTER)
        y = rc.top + (rc.Height() - m_imageSize) / 2;
    else if (m_drawFlags & IMAGE_BUTTON_BOTTOM)
        y = rc.bottom - m_imageSize;
    m_images.Draw(&dc, m_imageIndex, rc.left, y);
}

BOOL CImagelistButton::OnEraseBkgnd(CDC*) { return TRUE; }

BOOL CImagelistButton::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    // Outside the client area, the base button's cursor handling applies.
    if (m_handCursor && hitTest == HTCLIENT) {
        ::SetCursor(LoadStandardCursor(IDC_HAND));
        return TRUE;
    }
    return CButton::OnSetCursor(wnd, hitTest, message);
}

void CImagelistButton::OnDestroy()
{
    m_images.DeleteImageList();
    CButton::OnDestroy();
}

void CImagelistButton::PostNcDestroy()
{
    if (m_autoDelete)
        delete this;
}
