/*
 * Lays out an HTML-like markup (breaks, bold, colours, rules, tabs, right tabs, pictures, buttons
 * and automatic web and mail links) into a cached bitmap, which the owner-drawn button copies to
 * the screen at a vertical scroll offset. DrawItem turns line ends into blanks and renders again
 * when the text differs from its cached copy or m_rendered is cleared, as every setter that
 * changes the look does. Render lays the text out twice, once to measure and once to draw. Each
 * pass rebuilds the clickable areas, the word rectangles for drag selection and a print document
 * in tenths of a millimetre.
 */
#include "ui/markup/NewHtmlCtrl.h"

#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "online/MapiMail.h"
#include "platform/gui/menus/CMenu.h"
#include "platform/gui/painting/CDC.h"
#include "ui/BitmapDC.h"
#include "ui/Theme.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The literal tags by id; the ones with a number are matched by ClassifyTag's rules.
const char* const kTagNames[24] = {
    "<br>",     "<strong>", "</strong>", "<red>",      "</red>",   "<hr>",   "<yellowline>", nullptr,
    nullptr,    nullptr,    "<h1>",      "</h1>",      nullptr,    "<smallhr>", nullptr,     "<hbmp>",
    "<button>", "</button>", "<b>",      "</b>",       "<blue>",   "</blue>", "<green>",     "</green>",
};

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kYellowLine = 0xC0FFFF;
constexpr COLORREF kGreen = 0x006400;
constexpr int kHeadingSize = 120; // tenths of a point

// The wheel turns of all such controls add up here until a notch is full.
int g_wheelSum = 0;

bool StartsWith(const CString& s, const char* prefix)
{
    return std::strncmp(s.GetString(), prefix, std::strlen(prefix)) == 0;
}

bool StartsWithNoCase(const CString& s, const char* prefix)
{
    int n = static_cast<int>(std::strlen(prefix));
    return s.GetLength() >= n && s.Left(n).CompareNoCase(prefix) == 0;
}

// Tag numbers beyond this are taken as this: no text needs more pixels, and the
// layout's sums stay far from overflowing.
constexpr long kLargestNumber = 32767;
// Layout stops past this line: a text of such height cannot be shown anyway.
constexpr int kFarDown = 1 << 28;
// The tallest bitmap a rendering makes; a text beyond it is cut there.
constexpr int kMaxRenderedHeight = 32767;

// The number after a tag's name, read as atoi does ("12>" gives 12).
int NumberAfter(const CString& token, int nameLength)
{
    // strtol reads digits up to the ">" and gives 0 when none follow. The clamp keeps
    // "<tab99999999>" at 32767 before any scaling.
    long n = std::strtol(token.GetString() + nameLength, nullptr, 10);
    return static_cast<int>(std::clamp(n, -kLargestNumber, kLargestNumber));
}

// The height of a sample with a capital and a descender in the font selected into dc; every line
// height is derived from it.
int AbqHeight(CDC* dc) { return dc->GetTextExtent("Abq", 3).cy; }

// Print documents measure in tenths of a millimetre.
// A word far down (more than about 8.4 million pixels) passes the int range
// before the division: the product is taken in 64 bits.
int ToTenthsMm(int pixels, int dpi)
{
    const long long tenths = static_cast<long long>(pixels) * 254 / std::min(dpi, 72);
    return static_cast<int>(std::clamp<long long>(tenths, INT_MIN, INT_MAX));
}

} // namespace

BEGIN_MESSAGE_MAP(CNewHtmlCtrl, CButton)
ON_COMMAND(ID_HTML_COPY_TEXT, OnCopyText)
END_MESSAGE_MAP()

CNewHtmlCtrl::CNewHtmlCtrl()
    : m_ruleColor(GetThemeColor(6)), m_selectionBackground(GetThemeColor(51)), m_selectionText(GetThemeColor(52)),
      m_darkCheckPending(GetThemeValue(THEME_VALUE_UI_MODE) >= 1)
{
    m_handCursor = LoadStandardCursor(IDC_HAND);
}

CNewHtmlCtrl::~CNewHtmlCtrl() = default;

BOOL CNewHtmlCtrl::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // Whatever button type is asked for is swapped for BS_OWNERDRAW, so the window's painting
    // comes to DrawItem.
    return CButton::Create(text, (style & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_OWNERDRAW, rect, parent, id);
}

