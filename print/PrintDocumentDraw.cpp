// Drawing a print document into a device context: one page for the screen, or
// the whole document onto a printer.
#include "print/PrintDocument.h"

#include "print/PrintJob.h"
#include "print/Saturate.h"

#include "platform/gui/painting/CDC.h"
#include "platform/gui/painting/CGdiObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The preview shows screen-only lines in this grey.
constexpr COLORREF kScreenOnlyShownAs = 0xE0E0E0;
// Larger matrices are not codes this program makes; they would only eat memory.
constexpr int kMaxModulesPerSide = 400;
// Longest bitmap side that DrawPdfPage renders a PDF page into before stretching it onto the
// device. For example, a 612 x 792 page scaled by 4.05 to fill a printer box would need 2480 x
// 3209 pixels, so it is rendered at 3000 / 792 = 3.79 into 2318 x 3000 instead.
constexpr int kMaxPdfBitmapSide = 3000;
// Beyond a sheet's height at any printer resolution; keeps absurd sizes from the font engine.
constexpr int kMaxFontPixels = 20000;
// Wider pens are no lines any more, and they make the stroker crawl.
constexpr int kMaxPenWidth = 2000;

// Far beyond any sheet or screen; keeps the drawing layer's arithmetic in range.
constexpr int kMaxDeviceCoordinate = 1 << 18;

// Clamps a device coordinate to plus or minus 262144 (1 << 18). Map and the pie coordinates both
// pass through it.
int Device(int v) { return std::clamp(v, -kMaxDeviceCoordinate, kMaxDeviceCoordinate); }

int Map(int origin, int value, double scale)
{
    return Device(SaturatingTruncate(static_cast<double>(origin) + std::trunc(static_cast<double>(value) * scale)));
}

// Lowers each RGB channel by amount, stopping at 0. For example, RGB(200, 30, 120) darkened by 50
// is RGB(150, 0, 70). Pie outlines use it.
COLORREF Darken(COLORREF color, int amount)
{
    auto channel = [amount](int v) { return static_cast<BYTE>(std::max(0, v - amount)); };
    return RGB(channel(GetRValue(color)), channel(GetGValue(color)), channel(GetBValue(color)));
}

// Restores the objects a drawing step selected.
class SelectedObjects {
public:
    explicit SelectedObjects(CDC* dc) : m_dc(dc) {}
    // Puts back only the first object displaced in each slot. The device context therefore ends as
    // it was before the first Select, however many selections came in between.
    ~SelectedObjects()
    {
        if (m_pen)
            m_dc->SelectObject(m_pen);
        if (m_brush)
            m_dc->SelectObject(m_brush);
        if (m_font)
            m_dc->SelectObject(m_font);
    }
    SelectedObjects(const SelectedObjects&) = delete;
    SelectedObjects& operator=(const SelectedObjects&) = delete;

    void Select(CPen* pen) { Keep(m_pen, m_dc->SelectObject(pen)); }
    void Select(CBrush* brush) { Keep(m_brush, m_dc->SelectObject(brush)); }
    void Select(CFont* font) { Keep(m_font, m_dc->SelectObject(font)); }
    // Stock pens are remembered in the pen slot; every other stock index goes in the brush slot.
    void SelectStock(int index)
    {
        HGDIOBJ old = m_dc->SelectObject(GetStockObject(index));
        if (index == NULL_PEN || index == BLACK_PEN || index == WHITE_PEN)
            KeepHandle(m_pen, old);
        else
            KeepHandle(m_brush, old);
    }

private:
    // Keeps the handle only if the slot is still empty and SelectObject returned a previous
    // object, so a failed selection records nothing.
    template <class T> static void Keep(HGDIOBJ& slot, T* old)
    {
        if (!slot && old)
            slot = old->GetSafeHandle();
    }
    static void KeepHandle(HGDIOBJ& slot, HGDIOBJ old)
    {
        if (!slot)
            slot = old;
    }

    CDC* m_dc;
    HGDIOBJ m_pen = nullptr;
    HGDIOBJ m_brush = nullptr;
    HGDIOBJ m_font = nullptr;
};

