// All pages of a PDF file one below the other, scrolled vertically. The two
// pages around the view are kept as pictures, so scrolling renders each page
// once per visit. Without a loaded file (or with one whose first page has no
// size) the control shows its background only and does not scroll.
#pragma once

#include "print/PdfDocument.h"

#include "foundation/XFont.h"
#include "platform/gui/widgets/CButton.h"
#include "ui/BitmapDC.h"

#include <memory>
#include <vector>

constexpr UINT IDS_PDF_VIEWER_PAGE = 29065; // "Seite %d"

class CPdfViewer : public CButton {
public:
    CPdfViewer();
    ~CPdfViewer() override;

    // Takes over the dialog's placeholder control and gives it a vertical scroll bar.
    BOOL SubclassViewer(UINT id, CWnd* dialog);
    // Shows the file from its first page; FALSE when it cannot be loaded (the
    // control is white then).
    BOOL OpenFile(const CString& path);
    void Redraw();
    // Scrolls to a position in pixels (kept within 0 … the maximum) and redraws.
    void ScrollTo(int position);
    // Prints the shown file through the print dialog; FALSE when it was not printed.
    BOOL PrintFile();

    // Pages are never shown wider than this; 0 or less fills the control.
    void SetMaxPageWidth(int width);
    void SetFrameColor(COLORREF color) { m_frameColor = color; }
    // What shows beside and below the pages (white until set).
    void SetBackgroundColor(COLORREF color) { m_backgroundColor = color; }
    COLORREF GetBackgroundColor() const { return m_backgroundColor; }
    // The loaded file, for its outline.
    const CPdfDocument& GetDocument() const { return m_document; }

    // The layout of the last drawing.
    int GetPageCount() const { return m_pageCount; }
    int GetShownWidth() const { return m_shownWidth; }
    int GetShownHeight() const { return m_shownHeight; }
    int GetScrollPosition() const { return m_scrollPos; }
    int GetScrollMaximum() const { return m_scrollMax; }
    // Where page index (0-based) starts in client coordinates.
    CPoint GetPageOrigin(int index) const;
    // The pages rendered since the last clear (0-based), in order.
    const std::vector<int>& GetRenderedPages() const { return m_rendered; }
    void ClearRenderedPages() { m_rendered.clear(); }

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    void Layout();
    void LayoutForClient();
    // FALSE when page index has no picture (nothing is drawn then).
    BOOL RenderPages(CDC* dc, int index, int x, int y);
    std::unique_ptr<CBitmapDC> RenderPicture(CDC* dc, int index);
    // Keeps a picture that left the cache for the next page to be rendered.
    void Recycle(std::unique_ptr<CBitmapDC>& picture);

    int m_scrollPos = 0;
    std::unique_ptr<CBitmapDC> m_pictures[2]; // pages c and c + 1
    int m_cachedPage = -2;                     // c
    std::unique_ptr<CBitmapDC> m_spare;
    int m_maxPageWidth = 800;
    int m_pageWidth = 0; // points, of page 1
    int m_pageHeight = 0;
    double m_exactPageWidth = 0; // the same untruncated, for the resolution
    int m_shownWidth = 0; // pixels
    int m_shownHeight = 0;
    int m_pageCount = 0;
    int m_scrollMax = 0;
    BOOL m_layoutNeeded = TRUE;
    CString m_fileName;
    COLORREF m_frameColor;
    COLORREF m_backgroundColor = 0xFFFFFF;
    CPdfDocument m_document;

    CBitmapDC m_canvas; // the client's off-screen copy
    CXFont m_labelFont;
    std::vector<int> m_rendered;
};
