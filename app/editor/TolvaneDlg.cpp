/*
 * The receipt editor dialog. The caller fills the members, OnInitDialog fits the rate field,
 * derives the amounts and loads the controls, and the data exchange moves texts and amounts
 * between controls and members. Recalculate derives whichever amount is not typed, gross from net
 * or net from gross, and rewrites the read-only amount texts. OK, Print and the "store after all"
 * answer to Cancel each read the controls and validate first; OK and that answer then store
 * through m_store. PaintBackground draws the footer, the separator rule and the form picture
 * scaled to the area above the separator, and InstallReceiptEditor copies a receipt's fields in
 * and out around the modal run.
 */
#include "app/editor/TolvaneDlg.h"

#include "app/editor/FormPicture.h"
#include "app/editor/RecordPickers.h"

#include "foundation/Language.h"
#include "foundation/MessageBox.h"
#include "foundation/TextHelpers.h"
#include "platform/gui/dialogs/CDataExchange.h"
#include "platform/gui/painting/CDC.h"
#include "print/PrintDocument.h"
#include "print/ReceiptForm.h"
#include "records/Amounts.h"
#include "records/ReceiptEditor.h"
#include "records/Stammdaten.h"
#include "records/Tolvane.h"
#include "ui/ddx/DDXRoutines.h"
#include "ui/ddx/MoneyText.h"
#include "ui/markup/HtmlTextCtrl.h"

namespace {

constexpr int IDC_TOLVANE_SEPARATOR = 49238;
constexpr COLORREF kTransparent = 0x010101;

// Null when the control is missing or is not a markup control, so each caller checks before
// setting its members.
CHtmlTextCtrl* MarkupText(CWnd* dialog, int id) { return dynamic_cast<CHtmlTextCtrl*>(dialog->GetDlgItem(id)); }

} // namespace

// Leaving either amount, the rate or the date recalculates; the two amount texts switch between
// net and gross entry.
BEGIN_MESSAGE_MAP(CTolvaneDlg, CNewDialog)
    ON_EN_KILLFOCUS(IDC_TOLVANE_GROSS, OnAmountKillFocus)
    ON_EN_KILLFOCUS(IDC_TOLVANE_NET, OnAmountKillFocus)
    ON_EN_KILLFOCUS(IDC_TOLVANE_VAT_RATE, OnAmountKillFocus)
    ON_EN_KILLFOCUS(IDC_TOLVANE_DATE, OnAmountKillFocus)
    ON_BN_CLICKED(IDC_TOLVANE_PRINT, OnPrint)
    ON_STN_CLICKED(IDC_TOLVANE_NET_TEXT, OnNetEntry)
    ON_STN_CLICKED(IDC_TOLVANE_GROSS_TEXT, OnGrossEntry)
    ON_BN_CLICKED(IDC_TOLVANE_STAMP, OnStampLink)
    ON_BN_CLICKED(IDC_TOLVANE_TITLE, OnTitleLink)
END_MESSAGE_MAP()

CTolvaneDlg::CTolvaneDlg(CWnd* parent) : CNewDialog(IDD_TOLVANE, parent)
{
    m_panelColor = 0xFFFFFF;
    m_panelTextColor = 0x3C3C3C;
    // The net-entry preference is read at construction; the date starts at today and the hook
    // overwrites it with the receipt's.
    m_netEntry = CStammdaten().GetInt(CStammdaten::kNetInput, 0) != 0 ? 1 : 0;
    m_date.SetToToday();
}

CTolvaneDlg::~CTolvaneDlg() = default;

void CTolvaneDlg::DoDataExchange(CDataExchange* dx)
{
    CNewDialog::DoDataExchange(dx);
    const CString currency = GetCurrencySymbol();
    DDX_Text(dx, IDC_TOLVANE_NUMBER, m_number);
    DDX_Text(dx, IDC_TOLVANE_PAYER, m_payer);
    DDX_Text(dx, IDC_TOLVANE_PURPOSE, m_purpose);
    DDX_Text(dx, IDC_TOLVANE_PLACE, m_place);
    DDX_MoneyEdit(dx, IDC_TOLVANE_GROSS, m_gross, currency);
    DDX_MoneyEdit(dx, IDC_TOLVANE_NET, m_net, currency);
    DDX_MoneyEdit(dx, IDC_TOLVANE_VAT_RATE, m_vatRate, "%");
    // A typed net whose gross would not fit is refused, never cut to what fits.
    if (m_netEntry && !dx->m_bFailed)
        DDV_MoneyFits(dx, IDC_TOLVANE_NET, GrossFromNetUncut(m_net, m_vatRate));
    DDX_DateEdit(dx, IDC_TOLVANE_DATE, m_date);
    DDX_Text(dx, IDC_TOLVANE_NOTES, m_notes);
}