// The page of the element's PDF file, fitted into the box with its proportions kept.
void DrawPdfPage(CPrintDocument& doc, CDC* pDC, const CPrintElement& e, const CRect& box)
{
    // doc.m_pdfPage is shared across calls and reloaded only when the file name differs (letter
    // case ignored). Consecutive elements from the same file therefore load it once, and DrawPage
    // closes it after the page.
    CPdfDocument& pdf = doc.m_pdfPage;
    if (box.Width() <= 0 || box.Height() <= 0 || e.m_fileName.IsEmpty())
        return;
    if (!pdf.IsLoaded() || pdf.GetPath().CompareNoCase(e.m_fileName) != 0)
        if (!pdf.Load(e.m_fileName))
            return;
    int pageWidth = 0, pageHeight = 0;
    pdf.GetPageSize(pageWidth, pageHeight);
    if (pageWidth <= 0 || pageHeight <= 0)
        return;
    // Uniform scale that fits the whole page into the box. For example, a 612 x 792 page in a 2480
    // x 3508 box gives min(4.05, 4.43) = 4.05, so it fills 2480 x 3209 at the box's top left.
    const double fit = std::min(static_cast<double>(box.Width()) / pageWidth,
                                static_cast<double>(box.Height()) / pageHeight);
    const int width = std::max(1, SaturatingTruncate(pageWidth * fit));
    const int height = std::max(1, SaturatingTruncate(pageHeight * fit));
    // At printer resolution a whole page would take hundreds of megabytes; a
    // bounded bitmap stretched onto the page is sharp enough.
    const double bitmapFit = std::min(fit, static_cast<double>(kMaxPdfBitmapSide) / std::max(pageWidth, pageHeight));
    const int bitmapWidth = std::max(1, SaturatingTruncate(pageWidth * bitmapFit));
    const int bitmapHeight = std::max(1, SaturatingTruncate(pageHeight * bitmapFit));

    CDC memory;
    CBitmap bitmap;
    // If the memory DC or bitmap cannot be made, the page is skipped without drawing.
    if (!memory.CreateCompatibleDC(pDC) || !bitmap.CreateCompatibleBitmap(&memory, bitmapWidth, bitmapHeight))
        return;
    CBitmap* old = memory.SelectObject(&bitmap);
    // The bitmap is filled white first, so areas the renderer leaves untouched show as paper.
    memory.FillSolidRect(0, 0, bitmapWidth, bitmapHeight, RGB(255, 255, 255));
    // Page numbers below 1 render page 1.
    pdf.RenderPage(&memory, std::max(1, e.m_pageNumber), bitmapFit * 72.0);
    // An uncapped bitmap already has the fitted size and is copied 1:1; a capped one is stretched
    // up to it.
    if (bitmapWidth == width && bitmapHeight == height)
        pDC->BitBlt(box.left, box.top, width, height, &memory, 0, 0, SRCCOPY);
    else
        pDC->StretchBlt(box.left, box.top, width, height, &memory, 0, 0, bitmapWidth, bitmapHeight, SRCCOPY);
    // The bitmap is deselected before memory and bitmap go out of scope.
    memory.SelectObject(old);

    if (e.m_text.IsEmpty())
        return;
    // The label sits in a small white box at the top right of the page.
    LOGFONT lf;
    // Converts points to tenths of a millimetre (x 254 / 72), then to device units by the document
    // scale. For example, 10 points at scale 0.3 is 35.28 x 0.3 = 10.58, giving a character height
    // of 10 pixels, at least 1.
    lf.lfHeight = -std::clamp(SaturatingTruncate(e.m_fontSize * 254.0 / 72.0 * doc.m_scale), 1, kMaxFontPixels);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfPitchAndFamily = FF_SWISS;
    std::strncpy(lf.lfFaceName, doc.m_fontName.GetString(), LF_FACESIZE - 1);
    CFont font;
    if (!font.CreateFontIndirect(&lf))
        return;
    SelectedObjects objects(pDC);
    objects.Select(&font);
    const CSize extent = pDC->GetTextExtent(e.m_text);
    // The margin is a quarter of the text height, at least 1. For example, a 100 x 20 text gets
    // margin 5 and a label running from width - 115 to width - 5 across and from 5 to 35 down,
    // measured from the box's top left.
    const int margin = std::max(1, extent.cy / 4);
    CRect label(box.left + width - extent.cx - 3 * margin, box.top + margin, box.left + width - margin,
                box.top + extent.cy + 3 * margin);
    CPen frame(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush white(RGB(255, 255, 255));
    objects.Select(&frame);
    objects.Select(&white);
    pDC->Rectangle(&label);
    // Text mode and colour are put back by hand, since SelectedObjects restores only pen, brush
    // and font.
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = pDC->SetTextColor(RGB(0, 0, 0));
    pDC->DrawText(e.m_text, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);
}

} // namespace

