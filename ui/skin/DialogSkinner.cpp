/*
 * Walks a dialog's child windows once and, by window class, style and caption, hands each to a
 * skin factory or adjusts it in place. A button whose caption starts with a registered marker goes
 * to that marker's factory. Checkboxes, group boxes, push buttons, owner-drawn list and combo
 * boxes, and list views go to the factory registered for their slot. A Walk carries state across
 * children, so a column strip made by a marker button is attached to a list view that comes before
 * or after it. Font metrics measured once at the start fix the edit and combo item heights.
 */
#include "ui/skin/DialogSkinner.h"

#include "foundation/Language.h"
#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/itemviews/CListCtrl.h"
#include "platform/gui/painting/CDC.h"
#include "ui/NewBitmapX.h"
#include "ui/Theme.h"
#include "ui/skin/SkinRegistry.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kPolish = 6;
constexpr int kListStyleVirtual = 2;

// What one walk remembers between children: column strips may stand before or
// after their list in the z-order.
struct Walk {
    // The attach function of a strip made before any list it could join; the next skinned list
    // receives it.
    std::function<void(CWnd* list, bool align)> pendingStrip;
    // The last skinned report list still without a strip.
    CWnd* reportList = nullptr;
    CWnd* virtualList = nullptr;
    // Once a "<colwnd2>" strip has been made, stays false for every later strip of the walk.
    bool binding = true;
};

bool IsClass(const char* className, const char* name) { return CString(className).CompareNoCase(name) == 0; }

bool StartsWithNoCase(const CString& caption, const char* marker)
{
    const int n = static_cast<int>(std::strlen(marker));
    // The length is checked first so Left never takes more than the caption holds.
    return caption.GetLength() >= n && caption.Left(n).CompareNoCase(marker) == 0;
}

CRect ChildRect(const CWnd* dialog, const CWnd* child)
{
    CRect r;
    child->GetWindowRect(&r);
    dialog->ScreenToClient(&r);
    return r;
}

SkinResult RunSlot(SkinSlot slot, SkinTarget& target)
{
    SkinFactory factory = GetSkinSlotFactory(slot);
    // A slot without a registered factory leaves the control as it is.
    return factory ? factory(target) : SkinResult::Left;
}

void StripMade(Walk& walk, const SkinTarget& target)
{
    if (CString(target.marker).CompareNoCase("<colwnd2>") == 0)
        walk.binding = false;
    // A waiting virtual list is preferred over a report list; after attaching, both are forgotten,
    // so the next strip waits for a new list.
    CWnd* list = walk.virtualList != nullptr ? walk.virtualList : walk.reportList;
    if (list == nullptr) {
        walk.pendingStrip = target.attachStrip;
        return;
    }
    target.attachStrip(list, walk.binding);
    walk.virtualList = nullptr;
    walk.reportList = nullptr;
}

void ListMade(Walk& walk, CWnd* list, bool virtualList)
{
    if (walk.pendingStrip) {
        // Moving out and then clearing leaves pendingStrip certainly empty before attach runs.
        auto attach = std::move(walk.pendingStrip);
        walk.pendingStrip = nullptr;
        attach(list, walk.binding);
    } else if (virtualList) {
        walk.virtualList = list;
    } else {
        walk.reportList = list;
    }
}

