/*
 * Owner-drawn popup menus and a list model that feeds them. Each item carries a 32-bit data word
 * packing its icon index, kind and top-level flag. MeasureItem and DrawItem read this word and ask
 * the menu for the item's state and text, and the virtual DrawItemContent draws the icon and
 * label. Icons come from two image lists built lazily from a themed bitmap, or from a colour array
 * in swatch mode. A tracked menu must be registered through SetActiveMetroMenu, because its draw
 * and measure requests arrive at the owner window. CPopupMenuList keeps parallel arrays of texts,
 * values and images and turns them into a temporary CMetroMenu in Track.
 */
#include "ui/menus/MetroMenu.h"

#include "foundation/Language.h"
#include "foundation/LanguageTable.h"
#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/kernel/CCmdTarget.h"
#include "platform/gui/kernel/CWinApp.h"
#include "platform/gui/kernel/CWnd.h"
#include "platform/gui/painting/CDC.h"
#include "ui/Theme.h"

#include <algorithm>

namespace {

// The menu currently being tracked. The destructor clears it so no stale pointer survives the
// menu.
CMetroMenu* g_activeMenu = nullptr;

// Theme colours of the menu items.
constexpr UINT kItemBackColor = 28;
constexpr UINT kItemTextColor = 30;
constexpr UINT kHighlightFrameColor = 32;
constexpr UINT kHighlightBackColor = 33;
constexpr UINT kSeparatorColor = 2;

constexpr COLORREF kDefaultItemBack = 0xF0F0F0;
constexpr COLORREF kGreyText = 0xA0A0A0;
constexpr COLORREF kGreyHighlightedText = 0xD2D2D2;
constexpr COLORREF kShortcutText = 0x828282;

constexpr int kMinIconSize = 20;
constexpr int kItemTextLength = 1023;
constexpr int kTranslatedTextLength = 199;

// The flags of an item that survive making it owner-drawn.
constexpr UINT kKeptFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MF_MENUBREAK | MF_MENUBARBREAK;

// Reads the metrics of the UI font at fontSize tenths of a point, without selecting it into any
// DC.
TEXTMETRIC MenuFontMetrics(int fontSize)
{
    TEXTMETRIC tm{};
    GetPointFontMetrics(&tm, fontSize, GetUiFontName());
    return tm;
}

// Owner-drawn items store their data word where a string pointer would go, so the word is passed
// through the LPCTSTR parameter.
LPCTSTR DataAsText(DWORD data) { return reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(data)); }

} // namespace

CMetroMenu* SetActiveMetroMenu(CMetroMenu* menu, BOOL set)
{
    if (set)
        g_activeMenu = menu;
    return g_activeMenu;
}

CMetroMenu::CMetroMenu()
    : m_iconBitmapId(STOCK_ICONS_PLAIN), m_iconWidth(kMinIconSize), m_iconHeight(kMinIconSize), m_fontSize(100),
      m_colorSwatches(FALSE)
{
}

CMetroMenu::~CMetroMenu()
{
    DeleteIconLists();
    m_colors.Clear();
    // Unregisters this menu if it is still the active one, before the menu handle is destroyed.
    if (g_activeMenu == this)
        g_activeMenu = nullptr;
    DestroyMenu();
}

BOOL CMetroMenu::LoadOwnerDrawn(UINT menuId)
{
    if (!LoadMenu(menuId))
        return FALSE;
    // Top level 1 marks the resource's top-level items; the recursion passes 0 for submenu items.
    MakeItemsOwnerDrawn(this, 1);
    return TRUE;
}

