/*
 * Draws a receipt form into a print document in form units, offset by (X, Y). The form consists of
 * a frame of lines and shaded boxes, grey labels, then the receipt's values and an optional stamp.
 * Colours and the cent, number and total options are read from the stored settings at each
 * drawing. The mode decides what is filled in: formComplete draws every value, formDefaultsOnly
 * only the VAT rate (when not 0), place and purpose, and any other mode only the empty form.
 * DrawReceiptPage puts one or two forms on a page, which PrintReceipt sends to the printer and
 * SaveReceiptAsPdf to a PDF file.
 */
#include "print/ReceiptForm.h"

#include "print/PrintDocument.h"
#include "print/StampDrawing.h"

#include "records/Amounts.h"
#include "records/Stammdaten.h"
#include "records/Stempel.h"
#include "records/Tolvane.h"

#include "foundation/Language.h"
#include "foundation/TextHelpers.h"
#include "platform/gui/painting/GdiTypes.h"

#include <algorithm>
#include <climits>

namespace {

// DrawText formats of the form's texts.
constexpr UINT kRight = DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX;
constexpr UINT kLeft = DT_SINGLELINE | DT_NOPREFIX;
constexpr UINT kLeftMiddle = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
constexpr UINT kRightMiddle = DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
constexpr UINT kCentred = DT_CENTER | DT_SINGLELINE | DT_NOPREFIX;
constexpr UINT kCentredMiddle = DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
constexpr UINT kNotesFormat = DT_WORDBREAK | DT_NOPREFIX;

// Equal red, green and blue bytes, so the labels are grey.
constexpr COLORREF kLabelColor = 0x7F7F7F;
constexpr COLORREF kCurrencyColor = 0x646464;
constexpr int kPenWidth = 4;
constexpr int kTitleSize = 18;
constexpr int kSmallestTitleSize = 11;
// A title this wide no longer fits its box at the size tried.
constexpr int kTitleTooWide = 351;
constexpr int kValueSize = 11;
constexpr int kLabelSize = 8;
// The purpose is wrapped to this width, and shrinks no further than the size below.
constexpr int kPurposeWidth = 960;
constexpr int kSmallestPurposeSize = 6;
constexpr int kStampLeft = 610;
constexpr int kStampTop = 760;

// The stored options one drawing needs, read together so a form is drawn with one consistent set.
struct FormSettings {
    COLORREF lineColor;
    COLORREF backgroundColor;
    bool largerTotal;
    bool useNumber;
    bool printCents;
    CString centWord;
};

// Read at every drawing, so a change in the options shows at the next one.
FormSettings ReadSettings()
{
    CStammdaten settings;
    FormSettings s;
    s.lineColor = static_cast<COLORREF>(settings.GetLong(CStammdaten::kLineColor, CStammdaten::kDefaultLineColor));
    s.backgroundColor =
        static_cast<COLORREF>(settings.GetLong(CStammdaten::kBackgroundColor, CStammdaten::kDefaultBackgroundColor));
    s.largerTotal = settings.GetInt(CStammdaten::kLargerTotal, 0) != 0;
    // Unset, the number is shown and the total keeps the normal size.
    s.useNumber = settings.GetInt(CStammdaten::kUseNumber, 1) != 0;
    s.printCents = settings.GetPrintCents() != 0;
    s.centWord = settings.GetCentWord();
    return s;
}

CString Translated(UINT id)
{
    CString text;
    LoadTranslatedString(text, id);
    return text;
}

int ClampToInt(long long value)
{
    // Saturates instead of wrapping: 3,000,000,000 becomes 2,147,483,647.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// FormatAmount with a comma whatever separator it was given.
CString AmountText(long long cents)
{
    // An amount beyond the int range prints as its clamped value.
    CString text = FormatAmount(ClampToInt(cents));
    text.Replace('.', ',');
    return text;
}

void DrawStampOf(const CTolvane& receipt, CPrintDocument& doc, int X, int Y)
{
    // A stamp id of 0 or below means the receipt has no stamp.
    if (receipt.GetStampId() <= 0)
        return;
    CStempel stamp;
    // A stamp that fails to load is left out without notice.
    if (stamp.Load(receipt.GetStampId()))
        DrawStamp(stamp, doc, X + kStampLeft, Y + kStampTop);
}

void DrawFrame(CPrintDocument& doc, const FormSettings& s, int X, int Y)
{
    // These document fields are used by the Add calls that follow; the font set here is the one
    // the labels and values use.
    doc.m_lineColor = s.lineColor;
    doc.m_penWidth = kPenWidth;
    doc.m_fontName = "Arial";

    doc.AddRectangle(X, Y, X + kReceiptFormWidth, Y + kReceiptFormHeight);
    // The first shaded box holds net, VAT and gross (DrawAmounts); the second is the strip for the
    // amount in words.
    doc.AddFilledRectangle(X + 790, Y + 90, X + 1320, Y + 290, s.backgroundColor);
    doc.AddFilledRectangle(X + 330, Y + 320, X + 1320, Y + 390, s.backgroundColor);

    doc.AddLine(X + 330, Y + 320, X + 1320, Y + 320);
    doc.AddLine(X + 330, Y + 390, X + 1320, Y + 390);
    // These lines separate the net, VAT and gross rows that DrawAmounts fills.
    for (int y : {150, 220, 290})
        doc.AddLine(X + 790, Y + y, X + 1320, Y + y);
    doc.AddLine(X + 100, Y + 290, X + 750, Y + 290);
    for (int y : {470, 560, 640, 750})
        doc.AddLine(X + 100, Y + y, X + 1320, Y + y);
    // A vertical divider between the notes box (100 to 570) and the area that holds the stamp
    // (from 610).
    doc.AddLine(X + 580, Y + 750, X + 580, Y + 1010);
    doc.AddLine(X + 490, Y + 200, X + 610, Y + 200);
}

void DrawTitle(const CTolvane& receipt, CPrintDocument& doc, int X, int Y)
{
    CString title = receipt.GetTitle();
    int size = kTitleSize;
    if (title.IsEmpty()) {
        title = Translated(246);
    } else {
        // Shrinks one point at a time from 18 while the bold width reaches 351, stopping at 11;
        // the translated default title is not measured and keeps 18.
        while (size > kSmallestTitleSize && doc.GetTextWidth(title, size, TRUE).cx >= kTitleTooWide)
            --size;
    }
    // Without DT_SINGLELINE, AddFittedText does not shrink the text again, so the size chosen
    // above is kept.
    AddFittedText(doc, 100, 90, 450, 250, title, DT_NOPREFIX, X, Y, size, TRUE);
}

void DrawLabels(CPrintDocument& doc, const FormSettings& s, int X, int Y)
{
    AddFittedText(doc, 500, 110, 740, 160, Translated(183), kRight, X, Y, kLabelSize, FALSE);
    AddFittedText(doc, 470, 170, 740, 240, "+", kLeft, X, Y, kLabelSize, FALSE);
    CString vat;
    // "%%" yields a literal percent sign, so the label reads "% " followed by the translated word.
    vat.Format("%% %s", Translated(184).GetString());
    AddFittedText(doc, 500, 170, 740, 240, vat, kRight, X, Y, kLabelSize, FALSE);
    AddFittedText(doc, 500, 240, 740, 300, Translated(185), kRight, X, Y, kLabelSize, FALSE);
    // The number label appears only when DrawValues would also print the number.
    if (s.useNumber)
        AddFittedText(doc, 100, 240, 740, 300, Translated(186), kLeft, X, Y, kLabelSize, FALSE);
    AddFittedText(doc, 100, 440, 300, 550, Translated(187), kLeft, X, Y, kLabelSize, FALSE);
    AddFittedText(doc, 100, 530, 300, 600, Translated(188), kLeft, X, Y, kLabelSize, FALSE);
    AddFittedText(doc, 100, 650, 500, 750, Translated(189), kLeft, X, Y, kLabelSize, FALSE);
    AddFittedText(doc, 100, 700, 500, 800, Translated(190), kLeft, X, Y, kLabelSize, FALSE);
    AddFittedText(doc, 100, 760, 500, 850, Translated(191), kLeft, X, Y, kLabelSize, FALSE);
    AddFittedText(doc, 610, 760, 1300, 850, Translated(192), kLeft, X, Y, kLabelSize, FALSE);
    // Without cents beside the words the label says they are as in the amounts above.
    AddFittedText(doc, 100, 310, 300, 400, Translated(s.printCents ? 209 : 193), DT_NOPREFIX, X, Y, 6, FALSE);
}

CString RateText(int rate)
{
    // Rates are in hundredths: 1900 prints as "19", while 750 goes to FormatHundredths.
    if (rate % 100 == 0) {
        CString text;
        text.Format("%d", rate / 100);
        return text;
    }
    return FormatHundredths(rate);
}

void DrawAmounts(const CTolvane& receipt, CPrintDocument& doc, const FormSettings& s, int X, int Y)
{
    const long long gross = receipt.m_gross;
    // VAT is printed as gross minus net, so the two printed parts add up to the printed gross.
    const long long net = NetFromGross(receipt.m_gross, receipt.m_vatRate);
    AddFittedText(doc, 790, 90, 1300, 150, AmountText(net), kRightMiddle, X, Y, kValueSize, FALSE);
    AddFittedText(doc, 790, 150, 1300, 220, AmountText(gross - net), kRightMiddle, X, Y, kValueSize, FALSE);
    // The larger total uses size 14 in a taller box (210 to 300) instead of size 11 in 220 to 290.
    if (s.largerTotal)
        AddFittedText(doc, 790, 210, 1300, 300, AmountText(gross), kRightMiddle, X, Y, 14, FALSE);
    else
        AddFittedText(doc, 790, 220, 1300, 290, AmountText(gross), kRightMiddle, X, Y, kValueSize, FALSE);
}

void DrawAmountInWords(const CTolvane& receipt, CPrintDocument& doc, const FormSettings& s, int X, int Y)
{
    CString words;
    // Two leading spaces keep the words clear of the box's left edge.
    words.Format("  %s", AmountInWords(receipt.m_gross).GetString());
    // With cents, the words stop at 1190, which leaves the column from the divider at 1200 for the
    // cents.
    AddFittedText(doc, 340, 320, s.printCents ? 1190 : 1300, 390, words, kLeftMiddle, X, Y, kValueSize, FALSE);
    if (!s.printCents)
        return;
    doc.m_lineColor = s.lineColor;
    doc.AddLine(X + 1200, Y + 320, X + 1200, Y + 390);
    doc.SetTextColor(kCurrencyColor);
    // The currency symbol and cent word are small captions, right-aligned at the ends of their
    // boxes; the text colour is set back to black for the cents.
    AddFittedText(doc, 340, 322, 1190, 390, GetCurrencySymbol(), kRight, X, Y, 6, FALSE);
    AddFittedText(doc, 1200, 322, 1310, 390, s.centWord, kRight, X, Y, 6, FALSE);
    doc.SetTextColor(0);
    CString cents;
    // The last two digits of the gross in cents: 12345 prints as "45".
    cents.Format("%02d", receipt.m_gross % 100);
    AddFittedText(doc, 1200, 320, 1300, 390, cents, kCentredMiddle, X, Y, kValueSize, FALSE);
}

// The purpose on its two lines: split at its first line feed, else wrapped and
// made smaller until two lines hold it. Below size 7 it is not wrapped again,
// so a purpose too long for two lines at 7 shows its first two lines at 6.
void DrawPurpose(const CString& purpose, CPrintDocument& doc, int X, int Y)
{
    CString text = purpose;
    // Removing carriage returns lets CRLF text split at its line feed with nothing left at the end
    // of the first line.
    text.Remove('\r');
    if (text.IsEmpty())
        return;
    const int feed = text.Find('\n');
    // An explicit line break puts each part in its own box at size 11; AddFittedText still shrinks
    // either part to its width.
    if (feed >= 0) {
        AddFittedText(doc, 340, 480, 1300, 570, text.Left(feed), kLeftMiddle, X, Y, kValueSize, FALSE);
        const CString rest = text.Mid(feed + 1);
        if (!rest.IsEmpty())
            AddFittedText(doc, 340, 570, 1300, 650, rest, kLeftMiddle, X, Y, kValueSize, FALSE);
        return;
    }
    CStringArray lines;
    int size = kValueSize;
    int count = doc.WrapText(text, lines, kPurposeWidth, size, FALSE);
    // Example: three lines at 11 try 10, 9, 8 and 7; if three lines remain at 7, the size drops to
    // 6 and the size-7 lines are drawn at 6.
    while (count > 2 && size > kSmallestPurposeSize) {
        --size;
        if (size > kSmallestPurposeSize)
            count = doc.WrapText(text, lines, kPurposeWidth, size, FALSE);
    }
    if (count < 1)
        return;
    // AddFittedText adds DT_NOPREFIX and may shrink a line further to fit its 960-wide box.
    AddFittedText(doc, 340, 480, 1300, 570, lines.GetAt(0), DT_SINGLELINE | DT_VCENTER, X, Y, size, FALSE);
    if (count > 1)
        AddFittedText(doc, 340, 560, 1300, 650, lines.GetAt(1), DT_SINGLELINE | DT_VCENTER, X, Y, size, FALSE);
}

void DrawValues(const CTolvane& receipt, CPrintDocument& doc, const FormSettings& s, int X, int Y, int mode)
{
    const bool complete = mode == formComplete;
    const bool defaultsOnly = mode == formDefaultsOnly;
    // In defaults-only mode the rate is shown only when it is not 0.
    if (complete || (defaultsOnly && receipt.m_vatRate != 0))
        AddFittedText(doc, 490, 160, 610, 240, RateText(receipt.m_vatRate), kCentred, X, Y, 10, FALSE);
    if (complete) {
        DrawAmounts(receipt, doc, s, X, Y);
        if (s.useNumber) {
            CString number;
            number.Format("%ld", static_cast<long>(receipt.m_number));
            AddFittedText(doc, 160, 220, 500, 290, number, kLeftMiddle, X, Y, kValueSize, FALSE);
        }
        DrawAmountInWords(receipt, doc, s, X, Y);
        AddFittedText(doc, 340, 400, 1300, 470, receipt.GetPayer(), kLeftMiddle, X, Y, kValueSize, FALSE);
        // Notes go straight to AddText, so the offsets are applied here and the text wraps in its
        // box without shrinking.
        RECT notes{X + 100, Y + 820, X + 570, Y + 1030};
        doc.AddText(receipt.GetNotes(), notes, kNotesFormat, kValueSize, FALSE);
    }
    if (!complete && !defaultsOnly)
        return;
    CString place = receipt.GetPlace();
    // A complete form shows "place, date"; defaults-only shows the place alone.
    if (complete)
        place.Format("%s, %s", receipt.GetPlace().GetString(), receipt.GetDate().Format().GetString());
    AddFittedText(doc, 340, 670, 1300, 750, place, kLeftMiddle, X, Y, kValueSize, FALSE);
    DrawPurpose(receipt.GetPurpose(), doc, X, Y);
}

} // namespace

// For single-line formats, the size drops one point at a time, not below 5, until the device-free
// width fits x2 - x1; other formats keep their size. The box is offset by (X, Y) with each edge
// clamped to int, and DT_NOPREFIX is always added.
CPrintElement* AddFittedText(CPrintDocument& doc, int x1, int y1, int x2, int y2, const CString& text, UINT format,
                             int X, int Y, int size, BOOL bold)
{
    if (format & DT_SINGLELINE) {
        const long long width = static_cast<long long>(x2) - x1;
        while (size > 5 && doc.GetTextWidthNoDevice(text, size) > width)
            --size;
    }
    RECT box{ClampToInt(static_cast<long long>(X) + x1), ClampToInt(static_cast<long long>(Y) + y1),
             ClampToInt(static_cast<long long>(X) + x2), ClampToInt(static_cast<long long>(Y) + y2)};
    return doc.AddText(text, box, format | DT_NOPREFIX, size, bold);
}

void DrawReceiptForm(const CTolvane& receipt, CPrintDocument& doc, int X, int Y, int mode, BOOL forPdf)
{
    const FormSettings settings = ReadSettings();
    // The stamp is drawn only in the two modes that fill in values.
    const bool withStamp = mode == formComplete || mode == formDefaultsOnly;
    // A PDF image would hide the lines and texts under it, so there it goes first.
    if (forPdf && withStamp)
        DrawStampOf(receipt, doc, X, Y);

    DrawFrame(doc, settings, X, Y);
    // Title and labels are drawn in grey; the colour goes back to black before the values.
    doc.SetTextColor(kLabelColor);
    DrawTitle(receipt, doc, X, Y);
    DrawLabels(doc, settings, X, Y);
    doc.SetTextColor(0);
    DrawValues(receipt, doc, settings, X, Y, mode);

    // On screen and paper the stamp is drawn last, over the frame and texts.
    if (!forPdf && withStamp)
        DrawStampOf(receipt, doc, X, Y);
    // A text stamp leaves its font behind.
    doc.m_fontName = "Arial";
}

int DrawReceiptPage(const CTolvane& receipt, CPrintDocument& doc, int mode, BOOL forPdf)
{
    // Returns 1 whether one or two forms are drawn.
    DrawReceiptForm(receipt, doc, kReceiptFormLeft, kReceiptUpperFormTop, mode, forPdf);
    CStammdaten settings;
    // With two per sheet, the same receipt is drawn again in the lower half.
    if (settings.GetInt(CStammdaten::kTwoPerSheet, 0) != 0)
        DrawReceiptForm(receipt, doc, kReceiptFormLeft, kReceiptLowerFormTop, mode, forPdf);
    return 1;
}

void DrawReceiptHalfPage(const CTolvane& receipt, CPrintDocument& doc, BOOL upper, BOOL forPdf)
{
    // Always a complete form, and only in the chosen half.
    DrawReceiptForm(receipt, doc, kReceiptFormLeft, upper ? kReceiptUpperFormTop : kReceiptLowerFormTop, formComplete,
                    forPdf);
}

BOOL PrintReceipt(const CTolvane& receipt, int mode, CWnd* parent)
{
    CPrintDocument doc;
    DrawReceiptPage(receipt, doc, mode, FALSE);
    return doc.Print(FALSE, parent);
}

BOOL SaveReceiptAsPdf(const CTolvane& receipt, const CString& path)
{
    CPrintDocument doc;
    // A PDF is always drawn as a complete form and gets the stamp first (forPdf), whatever mode
    // the printed copy uses.
    DrawReceiptPage(receipt, doc, formComplete, TRUE);
    doc.m_pdfTextFit = 1;
    return doc.SaveAsPdf(FALSE, path, path.IsEmpty(), FALSE);
}
