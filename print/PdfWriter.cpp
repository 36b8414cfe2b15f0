/*
 * Builds a PDF in one of two ways, chosen at NewDocument. It goes through the engine when the
 * engine is usable and tests do not force otherwise; otherwise it writes page-description
 * operators into m_pageContent itself. Callers give coordinates from the top of the page, and each
 * drawing call turns them into PDF's upward y by way of m_pageHeight. In engine mode, fonts are
 * engine ids kept in the writer's own DWORD list, parallel to the names in m_fontNames, and link
 * areas are collected while drawing and added by Finish. Calls run in this order: NewDocument,
 * drawing with NewPage between pages, Finish, then Save.
 */
#include "print/PdfWriter.h"
#include "print/TextWrap.h"

#include "print/PdfFileData.h"
#include "print/PdfOperators.h"
#include "print/QuickPdfBinding.h"
#include "print/TextMeasure.h"

#include "foundation/TextHelpers.h"

#include "platform/gui/painting/GdiTypes.h"

#include "platform/core/File.h"

#include <algorithm>
#include <cmath>

namespace {

// Set only through SetForceOwnWriterForTests and read at each NewDocument.
bool g_forceOwnWriter = false;

// Standard font numbers of the engine: regular, bold follows.
constexpr int kStandardCourier = 0;
constexpr int kStandardHelvetica = 4;
constexpr int kStandardTimes = 8;

// The engine's face name for a font face; standardFont gets the engine's standard font
// number of the regular weight, or -1 for a TrueType face.
CString MapFontName(const CString& face, BOOL bold, bool courierToo, int& standardFont)
{
    CString name = face;
    standardFont = -1;
    if (face.CompareNoCase("helvetica") == 0) {
        name = "Arial";
        standardFont = kStandardHelvetica;
    } else if (face.CompareNoCase("times new roman") == 0) {
        name = "TimesRoman";
        standardFont = kStandardTimes;
    } else if (face.CompareNoCase("courier new") == 0 || (courierToo && face.CompareNoCase("courier") == 0)) {
        name = "Courier";
        standardFont = kStandardCourier;
    }
    if (bold)
        name += " [bold]";
    return name;
}

int FindName(const CStringArray& names, const CString& name)
{
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        if (names.GetAt(i) == name)
            return static_cast<int>(i);
    return -1;
}

// The engine's binding while this writer uses it; null when it went away.
CQuickPdfBinding* Engine(int useLibrary)
{
    if (!useLibrary)
        return nullptr;
    CQuickPdfBinding& binding = GetQuickPdfBinding();
    return binding.IsUsable() ? &binding : nullptr;
}

double Component(int colorByte)
{
    // Uses the same rounding as the own writer, so both modes produce equal colours: 128 gives
    // 0.5.
    return PdfColorHundredths(colorByte) / 100.0;
}

} // namespace

void CPdfWriter::SetForceOwnWriterForTests(bool force)
{
    g_forceOwnWriter = force;
}

// The page size defaults to 595 x 842 points and the font size to 10.
CPdfWriter::CPdfWriter()
    : m_useLibrary(0),
      m_textColor(0),
      m_fontIndex(0),
      m_fontSize(10),
      m_pageWidth(595),
      m_pageHeight(842),
      m_textFit(0),
      m_ascii85(1),
      m_libraryDocument(0)
{
}

CPdfWriter::~CPdfWriter()
{
    ReleaseLibraryDocument();
}

void CPdfWriter::ReleaseLibraryDocument()
{
    // A document that was never saved would stay in the engine for the rest of the run.
    if (m_libraryDocument > 0) {
        if (CQuickPdfBinding* e = Engine(m_useLibrary))
            e->m_pDPLRemoveDocument(e->m_iInstanceId, m_libraryDocument);
    }
    m_libraryDocument = 0;
}