void CNewHtmlCtrl::PreSubclassWindow()
{
    // A template's button is drawn by this control whatever type it was given.
    if ((GetStyle() & BS_TYPEMASK) != BS_OWNERDRAW)
        ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

void CNewHtmlCtrl::PostNcDestroy()
{
    CButton::PostNcDestroy();
    if (m_selfDeleting)
        delete this;
}

void CNewHtmlCtrl::SetText(const CString& text)
{
    // m_rendered is left alone: DrawItem sees that the text differs from its cached copy and
    // renders again.
    SetWindowText(text);
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CNewHtmlCtrl::SetColors(COLORREF background, COLORREF text)
{
    // Colours, font and picture are baked into the rendered bitmap, so each setter clears
    // m_rendered to force a new rendering even when the text is unchanged.
    m_background = background;
    m_textColor = text;
    m_rendered = FALSE;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CNewHtmlCtrl::SetLogFont(const LOGFONT& font)
{
    m_font = font;
    m_rendered = FALSE;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CNewHtmlCtrl::SetPicture(HBITMAP picture)
{
    m_picture = picture;
    m_rendered = FALSE;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

int CNewHtmlCtrl::GetAreaCount() const
{
    int n = 0;
    // Areas fill from slot 0 without gaps, so the count is the first AREA_NONE slot, at most
    // kMaxAreas.
    while (n < kMaxAreas && m_areaTypes[n] != AREA_NONE)
        ++n;
    return n;
}

CString CNewHtmlCtrl::NextToken(CString& text)
{
    int pos = 0;
    CString token = TakeToken(text, pos);
    text = text.Mid(pos);
    return token;
}

CString CNewHtmlCtrl::TakeToken(const CString& text, int& pos)
{
    const int length = text.GetLength();
    if (pos < 0 || pos >= length)
        return CString();
    int end = pos;
    // E.g. "<b>bold" gives "<b>" and leaves pos at 3. "<a b" gives "<a" and stops at the blank,
    // which the next call returns as a token of its own. A word keeps all its trailing blanks.
    if (text[end] == '<') {
        // To the first ">" (kept) or the first blank (left), whichever comes first.
        ++end;
        while (end < length && text[end] != '>' && text[end] != ' ')
            ++end;
        if (end < length && text[end] == '>')
            ++end;
    } else {
        while (end < length && text[end] != ' ' && text[end] != '<')
            ++end;
        while (end < length && text[end] == ' ')
            ++end;
    }
    CString token = text.Mid(pos, end - pos);
    pos = end;
    return token;
}

int CNewHtmlCtrl::ClassifyTag(const CString& token, int& number)
{
    number = 0;
    // Literal tags match whole and in any case, so "<B>" works like "<b>"; the numbered tags need
    // their number.
    for (int id = 0; id < 24; ++id) {
        if (kTagNames[id] != nullptr && token.CompareNoCase(kTagNames[id]) == 0)
            return id;
    }
    if (StartsWithNoCase(token, "<tab")) {
        // A tab of 0 or less, such as "<tab0>", is no tab and ends up as a word. "<tab20>" gives
        // 20, scaled for the DPI.
        int n = NumberAfter(token, 4);
        if (n >= 1) {
            number = ScaleForDpi(n);
            return TAG_TAB;
        }
    }
    if (StartsWithNoCase(token, "<img")) {
        // "<img>" with no digits reads 0 and so names picture 0. Negative numbers are returned as
        // they are, and the layout skips them.
        number = NumberAfter(token, 4);
        return TAG_IMG;
    }
    if (StartsWithNoCase(token, "<bmp")) {
        number = NumberAfter(token, 4);
        return TAG_BMP;
    }
    if (StartsWithNoCase(token, "<rtab")) {
        int n = NumberAfter(token, 5);
        if (n >= 1) {
            number = ScaleForDpi(n);
            return TAG_RTAB;
        }
    }
    if (StartsWithNoCase(token, "<newline")) {
        // The step of "<newline6>" is 6 pixels, not scaled for the DPI, unlike the tab positions.
        int n = NumberAfter(token, 8);
        if (n >= 1) {
            number = n;
            return TAG_NEWLINE;
        }
    }
    return TAG_WORD;
}

bool CNewHtmlCtrl::IsWebAddress(const CString& address)
{
    int schemeLength = 0;
    if (StartsWithNoCase(address, "http://"))
        schemeLength = 7;
    else if (StartsWithNoCase(address, "https://"))
        schemeLength = 8;
    else
        return false;
    // A host must follow: "http:///etc/passwd" names a file to some openers.
    unsigned char first = static_cast<unsigned char>(address.GetAt(schemeLength));
    if (!(std::isalnum(first) || first == '['))
        return false;
    // A blank or control character anywhere rejects the address.
    for (int i = 0; i < address.GetLength(); ++i) {
        unsigned char c = static_cast<unsigned char>(address[i]);
        if (c <= 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

void CNewHtmlCtrl::ClearLayout()
{
    // Every layout starts from empty areas, words and print document, so these always describe the
    // last text laid out, whichever pass or caller ran it.
    m_printDocument.Reset();
    for (int i = 0; i < kMaxAreas; ++i) {
        SetRectEmpty(&m_areas[i]);
        m_areaTexts[i].Empty();
        m_areaTypes[i] = AREA_NONE;
    }
    m_wordRects.RemoveAll();
}

void CNewHtmlCtrl::FillEmptyFace()
{
    // An empty face means the user-interface font at its size; the face then stays filled in
    // m_font.
    if (m_font.lfFaceName[0] == '\0')
        GetUiPointFontLogFont(&m_font, GetUiFontSize());
}

int CNewHtmlCtrl::LayoutText(CDC* dc, const CString& text, BOOL measureOnly, int left, int top, int right, int bottom)
{
    ClearLayout();
    FillEmptyFace();
    // Without a DC the areas stay empty and the result is top itself.
    if (dc == nullptr)
        return top;

    LOGFONT lf = m_font;
    CXFont baseFont;
    baseFont.CreateLocalizedFontIndirect(&lf);
    // The link font is the base font underlined at normal weight, even when m_font is bold. The
    // heading font takes only m_font's face, at 12 pt.
    lf.lfWeight = 700;
    CXFont boldFont;
    boldFont.CreateLocalizedFontIndirect(&lf);
    lf.lfWeight = 400;
    lf.lfUnderline = 1;
    CXFont linkFont;
    linkFont.CreateLocalizedFontIndirect(&lf);
    CXFont headingFont;
    headingFont.CreateLocalizedPointFont(kHeadingSize, m_font.lfFaceName, dc);
    CPen rulePen(PS_SOLID, 1, m_ruleColor);

    const int saved = dc->SaveDC();
    if (!measureOnly)
        dc->FillSolidRect(CRect(left, top, right, bottom), m_background);
    dc->SelectObject(&baseFont);
    dc->SetTextColor(m_textColor);
    dc->SetBkMode(TRANSPARENT);
    dc->SelectObject(&rulePen);

    const int leftEdge = left + m_margins.left;
    const int rightLimit = right - m_margins.right;
    // A DC that reports no horizontal resolution is taken as 96 per inch.
    const int dpi = dc->GetDeviceCaps(LOGPIXELSX) > 0 ? dc->GetDeviceCaps(LOGPIXELSX) : 96;
    int x = leftEdge;
    int y = top + m_margins.top;
    const int h = AbqHeight(dc);
    // A line is a quarter taller than the sample: h 16 gives 20.
    const int baseLine = h + h / 4;
    m_lineHeight = baseLine;
    int lineHeight = baseLine;
    int tabIndent = 0;
    int rightTab = 0;
    bool bold = false;
    CFont* font = &baseFont;
    COLORREF color = m_textColor;
    CPoint buttonStart(x, y);
    bool buttonFirstWord = false;
    int areaCount = 0;
    int wordIndex = 0;
    m_selectedText.Empty();

    // A wrap keeps the tab indent and resets the line height; only an explicit break also clears
    // the indent and the right tab.
    auto lineBreak = [&] {
        y += lineHeight;
        lineHeight = baseLine;
        x = leftEdge + tabIndent;
    };
    auto selectFont = [&](CFont* f) {
        font = f;
        dc->SelectObject(f);
    };
    auto setColor = [&](COLORREF c) {
        color = c;
        dc->SetTextColor(c);
    };
    auto storeArea = [&](const RECT& rc, const CString& areaText, int type) {
        m_areas[areaCount] = rc;
        m_areaTexts[areaCount] = areaText;
        m_areaTypes[areaCount] = type;
        ++areaCount;
    };

    int pos = 0;
    while (pos < text.GetLength() && y < kFarDown) {
        CString token = TakeToken(text, pos);
        int number = 0;
        const int tag = ClassifyTag(token, number);
        switch (tag) {
        case TAG_BR:
        case TAG_NEWLINE:
            x = leftEdge;
            // "<br>" moves down by the current line's height, "<newlineN>" by exactly N pixels.
            y += tag == TAG_BR ? lineHeight : number;
            lineHeight = baseLine;
            tabIndent = 0;
            rightTab = 0;
            continue;
        case TAG_STRONG:
        case TAG_B: {
            selectFont(&boldFont);
            bold = true;
            int hb = AbqHeight(dc);
            // Bold can raise only the current line's height; the next break or wrap returns it to
            // baseLine.
            lineHeight = std::max(lineHeight, hb + hb / 4);
            continue;
        }
        case TAG_STRONG_END:
        case TAG_B_END:
        case TAG_H1_END:
            selectFont(&baseFont);
            bold = false;
            if (tag == TAG_H1_END)
                setColor(m_textColor);
            continue;
        case TAG_RED: setColor(m_redColor); continue;
        case TAG_BLUE: setColor(m_blueColor); continue;
        case TAG_GREEN: setColor(kGreen); continue;
        case TAG_RED_END:
        case TAG_BLUE_END:
        case TAG_GREEN_END: setColor(m_textColor); continue;
        case TAG_HR:
            // A rule gets a row of its own: a started line is ended first, and the rule crosses
            // the middle of a base line. Then y moves down one base line while x stays where it
            // is.
            if (x > leftEdge)
                lineBreak();
            if (!measureOnly) {
                dc->MoveTo(x, y + baseLine / 2);
                dc->LineTo(rightLimit, y + baseLine / 2);
            }
            y += baseLine;
            continue;
        case TAG_SMALLHR:
            if (!measureOnly) {
                dc->MoveTo(x, y + 2);
                dc->LineTo(rightLimit, y + 2);
            }
            y += 5;
            continue;
        case TAG_YELLOWLINE:
            if (!measureOnly)
                dc->FillSolidRect(CRect(leftEdge - 1, y - 1, rightLimit + 1, y + lineHeight + 1), kYellowLine);
            continue;
        case TAG_TAB:
            tabIndent = number;
            // Only forward: "<tab40>" after 60 pixels of text leaves x where it is, but later
            // wrapped lines are still indented by 40.
            x = std::max(x, leftEdge + number);
            continue;
        case TAG_IMG:
            if (number >= 0) {
                // The wrap and the advance happen in measuring passes too, so both passes place
                // the following words alike.
                if (x + m_imageSize > rightLimit)
                    lineBreak();
                if (!measureOnly && !m_imageList.IsEmpty())
                    m_imageList.Draw(dc, number, x, y, ILD_TRANSPARENT);
                x += m_imageSize + 4;
            }
            continue;
        case TAG_BMP:
            // A resource bitmap is drawn at the pen position, scaled for the DPI. It moves neither
            // x nor y, so the text around it must leave room.
            if (number >= 0 && !measureOnly) {
                CNewBitmapX bitmap;
                if (bitmap.LoadStrip({static_cast<UINT>(number)})) {
                    CSize size = bitmap.GetSize();
                    int w = size.cx, hh = size.cy;
                    ScaleSizeForDpi(w, hh);
                    bitmap.StretchDraw(dc, x, y, x + w, y + hh);
                }
            }
            continue;
        case TAG_H1:
            selectFont(&headingFont);
            setColor(m_headingColor);
            lineHeight = std::max(lineHeight, AbqHeight(dc));
            continue;
        case TAG_RTAB: rightTab = number; continue;
        case TAG_HBMP:
            // The picture given by SetPicture is stretched with HALFTONE for the DPI, and the DC's
            // previous mode is put back. Like "<bmp>", it moves neither x nor y.
            if (m_picture != nullptr && !measureOnly) {
                CBitmap* picture = CBitmap::FromHandle(m_picture);
                BITMAP bm{};
                if (picture != nullptr && picture->GetBitmap(&bm)) {
                    int w = bm.bmWidth, hh = bm.bmHeight;
                    ScaleSizeForDpi(w, hh);
                    CDC source;
                    if (source.CreateCompatibleDC(dc)) {
                        CBitmap* old = source.SelectObject(picture);
                        int oldMode = dc->SetStretchBltMode(HALFTONE);
                        dc->StretchBlt(x, y, w, hh, &source, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
                        dc->SetStretchBltMode(oldMode);
                        source.SelectObject(old);
                    }
                }
            }
            continue;
        case TAG_BUTTON:
            // The button's start is settled by its first word, below, and its area is stored at
            // "</button>", from that start to the current pen.
            buttonStart = CPoint(x, y);
            buttonFirstWord = true;
            continue;
        case TAG_BUTTON_END:
            buttonFirstWord = false;
            if (areaCount < kMaxAreas)
                storeArea(CRect(buttonStart.x, buttonStart.y, x, y + lineHeight), CString(), AREA_BUTTON);
            continue;
        default: break;
        }

        // A word, perhaps a link. A link's trailing blanks are no part of it:
        // they are neither underlined nor clickable nor handed over.
        CString shown = token;
        CString areaText;
        int type = AREA_NONE;
        int linkLength = 0;
        // Links are recognised only while fewer than kMaxLinkAreas areas exist; after that they
        // are plain words.
        if (areaCount < kMaxLinkAreas) {
            CString trimmed = token;
            trimmed.TrimRight(' ');
            const int n = trimmed.GetLength();
            linkLength = n;
            if ((n >= 7 && StartsWith(trimmed, "http://")) || (n >= 8 && StartsWith(trimmed, "https://")) ||
                (n >= 5 && StartsWith(trimmed, "www."))) {
                type = AREA_WEB_LINK;
                shown = trimmed;
                areaText = StartsWith(trimmed, "www.") ? "http://" + trimmed : trimmed;
            } else if (n >= 8 && StartsWith(trimmed, "mailto:")) {
                type = AREA_MAIL_LINK;
                shown = trimmed.Mid(7);
                areaText = shown;
            }
        }
        CFont* wordFont = font;
        COLORREF wordColor = color;
        CString tail;
        int tailWidth = 0;
        if (type != AREA_NONE) {
            // The trailing blanks are measured in the text font, before the link font is selected,
            // and are added to x after the link.
            tail = token.Mid(linkLength);
            tailWidth = tail.IsEmpty() ? 0 : dc->GetTextExtent(tail).cx;
            wordFont = &linkFont;
            wordColor = m_blueColor;
            dc->SelectObject(wordFont);
            dc->SetTextColor(wordColor);
        }
        CSize size = dc->GetTextExtent(shown);
        // With a right tab the word's right edge sits at leftEdge + rightTab: tab 200 and width 50
        // draw it from 150 to 200. The tab holds for one word only.
        int end = rightTab > 0 ? leftEdge + rightTab : x + size.cx;
        // Only a line that already holds something wraps, and at most once per word, so a word
        // wider than the line is still placed at its start.
        if (x > leftEdge && end > rightLimit) {
            lineBreak();
            if (rightTab <= 0)
                end = x + size.cx;
        }
        lineHeight = std::max<int>(lineHeight, size.cy);
        // A button whose first word goes to the next line starts there.
        if (buttonFirstWord) {
            buttonFirstWord = false;
            if (y != buttonStart.y)
                buttonStart = CPoint(rightTab > 0 ? end - size.cx : x, y);
        }

        int wordX = x;
        CRect box(x, y, x + size.cx, y + size.cy);
        // Selection goes by word index in layout order, which SelectWordsIn takes from m_wordRects
        // of the last layout. The indexes keep their meaning only while the text and the width
        // stay the same.
        const bool selected = m_selectable && std::find(m_selectedWords.begin(), m_selectedWords.end(), wordIndex) !=
                                                  m_selectedWords.end();
        if (rightTab > 0) {
            wordX = end - size.cx;
            box = CRect(wordX, y, end, y + size.cy);
            if (!measureOnly) {
                CRect rc(std::min(x, wordX), y, end, y + size.cy);
                dc->DrawText(shown, &rc, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
            }
            rightTab = 0;
        } else {
            if (selected) {
                // The highlight runs from the word to the right limit and fills the gap to the
                // next selected word. m_selectedText is rebuilt by measuring passes too, with
                // words joined by single blanks.
                if (!measureOnly)
                    dc->FillSolidRect(CRect(x, y, rightLimit, y + size.cy), m_selectionBackground);
                dc->SetTextColor(m_selectionText);
                if (!m_selectedText.IsEmpty())
                    m_selectedText += ' ';
                CString word = shown;
                m_selectedText += word.TrimRight(' ');
            }
            if (!measureOnly) {
                CRect rc = box;
                dc->DrawText(shown, &rc, DT_NOPREFIX | DT_SINGLELINE);
            }
            if (selected)
                dc->SetTextColor(wordColor);
        }
        CRect paper(ToTenthsMm(box.left, dpi), ToTenthsMm(box.top, dpi), ToTenthsMm(box.right, dpi),
                    ToTenthsMm(box.bottom, dpi));
        m_printDocument.AddText(shown, paper, DT_NOPREFIX | DT_SINGLELINE, 10, bold ? TRUE : FALSE);
        m_wordRects.Add(box);
        ++wordIndex;
        x = wordX + size.cx;

        if (type != AREA_NONE) {
            // A link's area is its word box without the trailing blanks. The text font and colour
            // come back before the next token.
            storeArea(box, areaText, type);
            dc->SelectObject(font);
            dc->SetTextColor(color);
            x += tailWidth;
        }
    }

    // The bottom of the last row: an empty text gives top + top margin + one base line.
    const int last = y + lineHeight;
    dc->RestoreDC(saved);
    return last;
}

CString CNewHtmlCtrl::LayoutSource() const
{
    CString text;
    GetWindowText(text);
    // Line ends become blanks, so they separate words but never break a line; only tags do that.
    text.Replace('\r', ' ');
    text.Replace('\n', ' ');
    return text;
}

void CNewHtmlCtrl::Render(CDC* dc, const CString& text, const RECT& rect)
{
    m_scrollPos = 0;
    const int width = std::max<int>(1, rect.right - rect.left);
    const int height = std::max<int>(1, rect.bottom - rect.top);
    int measured = height;
    {
        CBitmapDC scratch(dc, width, height);
        // The measuring pass runs on a scratch bitmap of the client's size and draws nothing. The
        // bottom margin is added to its result.
        measured = LayoutText(&scratch, text, TRUE, 0, 0, width, height) + m_margins.bottom;
    }
    // At least the client's height, and at most 32767 unless the client is taller: measured 50000
    // with a client of 300 gives 32767, and measured 100 gives 300.
    const int full = std::min(std::max(measured, height), std::max(height, kMaxRenderedHeight));
    m_renderedBitmap.DeleteObject();
    if (m_renderedBitmap.CreateCompatibleBitmap(dc, width, full)) {
        CDC memory;
        if (memory.CreateCompatibleDC(dc)) {
            CBitmap* old = memory.SelectObject(&m_renderedBitmap);
            // The drawing pass replaces the areas and words of the measuring one. Both lay out
            // from (0,0), so the areas are in bitmap coordinates.
            LayoutText(&memory, text, FALSE, 0, 0, width, full);
            if (m_leftLine) {
                CPen pen(PS_SOLID, 1, m_ruleColor);
                CPen* oldPen = memory.SelectObject(&pen);
                memory.MoveTo(0, 0);
                memory.LineTo(0, height);
                memory.SelectObject(oldPen);
            }
            memory.SelectObject(old);
        }
    }
    m_layoutRect = CRect(0, 0, width, full);
    m_rendered = TRUE;
    UpdateScrollBar();
}

void CNewHtmlCtrl::UpdateScrollBar()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    // A layout of 900 in a client of 300 can scroll 600 pixels; nPage 1 lets the position reach
    // nMax itself.
    m_scrollRange = std::max(0, m_layoutRect.Height() - client.Height());
    m_scrollPos = std::clamp(m_scrollPos, 0, m_scrollRange);
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = m_scrollRange;
    si.nPage = 1;
    si.nPos = m_scrollPos;
    SetScrollInfo(SB_VERT, &si, TRUE);
    // SWP_FRAMECHANGED recalculates the non-client area, where the scroll bar shows or hides.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CNewHtmlCtrl::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (dc == nullptr)
        return;
    // Checked once, at the first drawing: on a background with luma under 140, red and blue take
    // fixed alternative values and headings use the text colour.
    if (m_darkCheckPending) {
        m_darkCheckPending = FALSE;
        if (GetColorLuma(m_background) < 140) {
            m_redColor = 0xC8C8FF;
            m_blueColor = 0xFFC8C8;
            m_headingColor = m_textColor;
        }
    }
    CRect client;
    GetClientRect(&client);
    CString source = LayoutSource();
    if (source != m_cachedText || !m_rendered) {
        m_cachedText = source;
        Render(dc, source, client);
    }
    CSize size = m_renderedBitmap.GetSize();
    // The bitmap may not cover the client, when it is narrower or scrolled so that its end lies
    // above the client's bottom; the background fills the rest.
    if (size.cx < client.Width() || size.cy - m_scrollPos < client.Height())
        dc->FillSolidRect(client, m_background);
    CDC memory;
    if (m_renderedBitmap.GetSafeHandle() != nullptr && memory.CreateCompatibleDC(dc)) {
        CBitmap* old = memory.SelectObject(&m_renderedBitmap);
        // The copy starts m_scrollPos rows into the bitmap and is cut to what both the client and
        // the bitmap hold.
        dc->BitBlt(0, 0, std::min<int>(client.Width(), size.cx), std::min<int>(client.Height(), size.cy - m_scrollPos),
                   &memory, 0, m_scrollPos, SRCCOPY);
        memory.SelectObject(old);
    }
}

int CNewHtmlCtrl::MeasureTextHeight()
{
    CRect client;
    GetClientRect(&client);
    CString text;
    GetWindowText(text);
    return MeasureHeight(text, client);
}

int CNewHtmlCtrl::MeasureHeight(const CString& text, const RECT& rect)
{
    CString source = text;
    source.Replace('\r', ' ');
    source.Replace('\n', ' ');
    // The width is measured without the scroll bar's width, so the height still holds when a
    // scroll bar appears.
    const int width = std::max(1, static_cast<int>(rect.right - rect.left) - GetSystemMetrics(SM_CXVSCROLL));
    CBitmapDC scratch(nullptr, width, 1);
    const int height = LayoutText(&scratch, source, TRUE, 0, 0, width, 1) + m_margins.bottom;
    // The areas and words now belong to the measured text; the control lays its own out again.
    m_rendered = FALSE;
    if (GetSafeHwnd())
        Invalidate(FALSE);
    return height;
}

BOOL CNewHtmlCtrl::LoadImageStrip(UINT bitmapId)
{
    m_imageList.DeleteImageList();
    CNewBitmapX bitmap;
    if (!bitmap.LoadStrip({bitmapId}))
        return FALSE;
    BITMAP bm{};
    bitmap.GetBitmap(&bm);
    const UINT depth = bm.bmBitsPixel >= 24 ? ILC_COLOR24 : ILC_COLOR4;
    if (GetThemeValue(THEME_VALUE_UI_MODE) >= 1 && m_background != kWhite)
        bitmap.RecolorFromWhite(m_background);
    CSize size = bitmap.GetSize();
    int w = size.cx, h = size.cy;
    ScaleSizeForDpi(w, h);
    // The strip is only ever enlarged. Each picture is a square of the strip's height, so a 160 by
    // 16 strip scaled to 240 by 24 gives ten pictures of 24.
    if (h > size.cy)
        bitmap.ScaleOnWhite(w, h);
    if (h <= 0)
        return FALSE;
    m_imageSize = h;
    const int count = std::max(1, static_cast<int>(bitmap.GetSize().cx / h));
    if (!m_imageList.Create(h, h, depth | ILC_MASK, count, 1) || m_imageList.Add(&bitmap, MASK_COLOR) < 0) {
        m_imageList.DeleteImageList();
        return FALSE;
    }
    m_rendered = FALSE;
    return TRUE;
}

BOOL CNewHtmlCtrl::LoadThemedImageStrip(UINT bitmapId)
{
    const COLORREF second = m_background == kWhite ? GetThemeColor(35) : kWhite;
    if (!m_imageList.CreateRecolored(bitmapId, m_background, second, ScaleForDpi(32)))
        return FALSE;
    m_imageSize = m_imageList.GetImageSize().cy;
    m_rendered = FALSE;
    return TRUE;
}

void CNewHtmlCtrl::ScrollTo(int pos)
{
    // Clamped to the range of the last scroll-bar update; an unchanged position does nothing.
    pos = std::clamp(pos, 0, m_scrollRange);
    if (pos == m_scrollPos)
        return;
    m_scrollPos = pos;
    UpdateScrollBar();
    Invalidate(FALSE);
}

void CNewHtmlCtrl::OnVScroll(UINT code, UINT, CScrollBar*)
{
    int to = m_scrollPos;
    switch (code) {
    // A line step is one pixel and a page step one text line.
    case SB_LINEUP: to -= 1; break;
    case SB_LINEDOWN: to += 1; break;
    case SB_PAGEUP: to -= m_lineHeight; break;
    case SB_PAGEDOWN: to += m_lineHeight; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        // The message carries 16 bits; a tall text needs the whole position.
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_TRACKPOS;
        GetScrollInfo(SB_VERT, &si, SIF_TRACKPOS);
        to = si.nTrackPos;
        break;
    }
    default: return;
    }
    ScrollTo(to);
}

BOOL CNewHtmlCtrl::OnMouseWheel(UINT, short delta, CPoint)
{
    // The sum is shared by all instances. Each full notch, either way, scrolls one text line and
    // drops the rest; turning up moves toward the top.
    g_wheelSum += delta;
    if (g_wheelSum >= WHEEL_DELTA) {
        g_wheelSum = 0;
        ScrollTo(m_scrollPos - m_lineHeight);
    } else if (g_wheelSum <= -WHEEL_DELTA) {
        g_wheelSum = 0;
        ScrollTo(m_scrollPos + m_lineHeight);
    }
    return TRUE;
}

void CNewHtmlCtrl::OnSize(UINT type, int cx, int cy)
{
    // The width decides the wrapping, so the next drawing renders again.
    m_rendered = FALSE;
    CButton::OnSize(type, cx, cy);
}

BOOL CNewHtmlCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CNewHtmlCtrl::OnDestroy()
{
    m_renderedBitmap.DeleteObject();
    m_imageList.DeleteImageList();
    m_rendered = FALSE;
    CButton::OnDestroy();
}

int CNewHtmlCtrl::HitArea(CPoint client) const
{
    // Areas are in layout coordinates, and adding the scroll position turns a client point into
    // one.
    CPoint at(client.x, client.y + m_scrollPos);
    for (int i = 0; i < kMaxLinkAreas; ++i) {
        if (IsRectEmpty(&m_areas[i]))
            break;
        if (PtInRect(&m_areas[i], at))
            return i;
    }
    return -1;
}

void CNewHtmlCtrl::OpenArea(int index)
{
    const CString& text = m_areaTexts[index];
    if (m_areaTypes[index] == AREA_WEB_LINK) {
        // Only web addresses go to the desktop's opener: never a file or another scheme.
        if (IsWebAddress(text))
            ShellOpen(text);
    } else if (m_areaTypes[index] == AREA_MAIL_LINK) {
        // As a mailto link, so the hand-over keeps the bare address only.
        if (!text.IsEmpty())
            SendMapiMailTo("mailto:" + text);
    }
}

void CNewHtmlCtrl::OnMouseMove(UINT flags, CPoint point)
{
    // The arrow comes back off the links, as a window class's cursor would.
    SetCursor(HitArea(point) >= 0 ? m_handCursor : nullptr);
    if (m_selectable && m_dragging && (flags & MK_LBUTTON))
        SelectWordsIn(m_dragStart, CPoint(point.x, point.y + m_scrollPos));
    CButton::OnMouseMove(flags, point);
}

void CNewHtmlCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    m_clickedButton = -1;
    const int hit = HitArea(point);
    if (hit >= 0) {
        SetCursor(m_handCursor);
        // A press on a button area goes on to the button, with m_clickedButton naming the area. A
        // link opens at the press itself, and no command is sent.
        if (m_areaTypes[hit] == AREA_BUTTON) {
            m_clickedButton = hit;
            CButton::OnLButtonDown(flags, point);
        } else {
            OpenArea(hit);
        }
        return;
    }
    if (m_selectable) {
        // A selectable control takes the press as the start of a drag selection, in layout
        // coordinates. It takes the focus so that Ctrl+C reaches PreTranslateMessage.
        m_dragStart = CPoint(point.x, point.y + m_scrollPos);
        m_dragging = true;
        ClearSelection();
        SetFocus();
        return;
    }
    CButton::OnLButtonDown(flags, point);
}

void CNewHtmlCtrl::OnRButtonDown(UINT flags, CPoint point)
{
    if (!m_selectable) {
        CButton::OnRButtonDown(flags, point);
        return;
    }
    CMenu menu;
    if (!menu.LoadMenu(IDR_HTML_CONTEXT_MENU))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (popup == nullptr)
        return;
    CPoint at = point;
    ClientToScreen(&at);
    // The menu's commands come to this window, where the message map sends ID_HTML_COPY_TEXT to
    // OnCopyText.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
}

void CNewHtmlCtrl::OnCopyText() { CopyTextToClipboard(m_selectedText); }

BOOL CNewHtmlCtrl::PreTranslateMessage(MSG* msg)
{
    // GetKeyState below 0 means Control is held; both Ctrl+C and Ctrl+Insert copy.
    if (m_selectable && msg != nullptr && msg->message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0 &&
        (msg->wParam == 'C' || msg->wParam == VK_INSERT)) {
        OnCopyText();
        return TRUE;
    }
    return CButton::PreTranslateMessage(msg);
}

void CNewHtmlCtrl::SelectWordsIn(CPoint from, CPoint to)
{
    // The span is one pixel larger than the drag, so a click without movement still meets the word
    // under it.
    CRect span(std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x) + 1, std::max(from.y, to.y) + 1);
    std::vector<int> words;
    for (INT_PTR i = 0; i < m_wordRects.GetSize(); ++i) {
        CRect hit;
        if (hit.IntersectRect(m_wordRects.GetRect(i), &span))
            words.push_back(static_cast<int>(i));
    }
    // An unchanged selection skips the new rendering that would otherwise follow every mouse move.
    if (words == m_selectedWords)
        return;
    m_selectedWords = std::move(words);
    m_rendered = FALSE;
    Invalidate(FALSE);
}

void CNewHtmlCtrl::ClearSelection()
{
    if (m_selectedWords.empty())
        return;
    m_selectedWords.clear();
    m_selectedText.Empty();
    m_rendered = FALSE;
    Invalidate(FALSE);
}
