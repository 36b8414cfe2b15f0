/*
 * Prints a report list as pages of a CPrintDocument. PrintList sets the page extent and gathers
 * column titles, alignments and the optional strip's titles. It then lowers the font one step at a
 * time until the columns fit or g_PrintListMinFontSize is reached, shortens the stretch column,
 * and scales every width by one factor. It derives row, compact-row, separator and title heights
 * from the measured line height, classifies each row by the tag of its first cell, and lowers the
 * row height to the compact range when that saves a page. ListPrintLayout::Run then walks the rows
 * twice: first only counting pages, then adding the output with the page count known.
 */
#include "ui/lists/ListPrint.h"

#include "foundation/Language.h"
#include "print/PrintDocument.h"
#include "print/TextMeasure.h"
#include "ui/Theme.h"
#include "ui/lists/ColumnWnd.h"
#include "ui/lists/NewListCtrl3.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

// Floor for the font search; PrintList starts at 12 or at this value, whichever is larger.
int g_PrintListMinFontSize = 6;

namespace {

constexpr COLORREF kBandColor = 0xE6E6E6;
constexpr UINT kCellFormat = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
constexpr UINT kStringPageOf = 29000;
constexpr int kThemeBlue = 67;

bool HasTag(const CString& text, const char* tag)
{
    const int length = static_cast<int>(std::strlen(tag));
    // Case-insensitive prefix test; a text shorter than the tag never matches.
    return text.GetLength() >= length && text.Left(length).CompareNoCase(tag) == 0;
}

// Removes the tag when the text begins with it.
bool TakeTag(CString& text, const char* tag)
{
    if (!HasTag(text, tag))
        return false;
    text = text.Mid(static_cast<int>(std::strlen(tag)));
    return true;
}

// The strip interprets these itself; on paper they mean nothing.
CString StripTitleForPrint(const CString& title)
{
    CString text = title;
    // Only these exact spellings are removed, wherever they stand. Leading <b>, <red> or <green>
    // stay in the text, and Cell interprets them when the strip's row prints.
    for (const char* tag : {"<big>", "<h1>", "<BIG>", "<H1>"})
        text.Replace(tag, "");
    return text;
}

UINT AlignmentOf(int format)
{
    // Right is tested first, so a format with both bits prints right-aligned.
    if (format & LVCFMT_RIGHT)
        return DT_RIGHT;
    if (format & LVCFMT_CENTER)
        return DT_CENTER;
    return DT_LEFT;
}

// Group and Subgroup rows print their first cell across the page, Line rows draw a separator, and
// Cells rows print one text per column.
enum class RowKind { Cells, Group, Subgroup, Line };

struct PrintRow {
    RowKind kind = RowKind::Cells;
    std::vector<CString> cells;
};

// PrintList fills the public members before calling Run; Run, Header, Row and Cell only read them.
class ListPrintLayout {
public:
    ListPrintLayout(CPrintDocument& document, int colors, int lines) : m_doc(document), m_colors(colors), m_lines(lines)
    {
    }

    CPrintDocument& m_doc;
    int m_colors;
    int m_lines;
    RECT m_page{};
    CString m_title;
    int m_fontSize = 12;
    // Width of a "0" at m_fontSize, used as the cell padding on each side.
    int m_zero = 0;
    std::vector<int> m_widths;
    std::vector<UINT> m_alignments;
    std::vector<CString> m_columnTitles;
    std::vector<PrintRow> m_rows;
    int m_lineHeight = 0;
    int m_rowHeight = 0;
    int m_compactHeight = 0;
    int m_separator = 0;
    int m_titleHeight = 0;
    COLORREF m_groupBackground = 0;
    COLORREF m_groupText = 0;

    int TextWidth(const CString& text, BOOL bold) const { return m_doc.GetTextWidth(text, m_fontSize, bold).cx; }

