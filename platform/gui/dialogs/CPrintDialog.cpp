/*
 * Runs the print dialog behind CPrintDialog and carries the answer back into m_pd and the DEVMODE.
 * DoModal releases any earlier DC and clears the thread's error. It then either calls the
 * installed hook on copies of both structures or, when a display can answer, shows QPrintDialog on
 * a printer opened for the preset device. Either way the page range is normalised and, with
 * PD_RETURNDC, a printer DC is made; if that fails, OK becomes IDCANCEL with
 * PDERR_CREATEICFAILURE. The dialog owns that DC until GetPrinterDC hands it out, and ReleaseDC
 * deletes it otherwise.
 */
#include "platform/gui/dialogs/CPrintDialog.h"

#include "platform/gui/printing/PrintingBridge_p.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPrintDialog>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace Platform {

namespace {

// A function-local static, so the hook exists on first use whatever the order of static
// initialisation; an empty std::function means no hook.
PrintDialogHook& Hook()
{
    static PrintDialogHook hook;
    return hook;
}

// Maps a CWnd to the QWidget that parents the dialog; null means no mapping, so
// ResolveDialogParent falls back to the active window.
DialogParentResolver g_parentResolver = nullptr;
// Set through SetPrintDialogShownOffscreen; when true, CanShowDialogs answers true even on the
// offscreen and minimal platforms.
bool g_shownOffscreen = false;

// Nobody can answer a dialog on these platforms; showing one would hang.
bool CanShowDialogs()
{
    // The platform name is known only once a QGuiApplication exists, so one is made first.
    EnsureGuiApplication();
    const QString platform = QGuiApplication::platformName();
    return g_shownOffscreen || (platform != "offscreen" && platform != "minimal");
}

} // namespace

// Returns the old hook so a caller can put it back later.
PrintDialogHook SetPrintDialogHook(PrintDialogHook hook) { return std::exchange(Hook(), std::move(hook)); }

void SetDialogParentResolver(DialogParentResolver resolver) { g_parentResolver = resolver; }

bool SetPrintDialogShownOffscreen(bool on) { return std::exchange(g_shownOffscreen, on); }

// The resolver is asked only for a non-null window, and a resolver answering null also falls
// through to the active window, which may itself be null and leave the dialog without a parent.
QWidget* ResolveDialogParent(CWnd* wnd)
{
    if (g_parentResolver != nullptr && wnd != nullptr)
        if (QWidget* w = g_parentResolver(wnd))
            return w;
    return QApplication::activeWindow();
}

} // namespace Platform

namespace {

// Per thread, so CommDlgExtendedError reports the last DoModal of the calling thread; DoModal sets
// it back to 0 at each start.
thread_local DWORD t_dialogError = 0;

// A range the dialog could not have offered is dropped; one outside the bounds is pulled in.
void NormaliseRange(PRINTDLG& pd)
{
    // The NO flags win: a range or selection bit set alongside them, for instance by a hook, is
    // cleared before the page numbers are looked at.
    if ((pd.Flags & PD_NOPAGENUMS) != 0)
        pd.Flags &= ~PD_PAGENUMS;
    if ((pd.Flags & PD_NOSELECTION) != 0)
        pd.Flags &= ~PD_SELECTION;
    if ((pd.Flags & PD_PAGENUMS) == 0)
        return;
    // Example: nMinPage 0, nMaxPage 5, nFromPage 7, nToPage 2 gives low 1 and high 5, so from is
    // clamped to 5 and to is clamped into 5..5, giving 5.
    const WORD low = std::max<WORD>(1, pd.nMinPage);
    // High is kept at least low so the clamp bounds stay ordered, as std::clamp requires.
    const WORD high = std::max<WORD>(low, pd.nMaxPage);
    pd.nFromPage = std::clamp<WORD>(pd.nFromPage, low, high);
    // To is clamped from the new nFromPage, so the range never runs backwards.
    pd.nToPage = std::clamp<WORD>(pd.nToPage, pd.nFromPage, high);
}

} // namespace