int CPdfWriter::NewDocument(int width, int height)
{
    ReleaseLibraryDocument();
    // The mode is fixed here for the whole document, and later calls do not switch it.
    m_useLibrary = !g_forceOwnWriter && GetQuickPdfBinding().IsUsable() ? 1 : 0;
    m_output.clear();
    // shrink_to_fit also gives back the memory held by a large earlier file.
    m_output.shrink_to_fit();
    m_pageContent.Empty();
    m_pages.RemoveAll();
    m_fontNames.RemoveAll();
    m_imageFiles.RemoveAll();
    RemoveAll();
    m_pageWidth = width;
    m_pageHeight = height;
    m_fontSize = 10;
    m_fontIndex = 0;
    m_textColor = 0;
    if (CQuickPdfBinding* e = Engine(m_useLibrary)) {
        const int id = e->m_iInstanceId;
        e->m_pDPLNewDocument(id);
        m_libraryDocument = e->m_pDPLSelectedDocument(id);
        // A side of 842 selects the engine's named A4 size, in landscape when the height is the
        // shorter side. Any other size is set by its numbers.
        if (width == 842 || height == 842)
            e->m_pDPLSetPageSize(id, height < width ? u"A4 Landscape" : u"A4");
        else
            e->m_pDPLSetPageDimensions(id, width, height);
        e->m_pDPLSetMeasurementUnits(id, 0);
        e->m_pDPLSetOrigin(id, 0);
        // Index 0 is the regular Arial and index 1 the bold one in both modes, and SelectFont
        // falls back to them.
        m_fontNames.Add("Arial");
        m_fontNames.Add("Arial [bold]");
        Add(static_cast<DWORD>(e->m_pDPLAddStandardFont(id, kStandardHelvetica)));
        Add(static_cast<DWORD>(e->m_pDPLAddStandardFont(id, kStandardHelvetica + 1)));
    } else {
        m_fontNames.Add("Arial");
        m_fontNames.Add("Arial [bold]");
    }
    m_linkAreas.RemoveAll();
    m_linkPages.RemoveAll();
    m_linkTargets.RemoveAll();
    return 1;
}

BOOL CPdfWriter::Finish()
{
    // Own mode assembles the file here. Engine mode only adds the collected page links, once all
    // drawing is done.
    if (!m_useLibrary)
        return FinishOwn();
    if (m_linkAreas.GetSize() > 0)
        AddPageLinks();
    return TRUE;
}

BOOL CPdfWriter::Save(const char* path)
{
    if (!path || !path[0])
        return FALSE;
    if (m_useLibrary) {
        CQuickPdfBinding* e = Engine(m_useLibrary);
        if (!e)
            return FALSE;
        const int id = e->m_iInstanceId;
        const int saved = e->m_pDPLSaveToFile(id, AnsiToWide(path).c_str());
        // The engine leaves the cause of a failure in the system's error code.
        if (saved == 0)
            Platform::TakeSystemError();
        e->m_pDPLRemoveDocument(id, e->m_pDPLSelectedDocument(id));
        m_libraryDocument = 0;
        return saved != 0;
    }
    // Nothing assembled (Finish not run or failed) is no PDF file.
    if (m_output.empty())
        return FALSE;
    return WriteWholeFile(path, m_output) ? TRUE : FALSE;
}

void CPdfWriter::NewPage()
{
    if (CQuickPdfBinding* e = Engine(m_useLibrary)) {
        e->m_pDPLNewPage(e->m_iInstanceId);
        return;
    }
    // In engine mode with the engine gone, nothing is recorded at all.
    if (!m_useLibrary)
        AppendCurrentPage();
}

void CPdfWriter::AppendCurrentPage()
{
    // A page with no content is not added, so drawing continues into the same m_pageContent.
    if (m_useLibrary || m_pageContent.IsEmpty())
        return;
    m_pages.Add(m_pageContent);
    m_pageContent.Empty();
}

const CString& CPdfWriter::GetPage(int index) const
{
    // An index out of range returns a reference to an empty member string instead of failing.
    if (index < 0 || index >= m_pages.GetSize())
        return m_emptyString;
    return m_pages.ElementAt(index);
}

void CPdfWriter::SetTextColor(COLORREF color)
{
    // The colour is kept so that FillBox can restore the text colour after its fill.
    m_textColor = color;
    if (m_useLibrary) {
        if (CQuickPdfBinding* e = Engine(m_useLibrary))
            e->m_pDPLSetTextColor(e->m_iInstanceId, Component(GetRValue(color)), Component(GetGValue(color)),
                                  Component(GetBValue(color)));
        return;
    }
    AppendPdfColor(m_pageContent.str(), color, "rg");
}

