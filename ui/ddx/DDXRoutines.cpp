/*
 * Implements the header's exchange routines on top of CDataExchange. Each DDX routine looks up its
 * control through PrepareCtrl. When loading it writes the member into the control, and when saving
 * it reads the control back. A refused value shows a message and calls Fail. The money routines
 * share ExchangeMoney and differ only in the MoneyText reader they pass. The combo routines turn
 * the member into a selection index, or back, around DDX_CBIndex. The kill-focus helpers run the
 * dialog's whole UpdateData under a flag owned by the caller, so the focus changes a refusal
 * causes do not start a second read.
 */
#include "ui/ddx/DDXRoutines.h"

#include "foundation/Language.h"
#include "foundation/LanguageTable.h"
#include "foundation/MessageBox.h"
#include "foundation/TextHelpers.h"
#include "platform/gui/kernel/CWnd.h"
#include "platform/gui/widgets/CComboBox.h"
#include "ui/controls/BitmapCombo.h"
#include "ui/controls/NewCheckBox.h"
#include "ui/ddx/MoneyText.h"

#include <climits>

namespace {

constexpr int kDateTextLimit = 64;
constexpr UINT IDS_DATE_UNREADABLE = 29302;

// Null when the dialog has no such child; every caller then returns without exchanging anything.
CWnd* Control(CDataExchange* dx, int id)
{
    HWND h = dx->PrepareCtrl(id);
    return h != nullptr ? CWnd::FromHandle(h) : nullptr;
}

// Null both for a missing control and for one that is not a CComboBox, so the combo routines skip
// either case.
CComboBox* Combo(CDataExchange* dx, int id) { return dynamic_cast<CComboBox*>(Control(dx, id)); }

// Tells the user that the amount does not fit and fails the exchange.
void RefuseAmount(CDataExchange* dx)
{
    // INT_MAX cents formatted without a unit, with the trailing blank of FormatMoneyText trimmed;
    // with a comma separator this gives 21474836,47.
    CString largest = FormatMoneyText(INT_MAX, nullptr);
    largest.Trim();
    CString text = GetLanguageTable().Translate(
        "<h1>Betrag zu gro\xDF</h1><br><br>Der eingegebene Betrag ist zu gro\xDF. M\xF6glich sind h\xF6"
        "chstens %s.",
        g_CurrentLanguage);
    text.Replace("%s", largest.GetString());
    ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    // Fail marks the exchange failed (m_bFailed, which DDX_DateEdit tests); callers return right
    // after, so the member keeps its old value.
    dx->Fail();
}

// Tells the user that the field holds no date it can read and fails the exchange;
// the example is today in the user's date format.
void RefuseDate(CDataExchange* dx)
{
    CString text;
    // A missing or empty translation falls back to the built-in text, which also carries the %s
    // for the example date.
    if (!LoadTranslatedString(text, IDS_DATE_UNREADABLE) || text.IsEmpty())
        text = "<h1>Datum ung\xFCltig</h1><br><br>Das eingegebene Datum kann nicht gelesen werden. "
               "Bitte geben Sie ein g\xFCltiges Datum ein, zum Beispiel %s.";
    CDateValue today;
    today.SetToday();
    // Uses the same Format that DDX_DateEdit writes into the field, so the example matches what
    // the user sees elsewhere.
    text.Replace("%s", today.Format().GetString());
    ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
}

using MoneyReader = std::int64_t (*)(const CString& text);

// Loading formats cents with the unit. Saving reads the text with the given reader and stores the
// result only when it fits an int.
void ExchangeMoney(CDataExchange* dx, int id, int& cents, const char* unit, MoneyReader read)
{
    CWnd* c = Control(dx, id);
    if (c == nullptr)
        return;
    if (!dx->m_bSaveAndValidate) {
        c->SetWindowText(FormatMoneyText(cents, unit));
        return;
    }
    CString text;
    c->GetWindowText(text);
    // The reader returns 64 bits, so typed text worth 3000000000 cents is seen as above INT_MAX
    // (2147483647) and refused instead of wrapping.
    const std::int64_t amount = read(text);
    if (!FitsInCents(amount))
        return RefuseAmount(dx);
    cents = static_cast<int>(amount);
}

} // namespace

void DDX_NewCheckBox(CDataExchange* dx, int id, int& state)
{
    CWnd* c = Control(dx, id);
    // Any control that is not a CNewCheckBox by either test is left alone, together with the
    // member.
    if (!CNewCheckBox::IsNewCheckBox(c))
        return;
    auto* box = dynamic_cast<CNewCheckBox*>(c);
    if (box == nullptr)
        return;
    if (dx->m_bSaveAndValidate)
        state = box->GetCheckState();
    else
        box->SetCheckState(state); // redraws at once when it changed
}

void DDX_DateEdit(CDataExchange* dx, int id, CDateValue& date)
{
    CWnd* c = Control(dx, id);
    if (c == nullptr)
        return;
    if (!dx->m_bSaveAndValidate) {
        c->SetWindowText(date.Format());
        return;
    }
    // After a refused field the next one is not read, so the user gets one message.
    if (dx->m_bFailed)
        return;
    CString text;
    c->GetWindowText(text);
    // Only the first 64 characters are parsed; longer input is cut, not refused.
    text = text.Left(kDateTextLimit);
    CString bare = text;
    bare.Trim();
    // A field holding only blanks stores the default-constructed empty date instead of being
    // refused.
    if (bare.IsEmpty()) {
        date = CDateValue();
        return;
    }
    CDateValue parsed;
    // A day beyond the month's length is a typing error, not the month's last day.
    if (!parsed.ParseExact(text) || parsed.IsEmpty())
        return RefuseDate(dx);
    // Only a fully parsed, non-empty date replaces the member.
    date = parsed;
}

