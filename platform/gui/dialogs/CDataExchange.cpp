/*
 * Dialog data exchange. Each DDX_ function either fills a control from a variable, or, when
 * m_bSaveAndValidate is set, reads the control back and checks it. PrepareCtrl records the
 * control's id, so a following DDV_ check and Fail know which control is meant. A failed check
 * shows a warning box, sets m_bFailed and moves the focus to that control. Controls missing from
 * the dialog are skipped without a message, except in DDX_Control.
 */
#include "platform/gui/dialogs/CDataExchange.h"

#include "platform/core/MessageBoxHook.h"
#include "platform/gui/kernel/CWnd.h"
#include "platform/gui/kernel/WindowImpl_p.h"

#include <cerrno>
#include <cstdlib>

// The id is recorded even when there is no dialog or no such control, in which case the result is
// null.
HWND CDataExchange::PrepareCtrl(int id)
{
    m_idLastControl = id;
    CWnd* c = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(id) : nullptr;
    return c ? c->m_hWnd : nullptr;
}

void CDataExchange::Fail()
{
    m_bFailed = TRUE;
    if (m_pDlgWnd != nullptr)
        if (CWnd* c = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
            c->SetFocus();
            // The refused text is selected, so what the user types next replaces it.
            if (c->m_hWnd->className == "Edit" || c->m_hWnd->className == "edit")
                c->SendMessage(EM_SETSEL, 0, static_cast<LPARAM>(-1));
        }
}

namespace {

CWnd* Control(CDataExchange* dx, int id)
{
    HWND h = dx->PrepareCtrl(id);
    return h ? CWnd::FromHandle(h) : nullptr;
}

void Tell(CDataExchange* dx, const CString& text)
{
    Platform::ShowPlatformMessageBox(text, MB_OK | MB_ICONEXCLAMATION, 0);
    dx->Fail();
}

} // namespace

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    CWnd* c = Control(dx, id);
    if (c == nullptr)
        return;
    if (dx->m_bSaveAndValidate)
        c->GetWindowText(value);
    else
        c->SetWindowText(value);
}

// The trimmed text must be a whole decimal integer within 32-bit range. " 42 " gives 42, while
// "4x", "" or a value out of range fail and leave value unchanged.
void DDX_Text(CDataExchange* dx, int id, int& value)
{
    CWnd* c = Control(dx, id);
    if (c == nullptr)
        return;
    if (!dx->m_bSaveAndValidate) {
        CString s;
        s.Format("%d", value);
        c->SetWindowText(s);
        return;
    }
    CString s;
    c->GetWindowText(s);
    s.Trim();
    char* end = nullptr;
    // Reset so that ERANGE can only come from this strtol.
    errno = 0;
    long v = std::strtol(s.GetString(), &end, 10);
    if (s.IsEmpty() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        return Tell(dx, Platform::TranslateUiText("Bitte geben Sie eine ganze Zahl ein."));
    value = static_cast<int>(v);
}

void DDX_Text(CDataExchange* dx, int id, UINT& value)
{
    // Reads through the int version, then refuses negatives, so only 0 to INT32_MAX are accepted.
    int v = static_cast<int>(value);
    DDX_Text(dx, id, v);
    // Skipped once a failure is recorded, so a text that is not a number shows only one message.
    if (dx->m_bSaveAndValidate && !dx->m_bFailed) {
        if (v < 0)
            return Tell(dx, Platform::TranslateUiText("Bitte geben Sie eine positive ganze Zahl ein."));
        value = static_cast<UINT>(v);
    }
}

void DDX_Text(CDataExchange* dx, int id, double& value)
{
    CWnd* c = Control(dx, id);
    if (c == nullptr)
        return;
    if (!dx->m_bSaveAndValidate) {
        CString s;
        // %g shows at most six significant digits, so 1234567.0 is shown as 1.23457e+06.
        s.Format("%g", value);
        c->SetWindowText(s);
        return;
    }
    CString s;
    c->GetWindowText(s);
    s.Trim();
    // A comma is accepted as the decimal separator, so "3,5" reads as 3.5.
    s.Replace(',', '.');
    char* end = nullptr;
    double v = std::strtod(s.GetString(), &end);
    if (s.IsEmpty() || *end != '\0')
        return Tell(dx, "Bitte geben Sie eine Zahl ein.");
    value = v;
}

void DDX_Check(CDataExchange* dx, int id, int& value)
{
    CWnd* c = Control(dx, id);
    if (c == nullptr)
        return;
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(c->SendMessage(BM_GETCHECK));
    else
        c->SendMessage(BM_SETCHECK, static_cast<WPARAM>(value < 0 ? 0 : value));
}

void DDX_Radio(CDataExchange* dx, int id, int& value)
{
    CWnd* first = Control(dx, id);
    if (first == nullptr)
        return;
    // The group runs from the first button to the next WS_GROUP.
    int index = 0;
    // Stays -1 when no button in the group is checked.
    if (dx->m_bSaveAndValidate)
        value = -1;
    // Buttons are counted from 0 in window order. With three buttons and the second checked,
    // saving gives 1; loading checks only the button at value.
    for (CWnd* w = first; w != nullptr; w = w->GetWindow(GW_HWNDNEXT), ++index) {
        if (w != first && (w->GetStyle() & WS_GROUP))
            break;
        if (dx->m_bSaveAndValidate) {
            if (w->SendMessage(BM_GETCHECK))
                value = index;
        } else {
            w->SendMessage(BM_SETCHECK, index == value ? 1 : 0);
        }
    }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index)
{
    CWnd* c = Control(dx, id);
    if (c == nullptr)
        return;
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(c->SendMessage(CB_GETCURSEL));
    else
        c->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index));
}

void DDX_CBString(CDataExchange* dx, int id, CString& value)
{
    CWnd* c = Control(dx, id);
    if (c == nullptr)
        return;
    if (dx->m_bSaveAndValidate) {
        c->GetWindowText(value);
        return;
    }
    // A wParam of -1 searches the whole list. If the exact string is not found, the text is set
    // directly.
    LRESULT i = c->SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
    if (i != CB_ERR)
        c->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(i));
    else
        c->SetWindowText(value);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    // A control that is already attached is left alone, so the exchange can run again. A missing
    // control, or one that cannot be subclassed, marks failure without a message.
    if (control.m_hWnd != nullptr)
        return;
    HWND h = dx->PrepareCtrl(id);
    if (h == nullptr || !control.SubclassWindow(h))
        dx->Fail();
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars)
{
    // On save it checks the length. On load it sets the edit limit of the last prepared control,
    // so it must follow that control's DDX_Text.
    if (dx->m_bSaveAndValidate && value.GetLength() > maxChars) {
        CString s;
        s.Format("Bitte geben Sie h\xF6" "chstens %d Zeichen ein.", maxChars);
        Tell(dx, s);
    } else if (!dx->m_bSaveAndValidate) {
        if (CWnd* c = dx->m_pDlgWnd ? dx->m_pDlgWnd->GetDlgItem(dx->m_idLastControl) : nullptr)
            c->SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(maxChars));
    }
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue)
{
    // Checks an already read value, and only on save.
    if (dx->m_bSaveAndValidate && (value < minValue || value > maxValue)) {
        // The bounds go in by replacement: a translated text is no printf format.
        CString s = Platform::TranslateUiText("Bitte geben Sie eine ganze Zahl zwischen [MIN] und [MAX] ein.");
        CString bound;
        bound.Format("%d", minValue);
        s.Replace("[MIN]", bound);
        bound.Format("%d", maxValue);
        s.Replace("[MAX]", bound);
        Tell(dx, s);
    }
}