SkinResult SkinButton(SkinTarget& target, Walk& walk)
{
    const DWORD type = target.style & BS_TYPEMASK;
    // Checkbox types are tested first, so a checkbox goes to the CheckBox slot even when its
    // caption starts with a marker.
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE)
        return RunSlot(SkinSlot::CheckBox, target);
    // The first marker in registry order that matches wins.
    for (const SkinMarkerEntry& entry : GetSkinMarkers()) {
        if (!StartsWithNoCase(target.caption, entry.marker))
            continue;
        // A marker without a factory leaves the button unchanged and stops the search.
        if (!entry.factory)
            return SkinResult::Left;
        target.marker = entry.marker;
        // rest is the caption with the marker cut off.
        target.rest = target.caption.Mid(static_cast<int>(std::strlen(entry.marker)));
        SkinFactory factory = entry.factory;
        SkinResult result = factory(target);
        if (result == SkinResult::Skinned && target.attachStrip)
            StripMade(walk, target);
        return result;
    }
    if (type == BS_GROUPBOX)
        return RunSlot(SkinSlot::GroupBox, target);
    // Only with button skinning on, a non-empty caption and no owner-draw style; BS_OWNERDRAW is
    // compared as a whole since it lies inside the type mask.
    if (target.info->skinButtons && !target.caption.IsEmpty() && (target.style & BS_OWNERDRAW) != BS_OWNERDRAW)
        return RunSlot(SkinSlot::PushButton, target);
    return SkinResult::Left;
}

// A picture shows what lies behind it where it has the mask colour.
void ShowBitmapOnBackground(CWnd* dialog, CWnd* picture, COLORREF background)
{
    // Only a CNewDialog can keep the copy alive through KeepBitmap while the static shows its
    // handle; other dialogs keep the original picture.
    auto* owner = dynamic_cast<CNewDialog*>(dialog);
    HBITMAP h = reinterpret_cast<HBITMAP>(picture->SendMessage(STM_GETIMAGE, 0));
    if (owner == nullptr || h == nullptr)
        return;
    auto shown = std::make_unique<CNewBitmapX>();
    if (!CopyBitmap(nullptr, CBitmap::FromHandle(h), shown.get()))
        return;
    // Pixels of MASK_COLOR in the copy become the background under the picture.
    shown->ReplaceTransparentColor(MASK_COLOR, background);
    picture->SendMessage(STM_SETIMAGE, 0, reinterpret_cast<LPARAM>(static_cast<HBITMAP>(*shown)));
    owner->KeepBitmap(std::move(shown));
}

void SkinStatic(CWnd* dialog, CWnd* child, DWORD style, COLORREF background)
{
    const DWORD type = style & SS_TYPEMASK;
    if (type == SS_BITMAP)
        ShowBitmapOnBackground(dialog, child, background);
    // Frames, rectangles, pictures and owner-drawn ones stay; the dialog draws the texts.
    if ((type >= 3 && type <= 10) || (type >= 13 && type <= 15))
        return;
    child->ModifyStyle(SS_TYPEMASK, SS_OWNERDRAW);
}

} // namespace

// For example font height 15 and edge 2 give 2 + 20 = 22 pixels.
int SkinEditHeight(int fontHeight, int edge) { return edge + (4 * fontHeight) / 3; }

int SkinComboItemHeight(int fontHeight, int edge) { return edge + fontHeight; }