void CPdfWriter::SetLineColor(COLORREF color)
{
    if (m_useLibrary) {
        if (CQuickPdfBinding* e = Engine(m_useLibrary))
            e->m_pDPLSetLineColor(e->m_iInstanceId, Component(GetRValue(color)), Component(GetGValue(color)),
                                  Component(GetBValue(color)));
        return;
    }
    AppendPdfColor(m_pageContent.str(), color, "RG");
}

void CPdfWriter::DrawLine(int x1, int y1, int x2, int y2)
{
    const int h = m_pageHeight;
    if (m_useLibrary) {
        if (CQuickPdfBinding* e = Engine(m_useLibrary)) {
            e->m_pDPLSetLineWidth(e->m_iInstanceId, 1.0);
            e->m_pDPLDrawLine(e->m_iInstanceId, x1, std::max(0, h - y1), x2, std::max(0, h - y2));
        }
        return;
    }
    std::string& s = m_pageContent.str();
    // y values below the page bottom are clamped to 0. On an 842-point page, y1 = 100 becomes 742
    // and y1 = 900 becomes 0.
    AppendPdfInts(s, {x1, std::max(0, h - y1)}, "m");
    AppendPdfInts(s, {x2, std::max(0, h - y2)}, "l");
    s += "S\r\n";
}

void CPdfWriter::DrawBox(int x1, int y1, int x2, int y2)
{
    if (m_useLibrary) {
        if (CQuickPdfBinding* e = Engine(m_useLibrary))
            e->m_pDPLDrawBox(e->m_iInstanceId, x1, m_pageHeight - y1, x2 - x1, y2 - y1, 0);
        return;
    }
    std::string& s = m_pageContent.str();
    // re takes the lower left corner, so the bottom edge y2 is the one converted: y1 100 and y2
    // 150 on 842 points give 692 with height 50.
    AppendPdfInts(s, {x1, m_pageHeight - y2, x2 - x1, y2 - y1}, "re");
    s += "S\r\n";
}

void CPdfWriter::DrawRoundedBox(int x1, int y1, int x2, int y2)
{
    if (m_useLibrary) {
        if (CQuickPdfBinding* e = Engine(m_useLibrary))
            e->m_pDPLDrawRoundedBox(e->m_iInstanceId, x1, m_pageHeight - y1, x2 - x1, y2 - y1, 5.0, 0);
        return;
    }
    // Own mode has no rounded corners and draws a plain box.
    DrawBox(x1, y1, x2, y2);
}

void CPdfWriter::FillBox(COLORREF color, int x1, int y1, int x2, int y2)
{
    if (m_useLibrary) {
        if (CQuickPdfBinding* e = Engine(m_useLibrary)) {
            e->m_pDPLSetFillColor(e->m_iInstanceId, Component(GetRValue(color)), Component(GetGValue(color)),
                                  Component(GetBValue(color)));
            e->m_pDPLDrawBox(e->m_iInstanceId, x1, m_pageHeight - y1, x2 - x1, y2 - y1, 1);
        }
        return;
    }
    std::string& s = m_pageContent.str();
    AppendPdfColor(s, color, "rg");
    AppendPdfInts(s, {x1, m_pageHeight - y2, x2 - x1, y2 - y1}, "re");
    s += "f\r\n";
    // Text drawn later keeps its colour: fill and text share the non-stroking colour.
    AppendPdfColor(s, m_textColor, "rg");
}

void CPdfWriter::SelectFontByIndex(int index, int size)
{
    m_fontIndex = index;
    m_fontSize = size;
    if (CQuickPdfBinding* e = Engine(m_useLibrary)) {
        // In engine mode the index picks the engine font id stored at that position. Own mode
        // keeps only the index, which text operators write as /F<index>.
        e->m_pDPLSelectFont(e->m_iInstanceId, static_cast<int>(GetAt(index)));
        e->m_pDPLSetTextSize(e->m_iInstanceId, size);
    }
}

void CPdfWriter::SelectFont(const CString& face, BOOL bold, int size)
{
    if (!m_useLibrary) {
        SelectFontByIndex(bold ? 1 : 0, size);
        return;
    }
    int standardFont = -1;
    // The mapped name is looked up first. A bold face not found that way is tried by its plain
    // name, and anything else falls back to the regular or bold Arial.
    int index = FindName(m_fontNames, MapFontName(face, bold, false, standardFont));
    if (index < 0 && bold)
        index = FindName(m_fontNames, face);
    if (index < 0)
        index = bold ? 1 : 0;
    SelectFontByIndex(index, size);
}

