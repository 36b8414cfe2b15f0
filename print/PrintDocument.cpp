/*
 * Keeps a list of print elements (lines, rectangles, filled boxes, texts, images and page breaks)
 * and a table of image files. Each drawing element copies the document's current colour, pen
 * width, font name and output mode as it is added, so those settings must be set before the Add
 * call they should affect. Page breaks divide the flat element list into pages, which GetPageCount
 * and FindPageStart recover by scanning. Text is measured and wrapped in the document's font, and
 * FitPage works out the scale and rectangle that show the page extent inside a target area.
 */
#include "print/PrintDocument.h"
#include "print/TextWrap.h"

#include "print/Saturate.h"
#include "print/TextMeasure.h"

#include "platform/core/File.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

// Limits a 64-bit sum to the int range so the placement arithmetic in FitPage cannot wrap around;
// for example, INT_MAX + 10 gives INT_MAX.
int ClampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

CPrintDocument::CPrintDocument()
{
    // Reset serves as the initializer; its DeleteAll calls find empty lists here.
    Reset();
}

CPrintDocument::~CPrintDocument()
{
    // The PDF library keeps a loaded document until it is removed explicitly.
    m_pdfPage.Release();
    // The elements and image entries were allocated with new by AddElement and AddImageEntry and
    // are held only by these lists.
    m_elements.DeleteAll();
    m_images.DeleteAll();
}

void CPrintDocument::Reset()
{
    m_elements.DeleteAll();
    m_images.DeleteAll();
    m_frameColor = 0;
    m_backgroundColor = 0xFFFFFF;
    m_extentLeft = 0;
    m_extentTop = 0;
    m_extentRight = 2100;
    m_extentBottom = 2970;
    m_scale = 1.0;
    m_placedRect = RECT{};
    m_textColor = 0;
    m_lineColor = 0;
    m_penWidth = 1;
    m_pdfTextFit = 0;
    m_pageRange = 0;
    m_printing = 0;
    m_fontName = "Arial";
    m_outputMode = outputEverywhere;
    m_outlineTitles.RemoveAll();
    m_outlinePages.RemoveAll();
}

CPrintElement* CPrintDocument::AddElement()
{
    // Returns null when allocation fails or the list refuses the element, so every Add method
    // passes null on and callers must check for it.
    CPrintElement* element = new (std::nothrow) CPrintElement;
    if (element == nullptr)
        return nullptr;
    if (m_elements.Add(element) < 0)
        return nullptr;
    return element;
}

CPrintElement* CPrintDocument::AddLine(int x1, int y1, int x2, int y2)
{
    CPrintElement* element = AddElement();
    if (element == nullptr)
        return nullptr;
    // AddRectangle and AddFilledRectangle reuse this method and then change the kind; the filled
    // one also replaces the line colour with its own.
    element->m_kind = elementLine;
    element->m_x1 = x1;
    element->m_y1 = y1;
    element->m_x2 = x2;
    element->m_y2 = y2;
    element->m_color = m_lineColor;
    element->m_penWidth = m_penWidth;
    element->m_outputMode = m_outputMode;
    return element;
}

CPrintElement* CPrintDocument::AddRectangle(int x1, int y1, int x2, int y2)
{
    CPrintElement* element = AddLine(x1, y1, x2, y2);
    if (element != nullptr)
        element->m_kind = elementRectangle;
    return element;
}

CPrintElement* CPrintDocument::AddFilledRectangle(int x1, int y1, int x2, int y2, COLORREF color)
{
    CPrintElement* element = AddLine(x1, y1, x2, y2);
    if (element != nullptr) {
        element->m_kind = elementFilledRectangle;
        element->m_color = color;
    }
    return element;
}

CPrintElement* CPrintDocument::AddPageBreak()
{
    // A break belongs to no output; every output must see it to count pages.
    CPrintElement* element = AddElement();
    if (element != nullptr)
        element->m_kind = elementPageBreak;
    return element;
}

CPrintElement* CPrintDocument::AddText(const CString& text, const RECT& box, UINT format, int size, BOOL bold,
                                       int escapement, int decoration)
{
    // An empty text adds nothing and returns null, the same result as a failure.
    if (text.IsEmpty())
        return nullptr;
    CPrintElement* element = AddElement();
    if (element == nullptr)
        return nullptr;
    element->m_kind = elementText;
    element->m_x1 = box.left;
    element->m_y1 = box.top;
    element->m_x2 = box.right;
    element->m_y2 = box.bottom;
    element->m_text = text;
    // Carriage returns are dropped, so the stored text keeps only line feeds between its lines.
    element->m_text.Remove('\r');
    element->m_format = format;
    element->m_fontSize = size;
    element->m_bold = bold;
    element->m_escapement = escapement;
    element->m_decoration = decoration;
    element->m_fontName = m_fontName;
    element->m_color = m_textColor;
    element->m_linkPage = -1;
    element->m_outputMode = m_outputMode;
    return element;
}

CPrintElement* CPrintDocument::AddImage(int imageId, int x1, int y1, int x2, int y2, DWORD rasterOp,
                                        const CString& webLink)
{
    CPrintElement* element = AddElement();
    if (element == nullptr)
        return nullptr;
    element->m_kind = elementImage;
    element->m_imageId = imageId;
    element->m_x1 = x1;
    element->m_y1 = y1;
    element->m_x2 = x2;
    element->m_y2 = y2;
    element->m_rasterOp = rasterOp;
    element->m_webLink = webLink;
    element->m_outputMode = m_outputMode;
    return element;
}

