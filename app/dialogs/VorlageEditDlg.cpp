/*
 * Edits the receipt defaults: the automatic switch and the fixed title, stamp, VAT rate, purpose
 * and place. The constructor reads the values from the settings. OnInitDialog fills the stamp and
 * title lists, shows the values and sets both links from the stored ids, and the automatic switch
 * disables the fixed fields. OnOK reads the fields and writes all values in one all-or-none write,
 * closing only when that write succeeded.
 */
#include "app/dialogs/VorlageEditDlg.h"

#include "app/editor/RecordPickers.h"
#include "platform/gui/dialogs/CDataExchange.h"
#include "records/Stammdaten.h"
#include "ui/ddx/DDXRoutines.h"

BEGIN_MESSAGE_MAP(CVorlageEditDlg, CNewDialog)
    ON_BN_CLICKED(IDC_DEFAULTS_AUTOMATIC, OnAutomatic)
    ON_BN_CLICKED(IDC_DEFAULTS_FIXED, OnFixedValues)
    ON_BN_CLICKED(IDC_DEFAULTS_TITLE, OnTitleLink)
    ON_BN_CLICKED(IDC_DEFAULTS_STAMP, OnStampLink)
    ON_EN_KILLFOCUS(IDC_DEFAULTS_VAT_RATE, OnVatRateKillFocus)
END_MESSAGE_MAP()

CVorlageEditDlg::CVorlageEditDlg(CWnd* parent) : CNewDialog(IDD_OPTIONS_DEFAULTS, parent)
{
    CStammdaten settings;
    // Settings missing from the file give 0 for both ids and 1 for the automatic flag; any
    // non-zero stored flag becomes 1.
    m_stampId = static_cast<int>(settings.GetLong(CStammdaten::kStampId, 0));
    m_titleId = settings.GetLong(CStammdaten::kTitleId, 0);
    m_vatRate = settings.GetVatRate();
    m_purpose = settings.GetDefaultPurpose();
    m_place = settings.GetDefaultPlace();
    m_automatic = settings.GetInt(CStammdaten::kAuto, 1) != 0 ? 1 : 0;
}

BOOL CVorlageEditDlg::OnInitDialog()
{
    CNewDialog::OnInitDialog();
    // The lists are filled before the links are set, because the links look up the stored ids in
    // them.
    FillStampList(m_stamps);
    FillTitleList(m_titles);
    UpdateData(FALSE);
    EnableFields();
    SetStampLink(GetDlgItem(IDC_DEFAULTS_STAMP), m_stamps, m_stampId);
    SetTitleLink(GetDlgItem(IDC_DEFAULTS_TITLE), m_titles.GetText(static_cast<int>(m_titleId)), false);
    return TRUE;
}

void CVorlageEditDlg::DoDataExchange(CDataExchange* dx)
{
    CNewDialog::DoDataExchange(dx);
    // The switches show the flag; their commands change it.
    if (!dx->m_bSaveAndValidate)
        ShowSwitches(dx);
    DDX_Text(dx, IDC_DEFAULTS_PURPOSE, m_purpose);
    DDX_Text(dx, IDC_DEFAULTS_PLACE, m_place);
    DDX_MoneyEdit(dx, IDC_DEFAULTS_VAT_RATE, m_vatRate, "%");
}

void CVorlageEditDlg::ShowSwitches(CDataExchange* dx)
{
    int automatic = m_automatic;
    // The two switches always show opposite states: m_automatic 1 gives automatic checked and
    // fixed unchecked, and 0 gives the reverse.
    int fixed = m_automatic != 0 ? 0 : 1;
    DDX_NewCheckBox(dx, IDC_DEFAULTS_AUTOMATIC, automatic);
    DDX_NewCheckBox(dx, IDC_DEFAULTS_FIXED, fixed);
}

void CVorlageEditDlg::EnableFields()
{
    // The fixed fields and their labels are enabled only while the automatic flag is 0.
    const BOOL on = m_automatic == 0;
    for (int id : {IDC_DEFAULTS_TITLE_LABEL, IDC_DEFAULTS_VAT_LABEL, IDC_DEFAULTS_PURPOSE_LABEL, IDC_DEFAULTS_PLACE_LABEL,
                   IDC_DEFAULTS_STAMP_LABEL, IDC_DEFAULTS_TITLE, IDC_DEFAULTS_VAT_RATE, IDC_DEFAULTS_PURPOSE,
                   IDC_DEFAULTS_PLACE, IDC_DEFAULTS_STAMP})
        if (CWnd* c = GetDlgItem(id))
            c->EnableWindow(on);
}

void CVorlageEditDlg::SetAutomatic(int on)
{
    // The fields are read before the flag changes, so UpdateData(FALSE) shows what the user typed
    // rather than the values from before.
    const BOOL read = ReadFieldsGuarded(this, &m_reading);
    if (read) {
        m_automatic = on;
        UpdateData(FALSE);
    } else {
        // A refused rate stays as typed; only the switches go back to the flag.
        CDataExchange dx(this, FALSE);
        ShowSwitches(&dx);
    }
    EnableFields();
}

void CVorlageEditDlg::OnAutomatic() { SetAutomatic(1); }

void CVorlageEditDlg::OnFixedValues() { SetAutomatic(0); }

void CVorlageEditDlg::OnVatRateKillFocus()
{
    // The rate shows formatted.
    if (IsInitialised())
        ReformatFieldsOnKillFocus(this, &m_reading);
}

void CVorlageEditDlg::OnStampLink() { PickStamp(this, GetDlgItem(IDC_DEFAULTS_STAMP), m_stamps, m_stampId); }

void CVorlageEditDlg::OnTitleLink()
{
    CString text = m_titles.GetText(static_cast<int>(m_titleId));
    PickTitle(this, GetDlgItem(IDC_DEFAULTS_TITLE), m_titles, m_titleId, text, false);
}

void CVorlageEditDlg::OnOK()
{
    // A field that fails to read keeps the dialog open, and nothing is written.
    if (!ReadFieldsGuarded(this, &m_reading))
        return;
    CStammdaten settings;
    // A refused write says why and keeps the dialog with the user's values; the
    // values go to the file together or not at all, so a Cancel then finds it as it was.
    const bool written = CZalStammdaten::WriteAllOrNone([&] {
        // The && chain stops at the first write that fails and returns false.
        return settings.WriteInt(CStammdaten::kAuto, m_automatic) && settings.SetDefaultPurpose(m_purpose)
               && settings.WriteString(CStammdaten::kPlace, m_place)
               && settings.WriteLong(CStammdaten::kStampId, m_stampId)
               && settings.WriteInt(CStammdaten::kVatRate, m_vatRate)
               && settings.WriteLong(CStammdaten::kTitleId, m_titleId);
    });
    if (!written)
        return;
    EndDialog(IDOK);
}
