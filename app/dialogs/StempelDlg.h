// Company stamps: the list of all stamps (add, edit, delete), the stamp editor
// with the preview of the stamp as printed, and the text of a text stamp.
#pragma once

#include "app/dialogs/TitelDlg.h"
#include "platform/core/CString.h"
#include "print/PrintDocument.h"
#include "ui/NewDialog.h"
#include "ui/controls/AutoFontBox.h"
#include "ui/controls/BitmapCombo.h"
#include "ui/controls/NewDCPreview.h"

class CNewListCtrl5;
class CStempel;

constexpr UINT IDD_STAMP_EDIT = 180;
constexpr UINT IDD_STAMP_LIST = 181;
constexpr UINT IDD_STAMP_TEXT = 183;

// Controls of the stamp editor.
constexpr int IDC_STAMP_HEADING = 1004;
constexpr int IDC_STAMP_FONT_SIZE = 1028;
constexpr int IDC_STAMP_PREVIEW = 1029;
constexpr int IDC_STAMP_FONT = 1030;
constexpr int IDC_STAMP_FILE_NAME = 1073;
constexpr int IDC_STAMP_NAME = 1074;
constexpr int IDC_STAMP_USE_IMAGE = 1077;
constexpr int IDC_STAMP_USE_TEXT = 1078;
constexpr int IDC_STAMP_CHOOSE = 1079;
constexpr int IDC_STAMP_AUTO_SIZE = 1080;
constexpr int IDC_STAMP_FONT_LABEL = 1088;
// The edit of the stamp text dialog.
constexpr int IDC_STAMP_TEXT = 1038;

constexpr UINT IDS_STAMP_CHOOSE_IMAGE = 237;
constexpr UINT IDS_STAMP_ENTER_TEXT = 238;
constexpr UINT IDS_STAMP_NAME_MISSING = 239;
constexpr UINT IDS_STAMP_IMAGE_MISSING = 240;
constexpr UINT IDS_STAMP_TEXT_MISSING = 241;
constexpr UINT IDS_STAMP_DELETE_QUESTION = 242;

// Row pictures of the stamp list, from its own strip.
constexpr UINT IDB_STAMP_ROWS = 30150;
constexpr int kStampRowImageText = 43;
constexpr int kStampRowImageImage = 26;

// The page the preview shows, in tenths of a millimetre, and where the stamp sits on it.
constexpr int kStampPreviewWidth = 800;
constexpr int kStampPreviewHeight = 300;
constexpr int kStampPreviewX = 55;
constexpr int kStampPreviewY = 10;

class CStempelTextDlg : public CNewDialog {
public:
    explicit CStempelTextDlg(CWnd* parent = nullptr);

    // Lines separated by line feeds.
    CString m_text;

    void DoDataExchange(CDataExchange* dx) override;
};

// What the stamp editor does with the chosen picture on OK.
struct StampImageCopy {
    bool ok = true;
    // The name inside the image folder the stamp stores.
    CString fileName;
    // Where it failed (the file error names it).
    CString failedPath;
};
// Puts the picture at path into the image folder and returns the name the stamp
// keeps. A picture inside the folder stays; one from elsewhere is copied under
// its own name, or under a free name when a different file has that name.
// Nothing is replaced; a failed copy leaves no part of the file behind.
StampImageCopy CopyStampImage(const CString& path);

class COptionStempelDlg : public CNewDialog {
public:
    explicit COptionStempelDlg(CWnd* parent = nullptr);

    CAutoFontBox m_fontBox;
    CBitmapCombo m_sizeBox;
    CPrintDocument m_previewDocument;
    CNewDCPreview m_preview;
    int m_kind = 0;
    // The name inside the image folder, as stored in the stamp.
    CString m_imageFile;
    // The full path of the chosen picture.
    CString m_imagePath;
    int m_fontSize = 10;
    CString m_fontName = "Arial";
    CString m_text;
    int m_autoSize = 1;
    CString m_name;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    void UpdateKindControls();
    void UpdatePreview();
    void ShowFileName();

protected:
    void OnUseImage();
    void OnUseText();
    void OnChooseContent();
    void OnOptionChanged();

    DECLARE_MESSAGE_MAP()
};

class CStempelDlg : public CRecordListDlg {
public:
    explicit CStempelDlg(CWnd* parent = nullptr);

protected:
    void FillList() override;
    void OnAdd() override;
    void OnEdit() override;
    void OnDelete() override;

private:
    int SetStampRow(const CStempel& stamp, int row);
};

// Makes CStempel::Edit open the stamp editor.
void InstallStampEditor();