// Only flags and owner are taken; page numbers and DEVMODE keep their defaults until the caller
// sets them through m_pd and GetDevMode.
CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent) : m_printSetupOnly(printSetupOnly)
{
    m_pd.Flags = flags;
    m_pd.hwndOwner = parent;
}

CPrintDialog::~CPrintDialog()
{
    ReleaseDC();
}

void CPrintDialog::ReleaseDC()
{
    // A DC already handed out belongs to the caller and is only forgotten; either way hDC ends
    // null and the handed-out mark is reset.
    if (m_pd.hDC != nullptr && !m_dcHandedOut)
        Platform::DeleteDC(m_pd.hDC);
    m_pd.hDC = nullptr;
    m_dcHandedOut = false;
}

HDC CPrintDialog::GetPrinterDC()
{
    // Marks the DC as the caller's only when there is one, so the next ReleaseDC will not delete
    // it.
    if (m_pd.hDC != nullptr)
        m_dcHandedOut = true;
    return m_pd.hDC;
}

HDC CPrintDialog::CreatePrinterDC()
{
    // Builds a new DC from the current DEVMODE on each call, apart from m_pd.hDC.
    return Platform::CreatePrinterDC(m_devMode.dmDeviceName, &m_devMode);
}

BOOL CPrintDialog::GetDefaults()
{
    // Any earlier DC is released first, so a failed call leaves hDC null.
    ReleaseDC();
    const CString name = Platform::GetDefaultPrinterName();
    if (name.IsEmpty())
        return FALSE;
    m_devMode.dmDeviceName = name;
    if ((m_pd.Flags & PD_RETURNDC) != 0) {
        m_pd.hDC = Platform::CreatePrinterDC(name, &m_devMode);
        if (m_pd.hDC == nullptr)
            return FALSE;
    }
    return TRUE;
}

DWORD CommDlgExtendedError() { return t_dialogError; }

