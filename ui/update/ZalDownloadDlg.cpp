/*
 * Runs the installer download on a detached worker thread while the modal dialog stays responsive.
 * Dialog and worker share one Shared object through shared_ptr. busy marks a running worker and
 * cancel asks it to stop. dialog, guarded by lock, is where the worker posts IDOK or IDCANCEL to
 * end the modal loop. OnDestroy clears that handle under the same lock, so a worker that outlives
 * the dialog posts nothing.
 */
#include "ui/update/ZalDownloadDlg.h"

#include "foundation/ProductInfo.h"
#include "online/HttpClient.h"
#include "platform/core/File.h"
#include "platform/gui/kernel/ModalWait.h"

#include <atomic>
#include <mutex>
#include <thread>

struct CZalDownloadDlg::Shared {
    std::atomic<int> busy{0};
    std::atomic<int> cancel{0};
    std::mutex lock;
    HWND dialog = nullptr; // cleared when the dialog stops waiting for the worker
};

BEGIN_MESSAGE_MAP(CZalDownloadDlg, CNewDialog)
    ON_COMMAND(IDC_DOWNLOAD_START, OnStart)
END_MESSAGE_MAP()

CZalDownloadDlg::CZalDownloadDlg(CWnd* parent)
    : CNewDialog(IDD_DOWNLOAD, parent), m_server(GetMakerServerUrl()), m_shared(std::make_shared<Shared>())
{
}

CZalDownloadDlg::~CZalDownloadDlg() = default;

bool CZalDownloadDlg::IsBusy() const { return m_shared->busy.load() != 0; }

BOOL CZalDownloadDlg::OnInitDialog()
{
    CNewDialog::OnInitDialog();
    if (CWnd* heading = GetDlgItem(IDC_DOWNLOAD_HEADING)) {
        CString text;
        heading->GetWindowText(text);
        text.Replace("<big>", "<h1>");
        text.Replace("</big>", "</h1>");
        heading->SetWindowText(text);
    }
    if (!m_optionalText.IsEmpty())
        SetDlgItemText(IDC_DOWNLOAD_TEXT, m_optionalText);
    // Posted rather than called, so the download starts from the message loop after initialisation
    // returns.
    PostMessage(WM_COMMAND, IDC_DOWNLOAD_START, 0);
    return TRUE;
}

void CZalDownloadDlg::OnStart()
{
    if (IsBusy())
        return;
    std::shared_ptr<Shared> shared = m_shared;
    shared->busy = 1;
    shared->dialog = GetSafeHwnd();
    CWnd* bar = GetDlgItem(IDC_DOWNLOAD_PROGRESS);
    const HWND progress = bar ? bar->GetSafeHwnd() : nullptr;
    const CString server = m_server;
    const CString remote = m_remotePath;
    CFile* file = m_file;
    const int range = m_progressRange;
    try {
        // The lambda copies everything it needs and holds the shared_ptr, so it never touches the
        // dialog object.
        std::thread([shared, server, remote, file, progress, range] {
            const BOOL ok = file != nullptr &&
                            HttpDownloadToOpenFile(server, remote, *file, progress, range, &shared->cancel);
            std::lock_guard<std::mutex> guard(shared->lock);
            shared->busy = 0;
            if (shared->dialog != nullptr)
                ::PostMessage(shared->dialog, WM_COMMAND, ok && !shared->cancel ? IDOK : IDCANCEL, 0);
        }).detach();
    } catch (const std::system_error&) {
        // If the thread cannot be started, busy is reset and the dialog ends as cancelled.
        shared->busy = 0;
        EndDialog(IDCANCEL);
    }
}

void CZalDownloadDlg::OnCancel()
{
    if (!IsBusy()) {
        CNewDialog::OnCancel();
        return;
    }
    // While busy, Cancel only asks the worker to stop and disables the button; the dialog closes
    // when the worker posts IDCANCEL.
    m_shared->cancel = 1;
    if (CWnd* button = GetDlgItem(IDCANCEL))
        button->EnableWindow(FALSE);
}

void CZalDownloadDlg::OnDestroy()
{
    if (IsBusy()) {
        m_shared->cancel = 1;
        // The worker's progress messages wait for this thread: keep the events running.
        Platform::WaitProcessingEvents([this] { return !IsBusy(); }, 4000, 20);
    }
    {
        std::lock_guard<std::mutex> guard(m_shared->lock);
        m_shared->dialog = nullptr;
    }
    CNewDialog::OnDestroy();
}