int CPdfWriter::AddFont(const CString& face, BOOL bold)
{
    CQuickPdfBinding* e = Engine(m_useLibrary);
    // Own mode adds no font and returns 1.
    if (!e)
        return 1;
    int standardFont = -1;
    const CString name = MapFontName(face, bold, true, standardFont);
    const int known = FindName(m_fontNames, name);
    // A face added before returns its recorded engine id and is not added again.
    if (known >= 0)
        return static_cast<int>(GetAt(known));
    const int id = e->m_iInstanceId;
    e->m_pDPLCompressFonts(id, 1);
    const int fontId = standardFont >= 0 ? e->m_pDPLAddStandardFont(id, standardFont + (bold ? 1 : 0))
                                         : e->m_pDPLAddTrueTypeFont(id, AnsiToWide(name).c_str(), 1);
    // A failed add returns 0 and is not recorded, so a later call tries again.
    if (fontId != 0) {
        m_fontNames.Add(name);
        Add(static_cast<DWORD>(fontId));
    }
    return fontId;
}

int CPdfWriter::GetTextWidth(const CString& text)
{
    if (text.IsEmpty())
        return 0;
    if (m_useLibrary) {
        CQuickPdfBinding* e = Engine(m_useLibrary);
        if (!e)
            return 0;
        // Rounded up, so text placed or wrapped by this width stays inside its box.
        const double width = std::ceil(e->m_pDPLGetTextWidth(e->m_iInstanceId, AnsiToWide(text).c_str()));
        // Results outside 0 to 1e9, NaN included, give 0 instead of an overflowing int.
        return width > 0 && width < 1e9 ? static_cast<int>(width) : 0;
    }
    // GetHelveticaTextWidth gives thousandths of the font size, so 2,500 units at size 10 give 25
    // points. The long long keeps the product from overflowing.
    return static_cast<int>(static_cast<long long>(GetHelveticaTextWidth(text)) * m_fontSize / 1000);
}

int CPdfWriter::WrapText(const CString& text, int width, CStringArray& lines, BOOL wordWrap)
{
    TextWrapRules rules;
    rules.wordWrap = wordWrap != FALSE;
    rules.dropCarriageReturns = true;
    // The width of a blank and a measuring callback let WrapTextLines wrap text with the current
    // font in either mode.
    return WrapTextLines(text, width, GetTextWidth(" "), [this](const CString& s) { return GetTextWidth(s); }, lines,
                         rules);
}

int CPdfWriter::DrawTextBox(const CString& text, RECT& box, UINT format, int linkTarget)
{
    const int size = m_fontSize;
    // y0 and y1 are the box's bottom and top in PDF's upward coordinates.
    const int y0 = m_pageHeight - box.bottom;
    int y1 = m_pageHeight - box.top;
    if (format & DT_SINGLELINE) {
        if (format & DT_CALCRECT) {
            // Measures only: the right edge is set from the text width and nothing is drawn.
            box.right = box.left + GetTextWidth(text);
            return size;
        }
        if (format & DT_VCENTER) {
            const int d = y1 - size - y0;
            // d is the free height. A box from 100 to 130 on 842 points has y1 742 and y0 712;
            // with size 10, d is 20, so the top moves down 10 and the baseline lands at 722.
            if (d > 1)
                y1 -= d / 2;
        }
        RECT line{box.left, y1 - size, box.right, y1 - size};
        DrawTextLine(text, line, format, linkTarget);
        return size;
    }
    CStringArray lines;
    WrapText(text, box.right - box.left, lines, (format & DT_WORDBREAK) != 0);
    // The line height is 1.2 times the size in integer arithmetic: size 10 gives 12, and size 9
    // gives 10.
    const int lineHeight = size + size * 200 / 1000;
    int count = static_cast<int>(lines.GetSize());
    if (m_textFit && lineHeight > 0)
        count = std::min(count, std::max(1, (y1 - y0) / lineHeight));
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (int i = 0; i < count; ++i)
            widest = std::max(widest, GetTextWidth(lines.GetAt(i)));
        box.right = box.left + widest;
    } else {
        for (int i = 0; i < count; ++i) {
            const int baseline = y1 - size - i * lineHeight;
            RECT line{box.left, baseline, box.right, baseline};
            // Wrapped text never records a link; a link target applies only to single-line text.
            DrawTextLine(lines.GetAt(i), line, format, -1);
        }
    }
    // Returns the height of the lines drawn or measured, which with m_textFit can be fewer than
    // all wrapped lines.
    return count * lineHeight;
}

