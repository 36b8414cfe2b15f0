/*
 * Shows and prints a text of tab-separated cells as an owner-drawn control that scrolls by whole
 * lines. LoadFile fills m_lines and the parallel m_selectable array. Layout turns the lines into
 * m_rowHeights and m_columnWidths, and DrawItem paints the rows from m_firstLine through an
 * off-screen canvas. A row-height vector whose size differs from the line count marks the layout
 * as stale: LoadFile and OnSize clear it, and Refresh or DrawItem lay out again before drawing.
 * PrintToDocument lays out with the document's metrics, adds the rows page by page, then puts the
 * screen layout back.
 */
#include "app/pages/ReportCtrl.h"

#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "foundation/ZalStdioFile.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/painting/CGdiObject.h"
#include "print/PrintDocument.h"

#include <algorithm>
#include <climits>

namespace {

// Width kept free for the scroll bar in the screen layout.
constexpr int kScrollBarRoom = 25;
constexpr int kMarginX = 20;
constexpr int kMarginY = 15;
// Subtracted from the client height when working out how far the text can scroll.
constexpr int kScrollMarginY = 20;
// Lines moved by a page key or a page click on the bar.
constexpr int kPageLines = 3;
constexpr COLORREF kPrintRuleColor = 0x464646;

// A tag counts anywhere in the cell, not only at its start.
bool Has(const CString& text, const char* tag) { return text.Find(tag) >= 0; }

// The cell text without the tags that change no character count.
CString WithoutTags(const CString& cell)
{
    CString text = cell;
    for (const char* tag : {"<h1>", "<b>", "<red>", "<blue>", "<green>", "<gray>", "<2>", "<small>", "<fill>"})
        text.Replace(tag, "");
    return text;
}

// Cells that are only a mark do not raise the row to text height.
bool IsMarkOnly(const CString& cell) { return cell == "<line>" || cell == "<dotted>" || cell == "<fill>"; }

} // namespace

CReportCtrl::CReportCtrl() = default;

CReportCtrl::~CReportCtrl() = default;

// n tabs give n+1 cells and an empty line one empty cell: "a", tab, tab, "b" gives "a", "" and
// "b".
void CReportCtrl::SplitCells(const CString& line, CStringArray& cells)
{
    cells.RemoveAll();
    int start = 0;
    for (;;) {
        const int tab = line.Find('\t', start);
        if (tab < 0) {
            cells.Add(line.Mid(start));
            return;
        }
        cells.Add(line.Mid(start, tab - start));
        start = tab + 1;
    }
}

CReportCtrl::CellStyle CReportCtrl::ParseCell(const CString& cell, int fontSize, COLORREF textColor)
{
    CellStyle style;
    style.heading = Has(cell, "<h1>");
    // Sizes are in tenths of a point: with fontSize 100 a heading is 120 and a small cell 80; a
    // heading ignores "<small>".
    style.size = fontSize + (style.heading ? 20 : Has(cell, "<small>") ? -20 : 0);
    style.bold = Has(cell, "<b>");
    // The first matching colour tag in this order wins; with none the given text colour is used.
    style.color = Has(cell, "<red>")     ? 0x0000C0
                  : Has(cell, "<blue>")  ? 0x993300
                  : Has(cell, "<green>") ? 0x148200
                  : Has(cell, "<gray>")  ? 0x464646
                                         : textColor;
    style.span = Has(cell, "<2>");
    style.fill = Has(cell, "<fill>");
    // "<line>" wins over "<dotted>"; a rule cell draws a line instead of its text.
    style.rule = Has(cell, "<line>") ? ruleSolid : Has(cell, "<dotted>") ? ruleDotted : ruleNone;
    // Tags are removed wherever they stand, so "12<b>5" draws as "125".
    style.text = WithoutTags(cell);
    style.text.Replace("<line>", "");
    style.text.Replace("<dotted>", "");
    return style;
}

