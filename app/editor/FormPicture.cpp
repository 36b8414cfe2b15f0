/*
 * Draws the receipt editor's picture of the printed form and fits the rate field into it. Each
 * drawing function first sets the shared layout mapping from design coordinates to dialog pixels
 * with the given factors and vertical offset, then converts design rectangles through
 * LayoutCoordsToScreenRect. DrawFormPicture reads the rate field's window position on each paint,
 * so the plus follows wherever PlaceVatRateOnFormPicture last moved the field. Whether the
 * currency and cent parts are drawn follows the stored print-cents setting, read on every paint.
 * The small helpers show or hide a form control and give form edits their background brush.
 */
#include "app/editor/FormPicture.h"

#include "app/editor/TolvaneDlg.h"
#include "foundation/Language.h"
#include "foundation/TextHelpers.h"
#include "platform/gui/painting/CDC.h"
#include "print/LayoutMapping.h"
#include "records/Stammdaten.h"
#include "ui/NewDialog.h"
#include "ui/ddx/MoneyText.h"

#include <algorithm>
#include <climits>

namespace {

constexpr COLORREF kFormTextColor = 0x999999;
constexpr COLORREF kFormLineColor = 0xADADAD;
// The form's "MwSt." (string 184): its line and the right edge it ends at, in
// design coordinates; the rate field and the plus before it keep this gap.
constexpr UINT IDS_TOLVANE_VAT_LABEL = 184;
constexpr int kVatLabelTop = 50;
constexpr int kVatLabelRight = 313;
constexpr int kVatFieldGap = 2;
// The cent box: right of its line at 415, with a pixel of room.
constexpr int kCentBoxLeft = 417;

// Returns the translated text of a string id as a new CString; every label drawn on the form comes
// through here.
CString LoadText(UINT id)
{
    CString s;
    LoadTranslatedString(s, id);
    return s;
}

} // namespace

// The ratio of actual to design size, with every factor from 0.95 to 1.05 inclusive taken as
// exactly 1.0: a width of 490 for a design width of 482 gives about 1.017 and is drawn at 1.0,
// while 520 gives about 1.079 and is kept.
double SnappedFormScale(int size, int designSize)
{
    const double f = static_cast<double>(size) / designSize;
    return f >= 0.95 && f <= 1.05 ? 1.0 : f;
}

