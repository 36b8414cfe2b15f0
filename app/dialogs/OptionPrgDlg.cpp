/*
 * Edits the program and print options held in the settings. The constructor copies each stored
 * value into a member. OnInitDialog fills the gross/net combo, frames the two colour fields and
 * pushes the members into the controls. OnOK pulls them back and writes them as one batch. The two
 * check boxes enable or disable their dependent edit fields through a partial data exchange. The
 * colours never pass through DoDataExchange: the colour handlers set the members directly and
 * ShowColorFields repaints the fields from them.
 */
#include "app/dialogs/OptionPrgDlg.h"

#include "foundation/Language.h"
#include "foundation/TextHelpers.h"
#include "foundation/WinHelpers.h"
#include "platform/gui/dialogs/CDataExchange.h"
#include "records/Stammdaten.h"
#include "ui/controls/BitmapCombo.h"
#include "ui/ddx/DDXRoutines.h"
#include "ui/markup/HtmlTextCtrl.h"
#include "ui/menus/ColorMenu.h"

BEGIN_MESSAGE_MAP(COptionPrgDlg, CNewDialog)
    ON_BN_CLICKED(IDC_OPTIONS_NUMBERING, OnCheckChanged)
    ON_BN_CLICKED(IDC_OPTIONS_PRINT_CENTS, OnCheckChanged)
    ON_BN_CLICKED(IDC_OPTIONS_LINE_COLOR, OnLineColor)
    ON_BN_CLICKED(IDC_OPTIONS_BACKGROUND_COLOR, OnBackgroundColor)
END_MESSAGE_MAP()

COptionPrgDlg::COptionPrgDlg(CWnd* parent) : CNewDialog(IDD_OPTIONS_PROGRAM, parent)
{
    CStammdaten settings;
    // Stored integers are reduced to 0 or 1, so the check boxes and the combo index see only those
    // two values; a stored 5, for example, shows as checked.
    m_useNumber = settings.GetInt(CStammdaten::kUseNumber, 1) != 0 ? 1 : 0;
    m_number = settings.GetInt(CStammdaten::kNumber, CStammdaten::kDefaultNumber);
    m_currency = settings.GetCurrency();
    m_printCents = settings.GetPrintCents() != 0 ? 1 : 0;
    m_centWord = settings.GetCentWord();
    m_amountEntry = settings.GetInt(CStammdaten::kNetInput, 0) != 0 ? 1 : 0;
    m_largerTotal = settings.GetInt(CStammdaten::kLargerTotal, 0) != 0 ? 1 : 0;
    m_twoPerSheet = settings.GetInt(CStammdaten::kTwoPerSheet, 0) != 0 ? 1 : 0;
    // Colours are stored as LONG and cast back to COLORREF here; OnOK casts them the other way
    // when writing.
    m_lineColor = static_cast<COLORREF>(settings.GetLong(CStammdaten::kLineColor, CStammdaten::kDefaultLineColor));
    m_backgroundColor =
        static_cast<COLORREF>(settings.GetLong(CStammdaten::kBackgroundColor, CStammdaten::kDefaultBackgroundColor));
}

BOOL COptionPrgDlg::OnInitDialog()
{
    CNewDialog::OnInitDialog();
    // The combo may or may not be the bitmap combo class. Either kind is cleared and filled with
    // the two entries in the same order, so index 0 is gross and index 1 net, matching
    // m_amountEntry.
    if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_OPTIONS_AMOUNT_ENTRY))) {
        auto* bitmapCombo = dynamic_cast<CBitmapCombo*>(combo);
        if (bitmapCombo != nullptr)
            bitmapCombo->DeleteImages();
        combo->ResetContent();
        for (UINT id : {IDS_OPTIONS_GROSS_ENTRY, IDS_OPTIONS_NET_ENTRY}) {
            CString text;
            LoadTranslatedString(text, id);
            if (bitmapCombo != nullptr)
                bitmapCombo->InsertItem(bitmapCombo->GetCount(), text, kNoBitmapImage, 0);
            else
                combo->AddString(text);
        }
    }
    // Only fields of the HTML text control class get the frame; a control of another class is
    // skipped here and in ShowColorFields.
    for (int id : {IDC_OPTIONS_LINE_COLOR, IDC_OPTIONS_BACKGROUND_COLOR})
        if (auto* field = dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(id)))
            field->m_framed = TRUE;
    // Runs after the combo is filled, so the stored index has an entry to select.
    UpdateData(FALSE);
    EnableFields();
    ShowColorFields();
    return TRUE;
}

