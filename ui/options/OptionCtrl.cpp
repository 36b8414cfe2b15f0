/*
 * Lays out up to OPTION_MAX_TILES option tiles in one or two columns, draws them once into an
 * off-screen bitmap, and blits the visible slice of that bitmap at the scroll offset. Each change,
 * whether AddItem, SetImageBitmap or OnSize, only marks the picture stale. DrawItem then calls
 * Render, which measures every tile, sizes the bitmap, draws the tiles, records each link's
 * rectangle in bitmap coordinates, and sets the scroll range. The mouse handlers hit-test those
 * rectangles after adding the scroll offset. A press followed by a release on the same link posts
 * that tile's command.
 */
#include "ui/options/OptionCtrl.h"

#include "foundation/Language.h"
#include "foundation/Tokenizer.h"
#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/widgets/CFrameWnd.h"
#include "ui/Theme.h"

#include <algorithm>

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr UINT kMeasure = DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX;
constexpr UINT kDraw = DT_WORDBREAK | DT_NOPREFIX;
constexpr int kLineStep = 1;
constexpr int kPageStep = 12;

// Sized from a 12-point font: a height of 16 gives 24, raised to the floor of 32; a height of 30
// gives 45.
int IconSizeForUiFont()
{
    TEXTMETRIC tm{};
    GetPointFontMetrics(&tm, 120, nullptr);
    // std::max keeps the icon at least 32 pixels for small fonts.
    return std::max(32, tm.tmHeight * 3 / 2);
}

// The height DrawText gives the text in the font, wrapped to the rectangle's width.
int MeasureHeight(CDC* dc, CFont* font, const CString& text, const CRect& bounds)
{
    CFont* old = dc->SelectObject(font);
    CRect rc(bounds);
    // DT_CALCRECT only moves the rectangle's bottom to fit the wrapped text; nothing is drawn.
    dc->DrawText(text, &rc, kMeasure);
    dc->SelectObject(old);
    return rc.Height();
}

} // namespace

COptionCtrl::COptionCtrl()
    : m_handCursor(LoadStandardCursor(IDC_HAND)), m_backgroundColor(GetThemeColor(0)), m_iconSize(IconSizeForUiFont())
{
}

COptionCtrl::~COptionCtrl() = default;

void COptionCtrl::NeedRender()
{
    // The flag is set even before the window exists, so the first DrawItem renders.
    m_renderNeeded = TRUE;
    if (::IsWindow(m_hWnd))
        Invalidate();
}

int COptionCtrl::AddItem(const CString& title, const CString& description, const CString& link, int image,
                         UINT command)
{
    // A tile counts as free only while its title is empty. A call with an empty title therefore
    // fills tile i but leaves it free, and the next call reuses the same index.
    for (int i = 0; i < OPTION_MAX_TILES; ++i) {
        OptionTile& tile = m_tiles[i];
        if (!tile.title.IsEmpty())
            continue;
        // Resetting the tile clears the height and linkRect left over from an earlier use.
        tile = OptionTile();
        tile.title = title;
        tile.description = description;
        tile.link = link;
        tile.image = image;
        tile.command = command;
        NeedRender();
        return i;
    }
    return -1;
}

int COptionCtrl::AddItemFromString(UINT stringId, int image, UINT command)
{
    CString text;
    if (!LoadTranslatedString(text, stringId))
        return -1;
    // For "A|B|C" the title is A, the description B and the link C.
    CTokenizer parts(text, "|");
    if (parts.GetCount() < 3)
        return -1;
    return AddItem(parts.GetAt(0), parts.GetAt(1), parts.GetAt(2), image, command);
}

void COptionCtrl::SetImageBitmap(UINT id)
{
    // The image list is dropped only when the id changes; Render rebuilds it lazily from
    // m_imageBitmapId.
    if (id != m_imageBitmapId)
        m_images.DeleteImageList();
    m_imageBitmapId = id;
    NeedRender();
}

