// The about box: the product's picture, name, version, rights notice and the
// maker's web site, which a click on its address opens in the browser.
#pragma once

#include "platform/core/CString.h"
#include "ui/NewDialog.h"
#include "ui/NewImageList.h"

constexpr UINT IDD_ZAL_INFO = 24612;
constexpr int IDC_INFO_PICTURE = 49194;
constexpr int IDC_INFO_HEADING = 49170;
constexpr int IDC_INFO_SENTENCE = 49165;
constexpr int IDC_INFO_LINK = 49197;
constexpr UINT IDB_INFO_BANNER = 24613;
constexpr UINT IDS_INFO_VERSION_LINE = 29060;
constexpr UINT IDS_INFO_APP_TITLE = 57344;
constexpr UINT IDS_INFO_VERSION = 100;

// The version number as the user reads it: at least three digits, a point
// before the last two ("4.06" for 406, "10.00" for 1000).
CString FormatVersionText(int version);

// Opens the maker's web site with the desktop's browser; what the frame's
// homepage command and the about box's address both do.
void OpenMakerHomepage();

class CZalInfoDlg : public CNewDialog {
public:
    explicit CZalInfoDlg(CWnd* parent = nullptr);
    ~CZalInfoDlg() override;

    // The heading control's markup: title, version line, rights notice and address.
    static CString BuildHeading(int year);

    BOOL OnInitDialog() override;
    void PaintBackground(CDC* dc, const RECT& clip) override;
    void OnHomepage();

    const CNewImageList& GetBanner() const { return m_banner; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    void ShowProductPicture();
    void BuildBanner();

    CNewImageList m_banner;
};
