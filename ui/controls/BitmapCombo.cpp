/*
 * Implements the owner-drawn combo with images and text markers, plus the item-data packing,
 * type-ahead search and drawing helpers that the bitmap list uses too. Each item's data holds an
 * image index and a caller value. DrawItem reads an item's text, ParseItemText turns its markers
 * into flags, and the shared helpers draw the image and the text in lazily made fonts.
 * LoadImageStrip builds the image list at the icon size measured in the constructor, and OnDestroy
 * or DeleteImages frees it. OnKeyDown takes over letter keys and resolves them with
 * FindTypeAheadItem.
 */
#include "ui/controls/BitmapCombo.h"

#include "foundation/WinHelpers.h"
#include "platform/gui/kernel/SystemInfo.h"
#include "platform/gui/painting/CDC.h"
#include "ui/Theme.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kItemText = 0x141414;
constexpr COLORREF kGrayText = 0x6E6E6E;
constexpr COLORREF kDisabledText = 0x787878;
// These two are theme colour slots, passed to GetThemeColor.
constexpr int kSelectionColor = 51;
constexpr int kLineColor = 6;
constexpr int kFontSize = 90; // tenths of a point

// Removes the marker when the text starts with it.
bool TakeLeading(CString& text, const char* marker)
{
    const int n = static_cast<int>(std::strlen(marker));
    // Only the leading strlen(marker) characters are compared; a shorter text simply does not
    // match.
    if (text.Left(n) != marker)
        return false;
    text = text.Mid(n);
    return true;
}

} // namespace

DWORD_PTR MakeBitmapItemData(int image, int value)
{
    // The image keeps only its low 8 bits and the value is shifted above them, so the value must
    // fit in 24 bits. Example: image 3 with value 5 gives 0x503; image 256 would read back as 0.
    const DWORD data = (static_cast<DWORD>(image) & 0xFF) | (static_cast<DWORD>(value) << 8);
    return static_cast<DWORD_PTR>(data);
}

int BitmapItemImage(DWORD_PTR data) { return static_cast<int>(data & 0xFF); }

// The value comes back with its sign: the data is the 32-bit word InsertItem made.
int BitmapItemValue(DWORD_PTR data) { return static_cast<int>(static_cast<DWORD>(data)) >> 8; }

int FindTypeAheadItem(int count, int current, UINT key, const std::function<CString(int index)>& textOf)
{
    // Only the capital virtual-key codes are handled. The first character must equal that capital,
    // so an item starting with a lower-case letter never matches.
    if (key < 'A' || key > 'Z' || count <= 0)
        return -1;
    // No selection reads as the first item: never index -1.
    if (current < 0 || current >= count)
        current = 0;
    const char letter = static_cast<char>(key);
    // Steps 1 to count - 1 visit every other item once, wrapping round. Example: count 5 and
    // current 3 test items 4, 0, 1 and 2; with a single item nothing is found.
    for (int step = 1; step < count; ++step) {
        const int index = (current + step) % count;
        // "<gray>" and "<line>" are not stripped, so such items start with '<' and type-ahead
        // skips them.
        CString text = CBitmapCombo::TypeAheadText(textOf(index));
        if (!text.IsEmpty() && text[0] == letter)
            return index;
    }
    return -1;
}

BEGIN_MESSAGE_MAP(CBitmapCombo, CComboBox)
    ON_WM_KEYDOWN()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CBitmapCombo::CBitmapCombo()
{
    // The icon size is the tmHeight of the 9-point font, and the item height uses integer
    // arithmetic: 15 gives 22.
    TEXTMETRIC tm{};
    GetPointFontMetrics(&tm, kFontSize, nullptr);
    m_iconSize = tm.tmHeight;
    m_itemHeight = m_iconSize * 3 / 2;
}

CBitmapCombo::~CBitmapCombo() = default;

BitmapItemText CBitmapCombo::ParseItemText(const CString& text)
{
    BitmapItemText out;
    // Markers are taken in a fixed order: "<n>" and "<gray>" anywhere, then a leading "<tab>",
    // then a leading "<b>". So "<b><tab>x" is bold but not indented and shows "<tab>x". "<line>"
    // is only tested, not removed, because a line item draws no text.
    out.text = text;
    out.text.Replace("<n>", "");
    out.gray = out.text.Replace("<gray>", "") > 0;
    out.indent = TakeLeading(out.text, "<tab>");
    out.bold = TakeLeading(out.text, "<b>");
    out.line = out.text.Left(6) == "<line>";
    return out;
}

CString CBitmapCombo::TypeAheadText(const CString& text)
{
    CString out = text;
    out.Replace("<b>", "");
    out.Replace("<tab>", "");
    out.Replace("<n>", "");
    return out;
}

BOOL CBitmapCombo::LoadImageStrip(UINT bitmapId)
{
    CNewBitmapX bitmap;
    if (!bitmap.LoadStrip({bitmapId}))
        return FALSE;
    BITMAP bm{};
    bitmap.GetBitmap(&bm);
    // A strip height outside 16 to 48 is taken as 16 before it is compared with the icon size; a
    // different height is scaled on white.
    int height = bitmap.GetSize().cy;
    if (height < 16 || height > 48)
        height = 16;
    if (height != m_iconSize && !bitmap.ScaleTo(kWhite, -1, m_iconSize))
        return FALSE;
    m_images.DeleteImageList();
    // Bitmaps of 24 bits or more keep 24-bit colour; others get a 4-bit list. Pixels of MASK_COLOR
    // become transparent.
    const UINT depth = bm.bmBitsPixel >= 24 ? ILC_COLOR24 : ILC_COLOR4;
    if (!m_images.Create(m_iconSize, m_iconSize, depth | ILC_MASK, 4, 4) || m_images.Add(&bitmap, MASK_COLOR) < 0) {
        m_images.DeleteImageList();
        return FALSE;
    }
    // Index 0 sets the height of the list items; before the window exists this step is skipped.
    if (::IsWindow(m_hWnd))
        SetItemHeight(0, static_cast<UINT>(m_itemHeight));
    return TRUE;
}

