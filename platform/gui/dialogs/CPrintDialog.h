// The print dialog, MFC-shaped: flags and page numbers in m_pd, the printer and
// orientation in the DEVMODE of GetDevMode(). DoModal shows the system's print
// dialog; a hook replaces it (tests, scripted runs). Without a hook and without a
// display no dialog can be answered, so DoModal gives IDCANCEL there.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "platform/gui/painting/GdiTypes.h"
#include "platform/gui/printing/Printing.h"

#include <functional>

class CWnd;

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_NOWARNING = 0x00000080;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;
constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

struct PRINTDLG {
    CWnd* hwndOwner = nullptr;
    // With PD_RETURNDC, the chosen printer's DC after IDOK.
    HDC hDC = nullptr;
    DWORD Flags = 0;
    // After IDOK PD_PAGENUMS tells that the range nFromPage..nToPage was chosen.
    WORD nFromPage = 0;
    WORD nToPage = 0;
    WORD nMinPage = 0;
    WORD nMaxPage = 0;
    WORD nCopies = 1;
};

class CPrintDialog {
public:
    explicit CPrintDialog(BOOL printSetupOnly,
                          DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                        PD_NOSELECTION,
                          CWnd* parent = nullptr);
    // Releases a DC that GetPrinterDC never handed out.
    ~CPrintDialog();
    CPrintDialog(const CPrintDialog&) = delete;
    CPrintDialog& operator=(const CPrintDialog&) = delete;

    // IDOK or IDCANCEL. With PD_RETURNDC, OK comes only with a DC.
    INT_PTR DoModal();
    // The default printer without a dialog (with its DC for PD_RETURNDC); FALSE when there is none.
    BOOL GetDefaults();

    // The DC made for the choice; the caller owns it from now on.
    HDC GetPrinterDC();
    // A further DC for the chosen printer and settings, owned by the caller.
    HDC CreatePrinterDC();

    // The settings: orientation preset before DoModal, the choice after it.
    DEVMODE* GetDevMode() { return &m_devMode; }
    CString GetDeviceName() const { return m_devMode.dmDeviceName; }
    CString GetDriverName() const { return "WINSPOOL"; }
    CString GetPortName() const { return CString(); }
    int GetCopies() const { return m_devMode.dmCopies; }
    BOOL PrintAll() const { return (m_pd.Flags & (PD_PAGENUMS | PD_SELECTION)) == 0; }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    int GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
    int GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }

    PRINTDLG m_pd;

private:
    void ReleaseDC();

    DEVMODE m_devMode;
    BOOL m_printSetupOnly;
    bool m_dcHandedOut = false;
};

// Why the calling thread's last print dialog ended without OK: 0 when the user
// cancelled it, PDERR_CREATEICFAILURE when the chosen printer could not be opened.
constexpr DWORD PDERR_CREATEICFAILURE = 0x100A;
DWORD CommDlgExtendedError();

namespace Platform {

// Replaces the print dialog: called with the dialog's request (flags, page
// numbers, preset settings) and answers IDOK or IDCANCEL. On IDOK it may set
// PD_PAGENUMS with nFromPage/nToPage, the printer (dmDeviceName, empty for the
// default one), orientation and copies; the DC is then made as for a real choice.
// Returns the previous hook; an empty one restores the system dialog.
using PrintDialogHook = std::function<INT_PTR(PRINTDLG& pd, DEVMODE& devMode)>;
PrintDialogHook SetPrintDialogHook(PrintDialogHook hook);

} // namespace Platform
