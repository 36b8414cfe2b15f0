#include "ui/controls/PdfViewer.h"

#include "print/PdfDirectFile.h"
#include "print/Saturate.h"

#include "foundation/Language.h"
#include "foundation/WinHelpers.h"
#include "platform/gui/painting/CDC.h"
#include "ui/Theme.h"

#include <algorithm>
#include <utility>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLabelColor = 0x505050;
constexpr int kLabelInset = 10;
constexpr int kLineStep = 10;
constexpr int kPageStep = 30;
constexpr int kWheelDivisor = -5;

} // namespace

CPdfViewer::CPdfViewer() : m_frameColor(GetThemeColor(6)) {}

CPdfViewer::~CPdfViewer() = default;

BOOL CPdfViewer::SubclassViewer(UINT id, CWnd* dialog)
{
    return dialog != nullptr && SubclassDlgItemWithVScroll(id, dialog);
}

BOOL CPdfViewer::OpenFile(const CString& path)
{
    m_fileName = path;
    m_pageCount = 0;
    m_scrollPos = 0;
    m_scrollMax = 0;
    m_layoutNeeded = TRUE;
    m_cachedPage = -2;
    m_pictures[0].reset();
    m_pictures[1].reset();
    return m_document.Load(path);
}

void CPdfViewer::Redraw()
{
    if (!::IsWindow(m_hWnd))
        return;
    Invalidate();
    UpdateWindow();
}

BOOL CPdfViewer::PrintFile()
{
    CPdfDirectFile file;
    if (!file.Open(m_fileName))
        return FALSE;
    const BOOL printed = file.Print(this);
    file.Close();
    return printed;
}

void CPdfViewer::SetMaxPageWidth(int width)
{
    m_maxPageWidth = width;
    m_layoutNeeded = TRUE;
}

CPoint CPdfViewer::GetPageOrigin(int index) const
{
    CRect client;
    GetClientRect(&client);
    return CPoint(client.left + (client.Width() - m_shownWidth) / 2, client.top - m_scrollPos + index * m_shownHeight);
}

void CPdfViewer::Layout()
{
    // The scroll bar coming or going changes the client's width: once more
    // then, so the pages are not rendered for a width they are not shown at.
    for (int pass = 0; pass < 2; ++pass) {
        CRect before;
        GetClientRect(&before);
        LayoutForClient();
        CRect after;
        GetClientRect(&after);
        if (after.Size() == before.Size())
            break;
    }
    m_layoutNeeded = FALSE;
}

void CPdfViewer::LayoutForClient()
{
    m_pageCount = m_document.IsLoaded() ? m_document.GetPageCount() : 0;
    m_cachedPage = -2;
    m_pictures[0].reset();
    m_pictures[1].reset();
    m_spare.reset();
    m_document.GetPageSize(m_pageWidth, m_pageHeight);
    double exactHeight = 0;
    m_document.GetPageSize(m_exactPageWidth, exactHeight);

    CRect client;
    GetClientRect(&client);
    const int clientWidth = std::max(0, client.Width());
    m_shownWidth = m_maxPageWidth > 0 && m_maxPageWidth < clientWidth ? m_maxPageWidth : clientWidth;
    // A file that failed, a page without a size or a control without a width
    // shows nothing: no page is laid out and nothing divides by zero.
    if (m_pageCount <= 0 || m_pageWidth <= 0 || m_pageHeight <= 0 || m_shownWidth <= 0) {
        m_pageCount = 0;
        m_shownWidth = 0;
        m_shownHeight = 0;
    } else {
        m_shownHeight = std::max(1, SaturatingTruncate(static_cast<double>(m_pageHeight) * m_shownWidth / m_pageWidth));
    }

    const double content = static_cast<double>(m_pageCount) * m_shownHeight - client.Height();
    m_scrollMax = content > 0 ? SaturatingTruncate(content) : 0;
    m_scrollPos = std::clamp(m_scrollPos, 0, m_scrollMax);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = m_scrollMax;
    si.nPage = 1;
    si.nPos = m_scrollPos;
    SetScrollInfo(SB_VERT, &si, TRUE);
}