BOOL CReportCtrl::LoadFile(const CString& path)
{
    // All state is reset first, so a failed open leaves an empty control rather than the previous
    // file.
    m_selectedLine = -1;
    m_lines.RemoveAll();
    m_selectable.RemoveAll();
    m_rowHeights.clear();
    m_firstLine = 0;
    CZalStdioFile file;
    if (path.IsEmpty() || !file.Open(path, CFile::modeRead | CFile::typeText)) {
        // Refresh still runs so the emptied control repaints and its scroll range drops to 0.
        Refresh();
        return FALSE;
    }
    // A read returns at most a chunk of a long line; only the first chunk of
    // each line counts, and reading stops after the last line kept.
    CString line;
    bool continued = false;
    // A read that fills MaxLineChunk means the line goes on in the next read. For a line three
    // chunks long, the first read adds a line and sets continued, the second is skipped and keeps
    // it set, and the third, shorter read is skipped and clears it.
    while (GetLineCount() < kMaxLines && file.ReadString(line)) {
        const bool chunk = line.GetLength() >= static_cast<int>(CZalStdioFile::MaxLineChunk);
        if (!continued) {
            line.Remove('\r');
            line.Remove('\n');
            line.Remove('\0');
            if (line.GetLength() > kMaxLineLength)
                line = line.Left(kMaxLineLength);
            m_lines.Add(line);
            // m_selectable must stay as long as m_lines, since clicks and arrow keys index it by
            // line; every loaded line starts unselectable.
            m_selectable.Add(0);
        }
        continued = chunk;
    }
    file.Close();
    Refresh();
    return TRUE;
}

void CReportCtrl::Refresh()
{
    // Before the window exists nothing is laid out; DrawItem does it on first paint.
    if (!::IsWindow(m_hWnd))
        return;
    // Layout runs only when stale, so repeated refreshes keep the current widths.
    if (m_rowHeights.size() != static_cast<size_t>(GetLineCount()))
        LayoutForScreen();
    UpdateScrollBar();
    Invalidate();
}

void CReportCtrl::LayoutForScreen()
{
    CRect client;
    GetClientRect(&client);
    CClientDC dc(this);
    Layout(&dc, nullptr, client.Width() - kScrollBarRoom);
}

int CReportCtrl::Alignment(int column) const
{
    // Columns without an entry are left aligned (0); 1 centres and 2 right-aligns in DrawLine and
    // PrintLine.
    return column < m_columnAlignments.GetSize() ? static_cast<int>(m_columnAlignments.GetAt(column)) : 0;
}

