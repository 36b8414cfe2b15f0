// A longer markup text drawn once into an off-screen bitmap as tall as the text
// needs and scrolled vertically: line breaks, bold and heading text, colours,
// rules, a highlighted line, tab stops, images, clickable button areas and links
// for words that start with "http://", "https://", "www." or "mailto:". A web link
// opens in the desktop's browser, a mail link in the mail program's compose
// window; a click on a button area reaches the dialog as the button's BN_CLICKED,
// and the dialog reads the clicked button's index.
#pragma once

#include "foundation/RectList.h"
#include "platform/gui/widgets/CButton.h"
#include "print/PrintDocument.h"
#include "ui/NewBitmapX.h"
#include "ui/NewImageList.h"

#include <vector>

// The command of the context menu that copies the selected words.
constexpr UINT ID_HTML_COPY_TEXT = 53286;
// The context menu of a selectable control.
constexpr UINT IDR_HTML_CONTEXT_MENU = 24640;

class CNewHtmlCtrl : public CButton {
public:
    // Tag ids; the ones with a number come from ClassifyTag's number rules.
    enum Tag {
        TAG_WORD = -1,
        TAG_BR = 0,
        TAG_STRONG = 1,
        TAG_STRONG_END = 2,
        TAG_RED = 3,
        TAG_RED_END = 4,
        TAG_HR = 5,
        TAG_YELLOWLINE = 6,
        TAG_TAB = 7,
        TAG_IMG = 8,
        TAG_BMP = 9,
        TAG_H1 = 10,
        TAG_H1_END = 11,
        TAG_RTAB = 12,
        TAG_SMALLHR = 13,
        TAG_NEWLINE = 14,
        TAG_HBMP = 15,
        TAG_BUTTON = 16,
        TAG_BUTTON_END = 17,
        TAG_B = 18,
        TAG_B_END = 19,
        TAG_BLUE = 20,
        TAG_BLUE_END = 21,
        TAG_GREEN = 22,
        TAG_GREEN_END = 23,
    };
    enum AreaType { AREA_NONE = 0, AREA_WEB_LINK = 1, AREA_MAIL_LINK = 2, AREA_BUTTON = 3 };

    static constexpr int kMaxAreas = 20;
    // Links are made and areas are clickable only among the first ten.
    static constexpr int kMaxLinkAreas = 10;

    CNewHtmlCtrl();
    ~CNewHtmlCtrl() override;

    // An owner-drawn child with the text (WS_VSCROLL in style gives it its bar).
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The owner's interface. Each change is drawn at the next paint.
    void SetText(const CString& text);
    void SetColors(COLORREF background, COLORREF text);
    // An empty face name means the 9-pt user-interface font.
    void SetLogFont(const LOGFONT& font);
    const LOGFONT& GetLogFont() const { return m_font; }
    // The object deletes itself when its window is gone (the skinner's controls).
    void SetSelfDeleting(BOOL on) { m_selfDeleting = on; }
    // The bitmap "<hbmp>" draws; the owner keeps it alive.
    void SetPicture(HBITMAP picture);
    // Height of the window text laid out in the client width less a scroll bar,
    // with the top and bottom margins.
    int MeasureTextHeight();
    // The same for text in the rectangle's width. The control's own text is laid
    // out again at the next paint (from the top).
    int MeasureHeight(const CString& text, const RECT& rect);
    // Images for "<img" N ">": a strip of square images as high as the bitmap.
    BOOL LoadImageStrip(UINT bitmapId);
    // The same from a grey template recoloured for the background.
    BOOL LoadThemedImageStrip(UINT bitmapId);
    // The button area clicked last, -1 after a click elsewhere.
    int GetClickedButton() const { return m_clickedButton; }

    // The rules of the layout, open for tests and owners that measure.
    // The next token, taken off the front of text.
    static CString NextToken(CString& text);
    // The same without changing text: the token at pos, pos moved past it.
    static CString TakeToken(const CString& text, int& pos);
    static int ClassifyTag(const CString& token, int& number);
    // Lays the text out in the rectangle (drawing unless measureOnly) and returns
    // the bottom of the last line.
    int LayoutText(CDC* dc, const CString& text, BOOL measureOnly, int left, int top, int right, int bottom);
    void Render(CDC* dc, const CString& text, const RECT& rect);
    void UpdateScrollBar();

    // True for an address a click may hand to the desktop's opener: http or https
    // with a host, no blanks or control characters.
    static bool IsWebAddress(const CString& address);

    // Results of the last layout.
    int GetAreaCount() const;
    const RECT& GetArea(int index) const { return m_areas[Clamp(index)]; }
    const CString& GetAreaText(int index) const { return m_areaTexts[Clamp(index)]; }
    int GetAreaType(int index) const { return m_areaTypes[Clamp(index)]; }
    const CRectList& GetWordRects() const { return m_wordRects; }
    const CPrintDocument& GetPrintDocument() const { return m_printDocument; }
    CPrintDocument& GetPrintDocument() { return m_printDocument; }
    int GetLineHeight() const { return m_lineHeight; }
    int GetScrollPosition() const { return m_scrollPos; }
    int GetScrollRange() const { return m_scrollRange; }
    BOOL IsRendered() const { return m_rendered; }
    CSize GetRenderedSize() const { return m_rendered ? m_renderedBitmap.GetSize() : CSize(0, 0); }
    const CString& GetSelectedText() const { return m_selectedText; }

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void PreSubclassWindow() override;
    void PostNcDestroy() override;

    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnDestroy() override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnCopyText();

    // The Part's members, in their order.
    LOGFONT m_font{};
    int m_imageSize = 16;
    BOOL m_selfDeleting = FALSE;
    CNewImageList m_imageList;
    CNewBitmapX m_renderedBitmap;
    BOOL m_rendered = FALSE;
    CString m_cachedText;
    int m_scrollPos = 0;
    CRect m_layoutRect;
    CRect m_margins{3, 2, 3, 2};
    int m_scrollRange = 0;
    int m_lineHeight = 10;
    COLORREF m_background = 0xFFFFFF;
    COLORREF m_textColor = 0;
    COLORREF m_redColor = 0x000AC8;
    COLORREF m_blueColor = 0x993300;
    COLORREF m_headingColor = 0x993300;
    COLORREF m_ruleColor;
    RECT m_areas[kMaxAreas]{};
    CString m_areaTexts[kMaxAreas];
    int m_areaTypes[kMaxAreas]{};
    HCURSOR m_handCursor = nullptr;
    HBITMAP m_picture = nullptr;
    int m_clickedButton = -1;
    CPrintDocument m_printDocument;
    CRectList m_wordRects;
    COLORREF m_selectionBackground;
    COLORREF m_selectionText;
    CString m_selectedText;
    BOOL m_selectable = FALSE;
    CPoint m_dragStart{0, 0};
    std::vector<int> m_selectedWords;
    BOOL m_leftLine = FALSE;
    BOOL m_darkCheckPending;

protected:
    DECLARE_MESSAGE_MAP()

private:
    static int Clamp(int index) { return index < 0 ? 0 : index >= kMaxAreas ? kMaxAreas - 1 : index; }
    void ClearLayout();
    void FillEmptyFace();
    // The window text as it is laid out: line feeds are blanks.
    CString LayoutSource() const;
    // The area under a client point among the clickable ones, -1 for none.
    int HitArea(CPoint client) const;
    void OpenArea(int index);
    void ScrollTo(int pos);
    void SelectWordsIn(CPoint from, CPoint to);
    void ClearSelection();

    bool m_dragging = false;
};