int COptionCtrl::HitTestLink(CPoint point) const
{
    // linkRect is in bitmap coordinates, so the client point is shifted down by the scroll offset.
    // With m_scrollPos 200, a click at y 50 is tested at y 250.
    const CPoint at(point.x, point.y + m_scrollPos);
    for (int i = 0; i < OPTION_MAX_TILES; ++i)
        if (m_tiles[i].height > 0 && m_tiles[i].linkRect.PtInRect(at))
            return i;
    return -1;
}

CWnd* COptionCtrl::CommandTarget() const
{
    if (CWnd* frame = GetParentFrame())
        return frame;
    return GetParent();
}

void COptionCtrl::Render(CDC* dc)
{
    // Without a DC the window's client DC is used, so measurements match the screen.
    if (dc == nullptr) {
        CClientDC client(this);
        Render(&client);
        return;
    }
    CRect client;
    GetClientRect(&client);
    // Only an exact white background uses the coloured title, description and link; any other
    // background draws all three in white.
    const bool white = m_backgroundColor == kWhite;
    const COLORREF titleColor = white ? m_titleColor : kWhite;
    const COLORREF descriptionColor = white ? OPTION_DESCRIPTION_COLOR : kWhite;
    const COLORREF linkColor = white ? GetThemeColor(44) : kWhite;

    // The image list is built here, not in SetImageBitmap, so it uses the background colour and
    // icon size current at render time.
    if (m_imageBitmapId != 0 && m_images.IsEmpty())
        m_images.CreateFromThemedBitmap(m_imageBitmapId, m_backgroundColor, m_iconSize);
    if (!m_images.IsEmpty())
        m_images.SetBkColor(m_backgroundColor);

    // Fonts.
    LOGFONT title{}, description{};
    CFont* own = GetFont();
    // With m_ownFonts, or when the window has no font, the sizes come from m_titleFontSize and
    // m_descriptionFontSize. Otherwise the window's face is used at fixed heights and those
    // members are ignored.
    if (own == nullptr || m_ownFonts) {
        GetUiPointFontLogFont(&title, m_titleFontSize);
        GetUiPointFontLogFont(&description, m_descriptionFontSize);
        if (GetThemeValue(THEME_VALUE_UI_MODE) >= 1 && !white)
            title.lfWeight = FW_BOLD;
    } else {
        own->GetLogFont(&title);
        description = title;
        title.lfHeight = -15;
        description.lfHeight = -12;
    }
    LOGFONT link = description;
    // The link is underlined only on a non-white background, where it has no distinct colour.
    if (!white)
        link.lfUnderline = TRUE;
    LOGFONT bold = description;
    bold.lfWeight = FW_BOLD;
    CXFont titleFont, descriptionFont, linkFont, boldFont;
    titleFont.CreateLocalizedFontIndirect(&title);
    descriptionFont.CreateLocalizedFontIndirect(&description);
    linkFont.CreateLocalizedFontIndirect(&link);
    boldFont.CreateLocalizedFontIndirect(&bold);

    // Units.
    CFont* oldFont = dc->SelectObject(&titleFont);
    // The width and height of "AA" in the title font give every spacing unit below. If aw is 20,
    // gap is 25; if the icon is 32, indent is 42.
    const CSize aa = dc->GetTextExtent(CString("AA"));
    dc->SelectObject(oldFont);
    const int aw = aa.cx;
    const int ah = aa.cy;
    const int gap = 5 * aw / 4;
    const int half = client.Width() / 2;
    const int indent = 4 * m_iconSize / 3;

    // Heights.
    const CRect measure(client.left + indent, client.top, m_singleColumn ? client.right : client.left + half - gap,
                        client.bottom);
    // The link height is kept per tile because linkRect needs it after drawing.
    int linkHeights[OPTION_MAX_TILES] = {};
    for (int i = 0; i < OPTION_MAX_TILES; ++i) {
        OptionTile& tile = m_tiles[i];
        if (tile.title.IsEmpty()) {
            tile.height = 0;
            tile.linkRect = CRect();
            continue;
        }
        const int th = MeasureHeight(dc, &titleFont, tile.title, measure);
        const int dh = MeasureHeight(dc, &descriptionFont, tile.description, measure);
        linkHeights[i] = MeasureHeight(dc, &boldFont, tile.link, measure);
        // The padding on top of the three text heights depends on the mode. With ah 15, compact
        // mode adds 15 + 2*5 = 25; otherwise it adds 22 + 2*7 = 36.
        tile.height = th + dh + linkHeights[i] + (m_compact ? ah + 2 * (ah / 3) : 3 * ah / 2 + 2 * (ah / 2));
    }
    const bool twoColumns = !m_singleColumn;
    if (m_equalHeightPairs && twoColumns)
        for (int i = 0; i + 1 < OPTION_MAX_TILES; i += 2) {
            const int h = std::max(m_tiles[i].height, m_tiles[i + 1].height);
            m_tiles[i].height = m_tiles[i + 1].height = h;
        }
    int sums[2] = {0, 0};
    for (int i = 0; i < OPTION_MAX_TILES; ++i)
        sums[twoColumns ? i % 2 : 0] += m_tiles[i].height;
    // The bitmap is never shorter than the client area, so DrawItem's blit at any position up to
    // m_scrollMax stays inside it.
    m_contentHeight = std::max({sums[0], sums[1], static_cast<int>(client.Height())});
    const int spacing = m_compact ? ah / 4 : ah / 2;

    // The picture.
    const int width = client.Width();
    m_rendered.Release();
    // A zero-width client, or a failed bitmap creation, leaves m_rendered without a DC; DrawItem
    // then just fills the background.
    if (width > 0 && m_contentHeight > 0 && m_rendered.Create(dc, width, m_contentHeight)) {
        m_rendered.FillSolidRect(0, 0, width, m_contentHeight, m_backgroundColor);
        const int lefts[2] = {0, half + gap};
        const int rights[2] = {twoColumns ? half - gap : width, width};
        int tops[2] = {0, 0};
        m_rendered.SetBkMode(OPAQUE);
        for (int i = 0; i < OPTION_MAX_TILES; ++i) {
            OptionTile& tile = m_tiles[i];
            if (tile.height < 1)
                continue;
            const int column = twoColumns ? i % 2 : 0;
            const int y = tops[column];
            if (tile.image >= 0 && !m_images.IsEmpty())
                m_images.Draw(&m_rendered, tile.image, lefts[column], y + 4);
            CRect text(lefts[column] + indent, y, rights[column], m_contentHeight);
            CFont* old = m_rendered.SelectObject(&titleFont);
            m_rendered.SetTextColor(titleColor);
            // DrawText returns the drawn height, so text.top steps past the title and then the
            // description.
            text.top += m_rendered.DrawText(tile.title, &text, kDraw) + spacing;
            m_rendered.SelectObject(&descriptionFont);
            m_rendered.SetTextColor(descriptionColor);
            text.top += m_rendered.DrawText(tile.description, &text, kDraw) + spacing;
            m_rendered.SelectObject(&boldFont);
            // The link's width is measured with the bold font, the same font its height was
            // measured with.
            const int linkWidth = m_rendered.GetTextExtent(tile.link).cx;
            m_rendered.SelectObject(&linkFont);
            m_rendered.SetTextColor(linkColor);
            m_rendered.DrawText(tile.link, &text, kDraw);
            m_rendered.SelectObject(old);
            // The clickable area is clipped to the column's right edge when the link is wider than
            // the column.
            tile.linkRect = CRect(text.left, text.top, std::min<int>(rights[column], text.left + linkWidth),
                                  text.top + linkHeights[i]);
            // The next tile in this column starts at this tile's (possibly pair-equalized) height,
            // not at the drawn text's bottom.
            tops[column] = y + tile.height;
        }
    }
    // This is cleared even when no bitmap was created, so DrawItem does not retry every paint
    // until something marks the picture stale again.
    m_renderNeeded = FALSE;
    UpdateScrollBar();
}

