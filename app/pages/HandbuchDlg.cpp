/*
 * Shows the manual page. OnInitDialog styles the tabs and the contents list, subclasses the PDF
 * viewer and the notes control, selects the remembered tab and posts IDC_MANUAL_LOAD, so loading
 * runs after initialisation. LoadDocuments opens the PDF at the saved scroll position, loads the
 * notes and fills the contents list from the PDF outline, each row carrying its page number. The
 * globals g_ManualTab and g_ManualPosition keep the tab and place between page instances;
 * OnDestroy saves the place.
 */
#include "app/pages/HandbuchDlg.h"

#include "app/Commands.h"
#include "app/pages/OptionDlg.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/WinHelpers.h"
#include "platform/core/File.h"
#include "platform/gui/painting/CDC.h"
#include "print/PdfOutline.h"
#include "print/PrintDocument.h"
#include "ui/Theme.h"
#include "ui/bars/MyTabCtrl.h"
#include "ui/lists/NewListCtrl3.h"

#include <algorithm>

int g_ManualTab = 0;
int g_ManualPosition = 0;

namespace {

constexpr UINT IDS_MANUAL_CONTENTS = 29140; // "Inhalt"
constexpr UINT IDS_MANUAL_PAGE = 29141;     // "Seite"

// Example: code "en" gives manual/manual_en.pdf if it exists, else manual_de.pdf. An empty code or
// "de" goes straight to the German path, which is returned even if that file is missing.
CString LocalizedPath(const char* pattern)
{
    CString name;
    const CString code = GetLanguageCode(g_CurrentLanguage);
    if (!code.IsEmpty() && code != "de") {
        name.Format(pattern, code.GetString());
        const CString path = GetProgramFilePath(name);
        if (CFile::Exists(path))
            return path;
    }
    name.Format(pattern, "de");
    return GetProgramFilePath(name);
}

CString Translated(UINT id)
{
    CString s;
    LoadTranslatedString(s, id);
    return s;
}

} // namespace

BEGIN_MESSAGE_MAP(CHandbuchDlg, CMainChildDlg)
    ON_COMMAND(IDC_MANUAL_LOAD, LoadDocuments)
    ON_BN_CLICKED(IDC_MANUAL_TABS, OnTabChanged)
    ON_COMMAND(ID_RECEIPT_PRINT, OnPrint)
    ON_NOTIFY(NM_DBLCLK, IDC_MANUAL_CONTENTS, OnContentsDoubleClick)
END_MESSAGE_MAP()

CHandbuchDlg::CHandbuchDlg() : CMainChildDlg(IDD_MANUAL_PAGE)
{
    m_menuId = PAGE_NO_MENU;
    AddNavigationTiles(*this, ID_RECEIPT_PRINT);
}

CString CHandbuchDlg::ManualPath() { return LocalizedPath("manual/manual_%s.pdf"); }

CString CHandbuchDlg::NotesPath() { return LocalizedPath("manual/update_%s.txt"); }

CMyTabCtrl* CHandbuchDlg::GetTabs() const { return dynamic_cast<CMyTabCtrl*>(GetDlgItem(IDC_MANUAL_TABS)); }

CNewListCtrl5* CHandbuchDlg::GetContents() const
{
    return dynamic_cast<CNewListCtrl5*>(GetDlgItem(IDC_MANUAL_CONTENTS));
}

BOOL CHandbuchDlg::OnInitDialog()
{
    CMainChildDlg::OnInitDialog();
    SetBarItemMenu(ID_OPTIONS_MENU, 193);

    if (CMyTabCtrl* tabs = GetTabs()) {
        tabs->m_fontSize = UnscaleFontSize(120, 110);
        tabs->m_style = 1;
        tabs->m_buttonColor = 0x3C3C3C;
        tabs->m_selectedTextColor = 0xFFFFFF;
    }
    if (CNewListCtrl5* contents = GetContents()) {
        contents->SetImageStrips(0, 0);
        contents->SetColumnCount(2);
        contents->SetColumn(0, Translated(IDS_MANUAL_CONTENTS), LVCFMT_LEFT, 0);
        contents->SetColumn(1, Translated(IDS_MANUAL_PAGE), LVCFMT_RIGHT, 0);
        contents->ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
        // Column widths come from sample texts: a long title and a three-digit page number.
        static const char* const samples[] = {"Belege drucken und als PDF", "000"};
        contents->SetColumnWidthsFromSamples(0, samples);
    }
    m_viewer.SubclassViewer(IDC_MANUAL_VIEW, this);
    m_viewer.ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
    m_notes.SubclassDlgItemWithVScroll(IDC_MANUAL_NOTES, this);

    SelectTab(g_ManualTab);
    // The load is posted rather than called, so it runs once the dialog has finished initialising.
    PostMessage(WM_COMMAND, IDC_MANUAL_LOAD, 0);
    return TRUE;
}

