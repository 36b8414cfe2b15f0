/*
 * Runs the takeover of a predecessor installation: it checks the folder, asks for confirmation
 * unless auto-started, makes an automatic backup, then runs CPredecessorTakeover::Run on a worker
 * thread. While the worker runs, a timer copies the takeover's done counter into the progress bar,
 * and Cancel only sets the takeover's cancel flag. The worker's message boxes are routed back:
 * plain notes are collected, while questions are sent to the dialog thread and block the worker
 * until answered. When the worker ends it clears m_working and posts a done message. FinishWork
 * then joins it, shows the kept notes and any failure, and closes with IDOK only for a done
 * outcome.
 */
#include "app/dialogs/UebernahmeDlg.h"

#include "foundation/FileDialogs.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/MessageBox.h"
#include "platform/core/File.h"
#include "platform/gui/dialogs/CDataExchange.h"
#include "platform/gui/widgets/CProgressCtrl.h"
#include "records/Backup.h"
#include "records/PredecessorFolder.h"
#include "records/Stammdaten.h"
#include "records/Stempel.h"
#include "records/Titel.h"
#include "records/Tolvane.h"
#include "records/Tolvane1.h"
#include "records/Tolvane1Base.h"
#include "records/VarBase.h"

#include <algorithm>
#include <system_error>

namespace {

// Private messages from the worker: one carries a box to show, the other says the worker has
// ended.
constexpr UINT WM_TAKEOVER_MESSAGE = WM_APP + 0x240;
constexpr UINT WM_TAKEOVER_DONE = WM_APP + 0x241;
constexpr UINT_PTR kProgressTimer = 1;
// Well below the second in which the user must see the progress move.
constexpr UINT kProgressIntervalMs = 250;

// Counts dialogs whose takeover has been started and not yet left running; m_counted limits each
// dialog to one count.
std::atomic<int> g_runningTakeovers{0};

CString Translated(UINT id)
{
    CString text;
    LoadTranslatedString(text, id);
    return text;
}

} // namespace

bool IsTakeoverRunning() { return g_runningTakeovers.load() > 0; }

BEGIN_MESSAGE_MAP(CUebernahmeDlg, CNewDialog)
    ON_BN_CLICKED(IDC_TAKEOVER_START, OnStart)
    ON_BN_CLICKED(IDC_TAKEOVER_BROWSE, OnBrowse)
    ON_EN_CHANGE(IDC_TAKEOVER_FOLDER, OnFolderChange)
    ON_MESSAGE(WM_TAKEOVER_MESSAGE, OnWorkerMessage)
    ON_MESSAGE(WM_TAKEOVER_DONE, OnWorkerDone)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CUebernahmeDlg::CUebernahmeDlg(CWnd* parent) : CNewDialog(IDD_TAKEOVER, parent), m_folder(GetPredecessorFolder()) {}

CUebernahmeDlg::~CUebernahmeDlg()
{
    // A dialog never goes while its worker runs (Cancel only asks it to stop);
    // this is the last guard should its window be destroyed from outside.
    if (m_worker.joinable()) {
        m_takeover->m_cancelRequested = true;
        m_worker.join();
    }
    LeaveRunning();
}

void CUebernahmeDlg::LeaveRunning()
{
    // m_counted makes repeated calls harmless: the destructor, a failed thread start and
    // FinishWork may each call this, and the count drops only once.
    if (m_counted)
        --g_runningTakeovers;
    m_counted = false;
}

void CUebernahmeDlg::DoDataExchange(CDataExchange* dx)
{
    CNewDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_TAKEOVER_FOLDER, m_folder);
}

BOOL CUebernahmeDlg::OnInitDialog()
{
    CNewDialog::OnInitDialog();
    UpdateStartButton();
    // Posted rather than called, so the start runs only after initialisation has finished.
    if (m_autoStart)
        PostMessage(WM_COMMAND, IDC_TAKEOVER_START, 0);
    return TRUE;
}

void CUebernahmeDlg::UpdateStartButton()
{
    if (CWnd* start = GetDlgItem(IDC_TAKEOVER_START))
        start->EnableWindow(!m_folder.IsEmpty() && !m_working && !m_worker.joinable());
}

