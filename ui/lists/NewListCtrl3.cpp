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

namespace {

constexpr COLORREF kGray = 0x6E6E6E;
constexpr COLORREF kBarPositive = 0xCCFFC2;
constexpr COLORREF kBarNegative = 0xC8C8FF;
constexpr COLORREF kDropLine = 0xA05014;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kCellText = 0x1E1E1E;

bool StartsWithTag(const CString& text, const char* tag)
{
    const int n = static_cast<int>(std::strlen(tag));
    return text.GetLength() >= n && text.Left(n).CompareNoCase(tag) == 0;
}

bool TakeTag(CString& text, const char* tag)
{
    if (!StartsWithTag(text, tag))
        return false;
    text = text.Mid(static_cast<int>(std::strlen(tag)));
    return true;
}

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

CString CNewListCtrl3::GetCellText(int row, int column)
{
    CString text = CNewListCtrl2::GetCellText(row, column);
    for (const char* tag : {"<b>", "<strike>", "<tab>", "<icon>"})
        TakeTag(text, tag);
    for (const char* tag : {"<green>", "<red>", "<gray>", "<blue>"})
        if (TakeTag(text, tag))
            break;
    if (!TakeTag(text, "<group>"))
        TakeTag(text, "<subgroup>");
    if (StartsWithTag(text, "<line>") || StartsWithTag(text, "<proz>"))
        text.Empty();
    return text;
}

int CNewListCtrl3::GetCellTextWidth(int row, int column)
{
    const CString stored = CNewListCtrl2::GetCellText(row, column);
    if (StartsWithTag(stored, "<group>") || StartsWithTag(stored, "<subgroup>") || StartsWithTag(stored, "<line>"))
        return 1;
    const CString text = GetCellText(row, column);
    CDC* dc = GetDC();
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

int CNewListCtrl3::SumColumn(int column, BOOL selectedOnly)
{
    if (column < 0 || column >= m_columnCount)
        return 0;
    long long sum = 0;
    const int rows = GetItemCount();
    for (int r = 0; r < rows; ++r) {
        if (selectedOnly && !(GetItemState(r, LVIS_SELECTED) & LVIS_SELECTED))
            continue;
        CString text = GetCellText(r, column);
        text.Remove('.');
        text.Remove(',');
        const long long value = ReadClampedNumber(text);
        if (__builtin_add_overflow(sum, value, &sum))
            sum = value > 0 ? LLONG_MAX : LLONG_MIN;
    }
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

ListExportResult CNewListCtrl3::Export(const char* path, const char* separator, bool quoted)
{
    const CString sep = separator ? separator : "";
    auto field = [&](CString text) {
        if (quoted) {
            text.Replace("\"", "\"\"");
            return "\"" + text + "\"";
        }
        if (!sep.IsEmpty())
            text.Replace(sep, " ");
        return text;
    };
    CZalStdioFile file;
    file.SetWriteEncoding(CZalStdioFile::encodingAnsi);
    if (path == nullptr || *path == '\0' || !file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText))
        return ListExportResult::CannotCreate;
    errno = 0;
    const int columns = GetColumnCount();
    bool ok = true;
    CString line;
    for (int c = 0; c < columns; ++c) {
        if (c > 0)
            line += sep;
        line += field(GetColumnTitle(c));
    }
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
    ok = file.Flush() && ok;
    // The file error message tells why; the stream itself keeps no error code.
    if (!ok)
        Platform::SetLastError(errno != 0 ? errno : EIO);
    file.Close();
    return ok ? ListExportResult::Written : ListExportResult::WriteFailed;
}

bool CNewListCtrl3::ExportText(const char* path, const char* separator)
{
    return Export(path, separator, false) == ListExportResult::Written;
}

bool CNewListCtrl3::ExportQuoted(const char* path, const char* separator)
{
    return Export(path, separator, true) == ListExportResult::Written;
}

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

BOOL CNewListCtrl3::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_listBackground);
    return TRUE;
}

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
    std::fill(std::begin(m_columnBackgrounds), std::end(m_columnBackgrounds), kWhite);
    std::fill(std::begin(m_columnTextColors), std::end(m_columnTextColors), kCellText);
}

CNewListCtrl5::~CNewListCtrl5() = default;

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
    filter.Format("%s (*.%s)|*.%s|%s (*.%s)|*.%s|%s (*.*)|*.*||", firstText.GetString(), firstExt, firstExt,
                  secondText.GetString(), secondExt, secondExt, allText.GetString());
    CString fileName = name;
    CString path;
    if (!ShowSaveFileDialog(filter, "", firstExt, fileName, path))
        return 0;
    const bool quoted = GetFileNamePart(path).Find(".csv") >= 0;
    if (Export(path, separator, quoted) != ListExportResult::Written) {
        ShowFileError(path);
        return 0;
    }
    return 1;
}