void CMetroMenu::MakeItemsOwnerDrawn(CMenu* menu, UINT topLevel)
{
    if (menu == nullptr)
        return;
    const int count = menu->GetMenuItemCount();
    for (int pos = 0; pos < count; ++pos) {
        const UINT id = menu->GetMenuItemID(pos);
        // GetMenuItemID returns -1 for a submenu and 0 for a separator; every other id is a
        // command.
        const UINT kind = id == static_cast<UINT>(-1) ? METRO_ITEM_SUBMENU : id == 0 ? METRO_ITEM_SEPARATOR : METRO_ITEM_COMMAND;
        const DWORD data = (static_cast<DWORD>(GetMenuIconIndex(id)) << 16) | (kind << 8) | (topLevel & 0xFF);
        const UINT state = menu->GetMenuState(static_cast<UINT>(pos), MF_BYPOSITION);
        CMenu* sub = menu->GetSubMenu(pos);
        // For a submenu, the popup handle is passed as the new id so that ModifyMenu keeps the
        // submenu attached.
        const UINT_PTR idOrPopup = sub != nullptr ? reinterpret_cast<UINT_PTR>(sub->GetSafeHmenu()) : id;
        const UINT flags = MF_BYPOSITION | (state & kKeptFlags);
        // The translated text is written as a plain string first, so the owner-drawn item that
        // replaces it keeps that text for GetMenuString. Only the first 199 characters go to the
        // language table.
        if (g_CurrentLanguage != 0 && kind != METRO_ITEM_SEPARATOR) {
            CString text;
            menu->GetMenuString(static_cast<UINT>(pos), text, MF_BYPOSITION);
            text = GetLanguageTable().Translate(text.Left(kTranslatedTextLength), g_CurrentLanguage);
            menu->ModifyMenu(static_cast<UINT>(pos), flags | MF_STRING, idOrPopup, text);
        }
        // Only the kept flags survive. Separators also pass through here and get owner-draw data
        // of kind METRO_ITEM_SEPARATOR.
        menu->ModifyMenu(static_cast<UINT>(pos), flags | MF_OWNERDRAW, idOrPopup, DataAsText(data));
        if (sub != nullptr)
            MakeItemsOwnerDrawn(sub, 0);
    }
}

BOOL CMetroMenu::AppendSeparator() { return AppendMenu(MF_OWNERDRAW | MF_SEPARATOR, 0, DataAsText(METRO_SEPARATOR_DATA)); }

BOOL CMetroMenu::AppendItem(LPCTSTR text, UINT commandId, int iconIndex)
{
    // Appended as a string first, so the item keeps its text once it is owner-drawn.
    if (!AppendMenu(MF_STRING, commandId, text))
        return FALSE;
    // An iconIndex of -1 shifts to 0xFFFF0000, so the icon field reads 0xFFFF (METRO_NO_ICON) and
    // MetroItemIcon returns -1. The top-level byte stays 0.
    const DWORD data = (static_cast<DWORD>(iconIndex) << 16) + (METRO_ITEM_APPENDED << 8);
    return ModifyMenu(static_cast<UINT>(GetMenuItemCount() - 1), MF_BYPOSITION | MF_OWNERDRAW, commandId, DataAsText(data));
}

CString CMetroMenu::GetItemText(UINT commandId) const
{
    CString text;
    if (GetMenuString(commandId, text, MF_BYCOMMAND) <= 0)
        return CString();
    return text.Left(kItemTextLength);
}

CString CMetroMenu::ItemTextFor(UINT id, UINT_PTR data) const
{
    const UINT kind = MetroItemKind(data);
    // Separators, submenu items and id 0 have no text to look up by command, so they measure and
    // draw with an empty label.
    if (kind == METRO_ITEM_SEPARATOR || kind == METRO_ITEM_SUBMENU || id == 0)
        return CString();
    return GetItemText(id);
}

void CMetroMenu::SetFontSize(int size)
{
    // Examples: -5 becomes 90; 9 becomes 90; 12 becomes 120; 95 is already in tenths and stays 95.
    if (size < 0)
        size = 90;
    else if (size <= 40)
        size *= 10;
    m_fontSize = size;
    // Only 9 and 10 points get larger icons; 12 points (120) falls to 16. MeasureItem later raises
    // the size to at least 20 or the font height.
    const int icon = size == 90 ? 18 : size == 100 ? 20 : 16;
    m_iconWidth = icon;
    m_iconHeight = icon;
    // The lists were built at the old height, so they are dropped and rebuilt at the next draw.
    DeleteIconLists();
}

void CMetroMenu::UpdateCommandUI(CCmdTarget* target)
{
    CMenu* sub = GetSubMenu(0);
    if (target == nullptr || sub == nullptr)
        return;
    const int count = sub->GetMenuItemCount();
    for (int pos = 0; pos < count; ++pos) {
        const UINT id = sub->GetMenuItemID(pos);
        // Separators have id 0 and take no update handler.
        if (id == 0)
            continue;
        CCmdUI ui;
        ui.m_pMenu = sub;
        ui.m_nID = id;
        ui.m_nIndex = static_cast<UINT>(pos);
        // FALSE leaves items without an update handler unchanged instead of disabling them.
        ui.DoUpdate(target, FALSE);
    }
}