void CUebernahmeDlg::OnFolderChange()
{
    UpdateData(TRUE);
    UpdateStartButton();
}

void CUebernahmeDlg::OnBrowse()
{
    if (!UpdateData(TRUE))
        return;
    CString filter;
    // A single filter entry under the translated program label that matches only tolvane.exe; the
    // chosen file's folder becomes m_folder.
    filter.Format("%s|%s||", Translated(IDS_TAKEOVER_PROGRAM).GetString(), "tolvane.exe");
    CString name = "tolvane.exe";
    CString path;
    if (!ShowOpenFileDialog(filter, m_folder, name, path))
        return;
    m_folder = GetFolderPart(path);
    UpdateData(FALSE);
    UpdateStartButton();
}

void CUebernahmeDlg::OnStart()
{
    // Refuses a second start, for example a posted auto-start followed by a click: both the
    // running flag and an unjoined thread block it.
    if (m_working || m_worker.joinable() || !UpdateData(TRUE) || m_folder.IsEmpty())
        return;
    m_folder = AppendPathSeparator(m_folder);
    SetPredecessorFolder(m_folder);
    if (!CFile::Exists(GetPredecessorDataPath("tolvane.dat"))) {
        ShowMessageBoxId(IDS_TAKEOVER_NOT_FOUND, MB_ICONINFORMATION);
        FocusControl(GetDlgItem(IDC_TAKEOVER_FOLDER));
        return;
    }
    // The auto-started offer has already asked its own question, so no confirmation is asked here.
    if (!m_autoStart && ShowMessageBoxId(IDS_TAKEOVER_CONFIRM, MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) != IDOK)
        return;
    // The conversion replaces the data: it goes on only with a complete copy of them.
    if (!CreateAutoBackup(&m_backupPath)) {
        // Cleared so that GetBackupPath reports no backup after a failure.
        m_backupPath.Empty();
        ShowMessageBoxId(IDS_TAKEOVER_NO_BACKUP, MB_ICONEXCLAMATION);
        return;
    }
    if (CWnd* text = GetDlgItem(IDC_TAKEOVER_WORKING))
        text->ShowWindow(SW_SHOW);
    m_takeover = std::make_unique<CPredecessorTakeover>(m_backupPath);
    if (auto* progress = dynamic_cast<CProgressCtrl*>(GetDlgItem(IDC_TAKEOVER_PROGRESS))) {
        // The bar's range is the old file's record count, at least 1 so that an empty file still
        // gives a valid range.
        progress->SetRange32(0, std::max(1, g_TolvaneLegacyFile.GetRecordCount()));
        progress->SetPos(0);
        progress->ShowWindow(SW_SHOW);
    }
    // The running state is set before the thread exists, so the worker clearing m_working can
    // never be overwritten afterwards by this thread.
    m_working = true;
    ++g_runningTakeovers;
    m_counted = true;
    UpdateStartButton();
    for (int id : {IDC_TAKEOVER_FOLDER, IDC_TAKEOVER_BROWSE})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(FALSE);
    // If the thread cannot be created, the running state is undone and the dialog closes as
    // cancelled; the backup already made is kept.
    try {
        m_worker = std::thread(&CUebernahmeDlg::TakeoverThreadProc, this);
    } catch (const std::system_error&) {
        m_working = false;
        LeaveRunning();
        EndDialog(IDCANCEL);
        return;
    }
    // The timer starts only after the thread has started, so a failed start leaves no timer
    // behind.
    SetTimer(kProgressTimer, kProgressIntervalMs);
}

void CUebernahmeDlg::OnCancel()
{
    // While working, Cancel only requests the stop and disables itself; the dialog closes later
    // through the done message.
    if (m_working) {
        m_takeover->m_cancelRequested = true;
        if (CWnd* cancel = GetDlgItem(IDCANCEL))
            cancel->EnableWindow(FALSE);
        return;
    }
    // The worker has ended, its closing message not yet arrived.
    if (m_worker.joinable()) {
        FinishWork();
        return;
    }
    EndDialog(IDCANCEL);
}

