// The manual page (page 4): the manual as a PDF with its contents list beside
// it on the first tab, the release notes on the second. The tab and the place
// in the manual outlive the page, so coming back shows the same.
#pragma once

#include "app/frame/MainChildDlg.h"
#include "app/pages/ReportCtrl.h"
#include "ui/controls/PdfViewer.h"

class CMyTabCtrl;
class CNewListCtrl5;

extern int g_ManualTab;
extern int g_ManualPosition;

constexpr UINT IDD_MANUAL_PAGE = 193;
constexpr UINT IDC_MANUAL_TABS = 1106;
constexpr UINT IDC_MANUAL_VIEW = 1124;
constexpr UINT IDC_MANUAL_NOTES = 1125;
constexpr UINT IDC_MANUAL_CONTENTS = 1126;
constexpr UINT IDC_MANUAL_LOAD = 1127;

class CHandbuchDlg : public CMainChildDlg {
public:
    CHandbuchDlg();

    // The files for the user-interface language, German where that one is missing.
    static CString ManualPath();
    static CString NotesPath();

    CMyTabCtrl* GetTabs() const;
    CNewListCtrl5* GetContents() const;
    CPdfViewer& GetViewer() { return m_viewer; }
    CReportCtrl& GetNotes() { return m_notes; }

    // Once the posted load command has run.
    BOOL AreDocumentsLoaded() const { return m_documentsLoaded; }

    void SelectTab(int tab);
    void GoToPage(int page);

    BOOL OnInitDialog() override;
    void PaintBackground(CDC* dc, const RECT& clip) override;
    void OnSize(UINT type, int cx, int cy) override;

protected:
    void LoadDocuments();
    void OnTabChanged();
    void OnPrint();
    void OnContentsDoubleClick(NMHDR* hdr, LRESULT* result);
    void OnDestroy() override;

    DECLARE_MESSAGE_MAP()

private:
    CPdfViewer m_viewer;
    CReportCtrl m_notes;
    BOOL m_documentsLoaded = FALSE;
};