// Returns without drawing when there is no device context. Every kind but the pie maps its corners
// through m_placedRect and m_scale, so FitPage must already have run for this output.
void CPrintDocument::DrawElement(CDC* pDC, CPrintElement& e)
{
    if (pDC == nullptr || pDC->GetSafeHdc() == nullptr)
        return;
    const int left = m_placedRect.left;
    const int top = m_placedRect.top;
    const CRect box(Map(left, e.m_x1, m_scale), Map(top, e.m_y1, m_scale), Map(left, e.m_x2, m_scale),
                    Map(top, e.m_y2, m_scale));

    // Element pen widths apply only while printing, clamped to 1 to 2000; the screen always uses
    // 1. The screen-only colour is drawn in light grey.
    const int penWidth = m_printing ? std::clamp(e.m_penWidth, 1, kMaxPenWidth) : 1;
    const COLORREF penColor = e.m_color == kScreenOnlyColor ? kScreenOnlyShownAs : e.m_color;
    CPen pen(PS_SOLID, penWidth, penColor);
    // Declared after pen so it is destroyed first, putting the original pen back before pen's GDI
    // object is deleted.
    SelectedObjects objects(pDC);
    objects.Select(&pen);

    switch (e.m_kind) {
    case elementLine:
        pDC->MoveTo(box.left, box.top);
        pDC->LineTo(box.right, box.bottom);
        break;
    case elementRectangle:
        objects.SelectStock(HOLLOW_BRUSH);
        pDC->Rectangle(&box);
        break;
    case elementFilledRectangle:
        // Fills with the element colour and no outline; the selected pen is not used.
        pDC->FillSolidRect(&box, e.m_color);
        break;
    case elementFramedFilledRectangle: {
        CPen black(PS_SOLID, penWidth, RGB(0, 0, 0));
        objects.Select(&black);
        objects.SelectStock(HOLLOW_BRUSH);
        pDC->Rectangle(&box);
        // The fill is inset one device unit so the black frame stays visible. A box two units wide
        // or less gets only the frame.
        CRect inner = box;
        inner.DeflateRect(1, 1);
        if (!inner.IsRectEmpty())
            pDC->FillSolidRect(&inner, e.m_color);
        break;
    }
    case elementText: {
        LOGFONT lf;
        lf.lfHeight = -std::clamp(SaturatingTruncate(e.m_fontSize * 254.0 / 72.0 * m_scale), -kMaxFontPixels, kMaxFontPixels);
        // Escapement in degrees is wrapped at 360 and becomes tenths of a degree; for example, 450
        // gives 90 and so 900. Orientation follows it so each glyph turns with the line.
        lf.lfEscapement = e.m_escapement % 360 * 10;
        lf.lfOrientation = lf.lfEscapement;
        lf.lfWeight = e.m_bold ? FW_BOLD : FW_NORMAL;
        // Only decoration 1 underlines and only 3 strikes out; other values draw plain text.
        lf.lfUnderline = e.m_decoration == 1 ? 1 : 0;
        lf.lfStrikeOut = e.m_decoration == 3 ? 1 : 0;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfPitchAndFamily = FF_SWISS;
        std::strncpy(lf.lfFaceName, e.m_fontName.GetString(), LF_FACESIZE - 1);
        CFont font;
        if (!font.CreateFontIndirect(&lf))
            break;
        objects.Select(&font);
        const int oldMode = pDC->SetBkMode(TRANSPARENT);
        const COLORREF oldColor = pDC->SetTextColor(e.m_color);
        // DrawText may change the rectangle it is given, so it gets a copy.
        CRect textBox = box;
        pDC->DrawText(e.m_text, &textBox, e.m_format | DT_NOPREFIX);
        pDC->SetTextColor(oldColor);
        pDC->SetBkMode(oldMode);
        break;
    }
    case elementImage: {
        // Ids below 1 never name a cached image; GetImage would hand back the spare entry, which
        // holds none.
        if (e.m_imageId < 1)
            break;
        CPrintImageEntry& entry = GetImage(e.m_imageId);
        if (entry.m_image.IsNull())
            break;
        // HALFTONE keeps scaled images smooth; the previous mode is restored afterwards.
        const int oldMode = pDC->SetStretchBltMode(HALFTONE);
        entry.m_image.StretchBlt(pDC->GetSafeHdc(), box, e.m_rasterOp);
        pDC->SetStretchBltMode(oldMode);
        break;
    }
    case elementEllipse:
        objects.SelectStock(HOLLOW_BRUSH);
        pDC->Ellipse(&box);
        break;
    case elementFilledEllipse: {
        CBrush fill(e.m_color);
        objects.SelectStock(NULL_PEN);
        objects.Select(&fill);
        pDC->Ellipse(&box);
        break;
    }
    case elementModuleMatrix: {
        // The first entry is modules per side, accepted from 1 to 400. For example, n = 25 gives a
        // 250 x 250 bitmap at 10 pixels a module, and module index 27 fills column 27 % 25 = 2,
        // row 27 / 25 = 1, at (20, 10).
        const int n = e.m_modules.GetAt(0);
        if (n < 1 || n > kMaxModulesPerSide)
            break;
        const int side = 10 * n;
        CDC memory;
        CBitmap bitmap;
        if (!memory.CreateCompatibleDC(pDC) || !bitmap.CreateCompatibleBitmap(&memory, side, side))
            break;
        CBitmap* old = memory.SelectObject(&bitmap);
        memory.FillSolidRect(0, 0, side, side, RGB(255, 255, 255));
        for (int i = 1; i < e.m_modules.GetSize(); ++i) {
            const int module = e.m_modules.GetAt(i);
            // Indexes outside the matrix are skipped rather than drawn off the bitmap.
            if (module < 0 || module >= n * n)
                continue;
            memory.FillSolidRect(module % n * 10, module / n * 10, 10, 10, e.m_color);
        }
        // One stretch maps the whole bitmap onto the box, which need not be square.
        pDC->StretchBlt(box.left, box.top, box.Width(), box.Height(), &memory, 0, 0, side, side, SRCCOPY);
        memory.SelectObject(old);
        break;
    }
    case elementFilledPie: {
        // The pie takes its box and radials as they are, unscaled.
        CPen outline(PS_SOLID, penWidth, Darken(e.m_color, 50));
        CBrush fill(e.m_color);
        objects.Select(&outline);
        objects.Select(&fill);
        pDC->Pie(Device(e.m_x1), Device(e.m_y1), Device(e.m_x2), Device(e.m_y2), Device(e.m_x3), Device(e.m_y3),
                 Device(e.m_x4), Device(e.m_y4));
        break;
    }
    case elementRoundedRectangle:
        objects.SelectStock(HOLLOW_BRUSH);
        // Corner ellipses are 10 x 10 device units whatever the scale.
        pDC->RoundRect(box.left, box.top, box.right, box.bottom, 10, 10);
        break;
    case elementPdfPage:
        DrawPdfPage(*this, pDC, e, box);
        break;
    default:
        // Page breaks and unknown kinds draw nothing.
        break;
    }
}