void PlaceVatRateOnFormPicture(CWnd* dialog, double scaleX, double scaleY, int offsetY)
{
    // A null dialog is tolerated as well; without a rate field nothing is moved.
    CWnd* field = dialog != nullptr ? dialog->GetDlgItem(kFormVatRateField) : nullptr;
    if (field == nullptr)
        return;
    CClientDC dc(dialog);
    // The mapping is shared state, set here so the rectangles below are converted with this
    // dialog's factors; the x offset is 0, only the band above the form shifts the picture down.
    SetLayoutScreenMapping(scaleX, scaleY, 0, offsetY);
    CFont f8;
    // The label is measured in the same 8-point Arial that DrawFormPicture draws it with, so
    // labelLeft is where the right-aligned label really begins.
    f8.CreatePointFont(80, "Arial", &dc);
    CFont* oldFont = dc.SelectObject(&f8);
    const RECT label = LayoutCoordsToScreenRect(0, kVatLabelTop, kVatLabelRight, kTolvaneFormHeight);
    // A right-aligned label starts at its mapped right edge minus its own text width.
    const int labelLeft = label.right - dc.GetTextExtent(LoadText(IDS_TOLVANE_VAT_LABEL)).cx;
    // The rates are measured in the field's own font; a field without one is measured in the
    // 8-point font still selected.
    if (CFont* font = field->GetFont())
        dc.SelectObject(font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // The widest rates the exchange takes (FitsInCents): the ends of its range.
    int widest = 0;
    for (int rate : {-INT_MAX, INT_MAX})
        widest = std::max(widest, static_cast<int>(dc.GetTextExtent(FormatMoneyText(rate, "%")).cx));
    // The field's width comes from CNewDialog::WidthNeeded, given the widest rate text, the width
    // of a "0" and the metrics of the field's font.
    const int needed = CNewDialog::WidthNeeded(widest, dc.GetTextExtent("0", 1).cx, true, false, tm);
    // The previous font goes back into the DC before the fonts made here are destroyed.
    dc.SelectObject(oldFont);
    CRect r;
    field->GetWindowRect(&r);
    dialog->ScreenToClient(&r);
    // Only the horizontal place changes: the field keeps its template top and height, and its
    // right edge ends kVatFieldGap pixels before the label's first letter.
    r.right = labelLeft - kVatFieldGap;
    r.left = r.right - needed;
    field->MoveWindow(&r, TRUE);
}

void DrawFormPicture(CDC* dc, CWnd* dialog, double scaleX, double scaleY, int offsetY)
{
    if (dc == nullptr || dialog == nullptr)
        return;
    SetLayoutScreenMapping(scaleX, scaleY, 0, offsetY);
    const int R = kTolvaneFormWidth;
    const int B = kTolvaneFormHeight;
    // Read on each paint, so a changed setting shows at the next repaint.
    const bool printCents = CStammdaten().GetPrintCents() != 0;

    dc->SetTextColor(kFormTextColor);
    dc->SetBkMode(TRANSPARENT);
    // A transparent background and a null brush let text and lines lie over the dialog's painted
    // background without filling anything.
    dc->SelectStockObject(NULL_BRUSH);
    CFont f8, f9b, f9, f6;
    f8.CreatePointFont(80, "Arial", dc);
    // These two take a negative height, a character height of 9 logical units, while f8 and f6 are
    // point sizes converted for this DC.
    f9b.CreateFont(-9, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    f9.CreateFont(-9, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    // 59 tenths of a point: a 5.9-point font.
    f6.CreatePointFont(59, "Arial", dc);
    CFont* oldFont = dc->SelectObject(&f8);

    // Every label box runs from its design top down to the form's bottom B, so wrapped text has
    // room; shiftY moves the box down in screen pixels after mapping, and DT_NOPREFIX keeps an
    // ampersand literal.
    auto text = [&](CFont& font, const CString& s, int left, int top, int right, UINT format, int shiftY = 0) {
        RECT r = LayoutCoordsToScreenRect(left, top, right, B);
        r.top += shiftY;
        dc->SelectObject(&font);
        dc->DrawText(s, &r, format | DT_NOPREFIX);
    };
    CString number = LoadText(186);
    number.MakeUpper();
    text(f8, LoadText(183), 0, 27, 311, DT_RIGHT);
    // The plus stands just before the rate field, wherever that lies.
    if (CWnd* rate = dialog->GetDlgItem(kFormVatRateField)) {
        CRect field;
        rate->GetWindowRect(&field);
        dialog->ScreenToClient(&field);
        // Only the left, top and bottom come from the mapping; the right edge is set from the
        // field so the plus ends kVatFieldGap pixels before it.
        RECT r = LayoutCoordsToScreenRect(0, 49, 0, B);
        r.right = field.left - kVatFieldGap;
        dc->SelectObject(&f8);
        dc->DrawText("+", &r, DT_RIGHT | DT_NOPREFIX);
    }
    text(f8, LoadText(IDS_TOLVANE_VAT_LABEL), 0, kVatLabelTop, kVatLabelRight, DT_RIGHT);
    text(f8, LoadText(185), 0, 73, 311, DT_RIGHT);
    text(f9b, number, 26, 73, R, DT_LEFT);
    // With cents printed, the smaller text starts 5 pixels lower.
    if (printCents)
        text(f6, LoadText(209), 25, 103, 100, DT_WORDBREAK, 5);
    else
        text(f6, LoadText(193), 25, 103, 100, DT_WORDBREAK);
    text(f8, LoadText(187), 25, 147, 100, DT_WORDBREAK);
    text(f8, LoadText(188), 24, 171, 100, DT_WORDBREAK);
    text(f9, LoadText(189), 25, 221, 120, DT_WORDBREAK);
    text(f8, LoadText(190), 24, 235, 120, DT_WORDBREAK);
    text(f8, LoadText(191), 25, 264, R, DT_WORDBREAK);
    text(f8, LoadText(192), 213, 264, R, DT_WORDBREAK);
    if (printCents) {
        // The currency symbol ends at design x 410, left of the cent line drawn at 415.
        text(f6, GetCurrencySymbol(), 0, 109, 410, DT_RIGHT | DT_WORDBREAK);
        // The cent word stays in its box right of the line at 415, as on the
        // printed form: a longer one ("centimes", "c\xE9ntimos") gets a smaller font.
        const CString centWord = CStammdaten().GetCentWord();
        const RECT box = LayoutCoordsToScreenRect(kCentBoxLeft, 109, 447, B);
        dc->SelectObject(&f6);
        const int available = box.right - box.left;
        // An empty cent word measures 0, so no fitted font is made for it.
        const int width = centWord.IsEmpty() ? 0 : static_cast<int>(dc->GetTextExtent(centWord).cx);
        CFont fitted;
        LOGFONT lf{};
        // The height shrinks by available over width: lfHeight -8, a box of 30 and a word of 40
        // give -8 * 30 / 40 = -6. The product is taken in 64 bits; a result that rounds to 0
        // becomes 1 with the original sign, and lfWidth 0 lets the font mapper pick a width for
        // the new height.
        if (width > available && available > 0 && f6.GetLogFont(&lf)) {
            const int height = static_cast<int>(static_cast<long long>(lf.lfHeight) * available / width);
            lf.lfHeight = height != 0 ? height : (lf.lfHeight < 0 ? -1 : 1);
            lf.lfWidth = 0;
            fitted.CreateFontIndirect(&lf);
        }
        // The fitted font is used only when it was created; otherwise the word keeps f6.
        text(fitted.GetSafeHandle() != nullptr ? fitted : f6, centWord, kCentBoxLeft, 109, 447, DT_RIGHT | DT_SINGLELINE);
    }
    dc->SelectObject(oldFont);

    CPen pen(PS_SOLID, 1, kFormLineColor);
    CPen* oldPen = dc->SelectObject(&pen);
    auto hline = [&](int y, int x1, int x2) {
        // A horizontal line maps y as both top and bottom and uses only the left, top and right of
        // the result.
        RECT r = LayoutCoordsToScreenRect(x1, y, x2, y);
        dc->MoveTo(r.left, r.top);
        dc->LineTo(r.right, r.top);
    };
    auto vline = [&](int x, int y1, int y2) {
        RECT r = LayoutCoordsToScreenRect(x, y1, x, y2);
        dc->MoveTo(r.left, r.top);
        dc->LineTo(r.left, r.bottom);
    };
    // The first rule is split, leaving a gap between design x 310 and 320.
    hline(93, 25, 310);
    hline(93, 320, 447);
    hline(107, 102, 447);
    hline(133, 102, 447);
    hline(163, 25, 447);
    hline(218, 25, 447);
    hline(261, 25, 447);
    vline(203, 263, 323);
    // The cent divider spans the box between the rules at 107 and 133, drawn only when cents are
    // printed.
    if (printCents)
        vline(415, 109, 133);
    dc->SelectObject(oldPen);
}

void ShowFormControl(CWnd* dialog, int id, bool show)
{
    if (CWnd* c = dialog->GetDlgItem(id))
        c->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

HBRUSH FormFieldColors(CDC* dc, CBrush& brush)
{
    // The brush is made on the first call and kept in the caller's CBrush, so each later call
    // reuses it; the caller's brush must live as long as the controls are coloured with it.
    if (!brush.GetSafeHandle())
        brush.CreateSolidBrush(kFormFieldColor);
    dc->SetBkColor(kFormFieldColor);
    return brush;
}