INT_PTR CPrintDialog::DoModal()
{
    // The previous DC goes first, so every return leaves either a freshly made DC or none.
    ReleaseDC();
    t_dialogError = 0;
    if (const Platform::PrintDialogHook& hook = Platform::Hook()) {
        // The hook works on copies; m_pd and m_devMode change only when it answers IDOK.
        PRINTDLG pd = m_pd;
        DEVMODE devMode = m_devMode;
        if (hook(pd, devMode) != IDOK)
            return IDCANCEL;
        // The owner is restored and any DC from the hook is dropped; the DC is made below as for
        // the real dialog.
        pd.hwndOwner = m_pd.hwndOwner;
        pd.hDC = nullptr;
        NormaliseRange(pd);
        // An empty device name from the hook stands for the default printer.
        if (devMode.dmDeviceName.IsEmpty())
            devMode.dmDeviceName = Platform::GetDefaultPrinterName();
        m_pd = pd;
        m_devMode = devMode;
        if ((m_pd.Flags & PD_RETURNDC) != 0) {
            m_pd.hDC = Platform::CreatePrinterDC(m_devMode.dmDeviceName, &m_devMode);
            if (m_pd.hDC == nullptr) {
                t_dialogError = PDERR_CREATEICFAILURE;
                return IDCANCEL;
            }
        }
        return IDOK;
    }

    // Without a hook and without a display nothing could close the dialog, so it is cancelled with
    // the error left at 0.
    if (!Platform::CanShowDialogs())
        return IDCANCEL;
    // Opens the preset device with its DEVMODE so the dialog starts on it.
    std::unique_ptr<QPrinter> printer = Platform::OpenPrinter(m_devMode.dmDeviceName, &m_devMode);
    if (!printer) {
        // No printer to preselect: the dialog still lists what there is.
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setPageOrientation(m_devMode.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                                  : QPageLayout::Portrait);
    }
    QPrintDialog dialog(printer.get(), Platform::ResolveDialogParent(m_pd.hwndOwner));
    // Page size and collation are always offered; print to file, selection and page range only
    // when their flags leave them in.
    QAbstractPrintDialog::PrintDialogOptions options =
        QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies;
    if ((m_pd.Flags & (PD_HIDEPRINTTOFILE | PD_DISABLEPRINTTOFILE)) == 0)
        options |= QAbstractPrintDialog::PrintToFile;
    if ((m_pd.Flags & PD_NOSELECTION) == 0)
        options |= QAbstractPrintDialog::PrintSelection;
    if ((m_pd.Flags & PD_NOPAGENUMS) == 0) {
        options |= QAbstractPrintDialog::PrintPageRange;
        // The same clamping as NormaliseRange, in int, so the dialog gets valid bounds and a valid
        // preset range even when m_pd holds zeros.
        const int low = std::max<int>(1, m_pd.nMinPage);
        const int high = std::max<int>(low, m_pd.nMaxPage);
        dialog.setMinMax(low, high);
        const int from = std::clamp<int>(m_pd.nFromPage, low, high);
        const int to = std::clamp<int>(m_pd.nToPage, from, high);
        dialog.setFromTo(from, to);
    }
    dialog.setOptions(options);
    // The preset choice comes from the flags, with the NO flags winning; page numbers are
    // preferred over selection when both are set.
    if ((m_pd.Flags & PD_PAGENUMS) != 0 && (m_pd.Flags & PD_NOPAGENUMS) == 0)
        dialog.setPrintRange(QAbstractPrintDialog::PageRange);
    else if ((m_pd.Flags & PD_SELECTION) != 0 && (m_pd.Flags & PD_NOSELECTION) == 0)
        dialog.setPrintRange(QAbstractPrintDialog::Selection);
    else
        dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    if (m_printSetupOnly)
        dialog.setWindowTitle(QPrintDialog::tr("Print Setup"));
    if (dialog.exec() != QDialog::Accepted)
        return IDCANCEL;

    // The old choice is cleared so the bits tell only what the dialog returned; all pages leaves
    // both clear.
    m_pd.Flags &= ~(PD_PAGENUMS | PD_SELECTION);
    if (dialog.printRange() == QAbstractPrintDialog::PageRange) {
        m_pd.Flags |= PD_PAGENUMS;
        // Qt's ints are clamped to 0..65535 before the cast, so no value wraps.
        m_pd.nFromPage = static_cast<WORD>(std::clamp(dialog.fromPage(), 0, 0xFFFF));
        m_pd.nToPage = static_cast<WORD>(std::clamp(dialog.toPage(), 0, 0xFFFF));
    } else if (dialog.printRange() == QAbstractPrintDialog::Selection) {
        m_pd.Flags |= PD_SELECTION;
    }
    // A returned range outside the bounds is pulled in here; a from page of 0, for example,
    // becomes at least 1.
    NormaliseRange(m_pd);
    m_devMode.dmDeviceName = Platform::FromQString(printer->printerName());
    m_devMode.dmOrientation =
        printer->pageLayout().orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    // Copies are kept in 1..32767 so they fit the short dmCopies.
    const int copies = std::clamp(printer->copyCount(), 1, 0x7FFF);
    // With PD_USEDEVMODECOPIES the printer makes the copies and nCopies reads 1; otherwise the
    // count moves to nCopies and the printer prints one.
    if ((m_pd.Flags & PD_USEDEVMODECOPIES) != 0) {
        m_devMode.dmCopies = static_cast<short>(copies);
        m_pd.nCopies = 1;
    } else {
        // The caller prints the copies itself.
        printer->setCopyCount(1);
        m_devMode.dmCopies = 1;
        m_pd.nCopies = static_cast<WORD>(copies);
    }
    if ((m_pd.Flags & PD_RETURNDC) != 0) {
        // The printer the dialog configured is moved into the DC, so the dialog's settings carry
        // over; printer is empty afterwards.
        m_pd.hDC = Platform::CreatePrinterDC(std::move(printer));
        if (m_pd.hDC == nullptr) {
            t_dialogError = PDERR_CREATEICFAILURE;
            return IDCANCEL;
        }
    }
    return IDOK;
}
