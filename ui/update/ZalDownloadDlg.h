// The installer download: a small modal dialog with a progress bar and a cancel
// button, while a worker thread fetches the file into a file the caller opened.
#pragma once

#include "ui/NewDialog.h"

#include <memory>

class CFile;

constexpr UINT IDD_DOWNLOAD = 24600;
constexpr int IDC_DOWNLOAD_START = 49173;
constexpr int IDC_DOWNLOAD_HEADING = 49170;
constexpr int IDC_DOWNLOAD_TEXT = 49158;
constexpr int IDC_DOWNLOAD_PROGRESS = 49175;

class CZalDownloadDlg : public CNewDialog {
public:
    explicit CZalDownloadDlg(CWnd* parent = nullptr);
    ~CZalDownloadDlg() override;

    CString m_server;
    CString m_remotePath;
    // The open file the body goes into; the dialog never closes it.
    CFile* m_file = nullptr;
    int m_progressRange = 0;
    CString m_optionalText;

    BOOL OnInitDialog() override;
    void OnStart();
    void OnCancel() override;
    void OnDestroy() override;

    // Non-zero while the worker runs.
    bool IsBusy() const;

    // The worker's state, shared with it: it outlives a dialog that stopped waiting.
    struct Shared;

protected:
    DECLARE_MESSAGE_MAP()

private:
    std::shared_ptr<Shared> m_shared;
};
