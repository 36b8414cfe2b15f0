// Writing a print document as a PDF file through CPdfWriter.
#include "print/PrintDocument.h"

#include "print/PdfFileData.h"
#include "print/PdfWriter.h"
#include "print/Saturate.h"

#include "foundation/FileDialogs.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"

#include "platform/core/File.h"
#include "platform/gui/painting/GdiTypes.h"

#include <cmath>
#include <limits>

namespace {

constexpr UINT IDS_PDF_FILE = 29021;

// Same mapping as the screen's, without the device clamp. A NaN result falls back to the origin,
// and other values saturate to int.
int MapCoordinate(int origin, int value, double scale)
{
    const double v = static_cast<double>(origin) + std::trunc(static_cast<double>(value) * scale);
    return std::isnan(v) ? origin : SaturatingTruncate(v);
}

// The one file all PDF-page elements name when the document holds nothing else
// (page breaks aside); empty otherwise.
CString GetSolePdfFile(const CPrintDocument& doc)
{
    // File names are compared with letter case. For example, a.pdf, a break and a.pdf give a.pdf,
    // while a.pdf and A.pdf, or any line or text element, give an empty string.
    CString file;
    bool any = false;
    for (int i = 0; i < doc.GetElementCount(); ++i) {
        const CPrintElement* e = doc.GetElement(i);
        if (!e || e->m_kind == elementPageBreak)
            continue;
        if (e->m_kind != elementPdfPage)
            return CString();
        if (any && e->m_fileName != file)
            return CString();
        file = e->m_fileName;
        any = true;
    }
    return any ? file : CString();
}

// Copies a file whole; a target that cannot be written completely keeps what it
// held. On failure failedFile is the one that failed.
BOOL CopyWholeFile(const CString& source, const CString& target, CString& failedFile)
{
    std::vector<BYTE> data;
    // failedFile names the source while reading and the target while writing, so the error shown
    // names the file that failed.
    failedFile = source;
    if (!ReadFileBytes(source, data))
        return FALSE;
    failedFile = target;
    return WriteWholeFile(target, std::string(data.begin(), data.end())) ? TRUE : FALSE;
}

// Keeps everything up to and including the last backslash, slash or colon. For example,
// dir\out.pdf gives dir\, and a bare out.pdf gives an empty string.
CString FolderOf(const CString& path)
{
    CString folder = path;
    while (!folder.IsEmpty()) {
        const char last = folder[folder.GetLength() - 1];
        if (last == '\\' || last == '/' || last == ':')
            break;
        folder = folder.Left(folder.GetLength() - 1);
    }
    return folder;
}

} // namespace

BOOL CPrintDocument::SaveAsPdf(BOOL landscape, const CString& path, BOOL alwaysAsk, BOOL fit)
{
    // A document made only of pages from one PDF file is saved by copying that file unchanged.
    // Anything else is rendered before the user is asked for a name, so a failed render never
    // shows the dialog.
    const CString solePdf = GetSolePdfFile(*this);
    CPdfWriter writer;
    if (solePdf.IsEmpty() && !RenderToPdf(writer, landscape, 1, fit))
        return FALSE;

    CString target;
    // The given path is used directly only when asking is not forced; otherwise it seeds the save
    // dialog.
    if (!alwaysAsk && !path.IsEmpty()) {
        target = path;
    } else {
        CString kind;
        LoadTranslatedString(kind, IDS_PDF_FILE);
        CString filter;
        filter.Format("%s (*.pdf)|*.pdf||", kind.GetString());
        CString fileName = path;
        if (!ShowSaveFileDialog(filter, "", "pdf", fileName, target) || target.IsEmpty())
            return FALSE;
    }

    CString failedFile = target;
    // Only a successful save moves m_lastPdfFolder.
    const BOOL saved = solePdf.IsEmpty() ? writer.Save(target) : CopyWholeFile(solePdf, target, failedFile);
    if (saved)
        m_lastPdfFolder = FolderOf(target);
    else
        ShowFileError(failedFile); // a full disk, a folder that cannot be written
    return saved;
}