void CPdfViewer::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = dis != nullptr ? CDC::FromHandle(dis->hDC) : nullptr;
    if (dc == nullptr)
        return;
    if (m_layoutNeeded)
        Layout();
    CRect client;
    GetClientRect(&client);
    if (client.Width() <= 0 || client.Height() <= 0)
        return;
    if (m_canvas.GetSize() != client.Size()) {
        m_canvas.Release();
        if (!m_canvas.Create(dc, client.Width(), client.Height())) {
            dc->FillSolidRect(&client, m_backgroundColor);
            return;
        }
    }
    if (m_shownHeight <= 0) {
        m_canvas.FillSolidRect(0, 0, client.Width(), client.Height(), m_backgroundColor);
    } else {
        // The background around the pages only: their pictures cover the rest.
        const int x = client.left + (client.Width() - m_shownWidth) / 2;
        m_canvas.FillSolidRect(0, 0, x, client.Height(), m_backgroundColor);
        m_canvas.FillSolidRect(x + m_shownWidth, 0, client.Width() - x - m_shownWidth, client.Height(), m_backgroundColor);
        // Only the pages that overlap the client area.
        const int first = std::max(0, m_scrollPos / m_shownHeight);
        int bottom = client.top;
        for (int i = first; i < m_pageCount; ++i) {
            const int y = client.top - m_scrollPos + i * m_shownHeight;
            if (y >= client.bottom)
                break;
            if (y + m_shownHeight <= client.top)
                continue;
            if (!RenderPages(&m_canvas, i, x, y))
                m_canvas.FillSolidRect(x, y, m_shownWidth, m_shownHeight, kWhite);
            bottom = y + m_shownHeight;
        }
        if (bottom < client.bottom)
            m_canvas.FillSolidRect(x, bottom, m_shownWidth, client.bottom - bottom, m_backgroundColor);
    }
    dc->BitBlt(client.left, client.top, client.Width(), client.Height(), &m_canvas, 0, 0, SRCCOPY);
}

BOOL CPdfViewer::RenderPages(CDC* dc, int index, int x, int y)
{
    if (index != m_cachedPage && index != m_cachedPage + 1) {
        const int old = m_cachedPage;
        int c = index > m_cachedPage + 1 ? index - 1 : index;
        c = std::clamp(c, 0, std::max(0, m_pageCount - 1));
        if (c == old + 1) {
            Recycle(m_pictures[0]);
            m_pictures[0] = std::move(m_pictures[1]);
        } else if (c == old - 1) {
            Recycle(m_pictures[1]);
            m_pictures[1] = std::move(m_pictures[0]);
        } else if (c != old) {
            Recycle(m_pictures[0]);
            Recycle(m_pictures[1]);
        }
        m_cachedPage = c;
    }
    for (int k = 0; k < 2; ++k)
        if (!m_pictures[k] && m_cachedPage + k < m_pageCount)
            m_pictures[k] = RenderPicture(dc, m_cachedPage + k);
    const int slot = index - m_cachedPage;
    if (slot < 0 || slot > 1 || !m_pictures[0] || !m_pictures[slot])
        return FALSE;
    return m_pictures[slot]->DrawTo(dc, x, y);
}

void CPdfViewer::Recycle(std::unique_ptr<CBitmapDC>& picture)
{
    if (picture && !m_spare)
        m_spare = std::move(picture);
    picture.reset();
}