int CPdfWriter::DrawTextLine(const CString& text, const RECT& lineBox, UINT format, int linkTarget)
{
    CString line = text;
    const int boxWidth = lineBox.right - lineBox.left;
    int width = GetTextWidth(line);
    if (m_textFit || linkTarget >= 0) {
        // With fitting or a link, characters are dropped from the end until the line fits, keeping
        // at least one.
        while (width > boxWidth && line.GetLength() > 1) {
            line = line.Left(line.GetLength() - 1);
            width = GetTextWidth(line);
        }
    }
    int x = lineBox.left;
    if (format & DT_RIGHT)
        x = std::max<int>(lineBox.left, lineBox.right - width);
    else if (format & DT_CENTER)
        x = std::max<int>(lineBox.left, lineBox.left + (boxWidth - width) / 2);
    // The line box's top is the baseline.
    const int y = lineBox.top;
    if (m_useLibrary) {
        if (CQuickPdfBinding* e = Engine(m_useLibrary)) {
            const int id = e->m_iInstanceId;
            const CStringW wide = AnsiToWide(line);
            if (linkTarget >= 0) {
                const int height = static_cast<int>(e->m_pDPLGetTextHeight(id));
                // The area reaches from the baseline up.
                RECT area{x, y, x + width, y - height};
                m_linkAreas.Add(area);
                // The current page is stored with each area, because AddPageLinks runs only at
                // Finish.
                m_linkPages.Add(static_cast<UINT>(e->m_pDPLSelectedPage(id)));
                m_linkTargets.Add(static_cast<UINT>(linkTarget));
            }
            e->m_pDPLDrawText(id, x, y, wide.c_str());
        }
        return m_fontSize;
    }
    AppendPdfTextLine(m_pageContent.str(), m_fontIndex, m_fontSize, x, y, line);
    return m_fontSize;
}

void CPdfWriter::SetTextUnderline(BOOL underline)
{
    if (CQuickPdfBinding* e = Engine(m_useLibrary))
        e->m_pDPLSetTextUnderline(e->m_iInstanceId, underline ? 1 : 0);
}

int CPdfWriter::AddImage(const CString& path)
{
    if (m_useLibrary) {
        CQuickPdfBinding* e = Engine(m_useLibrary);
        return e ? e->m_pDPLAddImageFromFile(e->m_iInstanceId, AnsiToWide(path).c_str(), 0) : 0;
    }
    m_imageFiles.Add(path);
    // Own-mode image ids are 1-based positions in m_imageFiles and serve as the /Im<id> resource
    // names.
    return static_cast<int>(m_imageFiles.GetSize());
}

void CPdfWriter::DrawImage(int imageId, int x, int y, int width, int height)
{
    // bottom is the image's lower edge in PDF coordinates, clamped at 0: y 100 and height 200 on
    // 842 points give 542.
    const int bottom = std::max(0, m_pageHeight - height - y);
    if (m_useLibrary) {
        if (CQuickPdfBinding* e = Engine(m_useLibrary)) {
            e->m_pDPLSelectImage(e->m_iInstanceId, imageId);
            e->m_pDPLDrawImage(e->m_iInstanceId, x, bottom + height, width, height);
        }
        return;
    }
    // An id the list does not know would name a missing resource and spoil the file.
    if (imageId < 1 || imageId > m_imageFiles.GetSize())
        return;
    std::string& s = m_pageContent.str();
    s += "q\r\n";
    // The cm matrix scales the unit image square to width by height at x, bottom. q and Q keep
    // that transformation from affecting later drawing.
    AppendPdfInts(s, {width, 0, 0, height, x, bottom}, "cm");
    s += "/Im";
    AppendPdfInt(s, imageId);
    s += " Do\r\nQ\r\n";
}

void CPdfWriter::DrawQRCode(int size, const CString& text, int x, int y)
{
    if (CQuickPdfBinding* e = Engine(m_useLibrary)) {
        e->m_pDPLSetFillColor(e->m_iInstanceId, 0, 0, 0);
        // QR codes exist only in engine mode and are always drawn in black.
        e->m_pDPLDrawQRCode(e->m_iInstanceId, x, std::max(0, m_pageHeight - y), size, AnsiToWide(text).c_str(), 3, 0);
    }
}

