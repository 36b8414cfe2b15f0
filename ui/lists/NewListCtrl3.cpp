/*
 * Draws and reads owner-drawn report rows for two lists built on CNewListCtrl2. CNewListCtrl3
 * reads tags at the front of a cell's stored text (<b>, <strike>, <tab>, <icon>N, a colour,
 * <proz>N, and the <group>, <subgroup> and <line> bands) to choose fonts, colours, images, bars
 * and bands. Its GetCellText and VisitColumnCellTexts strip those tags, so sorting, sums, widths
 * and export see plain text. It also keeps row backgrounds keyed by item data, builds a font-sized
 * check-box image list, sums columns, and exports through a temporary file that is renamed over
 * the target. CNewListCtrl5 adds per-column colours, row image lists scaled to the font for normal
 * and selected rows, a third check state keyed by item data and cycled by clicks, and a save
 * dialog in front of Export. Both DrawItem methods read m_checkBoxFlag, and on the first draw they
 * resolve its -1 from the list's style.
 */
#include "ui/lists/NewListCtrl3.h"

#include "foundation/FileDialogs.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/WinHelpers.h"
#include "foundation/ZalStdioFile.h"
#include "platform/gui/painting/CDC.h"
#include "ui/NewBitmapX.h"
#include "ui/ReportRowHeight.h"
#include "ui/Theme.h"
#include "ui/lists/ColumnWnd.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The grey of CNewListCtrl5's <gray> tag; CNewListCtrl3 uses m_disabledTextColor for the same tag.
constexpr COLORREF kGray = 0x6E6E6E;
constexpr COLORREF kBarPositive = 0xCCFFC2;
constexpr COLORREF kBarNegative = 0xC8C8FF;
constexpr COLORREF kDropLine = 0xA05014;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kCellText = 0x1E1E1E;
constexpr UINT kCheckBoxBitmap = 24694; // nine 16 x 16 boxes: hot, disabled, enabled; off, on, third
// The first box of the enabled row in the bitmap's order; DrawCheck adds the state clamped to
// 0..2, so images 6, 7 and 8 give the enabled off, on and third boxes.
constexpr int kCheckImageEnabled = 6;
// Row backgrounds by colour index when m_paletteFlag is off; GetRowBackground gives the list
// background for an index outside 0..7.
constexpr COLORREF kRowPalette[8] = {0xFFFFFF, 0xFFCCAA, 0xCCFFC2, 0xAAF5F5, 0xC8C8FF, 0xF0B4D2, 0xD2D2D2, 0x78AAF5};
// The plain rows' own colours.
constexpr COLORREF kPlainGreen = 0x008100;
constexpr COLORREF kPlainRed = 0x0000C0;
constexpr COLORREF kPlainBarPositive = 0x64E032;
constexpr COLORREF kPlainBarNegative = 0x5050E0;
// Pixels that <tab> indents a cell in CNewListCtrl3; kPlainImage is the image side that this
// class's drawing assumes.
constexpr int kPlainIndent = 20;
constexpr int kPlainImage = 16;

// Case-insensitive prefix test; a text shorter than the tag gives false before Left is called.
bool StartsWithTag(const CString& text, const char* tag)
{
    const int n = static_cast<int>(std::strlen(tag));
    return text.GetLength() >= n && text.Left(n).CompareNoCase(tag) == 0;
}

// Removes the tag only when it is at the very front. Callers therefore take tags in a fixed order,
// and a tag that comes out of that order stays in the text.
bool TakeTag(CString& text, const char* tag)
{
    if (!StartsWithTag(text, tag))
        return false;
    text = text.Mid(static_cast<int>(std::strlen(tag)));
    return true;
}

// A translated string, or the fallback when loading fails or gives an empty string.
CString LoadTextOr(UINT id, const char* fallback)
{
    CString text;
    if (!LoadTranslatedString(text, id) || text.IsEmpty())
        text = fallback;
    return text;
}

} // namespace

// ---- CNewListCtrl3 ----

CNewListCtrl3::CNewListCtrl3()
    : m_groupBackground(GetThemeColor(42)), m_groupTextColor(GetThemeColor(43)),
      m_selectionBackground(GetThemeColor(51)), m_selectionTextColor(GetThemeColor(52))
{
}

CNewListCtrl3::~CNewListCtrl3() = default;

// The state image list gives the list the room for the box; with check boxes off, the list is
// detached again.
void CNewListCtrl3::EnableCheckBoxes(BOOL on)
{
    // The images are built only once; if building fails the handle stays null, so no state list is
    // set, although the check-box style is still switched on.
    if (on && m_checkImages.GetSafeHandle() == nullptr)
        BuildCheckImages();
    // The list keeps the box's room from the state image list.
    SetImageList(on && m_checkImages.GetSafeHandle() != nullptr ? &m_checkImages : nullptr, LVSIL_STATE);
    SetExtendedStyle(on ? GetExtendedStyle() | LVS_EX_CHECKBOXES : GetExtendedStyle() & ~LVS_EX_CHECKBOXES);
    // 1 on, 0 off; DrawItem reads -1 as not yet known and takes the value from the extended style.
    m_checkBoxFlag = on ? 1 : 0;
    Invalidate();
}