void COptionCtrl::UpdateScrollBar()
{
    CRect client;
    GetClientRect(&client);
    // The range is how far the content sticks out below the client area: content 900 and client
    // 400 give 0 to 500. Positions are in pixels.
    m_scrollMax = std::max(0, m_contentHeight - static_cast<int>(client.Height()));
    // The position is clamped because a resize or a shorter content can leave the old position
    // past the new maximum.
    m_scrollPos = std::clamp(m_scrollPos, 0, m_scrollMax);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = m_scrollMax;
    si.nPage = 1;
    si.nPos = m_scrollPos;
    SetScrollInfo(SB_VERT, &si, TRUE);
    // SWP_FRAMECHANGED makes the non-client area, where the scroll bar lives, be recomputed.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void COptionCtrl::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = dis != nullptr ? CDC::FromHandle(dis->hDC) : nullptr;
    if (dc == nullptr)
        return;
    // Render runs with the paint DC, after OnSize or any content change.
    if (m_renderNeeded)
        Render(dc);
    CRect client;
    GetClientRect(&client);
    if (m_rendered.GetSafeHdc() != nullptr)
        dc->BitBlt(0, 0, client.Width(), client.Height(), &m_rendered, 0, m_scrollPos, SRCCOPY);
    else
        dc->FillSolidRect(&client, m_backgroundColor);
}

