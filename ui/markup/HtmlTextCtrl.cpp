/*
 * Draws a small markup text as an owner-drawn button. LayoutText walks the tokens from NextToken,
 * switches fonts and colours, wraps words, and either measures the width, measures the height or
 * draws, recording each link's rectangle as it goes. DrawItem double-buffers DrawContent, which
 * places the background, an optional pair of arrows, an icon and the text, and caches the text
 * height until the text, the size or the arrow state changes. The mouse handlers hit-test the
 * recorded link and arrow rectangles. An arrow press posts WM_COMMAND at once and repeats it on
 * timers, a link with a registered menu opens that menu, and other clicks post WM_COMMAND on
 * release.
 */
#include "ui/markup/HtmlTextCtrl.h"

#include "foundation/Language.h"
#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/kernel/SystemInfo.h"
#include "platform/gui/menus/CMenu.h"
#include "platform/gui/painting/CDC.h"
#include "ui/BitmapDC.h"
#include "ui/Theme.h"
#include "ui/markup/MarkupTokenizer.h"
#include "ui/menus/MetroMenu.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int kPolish = 6;
// A background colour equal to this sentinel makes DrawItem draw straight onto the dialog without
// filling a background.
constexpr COLORREF kTransparent = 0x010101;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBulletFrame = 0xA0A0A0;
constexpr int kBulletWidth = 20;
constexpr int kRuleHeight = 4;

// Vertical place of a picture of height size in top..bottom by the alignment.
int AlignedTop(UINT alignment, int top, int bottom, int size)
{
    if (alignment == DT_VCENTER)
        return top + (bottom - top - size) / 2;
    if (alignment == DT_BOTTOM)
        return bottom - size;
    return top;
}

} // namespace

