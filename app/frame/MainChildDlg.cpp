/*
 * Serves as the base of every main-window page: it gathers the page's tiles and drop-down menus
 * for the tile bar, records where the template places each control and rescales those places on
 * every resize. AddBarButton grows the three tile arrays in step, and SetBarItemMenu grows the
 * drop-down map, before the hosting frame hands both to the bar. OnInitDialog records the layout
 * once the controls exist, and OnSize then calls RelayoutControls, which scales from that record.
 * Year items map commands to years relative to the current year, read at construction.
 */
#include "app/frame/MainChildDlg.h"

#include "foundation/DateValue.h"
#include "platform/gui/painting/CDC.h"
#include "ui/Theme.h"

#include <algorithm>
#include <cctype>

namespace {

// The ten year commands; 53307 is none of them.
constexpr UINT kFirstYearCommand = 53306;
constexpr UINT kLastYearCommand = 53316;

// Returns the window class name in lower case so the substring tests in RecordControlLayout match
// whatever the case; the zeroed buffer leaves an empty name if GetClassName fails.
CString LowerClassName(HWND h)
{
    char name[128] = {};
    GetClassName(h, name, static_cast<int>(sizeof name));
    CString lower(name);
    lower.MakeLower();
    return lower;
}

} // namespace

CMainChildDlg::CMainChildDlg(UINT templateId, CWnd* /*unused*/)
    : CNewDialog(templateId, nullptr), m_templateId(templateId)
{
    CDateValue today;
    today.SetToday();
    m_selectedYear = today.GetYear();
    m_lastYear = today.GetYear() + 1;
    m_isPage = TRUE;
    m_surroundColor = GetThemeColor(53);
    m_panelColor = GetThemeColor(0);
    m_borderColor = GetThemeColor(2);
    m_panelTextColor = GetThemeColor(1);
}

// Two ranges send 53306 and 53308 to 53316 to the year handlers, so 53307 is never routed to them.
BEGIN_MESSAGE_MAP(CMainChildDlg, CNewDialog)
    ON_COMMAND_RANGE(kFirstYearCommand, kFirstYearCommand, OnYearCommand)
    ON_UPDATE_COMMAND_UI_RANGE(kFirstYearCommand, kFirstYearCommand, OnUpdateYearCommand)
    ON_COMMAND_RANGE(kFirstYearCommand + 2, kLastYearCommand, OnYearCommand)
    ON_UPDATE_COMMAND_UI_RANGE(kFirstYearCommand + 2, kLastYearCommand, OnUpdateYearCommand)
END_MESSAGE_MAP()

void CMainChildDlg::AddBarButton(UINT command, UINT style, UINT imageOnly)
{
    m_barCommands.Add(command);
    m_barStyles.Add(style);
    m_barImageOnly.Add(imageOnly);
}

void CMainChildDlg::SetBarItemMenu(UINT command, UINT menuId)
{
    // A command already in the map only gets its menu replaced, so a command added here appears
    // once and the two arrays keep the same length.
    for (int i = 0; i < m_dropDownCommands.GetSize(); ++i) {
        if (m_dropDownCommands[i] == command) {
            m_dropDownMenus[i] = menuId;
            return;
        }
    }
    m_dropDownCommands.Add(command);
    m_dropDownMenus.Add(menuId);
}

BOOL CMainChildDlg::LoadBarButtonsFromToolbar(UINT /*toolbarId*/)
{
    // Toolbar resources exist only for the classic bar style, which this program
    // never uses; the one page built from one (the output page) is never shown.
    return FALSE;
}

BOOL CMainChildDlg::AdjustPageMenu(CMenu* /*menu*/) { return 0; }

BOOL CMainChildDlg::DrawBarItem(CDC* /*dc*/, const CRect& /*rect*/, UINT /*state*/, CMetroBarItem* /*tile*/)
{
    return 0;
}

void CMainChildDlg::ShowBarItemMenu(CPoint /*screenPoint*/, UINT /*flags*/, CMetroBarItem* /*tile*/) {}

BOOL CMainChildDlg::OnInitDialog()
{
    CNewDialog::OnInitDialog();
    // Recorded after the base initialisation, when the template's controls exist in their first
    // positions.
    RecordControlLayout(m_templateId);
    return TRUE;
}

