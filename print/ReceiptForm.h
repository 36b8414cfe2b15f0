// The receipt form: one 140 x 105 mm form of a receipt on an A4 page, with its
// frame, shaded fields, grey labels, the values in black and the company stamp,
// once or with its copy on the lower half. The receipt record knows nothing of
// print documents, so the layout takes the receipt from outside.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

class CPrintDocument;
class CPrintElement;
class CTolvane;
class CWnd;

// What a form shows. Any value other than the first two draws an empty form.
enum ReceiptFormMode : int {
    // Every field of the receipt and its stamp.
    formComplete = 0,
    // For pre-printed blank forms: the VAT rate (when not 0), place, purpose and stamp.
    formDefaultsOnly = 1,
    // Frame, shading, lines, title and labels only.
    formEmpty = 2,
};

// Form size and the two places of a form on the page, in tenths of a millimetre.
constexpr int kReceiptFormWidth = 1400;
constexpr int kReceiptFormHeight = 1050;
constexpr int kReceiptFormLeft = 320;
constexpr int kReceiptUpperFormTop = 220;
constexpr int kReceiptLowerFormTop = 1720;

// A text element in the box (x1, y1)-(x2, y2) shifted by (X, Y), with DT_NOPREFIX
// added to the format. A one-line text (DT_SINGLELINE) first loses a point of
// size at a time while its built-in width is wider than the box, down to 5.
// Null for an empty text.
CPrintElement* AddFittedText(CPrintDocument& doc, int x1, int y1, int x2, int y2, const CString& text, UINT format,
                             int X, int Y, int size, BOOL bold);

// Adds one form with its top left corner at (X, Y). For PDF the stamp goes
// beneath everything else; for printing and previews on top.
void DrawReceiptForm(const CTolvane& receipt, CPrintDocument& doc, int X, int Y, int mode, BOOL forPdf);
// The form in the upper half of the page and, with "ZWEI" set, its copy in the
// lower half. Returns 1.
int DrawReceiptPage(const CTolvane& receipt, CPrintDocument& doc, int mode, BOOL forPdf);
// One complete form in the upper or the lower half of the page.
void DrawReceiptHalfPage(const CTolvane& receipt, CPrintDocument& doc, BOOL upper, BOOL forPdf);

// Prints the receipt's page portrait through the print dialog; TRUE when the
// job was completed.
BOOL PrintReceipt(const CTolvane& receipt, int mode, CWnd* parent);

// Writes the receipt's page as a portrait PDF file, each text cut to its box.
// The save dialog opens only for an empty path. TRUE when a file was written.
BOOL SaveReceiptAsPdf(const CTolvane& receipt, const CString& path);