BOOL CTolvaneDlg::OnInitDialog()
{
    CNewDialog::OnInitDialog();
    // Placed first, so the first paint finds the field where the plus is drawn.
    PlaceVatRateField();
    CStammdaten settings;

    if (CHtmlTextCtrl* title = MarkupText(this, IDC_TOLVANE_TITLE))
        title->m_headingSize = 140;
    CHtmlTextCtrl* words = MarkupText(this, IDC_TOLVANE_WORDS);
    CHtmlTextCtrl* cents = MarkupText(this, IDC_TOLVANE_CENTS);
    if (words)
        words->m_backgroundColor = kTransparent;
    if (cents)
        cents->m_backgroundColor = kTransparent;

    // Without printed cents the cents control is hidden and the words widened to its right edge,
    // taking its space.
    if (!settings.GetPrintCents()) {
        CWnd* centsWnd = GetDlgItem(IDC_TOLVANE_CENTS);
        CWnd* wordsWnd = GetDlgItem(IDC_TOLVANE_WORDS);
        if (centsWnd && wordsWnd) {
            centsWnd->ShowWindow(SW_HIDE);
            CRect c, w;
            centsWnd->GetWindowRect(&c);
            wordsWnd->GetWindowRect(&w);
            ScreenToClient(&c);
            ScreenToClient(&w);
            wordsWnd->MoveWindow(w.left, w.top, c.right - w.left, w.Height(), TRUE);
        }
    }

    // The caller supplies only a gross, so in net entry the net field starts from the net derived
    // from it, and Recalculate then derives the gross back from that net.
    if (m_netEntry)
        m_net = NetFromGross(m_gross, m_vatRate);
    Recalculate();

    // The default of 1 keeps the number field shown unless the setting is explicitly 0.
    if (settings.GetInt(CStammdaten::kUseNumber, 1) == 0)
        ShowFormControl(this, IDC_TOLVANE_NUMBER, false);

    FillStampList(m_stamps);
    FillTitleList(m_titles);

    // Needs the filled title list: a new receipt given only a title id gets that title's text.
    if (m_recordId == 0 && m_titleText.IsEmpty() && m_titleId != 0)
        m_titleText = m_titles.GetText(static_cast<int>(m_titleId));

    // After Recalculate, so the controls show the derived amounts.
    UpdateData(FALSE);
    ShowAmountFields();
    SetStampLink(GetDlgItem(IDC_TOLVANE_STAMP), m_stamps, m_stampId);
    SetTitleLink(GetDlgItem(IDC_TOLVANE_TITLE), m_titleText);
    FocusControl(GetDlgItem(m_netEntry ? IDC_TOLVANE_NET : IDC_TOLVANE_GROSS));
    // FALSE because the focus was set here and the framework must not move it.
    return FALSE;
}

void CTolvaneDlg::ShowAmountFields()
{
    const bool net = m_netEntry != 0;
    ShowFormControl(this, IDC_TOLVANE_NET_TEXT, !net);
    ShowFormControl(this, IDC_TOLVANE_GROSS, !net);
    ShowFormControl(this, IDC_TOLVANE_NET, net);
    ShowFormControl(this, IDC_TOLVANE_GROSS_TEXT, net);
}

void CTolvaneDlg::Recalculate()
{
    // Only one amount is typed at a time; the other always follows from it and the rate.
    if (m_netEntry)
        m_gross = GrossFromNet(m_net, m_vatRate);
    else
        m_net = NetFromGross(m_gross, m_vatRate);

    CString text;
    text.Format("  %s", AmountInWords(m_gross).GetString());
    if (CWnd* c = GetDlgItem(IDC_TOLVANE_WORDS))
        c->SetWindowText(text);
    // The cents of a negative amount show without their sign, as on paper.
    const int cents = m_gross % 100;
    text.Format("%02d", cents < 0 ? -cents : cents);
    if (CWnd* c = GetDlgItem(IDC_TOLVANE_CENTS))
        c->SetWindowText(text);
    text.Format("<r>%s ", FormatAmount(m_net).GetString());
    if (CWnd* c = GetDlgItem(IDC_TOLVANE_NET_TEXT))
        c->SetWindowText(text);
    // The plus joins the VAT to the net; a negative VAT brings its own sign.
    const int vat = m_gross - m_net;
    if (vat < 0)
        text.Format("<r>%s ", FormatAmount(vat).GetString());
    else
        text.Format("<r>+%s ", FormatAmount(vat).GetString());
    if (CWnd* c = GetDlgItem(IDC_TOLVANE_VAT_AMOUNT))
        c->SetWindowText(text);
    text.Format("<r>%s ", FormatAmount(m_gross).GetString());
    if (CWnd* c = GetDlgItem(IDC_TOLVANE_GROSS_TEXT))
        c->SetWindowText(text);
}

