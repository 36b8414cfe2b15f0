/*
 * Draws an owner-drawn strip of per-column titles below a list, using up to kMaxColumns fixed
 * slots of title, width and alignment. Each time a title is drawn or measured, StyleTitle removes
 * its leading tags and picks a colour and one of five fonts that StripFonts builds fresh for that
 * call. DrawItem walks the columns from left to right, adds one pixel per column gap, shifts every
 * cell left by m_offset and skips cells wholly outside the client area. The strip detaches itself
 * from its list in OnDestroy and in its destructor.
 */
#include "ui/lists/ColumnWnd.h"

#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/itemviews/CListCtrl.h"
#include "platform/gui/painting/CDC.h"
#include "ui/Theme.h"
#include "ui/lists/NewListCtrl2.h"

namespace {

constexpr COLORREF kRed = 0x0000C0;
constexpr COLORREF kGreen = 0x007800;

// Matches case-insensitively at the start only; for example, "<B>Sum" with "<b>" becomes "Sum",
// while "Sum<b>" is left unchanged and returns false.
bool TakeLeadingTag(CString& text, const char* tag)
{
    const int n = static_cast<int>(std::char_traits<char>::length(tag));
    if (text.GetLength() < n || text.Left(n).CompareNoCase(tag) != 0)
        return false;
    text = text.Mid(n);
    return true;
}

// The fonts a title can ask for.
struct StripFonts {
    CXFont normal, normalBold, big, bigBold, heading;

    // Receives the strip's m_normalSize, m_bigSize and m_headingSize (90, 100 and 110 by default).
    // The heading font has no bold variant.
    StripFonts(int normalSize, int bigSize, int headingSize)
    {
        const CString face = GetUiFontName();
        normal.CreateLocalizedPointFont(normalSize, face);
        normalBold.CreateLocalizedBoldPointFont(normalSize, face);
        big.CreateLocalizedPointFont(bigSize, face);
        bigBold.CreateLocalizedBoldPointFont(bigSize, face);
        heading.CreateLocalizedPointFont(headingSize, face);
    }
};

struct StyledTitle {
    CString text;
    // Points into the StripFonts passed to StyleTitle, so it is valid only while that object
    // lives.
    CFont* font = nullptr;
    COLORREF color = 0;
    bool colored = false;
};

// The title with its tags taken off, and the font and colour they choose.
StyledTitle StyleTitle(CString title, StripFonts& fonts)
{
    StyledTitle styled;
    // Tags are read in a fixed order: <big>, then <h1> anywhere or a leading <b>, then <red>, then
    // <green>. So "<big><b><red>Total" gives big bold red "Total", but "<red><big>Total" prints
    // "<big>Total" in red in the normal font.
    const bool large = TakeLeadingTag(title, "<big>");
    styled.font = large ? &fonts.big : &fonts.normal;
    // <h1> is removed wherever it stands, wins over <b> and ignores <big>.
    if (title.Find("<h1>") >= 0) {
        title.Replace("<h1>", "");
        styled.font = &fonts.heading;
    } else if (TakeLeadingTag(title, "<b>")) {
        styled.font = large ? &fonts.bigBold : &fonts.normalBold;
    }
    if (TakeLeadingTag(title, "<red>")) {
        styled.color = kRed;
        styled.colored = true;
    }
    // Checked after red, so "<red><green>x" ends up green.
    if (TakeLeadingTag(title, "<green>")) {
        styled.color = kGreen;
        styled.colored = true;
    }
    styled.text = title;
    return styled;
}

} // namespace

// The three colours come from the theme; SetColors can later replace background and text, but not
// the line colour.
CColumnWnd::CColumnWnd()
    : m_backgroundColor(GetThemeColor(36)), m_textColor(GetThemeColor(38)), m_lineColor(GetThemeColor(37))
{
}

CColumnWnd::~CColumnWnd()
{
    // Clears the list's pointer only if it still names this strip.
    if (m_list != nullptr && m_list->GetColumnStrip() == this)
        m_list->SetColumnStrip(nullptr);
}

void CColumnWnd::SetColors(COLORREF background, COLORREF text)
{
    m_backgroundColor = background;
    m_textColor = text;
}

void CColumnWnd::SetTitle(int column, LPCTSTR text, BOOL redraw)
{
    if (!InRange(column))
        return;
    // A null text stores an empty title. An out-of-range column is ignored.
    m_titles[column] = text ? text : "";
    if (redraw)
        Redraw();
}

CString CColumnWnd::GetTitle(int column) const { return InRange(column) ? m_titles[column] : CString(); }

int CColumnWnd::CellMargin(CDC* dc) const
{
    // The width of an "a" in the control's font, on each side of a cell.
    CFont* own = GetFont();
    // Without a font of its own, the DC's current font is measured.
    CFont* old = own != nullptr ? dc->SelectObject(own) : nullptr;
    const int m = dc->GetTextExtent(CString("a")).cx;
    if (old != nullptr)
        dc->SelectObject(old);
    return m;
}