int CNewListCtrl5::RowImageSize(int fontSize)
{
    TEXTMETRIC tm{};
    GetPointFontMetrics(&tm, fontSize, GetUiFontName());
    const int minimum = fontSize <= 90 ? 16 : fontSize <= 100 ? 20 : 24;
    return std::max(static_cast<int>(tm.tmHeight), minimum);
}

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

void CNewListCtrl5::DrawItem(LPDRAWITEMSTRUCT dis)
{
    const int row = static_cast<int>(dis->itemID);
    if (row < 0 || !(dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        return;
    const int fontSize = GetListFontSize();
    if (m_checkBoxFlag == -1)
        m_checkBoxFlag = (GetExtendedStyle() & LVS_EX_CHECKBOXES) ? 1 : 0;
    if (m_normalImages.GetSafeHandle() == nullptr && (m_smallStripId || m_largeStripId || m_extraStripId))
        BuildRowImages(fontSize);
    const int s = m_rowImageSize > 0 ? m_rowImageSize : RowImageSize(fontSize);

    LOGFONT lf{};
    GetUiPointFontLogFont(&lf, fontSize);
    CXFont regular, bold, strike;
    regular.CreateLocalizedFontIndirect(&lf);
    LOGFONT boldLf = lf;
    boldLf.lfWeight = 700;
    bold.CreateLocalizedFontIndirect(&boldLf);
    LOGFONT strikeLf = lf;
    strikeLf.lfStrikeOut = 1;
    strike.CreateLocalizedFontIndirect(&strikeLf);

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

    for (int c = 0; c < columns; ++c) {
        const int slot = std::min(c, kColumnSlots - 1);
        const COLORREF background = selected ? m_selectionBackground : m_columnBackgrounds[slot];
        COLORREF color = selected ? m_selectionTextColor : m_columnTextColors[slot];
        LVCOLUMN info;
        info.mask = LVCF_FMT;
        GetColumn(c, &info);
        const UINT align = (info.fmt & LVCFMT_RIGHT) ? DT_RIGHT : (info.fmt & LVCFMT_CENTER) ? DT_CENTER : DT_LEFT;

        CString text = CNewListCtrl2::GetCellText(row, c);
        const bool indent = TakeTag(text, "<tab>");
        CFont* font = &regular;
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
        const CString padded = " " + text + " ";

        CRect cell;
        GetSubItemRect(row, c, LVIR_LABEL, cell);
        if (c == 0) {
            CRect first;
            GetSubItemRect(row, 0, m_checkBoxFlag == 1 ? LVIR_BOUNDS : LVIR_ICON, first);
            cell.left = first.left;
        }
        dc->FillSolidRect(&cell, background);
        if (indent)
            cell.left += s + s / 4;
        const int imageTop = cell.top + std::max(0, (cell.Height() - s) / 2);
        CRect textRect = cell;
        if (c > 0) {
            const int image = GetCellImage(row, c);
            if (image >= 0 && haveImages) {
                images->SetBkColor(background);
                images->Draw(dc, image, CPoint(cell.left + (s / 4) / 2, imageTop), style);
                cell.left += s + s / 4;
            }
            textRect = cell;
            textRect.DeflateRect(3, 0);
        } else {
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
        if (StartsWithTag(padded, " <proz>")) {
            const int value = std::atoi(padded.Mid(7));
            const COLORREF barColor = value >= 0 ? kBarPositive : kBarNegative;
            const int percent = std::clamp(value < 0 ? (value == INT_MIN ? INT_MAX : -value) : value, 1, 100);
            const int width = std::max(5, percent * textRect.Width() / 100);
            dc->FillSolidRect(textRect.left, textRect.top + 2, width, textRect.Height() - 4, barColor);
            continue;
        }
        CFont* old = dc->SelectObject(font);
        dc->SetTextColor(color);
        dc->DrawText(padded, &textRect, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        dc->SelectObject(old);
    }
    if (GetItemState(row, LVIS_DROPHILITED) & LVIS_DROPHILITED) {
        CPen pen(PS_DOT, 1, kDropLine);
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(bounds.left + 5, bounds.top);
        dc->LineTo(lastRight - 5, bounds.top);
        dc->SelectObject(old);
    }
    dc->RestoreDC(saved);
}

BOOL CNewListCtrl5::OnEraseBkgnd(CDC* dc)
{
    CRect area;
    GetClientRect(&area);
    if (CHeaderCtrl* header = GetHeaderCtrl(); header != nullptr && ::IsWindow(header->GetSafeHwnd())) {
        CRect h;
        header->GetWindowRect(&h);
        area.top += h.Height();
    }
    const int columns = std::min(GetColumnCount(), static_cast<int>(kColumnSlots));
    bool colored = false;
    for (int c = 0; c < columns; ++c)
        colored = colored || m_columnBackgrounds[c] != kWhite;
    if (colored) {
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

void CNewListCtrl5::OnDestroy()
{
    CNewListCtrl3::OnDestroy();
    m_normalImages.DeleteImageList();
    m_selectedImages.DeleteImageList();
}