int CReportCtrl::Layout(CDC* dc, const CPrintDocument* document, int width)
{
    // c is a third of a digit's height and serves as padding: a text row is its font height plus
    // c, a heading row has half of c above and c below its larger font.
    int c = 0;
    int normal = 0;
    int heading = 0;
    int digit = 0;
    if (document != nullptr) {
        // The document takes whole points, so m_fontSize in tenths is divided by 10.
        const SIZE zero = document->GetTextWidth("0", m_fontSize / 10, FALSE);
        const SIZE head = document->GetTextWidth("0", (m_fontSize + 20) / 10, FALSE);
        c = zero.cy / 3;
        normal = zero.cy + c;
        heading = c / 2 + head.cy + c;
        digit = document->GetAverageCharWidth(m_fontSize / 10, FALSE).cx;
    } else if (dc != nullptr) {
        CXFont font;
        CXFont headFont;
        font.CreateLocalizedPointFont(m_fontSize, GetUiFontName(), dc);
        headFont.CreateLocalizedPointFont(m_fontSize + 20, GetUiFontName(), dc);
        CFont* old = dc->SelectObject(&font);
        TEXTMETRIC tm{};
        dc->GetTextMetrics(&tm);
        const CSize zero = dc->GetTextExtent("0");
        c = zero.cy / 3;
        normal = tm.tmHeight + tm.tmExternalLeading + c;
        digit = zero.cx;
        dc->SelectObject(&headFont);
        TEXTMETRIC htm{};
        dc->GetTextMetrics(&htm);
        heading = c / 2 + htm.tmHeight + htm.tmExternalLeading + c;
        dc->SelectObject(old);
        // Only the screen branch sets m_lineHeight, which the scroll range uses.
        m_lineHeight = normal;
    }
    // With neither a dc nor a document every metric stays 0; the digit width is at least 1 so
    // column widths and floors stay positive.
    digit = std::max(1, digit);
    m_digitWidth = digit;

    std::vector<int> counts;
    // A line of one cell draws across the whole row, so its length, tags included, only widens
    // column 0, which is at least 10 characters.
    int singleCount = 10;
    // Every row starts at c, so empty and mark-only rows are short spacers.
    m_rowHeights.assign(static_cast<size_t>(GetLineCount()), c);
    CStringArray cells;
    for (int i = 0; i < GetLineCount(); ++i) {
        SplitCells(m_lines.GetAt(i), cells);
        int& height = m_rowHeights[static_cast<size_t>(i)];
        const int n = static_cast<int>(cells.GetSize());
        for (int k = 0; k < n; ++k) {
            const CString& cell = cells.GetAt(k);
            if (!cell.IsEmpty() && !IsMarkOnly(cell)) {
                height = std::max(height, normal);
                if (Has(cell, "<h1>"))
                    height = std::max(height, heading);
            }
            if (n == 1) {
                singleCount = std::max(singleCount, cell.GetLength());
                continue;
            }
            // For "Total", "", "12" the word Total does not widen column 0, as it may run into the
            // empty column 1.
            if (k + 1 < n && cells.GetAt(k + 1).IsEmpty())
                continue; // spills into the empty cell beside it
            if (static_cast<int>(counts.size()) <= k)
                counts.resize(static_cast<size_t>(k) + 1, 0);
            counts[static_cast<size_t>(k)] = std::max(counts[static_cast<size_t>(k)], WithoutTags(cell).GetLength());
        }
    }
    if (counts.empty())
        counts.push_back(0);
    counts[0] = std::max(counts[0], singleCount);
    // Right-aligned columns get two more characters, matching the two-digit inset DrawLine leaves
    // at their right edge.
    for (size_t k = 0; k < counts.size(); ++k)
        if (Alignment(static_cast<int>(k)) == 2)
            counts[k] += 2;

    // Characters of padding per column: 6 on screen, 2 in print.
    const int extra = document != nullptr ? 2 : 6;
    m_columnWidths.assign(counts.size(), 0);
    long long sum = 0;
    for (size_t k = 0; k < counts.size(); ++k) {
        // Each width is capped at INT_MAX / 4; with digit 8 and a 10-character column on screen
        // the width is 8 × 16 = 128.
        m_columnWidths[k] = static_cast<int>(std::min<long long>(INT_MAX / 4, 1LL * digit * (counts[k] + extra)));
        sum += m_columnWidths[k];
    }
    // Too wide: shrink in steps, each down to its own floor.
    long long excess = sum - width;
    // Cuts column k toward floor, never below it, and only by what excess still needs; a negative
    // excess changes nothing.
    auto shrink = [&](size_t k, long long floor) {
        if (excess <= 0 || m_columnWidths[k] <= floor)
            return;
        const long long cut = std::min<long long>(excess, m_columnWidths[k] - floor);
        m_columnWidths[k] -= static_cast<int>(cut);
        excess -= cut;
    };
    // Steps in order: columns of at most 3 characters drop to one digit, then every column to its
    // text plus one character, then the stretch column, and finally every column, to 10 digits.
    // Example on screen, digit 8, width 200, counts 20 and 2: widths 208 and 64 exceed by 72;
    // column 1 drops to 8 (excess 16), then column 0 to 192, which fits.
    for (size_t k = 0; k < counts.size(); ++k)
        if (counts[k] <= 3)
            shrink(k, digit);
    for (size_t k = 0; k < counts.size(); ++k)
        shrink(k, 1LL * digit * (counts[k] + 1));
    // m_stretchColumn is clamped to an existing column.
    const size_t stretch = static_cast<size_t>(std::clamp(m_stretchColumn, 0, static_cast<int>(counts.size()) - 1));
    shrink(stretch, 10LL * digit);
    for (size_t k = 0; k < counts.size(); ++k)
        shrink(k, 10LL * digit);
    // On screen only, columns filling less than m_minimumFill percent of the width give the rest
    // to the stretch column: width 1000, sum 600 and 75 give it 400 more.
    if (document == nullptr) {
        sum = 0;
        for (int w : m_columnWidths)
            sum += w;
        if (sum * 100 < 1LL * width * m_minimumFill)
            m_columnWidths[stretch] += static_cast<int>(width - sum);
    }
    long long total = 0;
    for (int h : m_rowHeights)
        total += h;
    return static_cast<int>(std::min<long long>(total, INT_MAX));
}

