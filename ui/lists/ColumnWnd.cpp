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

bool TakeLeadingTag(CString& text, const char* tag)
{
    const int n = static_cast<int>(std::char_traits<char>::length(tag));
    if (text.GetLength() < n || text.Left(n).CompareNoCase(tag) != 0)
        return false;
    text = text.Mid(n);
    return true;
}

} // namespace

CColumnWnd::CColumnWnd()
    : m_backgroundColor(GetThemeColor(36)), m_textColor(GetThemeColor(38)), m_lineColor(GetThemeColor(37))
{
}

CColumnWnd::~CColumnWnd()
{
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
    m_titles[column] = text ? text : "";
    if (redraw)
        Redraw();
}

CString CColumnWnd::GetTitle(int column) const { return InRange(column) ? m_titles[column] : CString(); }

void CColumnWnd::SetColumnCount(int count)
{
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
    MoveWindow(listRect.left, listRect.bottom, listRect.Width(), own.Height());
}

void CColumnWnd::Redraw()
{
    if (!::IsWindow(m_hWnd))
        return;
    Invalidate(FALSE);
    UpdateWindow();
}

void CColumnWnd::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = CDC::FromHandle(dis->hDC);
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_backgroundColor);

    const CString face = GetUiFontName();
    CXFont normal, normalBold, big, bigBold, heading;
    normal.CreateLocalizedPointFont(m_normalSize, face);
    normalBold.CreateLocalizedBoldPointFont(m_normalSize, face);
    big.CreateLocalizedPointFont(m_bigSize, face);
    bigBold.CreateLocalizedBoldPointFont(m_bigSize, face);
    heading.CreateLocalizedPointFont(m_headingSize, face);

    if (m_columnCount > 0) {
        const int m = dc->GetTextExtent(CString("a")).cx;
        const int saved = dc->SaveDC();
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(m_textColor);
        int x = client.left;
        for (int i = 0; i < m_columnCount; ++i) {
            const int width = m_widths[i];
            CRect text(x + m - m_offset, client.top, x + width - m - m_offset, client.bottom);
            x += width + 1;
            if (text.right < client.left || text.left > client.right)
                continue;
            CString title = m_titles[i];
            const bool large = TakeLeadingTag(title, "<big>");
            CFont* font = large ? &big : &normal;
            if (title.Find("<h1>") >= 0) {
                title.Replace("<h1>", "");
                font = &heading;
            } else if (TakeLeadingTag(title, "<b>")) {
                font = large ? &bigBold : &normalBold;
            }
            if (TakeLeadingTag(title, "<red>"))
                dc->SetTextColor(kRed);
            if (TakeLeadingTag(title, "<green>"))
                dc->SetTextColor(kGreen);
            if (!title.IsEmpty()) {
                CFont* old = dc->SelectObject(font);
                UINT align = m_alignments[i] == 2 ? DT_RIGHT : m_alignments[i] == 1 ? DT_CENTER : DT_LEFT;
                dc->DrawText(title, &text, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
                dc->SelectObject(old);
            }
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
    if (m_list != nullptr && m_list->GetColumnStrip() == this)
        m_list->SetColumnStrip(nullptr);
    m_list = nullptr;
    CButton::OnDestroy();
}

void CColumnWnd::PostNcDestroy()
{
    if (m_autoDelete && !m_destroyed) {
        m_destroyed = TRUE;
        delete this;
    }
}
