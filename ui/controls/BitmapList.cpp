/*
 * Implements the owner-drawn list box with images, using the bitmap combo's item-data packing,
 * type-ahead search and drawing helpers. PreSubclassWindow sets the row height and MeasureItem
 * reports it. DrawItem paints the image column on the window colour, then the selection beside it,
 * then the text, in bold for m_boldItem.
 */
#include "ui/controls/BitmapList.h"

#include "foundation/WinHelpers.h"
#include "platform/gui/kernel/SystemInfo.h"
#include "platform/gui/painting/CDC.h"
#include "ui/Theme.h"
#include "ui/controls/BitmapCombo.h"

namespace {

constexpr int kSelectionColor = 51;

} // namespace

BEGIN_MESSAGE_MAP(CBitmapList, CListBox)
    ON_WM_KEYDOWN()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CBitmapList::CBitmapList() = default;
CBitmapList::~CBitmapList() = default;

// Every size is 16, 20, 19 or 18 passed through ScaleForDpi, so image, text, focus frame and row
// keep their proportions on any screen.
int CBitmapList::ImageSize() { return ScaleForDpi(16); }
int CBitmapList::TextOffset() { return ScaleForDpi(20); }
int CBitmapList::FocusOffset() { return ScaleForDpi(19); }
int CBitmapList::RowHeight() { return ScaleForDpi(18); }

BOOL CBitmapList::LoadImageStrip(UINT bitmapId)
{
    // Images are made at ImageSize on the window colour, the colour DrawItem fills their column
    // with.
    return m_images.CreateFromThemedBitmap(bitmapId, GetSysColor(COLOR_WINDOW), ImageSize()) ? TRUE : FALSE;
}

void CBitmapList::DeleteImages()
{
    m_images.DeleteImageList();
    if (::IsWindow(m_hWnd))
        Invalidate();
}

int CBitmapList::InsertItem(int index, LPCTSTR text, int image, int value)
{
    const int at = InsertString(index, text);
    // No item height is set here; rows get RowHeight from PreSubclassWindow or MeasureItem.
    if (at >= 0)
        SetItemData(at, MakeBitmapItemData(image, value));
    return at;
}

void CBitmapList::SetBoldItem(int index)
{
    // The bold item is kept as an index, so inserting or deleting rows above it moves the bold
    // onto another item.
    if (index == m_boldItem)
        return;
    m_boldItem = index;
    if (::IsWindow(m_hWnd))
        Invalidate();
}

// The template's list asked its height before this object took it over.
void CBitmapList::PreSubclassWindow()
{
    CListBox::PreSubclassWindow();
    SetItemHeight(0, static_cast<UINT>(RowHeight()));
}

void CBitmapList::MeasureItem(LPMEASUREITEMSTRUCT mis)
{
    if (mis != nullptr)
        mis->itemHeight = static_cast<UINT>(RowHeight());
}

void CBitmapList::DrawItem(LPDRAWITEMSTRUCT dis)
{
    // itemID is -1 for an empty list. Unlike the combo, every draw action, focus included,
    // repaints the whole row.
    if (dis == nullptr || static_cast<int>(dis->itemID) < 0)
        return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (dc == nullptr)
        return;
    const int index = static_cast<int>(dis->itemID);
    CString text;
    // The text is drawn as stored: the combo's markers are not read here, though type-ahead still
    // ignores "<b>", "<tab>" and "<n>".
    GetText(index, text);
    const CRect rc(dis->rcItem);
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    const bool disabled = (dis->itemState & ODS_DISABLED) != 0 || !IsWindowEnabled();
    const COLORREF window = GetSysColor(COLOR_WINDOW);

    // The image always stands on the window colour; the selection starts beside it.
    const int selectionLeft = rc.left + FocusOffset();
    dc->FillSolidRect(CRect(rc.left, rc.top, selectionLeft, rc.bottom), window);
    COLORREF fill = window;
    COLORREF textColor = GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    // A disabled list never shows the selection colour.
    if (selected && !disabled) {
        fill = GetThemeColor(kSelectionColor);
        textColor = GetContrastTextColor(fill);
    }
    dc->FillSolidRect(CRect(selectionLeft, rc.top, rc.right, rc.bottom), fill);

    if (HasImages()) {
        // The image sits flush at the row's left edge, vertically centred.
        DrawBitmapItemImage(dc, m_images, dis->itemData, rc.left, rc, ImageSize());
    }

    DrawBitmapItemText(dc, text, CRect(rc.left + TextOffset(), rc.top, rc.right, rc.bottom),
                       GetBitmapItemFont(m_font, m_boldFont, index == m_boldItem), textColor);

    if (dis->itemState & ODS_FOCUS) {
        CRect focus(selectionLeft, rc.top, rc.right, rc.bottom);
        dc->DrawFocusRect(&focus);
    }
}

void CBitmapList::OnKeyDown(UINT ch, UINT repeat, UINT flags)
{
    if (ch < 'A' || ch > 'Z') {
        CListBox::OnKeyDown(ch, repeat, flags);
        return;
    }
    // Letters go to type-ahead and not to the list box; SetCurSel selects without sending a
    // selection-change notification.
    const int found = FindTypeAheadItem(GetCount(), GetCurSel(), ch, [this](int index) {
        CString text;
        GetText(index, text);
        return text;
    });
    if (found >= 0)
        SetCurSel(found);
}

void CBitmapList::OnDestroy()
{
    // The image list is freed before the window is destroyed.
    m_images.DeleteImageList();
    CListBox::OnDestroy();
}

void CBitmapList::PostNcDestroy()
{
    // Only an object made with new may have auto-delete turned on.
    if (m_autoDelete)
        delete this;
}