void CUebernahmeDlg::OnTimer(UINT_PTR id)
{
    if (id == kProgressTimer) {
        ShowProgress();
        return;
    }
    CNewDialog::OnTimer(id);
}

void CUebernahmeDlg::ShowProgress()
{
    // The counter is atomic and is read with load on the dialog thread while the worker runs.
    if (auto* progress = dynamic_cast<CProgressCtrl*>(GetDlgItem(IDC_TAKEOVER_PROGRESS)); progress && m_takeover)
        progress->SetPos(m_takeover->m_placesDone.load());
}

void CUebernahmeDlg::OnDestroy()
{
    // Stops the polling before the window goes, so no progress timer message reaches a destroyed
    // dialog.
    KillTimer(kProgressTimer);
    CNewDialog::OnDestroy();
}

LRESULT CUebernahmeDlg::OnWorkerMessage(WPARAM, LPARAM lParam)
{
    const auto* message = reinterpret_cast<const Message*>(lParam);
    // lParam points to a Message on the worker's stack. It stays valid because the worker waits in
    // SendMessage until this returns. A null pointer is answered with IDCANCEL.
    return message != nullptr ? ShowMessageBox(message->text, message->flags, message->countdown) : IDCANCEL;
}

LRESULT CUebernahmeDlg::OnWorkerDone(WPARAM, LPARAM)
{
    // The joinable test ignores a done message that arrives after OnCancel has already finished
    // the work.
    if (m_worker.joinable())
        FinishWork();
    return 0;
}

void CUebernahmeDlg::FinishWork()
{
    // m_finished stops a second call, from OnCancel and from the done message, from joining twice.
    if (m_finished)
        return;
    m_finished = true;
    m_worker.join();
    LeaveRunning();
    KillTimer(kProgressTimer);
    ShowProgress();
    for (const Message& m : m_keptMessages)
        ShowMessageBox(m.text, m.flags, m.countdown);
    if (!m_takeover->m_failure.IsEmpty())
        ShowMessageBox(m_takeover->m_failure, MB_ICONEXCLAMATION);
    EndDialog(m_outcome == Outcome::done ? IDOK : IDCANCEL);
}

int CUebernahmeDlg::HandOverMessage(const CString& text, UINT flags, int countdown)
{
    // A note is shown once after the work, however often the store repeats it.
    if ((flags & MB_TYPEMASK) == MB_OK && countdown == 0) {
        for (const Message& m : m_keptMessages)
            if (m.text == text && m.flags == flags)
                return IDOK;
        m_keptMessages.push_back({text, flags, countdown});
        return IDOK;
    }
    Message message{text, flags, countdown};
    // Any other box blocks the worker in SendMessage until the dialog thread has shown it and
    // returned the pressed button.
    return static_cast<int>(SendMessage(WM_TAKEOVER_MESSAGE, 0, reinterpret_cast<LPARAM>(&message)));
}

void CUebernahmeDlg::TakeoverThreadProc(CUebernahmeDlg* dialog)
{
    (void)SetThreadMessageBoxHandler(
        [dialog](const CString& text, UINT flags, int countdown) { return dialog->HandOverMessage(text, flags, countdown); });
    dialog->m_outcome = dialog->m_takeover->Run();
    (void)SetThreadMessageBoxHandler({});
    // m_working is cleared before the post, so by the time OnWorkerDone runs, OnCancel sees the
    // worker as ended.
    dialog->m_working = false;
    dialog->PostMessage(WM_TAKEOVER_DONE);
}

BOOL OfferTakeover(CWnd* parent)
{
    // No offer is made without a stored predecessor folder that holds tolvane.dat.
    if (GetPredecessorFolder().IsEmpty() || !CFile::Exists(GetPredecessorDataPath("tolvane.dat")))
        return FALSE;
    if (ShowMessageBoxId(IDS_TAKEOVER_QUESTION, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return FALSE;
    CUebernahmeDlg dialog(parent);
    dialog.m_folder = GetPredecessorFolder();
    dialog.m_autoStart = TRUE;
    // TRUE only when the dialog ended with IDOK, which FinishWork gives only for a done outcome.
    return dialog.DoModal() == IDOK;
}
