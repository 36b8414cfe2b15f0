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
};

// The print dialog with print-to-file hidden, no selection and copies made by the
// printer, preset to landscape or portrait. maxPage of 1 or more offers the pages
// 1 to maxPage; 0 offers no page numbers. False on cancel.
bool ChoosePrinter(CWnd* parent, BOOL landscape, int maxPage, PrintJobChoice& choice);

// The application title.
CString GetPrintJobTitle();