void DDX_ComboItemData(CDataExchange* dx, int id, int& value)
{
    CComboBox* combo = Combo(dx, id);
    if (combo == nullptr)
        return;
    // On save, -1 is only a starting value that DDX_CBIndex replaces with the selection. On load
    // it is the index whose item data carries value, or -1 for no selection.
    int index = dx->m_bSaveAndValidate ? -1 : FindComboItemByData(combo, value);
    DDX_CBIndex(dx, id, index);
    if (dx->m_bSaveAndValidate)
        value = index < 0 ? 0 : BitmapItemValue(combo->GetItemData(index));
}

void DDX_ComboNumber(CDataExchange* dx, int id, int& value)
{
    CComboBox* combo = Combo(dx, id);
    if (combo == nullptr)
        return;
    int index = dx->m_bSaveAndValidate ? -1 : FindComboItemByNumber(combo, value);
    DDX_CBIndex(dx, id, index);
    // Unlike DDX_ComboItemData, no selection leaves value unchanged. Otherwise the number is read
    // back from the item's text, so an item "12" saves 12.
    if (dx->m_bSaveAndValidate && index >= 0) {
        CString text;
        combo->GetLBText(index, text);
        value = TextToInt(text.GetString());
    }
}

void DDX_MoneyEdit(CDataExchange* dx, int id, int& cents, const char* unit)
{
    ExchangeMoney(dx, id, cents, unit, &ParseMoneyText);
}

void DDX_MoneyEditWithUnit(CDataExchange* dx, int id, int& cents, const char* unit)
{
    ExchangeMoney(dx, id, cents, unit, &ParseMoneyTextWithUnit);
}

// Checks a value computed elsewhere rather than a field's text. PrepareCtrl names id as the field
// of the refusal, although nothing is read from it.
void DDV_MoneyFits(CDataExchange* dx, int id, std::int64_t cents)
{
    if (!dx->m_bSaveAndValidate || FitsInCents(cents))
        return;
    dx->PrepareCtrl(id);
    RefuseAmount(dx);
}

void DDX_MoneyEditBlankZero(CDataExchange* dx, int id, int& cents, const char* unit)
{
    // Only loading a 0 is special. Saving an empty field goes through ParseMoneyTextWithUnit,
    // which reads "" as 0, so the blank round-trips to 0.
    if (!dx->m_bSaveAndValidate && cents == 0) {
        if (CWnd* c = Control(dx, id))
            c->SetWindowText("");
        return;
    }
    DDX_MoneyEditWithUnit(dx, id, cents, unit);
}

// Linear search; when several items share a value, the first one wins.
int FindComboItemByData(CComboBox* combo, int value)
{
    if (combo == nullptr)
        return -1;
    const int count = combo->GetCount();
    for (int i = 0; i < count; ++i)
        if (BitmapItemValue(combo->GetItemData(i)) == value)
            return i;
    return -1;
}

int FindComboItemByNumber(CComboBox* combo, int value)
{
    if (combo == nullptr)
        return -1;
    const int count = combo->GetCount();
    for (int i = 0; i < count; ++i) {
        CString text;
        combo->GetLBText(i, text);
        if (TextToInt(text.GetString()) == value)
            return i;
    }
    return -1;
}

BOOL ReadFieldsGuarded(CDialog* dlg, bool* reading)
{
    *reading = true;
    // *reading is cleared after UpdateData returns, whether it failed or not. Callers test it to
    // ignore kill-focus notifications raised while a refusal's message box holds the focus.
    const BOOL read = dlg->UpdateData(TRUE);
    *reading = false;
    return read;
}

BOOL ReadFieldsOnKillFocus(CDialog* dlg, bool* reading)
{
    const BOOL read = ReadFieldsGuarded(dlg, reading);
    // WM_NEXTDLGCTL with lParam 1 takes wParam as the window to focus. It is posted, so it runs
    // after the focus change under way. Only a control inside this dialog is refocused.
    if (!read)
        if (CWnd* refused = CWnd::GetFocus(); refused != nullptr && dlg->IsChild(refused))
            dlg->PostMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(refused->m_hWnd), 1);
    return read;
}

void ReformatFieldsOnKillFocus(CDialog* dlg, bool* reading, int closeId, const std::function<void()>& afterRead)
{
    if (*reading || !::IsWindow(dlg->GetSafeHwnd()))
        return;
    // The focus has already moved, so GetFocus returns the control being entered.
    CWnd* next = CWnd::GetFocus();
    if (next != nullptr && (next == dlg->GetDlgItem(closeId) || next == dlg->GetDlgItem(IDCANCEL)))
        return;
    if (!ReadFieldsOnKillFocus(dlg, reading))
        return;
    if (afterRead)
        afterRead();
    // Writes every member back formatted. For example, an amount field typed as 16,3 then shows
    // 16,30 plus its unit.
    dlg->UpdateData(FALSE);
    // Writing the text drops the selection of the control being entered; GotoDlgCtrl selects it
    // again, as tabbing does.
    CWnd* focus = CWnd::GetFocus();
    if (focus != nullptr && dlg->IsChild(focus))
        dlg->GotoDlgCtrl(focus);
}
