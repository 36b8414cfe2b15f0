// The receipt editor's picture of the printed form, shared with the blank form
// dialog: grey labels and lines in the form's design space (kTolvaneFormWidth
// by kTolvaneFormHeight pixels), scaled into the dialog and shifted down by the
// dialog's own band above the form. The rate field (1004) of either dialog
// sits between the drawn plus and the drawn "MwSt.".
#pragma once

#include "platform/core/Types.h"

class CDC;
class CWnd;

// The rate field that both dialogs place on the form.
constexpr int kFormVatRateField = 1004;

// A factor close to 1 is taken as 1, so a form of nearly its design size is
// drawn at its design size and the edits placed on it line up exactly.
double SnappedFormScale(int size, int designSize);

// The labels and lines of the form; the plus stands just before the dialog's rate field.
void DrawFormPicture(CDC* dc, CWnd* dialog, double scaleX, double scaleY, int offsetY);
// The rate field as wide as the widest rate the exchange takes, ending just
// before the drawn "MwSt.".
void PlaceVatRateOnFormPicture(CWnd* dialog, double scaleX, double scaleY, int offsetY);