void CReportCtrl::UpdateScrollBar()
{
    CRect client;
    GetClientRect(&client);
    // The maximum counts lines of the text line height, not each row's own height: 100 lines of 20
    // with h 480 give (2000 + 20 − 480 − 1) / 20 = 76, leaving 24 lines, which fill 480.
    const long long h = client.Height() - kScrollMarginY;
    const long long L = m_lineHeight;
    // Nothing laid out yet (an empty file never lays out): nothing to scroll.
    long long maximum = 0;
    if (L > 0)
        maximum = std::max<long long>(0, (GetLineCount() * L + L - h - 1) / L);
    m_scrollMax = static_cast<int>(std::min<long long>(maximum, INT_MAX));
    // A first line past the new maximum goes back to the top rather than to the maximum.
    if (m_firstLine > m_scrollMax)
        m_firstLine = 0;
    // The fields are updated even without a window; only the bar itself needs one.
    if (!::IsWindow(m_hWnd))
        return;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = m_scrollMax;
    // With a page of 1 and nMax at the maximum, the thumb can reach m_scrollMax.
    si.nPage = 1;
    si.nPos = m_firstLine;
    SetScrollInfo(SB_VERT, &si, TRUE);
}

void CReportCtrl::ScrollBy(int n)
{
    // The bar runs to the maximum, so the first line may stand there too.
    const int line = static_cast<int>(std::clamp<long long>(1LL * m_firstLine + n, 0, m_scrollMax));
    if (line == m_firstLine)
        return;
    m_firstLine = line;
    SetScrollPos(SB_VERT, m_firstLine, TRUE);
    Invalidate();
}