// The two colour members are not exchanged here; they change only through OnLineColor and
// OnBackgroundColor.
void COptionPrgDlg::DoDataExchange(CDataExchange* dx)
{
    CNewDialog::DoDataExchange(dx);
    DDX_NewCheckBox(dx, IDC_OPTIONS_NUMBERING, m_useNumber);
    // A non-number in the next-number field fails the exchange in UpdateData(TRUE), which stops
    // OnOK before anything is written.
    DDX_Text(dx, IDC_OPTIONS_NEXT_NUMBER, m_number);
    DDX_Text(dx, IDC_OPTIONS_CURRENCY, m_currency);
    DDX_NewCheckBox(dx, IDC_OPTIONS_PRINT_CENTS, m_printCents);
    DDX_Text(dx, IDC_OPTIONS_CENT_WORD, m_centWord);
    DDX_CBIndex(dx, IDC_OPTIONS_AMOUNT_ENTRY, m_amountEntry);
    DDX_NewCheckBox(dx, IDC_OPTIONS_LARGER_TOTAL, m_largerTotal);
    DDX_NewCheckBox(dx, IDC_OPTIONS_TWO_PER_SHEET, m_twoPerSheet);
}

// Enables the next number only while numbering is on, and the cent word only while cents are
// printed. It reads the members, so callers refresh them from the check boxes first.
void COptionPrgDlg::EnableFields()
{
    if (CWnd* c = GetDlgItem(IDC_OPTIONS_NEXT_NUMBER))
        c->EnableWindow(m_useNumber != 0);
    if (CWnd* c = GetDlgItem(IDC_OPTIONS_CENT_WORD))
        c->EnableWindow(m_printCents != 0);
}

void COptionPrgDlg::OnCheckChanged()
{
    // Only the two switches: a half-typed number must not be refused here.
    CDataExchange dx(this, TRUE);
    DDX_NewCheckBox(&dx, IDC_OPTIONS_NUMBERING, m_useNumber);
    DDX_NewCheckBox(&dx, IDC_OPTIONS_PRINT_CENTS, m_printCents);
    // The members now hold the new switch states, which EnableFields reads.
    EnableFields();
}

// Each colour field takes its colour as background, a contrasting text colour and a border shifted
// by -30 from that colour. Invalidate followed by UpdateWindow repaints the field at once instead
// of at the next paint.
void COptionPrgDlg::ShowColorFields()
{
    const std::pair<int, COLORREF> fields[] = {{IDC_OPTIONS_LINE_COLOR, m_lineColor},
                                               {IDC_OPTIONS_BACKGROUND_COLOR, m_backgroundColor}};
    for (const auto& [id, color] : fields) {
        auto* field = dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(id));
        if (field == nullptr)
            continue;
        field->m_backgroundColor = color;
        field->m_textColor = GetContrastTextColor(color);
        field->m_borderColor = ShiftColor(color, -30);
        field->Invalidate();
        field->UpdateWindow();
    }
}

void COptionPrgDlg::OnLineColor()
{
    // The choice lives only in the member until OnOK writes it, so Cancel drops it.
    m_lineColor = CColorMenu::ChooseColor(GetDlgItem(IDC_OPTIONS_LINE_COLOR), m_lineColor, CColorMenu::kLinePalette);
    ShowColorFields();
}

void COptionPrgDlg::OnBackgroundColor()
{
    m_backgroundColor = CColorMenu::ChooseColor(GetDlgItem(IDC_OPTIONS_BACKGROUND_COLOR), m_backgroundColor,
                                                CColorMenu::kBackgroundPalette);
    ShowColorFields();
}

void COptionPrgDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    CStammdaten settings;
    // A refused write says why and keeps the dialog with the user's values; the
    // values go to the file together or not at all, so a Cancel then finds it as it was.
    const bool written = CZalStammdaten::WriteAllOrNone([&] {
        return settings.WriteInt(CStammdaten::kUseNumber, m_useNumber)
               && settings.WriteInt(CStammdaten::kNumber, m_number)
               && settings.WriteString(CStammdaten::kCurrency, m_currency)
               && settings.WriteInt(CStammdaten::kPrintCents, m_printCents)
               && settings.WriteString(CStammdaten::kCentWord, m_centWord)
               && settings.WriteInt(CStammdaten::kNetInput, m_amountEntry == 1 ? 1 : 0)
               && settings.WriteInt(CStammdaten::kLargerTotal, m_largerTotal)
               && settings.WriteInt(CStammdaten::kTwoPerSheet, m_twoPerSheet)
               && settings.WriteLong(CStammdaten::kLineColor, static_cast<LONG>(m_lineColor))
               && settings.WriteLong(CStammdaten::kBackgroundColor, static_cast<LONG>(m_backgroundColor));
    });
    if (!written)
        return;
    // Amounts shown from now on (the list, its footer, the editor) carry the new currency.
    GetCurrencySymbol(settings.GetCurrency());
    EndDialog(IDOK);
}