void CMetroMenu::DeleteIconLists()
{
    m_normalIcons.DeleteImageList();
    m_highlightedIcons.DeleteImageList();
}

void CMetroMenu::SetColorSwatches(const CDWordArray& colors)
{
    DeleteIconLists();
    // A zero bitmap id makes BuildIconLists skip the image lists; DrawItemContent paints m_colors
    // entries instead.
    m_iconBitmapId = 0;
    m_colors.Copy(colors);
    m_colorSwatches = TRUE;
}

void CMetroMenu::BuildIconLists()
{
    // Builds only once per set of lists, and never without a bitmap; DeleteIconLists re-arms it.
    if (m_iconBitmapId == 0 || !m_normalIcons.IsEmpty())
        return;
    m_normalIcons.CreateFromThemedBitmap(m_iconBitmapId, GetThemeColor(kItemBackColor), m_iconHeight);
    // Two lists are built so that each icon blends into the background it is drawn on: plain or
    // highlighted.
    m_highlightedIcons.CreateFromThemedBitmap(m_iconBitmapId, GetThemeColor(kHighlightBackColor), m_iconHeight);
    if (!m_highlightedIcons.IsEmpty())
        m_highlightedIcons.SetBkColor(GetThemeColor(kHighlightBackColor));
}

void CMetroMenu::MeasureItem(LPMEASUREITEMSTRUCT mis)
{
    if (mis == nullptr)
        return;
    CWindowDC dc(AfxGetMainWnd());
    CXFont font;
    font.CreateLocalizedPointFont(m_fontSize, GetUiFontName(), &dc);
    CFont* old = font.GetSafeHandle() != nullptr ? dc.SelectObject(&font) : nullptr;
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);

    // The icon column follows the font: at least 20 pixels, square, as tall as a text line.
    m_iconWidth = std::max(kMinIconSize, static_cast<int>(tm.tmHeight));
    m_iconHeight = m_iconWidth;
    if (MetroItemKind(mis->itemData) == METRO_ITEM_SEPARATOR) {
        mis->itemWidth = static_cast<UINT>(2 * tm.tmAveCharWidth);
        mis->itemHeight = static_cast<UINT>(tm.tmHeight / 2);
    } else {
        CString text = ItemTextFor(mis->itemID, mis->itemData);
        // Removes the '&' mnemonic markers, which DrawText does not draw, so the measured width
        // matches the drawn text.
        text.Remove('&');
        const int width = dc.GetTextExtent(text).cx;
        // One average character pads the icon column, matching iconRect in DrawItem, and two more
        // cover the text deflation on both sides. With 5-pixel characters, a 20-pixel icon and
        // 60-pixel text, the width is 60 + 10 + 20 + 5 = 95.
        mis->itemWidth = static_cast<UINT>(width + 2 * tm.tmAveCharWidth + m_iconWidth + tm.tmAveCharWidth);
        // Gives items extra vertical room, for example a 15-pixel line gives a 25-pixel item.
        mis->itemHeight = static_cast<UINT>(tm.tmHeight * 5 / 3);
    }
    if (old != nullptr)
        dc.SelectObject(old);
}