BOOL CMainChildDlg::RecordControlLayout(UINT templateId)
{
    std::fill(std::begin(m_layout), std::end(m_layout), LayoutSlot{});
    m_layoutCount = 0;
    CRect client;
    GetClientRect(&client);
    m_layout[0].id = templateId;
    m_layout[0].rect = client;
    int count = 1;
    // Slot 0 is already taken, so at most kLayoutSlots - 1 (199) controls are recorded; any
    // further ones are not rescaled.
    for (CWnd* child = GetWindow(GW_CHILD); child != nullptr && count < kLayoutSlots;
         child = child->GetWindow(GW_HWNDNEXT)) {
        const int id = child->GetDlgCtrlID();
        if (id == 0)
            continue;
        if (m_layoutFilter.GetSize() > 0) {
            bool listed = false;
            for (int i = 0; i < m_layoutFilter.GetSize() && !listed; ++i)
                listed = m_layoutFilter[i] == static_cast<DWORD>(id);
            if (!listed)
                continue;
        }
        LayoutSlot& slot = m_layout[count++];
        slot.id = static_cast<UINT>(id);
        const CString cls = LowerClassName(child->m_hWnd);
        // Combo boxes keep their recorded height when scaled; the test matches any class name that
        // contains "combobox".
        slot.fixedHeight = cls.Find("combobox") >= 0;
        // Statics whose style type bits include 0x0E (SS_BITMAP at 0x0E and SS_ENHMETAFILE at 0x0F
        // in the Win32 static styles) keep both width and height, so they are moved but never
        // stretched.
        slot.fixedSize = cls.Find("static") >= 0 && (child->GetStyle() & 0x0E) == 0x0E;
        CRect r;
        child->GetWindowRect(&r);
        ScreenToClient(&r);
        slot.rect = r;
    }
    m_layoutCount = count;
    return 1;
}

void CMainChildDlg::RelayoutControls()
{
    CRect client;
    GetClientRect(&client);
    // Nothing moves while the page has no area, or when only slot 0 was recorded.
    if (client.Width() <= 0 || client.Height() <= 0 || m_layoutCount < 2)
        return;
    const CRect& recorded = m_layout[0].rect;
    // A page recorded while it had no size has nothing to scale from.
    if (recorded.Width() <= 0 || recorded.Height() <= 0)
        return;
    // Example: recorded at 400x300 and now 800x450 gives fx 2 and fy 1.5; a control at (10,20)
    // sized 100x21 moves to (20,30) sized 200x31, because the int casts cut off the fractions.
    const double fx = static_cast<double>(client.Width()) / recorded.Width();
    const double fy = static_cast<double>(client.Height()) / recorded.Height();
    for (int i = 1; i < m_layoutCount; ++i) {
        const LayoutSlot& slot = m_layout[i];
        CWnd* control = GetDlgItem(static_cast<int>(slot.id));
        if (control == nullptr)
            continue;
        const int left = static_cast<int>(slot.rect.left * fx);
        const int top = static_cast<int>(slot.rect.top * fy);
        int width = static_cast<int>(slot.rect.Width() * fx);
        int height = static_cast<int>(slot.rect.Height() * fy);
        if (slot.fixedHeight || slot.fixedSize)
            height = slot.rect.Height();
        if (slot.fixedSize)
            width = slot.rect.Width();
        control->SetWindowPos(nullptr, left, top, width, height, SWP_NOACTIVATE | SWP_NOZORDER);
    }
}

void CMainChildDlg::OnSize(UINT type, int cx, int cy)
{
    CNewDialog::OnSize(type, cx, cy);
    // WM_SIZE can arrive before OnInitDialog has recorded anything, and the count check covers
    // that case.
    if (m_layoutCount > 0)
        RelayoutControls();
    if (!m_frameRect.IsRectEmpty()) {
        if (CWnd* frame = GetDlgItem(IDC_NEW_FRAME)) {
            CRect r;
            frame->GetWindowRect(&r);
            ScreenToClient(&r);
            m_frameRect = r;
            frame->ShowWindow(SW_HIDE);
        }
    }
}

void CMainChildDlg::UpdatePageControls() { UpdateDialogControls(this, FALSE); }

void CMainChildDlg::PaintBackground(CDC* dc, const RECT& clip)
{
    CNewDialog::PaintBackground(dc, clip);
    // Theme value 5 turns on a one-pixel line in the border colour along the top of the client
    // area, drawn only where it meets the clip rectangle.
    if (GetThemeValue(5) == 0)
        return;
    CRect client;
    GetClientRect(&client);
    CRect line(client.left, client.top, client.right, client.top + 1);
    CRect clipped;
    if (!clipped.IntersectRect(&line, &clip))
        return;
    dc->FillSolidRect(&clipped, m_borderColor);
}

int CMainChildDlg::YearOfCommand(UINT command) const
{
    // Example: with m_lastYear 11 the current year is 10; 53306 gives 2, 53308 gives 3 and 53316
    // gives 11, m_lastYear itself. 53307 and commands outside the range give 0.
    if (command < kFirstYearCommand || command > kLastYearCommand || command == kFirstYearCommand + 1)
        return 0;
    const int currentYear = m_lastYear - 1;
    if (command == kFirstYearCommand)
        return currentYear - 8;
    // 53308 is eight years back less one, 53315 the current year.
    return currentYear - 7 + static_cast<int>(command - (kFirstYearCommand + 2));
}

void CMainChildDlg::OnYearCommand(UINT /*command*/) {}

void CMainChildDlg::OnUpdateYearCommand(CCmdUI* cmdUI)
{
    const int year = YearOfCommand(cmdUI->m_nID);
    cmdUI->Enable(year != 0);
    // The item is checked only for a real year equal to m_selectedYear, so a result of 0 never
    // checks anything.
    cmdUI->SetCheck(year != 0 && year == m_selectedYear ? 1 : 0);
}