void CReportCtrl::DrawItem(LPDRAWITEMSTRUCT dis)
{
    // Nothing draws without a DC or in an empty client area.
    CDC* dc = dis != nullptr ? CDC::FromHandle(dis->hDC) : nullptr;
    if (dc == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    if (client.Width() <= 0 || client.Height() <= 0)
        return;
    // A stale layout is redone here with the painting DC, which also fixes the scroll range.
    if (m_rowHeights.size() != static_cast<size_t>(GetLineCount())) {
        Layout(dc, nullptr, client.Width() - kScrollBarRoom);
        UpdateScrollBar();
    }
    // The canvas is rebuilt only when the client size changes; if that fails, the control is
    // filled plainly and no text is drawn.
    if (m_canvas.GetSize() != client.Size()) {
        m_canvas.Release();
        if (!m_canvas.Create(dc, client.Width(), client.Height())) {
            dc->FillSolidRect(&client, m_backgroundColor);
            return;
        }
    }
    m_canvas.FillSolidRect(0, 0, client.Width(), client.Height(), m_backgroundColor);
    const CRect area(client.left + kMarginX, client.top + kMarginY, client.right - kMarginX, client.bottom - kMarginY);

    int y = area.top;
    // Column colours run from the top of the text down to the last visible row; a colour equal to
    // the background is skipped.
    if (m_columnColors.GetSize() > 0) {
        int bottom = area.top;
        for (int i = m_firstLine; i < GetLineCount() && bottom < client.bottom; ++i)
            bottom += m_rowHeights[static_cast<size_t>(i)];
        int x = area.left;
        for (size_t k = 0; k < m_columnWidths.size(); ++k) {
            if (static_cast<int>(k) < m_columnColors.GetSize() && m_columnColors.GetAt(static_cast<int>(k)) != m_backgroundColor)
                m_canvas.FillSolidRect(x, area.top, m_columnWidths[k], bottom - area.top, m_columnColors.GetAt(static_cast<int>(k)));
            x += m_columnWidths[k];
        }
    }
    // Rows are drawn from m_firstLine until one starts below the client area; the last may be cut
    // off.
    for (int i = m_firstLine; i < GetLineCount() && y < client.bottom; ++i) {
        const int height = m_rowHeights[static_cast<size_t>(i)];
        const CRect row(area.left, y, area.right, y + height);
        if (i == m_selectedLine) {
            CPen pen(PS_SOLID, 1, m_highlightPen);
            CBrush brush;
            brush.CreateSolidBrush(m_highlightFill);
            CPen* oldPen = m_canvas.SelectObject(&pen);
            CBrush* oldBrush = m_canvas.SelectObject(&brush);
            // The highlight reaches 3 pixels past the row on each side.
            m_canvas.Rectangle(row.left - 3, row.top, row.right + 3, row.bottom);
            m_canvas.SelectObject(oldPen);
            m_canvas.SelectObject(oldBrush);
        }
        DrawLine(&m_canvas, i, row);
        y += height;
    }
    dc->BitBlt(client.left, client.top, client.Width(), client.Height(), &m_canvas, 0, 0, SRCCOPY);
}

void CReportCtrl::DrawLine(CDC* dc, int line, const CRect& row)
{
    const CString& text = m_lines.GetAt(line);
    // An empty line draws nothing but keeps its row height.
    if (text.IsEmpty())
        return;
    CStringArray cells;
    SplitCells(text, cells);
    const int n = static_cast<int>(cells.GetSize());
    int left = row.left;
    for (int k = 0; k < n; ++k) {
        const int columnWidth = k < static_cast<int>(m_columnWidths.size()) ? m_columnWidths[static_cast<size_t>(k)] : 0;
        const CellStyle style = ParseCell(cells.GetAt(k), m_fontSize, m_textColor);
        // A line of one cell spans the row; cells beyond the laid-out columns get width 0.
        CRect cell(left, row.top, n == 1 ? row.right : left + columnWidth, row.bottom);
        UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
        const int alignment = Alignment(k);
        // A "<2>" cell widens over the next column and centres, but the next cell still starts at
        // that column.
        if (style.span && n > 1) {
            if (k + 1 < static_cast<int>(m_columnWidths.size()))
                cell.right += m_columnWidths[static_cast<size_t>(k) + 1];
            format |= DT_CENTER;
        } else if (alignment == 1) {
            format |= DT_CENTER;
        } else if (alignment == 2) {
            format |= DT_RIGHT;
            // Right-aligned text stops two digits short of the column edge; after an empty cell it
            // may reach back into that column.
            cell.right -= 2 * m_digitWidth;
            if (k > 0 && cells.GetAt(k - 1).IsEmpty() && k - 1 < static_cast<int>(m_columnWidths.size()))
                cell.left -= m_columnWidths[static_cast<size_t>(k) - 1];
        }
        // "<fill>" paints the background colour over any column colour under the cell.
        if (style.fill)
            dc->FillSolidRect(&cell, m_backgroundColor);
        if (style.rule != ruleNone) {
            CPen pen(style.rule == ruleSolid ? PS_SOLID : PS_DOT, 1, m_lineColor);
            CPen* old = dc->SelectObject(&pen);
            const int y = (cell.top + cell.bottom) / 2;
            // A rule is inset half a digit at each end.
            dc->MoveTo(cell.left + m_digitWidth / 2, y);
            dc->LineTo(cell.right - m_digitWidth / 2, y);
            dc->SelectObject(old);
        } else if (!style.text.IsEmpty()) {
            CXFont font;
            if (style.bold)
                font.CreateLocalizedBoldPointFont(style.size, GetUiFontName(), dc);
            else
                font.CreateLocalizedPointFont(style.size, GetUiFontName(), dc);
            CFont* old = dc->SelectObject(&font);
            dc->SetBkMode(TRANSPARENT);
            dc->SetTextColor(style.color);
            dc->DrawText(style.text, &cell, format);
            dc->SelectObject(old);
        }
        left += columnWidth;
    }
}

void CReportCtrl::PrintToDocument(CPrintDocument& document, int left, int top, int right, int bottom, BOOL landscape,
                                  const CString& title)
{
    // Pages are in tenths of a millimetre, A4 either way round; margins in millimetres are
    // multiplied by 10.
    const CRect page = landscape ? CRect(0, 0, 2970, 2100) : CRect(0, 0, 2100, 2970);
    const CRect area(page.left + left * 10, page.top + top * 10, page.right - right * 10, page.bottom - bottom * 10);
    int titleLines = 0;
    if (!title.IsEmpty()) {
        CString rest = title;
        for (;;) {
            const int lf = rest.Find('\n');
            // Each line of the title becomes a temporary first line, with an empty line after the
            // last; they are removed after printing.
            m_lines.InsertAt(titleLines++, lf < 0 ? rest : rest.Left(lf));
            if (lf < 0)
                break;
            rest = rest.Mid(lf + 1);
        }
        m_lines.InsertAt(titleLines++, CString());
    }
    // Layout overwrites the screen layout with print metrics, so it is saved here and put back at
    // the end.
    const std::vector<int> screenHeights = m_rowHeights;
    const std::vector<int> screenWidths = m_columnWidths;
    const int screenDigit = m_digitWidth;
    const int screenLineHeight = m_lineHeight;
    Layout(nullptr, &document, area.Width());
    int y = area.top;
    for (int i = 0; i < GetLineCount(); ++i) {
        const int height = m_rowHeights[static_cast<size_t>(i)];
        // A row that would pass the bottom starts a new page, except at the top of a page, so a
        // row taller than the page is printed rather than breaking again and again.
        if (y + height > area.bottom && y > area.top) {
            document.AddPageBreak();
            y = area.top;
        }
        PrintLine(document, i, CRect(area.left, y, area.right, y + height));
        y += height;
    }
    for (int i = 0; i < titleLines; ++i)
        m_lines.RemoveAt(0);
    m_rowHeights = screenHeights;
    m_columnWidths = screenWidths;
    m_digitWidth = screenDigit;
    m_lineHeight = screenLineHeight;
}

void CReportCtrl::PrintLine(CPrintDocument& document, int line, const CRect& row)
{
    const CString& text = m_lines.GetAt(line);
    if (text.IsEmpty())
        return;
    CStringArray cells;
    SplitCells(text, cells);
    const int n = static_cast<int>(cells.GetSize());
    // Prints like DrawLine, without selection, fill, column colours or the right-aligned inset.
    const int halfChar = m_digitWidth / 2;
    int left = row.left;
    for (int k = 0; k < n; ++k) {
        const int columnWidth = k < static_cast<int>(m_columnWidths.size()) ? m_columnWidths[static_cast<size_t>(k)] : 0;
        const CellStyle style = ParseCell(cells.GetAt(k), m_fontSize, m_textColor);
        CRect cell(left, row.top, n == 1 ? row.right : left + columnWidth, row.bottom);
        UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
        if (style.span && n > 1) {
            if (k + 1 < static_cast<int>(m_columnWidths.size()))
                cell.right += m_columnWidths[static_cast<size_t>(k) + 1];
            format |= DT_CENTER;
        } else if (Alignment(k) == 1) {
            format |= DT_CENTER;
        } else if (Alignment(k) == 2) {
            format |= DT_RIGHT;
        }
        // Rules print in kPrintRuleColor with pen width 3; the document's own colour and width are
        // restored after.
        if (style.rule != ruleNone) {
            const COLORREF oldColor = document.m_lineColor;
            const int oldPen = document.m_penWidth;
            document.m_lineColor = kPrintRuleColor;
            document.m_penWidth = 3;
            const int y = (cell.top + cell.bottom) / 2;
            document.AddLine(cell.left + halfChar, y, cell.right - halfChar, y);
            document.m_lineColor = oldColor;
            document.m_penWidth = oldPen;
        } else if (!style.text.IsEmpty()) {
            // Text colour and font name are set for this cell and restored, so the document's
            // settings stay as they were.
            const COLORREF oldColor = document.m_textColor;
            const CString oldFace = document.m_fontName;
            document.SetTextColor(style.color);
            document.m_fontName = GetUiFontName();
            document.AddText(style.text, cell, format, style.size / 10, style.bold);
            document.SetTextColor(oldColor);
            document.m_fontName = oldFace;
        }
        left += columnWidth;
    }
}

BOOL CReportCtrl::OnEraseBkgnd(CDC*)
{
    // The canvas covers the whole client area, so erasing is skipped.
    return TRUE;
}

void CReportCtrl::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    switch (code) {
    case SB_LINEUP: ScrollBy(-1); break;
    case SB_LINEDOWN: ScrollBy(1); break;
    case SB_PAGEUP: ScrollBy(-kPageLines); break;
    case SB_PAGEDOWN: ScrollBy(kPageLines); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_TRACKPOS;
        // The 32-bit track position is used when available; pos is the fallback.
        const int target = GetScrollInfo(SB_VERT, &si, SIF_TRACKPOS) ? si.nTrackPos : static_cast<int>(pos);
        ScrollBy(target - m_firstLine);
        break;
    }
    default: CButton::OnVScroll(code, pos, bar); break;
    }
}

