// The release-notes viewer: a read-only, scrollable text of lines whose cells
// (split at tabs) stand in columns and carry a few tags ("<h1>", "<small>",
// "<b>", a colour, "<2>", "<fill>", "<line>", "<dotted>"). The file is one a
// user can replace, so what it reads is bounded: a line of a megabyte or a file
// of fifty shows its first part.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/gui/widgets/CButton.h"
#include "ui/BitmapDC.h"

#include <vector>

class CPrintDocument;

class CReportCtrl : public CButton {
public:
    // At most this many lines are kept, each cut to this many characters.
    static constexpr int kMaxLines = 20000;
    static constexpr int kMaxLineLength = 2000;

    // How a cell draws, from its tags.
    enum Rule { ruleNone = 0, ruleSolid = 1, ruleDotted = 2 };
    struct CellStyle {
        CString text; // without its tags
        int size = 100; // tenths of a point
        BOOL heading = FALSE;
        BOOL bold = FALSE;
        COLORREF color = 0;
        BOOL span = FALSE; // spans its column and the next, centred
        BOOL fill = FALSE;
        int rule = ruleNone;
    };
    static CellStyle ParseCell(const CString& cell, int fontSize, COLORREF textColor);
    // A line's cells, split at tabs.
    static void SplitCells(const CString& line, CStringArray& cells);

    CReportCtrl();
    ~CReportCtrl() override;

    // FALSE (and no lines) when the file cannot be opened.
    BOOL LoadFile(const CString& path);
    void Refresh();
    // Adds the lines to the document on pages of A4 less the margins (millimetres).
    void PrintToDocument(CPrintDocument& document, int left, int top, int right, int bottom, BOOL landscape,
                         const CString& title);
    // Moves the first visible line by n, kept within 0 … the maximum.
    void ScrollBy(int n);

    int GetLineCount() const { return static_cast<int>(m_lines.GetSize()); }
    CString GetLine(int index) const { return m_lines.GetAt(index); }
    int GetFirstVisibleLine() const { return m_firstLine; }
    int GetScrollMaximum() const { return m_scrollMax; }
    int GetLineHeight() const { return m_lineHeight; }
    const std::vector<int>& GetRowHeights() const { return m_rowHeights; }
    const std::vector<int>& GetColumnWidths() const { return m_columnWidths; }
    // The lines' screen layout for the client width less the scroll bar's room.
    void LayoutForScreen();

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    COLORREF m_backgroundColor = 0xFFFFFF;
    COLORREF m_textColor = 0x1E1E1E;
    COLORREF m_lineColor = 0xA0A0A0;
    CDWordArray m_columnColors;
    CUIntArray m_selectable;
    CStringArray m_lines;
    std::vector<int> m_rowHeights;
    std::vector<int> m_columnWidths;
    CUIntArray m_columnAlignments;
    COLORREF m_highlightPen = 0xE1D2B4;
    COLORREF m_highlightFill = 0xFFF0E6;
    UINT m_contextMenuId = 0;
    BOOL m_ownerDrawnMenu = FALSE;
    UINT m_enterCommand = 0;
    int m_selectedLine = -1;
    int m_fontSize = 100;
    int m_firstLine = 0;
    int m_scrollMax = 0;
    int m_lineHeight = 0;
    int m_stretchColumn = 0;
    int m_minimumFill = 75;

    void UpdateScrollBar();

private:
    // Screen (document null) or print layout for the available width; the total height.
    int Layout(CDC* dc, const CPrintDocument* document, int width);
    void DrawLine(CDC* dc, int line, const CRect& row);
    void PrintLine(CPrintDocument& document, int line, const CRect& row);
    int LineAt(CPoint point);
    void SelectNextLine();
    void SelectPreviousLine();
    int Alignment(int column) const;

    int m_digitWidth = 0; // of the last layout
    CBitmapDC m_canvas;
};