// The side is the UI font's height at size 90, never below 16. The strip is scaled only when the
// side differs from 16, and the image count is the strip width divided by the side, at least 1: a
// strip 144 wide at side 16 gives nine images.
void CNewListCtrl3::BuildCheckImages()
{
    TEXTMETRIC tm{};
    GetPointFontMetrics(&tm, 90, GetUiFontName());
    m_checkImageSize = std::max(16, static_cast<int>(tm.tmHeight));
    CNewBitmapX strip;
    // On either early return m_checkImages keeps no handle, so DrawCheck draws nothing and
    // EnableCheckBoxes attaches no state list.
    if (!strip.LoadStrip({kCheckBoxBitmap}))
        return;
    if (m_checkImageSize != 16 && !strip.ScaleTo(MASK_COLOR, -1, m_checkImageSize))
        return;
    const int count = std::max(1, static_cast<int>(strip.GetSize().cx / m_checkImageSize));
    if (m_checkImages.Create(m_checkImageSize, m_checkImageSize, ILC_COLOR24 | ILC_MASK, count, 1))
        m_checkImages.Add(&strip, MASK_COLOR);
}

// Returns the left edge of column 0's icon rectangle, where the box room ends; CNewListCtrl5
// starts column 0's text there. The box is centred in bounds.left..room and in the row height,
// with negative offsets clamped to 0: bounds.left 0, room 20 and side 16 give x = 2.
int CNewListCtrl3::DrawCheck(CDC* dc, int row, int state, const CRect& bounds, COLORREF background)
{
    CRect icon;
    GetSubItemRect(row, 0, LVIR_ICON, icon);
    const int room = icon.left;
    if (m_checkImages.GetSafeHandle() != nullptr) {
        const int s = m_checkImageSize;
        const int x = bounds.left + std::max(0, (room - bounds.left - s) / 2);
        const int y = bounds.top + std::max(0, (bounds.Height() - s) / 2);
        // The background colour shows through the masked parts, so each box matches the row it
        // sits on.
        m_checkImages.SetBkColor(background);
        m_checkImages.Draw(dc, kCheckImageEnabled + std::clamp(state, 0, 2), CPoint(x, y), ILD_TRANSPARENT);
    }
    return room;
}