int CPdfWriter::AddWebLink(const CString& address, int x, int y, int width, int height)
{
    CQuickPdfBinding* e = Engine(m_useLibrary);
    if (!e)
        return 0;
    // In own mode this returns 0 and draws no link.
    e->m_pDPLAddLinkToWeb(e->m_iInstanceId, x, m_pageHeight - y, width, height, AnsiToWide(address).c_str(), 0);
    return 1;
}

void CPdfWriter::AddPageLinks()
{
    CQuickPdfBinding* e = Engine(m_useLibrary);
    if (!e)
        return;
    const int id = e->m_iInstanceId;
    for (INT_PTR i = 0; i < m_linkAreas.GetSize(); ++i) {
        const RECT* area = m_linkAreas.GetRect(i);
        if (!area)
            continue;
        const int page = static_cast<int>(m_linkPages.GetAt(i));
        // A page is selected only when it differs from the current one.
        if (e->m_pDPLSelectedPage(id) != page)
            e->m_pDPLSelectPage(id, page);
        e->m_pDPLAddLinkToPage(id, area->left, area->top, area->right - area->left, area->bottom - area->top,
                               static_cast<int>(m_linkTargets.GetAt(i)), e->m_pDPLPageHeight(id) - 1, 0);
    }
}

int CPdfWriter::MergePdfFile(const CString& path, const CString& label, int labelSize)
{
    CQuickPdfBinding* e = Engine(m_useLibrary);
    if (!e)
        return 0;
    const int id = e->m_iInstanceId;
    // Loading selects the new document, so the target and its page count are taken first. A target
    // of 3 pages means the merged pages start at 4.
    const int target = e->m_pDPLSelectedDocument(id);
    const int firstNew = e->m_pDPLPageCount(id) + 1;
    const int loaded = e->m_pDPLLoadFromFile(id, AnsiToWide(path).c_str(), u"") != 0 ? e->m_pDPLSelectedDocument(id) : 0;
    e->m_pDPLSelectDocument(id, target);
    // A failed load, an id equal to the target, or a failed merge returns 0 after removing any
    // loaded document and selecting the target again.
    if (loaded <= 0 || loaded == target || e->m_pDPLMergeDocument(id, loaded) == 0) {
        if (loaded > 0 && loaded != target)
            e->m_pDPLRemoveDocument(id, loaded);
        e->m_pDPLSelectDocument(id, target);
        return 0;
    }
    // After the merge, the loaded copy is removed and the target is selected again.
    e->m_pDPLRemoveDocument(id, loaded);
    e->m_pDPLSelectDocument(id, target);
    const int lastNew = e->m_pDPLPageCount(id);
    if (!label.IsEmpty() && labelSize > 0) {
        // The label sits in a white box at the top right of every merged page.
        const CStringW wide = AnsiToWide(label);
        for (int page = firstNew; page <= lastNew; ++page) {
            e->m_pDPLSelectPage(id, page);
            // Font 0 is the regular Arial added by NewDocument.
            e->m_pDPLSelectFont(id, static_cast<int>(GetAt(0)));
            e->m_pDPLSetTextSize(id, labelSize);
            const double width = e->m_pDPLGetTextWidth(id, wide.c_str());
            const double pageWidth = e->m_pDPLPageWidth(id);
            const double top = e->m_pDPLPageHeight(id) - 4;
            // The label's left edge leaves 12 points to the page's right edge: text 60 wide on a
            // 595-point page starts at 523, and its white box spans 519 to 587.
            const double left = pageWidth - width - 12;
            e->m_pDPLSetFillColor(id, 1, 1, 1);
            e->m_pDPLDrawBox(id, left - 4, top, width + 8, labelSize + 6, 1);
            e->m_pDPLSetTextColor(id, 0, 0, 0);
            e->m_pDPLDrawText(id, left, top - labelSize - 1, wide.c_str());
        }
    }
    // Returns the number of the first merged page.
    return firstNew;
}

void CPdfWriter::AddOutline(const CString& title, int page)
{
    if (CQuickPdfBinding* e = Engine(m_useLibrary))
        e->m_pDPLNewOutline(e->m_iInstanceId, 0, AnsiToWide(title).c_str(), page, e->m_pDPLPageHeight(e->m_iInstanceId) - 1);
}