BOOL CReportCtrl::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    // Each 120 units of wheel turn one line; forward turns give a negative count, which scrolls
    // up. Less than one notch, or nothing to scroll, goes to the base class.
    const int notches = -delta / 120;
    if (m_scrollMax <= 0 || notches == 0)
        return CButton::OnMouseWheel(flags, delta, point);
    ScrollBy(notches);
    return TRUE;
}

void CReportCtrl::OnSize(UINT type, int cx, int cy)
{
    CButton::OnSize(type, cx, cy);
    // Widths depend on the client width, so the layout is marked stale. With no lines an empty
    // vector already matches the count and no layout would follow, so the scroll bar is updated
    // here.
    m_rowHeights.clear();
    if (GetLineCount() == 0)
        UpdateScrollBar();
}

int CReportCtrl::LineAt(CPoint point)
{
    // Rows are walked from the first visible one below the top margin; a point outside them, or
    // before any layout, gives -1.
    int y = kMarginY;
    for (int i = m_firstLine; i < GetLineCount() && i < static_cast<int>(m_rowHeights.size()); ++i) {
        const int height = m_rowHeights[static_cast<size_t>(i)];
        if (point.y >= y && point.y < y + height)
            return i;
        y += height;
    }
    return -1;
}

void CReportCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    SetFocus();
    const int line = LineAt(point);
    // Only lines marked selectable take the selection; other clicks leave it unchanged.
    if (line >= 0 && line < m_selectable.GetSize() && m_selectable.GetAt(line) != 0) {
        m_selectedLine = line;
        Invalidate();
    }
    (void)flags;
}