void COptionCtrl::OnSize(UINT type, int cx, int cy)
{
    // No Invalidate here; the resize's own repaint reaches DrawItem, which renders at the new
    // width.
    m_renderNeeded = TRUE;
    CButton::OnSize(type, cx, cy);
}

void COptionCtrl::OnMouseMove(UINT flags, CPoint point)
{
    if ((m_linkPressed || HitTestLink(point) >= 0) && m_handCursor != nullptr)
        ::SetCursor(m_handCursor);
    CButton::OnMouseMove(flags, point);
}

void COptionCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    const int hit = HitTestLink(point);
    // Only links with a nonzero command capture the mouse; other presses go to the button.
    if (hit >= 0 && m_tiles[hit].command != 0) {
        if (m_handCursor != nullptr)
            ::SetCursor(m_handCursor);
        // The capture makes the release arrive here even when it happens outside the window.
        SetCapture();
        m_linkPressed = TRUE;
        m_pressedTile = hit;
        return;
    }
    CButton::OnLButtonDown(flags, point);
}

void COptionCtrl::OnLButtonUp(UINT flags, CPoint point)
{
    if (!m_linkPressed) {
        CButton::OnLButtonUp(flags, point);
        return;
    }
    // Only a release over the link that was pressed counts as its click.
    const int hit = HitTestLink(point);
    const int pressed = m_pressedTile;
    // The press state is cleared before ReleaseCapture, which can itself send messages.
    m_linkPressed = FALSE;
    m_pressedTile = -1;
    ReleaseCapture();
    if (hit >= 0 && hit == pressed && m_tiles[hit].command != 0)
        if (CWnd* target = CommandTarget())
            target->PostMessage(WM_COMMAND, m_tiles[hit].command, 0);
}

void COptionCtrl::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    int next = m_scrollPos;
    switch (code) {
    // A line moves one pixel and a page moves twelve.
    case SB_LINEUP: next -= kLineStep; break;
    case SB_LINEDOWN: next += kLineStep; break;
    case SB_PAGEUP: next -= kPageStep; break;
    case SB_PAGEDOWN: next += kPageStep; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: next = static_cast<int>(pos); break;
    default: CButton::OnVScroll(code, pos, bar); return;
    }
    // The new position is clamped to 0..m_scrollMax; an unchanged position skips the repaint.
    next = std::clamp(next, 0, m_scrollMax);
    if (next == m_scrollPos)
        return;
    m_scrollPos = next;
    SetScrollPos(SB_VERT, m_scrollPos, TRUE);
    Invalidate();
    // UpdateWindow repaints at once, so thumb tracking follows the drag.
    UpdateWindow();
}

void COptionCtrl::OnDestroy()
{
    m_images.DeleteImageList();
    m_rendered.Release();
    CButton::OnDestroy();
}

// Returning TRUE skips erasing, because DrawItem covers the whole client with the blit or the
// fill.
BOOL COptionCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void COptionCtrl::PostNcDestroy()
{
    // With m_autoDelete set, the object deletes itself after its window is gone, as the skin
    // factories set up.
    if (m_autoDelete)
        delete this;
}
