// A strip below a report list with one text per column, kept aligned with the
// list's columns (the receipt list's totals row). The list points to its strip;
// the strip never owns the list. Titles may begin with "<big>", "<b>", "<red>"
// or "<green>", or hold "<h1>" for the heading font.
#pragma once

#include "platform/gui/widgets/CButton.h"

class CDC;
class CListCtrl;
class CNewListCtrl2;

class CColumnWnd : public CButton {
public:
    static constexpr int kMaxColumns = 100;

    CColumnWnd();
    ~CColumnWnd() override;

    void SetColors(COLORREF background, COLORREF text);
    void SetTitle(int column, LPCTSTR text, BOOL redraw);
    CString GetTitle(int column) const;
    // The column width that shows the title whole in its font, margins included.
    int GetTitleWidth(int column);
    // Moves the strip directly below the list, as wide as it, keeping its height.
    void AlignToList(CListCtrl* list);

    // Columns beyond the strip's slots are not kept.
    void SetColumnCount(int count);
    int GetColumnCount() const { return m_columnCount; }
    void SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;
    // 0 left, DT_CENTER or DT_RIGHT.
    void SetAlignment(int column, int alignment);
    int GetAlignment(int column) const;
    void SetOffset(int offset) { m_offset = offset; }
    int GetOffset() const { return m_offset; }
    void SetAutoDelete(BOOL on) { m_autoDelete = on; }
    // The list that shows this strip; each forgets the other when its window goes.
    void SetList(CNewListCtrl2* list) { m_list = list; }
    CNewListCtrl2* GetList() const { return m_list; }
    void Redraw();

    COLORREF GetBackgroundColor() const { return m_backgroundColor; }
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF GetLineColor() const { return m_lineColor; }

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnDestroy() override;
    void PostNcDestroy() override;

private:
    static bool InRange(int column) { return column >= 0 && column < kMaxColumns; }
    int CellMargin(CDC* dc) const;

    COLORREF m_backgroundColor;
    COLORREF m_textColor;
    COLORREF m_lineColor;
    int m_offset = 0;
    int m_widths[kMaxColumns] = {};
    int m_alignments[kMaxColumns] = {};
    CString m_titles[kMaxColumns];
    int m_columnCount = 0;
    BOOL m_autoDelete = FALSE;
    CNewListCtrl2* m_list = nullptr;
    BOOL m_destroyed = FALSE;
    int m_normalSize = 90;
    int m_headingSize = 110;
    int m_bigSize = 100;
};
