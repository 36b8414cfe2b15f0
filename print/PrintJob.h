// What the program's print jobs share: the print dialog with the program's
// options and the name printer queues show for a job.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "platform/gui/painting/GdiTypes.h"

class CWnd;

// The printer and pages the user chose.
struct PrintJobChoice {
    // The printer's DC; the caller owns it.
    HDC dc = nullptr;
    bool pageRange = false;
    // 0-based and inclusive, when pageRange is set.
    int firstPage = 0;
    int lastPage = 0;
    // The dialog was answered with a printer that could not be opened.
    bool printerUnusable = false;
};

// The print dialog with print-to-file hidden, no selection and copies made by the
// printer, preset to landscape or portrait. maxPage of 1 or more offers the pages
// 1 to maxPage; 0 offers no page numbers. False on cancel and when the chosen
// printer cannot be opened (choice.printerUnusable).
bool ChoosePrinter(CWnd* parent, BOOL landscape, int maxPage, PrintJobChoice& choice);

// Tells the user that a print job could not be done (no usable printer, or the
// printer refused the job), so a failed print is never taken for a printed one.
void ShowPrintFailure();

// The application title.
CString GetPrintJobTitle();
