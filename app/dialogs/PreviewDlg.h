// The receipt preview: one stored receipt as it prints, opened from the receipt
// list. The receipt can be edited (and is stored at once), printed, saved as PDF
// or mailed as PDF from here.
#pragma once

#include "print/PrintDocument.h"
#include "ui/NewDialog.h"
#include "ui/controls/NewDCPreview.h"

class CTolvane;

constexpr UINT IDD_PREVIEW = 177;
constexpr int IDC_PREVIEW_AREA = 1029;
constexpr int IDC_PREVIEW_OUTPUT = 1063;
constexpr int IDC_PREVIEW_EDIT = 1085;
constexpr UINT IDR_PREVIEW_OUTPUT_MENU = 144;
constexpr UINT ID_PREVIEW_SAVE_PDF = 32845;
constexpr UINT ID_PREVIEW_PRINT = 32846;
constexpr UINT ID_PREVIEW_PDF_MAIL = 32847;

class CPreviewDlg : public CNewDialog {
public:
    // The receipt is the caller's; it is rewritten when it is edited here.
    CPreviewDlg(CTolvane& receipt, CWnd* parent = nullptr);
    ~CPreviewDlg() override;

    BOOL OnInitDialog() override;

    void OnOutputButton();
    void OnEditReceipt();
    void OnPrintReceipt();
    void OnSavePdf();
    void OnPdfMail();
    // The document again from the receipt, shown.
    void Rebuild();

    const CPrintDocument& GetDocument() const { return m_document; }
    CNewDCPreview& GetPreview() { return m_preview; }

    // Set once the receipt was edited and stored here.
    int m_changed = 0;

protected:
    DECLARE_MESSAGE_MAP()

private:
    CTolvane& m_receipt;
    CPrintDocument m_document;
    CNewDCPreview m_preview;
};

// Runs the preview for the receipt; TRUE when it was edited and stored there.
BOOL ShowTolvanePreview(CTolvane& receipt, CWnd* parent);

// Hands the written PDF to the mail program with the mail subject and text of
// the settings; tells the user when it could not be handed over. TRUE when it was.
BOOL MailReceiptPdf(const CString& pdfPath);