BOOL CTolvaneDlg::ReadControls()
{
    // m_reading marks the read in progress, so a refusal that moves the focus does not trigger
    // another read.
    if (!ReadFieldsGuarded(this, &m_reading))
        return FALSE;
    // Enter in the net field closes without leaving it: the gross follows here.
    Recalculate();
    return TRUE;
}

void CTolvaneDlg::OnAmountKillFocus()
{
    // The derived amounts follow the field before it shows formatted.
    if (IsInitialised())
        ReformatFieldsOnKillFocus(this, &m_reading, IDOK, [this] { Recalculate(); });
}

void CTolvaneDlg::SetNetEntry(int on)
{
    m_netEntry = on;
    // Written at once, so the next editor opens in the same mode.
    CStammdaten().WriteInt(CStammdaten::kNetInput, on);
    // Shown first: a hidden edit cannot take the focus.
    ShowAmountFields();
    FocusControl(GetDlgItem(on ? IDC_TOLVANE_NET : IDC_TOLVANE_GROSS));
}

void CTolvaneDlg::OnNetEntry() { SetNetEntry(1); }

void CTolvaneDlg::OnGrossEntry() { SetNetEntry(0); }

void CTolvaneDlg::OnStampLink() { PickStamp(this, GetDlgItem(IDC_TOLVANE_STAMP), m_stamps, m_stampId); }

void CTolvaneDlg::OnTitleLink() { PickTitle(this, GetDlgItem(IDC_TOLVANE_TITLE), m_titles, m_titleId, m_titleText); }

BOOL CTolvaneDlg::Validate()
{
    // Only a number changed from the opening number is checked; the probe carries the stored
    // receipt when there is one.
    if (m_number != m_openingNumber) {
        CTolvane probe;
        if (m_recordId != 0)
            probe.Load(m_recordId);
        probe.m_number = m_number;
        if (probe.MakeNumberUnique()) {
            // The probe's proposed number is put in the field before the user is asked.
            m_number = probe.m_number;
            UpdateData(FALSE);
            FocusControl(GetDlgItem(IDC_TOLVANE_NUMBER));
            // OK accepts the proposed number and carries on; Cancel keeps the dialog open with the
            // proposal in the field.
            if (ShowMessageBoxId(IDS_TOLVANE_NUMBER_TAKEN, MB_OKCANCEL) != IDOK) {
                FocusControl(GetDlgItem(IDC_TOLVANE_NUMBER));
                return FALSE;
            }
        }
    }
    // Only a positive gross passes: 0 and negative amounts are refused.
    if (m_gross > 0)
        return TRUE;
    // The amount field shown: in net entry the gross edit is hidden.
    CWnd* amount = GetDlgItem(m_netEntry ? IDC_TOLVANE_NET : IDC_TOLVANE_GROSS);
    FocusControl(amount);
    ShowMessageBoxId(IDS_TOLVANE_GROSS_MISSING, MB_ICONINFORMATION);
    // Once more after the box: leaving the field for the box rewrote its text,
    // and what the user types now must replace it.
    FocusControl(amount);
    return FALSE;
}

void CTolvaneDlg::OnOK()
{
    if (!ReadControls() || !Validate() || !StoreReceipt())
        return;
    EndDialog(IDOK);
}

BOOL CTolvaneDlg::StoreReceipt()
{
    // An empty m_store counts as success.
    return !m_store || m_store();
}

void CTolvaneDlg::OnCancel()
{
    // The fields matter only when the receipt is to be stored after all.
    if (m_recordId != 0 || !m_printed) {
        EndDialog(IDCANCEL);
        return;
    }
    // Yes stores as OK does, No closes without storing, and Cancel or closing the box leaves the
    // dialog open.
    switch (ShowMessageBoxId(IDS_TOLVANE_SAVE_PRINTED, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        // What is stored passes the same checks as OK: a printed receipt can
        // have been changed since.
        if (ReadControls() && Validate() && StoreReceipt())
            EndDialog(IDOK);
        break;
    case IDNO:
        EndDialog(IDCANCEL);
        break;
    default:
        break;
    }
}

void CTolvaneDlg::OnPrint()
{
    if (!ReadControls() || !Validate())
        return;
    // The receipt is built from the members only for printing; it is not stored here.
    CTolvane receipt;
    receipt.m_number = m_number;
    receipt.SetPayer(m_payer);
    receipt.SetPurpose(m_purpose);
    receipt.SetPlace(m_place);
    receipt.SetDate(m_date);
    receipt.SetNotes(m_notes);
    receipt.m_gross = m_gross;
    receipt.m_vatRate = m_vatRate;
    receipt.SetStampId(m_stampId);
    receipt.SetTitle(m_titleText);
    CPrintDocument doc;
    DrawReceiptPage(receipt, doc, formComplete, FALSE);
    // Set only when printing succeeded, which makes Cancel ask whether to store the printed
    // receipt.
    if (doc.Print(FALSE, this))
        m_printed = 1;
}

HBRUSH CTolvaneDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    // Only edit controls get the form's field colour; everything else keeps the base colouring.
    if (ctlColor != CTLCOLOR_EDIT || dc == nullptr)
        return CNewDialog::OnCtlColor(dc, wnd, ctlColor);
    return FormFieldColors(dc, m_editBrush);
}