void SetFlatBorder(CWnd* control, DWORD style)
{
    // A null control or one without a live window is skipped.
    if (control == nullptr || !::IsWindow(control->GetSafeHwnd()))
        return;
    control->ModifyStyle(WS_BORDER, style);
    control->ModifyStyleEx(WS_EX_STATICEDGE | WS_EX_CLIENTEDGE, 0);
    // SWP_FRAMECHANGED makes the window recompute its frame without moving, sizing or reordering
    // it.
    control->SetWindowPos(nullptr, 0, 0, 0, 0,
                          SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int SkinDialogControls(CWnd* dialog, const CSkinInfo& info)
{
    // Without a dialog there is nothing to skin, and the result is still 1.
    if (dialog == nullptr)
        return 1;
    LOGFONT lf{};
    if (info.font != nullptr && info.font->lfFaceName[0] != '\0')
        lf = *info.font;
    else
        GetUiPointFontLogFont(&lf, 90);
    LOGFONT measured = lf;
    // Only the font used for measuring gets this charset; the targets receive lf unchanged.
    if (g_CurrentLanguage == kPolish)
        measured.lfCharSet = 238;
    CFont font;
    font.CreateFontIndirect(&measured);
    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    CFont* oldFont = screen.SelectObject(&font);
    TEXTMETRIC tm{};
    screen.GetTextMetrics(&tm);
    // The old font is put back before the local CFont goes out of scope.
    screen.SelectObject(oldFont);
    const int edge = GetSystemMetrics(SM_CYEDGE);
    const int editHeight = SkinEditHeight(tm.tmHeight, edge);
    const int comboItemHeight = SkinComboItemHeight(tm.tmHeight, edge);

    Walk walk;
    // The handles are collected first so windows made or replaced during skinning do not change
    // the list being walked.
    std::vector<HWND> children;
    for (CWnd* child = dialog->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        children.push_back(child->GetSafeHwnd());

    for (HWND h : children) {
        CWnd* child = CWnd::FromHandle(h);
        char className[64] = {};
        if (child == nullptr || ::GetClassName(h, className, sizeof className) == 0)
            continue;
        const int id = child->GetDlgCtrlID();
        const DWORD style = child->GetStyle();
        const CRect rect = ChildRect(dialog, child);
        // With no rects every child lies on the panel; otherwise a child lies on the surround when
        // its top-left corner is in none of them.
        bool onSurround = !info.rects.empty();
        for (const RECT& r : info.rects)
            if (CRect(r).PtInRect(rect.TopLeft()))
                onSurround = false;

        SkinTarget target;
        target.dialog = dialog;
        target.control = child;
        target.id = id;
        target.style = style;
        target.background = onSurround ? info.surroundColor : info.panelColor;
        target.textColor = onSurround ? info.surroundTextColor : info.panelTextColor;
        target.onSurround = onSurround;
        target.info = &info;
        target.font = &lf;

        if (IsClass(className, "Button")) {
            if (id == IDC_STATIC || id == 0xFFFF)
                continue;
            child->GetWindowText(target.caption);
            if (SkinButton(target, walk) == SkinResult::OutOfMemory)
                return 0;
        } else if (IsClass(className, "Edit")) {
            if (GetWindowsVersion() < 6)
                SetFlatBorder(child, WS_BORDER);
            // Single-line edits taller than editHeight shrink to it; shorter ones stay.
            if (!(style & ES_MULTILINE) && rect.Height() > editHeight)
                child->SetWindowPos(nullptr, 0, 0, rect.Width(), editHeight,
                                    SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        } else if (IsClass(className, "ListBox")) {
            SetFlatBorder(child, WS_BORDER);
            if (info.skinLists && (style & LBS_OWNERDRAWFIXED))
                RunSlot(SkinSlot::ListBox, target);
        } else if (IsClass(className, "ComboBox")) {
            if (info.skinComboBoxes && (style & CBS_OWNERDRAWFIXED)) {
                // wParam -1 sets the height of the selection field rather than of the list items.
                child->SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), comboItemHeight);
                RunSlot(SkinSlot::ComboBox, target);
            }
        } else if (IsClass(className, "Static")) {
            SkinStatic(dialog, child, style, target.background);
        } else if (IsClass(className, "SysListView32")) {
            SetFlatBorder(child, WS_BORDER);
            // Without list skinning a list view only loses its edges.
            if (!info.skinLists)
                continue;
            const bool virtualList =
                (style & LVS_OWNERDATA) && GetThemeValue(THEME_VALUE_LIST_STYLE) == kListStyleVirtual;
            const SkinResult result = RunSlot(virtualList ? SkinSlot::VirtualList : SkinSlot::ReportList, target);
            // Unlike a button, a list view that ran out of memory only skips its own remaining
            // steps; the walk goes on.
            if (result == SkinResult::OutOfMemory)
                continue;
            if (result == SkinResult::Skinned)
                ListMade(walk, target.made != nullptr ? target.made : child, virtualList);
            if (info.mainListId != nullptr)
                *info.mainListId = id;
        }
    }
    return 1;
}