void CMetroMenu::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = dis != nullptr ? CDC::FromHandle(dis->hDC) : nullptr;
    if (dc == nullptr)
        return;
    BuildIconLists();

    const UINT id = dis->itemID;
    const UINT kind = MetroItemKind(dis->itemData);
    const int iconIndex = MetroItemIcon(dis->itemData);
    // GetMenuState returns -1 for ids this menu does not hold, which menuState detects below.
    const UINT state = kind == METRO_ITEM_COMMAND || kind == METRO_ITEM_APPENDED ? GetMenuState(id, MF_BYCOMMAND) : 0;
    const bool menuState = state != static_cast<UINT>(-1);
    // The item state of the draw request covers items of submenus the menu does not own.
    const bool disabled = (menuState && (state & MF_GRAYED)) || (dis->itemState & ODS_GRAYED);
    const bool checked = (menuState && (state & MF_CHECKED)) || (dis->itemState & ODS_CHECKED);
    const bool isDefault = (id != 0 && GetDefaultItem(GMDI_USEDISABLED) == id) || (dis->itemState & ODS_DEFAULT);
    const bool highlighted = (dis->itemState & (ODS_SELECTED | ODS_HOTLIGHT)) != 0;

    COLORREF columnBack = GetThemeColor(kItemBackColor);
    COLORREF textBack = columnBack;
    if (isDefault)
        columnBack = textBack = kDefaultItemBack;
    const COLORREF textColor = disabled ? kGreyText : GetThemeColor(kItemTextColor);
    const COLORREF highlightedText = disabled ? kGreyHighlightedText : GetContrastTextColor(GetThemeColor(kHighlightBackColor));

    const int average = static_cast<int>(MenuFontMetrics(m_fontSize).tmAveCharWidth);
    CRect item(dis->rcItem);
    CRect iconRect(item.left, item.top, item.left + m_iconWidth + average, item.bottom);
    // Without an icon strip or swatches, the text starts at the item's left edge.
    CRect textRect(m_iconBitmapId != 0 || m_colorSwatches ? iconRect.right : item.left, item.top, item.right, item.bottom);

    CXFont font;
    if (isDefault)
        font.CreateLocalizedBoldPointFont(m_fontSize, GetUiFontName(), nullptr);
    else
        font.CreateLocalizedPointFont(m_fontSize, GetUiFontName(), nullptr);
    CFont* oldFont = font.GetSafeHandle() != nullptr ? dc->SelectObject(&font) : nullptr;

    // Backgrounds are painted only for full redraws and selection changes. A highlighted item gets
    // a framed rectangle over its whole width.
    if (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        if (highlighted) {
            CPen pen(PS_SOLID, 1, GetThemeColor(kHighlightFrameColor));
            CBrush brush(GetThemeColor(kHighlightBackColor));
            CPen* oldPen = dc->SelectObject(&pen);
            CBrush* oldBrush = dc->SelectObject(&brush);
            dc->Rectangle(&item);
            dc->SelectObject(oldPen);
            dc->SelectObject(oldBrush);
        } else {
            dc->FillSolidRect(&iconRect, columnBack);
            dc->FillSolidRect(&textRect, textBack);
        }
    }

    textRect.DeflateRect(average, 0);
    item.left += average;
    // Transparent text keeps the background painted above visible behind the glyphs.
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(highlighted ? highlightedText : textColor);

    if (kind == METRO_ITEM_SEPARATOR) {
        CPen pen(PS_SOLID, 1, GetThemeColor(kSeparatorColor));
        CPen* oldPen = dc->SelectObject(&pen);
        // The separator is a one-pixel line at mid height across the padded text area.
        const int y = item.top + item.Height() / 2;
        dc->MoveTo(textRect.left, y);
        dc->LineTo(textRect.right, y);
        dc->SelectObject(oldPen);
    } else {
        DrawItemContent(dc, iconRect, textRect, ItemTextFor(id, dis->itemData), iconIndex, highlighted, checked);
    }
    if (oldFont != nullptr)
        dc->SelectObject(oldFont);
}