void CTolvaneDlg::PaintBackground(CDC* dc, const RECT& clip)
{
    CNewDialog::PaintBackground(dc, clip);
    CWnd* separator = GetDlgItem(IDC_TOLVANE_SEPARATOR);
    if (dc == nullptr || separator == nullptr)
        return;
    // SaveDC and RestoreDC undo the clipping and any selections made while drawing.
    const int saved = dc->SaveDC();
    // An empty clip rectangle draws without clipping.
    if (!CRect(clip).IsRectEmpty())
        dc->IntersectClipRect(&clip);
    if (!m_footerRect.IsRectEmpty())
        dc->FillSolidRect(&m_footerRect, m_panelColor);

    CRect line;
    separator->GetWindowRect(&line);
    ScreenToClient(&line);
    CRect rule(line.left, line.top, line.right, line.top + 1);
    dc->FillSolidRect(&rule, m_borderColor);
    double scaleX = 1.0, scaleY = 1.0;
    FormScale(scaleX, scaleY);
    DrawForm(dc, scaleX, scaleY);
    dc->RestoreDC(saved);
}

bool CTolvaneDlg::FormScale(double& scaleX, double& scaleY) const
{
    CWnd* separator = GetDlgItem(IDC_TOLVANE_SEPARATOR);
    if (separator == nullptr)
        return false;
    CRect client, line;
    GetClientRect(&client);
    separator->GetWindowRect(&line);
    ScreenToClient(&line);
    // The form area is the full client width and height down to one pixel above the separator.
    CRect form(client.left, client.top, client.right, line.top - 1);
    scaleX = SnappedFormScale(form.Width(), kTolvaneFormWidth);
    scaleY = SnappedFormScale(form.Height(), kTolvaneFormHeight);
    return true;
}

void CTolvaneDlg::PlaceVatRateField()
{
    double scaleX = 1.0, scaleY = 1.0;
    if (FormScale(scaleX, scaleY))
        PlaceVatRateOnFormPicture(this, scaleX, scaleY, 0);
}

// Offset 0: the form starts at the top of the client area.
void CTolvaneDlg::DrawForm(CDC* dc, double scaleX, double scaleY) { DrawFormPicture(dc, this, scaleX, scaleY, 0); }

void InstallReceiptEditor()
{
    SetReceiptEditorHook([](ReceiptEditorFields& fields, CWnd* parent) {
        CTolvaneDlg dlg(parent);
        dlg.m_recordId = fields.recordId;
        dlg.m_openingNumber = fields.uncheckedNumber;
        dlg.m_number = fields.number;
        dlg.m_payer = fields.payer;
        dlg.m_purpose = fields.purpose;
        dlg.m_place = fields.place;
        dlg.m_date = fields.date;
        dlg.m_gross = fields.gross;
        dlg.m_vatRate = fields.vatRate;
        dlg.m_notes = fields.notes;
        dlg.m_stampId = fields.stampId;
        dlg.m_titleText = fields.title;
        dlg.m_titleId = fields.titleId;
        // Copies back every editable field, used both for the store and for the caller after OK.
        auto takeEdited = [&dlg](ReceiptEditorFields& edited) {
            edited.number = dlg.m_number;
            edited.payer = dlg.m_payer;
            edited.purpose = dlg.m_purpose;
            edited.place = dlg.m_place;
            edited.date = dlg.m_date;
            edited.gross = dlg.m_gross;
            edited.vatRate = dlg.m_vatRate;
            edited.notes = dlg.m_notes;
            edited.stampId = dlg.m_stampId;
            edited.title = dlg.m_titleText;
            edited.titleId = dlg.m_titleId;
        };
        if (fields.store) {
            // Built only when the caller has a store; it captures fields and dlg by reference,
            // both alive for the whole modal run.
            dlg.m_store = [&] {
                // The store gets a copy with the edits, so fields stays unchanged when the store
                // refuses.
                ReceiptEditorFields edited = fields;
                takeEdited(edited);
                return fields.store(edited);
            };
        }
        if (dlg.DoModal() != IDOK)
            return false;
        // The caller's fields change only after OK.
        takeEdited(fields);
        return true;
    });
}
