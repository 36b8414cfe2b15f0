/*
 * Draws the help panel from its window text and records, as it draws, the rectangles a click can
 * hit. DrawItem fills the background, rebuilds the hot list with the toggle square first and then
 * calls LayoutText, which appends one area per closed link. HitTest checks those areas with the
 * tokenizer's wrap-aware test, so its answer is only as current as the last drawing; mouse moves
 * and presses both rely on it.
 */
#include "ui/markup/NewHelpCtrl.h"

#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/painting/CDC.h"
#include "ui/NewBitmapX.h"
#include "ui/Theme.h"
#include "ui/markup/MarkupTokenizer.h"

#include <algorithm>
#include <memory>

namespace {

constexpr COLORREF kTransparent = 0x010101;
constexpr COLORREF kRed = 0x000ACD;

int Scaled(int value)
{
    int other = value;
    ScaleSizeForDpi(value, other);
    return value;
}

} // namespace

BEGIN_MESSAGE_MAP(CNewHelpCtrl, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CNewHelpCtrl::CNewHelpCtrl()
    : m_textColor(GetThemeColor(79)), m_headingColor(GetThemeColor(78)), m_linkColor(GetThemeColor(44)),
      m_borderColor(GetThemeColor(6))
{
}

CNewHelpCtrl::~CNewHelpCtrl() = default;

int CNewHelpCtrl::NextToken(CString& text, CString& token, int& id)
{
    return NextMarkupToken(text, token, id, HELP_TAG_COUNT);
}

// Only a change is passed on: setting a cursor makes the system move the
// pointer over the window again.
void CNewHelpCtrl::ShowHand(bool hand)
{
    if (hand == m_handShown)
        return;
    m_handShown = hand;
    SetWindowCursor(hand ? HandCursor() : nullptr);
}

HCURSOR CNewHelpCtrl::HandCursor()
{
    // The cursors exist only once the windows do.
    if (m_handCursor == nullptr)
        m_handCursor = LoadStandardCursor(IDC_HAND);
    return m_handCursor;
}

// 16 pixels at the base scale; the picture strip, the hot square and the picture positions in
// DrawItem all use this size.
int CNewHelpCtrl::IconSize() { return Scaled(16); }

void CNewHelpCtrl::PreSubclassWindow()
{
    // The panel draws itself whatever the template made of it.
    if ((GetStyle() & BS_TYPEMASK) != BS_OWNERDRAW)
        ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

void CNewHelpCtrl::PostNcDestroy()
{
    // Only a panel flagged self-deleting frees itself once its window is gone, so the flag may be
    // set only on one allocated with new.
    if (m_selfDeleting)
        delete this;
}

void CNewHelpCtrl::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = dis != nullptr ? CDC::FromHandle(dis->hDC) : nullptr;
    if (dc == nullptr)
        return;
    const int s = IconSize();
    // The picture list is built once, at the first drawing, with the background colour of that
    // moment. If the strip fails to load or scale, the list stays empty: the square's hot area is
    // still added, but nothing is drawn on it.
    if (m_images.IsEmpty()) {
        CNewBitmapX strip;
        if (strip.LoadBitmap(IDB_HELP_TOGGLE) && (strip.GetSize().cy == s || strip.ScaleTo(m_backgroundColor, -1, s))) {
            m_images.Create(s, s, ILC_COLOR24 | ILC_MASK, 2, 0);
            m_images.Add(&strip, MASK_COLOR);
            m_images.SetBkColor(m_backgroundColor);
        }
    }
    CRect client;
    GetClientRect(&client);
    // A transparent panel leaves the dialog's background showing through.
    if (m_backgroundColor != kTransparent)
        dc->FillSolidRect(&client, m_backgroundColor);

    // The hot list is rebuilt on every drawing and the square always goes first, so link n
    // (counting from 0) has hot index n + 1.
    m_hotAreas.RemoveAll();
    // Collapsed, the panel shows only picture 0 in its top-left corner and lays out no text, so no
    // link is hot.
    if (m_collapsed) {
        m_hotAreas.Add(CRect(client.left + 1, client.top + 1, client.left + 1 + s, client.top + 1 + s));
        if (!m_images.IsEmpty())
            m_images.Draw(dc, 0, client.left + 1, client.top + 1);
        return;
    }
    m_hotAreas.Add(CRect(client.right - 1 - s, client.top + 1, client.right - 1, client.top + 1 + s));
    LayoutText(dc, client);
    dc->FillSolidRect(client.left, client.top, 1, client.Height(), m_borderColor);
    if (!m_images.IsEmpty())
        m_images.Draw(dc, 1, client.right - s - 2, client.top + 1);
}

int CNewHelpCtrl::LayoutText(CDC* dc, const RECT& rect)
{
    CClientDC screen(nullptr);
    if (dc == nullptr)
        dc = &screen;
    const CString face = GetUiFontName();
    CXFont normal, large;
    normal.CreateLocalizedPointFont(90, face, nullptr);
    large.CreateLocalizedPointFont(GetThemeValue(THEME_VALUE_BIG_FONT_SIZE), face, nullptr);
    LOGFONT normalLf{}, largeLf{};
    normal.GetLogFont(&normalLf);
    large.GetLogFont(&largeLf);

    const int saved = dc->SaveDC();
    dc->SelectObject(&large);
    // Line heights come from a sample string's height in each font, and a normal line gets 2
    // pixels more. HitTest splits wrapped links by m_lineHeight, which is the large line's height.
    const int largeLine = dc->GetTextExtent("Abq", 3).cy;
    dc->SelectObject(&normal);
    const int normalLine = dc->GetTextExtent("Abq", 3).cy + 2;
    m_lineHeight = largeLine;

    COLORREF color = m_textColor;
    dc->SetTextColor(color);
    dc->SetBkMode(TRANSPARENT);
    const int x0 = rect.left + Scaled(14);
    const int rightLimit = rect.right - Scaled(4);
    const int ruleHeight = Scaled(4);
    int x = x0;
    // The first row starts one large line below the top, so even an empty text reports that
    // height.
    int y = rect.top + largeLine;
    bool largeOpen = false; // "<big>" or "<h1>"
    bool ruleLine = false;  // the current line is a rule's
    bool previousBreak = false;
    bool linkOpen = false;
    CPoint linkStart;
    LOGFONT current = normalLf;
    std::unique_ptr<CXFont> font;
    const bool enabled = m_hWnd == nullptr || IsWindowEnabled();

    auto textLine = [&] { return largeOpen ? largeLine : normalLine; };
    auto lineHeight = [&] { return ruleLine ? ruleHeight : textLine(); };
    // Each style change builds a fresh font from current and selects it before the move destroys
    // the previous one, so the DC never holds a deleted font. RestoreDC deselects the last one
    // before font goes out of scope.
    auto applyFont = [&] {
        auto next = std::make_unique<CXFont>();
        next->CreateLocalizedFontIndirect(&current);
        dc->SelectObject(next.get());
        font = std::move(next);
    };

    CString rest;
    if (m_hWnd != nullptr)
        GetWindowText(rest);
    CString token;
    int id = 0;
    // NextToken looks up only the first 16 tags, so later tags such as "<green>" come through as
    // words and are drawn as text.
    while (NextToken(rest, token, id)) {
        const bool isBreak = id == MARKUP_BREAK;
        switch (id) {
        case MARKUP_WORD: {
            const int w = dc->GetTextExtent(token).cx;
            // A word that does not fit wraps, unless it is wider than a whole line; then it stays
            // put and runs past the limit. With x0 14, limit 200 and x 150, a 60-pixel word wraps
            // and a 250-pixel word is drawn at 150.
            if (x + w > rightLimit && w <= rightLimit - x0) {
                y += lineHeight();
                x = x0;
                ruleLine = false;
            }
            CRect r(x, y + (largeOpen ? 0 : 2), x + w, y + lineHeight() + 2);
            dc->DrawText(token, &r, DT_NOPREFIX | DT_SINGLELINE);
            x += w;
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
        // The start is kept and the area is added only at "</link>", so a link left open is never
        // hot.
        case MARKUP_LINK:
            current.lfUnderline = 1;
            applyFont();
            linkOpen = true;
            linkStart = CPoint(x, y);
            color = enabled ? m_linkColor : m_disabledLinkColor;
            dc->SetTextColor(color);
            break;
        case MARKUP_LINK_END:
            current.lfUnderline = 0;
            applyFont();
            if (linkOpen)
                m_hotAreas.Add(CRect(linkStart.x, linkStart.y, x, y + lineHeight()));
            linkOpen = false;
            color = m_textColor;
            dc->SetTextColor(color);
            break;
        case MARKUP_BIG:
        case MARKUP_BIG_END:
            largeOpen = id == MARKUP_BIG;
            current.lfHeight = largeOpen ? largeLf.lfHeight : normalLf.lfHeight;
            applyFont();
            break;
        // With a normal line of 17, "<br><br>" moves down 17 and then 8.
        case MARKUP_BREAK:
            x = x0;
            // A second break in a row leaves half a line between paragraphs.
            y += previousBreak ? lineHeight() / 2 : lineHeight();
            ruleLine = false;
            break;
        case MARKUP_LINE:
            y += lineHeight();
            ruleLine = true;
            // The rule runs from 4 pixels left of the text to 4 scaled pixels past the limit.
            // While ruleLine is set, the next wrap or break steps down only the rule's height.
            dc->FillSolidRect(x0 - 4, y + Scaled(2), rightLimit + Scaled(4) - (x0 - 4), 1, m_borderColor);
            x = x0 - 4;
            break;
        case MARKUP_BLUE:
            color = m_headingColor;
            dc->SetTextColor(color);
            break;
        case MARKUP_RED:
            color = kRed;
            dc->SetTextColor(color);
            break;
        case MARKUP_BLUE_END:
        case MARKUP_RED_END:
            color = m_textColor;
            dc->SetTextColor(color);
            break;
        case MARKUP_HEADING:
            largeOpen = true;
            current.lfHeight = largeLf.lfHeight;
            applyFont();
            color = m_headingColor;
            dc->SetTextColor(color);
            x = x0;
            ruleLine = false;
            break;
        case MARKUP_HEADING_END:
            largeOpen = false;
            current.lfHeight = normalLf.lfHeight;
            applyFont();
            color = m_textColor;
            dc->SetTextColor(color);
            break;
        default: break;
        }
        // previousBreak reflects only the token just handled, so any word or tag between two
        // breaks cancels the half step.
        previousBreak = isBreak;
    }
    dc->RestoreDC(saved);
    return y - rect.top;
}

int CNewHelpCtrl::HitTest(POINT point) const
{
    CRect client;
    if (m_hWnd != nullptr)
        GetClientRect(&client);
    for (INT_PTR i = 0; i < m_hotAreas.GetSize(); ++i)
        if (MarkupAreaContains(*m_hotAreas.GetRect(i), point, m_lineHeight, client))
            return static_cast<int>(i);
    return -1;
}

void CNewHelpCtrl::OnMouseMove(UINT flags, CPoint point)
{
    const bool hot = HitTest(point) >= 0;
    ShowHand(hot);
    CButton::OnMouseMove(flags, point);
}

BOOL CNewHelpCtrl::OnEraseBkgnd(CDC* /*dc*/) { return TRUE; }

void CNewHelpCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    m_hotIndex = HitTest(point);
    // Only the square and the links are buttons; the text around them is not.
    if (m_hotIndex >= 0 || m_hotAreas.GetSize() == 0)
        CButton::OnLButtonDown(flags, point);
}

void CNewHelpCtrl::OnDestroy()
{
    CButton::OnDestroy();
    m_images.DeleteImageList();
}