int CColumnWnd::GetTitleWidth(int column)
{
    // Returns 0 before the window exists, for an out-of-range column, or when the title is empty
    // once its tags are removed.
    if (!InRange(column) || !::IsWindow(m_hWnd))
        return 0;
    CDC* dc = GetDC();
    if (dc == nullptr)
        return 0;
    StripFonts fonts(m_normalSize, m_bigSize, m_headingSize);
    const int m = CellMargin(dc);
    const StyledTitle styled = StyleTitle(m_titles[column], fonts);
    int width = 0;
    if (!styled.text.IsEmpty()) {
        CFont* before = dc->SelectObject(styled.font);
        // Adds the margin on both sides plus one pixel for the column gap; for example, text 40
        // wide with margin 6 gives 53.
        width = dc->GetTextExtent(styled.text).cx + 2 * m + 1;
        dc->SelectObject(before);
    }
    ReleaseDC(dc);
    return width;
}

void CColumnWnd::SetColumnCount(int count)
{
    // Clamps the count to 0..kMaxColumns and clears the kept titles. Widths and alignments are
    // left as they were.
    m_columnCount = count < 0 ? 0 : count > kMaxColumns ? kMaxColumns : count;
    for (int i = 0; i < m_columnCount; ++i)
        m_titles[i].Empty();
}

void CColumnWnd::SetColumnWidth(int column, int width)
{
    if (InRange(column))
        m_widths[column] = width;
}

int CColumnWnd::GetColumnWidth(int column) const { return InRange(column) ? m_widths[column] : 0; }

void CColumnWnd::SetAlignment(int column, int alignment)
{
    if (InRange(column))
        m_alignments[column] = alignment;
}

int CColumnWnd::GetAlignment(int column) const { return InRange(column) ? m_alignments[column] : 0; }

void CColumnWnd::AlignToList(CListCtrl* list)
{
    if (list == nullptr || !::IsWindow(list->GetSafeHwnd()) || !::IsWindow(m_hWnd))
        return;
    CWnd* parent = GetParent();
    CRect listRect, own;
    list->GetWindowRect(&listRect);
    GetWindowRect(&own);
    if (parent != nullptr)
        parent->ScreenToClient(&listRect);
    // Puts the strip's top at the list's bottom edge, in the parent's client coordinates; with no
    // parent, screen coordinates are used as they are.
    MoveWindow(listRect.left, listRect.bottom, listRect.Width(), own.Height());
}

void CColumnWnd::Redraw()
{
    if (!::IsWindow(m_hWnd))
        return;
    // Invalidates without erasing, since OnEraseBkgnd skips erasing and DrawItem fills everything.
    Invalidate(FALSE);
    UpdateWindow();
}

void CColumnWnd::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = CDC::FromHandle(dis->hDC);
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_backgroundColor);

    StripFonts fonts(m_normalSize, m_bigSize, m_headingSize);

    if (m_columnCount > 0) {
        const int m = CellMargin(dc);
        const int saved = dc->SaveDC();
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(m_textColor);
        int x = client.left;
        for (int i = 0; i < m_columnCount; ++i) {
            const int width = m_widths[i];
            // Widths 50 and 80, margin 5 and offset 0 give text boxes 5..45 and 56..126, because x
            // skips the one-pixel gap after each column.
            CRect text(x + m - m_offset, client.top, x + width - m - m_offset, client.bottom);
            x += width + 1;
            // x has already advanced, so the skipped cell does not shift the columns after it.
            if (text.right < client.left || text.left > client.right)
                continue;
            const StyledTitle styled = StyleTitle(m_titles[i], fonts);
            if (styled.colored)
                dc->SetTextColor(styled.color);
            if (!styled.text.IsEmpty()) {
                CFont* old = dc->SelectObject(styled.font);
                // 2 is right, 1 is centre and any other value is left.
                UINT align = m_alignments[i] == 2 ? DT_RIGHT : m_alignments[i] == 1 ? DT_CENTER : DT_LEFT;
                dc->DrawText(styled.text, &text, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
                dc->SelectObject(old);
            }
            // Restores the text colour after each cell, so a colour tag affects only its own
            // title.
            dc->SetTextColor(m_textColor);
        }
        dc->RestoreDC(saved);
    }
    CPen pen(PS_SOLID, 1, m_lineColor);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->MoveTo(client.left, client.top);
    dc->LineTo(client.right, client.top);
    dc->SelectObject(oldPen);
}

BOOL CColumnWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CColumnWnd::OnDestroy()
{
    // m_list is cleared here as well, so the destructor's check finds nothing to detach.
    if (m_list != nullptr && m_list->GetColumnStrip() == this)
        m_list->SetColumnStrip(nullptr);
    m_list = nullptr;
    CButton::OnDestroy();
}

void CColumnWnd::PostNcDestroy()
{
    // Deletes only when auto-delete was set, and sets m_destroyed before the delete.
    if (m_autoDelete && !m_destroyed) {
        m_destroyed = TRUE;
        delete this;
    }
}