    // Walks the rows as they will be printed; with emit false it only counts pages.
    int Run(bool emit, int pageCount)
    {
        // A page breaks before any row that would reach the bottom, and the first row always opens
        // page 1 with a header. Both passes use the same heights, so the counting pass returns the
        // page count that the emitting pass prints.
        int y = m_page.top;
        int page = 1;
        for (size_t r = 0; r < m_rows.size(); ++r) {
            const PrintRow& row = m_rows[r];
            const int h = row.kind == RowKind::Line ? m_separator : m_rowHeight;
            // With bottom 2870, y 2800 and row height 75, 2875 >= 2870, so a new page and header
            // start and the row goes below them.
            if (r == 0 || y + h >= m_page.bottom) {
                if (r != 0) {
                    if (emit)
                        m_doc.AddPageBreak();
                    ++page;
                }
                y = Header(emit, page, pageCount);
            }
            // Draws a rule at the row's lower edge, using the full row height, before each row of
            // every kind. For a Line row with lines on, this rule is all that prints, because Row
            // then returns y unchanged.
            if (emit && m_lines)
                m_doc.AddLine(m_page.left, y + m_rowHeight, m_page.right, y + m_rowHeight);
            y = Row(emit, row, y);
        }
        return page;
    }

private:
    int Header(bool emit, int page, int pageCount)
    {
        // Lays out the title, then the page number at the bottom of the title area, a row for it,
        // and the shaded column-title band. It returns the band's top plus two row heights. With
        // pageCount 0, no number is printed.
        int y = m_page.top;
        if (emit) {
            m_doc.SetTextColor(0);
            // Not single-line, so a long title can wrap; PrintList measures m_titleHeight from the
            // same text at size 14.
            m_doc.AddText(m_title, CRect(m_page.left, y, m_page.right, m_page.bottom), DT_NOPREFIX, 14, TRUE);
        }
        y += m_titleHeight;
        if (emit && pageCount > 0) {
            CString number;
            FormatTranslated(number, kStringPageOf, page, pageCount);
            m_doc.SetTextColor(0);
            m_doc.AddText(number, CRect(m_page.left, m_page.top, m_page.right, y - 2), DT_RIGHT | DT_BOTTOM | DT_SINGLELINE,
                          m_fontSize, FALSE);
        }
        y += m_rowHeight;
        if (emit) {
            m_doc.AddFilledRectangle(m_page.left, y, m_page.right, y + m_rowHeight + 2, kBandColor);
            int x = m_page.left;
            for (size_t i = 0; i < m_widths.size(); ++i) {
                m_doc.SetTextColor(0);
                m_doc.AddText(m_columnTitles[i], CRect(x + m_zero, y, x + m_widths[i] - m_zero, y + m_rowHeight),
                              m_alignments[i] | kCellFormat, m_fontSize, TRUE);
                // Column titles advance by the full width; the padding comes from the m_zero inset
                // of the rectangle.
                x += m_widths[i];
            }
        }
        return y + 2 * m_rowHeight;
    }

    // Returns the y below the row: V for Group, Subgroup and Cells rows, m_separator for a Line
    // row, and no advance for a Line row when lines are on.
    int Row(bool emit, const PrintRow& row, int y)
    {
        const int V = m_rowHeight;
        switch (row.kind) {
        case RowKind::Group: {
            if (emit) {
                CRect box(m_page.left, y, m_page.right, y + V);
                // With lines on, the fill is inset by 1 so the row rules stay visible.
                if (m_lines)
                    box.DeflateRect(1, 1);
                m_doc.AddFilledRectangle(box.left, box.top, box.right, box.bottom, m_groupBackground);
                m_doc.SetTextColor(m_groupText);
                // Only the first cell prints, starting one zero width from the page's left edge.
                m_doc.AddText(row.cells[0], CRect(m_page.left + m_zero, box.top, box.right, box.bottom), kCellFormat,
                              m_fontSize, TRUE);
            }
            return y + V;
        }
        case RowKind::Subgroup: {
            if (emit) {
                CRect box(m_page.left, y, m_page.right, y + V);
                if (m_lines) {
                    box.DeflateRect(1, 1);
                    box.right -= 1;
                    // The white fill is painted only when lines are on.
                    m_doc.AddFilledRectangle(box.left, box.top, box.right, box.bottom, 0xFFFFFF);
                }
                m_doc.SetTextColor(0);
                m_doc.AddText(row.cells[0], CRect(m_page.left + m_zero, box.top, box.right, box.bottom), kCellFormat,
                              m_fontSize, FALSE);
            }
            return y + V;
        }
        case RowKind::Line:
            if (m_lines)
                return y;
            if (emit)
                m_doc.AddLine(m_page.left, y + m_separator / 2, m_page.right, y + m_separator / 2);
            return y + m_separator;
        case RowKind::Cells:
            break;
        }
        if (emit) {
            int x = m_page.left;
            for (size_t i = 0; i < m_widths.size(); ++i) {
                // A row with fewer cells than columns prints the rest as empty cells.
                const CString text = i < row.cells.size() ? row.cells[i] : CString();
                Cell(text, i, CRect(x, y, x + m_widths[i], y + V));
                x += m_widths[i];
            }
        }
        return y + V;
    }

