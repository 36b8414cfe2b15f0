/*
 * Fills the about box. OnInitDialog builds the heading markup from translated strings, the version
 * resource and the current year, sets the link text and shows the product picture scaled for DPI.
 * The banner image list is built on the first PaintBackground that finds it empty. It is drawn
 * just above the link control on a panel-coloured background.
 */
#include "app/frame/ZalInfoDlg.h"

#include "foundation/DateValue.h"
#include "foundation/Language.h"
#include "foundation/ProductInfo.h"
#include "foundation/WinHelpers.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/widgets/CStatic.h"
#include "ui/NewBitmapX.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

CString FormatVersionText(int version)
{
    CString digits;
    // Zero-pads to three digits, then puts the point before the last two. Examples: 406 gives
    // "4.06", 7 gives "0.07" and 1000 gives "10.00".
    digits.Format("%03d", version);
    const int point = digits.GetLength() - 2;
    return digits.Left(point) + "." + digits.Mid(point);
}

void OpenMakerHomepage() { ShellOpen(GetMakerWebUrl().GetString()); }

BEGIN_MESSAGE_MAP(CZalInfoDlg, CNewDialog)
    ON_COMMAND(IDC_INFO_LINK, OnHomepage)
END_MESSAGE_MAP()

CZalInfoDlg::CZalInfoDlg(CWnd* parent) : CNewDialog(IDD_ZAL_INFO, parent) {}

CZalInfoDlg::~CZalInfoDlg() = default;

CString CZalInfoDlg::BuildHeading(int year)
{
    CString title;
    LoadTranslatedString(title, IDS_INFO_APP_TITLE);
    CString versionNumber;
    // The version number is read untranslated from its resource and parsed with atoi.
    versionNumber.LoadString(IDS_INFO_VERSION);
    CString versionLine;
    const CString version = FormatVersionText(atoi(versionNumber.GetString()));
    FormatTranslated(versionLine, IDS_INFO_VERSION_LINE, version.GetString());
    CString rights;
    // The product's rights-notice format receives the year as an int argument.
    rights.Format(GetProductInfo().m_rightsNoticeFormat.GetString(), year);
    return "<h1>" + title + "</h1><br>" + versionLine + "<br>" + rights + "<br>" + GetMakerWebUrl();
}

BOOL CZalInfoDlg::OnInitDialog()
{
    CNewDialog::OnInitDialog();
    CDateValue today;
    today.SetToday();
    SetDlgItemText(IDC_INFO_HEADING, BuildHeading(today.GetYear()));
    CString link;
    link.Format("<link>%s</link>", GetMakerWebUrl().GetString());
    SetDlgItemText(IDC_INFO_LINK, link);
    ShowProductPicture();
    return TRUE;
}

void CZalInfoDlg::ShowProductPicture()
{
    const UINT id = GetProductInfo().m_productBitmapId;
    auto* picture = static_cast<CStatic*>(GetDlgItem(IDC_INFO_PICTURE));
    // Without a bitmap id or picture control, or if loading fails, the control keeps what the
    // dialog template gave it.
    if (id == 0 || picture == nullptr)
        return;
    auto bitmap = std::make_unique<CNewBitmapX>();
    if (!bitmap->LoadBitmap(id))
        return;
    const CSize size = bitmap->GetSize();
    int width = size.cx;
    int height = size.cy;
    ScaleSizeForDpi(width, height);
    // DPI scaling may only enlarge; if the scaled size is not larger in either direction, the
    // bitmap keeps its loaded size.
    if (width > size.cx || height > size.cy)
        bitmap->ScaleTo(m_panelColor, width, height);
    // The picture sits on the panel: its transparent pixels take the panel colour.
    bitmap->ReplaceTransparentColor(MASK_COLOR, m_panelColor);
    picture->SetBitmap(static_cast<HBITMAP>(*bitmap));
    // Ownership of the bitmap passes to KeepBitmap instead of ending at return, since the control
    // now shows its HBITMAP.
    KeepBitmap(std::move(bitmap));
}

void CZalInfoDlg::BuildBanner()
{
    CNewBitmapX bitmap;
    if (!bitmap.LoadBitmap(IDB_INFO_BANNER))
        return;
    CSize size = bitmap.GetSize();
    int width = size.cx;
    int height = size.cy;
    ScaleSizeForDpi(width, height);
    // Unlike the picture, transparency is replaced before scaling, so scaled edges blend with the
    // panel colour. An unscaled banner keeps MASK_COLOR, which then becomes the image-list mask.
    if (width > size.cx || height > size.cy) {
        bitmap.ReplaceTransparentColor(MASK_COLOR, m_panelColor);
        bitmap.ScaleTo(m_panelColor, width, height);
        size = bitmap.GetSize();
    }
    if (m_banner.Create(size.cx, size.cy, ILC_COLOR24 | ILC_MASK, 1, 1))
        m_banner.Add(&bitmap, MASK_COLOR);
}

void CZalInfoDlg::PaintBackground(CDC* dc, const RECT& clip)
{
    if (dc == nullptr)
        return;
    // The saved DC state undoes the clipping on return. An empty clip rectangle means the whole
    // client area is painted.
    const int saved = dc->SaveDC();
    if (!CRect(clip).IsRectEmpty())
        dc->IntersectClipRect(&clip);
    if (m_banner.IsEmpty())
        BuildBanner();
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_panelColor);
    if (CWnd* link = GetDlgItem(IDC_INFO_LINK); link != nullptr && !m_banner.IsEmpty()) {
        CRect place;
        link->GetWindowRect(&place);
        ScreenToClient(&place);
        const CSize banner = m_banner.GetImageSize();
        // The banner's bottom edge meets the link's top, two pixels to its left. Example: link top
        // 120 and banner height 40 give y 80; the value is clamped at 0.
        m_banner.Draw(dc, 0, place.left - 2, std::max(0, static_cast<int>(place.top) - static_cast<int>(banner.cy)));
    }
    dc->RestoreDC(saved);
}

void CZalInfoDlg::OnHomepage() { OpenMakerHomepage(); }
