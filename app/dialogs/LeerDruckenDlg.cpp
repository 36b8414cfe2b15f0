/*
 * Dialog that prints a blank receipt form, either empty or with the default purpose, place, VAT
 * rate, stamp and title. The constructor loads the defaults from the settings. OnInitDialog places
 * the rate field on the form picture and fills the stamp and title lists. OnPrint reads the
 * fields, prints a receipt built from them and writes back the values that changed. The background
 * paints a top band, two rules, and the form picture scaled to the area between the band and the
 * separator control.
 */
#include "app/dialogs/LeerDruckenDlg.h"

#include "app/editor/FormPicture.h"
#include "app/editor/RecordPickers.h"
#include "app/editor/TolvaneDlg.h"
#include "platform/gui/dialogs/CDataExchange.h"
#include "platform/gui/painting/CDC.h"
#include "print/ReceiptForm.h"
#include "records/Stammdaten.h"
#include "records/Tolvane.h"
#include "ui/controls/NewCheckBox.h"
#include "ui/ddx/DDXRoutines.h"
#include "ui/markup/HtmlTextCtrl.h"

namespace {

constexpr int IDC_BLANK_SEPARATOR = 49238;
constexpr COLORREF kBandColor = kFormFieldColor;

// The child's window rectangle in this dialog's client coordinates.
CRect ChildRect(const CWnd* dialog, int id)
{
    CRect r;
    if (CWnd* c = dialog->GetDlgItem(id)) {
        c->GetWindowRect(&r);
        dialog->ScreenToClient(&r);
    }
    return r;
}

} // namespace

BEGIN_MESSAGE_MAP(CLeerDruckenDlg, CNewDialog)
    ON_BN_CLICKED(IDC_BLANK_WITH_DEFAULTS, OnDefaultsCheck)
    ON_BN_CLICKED(IDC_BLANK_STAMP, OnStampLink)
    ON_BN_CLICKED(IDC_BLANK_TITLE, OnTitleLink)
    ON_BN_CLICKED(IDC_BLANK_PRINT, OnPrint)
    ON_EN_KILLFOCUS(IDC_BLANK_VAT_RATE, OnVatRateKillFocus)
END_MESSAGE_MAP()

CLeerDruckenDlg::CLeerDruckenDlg(CWnd* parent) : CNewDialog(IDD_BLANK_FORM, parent)
{
    m_panelColor = 0xFFFFFF;
    m_panelTextColor = 0x3C3C3C;
    CStammdaten settings;
    // Any nonzero stored value counts as on and is kept as 1.
    m_withDefaults = settings.GetInt(CStammdaten::kPrintDefaults, 0) != 0 ? 1 : 0;
    m_purpose = settings.GetDefaultPurpose();
    m_place = settings.GetDefaultPlace();
    m_vatRate = settings.GetVatRate();
    m_stampId = static_cast<int>(settings.GetLong(CStammdaten::kStampId, 0));
    m_titleId = settings.GetLong(CStammdaten::kTitleId, 0);
}

CLeerDruckenDlg::~CLeerDruckenDlg() = default;

void CLeerDruckenDlg::DoDataExchange(CDataExchange* dx)
{
    CNewDialog::DoDataExchange(dx);
    DDX_NewCheckBox(dx, IDC_BLANK_WITH_DEFAULTS, m_withDefaults);
    DDX_Text(dx, IDC_BLANK_PURPOSE, m_purpose);
    DDX_Text(dx, IDC_BLANK_PLACE, m_place);
    DDX_MoneyEditBlankZero(dx, IDC_BLANK_VAT_RATE, m_vatRate, "%");
}