// FitPage runs before the device check, so m_scale and m_placedRect follow the target even when
// nothing is drawn.
int CPrintDocument::DrawPage(CDC* pDC, int page, int flags, int x1, int y1, int x2, int y2)
{
    FitPage(flags, x1, y1, x2, y2);
    if (pDC == nullptr || pDC->GetSafeHdc() == nullptr)
        return 1;
    // SaveDC and RestoreDC put back the pen, brush and clip region this method selects directly.
    const int saved = pDC->SaveDC();
    const CRect placed(m_placedRect);
    CPen frame(PS_SOLID, 1, m_frameColor);
    CBrush background(m_backgroundColor);
    pDC->SelectObject(&frame);
    pDC->SelectObject(&background);
    pDC->Rectangle(&placed);
    // Elements are clipped to the placed page so nothing spills outside it.
    pDC->IntersectClipRect(&placed);

    const int first = FindPageStart(page);
    // Elements run from this page's first element up to the next page's. The guard keeps page + 1
    // from overflowing and then takes every element to the end.
    const int end = page < std::numeric_limits<int>::max() ? FindPageStart(page + 1) : GetElementCount();
    for (int i = first; i < end; ++i) {
        CPrintElement* e = GetElement(i);
        if (e != nullptr && e->m_outputMode != outputPrinterOnly)
            DrawElement(pDC, *e);
    }
    // Closing releases the file a PDF-page element loaded; the next draw loads it again.
    if (m_pdfPage.IsLoaded())
        m_pdfPage.Close();

    // The frame once more, over whatever the content drew on it.
    pDC->SelectObject(&frame);
    pDC->SelectStockObject(HOLLOW_BRUSH);
    pDC->Rectangle(&placed);
    pDC->RestoreDC(saved);
    return 1;
}