BEGIN_MESSAGE_MAP(CHtmlTextCtrl, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CHtmlTextCtrl::CHtmlTextCtrl()
    : m_bulletBackground(0xFFFFFF), m_blueColor(GetThemeColor(67)), m_dimBlueColor(GetThemeColor(77)),
      m_redColor(GetThemeColor(74)), m_linkColor(GetThemeColor(44)), m_ruleColor(GetThemeColor(58)),
      m_flat(GetThemeValue(THEME_VALUE_UI_MODE) >= 1), m_headingSize(GetThemeValue(THEME_VALUE_BIG_FONT_SIZE)),
      m_arrowColor(GetThemeColor(76))
{
}

CHtmlTextCtrl::~CHtmlTextCtrl() = default;

int CHtmlTextCtrl::NextToken(CString& text, CString& token, int& id)
{
    // Delegates to the shared markup tokenizer, which consumes the front of text and reports the
    // token's kind in id.
    return NextMarkupToken(text, token, id, MARKUP_TAG_COUNT);
}

void CHtmlTextCtrl::PreSubclassWindow()
{
    // The control draws itself whatever button the template had.
    if ((GetStyle() & BS_TYPEMASK) != BS_OWNERDRAW)
        ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

void CHtmlTextCtrl::PostNcDestroy()
{
    // After the delete, nothing may touch members, so this must stay the last statement.
    if (m_selfDeleting)
        delete this;
}

// Only a change is passed on: setting a cursor makes the system move the
// pointer over the window again.
void CHtmlTextCtrl::ShowHand(bool hand)
{
    if (hand == m_handShown)
        return;
    m_handShown = hand;
    SetWindowCursor(hand ? HandCursor() : nullptr);
}

HCURSOR CHtmlTextCtrl::HandCursor()
{
    // The cursors exist only once the windows do.
    if (m_handCursor == nullptr)
        m_handCursor = LoadStandardCursor(IDC_HAND);
    return m_handCursor;
}

bool CHtmlTextCtrl::HasLinks() const
{
    CString text;
    GetWindowText(text);
    // Only the exact lowercase "<link>" tag counts.
    return text.Find("<link>") >= 0;
}

void CHtmlTextCtrl::SetLinkMenu(int index, UINT menuId)
{
    if (index < 0)
        return;
    // The table grows with zeros, and a zero entry means the link has no menu.
    if (static_cast<size_t>(index) >= m_linkMenus.size())
        m_linkMenus.resize(static_cast<size_t>(index) + 1, 0);
    m_linkMenus[static_cast<size_t>(index)] = menuId;
}

int CHtmlTextCtrl::LayoutText(CDC* dc, int mode, const CString& textIn, const RECT& rect)
{
    // An empty text argument means the window's own text. A control without a window can still be
    // laid out from an explicit text.
    CString text = textIn;
    if (text.IsEmpty() && m_hWnd != nullptr)
        GetWindowText(text);
    CClientDC screen(nullptr);
    if (dc == nullptr)
        dc = &screen;

    // 1. Fonts and the line measures: every line has room for heading text.
    LOGFONT base = m_font;
    if (base.lfFaceName[0] == '\0')
        GetUiPointFontLogFont(&base, 90);
    // A fixed character set is forced for this language index.
    if (g_CurrentLanguage == kPolish)
        base.lfCharSet = 238;
    CXFont large, heading;
    large.CreateLocalizedPointFont(m_largeSize, base.lfFaceName, nullptr);
    heading.CreateLocalizedPointFont(m_headingSize, base.lfFaceName, nullptr);
    LOGFONT largeLf = base, headingLf = base;
    large.GetLogFont(&largeLf);
    heading.GetLogFont(&headingLf);

    const int saved = dc->SaveDC();
    TEXTMETRIC headTm{}, baseTm{};
    dc->SelectObject(&heading);
    dc->GetTextMetrics(&headTm);
    // Every line gets the height of the heading font, so lines keep the same spacing whatever
    // sizes are mixed on them.
    const int lineHeight = headTm.tmHeight + headTm.tmExternalLeading;
    m_lineHeight = lineHeight;
    const int headingHeight = dc->GetTextExtent("Abq", 3).cy;
    auto font = std::make_unique<CXFont>();
    font->CreateLocalizedFontIndirect(&base);
    dc->SelectObject(font.get());
    dc->GetTextMetrics(&baseTm);
    // Base-size words are drawn this much lower, which lines their baseline up with heading text
    // on the same line. For example, a heading ascent of 20 and a base ascent of 12 give 8, and
    // never less than 2.
    const int gap = std::max(2, static_cast<int>((headTm.tmAscent + headTm.tmExternalLeading) -
                                                 (baseTm.tmAscent + baseTm.tmExternalLeading)));
    // Link rectangles are rebuilt by every layout, so hit tests always match the last pass,
    // whatever its mode.
    m_linkAreas.RemoveAll();
    const bool hasLink = text.Find("<link>") >= 0;
    const bool enabled = m_hWnd == nullptr || IsWindowEnabled();

    // 2. The line being filled.
    const int left = rect.left + m_margin;
    const int right = rect.right - m_margin;
    int x = left;
    int lineTop = rect.top;
    int lineBottom = rect.top + lineHeight;
    int nextHeight = lineHeight; // of the line the next "<br>" starts
    int widest = 0;
    enum { FONT_BASE, FONT_LARGE, FONT_HEADING } size = FONT_BASE;
    LOGFONT current = base;
    COLORREF color = m_textColor;
    bool linkOpen = false;
    CPoint linkStart;
    bool rightNext = false;
    bool marked = false;

    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(color);
    // The new font is selected before the old one is released, so a font is never destroyed while
    // the DC still holds it. The last font lives until after RestoreDC.
    auto applyFont = [&] {
        auto next = std::make_unique<CXFont>();
        next->CreateLocalizedFontIndirect(&current);
        dc->SelectObject(next.get());
        font = std::move(next);
    };
    auto newLine = [&](int height) {
        lineTop = lineBottom;
        lineBottom = lineTop + height;
        x = left;
    };
    // A piece of width w that does not fit on the rest of the line but on an
    // empty one starts a new line; a link opened right here moves with it.
    auto breakFor = [&](int w) {
        // For example, with left 0, right 200 and x 150, a word of width 80 moves to a new line. A
        // word of 200 or more never breaks and is clipped at the right margin.
        if (w > right - x && w < right - left) {
            const bool linkHere = linkOpen && linkStart.x == x && linkStart.y == lineTop;
            newLine(lineHeight);
            if (linkHere)
                linkStart = CPoint(x, lineTop);
        }
    };

    CString rest = text;
    CString token;
    int id = 0;
    while (NextToken(rest, token, id)) {
        switch (id) {
        case MARKUP_WORD: {
            int w = dc->GetTextExtent(token).cx;
            breakFor(w);
            if (mode == LAYOUT_DRAW) {
                // Base-size words start gap pixels lower, while large and heading words use the
                // full line.
                CRect r(x, lineTop + (size == FONT_BASE ? gap : 0), std::min(x + w, right), lineBottom);
                UINT format = DT_NOPREFIX | DT_SINGLELINE;
                CString shown = token;
                // A word after the right tag is trimmed and drawn against the right margin. x is
                // then pushed at least to the right edge, so the next words start on a full line.
                if (rightNext) {
                    r.right = right;
                    format |= DT_RIGHT;
                    shown.TrimRight();
                }
                if (marked) {
                    // The highlight starts where right-aligned text actually begins, not at x.
                    CRect m(rightNext ? right - dc->GetTextExtent(shown).cx : x, lineTop, r.right, lineBottom);
                    dc->FillSolidRect(&m, m_markColor);
                }
                dc->DrawText(shown, &r, format);
            }
            x += w;
            if (rightNext) {
                x = std::max(x, right);
                rightNext = false;
            }
            widest = std::max(widest, x - left);
            break;
        }
        case MARKUP_BOLD:
        case MARKUP_BOLD_END:
            current.lfWeight = id == MARKUP_BOLD ? FW_BOLD : FW_NORMAL;
            applyFont();
            break;
        case MARKUP_UNDERLINE:
        case MARKUP_UNDERLINE_END:
            current.lfUnderline = id == MARKUP_UNDERLINE;
            applyFont();
            break;
        case MARKUP_LINK:
            current.lfUnderline = m_underlineLinks ? 1 : 0;
            applyFont();
            linkOpen = true;
            linkStart = CPoint(x, lineTop);
            // A disabled control draws links in gray.
            color = enabled ? m_linkColor : m_grayColor;
            dc->SetTextColor(color);
            break;
        case MARKUP_LINK_END:
            current.lfUnderline = 0;
            applyFont();
            // A link end without an open link adds no area.
            if (linkOpen)
                m_linkAreas.Add(CRect(linkStart.x, linkStart.y, x, lineBottom));
            linkOpen = false;
            color = m_textColor;
            dc->SetTextColor(color);
            break;
        case MARKUP_BIG:
            current.lfHeight = largeLf.lfHeight;
            size = FONT_LARGE;
            applyFont();
            break;
        case MARKUP_BIG_END:
        case MARKUP_HEADING_END:
            current.lfHeight = base.lfHeight;
            size = FONT_BASE;
            applyFont();
            break;
        case MARKUP_HEADING:
            current.lfHeight = headingLf.lfHeight;
            size = FONT_HEADING;
            applyFont();
            // A heading belongs at the start of a text: its line is the first.
            lineTop = rect.top;
            lineBottom = rect.top + headingHeight;
            x = left;
            nextHeight = headingHeight;
            break;
        case MARKUP_BREAK:
            // Only the line a heading opened takes its height. Later breaks use the normal line
            // height.
            newLine(nextHeight);
            nextHeight = lineHeight;
            break;
        case MARKUP_HALF_BREAK:
            newLine(nextHeight / 2);
            nextHeight = lineHeight;
            break;
        case MARKUP_LINE:
        case MARKUP_GRAY_LINE:
            // A rule gets a 4-pixel line of its own and is drawn 1 pixel high, 2 pixels down,
            // reaching 4 pixels past each margin.
            newLine(kRuleHeight);
            if (mode == LAYOUT_DRAW)
                dc->FillSolidRect(left - 4, lineTop + 2, right - left + 8, 1,
                                  id == MARKUP_LINE ? m_ruleColor : GetThemeColor(6));
            x = left - 4;
            break;
        case MARKUP_BLUE:
            color = enabled || hasLink ? m_blueColor : m_dimBlueColor;
            dc->SetTextColor(color);
            break;
        case MARKUP_RED:
        case MARKUP_GREEN:
        case MARKUP_GRAY:
            color = id == MARKUP_RED ? m_redColor : id == MARKUP_GREEN ? m_greenColor : m_grayColor;
            dc->SetTextColor(color);
            break;
        case MARKUP_BLUE_END:
        case MARKUP_RED_END:
        case MARKUP_GREEN_END:
        case MARKUP_GRAY_END:
            color = m_textColor;
            dc->SetTextColor(color);
            break;
        case MARKUP_BULLET_BLUE:
        case MARKUP_BULLET_GREEN:
        case MARKUP_BULLET_YELLOW:
        case MARKUP_BULLET_RED:
        case MARKUP_BULLET_WHITE: {
            // A bullet needs 20 pixels of room. It wraps only when the line is wide enough to hold
            // one.
            if (right - x < kBulletWidth && right - left > kBulletWidth)
                newLine(lineHeight);
            // Indexed by the id minus MARKUP_BULLET_BLUE, so the five bullet ids must be
            // consecutive in the order blue, green, yellow, red, white. They map to palette
            // entries 1, 2, 3, 4 and 0.
            static const int kPalette[] = {1, 2, 3, 4, 0};
            if (mode == LAYOUT_DRAW)
                DrawBullet(dc, kPalette[id - MARKUP_BULLET_BLUE],
                           CPoint(x, lineTop + std::max(0, (lineBottom - lineTop - 15) / 2)));
            x += kBulletWidth;
            widest = std::max(widest, x - left);
            break;
        }
        case MARKUP_PICTURE_VIEW:
        case MARKUP_PICTURE_GEAR:
        case MARKUP_PICTURE_TABLET: {
            TEXTMETRIC tm{};
            dc->GetTextMetrics(&tm);
            // For example, a text height of 16 gives a 16-pixel picture in 20 pixels of width, 16
            // plus max(2, 4).
            const int s = std::clamp(static_cast<int>(tm.tmHeight), 8, 32);
            // A picture takes its room on the line as it is and never breaks it.
            const int w = s + std::max(2, s / 4);
            if (mode == LAYOUT_DRAW && !m_pictures.IsEmpty()) {
                const int index = id - MARKUP_PICTURE_VIEW;
                const int y = lineTop + (lineBottom - lineTop - s) / 2;
                // Pictures are drawn directly when the list already has that size and are scaled
                // otherwise.
                if (m_pictures.GetImageSize().cy == s)
                    m_pictures.Draw(dc, index, x, y);
                else
                    m_pictures.DrawScaled(dc, index, m_bulletBackground, s, x, y);
            }
            x += w;
            widest = std::max(widest, x - left);
            break;
        }
        case MARKUP_RIGHT: rightNext = true; break;
        case MARKUP_MARK:
        case MARKUP_MARK_END: marked = id == MARKUP_MARK; break;
        // The tab jumps to a fixed offset from the left margin, even if text already lies beyond
        // it.
        case MARKUP_TAB: x = left + m_tabPosition; break;
        default: break;
        }
    }
    // Restoring the DC deselects the fonts selected here before the unique_ptr and the local fonts
    // are destroyed.
    dc->RestoreDC(saved);
    if (mode == LAYOUT_WIDTH)
        return std::max(widest, x - left);
    return lineBottom - rect.top;
}

void CHtmlTextCtrl::DrawBullet(CDC* dc, int paletteIndex, POINT position)
{
    if (dc == nullptr)
        return;
    CRect r(position.x + 4, position.y + 1, position.x + 16, position.y + 14);
    // Indexes outside 0 to 7 draw a white bullet. Other indexes use the row palette from entry 16
    // on.
    COLORREF fill = paletteIndex < 0 || paletteIndex > 7 ? kWhite : GetRowPaletteColor(16 + static_cast<UINT>(paletteIndex));
    dc->FillSolidRect(&r, fill);
    dc->Draw3dRect(&r, kBulletFrame, kBulletFrame);
}

int CHtmlTextCtrl::HitTestArea(POINT point) const
{
    CRect client;
    if (m_hWnd != nullptr)
        GetClientRect(&client);
    for (INT_PTR i = 0; i < m_linkAreas.GetSize(); ++i)
        if (MarkupAreaContains(*m_linkAreas.GetRect(i), point, m_lineHeight, client))
            return static_cast<int>(i);
    return -1;
}

BOOL CHtmlTextCtrl::GetAreaRect(int index, RECT* rect) const
{
    if (rect == nullptr)
        return FALSE;
    if (index < 0 || index >= m_linkAreas.GetSize()) {
        *rect = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *rect = *m_linkAreas.GetRect(index);
    return TRUE;
}

void CHtmlTextCtrl::GetPointBelowArea(POINT* point, int index, BOOL rightEdge) const
{
    if (point == nullptr)
        return;
    RECT r;
    if (GetAreaRect(index, &r))
        *point = POINT{rightEdge ? r.right : r.left, r.bottom + 4};
    else
        *point = POINT{0, 0};
    // The point is returned in screen coordinates, 4 pixels under the area. An unknown index gives
    // the control's client origin in screen coordinates.
    ClientToScreen(point);
}

void CHtmlTextCtrl::SetDropDownButton(BOOL show)
{
    m_arrowsShown = show;
    m_textHeight = 0; // the text has less room beside the arrows
    RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void CHtmlTextCtrl::DrawItem(LPDRAWITEMSTRUCT dis)
{
    if (dis == nullptr)
        return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (dc == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    const bool focused = (dis->itemState & ODS_FOCUS) != 0;
    // The sentinel colour skips both the buffer and the picture recolouring.
    if (m_backgroundColor == kTransparent) {
        DrawContent(dc, client, focused, true);
        return;
    }
    // The pictures are recoloured for the background, so they are rebuilt whenever the background
    // colour changes.
    if (m_pictures.IsEmpty() || m_bulletBackground != m_backgroundColor) {
        m_pictures.CreateRecolored(IDB_MARKUP_PICTURES, m_backgroundColor, GetContrastTextColor(m_backgroundColor), 32);
        m_bulletBackground = m_backgroundColor;
    }
    CBitmapDC memory(dc, client.Width(), client.Height());
    // If the buffer cannot be made, the control draws directly, with the background filled.
    if (memory.GetSafeHdc() == nullptr) {
        DrawContent(dc, client, focused, false);
        return;
    }
    memory.FillSolidRect(&client, m_backgroundColor);
    DrawContent(&memory, client, focused, false);
    memory.DrawTo(dc, 0, 0);
}

void CHtmlTextCtrl::DrawContent(CDC* dc, const CRect& client, bool focused, bool transparent)
{
    CRect rc = client;
    // 1. Background; a transparent control leaves the dialog's showing through.
    if (!transparent) {
        if (m_gradientBackground)
            DrawGradientRect(dc, m_backgroundColor, kWhite, rc);
        else
            dc->FillSolidRect(&rc, m_backgroundColor);
    }
    // 2. The arrows are as large as a heading line.
    TEXTMETRIC headTm{};
    GetPointFontMetrics(&headTm, GetThemeValue(THEME_VALUE_BIG_FONT_SIZE), GetUiFontName());
    // The arrows are at least 32 pixels, or as tall as the heading font.
    m_naturalArrowSize = std::max(32, static_cast<int>(headTm.tmHeight));
    // 3. Icon list.
    if (m_iconResourceId != 0 && m_icons.IsEmpty()) {
        if (m_iconAutoSize && !transparent)
            m_iconSize = std::min(m_naturalArrowSize, std::max(16, (client.Height() / 8) * 8));
        m_icons.CreateFromThemedBitmap(m_iconResourceId, m_backgroundColor, m_iconSize);
    }
    const bool rightAligned = (GetStyle() & 0xF00) == BS_RIGHT;
    // 4. Arrow pair.
    m_arrowAreas.RemoveAll();
    if (m_arrowsShown) {
        if (m_arrowList.IsEmpty()) {
            m_arrowList.CreateRecolored(IDB_MARKUP_ARROWS, m_backgroundColor, m_arrowColor, m_naturalArrowSize);
            // The hot arrows are 30 lighter on a background with luma below 221 and 30 darker on a
            // lighter one.
            const int shift = GetColorLuma(m_backgroundColor) < 221 ? 30 : -30;
            m_arrowHotList.CreateRecolored(IDB_MARKUP_ARROWS, m_backgroundColor, ShiftColor(m_arrowColor, shift),
                                           m_naturalArrowSize);
        }
        m_arrowSize = std::min(m_naturalArrowSize, std::max(16, static_cast<int>(client.Height())));
        // The text gives up both arrows plus one average character of room.
        const int room = 2 * m_arrowSize + headTm.tmAveCharWidth;
        const int y = AlignedTop(m_pictureAlignment, client.top, client.bottom, m_arrowSize);
        if (rightAligned && !transparent) {
            DrawArrowButtons(dc, client.right - 2 * m_arrowSize - 8, y, m_arrowSize);
            rc.right -= room;
        } else {
            DrawArrowButtons(dc, client.left, y, m_arrowSize);
            rc.left += room;
        }
    }
    // 5. Text height, measured again when the text changed.
    CString text;
    GetWindowText(text);
    // Remeasuring only on a change keeps the two extra layouts per paint down to one.
    // SetDropDownButton and OnSize force it by clearing m_textHeight.
    if (text != m_cachedText || m_textHeight == 0) {
        m_textHeight = LayoutText(dc, LAYOUT_HEIGHT, text, rc);
        m_cachedText = text;
    }
    // 6. Horizontal placement of the block.
    const bool iconShown = !m_icons.IsEmpty() && m_symbol >= 0;
    if (rightAligned || m_centred) {
        // The block width includes the icon and its gap of a fifth of the icon size.
        int width = LayoutText(dc, LAYOUT_WIDTH, text, rc) + (iconShown ? m_iconSize + m_iconSize / 5 : 0);
        if (rightAligned)
            rc.left = std::max(rc.left, rc.right - 2 * m_margin - width);
        else
            rc.left = std::max(rc.left, rc.left + (rc.Width() - 2 * m_margin - width) / 2);
    }
    // 7. Icon.
    if (iconShown) {
        m_icons.Draw(dc, m_symbol, rc.left, AlignedTop(m_pictureAlignment, rc.top, rc.bottom, m_iconSize));
        rc.left += m_iconSize + m_iconSize / 5;
    }
    // 8. Vertical placement.
    if (m_bottomAligned && m_textHeight < rc.Height())
        rc.top = rc.bottom - m_textHeight - 1;
    else if (m_verticallyCentred)
        rc.top += (rc.Height() - m_textHeight) / 2;
    // 9. The text.
    LayoutText(dc, LAYOUT_DRAW, text, rc);
    // 10. Frame and focus.
    if (m_framed) {
        CPen pen(PS_SOLID, 1, m_borderColor);
        CPen* oldPen = dc->SelectObject(&pen);
        // The null brush keeps the frame from painting over the content. Both old objects are
        // selected back afterwards.
        CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
        dc->Rectangle(client.left, client.top, client.right, client.bottom);
        dc->SelectObject(oldPen);
        if (oldBrush != nullptr)
            dc->SelectObject(oldBrush);
    }
    if (m_takesFocus && focused) {
        CRect f = client;
        if (m_framed)
            f.DeflateRect(1, 1);
        dc->DrawFocusRect(&f);
    }
}

void CHtmlTextCtrl::DrawArrowButtons(CDC* dc, int x, int y, int size)
{
    for (int i = 0; i < 2; ++i) {
        // Only the arrow being held uses the hot images.
        CNewImageList& list = (m_arrowHeld && m_pressedArrow == i && !m_arrowHotList.IsEmpty()) ? m_arrowHotList : m_arrowList;
        const int left = x + i * size;
        if (!list.IsEmpty()) {
            if (size == list.GetImageSize().cy)
                list.Draw(dc, i, left, y);
            else
                list.DrawScaled(dc, i, m_backgroundColor, size, left, y);
        }
        // Arrow areas are rebuilt on each paint, so hit tests follow the last drawn place.
        m_arrowAreas.Add(CRect(left, y, left + size, y + size));
    }
}

void CHtmlTextCtrl::PostCommand()
{
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), 0), 0);
}

void CHtmlTextCtrl::FireArrowCommand(POINT point)
{
    // The point is tested again on every repeat. A pointer that left the arrows posts nothing
    // until it returns.
    m_pressedArrow = m_arrowAreas.HitTest(point);
    if (m_pressedArrow < 0)
        return;
    ShowHand(true);
    PostCommand();
}

void CHtmlTextCtrl::StopRepeat()
{
    KillTimer(HTMLTEXT_TIMER_FIRST_REPEAT);
    KillTimer(HTMLTEXT_TIMER_REPEAT);
    m_repeatTimer = 0;
    m_repeatPhase = 0;
    m_arrowHeld = FALSE;
    m_pressedArrow = -1;
    // Capture is released only if this control still holds it.
    if (m_captureHeld && CWnd::GetCapture() == this)
        ReleaseCapture();
    m_captureHeld = FALSE;
}

void CHtmlTextCtrl::OnMouseMove(UINT flags, CPoint point)
{
    m_lastPoint = point;
    const bool overArrow = m_arrowsShown && m_arrowsEnabled && m_arrowAreas.HitTest(point) >= 0;
    const bool hot = overArrow || HitTestArea(point) >= 0;
    ShowHand(hot);
    // While held the moves are ours alone.
    if (!m_captureHeld)
        CButton::OnMouseMove(flags, point);
}

BOOL CHtmlTextCtrl::OnEraseBkgnd(CDC* /*dc*/) { return TRUE; }

void CHtmlTextCtrl::OnLButtonDown(UINT /*flags*/, CPoint point)
{
    m_lastPoint = point;
    // An arrow press is honoured only while the arrows are both shown and enabled.
    m_pressedArrow = m_arrowsShown && m_arrowsEnabled ? m_arrowAreas.HitTest(point) : -1;
    m_clickedLink = HitTestArea(point);
    m_pressedLink = m_clickedLink;
    if (m_takesFocus)
        SetFocus();
    if (m_pressedArrow >= 0) {
        m_arrowHeld = TRUE;
        FireArrowCommand(point);
        SetCapture();
        m_captureHeld = TRUE;
        int delay = 1;
        SystemParametersInfo(SPI_GETKEYBOARDDELAY, 0, &delay, 0);
        // The keyboard delay of 0 to 3 gives a first repeat after 250 to 1000 ms, for example 500
        // ms for 1.
        m_repeatTimer = SetTimer(HTMLTEXT_TIMER_FIRST_REPEAT, static_cast<UINT>(delay * 250 + 250));
        m_repeatPhase = 1;
        Invalidate(FALSE);
        return;
    }
    const size_t link = static_cast<size_t>(m_clickedLink);
    // A link with a menu acts on press and takes no capture, so the release that follows finds
    // m_pressed false.
    if (m_clickedLink >= 0 && link < m_linkMenus.size() && m_linkMenus[link] != 0) {
        OpenLinkMenu(m_clickedLink, m_linkMenus[link]);
        return;
    }
    // The release decides; it reaches us wherever it happens.
    m_pressed = true;
    SetCapture();
    m_captureHeld = TRUE;
}

void CHtmlTextCtrl::OpenLinkMenu(int link, UINT menuId)
{
    const bool rightAligned = (GetStyle() & 0xF00) == BS_RIGHT;
    RECT area;
    GetAreaRect(link, &area);
    CPoint at(rightAligned ? area.right : area.left, area.bottom + 3);
    ClientToScreen(&at);
    CWnd* target = m_notifyWnd != nullptr ? m_notifyWnd : GetParent();
    const UINT flags = (rightAligned ? TPM_RIGHTALIGN : TPM_LEFTALIGN) | TPM_LEFTBUTTON;
    if (m_flat) {
        CMetroMenu menu;
        CMenu* popup = menu.LoadOwnerDrawn(menuId) ? menu.GetSubMenu(0) : nullptr;
        if (popup == nullptr)
            return;
        CMetroMenu* previous = SetActiveMetroMenu(&menu, TRUE);
        popup->TrackPopupMenu(flags, at.x, at.y, target);
        SetActiveMetroMenu(previous, TRUE);
        return;
    }
    CMenu menu;
    CMenu* popup = menu.LoadMenu(menuId) ? menu.GetSubMenu(0) : nullptr;
    if (popup != nullptr)
        popup->TrackPopupMenu(flags, at.x, at.y, target);
}

void CHtmlTextCtrl::OnLButtonUp(UINT /*flags*/, CPoint point)
{
    m_lastPoint = point;
    if (m_arrowHeld) {
        StopRepeat();
        Invalidate(FALSE);
        return;
    }
    if (!m_pressed)
        return;
    m_pressed = false;
    if (m_captureHeld && CWnd::GetCapture() == this)
        ReleaseCapture();
    m_captureHeld = FALSE;
    m_clickedLink = HitTestArea(point);
    CRect client;
    GetClientRect(&client);
    const bool inside = client.PtInRect(point) != FALSE;
    bool post = false;
    // A click on a link posts only if it was pressed and released on the same link. Text without
    // links posts for any release inside. Otherwise a click off the links posts only when
    // m_clickOffLinks is set and the press also missed the links.
    if (m_clickedLink >= 0)
        post = m_clickedLink == m_pressedLink;
    else if (!HasLinks())
        post = inside;
    else
        post = m_clickOffLinks && m_pressedLink < 0 && inside;
    if (post)
        PostCommand();
}

void CHtmlTextCtrl::OnTimer(UINT_PTR /*id*/)
{
    // A lost capture or a released arrow ends the repeat, even if the button-up never arrived.
    if (!m_arrowHeld || CWnd::GetCapture() != this) {
        StopRepeat();
        Invalidate(FALSE);
        return;
    }
    if (m_repeatPhase == 1) {
        KillTimer(HTMLTEXT_TIMER_FIRST_REPEAT);
        DWORD speed = 31;
        SystemParametersInfo(SPI_GETKEYBOARDSPEED, 0, &speed, 0);
        // The keyboard speed of 0 to 31 gives 400 down to 28 ms between repeats, for example 28 ms
        // at 31.
        m_repeatTimer = SetTimer(HTMLTEXT_TIMER_REPEAT, static_cast<UINT>(400 - static_cast<int>(speed) * 12));
        m_repeatPhase = 2;
    }
    FireArrowCommand(m_lastPoint);
}

BOOL CHtmlTextCtrl::PreTranslateMessage(MSG* msg)
{
    // Enter or Down on the focused control acts as a click and is consumed.
    if (m_takesFocus && msg != nullptr && msg->hwnd == m_hWnd && msg->message == WM_KEYDOWN &&
        (msg->wParam == VK_RETURN || msg->wParam == VK_DOWN)) {
        PostCommand();
        return TRUE;
    }
    return CButton::PreTranslateMessage(msg);
}

void CHtmlTextCtrl::OnSize(UINT type, int cx, int cy)
{
    m_textHeight = 0;
    // A new size can change the icon size when it is sized automatically, so the list is rebuilt
    // on the next paint.
    m_icons.DeleteImageList();
    CButton::OnSize(type, cx, cy);
}

void CHtmlTextCtrl::OnDestroy()
{
    // Timers and capture are stopped while the window still exists.
    StopRepeat();
    CButton::OnDestroy();
    m_icons.DeleteImageList();
}
