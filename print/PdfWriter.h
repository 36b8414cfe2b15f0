// The PDF output object: one set of drawing operations with two back ends, the
// PDF engine through its run-time binding when it is usable, else our own PDF 1.4
// writer. Coordinates are whole points with the origin at the top left of the
// page; both back ends work bottom-up, so every y becomes page height - y.
//
// The base array holds the engine's font ids, parallel to the font names.
#pragma once

#include "foundation/Collections.h"
#include "foundation/RectList.h"

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/Types.h"

#include <string>

class CPdfWriter : public CDWordArray {
public:
    CPdfWriter();
    ~CPdfWriter() override;
    CPdfWriter(const CPdfWriter&) = delete;
    CPdfWriter& operator=(const CPdfWriter&) = delete;

    // Tests: NewDocument picks the own writer even when the engine is usable.
    static void SetForceOwnWriterForTests(bool force);

    // Starts a document of w x h points; chooses the back end. Result 1.
    int NewDocument(int width, int height);
    // Own writer: assembles the file in memory (false when an image file cannot be
    // loaded, after telling the user). Engine: writes the recorded page links.
    BOOL Finish();
    // Writes the finished document. A file that cannot be written completely is removed.
    BOOL Save(const char* path);

    BOOL IsUsingLibrary() const { return m_useLibrary != 0; }
    // A page break: the engine starts a new page; the own writer closes a page that has content.
    void NewPage();
    // Own writer: appends a current page that has content to the page list.
    void AppendCurrentPage();
    const CString& GetCurrentPageContent() const { return m_pageContent; }
    int GetPageListCount() const { return static_cast<int>(m_pages.GetSize()); }
    // The content of page index of the list; empty outside it.
    const CString& GetPage(int index) const;
    // The assembled file of the own writer.
    const std::string& GetOutput() const { return m_output; }

    int GetPageWidth() const { return m_pageWidth; }
    int GetPageHeight() const { return m_pageHeight; }
    int GetFontIndex() const { return m_fontIndex; }
    int GetFontSize() const { return m_fontSize; }
    const CStringArray& GetFontNames() const { return m_fontNames; }
    void SetTextFit(int textFit) { m_textFit = textFit; }
    int GetTextFit() const { return m_textFit; }
    void SetAscii85(int ascii85) { m_ascii85 = ascii85; }
    int GetAscii85() const { return m_ascii85; }

    void SetTextColor(COLORREF color);
    void SetLineColor(COLORREF color);
    void DrawLine(int x1, int y1, int x2, int y2);
    void DrawBox(int x1, int y1, int x2, int y2);
    // Corners stay square in the own writer.
    void DrawRoundedBox(int x1, int y1, int x2, int y2);
    void FillBox(COLORREF color, int x1, int y1, int x2, int y2);

    void SelectFontByIndex(int index, int size);
    void SelectFont(const CString& face, BOOL bold, int size);
    // Registers a face with the engine; returns the font id (1 for the own writer,
    // which knows only Helvetica and Helvetica-Bold).
    int AddFont(const CString& face, BOOL bold);
    // Width in points in the current font and size: the built-in widths truncated,
    // the engine's measure rounded up.
    int GetTextWidth(const CString& text);
    // Breaks a text into lines of width points at line feeds and, with word wrap, at blanks.
    int WrapText(const CString& text, int width, CStringArray& lines, BOOL wordWrap);
    // Draws a text into a box (top-down points) by the DrawText format flags; with
    // DT_CALCRECT only measures and sets box.right. Returns the height used.
    int DrawTextBox(const CString& text, RECT& box, UINT format, int linkTarget = -1);
    // One line: lineBox.left and right bound it horizontally, lineBox.top is the
    // baseline, already bottom-up. Returns the font size.
    int DrawTextLine(const CString& text, const RECT& lineBox, UINT format, int linkTarget = -1);
    // Engine only.
    void SetTextUnderline(BOOL underline);

    // The image id to draw with; 0 when the engine could not take the file.
    int AddImage(const CString& path);
    void DrawImage(int imageId, int x, int y, int width, int height);
    // Engine only.
    void DrawQRCode(int size, const CString& text, int x, int y);
    // Engine only; 1 when a link was added.
    int AddWebLink(const CString& address, int x, int y, int width, int height);
    // Engine only: turns the recorded text links into page links.
    void AddPageLinks();
    // Engine only: appends every page of a PDF file, with the label (when not empty)
    // in a white box at the top right of each; the first new page number, 0 on failure.
    int MergePdfFile(const CString& path, const CString& label, int labelSize);
    // Engine only: a top-level outline entry pointing at the top of a page.
    void AddOutline(const CString& title, int page);

private:
    BOOL FinishOwn();
    void ReleaseLibraryDocument();

    int m_useLibrary;
    CString m_pageContent;
    CStringArray m_pages;
    CMyStringArray m_fontNames;
    CString m_emptyString;
    CStringArray m_imageFiles;
    CRectList m_linkAreas;
    CUIntArray m_linkPages;
    CUIntArray m_linkTargets;
    COLORREF m_textColor;
    int m_fontIndex;
    int m_fontSize;
    int m_pageWidth;
    int m_pageHeight;
    int m_textFit;
    int m_ascii85;
    std::string m_output;
    // The engine's document of this writer until it is saved; 0 when none.
    int m_libraryDocument;
};
