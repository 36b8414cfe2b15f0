// The receipt editor's picture of the printed form, shared with the blank form
// dialog: grey labels and lines in the form's design space (kTolvaneFormWidth
// by kTolvaneFormHeight pixels), scaled into the dialog and shifted down by the
// dialog's own band above the form. The rate field (1004) of either dialog
// sits between the drawn plus and the drawn "MwSt.".
#pragma once

#include "platform/core/Types.h"
#include "platform/gui/painting/GdiTypes.h"

class CBrush;
class CDC;
class CWnd;

// The rate field that both dialogs place on the form.
constexpr int kFormVatRateField = 1004;
// The pale colour of the fields typed into on the form (and of the blank form's bands).
constexpr COLORREF kFormFieldColor = 0xFFF5EB;

// Shows or hides a control of the dialog; nothing for a missing one.
void ShowFormControl(CWnd* dialog, int id, bool show);
// The colours of an edit on the form: its brush (made on first use) and background.
HBRUSH FormFieldColors(CDC* dc, CBrush& brush);

// A factor close to 1 is taken as 1, so a form of nearly its design size is
// drawn at its design size and the edits placed on it line up exactly.
double SnappedFormScale(int size, int designSize);

// The labels and lines of the form; the plus stands just before the dialog's rate field.
void DrawFormPicture(CDC* dc, CWnd* dialog, double scaleX, double scaleY, int offsetY);
// The rate field as wide as the widest rate the exchange takes, ending just
// before the drawn "MwSt.".
void PlaceVatRateOnFormPicture(CWnd* dialog, double scaleX, double scaleY, int offsetY);