void CBitmapCombo::DeleteImages()
{
    m_images.DeleteImageList();
    if (::IsWindow(m_hWnd))
        Invalidate();
}

int CBitmapCombo::InsertItem(int index, LPCTSTR text, int image, int value)
{
    const int at = InsertString(index, text);
    if (at < 0)
        return at;
    SetItemData(at, MakeBitmapItemData(image, value));
    // Each new item takes the selection field's height (index -1).
    SetItemHeight(at, static_cast<UINT>(GetItemHeight(-1)));
    return at;
}

CFont* GetBitmapItemFont(CXFont& regular, CXFont& bold, bool wantBold)
{
    CXFont& font = wantBold ? bold : regular;
    // Each font is made once and kept in the caller's object, so later items reuse it; a failed
    // creation is tried again on the next call.
    if (font.GetSafeHandle() == nullptr) {
        if (wantBold)
            font.CreateLocalizedBoldPointFont(kFontSize, GetUiFontName());
        else
            font.CreateLocalizedPointFont(kFontSize, GetUiFontName());
    }
    return font.GetSafeHandle() != nullptr ? &font : nullptr;
}

void DrawBitmapItemImage(CDC* dc, CNewImageList& images, DWORD_PTR data, int x, const CRect& row, int size)
{
    const int image = BitmapItemImage(data);
    // kNoBitmapImage, and any other index past the list, draws nothing. When the image is taller
    // than the row, its top is clamped to the row's top.
    if (image < images.GetImageCount())
        images.Draw(dc, image, x, row.top + std::max(0, (row.Height() - size) / 2), ILD_TRANSPARENT);
}

void DrawBitmapItemText(CDC* dc, const CString& text, CRect rect, CFont* font, COLORREF color)
{
    CFont* oldFont = font != nullptr ? dc->SelectObject(font) : nullptr;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->SetTextColor(color);
    dc->DrawText(text, &rect, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
    if (oldFont != nullptr)
        dc->SelectObject(oldFont);
}

void CBitmapCombo::DrawItem(LPDRAWITEMSTRUCT dis)
{
    // itemID is -1 for an empty selection field. Focus-only actions are skipped, so a change of
    // focus alone draws nothing.
    if (dis == nullptr || static_cast<int>(dis->itemID) < 0 || !(dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (dc == nullptr)
        return;
    CString raw;
    GetLBText(static_cast<int>(dis->itemID), raw);
    const BitmapItemText item = ParseItemText(raw);
    const CRect rc(dis->rcItem);
    const bool disabled = (dis->itemState & ODS_DISABLED) != 0 || !IsWindowEnabled();
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;

    COLORREF fill = kWhite;
    COLORREF textColor = item.gray ? kGrayText : kItemText;
    // Disabled wins over selected; a grey item keeps grey text only while neither applies.
    if (disabled) {
        fill = GetSysColor(COLOR_BTNFACE);
        textColor = kDisabledText;
    } else if (selected) {
        fill = GetThemeColor(kSelectionColor);
        textColor = GetContrastTextColor(fill);
    }
    dc->FillSolidRect(rc, fill);

    // With 16-pixel icons the image sits at 4 and the text at 24; without images the text starts
    // at 8; "<tab>" adds 8 more.
    int textLeft = rc.left + m_iconSize / 2;
    if (HasImages()) {
        DrawBitmapItemImage(dc, m_images, dis->itemData, rc.left + m_iconSize / 4, rc, m_iconSize);
        textLeft = rc.left + 3 * m_iconSize / 2;
    }
    if (item.indent)
        textLeft += m_iconSize / 2;

    // A separator item draws a theme-coloured line at mid-height instead of text.
    if (item.line) {
        CPen pen(PS_SOLID, 1, GetThemeColor(kLineColor));
        CPen* oldPen = dc->SelectObject(&pen);
        const int y = rc.top + rc.Height() / 2;
        dc->MoveTo(textLeft, y);
        dc->LineTo(rc.right - m_iconSize / 2, y);
        dc->SelectObject(oldPen);
    } else {
        DrawBitmapItemText(dc, item.text, CRect(textLeft, rc.top, rc.right, rc.bottom),
                           GetBitmapItemFont(m_font, m_boldFont, item.bold), textColor);
    }

    if (dis->itemState & ODS_FOCUS) {
        CRect focus = rc;
        // The focus frame starts just past the image, or just before the text when there are no
        // images.
        focus.left += HasImages() ? m_iconSize + 1 : m_iconSize / 2 - 1;
        dc->DrawFocusRect(&focus);
    }
}

void CBitmapCombo::OnKeyDown(UINT ch, UINT repeat, UINT flags)
{
    if (ch < 'A' || ch > 'Z') {
        CComboBox::OnKeyDown(ch, repeat, flags);
        return;
    }
    // The letter is ours: it selects without notifying and is not passed on.
    const int found = FindTypeAheadItem(GetCount(), GetCurSel(), ch, [this](int index) {
        CString text;
        GetLBText(index, text);
        return text;
    });
    if (found >= 0)
        SetCurSel(found);
}

void CBitmapCombo::OnDestroy()
{
    m_images.DeleteImageList();
    CComboBox::OnDestroy();
}

void CBitmapCombo::PostNcDestroy()
{
    if (m_autoDelete)
        delete this;
}