// m_rowColorKeys and m_rowColorIndexes are parallel vectors, searched linearly by item data. A key
// is found before anything is added, so no key appears twice. A negative index removes the entry,
// or is ignored when the key is absent. The flag follows whether any entry is left, so
// GetRowBackground can skip the search.
void CNewListCtrl3::SetRowColor(DWORD_PTR itemData, int colorIndex)
{
    for (size_t i = 0; i < m_rowColorKeys.size(); ++i)
        if (m_rowColorKeys[i] == itemData) {
            if (colorIndex < 0) {
                m_rowColorKeys.erase(m_rowColorKeys.begin() + static_cast<std::ptrdiff_t>(i));
                m_rowColorIndexes.erase(m_rowColorIndexes.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                m_rowColorIndexes[i] = colorIndex;
            }
            m_rowColorsFlag = m_rowColorKeys.empty() ? 0 : 1;
            Invalidate();
            return;
        }
    if (colorIndex < 0)
        return;
    m_rowColorKeys.push_back(itemData);
    m_rowColorIndexes.push_back(colorIndex);
    m_rowColorsFlag = 1;
    Invalidate();
}

// Out-of-range rows, and lists with no row colours, get the list background. With the palette flag
// set, the stored index goes to GetRowPaletteColor; without it, kRowPalette is used.
COLORREF CNewListCtrl3::GetRowBackground(int row) const
{
    if (!m_rowColorsFlag || row < 0 || row >= GetItemCount())
        return m_listBackground;
    const DWORD_PTR data = GetItemData(row);
    for (size_t i = 0; i < m_rowColorKeys.size(); ++i)
        if (m_rowColorKeys[i] == data) {
            const int index = m_rowColorIndexes[i];
            if (m_paletteFlag)
                return GetRowPaletteColor(static_cast<UINT>(index));
            return index >= 0 && index < 8 ? kRowPalette[index] : m_listBackground;
        }
    return m_listBackground;
}

// Created once: later calls return at once even if the list font size has changed. CNewListCtrl5
// rebuilds its own fonts instead.
void CNewListCtrl3::CreateFonts()
{
    if (m_regularFont.GetSafeHandle() != nullptr)
        return;
    LOGFONT lf{};
    GetUiPointFontLogFont(&lf, GetListFontSize());
    m_regularFont.CreateLocalizedFontIndirect(&lf);
    // 700 is the bold weight; the bold font otherwise matches the regular one.
    lf.lfWeight = 700;
    m_boldFont.CreateLocalizedFontIndirect(&lf);
}

// Paints one row. A row whose raw column 0 starts with <group>, <subgroup> or <line> is drawn as a
// single band. Any other row is drawn column by column, with that column's tags read off its text.
void CNewListCtrl3::DrawItem(LPDRAWITEMSTRUCT dis)
{
    const int row = static_cast<int>(dis->itemID);
    // Only full draws and selection changes are painted; a change of focus alone leaves the row as
    // it is.
    if (row < 0 || !(dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        return;
    if (m_checkBoxFlag == -1)
        m_checkBoxFlag = (GetExtendedStyle() & LVS_EX_CHECKBOXES) ? 1 : 0;
    CreateFonts();
    CDC* dc = CDC::FromHandle(dis->hDC);
    // The saved DC is restored on both exits, which puts back the fonts, colours and background
    // mode chosen below.
    const int saved = dc->SaveDC();
    dc->SetBkMode(TRANSPARENT);
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    const bool disabled = (dis->itemState & ODS_DISABLED) != 0;
    const COLORREF rowBackground = selected ? m_selectionBackground : GetRowBackground(row);
    const COLORREF rowText = selected ? m_selectionTextColor : disabled ? m_disabledTextColor : m_textColor;
    const int columns = GetColumnCount();
    CRect bounds;
    // The row is cut at the last column's right edge, so bands and fills end where the columns end
    // rather than at the client's edge.
    GetItemRect(row, &bounds, LVIR_BOUNDS);
    if (columns > 0) {
        CRect last;
        GetSubItemRect(row, columns - 1, LVIR_LABEL, last);
        bounds.right = last.right;
    }
    CImageList* images = m_imageList.GetSafeHandle() != nullptr ? &m_imageList : nullptr;
    const UINT imageStyle = selected ? ILD_SELECTED : ILD_TRANSPARENT;
    auto drawImage = [&](int image, int x, const CRect& cell, COLORREF background) {
        if (images == nullptr || image < 0)
            return;
        images->SetBkColor(background);
        images->Draw(dc, image, CPoint(x, cell.top + std::max(0, (cell.Height() - kPlainImage) / 2)), imageStyle);
    };
    // Column 0's icon left is where content begins, past any check-box room.
    int firstLeft = bounds.left;
    if (columns > 0) {
        CRect icon;
        GetSubItemRect(row, 0, LVIR_ICON, icon);
        firstLeft = icon.left;
    }

    // The base class's text still carries its tags; this class's own GetCellText would strip them.
    const CString first = CNewListCtrl2::GetCellText(row, 0);
    if (StartsWithTag(first, "<group>") || StartsWithTag(first, "<subgroup>") || StartsWithTag(first, "<line>")) {
        // One band across the row: a group in its own colours and bold with the
        // row's image, a subgroup in the cells' colours, a line at half height.
        const bool group = StartsWithTag(first, "<group>");
        const COLORREF background = selected ? m_selectionBackground : group ? m_groupBackground : rowBackground;
        dc->FillSolidRect(&bounds, background);
        if (StartsWithTag(first, "<line>")) {
            CPen pen(PS_SOLID, 1, selected ? m_selectionTextColor : m_disabledTextColor);
            CPen* old = dc->SelectObject(&pen);
            const int y = bounds.top + bounds.Height() / 2;
            dc->MoveTo(bounds.left, y);
            dc->LineTo(bounds.right, y);
            dc->SelectObject(old);
        } else {
            CRect text = bounds;
            text.left = firstLeft;
            if (m_checkBoxFlag == 1)
                DrawCheck(dc, row, GetCheck(row) ? 1 : 0, bounds, background);
            if (group && images != nullptr) {
                drawImage(GetItemImage(row), text.left, text, background);
                text.left += kPlainImage + 4;
            }
            dc->SetTextColor(selected ? m_selectionTextColor : group ? m_groupTextColor : rowText);
            CFont* old = dc->SelectObject(group ? &m_boldFont : &m_regularFont);
            // GetCellText strips the band tag, so "<group>Name" shows as " Name" in the bold font
            // after the row image.
            dc->DrawText(" " + GetCellText(row, 0), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
            dc->SelectObject(old);
        }
        dc->RestoreDC(saved);
        return;
    }

    for (int c = 0; c < columns; ++c) {
        LVCOLUMN info;
        info.mask = LVCF_FMT;
        GetColumn(c, &info);
        // Right takes precedence over centre, which takes precedence over left.
        const UINT align = (info.fmt & LVCFMT_RIGHT) ? DT_RIGHT : (info.fmt & LVCFMT_CENTER) ? DT_CENTER : DT_LEFT;
        CRect cell;
        GetSubItemRect(row, c, LVIR_LABEL, cell);
        if (c == 0) {
            // Column 0 is filled from the row's left edge so the check room shares the row
            // background; the text then starts at firstLeft.
            cell.left = bounds.left;
            dc->FillSolidRect(&cell, rowBackground);
            if (m_checkBoxFlag == 1)
                DrawCheck(dc, row, GetCheck(row) ? 1 : 0, bounds, rowBackground);
            cell.left = firstLeft;
            if (images != nullptr) {
                drawImage(GetItemImage(row), cell.left, cell, rowBackground);
                // The text starts right after the image, with no gap.
                cell.left += kPlainImage;
            }
        } else {
            dc->FillSolidRect(&cell, rowBackground);
        }

        // The tags in the order the readers of the text take them, so the cell
        // shows what sorting and export see.
        CString text = CNewListCtrl2::GetCellText(row, c);
        // The order is <b>, <strike>, <tab>, <icon>, then one colour, the same as StripCellMarkup.
        // "<b><red>5" shows a bold red 5, but "<red><b>5" shows "<b>5" in red.
        const bool bold = TakeTag(text, "<b>");
        const bool strike = TakeTag(text, "<strike>");
        const bool indent = TakeTag(text, "<tab>");
        int repeat = 0;
        // The digits after <icon> give the number of copies of the cell image, capped at 50. No
        // digits reads as 0, so no image is drawn. "<icon>3Net" draws three images, then "Net".
        if (TakeTag(text, "<icon>")) {
            int digits = 0;
            while (digits < text.GetLength() && text[digits] >= '0' && text[digits] <= '9')
                ++digits;
            repeat = std::min(std::atoi(text.Left(digits)), 50);
            text = text.Mid(digits);
        }
        COLORREF color = rowText;
        if (TakeTag(text, "<green>"))
            color = kPlainGreen;
        else if (TakeTag(text, "<red>"))
            color = kPlainRed;
        else if (TakeTag(text, "<gray>"))
            color = m_disabledTextColor;
        else if (TakeTag(text, "<blue>"))
            color = GetThemeColor(67);
        if (selected)
            color = m_selectionTextColor;

        CRect textRect = cell;
        textRect.DeflateRect(2, 0);
        if (indent)
            textRect.left += kPlainIndent;
        if (repeat > 0) {
            const int image = GetCellImage(row, c);
            // Copies stop once the next one would pass the text rectangle's right edge.
            for (int i = 0; i < repeat && textRect.left + kPlainImage <= textRect.right; ++i) {
                drawImage(image, textRect.left, cell, rowBackground);
                textRect.left += kPlainImage;
            }
        }
        // A bar replaces the text. Its width is |N| percent of the cell, at most the cell width
        // minus 2, computed in 64 bits so that negating and multiplying cannot overflow. N=50 in a
        // 120-pixel cell gives 60; N=-30 gives 36 in the negative colour.
        if (StartsWithTag(text, "<proz>")) {
            const int value = std::atoi(text.Mid(6));
            const long long percent = value < 0 ? -static_cast<long long>(value) : value;
            const int full = cell.Width();
            const int width = static_cast<int>(std::min<long long>(percent * full / 100, full - 2));
            if (width > 0)
                dc->FillSolidRect(cell.left + 1, cell.top + 2, width, cell.Height() - 4,
                                  value >= 0 ? kPlainBarPositive : kPlainBarNegative);
            continue;
        }
        // The strike-out font is built per cell from the chosen font and lives only for this pass
        // of the loop.
        CXFont strikeFont;
        CFont* font = bold ? &m_boldFont : &m_regularFont;
        if (strike) {
            LOGFONT lf{};
            (bold ? m_boldFont : m_regularFont).GetLogFont(&lf);
            lf.lfStrikeOut = 1;
            strikeFont.CreateLocalizedFontIndirect(&lf);
            font = &strikeFont;
        }
        CFont* old = dc->SelectObject(font);
        dc->SetTextColor(color);
        dc->DrawText(text, &textRect, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        dc->SelectObject(old);
    }
    dc->RestoreDC(saved);
}

namespace {

// Every tag begins with "<": most cells have none.
bool MayHaveMarkup(const CString& text) { return !text.IsEmpty() && text[0] == '<'; }

// Takes the same tags in the same order as CNewListCtrl3::DrawItem, then one band tag. <line> and
// <proz> cells become empty, so sorting and export see nothing in them.
void StripCellMarkup(CString& text)
{
    if (!MayHaveMarkup(text))
        return;
    for (const char* tag : {"<b>", "<strike>", "<tab>", "<icon>"})
        TakeTag(text, tag);
    for (const char* tag : {"<green>", "<red>", "<gray>", "<blue>"})
        if (TakeTag(text, tag))
            break;
    if (!TakeTag(text, "<group>"))
        TakeTag(text, "<subgroup>");
    if (StartsWithTag(text, "<line>") || StartsWithTag(text, "<proz>"))
        text.Empty();
}

} // namespace

// The text without tags, as Export and GetCellTextWidth use it.
CString CNewListCtrl3::GetCellText(int row, int column)
{
    CString text = CNewListCtrl2::GetCellText(row, column);
    StripCellMarkup(text);
    return text;
}

// Stored text that cannot hold a tag is passed on as is; only texts starting with "<" are copied
// and stripped.
void CNewListCtrl3::VisitColumnCellTexts(int column, const CellTextVisitor& visit)
{
    CNewListCtrl2::VisitColumnCellTexts(column, [&](int row, const CString& stored) {
        if (!MayHaveMarkup(stored)) {
            visit(row, stored);
            return;
        }
        CString text = stored;
        StripCellMarkup(text);
        visit(row, text);
    });
}

// A band row counts as 1 pixel wide, so it never widens a measured column. A cell starting with
// <b> is measured in the bold font once that font exists, and 1 pixel is added in every case.
int CNewListCtrl3::GetCellTextWidth(int row, int column)
{
    const CString stored = CNewListCtrl2::GetCellText(row, column);
    if (StartsWithTag(stored, "<group>") || StartsWithTag(stored, "<subgroup>") || StartsWithTag(stored, "<line>"))
        return 1;
    const CString text = GetCellText(row, column);
    CDC* dc = GetDC();
    // Without a DC the width comes from GetStringWidth in the list's font, bold or not.
    if (dc == nullptr)
        return GetStringWidth(text) + 1;
    CFont* old = nullptr;
    if (StartsWithTag(stored, "<b>") && m_boldFont.GetSafeHandle() != nullptr)
        old = dc->SelectObject(&m_boldFont);
    const int width = dc->GetTextExtent(text).cx + 1;
    if (old != nullptr)
        dc->SelectObject(old);
    ReleaseDC(dc);
    return width;
}

void CNewListCtrl3::SetColumnCount(int count) { CNewListCtrl2::SetColumnCount(count); }

// Sums the column's numbers, taking only selected rows when asked. A column out of range gives 0.
long long CNewListCtrl3::SumColumn(int column, BOOL selectedOnly)
{
    if (column < 0 || column >= m_columnCount)
        return 0;
    // Added in 128 bits and clamped once at the end: a cell clamped at a limit is
    // still offset by the cells after it.
    __int128 sum = 0;
    // The selected rows, asked for once instead of row by row.
    std::vector<bool> selected;
    if (selectedOnly) {
        // The selection is marked once in a vector the size of the row count, and each visited row
        // is looked up there.
        selected.assign(static_cast<size_t>(std::max(GetItemCount(), 0)), false);
        for (int r = GetNextItem(-1, LVNI_SELECTED); r >= 0 && static_cast<size_t>(r) < selected.size();
             r = GetNextItem(r, LVNI_SELECTED))
            selected[static_cast<size_t>(r)] = true;
    }
    // One pass over the column; the digits are read without the separators, in place.
    std::string digits;
    VisitColumnCellTexts(column, [&](int row, const CString& text) {
        if (selectedOnly && (static_cast<size_t>(row) >= selected.size() || !selected[static_cast<size_t>(row)]))
            return;
        // Dots and commas are dropped before reading, so "1.234" counts as 1234 and "1,5" as 15.
        // ReadClampedNumber stops at the first other character.
        digits.clear();
        for (char c : text.str())
            if (c != '.' && c != ',')
                digits.push_back(c);
        sum += ReadClampedNumber(digits.c_str());
    });
    // The 128-bit total is clamped to the long long range only here, at the end.
    return static_cast<long long>(std::clamp<__int128>(sum, LLONG_MIN, LLONG_MAX));
}

ListExportResult CNewListCtrl3::Export(const char* path, const char* separator, bool quoted)
{
    const CString sep = separator ? separator : "";
    // Quoted fields double inner quotes and keep the separator inside the quotes. Unquoted fields
    // turn each separator into a blank, so with ";" the text "a;b" becomes "a b" and the column
    // count stays right.
    auto field = [&](CString text) {
        if (quoted) {
            text.Replace("\"", "\"\"");
            return "\"" + text + "\"";
        }
        if (!sep.IsEmpty())
            text.Replace(sep, " ");
        return text;
    };
    // An empty or null path returns CannotCreate before any file is touched.
    if (path == nullptr || *path == '\0')
        return ListExportResult::CannotCreate;
    // Written beside the target and renamed over it only when complete, so a full
    // disk leaves the earlier file as it was. A device is written in place.
    const bool inPlace = Platform::IsDeviceFile(path);
    // The temporary file is the target's path plus ".part".
    const CString temp = inPlace ? CString(path) : CString(path) + ".part";
    CZalStdioFile file;
    file.SetWriteEncoding(CZalStdioFile::encodingAnsi);
    if (!file.Open(temp, CFile::modeCreate | CFile::modeWrite | CFile::typeText))
        return ListExportResult::CannotCreate;
    // errno is cleared so that a value found later comes from this export.
    errno = 0;
    const int columns = GetColumnCount();
    bool ok = true;
    CString line;
    for (int c = 0; c < columns; ++c) {
        if (c > 0)
            line += sep;
        line += field(GetColumnTitle(c));
    }
    // A failed header write sets ok to false, and the row loop then writes nothing.
    ok = file.WriteString(line + "\n") && ok;
    const int rows = GetItemCount();
    for (int r = 0; r < rows && ok; ++r) {
        line.Empty();
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                line += sep;
            line += field(GetCellText(r, c));
        }
        ok = file.WriteString(line + "\n") != FALSE;
    }
    // The flush result is combined with ok, so buffered data that cannot be written still counts
    // as a failure.
    ok = file.Flush() && ok;
    // The file error message tells why; the stream itself keeps no error code.
    const int writeError = ok ? 0 : (errno != 0 ? errno : EIO);
    // Some file systems report a failed write only when the file is closed.
    const bool closed = file.Close() != FALSE;
    // The rename runs only after every write, the flush and the close succeeded.
    if (ok && closed && (inPlace || CFile::Rename(temp, path)))
        return ListExportResult::Written;
    // A recorded write error takes precedence; otherwise the platform's last error, left by the
    // close or the rename, is kept.
    const int error = writeError != 0 ? writeError : Platform::GetLastError();
    if (!inPlace)
        CFile::Remove(temp);
    // The error is set last, after Remove, so a caller such as ExportCsv's ShowFileError reports
    // why the export failed.
    Platform::SetLastError(error);
    return ListExportResult::WriteFailed;
}

// True only for ListExportResult::Written; ExportQuoted differs only in quoting each field.
bool CNewListCtrl3::ExportText(const char* path, const char* separator)
{
    return Export(path, separator, false) == ListExportResult::Written;
}

bool CNewListCtrl3::ExportQuoted(const char* path, const char* separator)
{
    return Export(path, separator, true) == ListExportResult::Written;
}

// The base class handles the notification first. A finished divider drag from the header, in
// either character set, then copies the widths to the strip, and the base's result is returned.
BOOL CNewListCtrl3::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const BOOL handled = CNewListCtrl2::OnNotify(wParam, lParam, result);
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    CHeaderCtrl* header = GetHeaderCtrl();
    if (hdr != nullptr && header != nullptr && hdr->hwndFrom == header->GetSafeHwnd() &&
        (hdr->code == HDN_ENDTRACKA || hdr->code == HDN_ENDTRACKW))
        CopyWidthsToStrip();
    return handled;
}

// Fills the whole client area with the list background and returns TRUE, so the default erase does
// not run.
BOOL CNewListCtrl3::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_listBackground);
    return TRUE;
}

// m_deleted keeps a second call from deleting the object again.
void CNewListCtrl3::PostNcDestroy()
{
    if (m_autoDelete && !m_deleted) {
        m_deleted = TRUE;
        delete this;
    }
}

// ---- CNewListCtrl5 ----

CNewListCtrl5::CNewListCtrl5()
    : m_smallStripId(static_cast<UINT>(GetThemeResourceId(3))), m_largeStripId(static_cast<UINT>(GetThemeResourceId(8))),
      m_blue(GetThemeColor(67))
{
    // Every slot starts with a white background and the cell text colour; OnEraseBkgnd treats
    // white as an uncoloured column.
    std::fill(std::begin(m_columnBackgrounds), std::end(m_columnBackgrounds), kWhite);
    std::fill(std::begin(m_columnTextColors), std::end(m_columnTextColors), kCellText);
}

CNewListCtrl5::~CNewListCtrl5() = default;

// A column outside the slots is ignored; GetColumnBackground gives white for it.
void CNewListCtrl5::SetColumnColors(int column, COLORREF background, COLORREF text)
{
    if (column < 0 || column >= kColumnSlots)
        return;
    m_columnBackgrounds[column] = background;
    m_columnTextColors[column] = text;
}

COLORREF CNewListCtrl5::GetColumnBackground(int column) const
{
    return column >= 0 && column < kColumnSlots ? m_columnBackgrounds[column] : kWhite;
}

// Returns 1 when the file was written and 0 when the dialog was cancelled or the export failed. A
// default name containing ".csv" puts CSV first in the filter and as the default extension; any
// other name puts text files first.
int CNewListCtrl5::ExportCsv(const char* defaultName, const char* separator)
{
    const CString name = defaultName ? defaultName : "";
    const bool csv = name.Find(".csv") >= 0;
    const CString csvText = LoadTextOr(29137, "CSV-Dateien");
    const CString txtText = LoadTextOr(29136, "Textdateien");
    const CString allText = LoadTextOr(29081, "Alle Dateien");
    const CString& firstText = csv ? csvText : txtText;
    const CString& secondText = csv ? txtText : csvText;
    const char* firstExt = csv ? "csv" : "txt";
    const char* secondExt = csv ? "txt" : "csv";
    CString filter;
    // Entries are description and pattern pairs separated by "|", with "||" ending the filter.
    filter.Format("%s (*.%s)|*.%s|%s (*.%s)|*.%s|%s (*.*)|*.*||", firstText.GetString(), firstExt, firstExt,
                  secondText.GetString(), secondExt, secondExt, allText.GetString());
    CString fileName = name;
    CString path;
    if (!ShowSaveFileDialog(filter, "", firstExt, fileName, path))
        return 0;
    // Quoting depends on the chosen file name, not on the filter picked: "list.csv" is written
    // quoted, "list.txt" unquoted with separators blanked.
    const bool quoted = GetFileNamePart(path).Find(".csv") >= 0;
    if (Export(path, separator, quoted) != ListExportResult::Written) {
        ShowFileError(path);
        return 0;
    }
    return 1;
}

// The font's height, but at least 16 up to size 90, 20 up to 100 and 24 above. Size 100 with a
// height of 17 gives 20.
int CNewListCtrl5::RowImageSize(int fontSize)
{
    TEXTMETRIC tm{};
    GetPointFontMetrics(&tm, fontSize, GetUiFontName());
    const int minimum = fontSize <= 90 ? 16 : fontSize <= 100 ? 20 : 24;
    return std::max(static_cast<int>(tm.tmHeight), minimum);
}

// Uses the small strip of 16-pixel images only when the side is 16 and no large strip is set;
// otherwise it uses the large or extra strip, read as 32-pixel images. Both lists draw the strip
// scaled into an n·s by s bitmap filled with their background: side 20 and a strip 320 wide give
// ten images in a 200 × 20 bitmap. If no strip loads, each list holds one blank image.
void CNewListCtrl5::BuildRowImages(int fontSize)
{
    const int s = RowImageSize(fontSize);
    m_rowImageSize = s;
    UINT strip = 0;
    int imageSize = 32;
    if (s == 16 && m_largeStripId == 0 && m_smallStripId != 0) {
        strip = m_smallStripId;
        imageSize = 16;
    } else {
        strip = m_largeStripId != 0 ? m_largeStripId : m_extraStripId;
    }
    CNewBitmapX source;
    const bool loaded = strip != 0 && source.LoadStrip({strip});
    const int n = loaded ? std::max(1, static_cast<int>(source.GetSize().cx / imageSize)) : 1;
    auto make = [&](CImageList& images, COLORREF background) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        BitmapHelpers::CreateFilled(bitmap, n * s, s, background);
        CBitmap* old = dc.SelectObject(&bitmap);
        if (loaded)
            source.DrawScaled(&dc, background, CRect(0, 0, n * s, s));
        dc.SelectObject(old);
        images.Create(s, s, ILC_COLOR24 | ILC_MASK, n, 1);
        images.Add(&bitmap, MASK_COLOR);
    };
    make(m_normalImages, m_listBackground);
    make(m_selectedImages, m_selectionBackground);
}