BOOL CLeerDruckenDlg::OnInitDialog()
{
    CNewDialog::OnInitDialog();
    if (auto* box = dynamic_cast<CNewCheckBox*>(GetDlgItem(IDC_BLANK_WITH_DEFAULTS)))
        box->SetBackgroundColor(kBandColor);
    if (auto* title = dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(IDC_BLANK_TITLE)))
        title->m_headingSize = 140;
    double scaleX = 1.0, scaleY = 1.0;
    int offsetY = 0;
    // The rate field is placed only when both the band and the separator controls exist; otherwise
    // it keeps its layout position.
    if (FormScale(scaleX, scaleY, offsetY))
        PlaceVatRateOnFormPicture(this, scaleX, scaleY, offsetY);
    FillStampList(m_stamps);
    FillTitleList(m_titles);
    // The skinner's check box exists now.
    UpdateData(FALSE);
    ShowDefaultFields();
    // The links are set after the lists are filled, since they look up the chosen ids in m_stamps
    // and m_titles.
    SetStampLink(GetDlgItem(IDC_BLANK_STAMP), m_stamps, m_stampId);
    SetTitleLink(GetDlgItem(IDC_BLANK_TITLE), GetTitleText());
    return TRUE;
}

void CLeerDruckenDlg::ShowDefaultFields()
{
    const bool on = m_withDefaults != 0;
    // With defaults off, the rate, purpose, place and stamp are hidden; the title stays visible
    // either way.
    for (int id : {IDC_BLANK_VAT_RATE, IDC_BLANK_PURPOSE, IDC_BLANK_PLACE, IDC_BLANK_STAMP})
        ShowFormControl(this, id, on);
    ShowFormControl(this, IDC_BLANK_TITLE, true);
}

void CLeerDruckenDlg::OnDefaultsCheck()
{
    // Only the check box: the rate was read when it lost the focus.
    CDataExchange dx(this, TRUE);
    DDX_NewCheckBox(&dx, IDC_BLANK_WITH_DEFAULTS, m_withDefaults);
    ShowDefaultFields();
    // The repaint redraws the form picture around the fields just shown or hidden.
    Invalidate();
}

void CLeerDruckenDlg::OnVatRateKillFocus()
{
    // Returns before the dialog is set up, or while a read is already running (m_reading set).
    if (!IsInitialised() || !::IsWindow(GetSafeHwnd()) || m_reading)
        return;
    // A rate hidden with the defaults is no longer asked for.
    if (CWnd* rate = GetDlgItem(IDC_BLANK_VAT_RATE); rate == nullptr || !rate->IsWindowVisible())
        return;
    // The rate shows formatted; printing reads and checks the fields itself.
    ReformatFieldsOnKillFocus(this, &m_reading, IDC_BLANK_PRINT);
}

void CLeerDruckenDlg::OnStampLink() { PickStamp(this, GetDlgItem(IDC_BLANK_STAMP), m_stamps, m_stampId); }

void CLeerDruckenDlg::OnTitleLink()
{
    CString text = GetTitleText();
    PickTitle(this, GetDlgItem(IDC_BLANK_TITLE), m_titles, m_titleId, text);
}

void CLeerDruckenDlg::OnPrint()
{
    // Nothing is printed and the dialog stays open when the fields cannot be read.
    if (!ReadFieldsGuarded(this, &m_reading))
        return;
    CTolvane blank;
    blank.SetPurpose(m_purpose);
    blank.SetPlace(m_place);
    blank.m_vatRate = m_vatRate;
    blank.SetTitle(GetTitleText());
    blank.SetStampId(m_stampId);
    // The receipt is filled either way; the form mode taken from the check box is what
    // PrintReceipt receives.
    PrintReceipt(blank, m_withDefaults ? formDefaultsOnly : formEmpty, this);
    // Whatever became of the print: the dialog's values are the next defaults.
    StoreDefaults();
    EndDialog(IDOK);
}