void CMetroMenu::DrawItemContent(CDC* dc, const CRect& iconRect, const CRect& textRect, const CString& text, int iconIndex,
                                 BOOL highlighted, BOOL checked)
{
    // Text after a tab is the shortcut, drawn right-aligned in grey within the same rectangle.
    const int tab = text.Find('\t');
    CRect area(textRect);
    dc->DrawText(tab < 0 ? text : text.Left(tab), &area, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    if (tab >= 0) {
        const COLORREF was = dc->SetTextColor(kShortcutText);
        area = textRect;
        dc->DrawText(text.Mid(tab + 1), &area, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
        dc->SetTextColor(was);
    }

    // A checked item shows the check-mark icon in place of its own.
    const int icon = checked ? METRO_CHECK_ICON : iconIndex;
    if (icon < 0)
        return;
    if (m_colorSwatches) {
        const COLORREF color = m_colors.GetAt(icon);
        // Swatches fill the icon square minus a 2-pixel inset and get a frame in a
        // contrast-shifted colour.
        const int left = iconRect.left + (iconRect.Width() - m_iconWidth) / 2;
        const int top = iconRect.top + (iconRect.Height() - m_iconHeight) / 2;
        CRect swatch(left, top, left + m_iconWidth, top + m_iconHeight);
        swatch.DeflateRect(2, 2);
        dc->FillSolidRect(&swatch, color);
        CBrush frame(ShiftColorForContrast(color, 40));
        dc->FrameRect(&swatch, &frame);
        return;
    }
    CNewImageList& list = highlighted ? m_highlightedIcons : m_normalIcons;
    // Indices beyond the list, as with a strip missing the check icon, draw no icon.
    if (list.IsEmpty() || icon >= list.GetImageCount())
        return;
    const CSize size = list.GetImageSize();
    // An image wider than the column is left-aligned instead of being centred with a negative
    // offset.
    const int x = iconRect.Width() < size.cx ? iconRect.left : iconRect.left + (iconRect.Width() - size.cx) / 2;
    const int y = iconRect.top + (iconRect.Height() - size.cy) / 2;
    list.Draw(dc, icon, x, y, highlighted ? ILD_BLEND50 : ILD_TRANSPARENT);
}

// The popup list.

CPopupMenuList::CPopupMenuList(UINT firstStringId, int count) { FillFromStringIds(firstStringId, count); }

CPopupMenuList::~CPopupMenuList()
{
    m_values.Clear();
    m_images.RemoveAll();
    m_colors.Clear();
}

void CPopupMenuList::FillFromStringIds(UINT firstStringId, int count)
{
    RemoveAll();
    m_values.Clear();
    m_images.RemoveAll();
    m_colors.Clear();
    for (int i = 0; i < count; ++i)
        AddItemById(firstStringId + static_cast<UINT>(i), -1, static_cast<DWORD>(i));
}

int CPopupMenuList::AddItem(LPCTSTR text, int imageIndex, DWORD value)
{
    // A null text is stored as an empty string. The three arrays grow together, so one index
    // addresses an item in each.
    const int index = static_cast<int>(Add(CString(text != nullptr ? text : "")));
    m_values.Add(value);
    // The image is stored as index + 1, so -1 (no image) becomes 0.
    m_images.Add(static_cast<UINT>(imageIndex + 1));
    return index;
}

int CPopupMenuList::AddItemById(UINT stringId, int imageIndex, DWORD value)
{
    CString text;
    LoadTranslatedString(text, stringId);
    return AddItem(text, imageIndex, value);
}

BOOL CPopupMenuList::Track(DWORD& selection, CWnd* owner, UINT iconBitmapId, int fontSize, int x, int y)
{
    CMetroMenu menu;
    if (!menu.CreatePopupMenu())
        return FALSE;
    if (fontSize > 0)
        menu.m_fontSize = fontSize * 10;
    if (!m_colors.IsEmpty()) {
        menu.SetColorSwatches(m_colors);
    } else if (iconBitmapId != 0) {
        menu.DeleteIconLists();
        // 0xFFFF asks for no icons: a zero bitmap id turns the icon column off.
        menu.m_iconBitmapId = iconBitmapId == 0xFFFF ? 0 : iconBitmapId;
    }

    int defaultPosition = -1;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        const DWORD value = m_values.GetAt(i);
        // Items whose value is SEPARATOR become separators and cannot be chosen or made the
        // default.
        if (value == SEPARATOR) {
            menu.AppendSeparator();
            continue;
        }
        // Values become command value + 1, so value 0 does not collide with the 0 that
        // TrackPopupMenu returns on cancel.
        menu.AppendItem(GetAt(i), static_cast<UINT>(value + 1), static_cast<int>(m_images.GetAt(i)) - 1);
        if (value == selection)
            defaultPosition = menu.GetMenuItemCount() - 1;
    }
    if (defaultPosition >= 0)
        menu.SetDefaultItem(static_cast<UINT>(defaultPosition), TRUE);

    CMetroMenu* previous = SetActiveMetroMenu(&menu, TRUE);
    const UINT chosen = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_VERTICAL | TPM_RIGHTBUTTON, x, y, owner));
    SetActiveMetroMenu(previous, TRUE);
    // Undoes the + 1 of the command ids. A cancelled menu leaves selection unchanged.
    if (chosen != 0)
        selection = chosen - 1;
    menu.DestroyMenu();
    return chosen != 0;
}

BOOL CPopupMenuList::TrackBelowButton(DWORD& selection, CWnd* button, UINT iconBitmapId, int fontSize)
{
    if (button == nullptr)
        return FALSE;
    CRect rc;
    button->GetWindowRect(&rc);
    // The parent is the owner, so the dialog receives the menu's draw requests.
    return Track(selection, button->GetParent(), iconBitmapId, fontSize, rc.left, rc.bottom + 1);
}