    void Cell(CString text, size_t column, const CRect& cell)
    {
        const UINT alignment = m_alignments[column];
        // Tags are taken in a fixed order: <b>, <strike>, <tab>, one colour, then <proz>.
        // "<b><red>12" prints a bold red 12, but "<red><b>12" prints "<b>12" in red.
        const BOOL bold = TakeTag(text, "<b>") ? TRUE : FALSE;
        const bool strike = TakeTag(text, "<strike>");
        int cellLeft = cell.left;
        if (TakeTag(text, "<tab>"))
            cellLeft += 3 * m_zero;
        COLORREF color = 0;
        if (TakeTag(text, "<green>"))
            color = 0x008100;
        else if (TakeTag(text, "<red>"))
            color = 0x000078;
        else if (TakeTag(text, "<gray>"))
            color = 0x505050;
        else if (TakeTag(text, "<blue>"))
            color = GetThemeColor(kThemeBlue);
        // Without colours, every cell and strike line prints black.
        if (!m_colors)
            color = 0;

        const int innerLeft = cellLeft + m_zero;
        const int innerRight = cell.right - m_zero;
        CRect box(innerLeft, cell.top, innerRight, cell.bottom);
        // Left-aligned text keeps its left padding and may run to the cell's right edge. Centred
        // text spans the whole cell from cellLeft. Right-aligned text keeps its right padding and
        // starts at cellLeft.
        if (alignment == DT_LEFT) {
            box.right = cell.right;
        } else if (alignment == DT_CENTER) {
            box.left = cellLeft;
            box.right = cell.right;
        } else {
            box.left = cellLeft;
        }

        if (TakeTag(text, "<proz>")) {
            // atoi reads the leading integer; "<proz>-40" gives -40, which draws a bar of 40
            // percent of the inner width in the negative colour.
            const int value = std::atoi(text.GetString());
            // Measured on the inner width, drawn from the text box's left: centred
            // and right-aligned columns start it at the cell's edge.
            const int bar = ListPrintBarWidth(value, innerRight - innerLeft);
            if (bar > 0)
                m_doc.AddFilledRectangle(box.left, cell.top + m_rowHeight / 6, box.left + bar,
                                         cell.bottom - m_rowHeight / 6, value < 0 ? 0x5050E0 : 0x64E032);
            return;
        }
        m_doc.SetTextColor(color);
        // Ends here when AddText returns null or the cell has no <strike>.
        if (m_doc.AddText(text, box, alignment | kCellFormat, m_fontSize, bold) == nullptr || !strike)
            return;
        // The strike line spans the measured text width, capped at the box width. For example,
        // text 120 wide that is right-aligned in a box from 100 to 400 is struck from 280 to 400.
        const int length = std::min(TextWidth(text, bold), static_cast<int>(box.Width()));
        int from = box.left;
        if (alignment == DT_RIGHT)
            from = box.right - length;
        else if (alignment == DT_CENTER)
            from = box.left + (box.Width() - length) / 2;
        const int middle = (box.top + box.bottom) / 2;
        m_doc.m_lineColor = color;
        m_doc.AddLine(from, middle, from + length, middle);
        // Sets the line colour back to the band grey that PrintList sets at the start.
        m_doc.m_lineColor = kBandColor;
    }
};

} // namespace

int ListPrintBarWidth(int percent, int innerWidth)
{
    // Uses long long, so a large percent times the width cannot overflow int.
    const long long magnitude = percent < 0 ? -static_cast<long long>(percent) : percent;
    long long bar = magnitude * innerWidth / 100;
    // Takes the magnitude, raises it to at least 5, then caps it at innerWidth minus 2. For
    // example, 40 of 300 gives 120, 1 of 300 gives 3 raised to 5, 150 gives 298, and an inner
    // width of 2 gives 0.
    bar = std::max(bar, 5LL);
    bar = std::min(bar, static_cast<long long>(innerWidth) - 2);
    return bar > 0 ? static_cast<int>(bar) : 0;
}