void CLeerDruckenDlg::StoreDefaults() const
{
    // Only what changed is written: an unwritten rate keeps following the language.
    CStammdaten settings;
    if (settings.GetDefaultPurpose() != m_purpose)
        settings.SetDefaultPurpose(m_purpose);
    if (settings.GetDefaultPlace() != m_place)
        settings.WriteString(CStammdaten::kPlace, m_place);
    // A zero rate is never written, so a blank rate field leaves the stored rate as it is.
    if (m_vatRate != 0 && settings.GetVatRate() != m_vatRate)
        settings.WriteInt(CStammdaten::kVatRate, m_vatRate);
    if (settings.GetLong(CStammdaten::kStampId, 0) != m_stampId)
        settings.WriteLong(CStammdaten::kStampId, m_stampId);
    if (settings.GetLong(CStammdaten::kTitleId, 0) != m_titleId)
        settings.WriteLong(CStammdaten::kTitleId, m_titleId);
    // Both sides are reduced to 0 or 1 before comparing, so a stored 2 with the box checked counts
    // as equal and nothing is written.
    if ((settings.GetInt(CStammdaten::kPrintDefaults, 0) != 0 ? 1 : 0) != (m_withDefaults != 0 ? 1 : 0))
        settings.WriteInt(CStammdaten::kPrintDefaults, m_withDefaults != 0 ? 1 : 0);
}

HBRUSH CLeerDruckenDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    // Only edit controls get the form field colors; other controls, and a null DC, go to the base
    // class.
    if (ctlColor != CTLCOLOR_EDIT || dc == nullptr)
        return CNewDialog::OnCtlColor(dc, wnd, ctlColor);
    return FormFieldColors(dc, m_editBrush);
}

bool CLeerDruckenDlg::Areas(CRect& band, CRect& form) const
{
    // Without either control nothing is scaled, and PaintBackground leaves only the base
    // background.
    if (GetDlgItem(IDC_BLANK_BAND) == nullptr || GetDlgItem(IDC_BLANK_SEPARATOR) == nullptr)
        return false;
    CRect client;
    GetClientRect(&client);
    // The band runs from the client top to the band control's bottom, and the form from there to
    // one pixel above the separator. For example, a band bottom of 60 and a separator top of 400
    // give a form from 60 to 399, 339 high.
    band = CRect(client.left, client.top, client.right, ChildRect(this, IDC_BLANK_BAND).bottom);
    form = CRect(client.left, band.bottom, client.right, ChildRect(this, IDC_BLANK_SEPARATOR).top - 1);
    return true;
}

bool CLeerDruckenDlg::FormScale(double& scaleX, double& scaleY, int& offsetY) const
{
    CRect band, form;
    if (!Areas(band, form))
        return false;
    // The form below the band is laid out as the editor's form area, so its
    // fields line up with the same picture.
    scaleX = SnappedFormScale(form.Width(), kTolvaneFormWidth);
    scaleY = SnappedFormScale(form.Height(), kTolvaneFormHeight);
    // The band's height moves the picture down so it starts below the band.
    offsetY = band.Height();
    return true;
}

void CLeerDruckenDlg::PaintBackground(CDC* dc, const RECT& clip)
{
    CNewDialog::PaintBackground(dc, clip);
    CRect band, form;
    if (dc == nullptr || !Areas(band, form))
        return;
    const int saved = dc->SaveDC();
    // An empty clip rectangle adds no clipping.
    if (!CRect(clip).IsRectEmpty())
        dc->IntersectClipRect(&clip);
    if (!m_footerRect.IsRectEmpty())
        dc->FillSolidRect(&m_footerRect, kBandColor);
    dc->FillSolidRect(&band, kBandColor);
    const CRect separator = ChildRect(this, IDC_BLANK_SEPARATOR);
    // One-pixel rules in the border color: one at the separator's top and one on the band's last
    // row.
    CRect rule(band.left, separator.top, band.right, separator.top + 1);
    dc->FillSolidRect(&rule, m_borderColor);
    rule = CRect(band.left, band.bottom - 1, band.right, band.bottom);
    dc->FillSolidRect(&rule, m_borderColor);
    double scaleX = 1.0, scaleY = 1.0;
    int offsetY = 0;
    if (FormScale(scaleX, scaleY, offsetY))
        DrawFormPicture(dc, this, scaleX, scaleY, offsetY);
    // Restoring the saved DC removes the clip added above.
    dc->RestoreDC(saved);
}

void RunBlankForm(CWnd* parent)
{
    CLeerDruckenDlg dlg(parent);
    // The modal result is not used; OnPrint prints and stores the defaults before it closes the
    // dialog.
    dlg.DoModal();
}