void CHandbuchDlg::LoadDocuments()
{
    m_viewer.OpenFile(ManualPath());
    m_viewer.ScrollTo(g_ManualPosition);
    m_notes.LoadFile(NotesPath());

    if (CNewListCtrl5* contents = GetContents()) {
        contents->DeleteAllItems();
        CStringArray titles;
        CUIntArray pages;
        const int count = ReadPdfOutline(m_viewer.GetDocument(), titles, pages);
        for (int i = 0; i < count; ++i) {
            CString number;
            number.Format("%d", static_cast<int>(pages.GetAt(i)));
            const CString title = titles.GetAt(i);
            const LPCTSTR texts[] = {title.GetString(), number.GetString()};
            // Each row's item data holds its page number, which the double-click handler reads
            // back.
            contents->AddRow(texts, 2, -1, pages.GetAt(i));
        }
    }
    SelectTab(g_ManualTab);
    Invalidate();
    m_documentsLoaded = TRUE;
}

void CHandbuchDlg::SelectTab(int tab)
{
    // Any value other than 1, including out-of-range ones, selects the PDF tab.
    g_ManualTab = tab == 1 ? 1 : 0;
    if (CMyTabCtrl* tabs = GetTabs())
        tabs->SetCurSel(g_ManualTab);
    if (::IsWindow(m_viewer.GetSafeHwnd()))
        m_viewer.ShowWindow(g_ManualTab == 0 ? SW_SHOW : SW_HIDE);
    if (::IsWindow(m_notes.GetSafeHwnd()))
        m_notes.ShowWindow(g_ManualTab == 1 ? SW_SHOW : SW_HIDE);
    CWnd& shown = g_ManualTab == 0 ? static_cast<CWnd&>(m_viewer) : static_cast<CWnd&>(m_notes);
    // Focus moves only while the dialog is visible, and only to a control that exists.
    if (::IsWindow(shown.GetSafeHwnd()) && IsWindowVisible())
        shown.SetFocus();
}

void CHandbuchDlg::OnTabChanged()
{
    if (CMyTabCtrl* tabs = GetTabs())
        SelectTab(tabs->GetCurSel());
}

void CHandbuchDlg::GoToPage(int page)
{
    if (g_ManualTab == 1)
        SelectTab(0);
    // The offset is the viewer's shown height times the pages before the target. Example: height
    // 800 and page 3 give 1600; page 0 or 1 gives the top.
    m_viewer.ScrollTo(m_viewer.GetShownHeight() * std::max(0, page - 1));
    m_viewer.Redraw();
    m_viewer.SetFocus();
}

void CHandbuchDlg::OnContentsDoubleClick(NMHDR*, LRESULT* result)
{
    if (result != nullptr)
        *result = 0;
    CNewListCtrl5* contents = GetContents();
    if (contents == nullptr)
        return;
    // The first selected row is used; with no selection nothing happens.
    const int row = contents->GetNextSelected(nullptr);
    if (row < 0)
        return;
    GoToPage(static_cast<int>(contents->GetItemData(row)));
}

void CHandbuchDlg::OnPrint()
{
    // The notes tab is laid out into a print document with margins of 10 on each side; the PDF tab
    // prints the file itself.
    if (g_ManualTab == 1) {
        CPrintDocument document;
        m_notes.PrintToDocument(document, 10, 10, 10, 10, FALSE, CString());
        document.Print(FALSE, this);
    } else {
        m_viewer.PrintFile();
    }
}

void CHandbuchDlg::OnDestroy()
{
    // The position is saved only while the PDF tab is shown; otherwise the earlier saved value
    // stays.
    if (g_ManualTab == 0 && ::IsWindow(m_viewer.GetSafeHwnd()))
        g_ManualPosition = m_viewer.GetScrollPosition();
    CMainChildDlg::OnDestroy();
}

void CHandbuchDlg::OnSize(UINT type, int cx, int cy)
{
    CMainChildDlg::OnSize(type, cx, cy);
    CMyTabCtrl* tabs = GetTabs();
    if (tabs == nullptr)
        return;
    CRect r;
    tabs->GetWindowRect(&r);
    ScreenToClient(&r);
    // Keeps the tab strip 14 vertical units tall with its bottom edge fixed, and clamps its top at
    // 0.
    const int height = ScaleVertUnits(14);
    const int top = std::max(0, static_cast<int>(r.bottom) - height);
    tabs->MoveWindow(r.left, top, r.Width(), height);
}

void CHandbuchDlg::PaintBackground(CDC* dc, const RECT& clip)
{
    CRect client;
    GetClientRect(&client);
    CRect area;
    // Only the part of the clip inside the client area is filled; if they do not overlap, nothing
    // is painted.
    if (area.IntersectRect(&client, &clip))
        dc->FillSolidRect(&area, m_panelColor);
}