// Uses the named printer when it opens, otherwise the dialog. When no printer is chosen it returns
// FALSE, showing a failure only when the dialog marked the printer unusable.
BOOL CPrintDocument::Print(BOOL landscape, CWnd* parent, int paperWidthMm, int paperHeightMm)
{
    CDC dc;
    if (!m_printerName.IsEmpty())
        dc.CreateDC("WINSPOOL", m_printerName, nullptr, nullptr);
    PrintJobChoice choice;
    if (dc.GetSafeHdc() == nullptr) {
        // A printer that cannot be opened falls back to the dialog without a word.
        if (!ChoosePrinter(parent, landscape, m_pageRange ? GetPageCount() : 0, choice)) {
            if (choice.printerUnusable)
                ShowPrintFailure();
            return FALSE;
        }
        dc.Attach(choice.dc);
    }
    // A page range applies only when the document offers one and the dialog returned one.
    const bool range = m_pageRange && choice.pageRange;

    // Set for the whole job so DrawElement uses element pen widths; cleared after the device
    // context is deleted.
    m_printing = 1;
    BOOL done = FALSE;
    dc.SetMapMode(MM_TEXT);
    if (dc.StartDoc(GetPrintJobTitle()) > 0) {
        // Converts millimetres to printer pixels at 25.4 mm an inch, in 64-bit arithmetic and
        // clamped to 0 to INT_MAX. For example, 210 mm at 600 dpi is 210 x 600 x 10 / 254 = 4960.
        auto toPixels = [](int mm, int dpi) {
            return static_cast<int>(std::clamp<long long>(static_cast<long long>(mm) * dpi * 10 / 254, 0,
                                                          std::numeric_limits<int>::max()));
        };
        const int width = paperWidthMm > 0 ? toPixels(paperWidthMm, dc.GetDeviceCaps(LOGPIXELSX))
                                           : dc.GetDeviceCaps(PHYSICALWIDTH);
        const int height = paperHeightMm > 0 ? toPixels(paperHeightMm, dc.GetDeviceCaps(LOGPIXELSY))
                                             : dc.GetDeviceCaps(PHYSICALHEIGHT);
        FitPage(fitCentered, 0, 0, width, height);
        // Laid out on the whole sheet, not on the printable area.
        OffsetRect(&m_placedRect, -dc.GetDeviceCaps(PHYSICALOFFSETX), -dc.GetDeviceCaps(PHYSICALOFFSETY));

        bool failed = false;
        bool started = false;
        int page = 0;
        // A sheet is started only by the first printed element after a break, so pages with
        // nothing printable produce no sheet. The page counter still counts every break, so range
        // checks follow the document's pages.
        for (int i = 0; i < GetElementCount() && !failed; ++i) {
            CPrintElement* e = GetElement(i);
            if (e == nullptr)
                continue;
            if (e->m_kind == elementPageBreak) {
                if (started && dc.EndPage() <= 0)
                    failed = true;
                started = false;
                ++page;
                continue;
            }
            // Elements in the screen-only colour, and screen-and-PDF elements, never reach paper.
            if (e->m_color == kScreenOnlyColor || e->m_outputMode == outputScreenAndPdf)
                continue;
            if (range && (page < choice.firstPage || page > choice.lastPage))
                continue;
            if (!started) {
                if (dc.StartPage() <= 0) {
                    failed = true;
                    break;
                }
                started = true;
            }
            DrawElement(&dc, *e);
        }
        // Closes the last sheet. Any failed StartPage or EndPage aborts the whole job instead of
        // ending it.
        if (!failed && started && dc.EndPage() <= 0)
            failed = true;
        if (failed)
            dc.AbortDoc();
        else
            done = dc.EndDoc() > 0;
    }
    dc.DeleteDC();
    m_printing = 0;
    // A failure is shown both for an aborted job and for a StartDoc that did not start.
    if (!done)
        ShowPrintFailure();
    return done;
}
