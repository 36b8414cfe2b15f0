// Report lists with cell markup. A cell may begin with tags that choose its font,
// colour, indent or a percentage bar ("<b>", "<strike>", "<tab>", "<gray>",
// "<red>", "<green>", "<blue>", "<proz>50", "<group>", "<subgroup>", "<line>",
// "<icon>"); every reader of the texts (sorting, widths, sums, export) sees the
// text without them. CNewListCtrl5 draws the rows itself.
#pragma once

#include "foundation/XFont.h"
#include "ui/lists/NewListCtrl2.h"

#include <vector>

class CPrintDocument;

// Outcome of writing an export file.
enum class ListExportResult { Written, CannotCreate, WriteFailed };

class CNewListCtrl3 : public CNewListCtrl2 {
public:
    CNewListCtrl3();
    ~CNewListCtrl3() override;

    // The stored text with a leading "<b>", "<strike>", "<tab>" and "<icon>"
    // removed in that order, then one colour tag, then "<group>" or "<subgroup>";
    // empty for a text then beginning with "<line>" or "<proz>".
    CString GetCellText(int row, int column) override;
    void VisitColumnCellTexts(int column, const CellTextVisitor& visit) override;
    // 1 for group, subgroup and line rows (they never widen a column).
    int GetCellTextWidth(int row, int column) override;
    void SetColumnCount(int count) override;

    // The sum of the column's numbers with "." and "," removed (1.234,56 adds as
    // 123456), over all rows or the selected ones; a cell beyond 64 bits counts
    // as the limit, and the sum is clamped to 64 bits once at the end. 0 for a
    // column outside the list.
    long long SumColumn(int column, BOOL selectedOnly);

    // Titles on line 1, then one line per row in the list's order, CR LF, ANSI,
    // no byte-order mark. Plain: separators inside a field become blanks.
    // Quoted: every field in double quotes, quotes inside doubled. False when the
    // file cannot be created or written; an earlier file of that name then stays
    // as it was (the rows go to "<path>.part" first, renamed when complete).
    bool ExportText(const char* path, const char* separator);
    bool ExportQuoted(const char* path, const char* separator);
    ListExportResult Export(const char* path, const char* separator, bool quoted);

    // Appends the rows as pages with title, page number, column titles and the
    // strip's totals; margins in millimetres. 0 (document untouched) without rows.
    int PrintList(CPrintDocument& document, const CString& title, int marginLeft, int marginTop, int marginRight,
                  int marginBottom, int colors, int lines, int stretchColumn, int landscape);

    // Check boxes at the rows' left (LVS_EX_CHECKBOXES): a click on one toggles it.
    void EnableCheckBoxes(BOOL on = TRUE);
    int GetCheckImageSize() const { return m_checkImageSize; }
    // Rows coloured by their item data: the background of palette index 0 to 7
    // (or of GetRowPaletteColor with the palette flag); index -1 takes the colour away.
    void SetRowColor(DWORD_PTR itemData, int colorIndex);
    void UseRowPalette(BOOL on) { m_paletteFlag = on ? 1 : 0; }
    // The background a row's colour gives it, else the list background.
    COLORREF GetRowBackground(int row) const;

    // The list's own rows when theme setting 1 is 0: group, subgroup and line rows,
    // bold, indent, colours, repeated cell images and percentage bars.
    void DrawItem(LPDRAWITEMSTRUCT dis) override;

    void SetAutoDelete(BOOL on) { m_autoDelete = on; }
    COLORREF GetGroupBackground() const { return m_groupBackground; }
    COLORREF GetGroupTextColor() const { return m_groupTextColor; }
    COLORREF GetSelectionBackground() const { return m_selectionBackground; }
    COLORREF GetSelectionTextColor() const { return m_selectionTextColor; }
    COLORREF GetListBackground() const { return m_listBackground; }

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void PostNcDestroy() override;

protected:
    CXFont m_regularFont;
    CXFont m_boldFont;
    BOOL m_autoDelete = FALSE;
    COLORREF m_groupBackground;
    COLORREF m_groupTextColor;
    COLORREF m_selectionBackground;
    COLORREF m_selectionTextColor;
    COLORREF m_textColor = 0x1E1E1E;
    COLORREF m_disabledTextColor = 0x808080;
    COLORREF m_listBackground = 0xFFFFFF;
    CImageList m_checkImages;
    int m_checkImageSize = 16;
    std::vector<DWORD_PTR> m_rowColorKeys;
    std::vector<int> m_rowColorIndexes;
    int m_rowColorsFlag = 0;
    int m_paletteFlag = 0;
    int m_checkBoxFlag = -1;

    void BuildCheckImages();
    // The box of check image 6 + state in the room in front of column 0's image;
    // returns that room's right edge.
    int DrawCheck(CDC* dc, int row, int state, const CRect& bounds, COLORREF background);

private:
    void CreateFonts();
    BOOL m_deleted = FALSE;
};

class CNewListCtrl5 : public CNewListCtrl3 {
public:
    static constexpr int kColumnSlots = 100;

    CNewListCtrl5();
    ~CNewListCtrl5() override;

    // Asks for a file with the save dialog (CSV first when the default name holds
    // ".csv") and writes the quoted format when the chosen name holds ".csv", else
    // the plain one. 1 when written; 0 when cancelled, and 0 after the file error
    // message when the file could not be created or written.
    int ExportCsv(const char* defaultName, const char* separator);

    void SetColumnColors(int column, COLORREF background, COLORREF text);
    COLORREF GetColumnBackground(int column) const;
    // 0 for a list without row images; changes after the first drawing do nothing.
    void SetImageStrips(UINT smallStrip, UINT largeStrip, UINT extraStrip = 0)
    {
        m_smallStripId = smallStrip;
        m_largeStripId = largeStrip;
        m_extraStripId = extraStrip;
    }
    int GetRowImageSize() const { return m_rowImageSize; }
    BOOL HasRowImages() const { return m_normalImages.GetSafeHandle() != nullptr; }
    int GetRowImageCount() const { return m_normalImages.GetImageCount(); }

    // Three states per item data (0, 1, 2) in place of the two of the check box;
    // a click on the box cycles them.
    void SetThreeState(BOOL on) { m_threeState = on ? 1 : 0; }
    // The check of a row: 0 or 1, or 0 to 2 with three states.
    int GetCheckState(int row) const;
    void SetCheckState(int row, int state);

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnDestroy() override;

protected:
    void OnLButtonDown(UINT flags, CPoint point) override;

private:
    void BuildRowImages(int fontSize);
    static int RowImageSize(int fontSize);

    CImageList m_normalImages;
    CImageList m_selectedImages;
    COLORREF m_columnBackgrounds[kColumnSlots];
    COLORREF m_columnTextColors[kColumnSlots];
    int m_rowImageSize = 0;
    UINT m_smallStripId;
    UINT m_largeStripId;
    int m_threeState = 0;
    std::vector<DWORD_PTR> m_checkStateKeys;
    std::vector<int> m_checkStates;
    COLORREF m_red = 0x0000A4;
    COLORREF m_blue;
    COLORREF m_green = 0x209000;
    UINT m_extraStripId = 0;
    CXFont m_rowRegular;
    CXFont m_rowBold;
    CXFont m_rowStrike;
    int m_rowFontSize = 0;
    // Width of an empty cell's two padding blanks in the regular and the bold
    // row font; -1 until measured.
    int m_blankWidths[2] = {-1, -1};
};