int CPrintDocument::LoadImage(const CString& path)
{
    // An empty path or a missing file gives id 0. A path already in the table, compared without
    // case, returns the existing id, so each file is loaded only once.
    if (path.IsEmpty() || !CFile::Exists(path))
        return 0;
    for (int i = 0; i < m_images.GetSize(); ++i) {
        CPrintImageEntry* entry = m_images.GetAt(i);
        if (entry->m_fileName.CompareNoCase(path) == 0)
            return entry->m_id;
    }
    CPrintImageEntry* entry = AddImageEntry(path);
    return entry != nullptr ? entry->m_id : 0;
}

CPrintImageEntry* CPrintDocument::AddImageEntry(const CString& path)
{
    CPrintImageEntry* entry = new (std::nothrow) CPrintImageEntry;
    if (entry == nullptr)
        return nullptr;
    entry->m_fileName = path;
    // A file that does not decode keeps its id; its elements just draw nothing.
    (void)entry->Load(path);
    if (m_images.Add(entry) < 0)
        return nullptr;
    return entry;
}

CPrintImageEntry& CPrintDocument::GetImage(int id)
{
    for (int i = 0; i < m_images.GetSize(); ++i) {
        CPrintImageEntry* entry = m_images.GetAt(i);
        if (entry->m_id == id)
            return *entry;
    }
    // An unknown id yields the shared spare entry, so callers always receive a reference.
    return m_spareImage;
}

int CPrintDocument::GetPageCount() const
{
    // Starts at one because n page breaks make n + 1 pages, and a list with no breaks is still one
    // page.
    int pages = 1;
    for (int i = 0; i < m_elements.GetSize(); ++i)
        if (m_elements.GetAt(i)->m_kind == elementPageBreak)
            ++pages;
    return pages;
}

int CPrintDocument::FindPageStart(int page) const
{
    // Pages count from 0. Page p starts just after the p-th break; for elements [text, break,
    // text, break, text], page 1 starts at index 2. A page beyond the last break gives the list
    // size, which is an empty range.
    if (page <= 0)
        return 0;
    int breaks = 0;
    for (int i = 0; i < m_elements.GetSize(); ++i) {
        if (m_elements.GetAt(i)->m_kind == elementPageBreak && ++breaks == page)
            return i + 1;
    }
    return m_elements.GetSize();
}

SIZE CPrintDocument::GetTextWidth(const CString& text, int size, BOOL bold) const
{
    return MeasureTextTenthsMm(m_fontName, size, bold, text);
}

int CPrintDocument::GetTextWidthNoDevice(const CString& text, int size) const
{
    return SaturatingTruncate(GetHelveticaTextWidth(text) * static_cast<double>(size) * 35.28 / 10000.0);
}

SIZE CPrintDocument::GetAverageCharWidth(int size, BOOL bold) const
{
    SIZE result = MeasureTextTenthsMm(m_fontName, size, bold, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    // The sample has 36 characters, so cx becomes the average width per character while cy keeps
    // the measured height.
    result.cx /= 36;
    return result;
}

int CPrintDocument::WrapText(const CString& text, CStringArray& lines, int maxWidth, int size, BOOL bold) const
{
    // The width of "A" stands in for the blank between line and word.
    const int blank = GetTextWidth("A", size, bold).cx;
    // Empty strings measure 0 without calling the font measurement.
    auto width = [&](const CString& s) { return s.IsEmpty() ? 0 : static_cast<int>(GetTextWidth(s, size, bold).cx); };
    return WrapTextLines(text, maxWidth, blank, width, lines, TextWrapRules{});
}

void CPrintDocument::FitPage(int flags, int x1, int y1, int x2, int y2)
{
    const double pageWidth = static_cast<double>(m_extentRight) - m_extentLeft;
    const double pageHeight = static_cast<double>(m_extentBottom) - m_extentTop;
    const double targetWidth = static_cast<double>(x2) - x1;
    const double targetHeight = static_cast<double>(y2) - y1;
    RECT placed{x1, y1, x2, y2};

    if (pageWidth <= 0 || pageHeight <= 0) {
        // Nothing of an empty page can be mapped; show the target blank.
        m_scale = 0.0;
        m_placedRect = placed;
        return;
    }

    const double sx = targetWidth / pageWidth;
    const double sy = targetHeight / pageHeight;
    // The smaller ratio is used so the whole page fits inside the target. For a 2100 x 2970 extent
    // in a 1000 x 1000 target, sx is 0.476 and sy is 0.337, so w = 707; with fitCenter, left =
    // (1000 - 707) / 2 = 146 and right = 853.
    m_scale = std::min(sx, sy);
    // When the width limits the scale, the height shrinks. fitBottom wins over fitMiddle, and with
    // neither flag the page stays at the top.
    if (sx < sy) {
        const int h = SaturatingTruncate(pageHeight * m_scale);
        if (flags & fitBottom)
            placed.top = ClampToInt(static_cast<long long>(y2) - h);
        else if (flags & fitMiddle)
            placed.top = ClampToInt(y1 + (static_cast<long long>(y2) - y1 - h) / 2);
        placed.bottom = ClampToInt(static_cast<long long>(placed.top) + h);
    } else if (sy < sx) {
        const int w = SaturatingTruncate(pageWidth * m_scale);
        if (flags & fitRight)
            placed.left = ClampToInt(static_cast<long long>(x2) - w);
        else if (flags & fitCenter)
            placed.left = ClampToInt(x1 + (static_cast<long long>(x2) - w - x1) / 2);
        placed.right = ClampToInt(static_cast<long long>(placed.left) + w);
    }
    m_placedRect = placed;
}