void CNewListCtrl5::MeasureItem(LPMEASUREITEMSTRUCT mis)
{
    if (mis != nullptr)
        mis->itemHeight = static_cast<UINT>(GetReportRowHeight());
}

// Paints a row column by column with column colours, or the item data's row colour, under the
// row's selection.
void CNewListCtrl5::DrawItem(LPDRAWITEMSTRUCT dis)
{
    const int row = static_cast<int>(dis->itemID);
    if (row < 0 || !(dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        return;
    const int fontSize = GetListFontSize();
    if (m_checkBoxFlag == -1)
        m_checkBoxFlag = (GetExtendedStyle() & LVS_EX_CHECKBOXES) ? 1 : 0;
    // Built only while no list exists, so the images keep the size of the font in use when they
    // were first built.
    if (m_normalImages.GetSafeHandle() == nullptr && (m_smallStripId || m_largeStripId || m_extraStripId))
        BuildRowImages(fontSize);
    // Without built images the side still follows the font, so indents and room match.
    const int s = m_rowImageSize > 0 ? m_rowImageSize : RowImageSize(fontSize);

    // The three fonts of a row, kept while the list font size stays.
    if (m_rowFontSize != fontSize || m_rowRegular.GetSafeHandle() == nullptr) {
        m_rowFontSize = fontSize;
        for (CXFont* f : {&m_rowRegular, &m_rowBold, &m_rowStrike})
            f->DeleteObject();
        LOGFONT lf{};
        GetUiPointFontLogFont(&lf, fontSize);
        m_rowRegular.CreateLocalizedFontIndirect(&lf);
        LOGFONT boldLf = lf;
        boldLf.lfWeight = 700;
        m_rowBold.CreateLocalizedFontIndirect(&boldLf);
        LOGFONT strikeLf = lf;
        strikeLf.lfStrikeOut = 1;
        m_rowStrike.CreateLocalizedFontIndirect(&strikeLf);
        m_blankWidths[0] = m_blankWidths[1] = -1;
    }
    CXFont& regular = m_rowRegular;
    CXFont& bold = m_rowBold;
    CXFont& strike = m_rowStrike;

    CDC* dc = CDC::FromHandle(dis->hDC);
    const int saved = dc->SaveDC();
    dc->SetBkMode(TRANSPARENT);
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    const UINT style = selected ? ILD_SELECTED : ILD_TRANSPARENT;
    const int columns = GetColumnCount();
    CRect bounds;
    GetItemRect(row, &bounds, LVIR_BOUNDS);
    int lastRight = bounds.right;
    if (columns > 0) {
        CRect last;
        GetSubItemRect(row, columns - 1, LVIR_LABEL, last);
        lastRight = last.right;
    }
    CImageList* images = selected ? &m_selectedImages : &m_normalImages;
    const bool haveImages = images->GetSafeHandle() != nullptr;

    // A row coloured by its item data takes that background in every column.
    const COLORREF rowColor = GetRowBackground(row);
    // A row colour equal to the list background counts as none, so column colours show through.
    const bool rowColored = m_rowColorsFlag && rowColor != m_listBackground;
    // The font goes into the DC only when a cell needs another one.
    CFont* const original = dc->SelectObject(&regular);
    CFont* inDc = &regular;
    auto use = [&](CFont* font) {
        if (font != inDc) {
            dc->SelectObject(font);
            inDc = font;
        }
    };
    for (int c = 0; c < columns; ++c) {
        // Columns past the last slot share the last slot's colours.
        const int slot = std::min(c, kColumnSlots - 1);
        const COLORREF background = selected ? m_selectionBackground : rowColored ? rowColor : m_columnBackgrounds[slot];
        COLORREF color = selected ? m_selectionTextColor : m_columnTextColors[slot];
        LVCOLUMN info;
        info.mask = LVCF_FMT;
        GetColumn(c, &info);
        const UINT align = (info.fmt & LVCFMT_RIGHT) ? DT_RIGHT : (info.fmt & LVCFMT_CENTER) ? DT_CENTER : DT_LEFT;

        CString text = CNewListCtrl2::GetCellText(row, c);
        const bool tagged = MayHaveMarkup(text);
        // This class takes <tab> first, then <strike> or <b>, then one colour: "<tab><b><red>x" is
        // indented, bold and red.
        const bool indent = tagged && TakeTag(text, "<tab>");
        CFont* font = &regular;
        if (tagged) {
            if (TakeTag(text, "<strike>"))
                font = &strike;
            else if (TakeTag(text, "<b>"))
                font = &bold;
            if (TakeTag(text, "<gray>"))
                color = kGray;
            else if (TakeTag(text, "<red>"))
                color = m_red;
            else if (TakeTag(text, "<green>"))
                color = m_green;
            else if (TakeTag(text, "<blue>"))
                color = m_blue;
        }
        // One blank on each side pads the text away from the cell edges.
        const CString padded = " " + text + " ";

        CRect cell;
        GetSubItemRect(row, c, LVIR_LABEL, cell);
        if (c == 0) {
            CRect first;
            // With check boxes, column 0 is filled from the row's bounds, so the box room takes
            // the cell background.
            GetSubItemRect(row, 0, m_checkBoxFlag == 1 ? LVIR_BOUNDS : LVIR_ICON, first);
            cell.left = first.left;
        }
        dc->FillSolidRect(&cell, background);
        if (c == 0 && m_checkBoxFlag == 1)
            cell.left = DrawCheck(dc, row, GetCheckState(row), bounds, background);
        // The indent is one image plus a quarter of one: side 20 gives 25 pixels.
        if (indent)
            cell.left += s + s / 4;
        const int imageTop = cell.top + std::max(0, (cell.Height() - s) / 2);
        CRect textRect = cell;
        if (c > 0) {
            const int image = GetCellImage(row, c);
            if (image >= 0 && haveImages) {
                images->SetBkColor(background);
                // The image sits s/8 into the quarter-side gap, and the text starts after image
                // and gap.
                images->Draw(dc, image, CPoint(cell.left + (s / 4) / 2, imageTop), style);
                cell.left += s + s / 4;
            }
            textRect = cell;
            textRect.DeflateRect(3, 0);
        } else {
            // Room for the row image is kept whenever a strip is set, even for rows without an
            // image, so column 0's texts line up.
            if (m_smallStripId || m_largeStripId) {
                const int image = GetItemImage(row);
                if (image >= 0 && haveImages) {
                    images->SetBkColor(background);
                    images->Draw(dc, image, CPoint(cell.left, imageTop), style);
                }
                cell.left += s + s / 4;
            }
            textRect = cell;
        }
        // The tag is looked for after the leading pad, so the number starts at index 7. The
        // percent is clamped to 1..100 and the bar is at least 5 pixels wide. INT_MIN is mapped
        // before negation. -250 gives a full-width bar in the negative colour; 0 gives a 5-pixel
        // stub.
        if (tagged && StartsWithTag(padded, " <proz>")) {
            const int value = std::atoi(padded.Mid(7));
            const COLORREF barColor = value >= 0 ? kBarPositive : kBarNegative;
            const int percent = std::clamp(value < 0 ? (value == INT_MIN ? INT_MAX : -value) : value, 1, 100);
            const int width = std::max(5, percent * textRect.Width() / 100);
            dc->FillSolidRect(textRect.left, textRect.top + 2, width, textRect.Height() - 4, barColor);
            continue;
        }
        use(font);
        // An empty cell's blanks leave no mark where they fit (no strike line,
        // a transparent background); only where they do not would dots show.
        if (text.IsEmpty() && font != &strike) {
            int& blanks = m_blankWidths[font == &bold ? 1 : 0];
            if (blanks < 0)
                blanks = dc->GetTextExtent(padded).cx;
            if (textRect.Width() >= blanks)
                continue;
        }
        dc->SetTextColor(color);
        dc->DrawText(padded, &textRect, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    dc->SelectObject(original);
    // A drop target is marked by a dotted line along the row's top, 5 pixels in from each end.
    if (GetItemState(row, LVIS_DROPHILITED) & LVIS_DROPHILITED) {
        CPen pen(PS_DOT, 1, kDropLine);
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(bounds.left + 5, bounds.top);
        dc->LineTo(lastRight - 5, bounds.top);
        dc->SelectObject(old);
    }
    dc->RestoreDC(saved);
}

// Two-state lists read the list's own check. Three-state lists look the row up by item data, and a
// row without an entry is 0.
int CNewListCtrl5::GetCheckState(int row) const
{
    if (row < 0 || row >= GetItemCount())
        return 0;
    if (!m_threeState)
        return GetCheck(row) ? 1 : 0;
    const DWORD_PTR data = GetItemData(row);
    for (size_t i = 0; i < m_checkStateKeys.size(); ++i)
        if (m_checkStateKeys[i] == data)
            return m_checkStates[i];
    return 0;
}

// The state is clamped to 0..1 or 0..2. Three-state values are kept by item data, so rows sharing
// item data share a state. The row is redrawn because the list does not know that state.
void CNewListCtrl5::SetCheckState(int row, int state)
{
    if (row < 0 || row >= GetItemCount())
        return;
    state = std::clamp(state, 0, m_threeState ? 2 : 1);
    if (!m_threeState) {
        SetCheck(row, state == 1);
        return;
    }
    const DWORD_PTR data = GetItemData(row);
    size_t i = 0;
    while (i < m_checkStateKeys.size() && m_checkStateKeys[i] != data)
        ++i;
    if (i == m_checkStateKeys.size()) {
        m_checkStateKeys.push_back(data);
        m_checkStates.push_back(state);
    } else {
        m_checkStates[i] = state;
    }
    RedrawItems(row, row);
}

// A click on a three-state box cycles 0, 1, 2, 0 and tells the parent. The base handler is skipped
// for that click, so the list's own check does not toggle as well.
void CNewListCtrl5::OnLButtonDown(UINT flags, CPoint point)
{
    // The three states cycle on the box; two states are the list's own check.
    if (m_threeState && m_checkBoxFlag != 0 && (GetExtendedStyle() & LVS_EX_CHECKBOXES)) {
        UINT where = 0;
        const int row = HitTest(point, &where);
        if (row >= 0 && where == LVHT_ONITEMSTATEICON) {
            SetCheckState(row, (GetCheckState(row) + 1) % 3);
            if (CWnd* parent = GetParent())
                parent->PostMessage(WM_LIST_ITEM_STATE_CHANGED, static_cast<WPARAM>(row),
                                    static_cast<LPARAM>(GetDlgCtrlID()));
            return;
        }
    }
    CNewListCtrl3::OnLButtonDown(flags, point);
}

BOOL CNewListCtrl5::OnEraseBkgnd(CDC* dc)
{
    CRect area;
    GetClientRect(&area);
    // The painted area starts below the header, so the header is not painted over.
    if (CHeaderCtrl* header = GetHeaderCtrl(); header != nullptr && ::IsWindow(header->GetSafeHwnd())) {
        CRect h;
        header->GetWindowRect(&h);
        area.top += h.Height();
    }
    const int columns = std::min(GetColumnCount(), static_cast<int>(kColumnSlots));
    bool colored = false;
    // Columns are drawn as bands only when some slot in use is not white.
    for (int c = 0; c < columns; ++c)
        colored = colored || m_columnBackgrounds[c] != kWhite;
    if (colored) {
        // Bands start at minus the scroll position so they follow horizontal scrolling. Each band
        // is excluded from clipping, so the final fill paints only what is left.
        int x = -GetScrollPos(SB_HORZ);
        for (int c = 0; c < columns; ++c) {
            const int width = GetColumnWidth(c);
            CRect band(x, area.top, x + width, area.bottom);
            dc->FillSolidRect(&band, m_columnBackgrounds[c]);
            dc->ExcludeClipRect(&band);
            x += width;
        }
    }
    dc->FillSolidRect(&area, m_listBackground);
    return TRUE;
}

// The row image lists are freed after the base class's destroy handling.
void CNewListCtrl5::OnDestroy()
{
    CNewListCtrl3::OnDestroy();
    m_normalImages.DeleteImageList();
    m_selectedImages.DeleteImageList();
}
