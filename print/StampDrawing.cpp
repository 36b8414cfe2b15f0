#include "print/StampDrawing.h"

#include "print/PrintDocument.h"

#include "records/Stempel.h"

#include "foundation/Folders.h"
#include "platform/gui/painting/GdiTypes.h"

#include <algorithm>
#include <climits>

namespace {

int ClampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN / 2, INT_MAX / 2));
}

// A receipt PDF cuts each text to the lines its box holds, at 1.2 times the size
// per line and in whole points of an 842-point page 2970 tenths high. The screen's
// line height is a little less, so a block measured with it alone would lose its
// last line in the PDF; one point more per line survives the rounding of the box.
long long PdfLinePitch(int size)
{
    const long long points = static_cast<long long>(size) + static_cast<long long>(size) * 200 / 1000 + 1;
    return (points * 2970 + 841) / 842;
}

} // namespace

BOOL DrawStamp(const CStempel& stamp, CPrintDocument& doc, int x, int y)
{
    if (stamp.GetKind() == CStempel::kindImage && !stamp.GetImageFile().IsEmpty())
        return DrawStampImage(stamp, doc, x, y, GetImageFilePath(stamp.GetImageFile()));
    if (stamp.GetKind() == CStempel::kindText && !stamp.GetText().IsEmpty())
        return DrawStampText(doc, x, y, stamp.GetText(), stamp.GetFontSize(), stamp.GetFontName(),
                             static_cast<COLORREF>(stamp.GetTextColor()));
    return FALSE;
}

BOOL DrawStampImage(const CStempel& stamp, CPrintDocument& doc, int x, int y, const CString& path)
{
    if (path.IsEmpty())
        return FALSE;
    const int id = doc.LoadImage(path);
    if (id <= 0)
        return FALSE;
    const CImage& image = doc.GetImage(id).m_image;
    // A file that does not decode still has a cache entry, but nothing to draw.
    if (image.IsNull() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return FALSE;
    const long long w = image.GetWidth();
    const long long h = image.GetHeight();

    long long left;
    long long top;
    long long width;
    long long height;
    if (stamp.GetAutoSize()) {
        const double scale = std::min(static_cast<double>(kStampBoxWidth) / static_cast<double>(w),
                                      static_cast<double>(kStampBoxHeight) / static_cast<double>(h));
        width = static_cast<long long>(static_cast<double>(w) * scale);
        height = static_cast<long long>(static_cast<double>(h) * scale);
        left = x + std::max(0LL, (kStampBoxWidth - width) / 2);
        top = y + std::max(0LL, (kStampBoxHeight - height) / 2);
    } else {
        // Stamp images are scanned at 300 dpi; at their own size they keep it.
        width = w * 254 / 300;
        height = h * 254 / 300;
        left = x + kStampBoxWidth - width;
        top = y + kStampBoxHeight - height;
    }
    doc.AddImage(id, ClampToInt(left), ClampToInt(top), ClampToInt(left + width), ClampToInt(top + height), SRCCOPY,
                 CString());
    return TRUE;
}

BOOL DrawStampText(CPrintDocument& doc, int x, int y, const CString& text, int size, const CString& fontName,
                   COLORREF color)
{
    CString plain = text;
    plain.Remove('\r');
    if (plain.IsEmpty())
        return FALSE;

    // Measured in the font the document has now, not in the stamp's font.
    int lineCount = 0;
    long long widest = 10;
    int start = 0;
    for (;;) {
        const int end = plain.Find('\n', start);
        const CString line = end < 0 ? plain.Mid(start) : plain.Mid(start, end - start);
        ++lineCount;
        widest = std::max<long long>(widest, doc.GetTextWidth(line, size, FALSE).cx);
        if (end < 0)
            break;
        start = end + 1;
    }
    const long long lineHeight = std::max<long long>(doc.GetAverageCharWidth(size, FALSE).cy, PdfLinePitch(size));
    const long long total = std::max(1, lineCount) * lineHeight;

    RECT box;
    box.left = ClampToInt(widest < kStampBoxWidth ? x + (kStampBoxWidth - widest) / 2 : x);
    box.right = ClampToInt(static_cast<long long>(x) + kStampBoxWidth);
    box.bottom = ClampToInt(static_cast<long long>(y) + kStampBoxHeight);
    box.top = ClampToInt(box.bottom - total);

    doc.SetTextColor(color);
    if (!fontName.IsEmpty())
        doc.m_fontName = fontName;
    return doc.AddText(plain, box, DT_NOPREFIX, size, FALSE) != nullptr;
}