void CReportCtrl::OnRButtonDown(UINT flags, CPoint point)
{
    OnLButtonDown(flags, point);
}

void CReportCtrl::SelectNextLine()
{
    // On the last line nothing happens.
    if (m_selectedLine + 1 >= GetLineCount())
        return;
    for (int i = m_selectedLine + 1; i < GetLineCount(); ++i) {
        if (m_selectable.GetAt(i) != 0) {
            m_selectedLine = i;
            // The new selection is kept at most 3 rows below the first visible line.
            if (i > m_firstLine + 3)
                ScrollBy(i - m_firstLine - 3);
            Invalidate();
            return;
        }
    }
    // With no selectable line further down, the text scrolls one line.
    ScrollBy(1);
}

void CReportCtrl::SelectPreviousLine()
{
    // No line selected (the usual case here): scroll up, as Down scrolls down.
    for (int i = m_selectedLine - 1; i >= 0 && m_selectedLine >= 1; --i) {
        if (m_selectable.GetAt(i) != 0) {
            m_selectedLine = i;
            // A selection above the view scrolls it to the top.
            if (i < m_firstLine)
                ScrollBy(i - m_firstLine);
            Invalidate();
            return;
        }
    }
    ScrollBy(-1);
}

BOOL CReportCtrl::PreTranslateMessage(MSG* msg)
{
    // Up, Down, Page Up and Page Down are handled here and not passed on; other keys go to the
    // base class.
    if (msg != nullptr && msg->message == WM_KEYDOWN) {
        if (msg->wParam == VK_DOWN) {
            SelectNextLine();
            return TRUE;
        }
        if (msg->wParam == VK_UP) {
            SelectPreviousLine();
            return TRUE;
        }
        if (msg->wParam == VK_NEXT || msg->wParam == VK_PRIOR) {
            ScrollBy(msg->wParam == VK_NEXT ? kPageLines : -kPageLines);
            return TRUE;
        }
    }
    return CButton::PreTranslateMessage(msg);
}
