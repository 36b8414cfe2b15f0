// One page of a print document shown in a dialog: fitted into the control, or at
// the control's full width with a vertical scroll bar. Takes over a placeholder
// button of a template and draws through an off-screen bitmap in one step.
#pragma once

#include "platform/gui/kernel/CRect.h"
#include "platform/gui/widgets/CButton.h"

class CPrintDocument;

class CNewDCPreview : public CButton {
public:
    CNewDCPreview();
    ~CNewDCPreview() override;

    // Takes over the dialog's control and gives it a vertical scroll bar.
    BOOL SubclassPreview(UINT id, CWnd* dialog, BOOL landscape = FALSE);
    // Shows page n (from 0); redraws at once when the window exists.
    void SetPage(int n);

    // The page rectangle for the current client size, mode and document.
    CRect ComputePageRect() const;
    // The largest scroll position the page needs (0 when it fits).
    int ComputeScrollMaximum() const;
    int GetScrollPosition() const { return m_scrollPos; }
    const CRect& GetPageRect() const { return m_pageRect; }

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnSize(UINT type, int cx, int cy) override;

    // Set by the owner, who redraws after a change. The document is not owned.
    CPrintDocument* m_document = nullptr;
    COLORREF m_backgroundColor;
    int m_page = 0;
    // The page takes the control's full width and scrolls vertically.
    int m_fullWidth = 0;
    int m_landscape = 0;
    // FitPageFlags of the document's placement inside the page rectangle.
    int m_alignment = 5;

private:
    void UpdateScrollRange();
    void ScrollTo(int position);

    int m_scrollPos = 0;
    CRect m_pageRect;
    bool m_updatingRange = false;
};