BOOL CPrintDocument::RenderToPdf(CPdfWriter& writer, BOOL landscape, int ascii85, BOOL fit)
{
    // The page is A4 in PDF units by default. With fit, it takes the extent's size scaled by the
    // same ratios; for example, a portrait extent of 2100 x 1485 gives 595 x (1485 x 842 / 2970 =
    // 421), a half-height page.
    int width = landscape ? 842 : 595;
    int height = landscape ? 595 : 842;
    if (fit) {
        const long long extentWidth = static_cast<long long>(m_extentRight) - m_extentLeft;
        const long long extentHeight = static_cast<long long>(m_extentBottom) - m_extentTop;
        if (landscape) {
            width = static_cast<int>(extentWidth * 842 / 2970);
            height = static_cast<int>(extentHeight * 595 / 2100);
        } else {
            width = static_cast<int>(extentWidth * 595 / 2100);
            height = static_cast<int>(extentHeight * 842 / 2970);
        }
    }
    writer.NewDocument(width, height);
    writer.SetTextFit(m_pdfTextFit);
    writer.SetAscii85(ascii85);
    // Maps the document onto the whole PDF page, centred, so element coordinates come out in the
    // writer's page units.
    FitPage(fitCentered, 0, 0, width, height);

    // Images and fonts are registered before any page content. Each cached image with a file gets
    // its PDF id in m_pdfImageId for RenderElementToPdf; an entry without a file keeps the id it
    // had.
    for (int i = 0; i < GetImageCount(); ++i) {
        CPrintImageEntry* entry = GetImageEntryAt(i);
        if (entry && !entry->m_fileName.IsEmpty())
            entry->m_pdfImageId = writer.AddImage(entry->m_fileName);
    }
    for (int i = 0; i < GetElementCount(); ++i) {
        const CPrintElement* e = GetElement(i);
        if (e && e->m_kind == elementText)
            writer.AddFont(e->m_fontName, e->m_bold);
    }

    // A PDF-page element brings all pages of its file, so only the one for page 1
    // is drawn, and a page break before it would leave an empty page.
    auto isMergedPdfPage = [&](int index) {
        const CPrintElement* e = GetElement(index);
        return e && e->m_kind == elementPdfPage && e->m_pageNumber == 1;
    };
    // Elements reach PDF only with output modes 0 and 2. PDF-page elements other than page 1 of
    // their file are skipped, since the merge brings every page.
    for (int i = 0; i < GetElementCount(); ++i) {
        CPrintElement* e = GetElement(i);
        if (!e)
            continue;
        if (e->m_kind == elementPageBreak) {
            if (!isMergedPdfPage(i + 1))
                writer.NewPage();
            continue;
        }
        if (e->m_kind == elementPdfPage && e->m_pageNumber != 1)
            continue;
        if (e->m_outputMode == outputEverywhere || e->m_outputMode == outputScreenAndPdf)
            RenderElementToPdf(writer, *e);
    }
    // The last page is appended explicitly after the loop.
    writer.AppendCurrentPage();
    if (writer.IsUsingLibrary()) {
        // Outlines are added only when the writer uses its library, each title taking the page at
        // the same index in m_outlinePages.
        for (INT_PTR i = 0; i < m_outlineTitles.GetSize(); ++i)
            writer.AddOutline(m_outlineTitles.GetAt(i), static_cast<int>(m_outlinePages.GetAt(i)));
    }
    return writer.Finish();
}

void CPrintDocument::RenderElementToPdf(CPdfWriter& writer, CPrintElement& element)
{
    // Corners use m_scale and m_placedRect from the FitPage call in RenderToPdf.
    const int x1 = MapCoordinate(m_placedRect.left, element.m_x1, m_scale);
    const int y1 = MapCoordinate(m_placedRect.top, element.m_y1, m_scale);
    const int x2 = MapCoordinate(m_placedRect.left, element.m_x2, m_scale);
    const int y2 = MapCoordinate(m_placedRect.top, element.m_y2, m_scale);
    const COLORREF color = element.m_color;
    switch (element.m_kind) {
    case elementLine:
        // Outlines in the screen-only colour are dropped; fills keep whatever colour they have.
        if (color == kScreenOnlyColor)
            return;
        writer.SetLineColor(color);
        writer.DrawLine(x1, y1, x2, y2);
        return;
    case elementRectangle:
        if (color == kScreenOnlyColor)
            return;
        writer.SetLineColor(color);
        writer.DrawBox(x1, y1, x2, y2);
        return;
    case elementRoundedRectangle:
        if (color == kScreenOnlyColor)
            return;
        writer.SetLineColor(color);
        writer.DrawRoundedBox(x1, y1, x2, y2);
        return;
    case elementFilledRectangle:
        writer.FillBox(color, x1, y1, x2, y2);
        return;
    case elementFramedFilledRectangle:
        writer.SetLineColor(0);
        writer.DrawBox(x1, y1, x2, y2);
        // The fill is inset one unit inside the black box.
        writer.FillBox(color, x1 + 1, y1 + 1, x2 - 1, y2 - 1);
        return;
    case elementText: {
        writer.SelectFont(element.m_fontName, element.m_bold, element.m_fontSize);
        writer.SetTextColor(color);
        // Any non-zero decoration underlines here, 3 included; this path has no strike-out.
        writer.SetTextUnderline(element.m_decoration != 0);
        RECT box{x1, y1, x2, y2};
        writer.DrawTextBox(element.m_text, box, element.m_format | DT_NOPREFIX, element.m_linkPage);
        return;
    }
    case elementImage: {
        if (element.m_imageId <= 0)
            return;
        const int pdfId = GetImage(element.m_imageId).m_pdfImageId;
        if (pdfId <= 0)
            return;
        // Images and web links take a corner plus width and height, not two corners.
        writer.DrawImage(pdfId, x1, y1, x2 - x1, y2 - y1);
        if (!element.m_webLink.IsEmpty())
            writer.AddWebLink(element.m_webLink, x1, y1, x2 - x1, y2 - y1);
        return;
    }
    case elementModuleMatrix:
        // Drawn from m_text, with the box width as its side, not from m_modules.
        writer.DrawQRCode(x2 - x1, element.m_text, x1, y1);
        return;
    case elementPdfPage:
        writer.MergePdfFile(element.m_fileName, element.m_text, element.m_fontSize);
        return;
    default:
        // Ellipses and pies have no PDF form.
        return;
    }
}
