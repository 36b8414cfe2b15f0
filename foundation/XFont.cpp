/*
 * Creates fonts by way of a probe. A point font is made only to obtain its LOGFONT; the charset
 * rule switches to the Central European set when the current language is 6, bold raises the
 * weight, and the final font is built from that LOGFONT. The free functions zero their output
 * first and build a temporary UI font to read metrics or a LOGFONT, so a failed creation leaves
 * zeros.
 */
#include "foundation/XFont.h"

#include "foundation/Language.h"
#include "foundation/WinHelpers.h"

#include "platform/gui/painting/CDC.h"

namespace {

constexpr int kPolish = 6;

void ApplyCharsetRule(LOGFONT& lf)
{
    if (g_CurrentLanguage == kPolish)
        lf.lfCharSet = EASTEUROPE_CHARSET;
}

} // namespace

BOOL CXFont::CreateLocalized(int size, LPCTSTR faceName, CDC* dc, bool bold)
{
    CFont probe;
    if (!probe.CreatePointFont(size, faceName, dc))
        return FALSE;
    LOGFONT lf;
    probe.GetLogFont(&lf);
    // The probe is deleted before the real font is created from its LOGFONT.
    probe.DeleteObject();
    ApplyCharsetRule(lf);
    if (bold)
        lf.lfWeight = FW_BOLD;
    return CreateFontIndirect(&lf);
}

BOOL CXFont::CreateLocalizedPointFont(int size, LPCTSTR faceName, CDC* dc)
{
    return CreateLocalized(size, faceName, dc, false);
}

BOOL CXFont::CreateLocalizedBoldPointFont(int size, LPCTSTR faceName, CDC* dc)
{
    return CreateLocalized(size, faceName, dc, true);
}

BOOL CXFont::CreateLocalizedFontIndirect(const LOGFONT* lf)
{
    if (lf == nullptr)
        return FALSE;
    LOGFONT copy = *lf;
    ApplyCharsetRule(copy);
    return CreateFontIndirect(&copy);
}

void GetPointFontMetrics(TEXTMETRIC* tm, int size, LPCTSTR faceName)
{
    if (tm == nullptr)
        return;
    *tm = TEXTMETRIC{};
    CString face = faceName != nullptr && *faceName != '\0' ? CString(faceName) : GetUiFontName();
    CXFont font;
    if (!font.CreateLocalizedPointFont(size, face, nullptr))
        return;
    // A client DC for a null window is the screen. The font is selected only to read metrics, and
    // the old font is restored before the font is deleted.
    CClientDC dc(nullptr);
    CFont* old = dc.SelectObject(&font);
    dc.GetTextMetrics(tm);
    dc.SelectObject(old);
    font.DeleteObject();
}

void GetUiPointFontLogFont(LOGFONT* lf, int size)
{
    if (lf == nullptr)
        return;
    *lf = LOGFONT{};
    CXFont font;
    if (!font.CreateLocalizedPointFont(size, GetUiFontName(), nullptr))
        return;
    font.GetLogFont(lf);
    font.DeleteObject();
}
