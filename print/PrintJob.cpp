/*
 * Shows the print dialog and turns the user's answer into a PrintJobChoice. It also supplies two
 * helpers that print jobs share: a failure message box and the job title. Each helper loads its
 * text from a resource and falls back to fixed text when the resource is missing or empty.
 */
#include "print/PrintJob.h"

#include "foundation/Language.h"
#include "foundation/MessageBox.h"

#include "platform/gui/dialogs/CPrintDialog.h"

#include <algorithm>

namespace {

constexpr UINT IDS_APP_TITLE = 57344;
constexpr UINT IDS_PRINT_FAILED = 29301;

} // namespace

bool ChoosePrinter(CWnd* parent, BOOL landscape, int maxPage, PrintJobChoice& choice)
{
    // Reset first, so every early return leaves the caller a choice with no DC and no page range.
    choice = PrintJobChoice();
    DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE | PD_NOSELECTION | PD_RETURNDC;
    if (maxPage < 1)
        flags |= PD_NOPAGENUMS;
    CPrintDialog dialog(FALSE, flags, parent);
    dialog.GetDevMode()->dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    if (maxPage >= 1) {
        // The dialog's page fields are WORDs, so a count of 70000 offers pages 1 to 65535.
        const WORD last = static_cast<WORD>(std::min(maxPage, 0xFFFF));
        dialog.m_pd.nMinPage = 1;
        dialog.m_pd.nMaxPage = last;
        dialog.m_pd.nFromPage = 1;
        dialog.m_pd.nToPage = last;
    }
    if (dialog.DoModal() != IDOK) {
        // A plain cancel sets no extended error, so only a failing dialog marks the printer
        // unusable.
        choice.printerUnusable = CommDlgExtendedError() != 0;
        return false;
    }
    choice.dc = dialog.GetPrinterDC();
    if (choice.dc == nullptr) {
        choice.printerUnusable = true;
        return false;
    }
    if (maxPage >= 1 && dialog.PrintRange()) {
        choice.pageRange = true;
        // The dialog counts from 1, so the pages 2 to 5 become 1 to 4 here.
        choice.firstPage = dialog.GetFromPage() - 1;
        choice.lastPage = dialog.GetToPage() - 1;
    }
    return true;
}

void ShowPrintFailure()
{
    CString text;
    if (!LoadTranslatedString(text, IDS_PRINT_FAILED) || text.IsEmpty())
        text = "<h1>Druckfehler</h1><br><br>Es wurde nichts gedruckt.";
    ShowMessageBox(text, MB_ICONEXCLAMATION, 0);
}

CString GetPrintJobTitle()
{
    CString title;
    if (!title.LoadString(IDS_APP_TITLE) || title.IsEmpty())
        title = "Tolvane4";
    return title;
}