int CNewListCtrl3::PrintList(CPrintDocument& document, const CString& title, int marginLeft, int marginTop,
                             int marginRight, int marginBottom, int colors, int lines, int stretchColumn, int landscape)
{
    const int rowCount = GetItemCount();
    // An empty list adds nothing and returns 0; otherwise the result is 1 after both passes.
    if (rowCount <= 0)
        return 0;
    const int columns = std::max(GetColumnCountValue(), 0);
    CColumnWnd* strip = GetColumnStrip();

    document.m_extentLeft = 0;
    document.m_extentTop = 0;
    // The extent is 2100 by 2970, swapped for landscape.
    document.m_extentRight = landscape ? 2970 : 2100;
    document.m_extentBottom = landscape ? 2100 : 2970;
    document.m_pdfTextFit = 1;
    document.m_fontName = "Arial";
    document.m_lineColor = kBandColor;
    document.m_penWidth = 4;

    ListPrintLayout layout(document, colors, lines);
    layout.m_title = title;
    layout.m_groupBackground = GetGroupBackground();
    layout.m_groupText = GetGroupTextColor();
    RECT& P = layout.m_page;
    P = {document.m_extentLeft, document.m_extentTop, document.m_extentRight, document.m_extentBottom};
    // Any nonzero margin replaces the full extent, with margins multiplied by 10; left 20 and
    // right 15 in portrait give a page from 200 to 1950.
    if (marginLeft != 0 || marginTop != 0 || marginRight != 0 || marginBottom != 0)
        P = {marginLeft * 10, marginTop * 10, document.m_extentRight - marginRight * 10,
             document.m_extentBottom - marginBottom * 10};

    std::vector<CString> stripTitles;
    // stripTitles stays empty without a strip and is read only when a strip exists.
    if (strip != nullptr)
        for (int i = 0; i < columns; ++i)
            stripTitles.push_back(StripTitleForPrint(strip->GetTitle(i)));
    for (int i = 0; i < columns; ++i) {
        layout.m_columnTitles.push_back(GetColumnTitle(i));
        LVCOLUMN info{};
        info.mask = LVCF_FMT;
        layout.m_alignments.push_back(GetColumn(i, &info) ? AlignmentOf(info.fmt) : DT_LEFT);
    }

    // Fit the font first, then the stretch column, then every column alike.
    int& F = layout.m_fontSize;
    F = std::max(12, g_PrintListMinFontSize);
    std::vector<int>& w = layout.m_widths;
    int c = 0;
    int available = 0;
    // Each pass measures every column at the current size: the bold title, each non-group cell in
    // bold, and the strip title plain, plus padding on both sides. If the sum is still too wide,
    // the size drops by one and the pass repeats. At the floor size the loop stops even if the
    // columns still overflow.
    for (;;) {
        layout.m_zero = layout.TextWidth("0", FALSE);
        w.assign(columns, 0);
        for (int i = 0; i < columns; ++i) {
            int widest = layout.TextWidth(layout.m_columnTitles[i], TRUE);
            for (int r = 0; r < rowCount; ++r) {
                const CString stored = GetItemText(r, i);
                if (HasTag(stored, "<group>"))
                    continue;
                // The stored text decides group and <proz>; a <proz> cell is measured as ten X
                // characters, and other cells use GetCellText.
                const CString shown = HasTag(stored, "<proz>") ? CString("XXXXXXXXXX") : GetCellText(r, i);
                widest = std::max(widest, layout.TextWidth(shown, TRUE));
            }
            if (strip != nullptr)
                widest = std::max(widest, layout.TextWidth(stripTitles[i], FALSE));
            w[i] = widest + 2 * layout.m_zero;
        }
        c = 0;
        for (int width : w)
            c += width;
        // Leaves one zero width of slack at the right.
        available = P.right - layout.m_zero - P.left;
        if (c > available && F > g_PrintListMinFontSize)
            --F;
        else
            break;
    }
    // With c 2000, available 1800 and a stretch column of 500, the column absorbs the whole excess
    // and becomes 300. If the excess is at least the column's width, the column drops to its plain
    // title width and the scaling below handles the rest.
    if (c > available && stretchColumn >= 0 && stretchColumn < columns) {
        const int excess = c - available;
        if (excess < w[stretchColumn]) {
            w[stretchColumn] -= excess;
            c = available;
        } else {
            const int narrow = layout.TextWidth(layout.m_columnTitles[stretchColumn], FALSE);
            c += narrow - w[stretchColumn];
            w[stretchColumn] = narrow;
        }
    }
    // Any remaining overflow is scaled by one factor; c 2200 over 1800 gives 0.818, so a 500
    // column becomes 409 after truncation.
    if (c > available && c > 0) {
        const double factor = static_cast<double>(P.right - P.left - layout.m_zero) / c;
        for (int& width : w)
            width = static_cast<int>(width * factor);
    }

    RECT measure = P;
    layout.m_lineHeight = MeasureTextBlock("0", measure, F);
    const int lh = layout.m_lineHeight;
    // A line height of 40 gives a row of 60, a compact row of 50 and a separator of 5.
    layout.m_rowHeight = lh * 3 / 2;
    layout.m_compactHeight = lh * 5 / 4;
    layout.m_separator = lh / 8;
    measure = P;
    layout.m_titleHeight = MeasureTextBlock(title, measure, 14);

    for (int r = 0; r < rowCount; ++r) {
        PrintRow row;
        for (int i = 0; i < columns; ++i)
            row.cells.push_back(GetItemText(r, i));
        // A list with no columns still gets an empty first cell, so the tag checks and Group rows
        // can read cells[0].
        CString& first = row.cells.empty() ? (row.cells.emplace_back(), row.cells[0]) : row.cells[0];
        // <group> and <subgroup> are removed from the text; <line> is only detected, because a
        // Line row prints no text.
        if (TakeTag(first, "<group>"))
            row.kind = RowKind::Group;
        else if (TakeTag(first, "<subgroup>"))
            row.kind = RowKind::Subgroup;
        else if (HasTag(first, "<line>"))
            row.kind = RowKind::Line;
        layout.m_rows.push_back(row);
    }

    // Rows a little lower than usual when that saves a page.
    const int V = layout.m_rowHeight;
    const int Vc = layout.m_compactHeight;
    const int s = layout.m_separator;
    const int T = layout.m_titleHeight;
    const int H = T + 3 * V + s;
    // content is the page height left after one header. compactContent also subtracts three
    // compact rows and a second title height.
    const int content = P.bottom - P.top - H;
    const int compactContent = P.bottom - P.top - 3 * Vc - H - T;
    long long sum = 0;
    long long compactSum = 0;
    int m = 0;
    for (const PrintRow& row : layout.m_rows) {
        if (row.kind == RowKind::Line) {
            sum += s;
            compactSum += s;
        } else {
            sum += V;
            compactSum += Vc;
            ++m;
        }
    }
    if (strip != nullptr) {
        sum += s + 2 * V;
        compactSum += s + 2 * Vc;
        m += 2;
    }
    // With sum 5000 over content 2400, the estimate is 3 pages; with compact sum 4200 over 2200,
    // it is 2, so the compact height is used.
    const long long pages = content <= 0 ? 1 : sum / content + 1;
    const long long compactPages = compactContent <= 0 ? 1 : compactSum / compactContent + 1;
    if (compactPages < pages) {
        long long height = Vc;
        if (m >= 1)
            height = Vc + (compactContent * compactPages - compactSum) / (m + 3);
        layout.m_rowHeight = static_cast<int>(std::min<long long>(height, lh * 3 / 2));
    }

    if (strip != nullptr) {
        // The strip prints as an empty row, a separator and its titles. The size estimate already
        // counted these as two rows and one separator.
        layout.m_rows.push_back({RowKind::Cells, std::vector<CString>(columns)});
        layout.m_rows.push_back({RowKind::Line, {CString("<line>")}});
        layout.m_rows.push_back({RowKind::Cells, stripTitles});
    }

    // The header names the real page count, so the pages are counted before anything is added.
    const int pageCount = layout.Run(false, 0);
    // The second pass adds the breaks, text and lines; the estimate above only chose the row
    // height, and Run decides the actual breaks.
    layout.Run(true, pageCount);
    return 1;
}
