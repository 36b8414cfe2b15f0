// The takeover of a predecessor installation's data (versions 1 to 3): the
// folder, a confirmation, the automatic backup, then the conversion of the old
// receipts into the record store on a worker thread while the dialog shows its
// progress and can be cancelled. Offered at the first start when no receipt is
// stored yet (OfferTakeover).
#pragma once

#include "platform/core/Collections.h"
#include "records/PredecessorTakeover.h"
#include "ui/NewDialog.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

constexpr UINT IDD_TAKEOVER = 192;
constexpr int IDC_TAKEOVER_FOLDER = 1119;
constexpr int IDC_TAKEOVER_BROWSE = 1079;
constexpr int IDC_TAKEOVER_WORKING = 1121;
constexpr int IDC_TAKEOVER_PROGRESS = 1122;
constexpr int IDC_TAKEOVER_START = 1123;

constexpr UINT IDS_TAKEOVER_PROGRAM = 265;
constexpr UINT IDS_TAKEOVER_QUESTION = 266;
constexpr UINT IDS_TAKEOVER_NOT_FOUND = 267;
constexpr UINT IDS_TAKEOVER_CONFIRM = 268;
constexpr UINT IDS_TAKEOVER_NO_BACKUP = 30202;

class CUebernahmeDlg : public CNewDialog {
public:
    using Outcome = TakeoverOutcome;

    explicit CUebernahmeDlg(CWnd* parent = nullptr);
    ~CUebernahmeDlg() override;

    // Set while the worker runs; the worker clears it when it ends.
    std::atomic<bool> m_working{false};
    // Start at once, without the confirmation (the offer at the first start).
    BOOL m_autoStart = FALSE;
    // The predecessor's installation folder (field 1119).
    CString m_folder;

    Outcome GetOutcome() const { return m_outcome; }
    // The automatic backup made before the conversion; empty before it.
    const CString& GetBackupPath() const { return m_backupPath; }

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

protected:
    void OnStart();
    void OnBrowse();
    void OnFolderChange();
    void UpdateStartButton();
    LRESULT OnWorkerMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnWorkerDone(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    struct Message {
        CString text;
        UINT flags = 0;
        int countdown = 0;
    };

    // The worker thread's function.
    static void TakeoverThreadProc(CUebernahmeDlg* dialog);
    // Its messages: questions go to the user-interface thread and wait for the
    // answer there, notes are kept for the end.
    int HandOverMessage(const CString& text, UINT flags, int countdown);
    void ShowProgress();
    // Joins the worker, shows what it kept and closes with its result.
    void FinishWork();

    std::thread m_worker;
    std::unique_ptr<CPredecessorTakeover> m_takeover;
    // Written by the worker, read after it was joined.
    Outcome m_outcome = Outcome::none;
    std::vector<Message> m_keptMessages;
    CString m_backupPath;
    bool m_finished = false;
    // Counted in IsTakeoverRunning.
    bool m_counted = false;
    void LeaveRunning();
};

// The offer at the first start with an empty store: when a predecessor is
// found, question 266, then the dialog that starts at once. TRUE when the
// takeover was completed (the caller restarts the program).
BOOL OfferTakeover(CWnd* parent);

// True while a takeover's worker uses the record store and the settings: the
// idle updates leave them alone meanwhile.
bool IsTakeoverRunning();
