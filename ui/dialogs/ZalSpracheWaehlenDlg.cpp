/*
 * Runs the language dialog modally and hands back two choices. RunChoice copies the caller's
 * availability flags, language and date format into the dialog, and writes the two choices back
 * only when the dialog ends with OK. OnInitDialog fills the language combo with each offered
 * language, using the language index as both picture and item data. It fills the date-format combo
 * with every format, each shown for today's date. DoDataExchange selects the language by item data
 * and the date format by list position, so the format combo's order must match the format string
 * ids.
 */
#include "ui/dialogs/ZalSpracheWaehlenDlg.h"

#include "foundation/DateValue.h"
#include "platform/gui/dialogs/CDataExchange.h"
#include "platform/gui/widgets/CComboBox.h"
#include "ui/Theme.h"
#include "ui/controls/BitmapCombo.h"
#include "ui/ddx/DDXRoutines.h"

namespace {

// Adds an item that carries a picture index and a value. A bitmap combo takes both through
// InsertItem at the end. A plain combo packs them into the item data with MakeBitmapItemData. A
// negative AddString index gets no data.
void AppendItem(CComboBox* combo, const CString& text, int image, int value)
{
    if (auto* bitmapCombo = dynamic_cast<CBitmapCombo*>(combo)) {
        bitmapCombo->InsertItem(bitmapCombo->GetCount(), text, image, value);
        return;
    }
    const int index = combo->AddString(text);
    if (index >= 0)
        combo->SetItemData(index, MakeBitmapItemData(image, value));
}

} // namespace

CZalSpracheWaehlenDlg::CZalSpracheWaehlenDlg(CWnd* parent) : CNewDialog(IDD_LANGUAGE, parent)
{
    m_panelColor = 0xFFFFFF;
}

bool CZalSpracheWaehlenDlg::RunChoice(const int* available, int& language, int& dateFormat, CWnd* parent)
{
    CZalSpracheWaehlenDlg dialog(parent);
    // A null availability array leaves the member's defaults, so every language is offered.
    for (int i = 0; i < LANGUAGE_COUNT && available; ++i)
        dialog.m_available[i] = available[i];
    dialog.m_language = language;
    dialog.m_dateFormat = dateFormat;
    // On cancel, language and dateFormat stay as the caller passed them.
    if (dialog.DoModal() != IDOK)
        return false;
    language = dialog.m_language;
    dateFormat = dialog.m_dateFormat;
    return true;
}

// Fills the placeholders dd, mm and yyyy with zero-padded numbers; for example, day 5 and month 3
// turn "dd.mm" into "05.03 (dd.mm)". Only lower-case placeholders are replaced.
CString CZalSpracheWaehlenDlg::DateFormatItem(const CString& format, int day, int month, int year)
{
    CString dd, mm, yyyy;
    dd.Format("%02d", day);
    mm.Format("%02d", month);
    yyyy.Format("%04d", year);
    CString item = format;
    item.Replace("dd", dd);
    item.Replace("mm", mm);
    item.Replace("yyyy", yyyy);
    return item + " (" + format + ")";
}

BOOL CZalSpracheWaehlenDlg::OnInitDialog()
{
    CNewDialog::OnInitDialog();

    // From UI mode 1 upwards, both headings switch from the big tag to the heading tag; only
    // lower-case tags are matched.
    if (GetThemeValue(THEME_VALUE_UI_MODE) >= 1) {
        for (int id : {IDC_LANGUAGE_HEADING, IDC_DATE_FORMAT_HEADING}) {
            CWnd* heading = GetDlgItem(id);
            if (!heading)
                continue;
            CString text;
            heading->GetWindowText(text);
            text.Replace("<big>", "<h1>");
            text.Replace("</big>", "</h1>");
            heading->SetWindowText(text);
        }
    }

    if (auto* languages = dynamic_cast<CComboBox*>(GetDlgItem(IDC_LANGUAGE_COMBO))) {
        languages->ResetContent();
        if (auto* bitmapCombo = dynamic_cast<CBitmapCombo*>(languages))
            bitmapCombo->LoadImageStrip(IDB_LANGUAGE_FLAGS);
        for (int i = 0; i < LANGUAGE_COUNT; ++i) {
            // Index 0 is always listed, and the others only when the caller marked them. Because
            // the item data is the language index, skipped languages do not shift the selection by
            // value.
            if (i != 0 && !m_available[i])
                continue;
            // Each language by its own name, never translated.
            CString name;
            (void)name.LoadString(IDS_LANGUAGE_NAME_FIRST + static_cast<UINT>(i));
            AppendItem(languages, name, i, i);
        }
    }

    if (auto* formats = dynamic_cast<CComboBox*>(GetDlgItem(IDC_DATE_FORMAT_COMBO))) {
        formats->ResetContent();
        if (auto* bitmapCombo = dynamic_cast<CBitmapCombo*>(formats))
            bitmapCombo->DeleteImages();
        CDateValue today;
        today.SetToday();
        for (int i = 0; i < DATE_FORMAT_COUNT; ++i) {
            CString format;
            (void)format.LoadString(IDS_DATE_FORMAT_FIRST + static_cast<UINT>(i));
            // Every format item gets no picture and data 0, because the choice is read by
            // position.
            AppendItem(formats, DateFormatItem(format, today.GetDay(), today.GetMonth(), today.GetYear()), kNoBitmapImage, 0);
        }
    }

    // The combos are filled just above, so the selection is pushed into them only now.
    UpdateData(FALSE);
    return TRUE;
}

void CZalSpracheWaehlenDlg::DoDataExchange(CDataExchange* dx)
{
    CNewDialog::DoDataExchange(dx);
    DDX_ComboItemData(dx, IDC_LANGUAGE_COMBO, m_language);
    DDX_CBIndex(dx, IDC_DATE_FORMAT_COMBO, m_dateFormat);
}