std::unique_ptr<CBitmapDC> CPdfViewer::RenderPicture(CDC* dc, int index)
{
    // The picture that left the cache is drawn over: a fresh bitmap of a page's
    // size costs more than rendering into one that exists.
    std::unique_ptr<CBitmapDC> picture = std::move(m_spare);
    if (!picture || picture->GetSize() != CSize(m_shownWidth, m_shownHeight)) {
        picture = std::make_unique<CBitmapDC>();
        if (!picture->Create(dc, m_shownWidth, m_shownHeight))
            return nullptr;
    }
    m_rendered.push_back(index);
    // White first: a page smaller than the first one covers only part of the
    // picture, and a page that fails shows nothing.
    picture->FillSolidRect(0, 0, m_shownWidth, m_shownHeight, kWhite);
    // The engine makes a page ceil(points x dpi / 72) pixels wide; a resolution
    // from the truncated width (595 of an A4 page's 595.28 points) comes out one
    // pixel wider than the picture, which then takes a copy instead of the
    // pixels going straight in. A quarter pixel less than the shown width from
    // the whole width lands on it, rounding and all.
    const double width = m_exactPageWidth > 0 ? m_exactPageWidth : m_pageWidth;
    m_document.RenderPage(picture.get(), index + 1, (m_shownWidth - 0.25) * 72.0 / width);

    CRect frame(0, 0, m_shownWidth, m_shownHeight);
    CBrush brush;
    if (brush.CreateSolidBrush(m_frameColor))
        picture->FrameRect(&frame, &brush);

    CString format;
    if (LoadTranslatedString(format, IDS_PDF_VIEWER_PAGE) && !format.IsEmpty()) {
        if (m_labelFont.GetSafeHandle() == nullptr)
            m_labelFont.CreateLocalizedPointFont(90, GetUiFontName(), nullptr);
        CString label;
        label.Format(format, index + 1);
        CRect box(0, kLabelInset, m_shownWidth - kLabelInset, m_shownHeight);
        CFont* oldFont = m_labelFont.GetSafeHandle() != nullptr ? picture->SelectObject(&m_labelFont) : nullptr;
        picture->SetBkMode(TRANSPARENT);
        picture->SetTextColor(kLabelColor);
        picture->DrawText(label, &box, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        if (oldFont != nullptr)
            picture->SelectObject(oldFont);
    }
    return picture;
}

BOOL CPdfViewer::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CPdfViewer::ScrollTo(int position)
{
    if (m_layoutNeeded)
        Layout();
    position = std::clamp(position, 0, m_scrollMax);
    if (position == m_scrollPos)
        return;
    m_scrollPos = position;
    SetScrollPos(SB_VERT, m_scrollPos, TRUE);
    Redraw();
}

void CPdfViewer::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    if (m_layoutNeeded)
        Layout();
    switch (code) {
    case SB_LINEUP: ScrollTo(m_scrollPos - kLineStep); break;
    case SB_LINEDOWN: ScrollTo(m_scrollPos + kLineStep); break;
    case SB_PAGEUP: ScrollTo(m_scrollPos - kPageStep); break;
    case SB_PAGEDOWN: ScrollTo(m_scrollPos + kPageStep); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        // The message carries 16 bits only; a long file scrolls further.
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_TRACKPOS;
        ScrollTo(GetScrollInfo(SB_VERT, &si, SIF_TRACKPOS) ? si.nTrackPos : static_cast<int>(pos));
        break;
    }
    default: CButton::OnVScroll(code, pos, bar); break;
    }
}

BOOL CPdfViewer::OnMouseWheel(UINT, short delta, CPoint)
{
    if (m_layoutNeeded)
        Layout();
    ScrollTo(m_scrollPos + delta / kWheelDivisor);
    return TRUE;
}

void CPdfViewer::OnSize(UINT type, int cx, int cy)
{
    CButton::OnSize(type, cx, cy);
    m_layoutNeeded = TRUE;
}

void CPdfViewer::OnDestroy()
{
    m_document.Close();
    m_pageCount = 0;
    m_cachedPage = -2;
    m_pictures[0].reset();
    m_pictures[1].reset();
    CButton::OnDestroy();
}
