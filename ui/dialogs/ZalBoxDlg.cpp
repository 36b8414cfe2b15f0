/*
 * Implements a modal message box driven by MessageBox-style flags. Present stores the text, the
 * flags and an optional countdown, then runs the dialog. OnInitDialog derives up to three buttons
 * and their result codes from the MB_ type bits. It then captions and right-aligns the buttons,
 * loads the text with a style picture, grows the dialog to fit the text and starts the countdown
 * timer. Each button ends the dialog with its stored result. When the countdown runs out, the
 * timer posts a click on the default button; clicking the countdown line stops it instead.
 */
#include "ui/dialogs/ZalBoxDlg.h"

#include "foundation/Language.h"
#include "foundation/TextHelpers.h"
#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/painting/CDC.h"
#include "ui/markup/HtmlTextCtrl.h"
#include "ui/markup/NewHtmlCtrl.h"

#include <algorithm>

namespace {

// kMinTextHeight and kMaxGrowth go through Scaled; kButtonGap and kTextIndent are used as pixels
// unscaled.
constexpr int kButtonGap = 10;
constexpr int kTextIndent = 45;
constexpr int kMinTextHeight = 40;
constexpr int kMaxGrowth = 250;

// The window rectangle of a child in the dialog's client coordinates.
CRect ChildRect(const CWnd* dialog, const CWnd* child)
{
    CRect r;
    child->GetWindowRect(&r);
    dialog->ScreenToClient(&r);
    return r;
}

void MoveBy(CWnd* dialog, CWnd* child, int dx, int dy, int grow)
{
    if (!child)
        return;
    CRect r = ChildRect(dialog, child);
    child->MoveWindow(r.left + dx, r.top + dy, r.Width(), r.Height() + grow, TRUE);
}

// ScaleSizeForDpi scales a pair of sizes in place; only the second one is wanted here.
int Scaled(int value)
{
    int unused = 0;
    ScaleSizeForDpi(unused, value);
    return value;
}

} // namespace

BEGIN_MESSAGE_MAP(CZalBoxDlg, CNewDialog)
    ON_COMMAND(IDC_BOX_BUTTON1, OnButton1)
    ON_COMMAND(IDC_BOX_BUTTON2, OnButton2)
    ON_COMMAND(IDC_BOX_BUTTON3, OnButton3)
    ON_COMMAND(IDC_BOX_COUNTDOWN, OnCountdownLink)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CZalBoxDlg::CZalBoxDlg() : CNewDialog(IDD_MESSAGE_BOX, nullptr) {}

// Blocks until the box ends and returns the code passed to EndDialog by the button pressed, such
// as IDYES. A countdown of 0 or less shows no countdown.
int CZalBoxDlg::Present(const CString& text, UINT flags, int countdown)
{
    CZalBoxDlg box;
    box.m_text = text;
    box.m_style = static_cast<int>(flags);
    box.m_countdown = countdown;
    return static_cast<int>(box.DoModal());
}

// The masked MB_ICON value picks an image index in the strip loaded in OnInitDialog; any other
// value, including no icon, gets the default index.
int CZalBoxDlg::PictureForStyle(int style)
{
    switch (style & MB_ICONMASK) {
    case 0x10: return 29;
    case 0x20: return 28;
    case 0x40: return 2;
    case 0x80: return 27;
    default: return 30;
    }
}

CString CZalBoxDlg::ComposeText(const CString& text, int style)
{
    CString body = text;
    // Every line starts at the same indent beside the picture.
    body.Replace("<br>", "<br><tab45>");
    CString composed;
    // The picture comes first, and the first line gets the same <tab45> as the others: "A<br>B"
    // with no icon flag becomes "<img30><tab45>A<br><tab45>B<br>".
    composed.Format("<img%d><tab45>%s", PictureForStyle(style), body.GetString());
    composed += "<br>";
    return composed;
}

// MB_DEFBUTTON2 (0x100) and MB_DEFBUTTON3 (0x200) pick the second and third button. The check
// below reads m_result2 and m_result3, so this must run after OnInitDialog has chosen the button
// set.
int CZalBoxDlg::DefaultButtonId() const
{
    int id = IDC_BOX_BUTTON1;
    switch (m_style & MB_DEFMASK) {
    case 0x100: id = IDC_BOX_BUTTON2; break;
    case 0x200: id = IDC_BOX_BUTTON3; break;
    default: break;
    }
    // A default the button set does not show would end the box with no answer.
    if ((id == IDC_BOX_BUTTON2 && m_result2 == 0) || (id == IDC_BOX_BUTTON3 && m_result3 == 0))
        id = IDC_BOX_BUTTON1;
    return id;
}

BOOL CZalBoxDlg::OnInitDialog()
{
    CNewDialog::OnInitDialog();

    // Only the MB_ type bits choose the buttons: Yes/No (plus Cancel), or OK (plus Cancel). Any
    // other type, such as MB_RETRYCANCEL, shows OK alone.
    const int set = m_style & MB_TYPEMASK;
    if (set == MB_YESNO || set == MB_YESNOCANCEL) {
        m_result1 = IDYES;
        m_result2 = IDNO;
        (void)LoadTranslatedString(m_caption1, IDS_BOX_YES);
        (void)LoadTranslatedString(m_caption2, IDS_BOX_NO);
        if (set == MB_YESNOCANCEL)
            m_result3 = IDCANCEL;
    } else {
        m_result1 = IDOK;
        if (set == MB_OKCANCEL)
            m_result2 = IDCANCEL;
    }

    // An empty caption keeps the button's resource text. Captions are set before LayoutButtons, so
    // the widths it adds up include any widening.
    SetButtonCaption(IDC_BOX_BUTTON1, m_caption1);
    SetButtonCaption(IDC_BOX_BUTTON2, m_caption2);
    SetButtonCaption(IDC_BOX_BUTTON3, m_caption3);

    // A button is shown only when its result is non-zero, and LayoutButtons places only the
    // visible ones.
    if (CWnd* second = GetDlgItem(IDC_BOX_BUTTON2))
        second->ShowWindow(m_result2 != 0 ? SW_SHOW : SW_HIDE);
    if (CWnd* third = GetDlgItem(IDC_BOX_BUTTON3))
        third->ShowWindow(m_result3 != 0 ? SW_SHOW : SW_HIDE);
    LayoutButtons();

    const int defaultId = DefaultButtonId();

    if (CWnd* text = GetDlgItem(IDC_BOX_TEXT)) {
        if (auto* markup = dynamic_cast<CNewHtmlCtrl*>(text)) {
            // The coloured panel's strip is a grey template: light pictures on the panel colour.
            if (m_panelColor == 0xFFFFFF)
                markup->LoadImageStrip(IDB_BOX_PICTURES_WHITE);
            else
                markup->LoadThemedImageStrip(IDB_BOX_PICTURES);
        }
        text->SetWindowText(ComposeText(m_text, m_style));
    }
    // Must follow SetWindowText, because it measures the composed text, and LayoutButtons, because
    // it shifts the placed buttons down by the growth.
    FitHeightToText();

    if (m_countdown > 0) {
        UpdateCountdownText();
        if (CWnd* line = GetDlgItem(IDC_BOX_COUNTDOWN)) {
            // The whole line stops the countdown, not only its link text.
            if (auto* html = dynamic_cast<CHtmlTextCtrl*>(line))
                html->m_clickOffLinks = TRUE;
            line->ShowWindow(SW_SHOW);
        }
        // The returned id marks a running countdown; OnTimer, OnCountdownLink and OnDestroy all
        // test m_timerId.
        m_timerId = SetTimer(BOX_COUNTDOWN_TIMER, BOX_COUNTDOWN_INTERVAL);
    }

    // OnTimer later reads this id back with DM_GETDEFID to click the default button.
    SendMessage(DM_SETDEFID, static_cast<WPARAM>(defaultId));
    // The focus is set here, so Enter presses the default button.
    if (CWnd* button = GetDlgItem(defaultId))
        GotoDlgCtrl(button);
    // FALSE because the focus was set explicitly above; TRUE would let the dialog move it to its
    // first control.
    return FALSE;
}

void CZalBoxDlg::SetButtonCaption(int id, const CString& caption)
{
    CWnd* button = GetDlgItem(id);
    if (!button || caption.IsEmpty())
        return;
    button->SetWindowText(caption);
    // With m_dialogUnitX 8 the margin is MulDiv(12, 8, 4) = 24 pixels; without it, 12 pixels.
    const int margin = m_dialogUnitX != 0 ? MulDiv(12, m_dialogUnitX, 4) : 12;
    CDC* dc = button->GetDC();
    if (!dc)
        return;
    CFont* old = dc->SelectObject(button->GetFont() ? button->GetFont() : GetFont());
    const int textWidth = dc->GetTextExtent(caption).cx;
    dc->SelectObject(old);
    button->ReleaseDC(dc);
    CRect r = ChildRect(this, button);
    // Buttons only widen, with their left edge kept; a caption narrower than the button keeps the
    // resource width.
    if (r.Width() < textWidth + margin)
        button->MoveWindow(r.left, r.top, textWidth + margin, r.Height(), TRUE);
}

void CZalBoxDlg::LayoutButtons()
{
    std::vector<CWnd*> shown;
    for (int id : {IDC_BOX_BUTTON1, IDC_BOX_BUTTON2, IDC_BOX_BUTTON3}) {
        CWnd* button = GetDlgItem(id);
        if (button && (button->GetStyle() & WS_VISIBLE))
            shown.push_back(button);
    }
    if (shown.empty())
        return;
    CRect client;
    GetClientRect(&client);
    int total = 0;
    for (CWnd* b : shown)
        total += ChildRect(this, b).Width();
    int x = 0;
    // Both branches leave kButtonGap after the last button. For example, a client 0..300 with two
    // 75-pixel buttons gives x = 300 - 150 - 20 = 130, so the buttons sit at 130..205 and
    // 215..290. Buttons too wide for the client start at 0.
    if (shown.size() == 1)
        x = client.right - total - kButtonGap;
    else
        x = client.left + std::max(0, client.right - total - client.left - kButtonGap * static_cast<int>(shown.size()));
    for (CWnd* b : shown) {
        CRect r = ChildRect(this, b);
        b->MoveWindow(x, r.top, r.Width(), r.Height(), TRUE);
        x += r.Width() + kButtonGap;
    }
}

int CZalBoxDlg::MeasureTextHeight()
{
    CWnd* text = GetDlgItem(IDC_BOX_TEXT);
    if (!text)
        return 0;
    if (auto* markup = dynamic_cast<CNewHtmlCtrl*>(text))
        return markup->MeasureTextHeight();
    // A plain control (no skinner): the lines without their tags in the dialog's font.
    CString plain;
    text->GetWindowText(plain);
    plain.Replace("<br>", "\n");
    CString stripped;
    for (int i = 0; i < plain.GetLength(); ++i) {
        // A '<' without a closing '>' stays in the text.
        if (plain[i] == '<') {
            const int end = plain.Find('>', i);
            if (end >= 0) {
                i = end;
                continue;
            }
        }
        stripped += plain[i];
    }
    CRect client;
    text->GetClientRect(&client);
    // The width leaves out the indent beside the picture plus 6 pixels, and is at least 1 so
    // DT_CALCRECT wraps within a positive width.
    CRect r(0, 0, std::max(1, client.Width() - kTextIndent - 6), 0);
    CDC* dc = text->GetDC();
    if (!dc)
        return 0;
    CFont* old = dc->SelectObject(GetFont());
    dc->DrawText(stripped, -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    dc->SelectObject(old);
    text->ReleaseDC(dc);
    return r.Height() + 4;
}

void CZalBoxDlg::FitHeightToText()
{
    CWnd* text = GetDlgItem(IDC_BOX_TEXT);
    if (!text)
        return;
    TEXTMETRIC tm{};
    GetPointFontMetrics(&tm, 90, GetUiFontName());
    // Adds half the line height that GetPointFontMetrics reports for the UI font as room, and
    // never goes below kMinTextHeight scaled.
    const int needed = std::max(MeasureTextHeight() + tm.tmHeight / 2, Scaled(kMinTextHeight));
    CRect client;
    text->GetClientRect(&client);
    CRect dialog;
    GetWindowRect(&dialog);
    int height = dialog.Height();
    if (client.Height() < needed) {
        // Growth is capped at kMaxGrowth scaled, so a very long text stays clipped. For example,
        // needed 100 with a 40-pixel client grows the dialog, moves the buttons down and lengthens
        // the text control by 60.
        const int growth = std::min(needed - client.Height(), Scaled(kMaxGrowth));
        height += growth;
        SetWindowPos(nullptr, 0, 0, dialog.Width(), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        for (int id : {IDC_BOX_BUTTON1, IDC_BOX_BUTTON2, IDC_BOX_BUTTON3})
            MoveBy(this, GetDlgItem(id), 0, growth, 0);
        MoveBy(this, text, 0, 0, growth);
    }
    // Placed after the growth: the dialog grows again by the line's height, and the line goes one
    // pixel under the first button, indented like the text.
    if (m_countdown > 0) {
        CWnd* line = GetDlgItem(IDC_BOX_COUNTDOWN);
        CWnd* first = GetDlgItem(IDC_BOX_BUTTON1);
        if (line && first) {
            const CRect r = ChildRect(this, line);
            height += r.Height();
            SetWindowPos(nullptr, 0, 0, dialog.Width(), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            line->MoveWindow(r.left + kTextIndent, ChildRect(this, first).bottom + 1, r.Width() - kTextIndent,
                             r.Height(), TRUE);
        }
    }
}

void CZalBoxDlg::UpdateCountdownText()
{
    CString seconds;
    // A count of one uses its own string; any other count is formatted into IDS_BOX_SECONDS.
    if (m_countdown == 1)
        (void)LoadTranslatedString(seconds, IDS_BOX_ONE_SECOND);
    else
        FormatTranslated(seconds, IDS_BOX_SECONDS, m_countdown);
    CString line;
    (void)line.LoadString(IDS_BOX_COUNTDOWN);
    TranslateCountdownText(line, seconds);
    SetDlgItemText(IDC_BOX_COUNTDOWN, MakeLinkMarkup(line));
}

void CZalBoxDlg::OnTimer(UINT_PTR id)
{
    // Other timers, and ticks arriving after the countdown was stopped, go to the base class.
    if (id != BOX_COUNTDOWN_TIMER || m_timerId == 0) {
        CNewDialog::OnTimer(id);
        return;
    }
    // Starting from 3, the ticks show 2, then 1, and the third tick ends the box.
    --m_countdown;
    if (m_countdown > 0) {
        UpdateCountdownText();
        return;
    }
    KillTimer(BOX_COUNTDOWN_TIMER);
    m_timerId = 0;
    // DM_GETDEFID returns the id in its low word; it is the one set in OnInitDialog unless changed
    // since.
    const WORD defaultId = LOWORD(static_cast<DWORD>(SendMessage(DM_GETDEFID)));
    // As if the default button had been pressed.
    PostMessage(WM_COMMAND, MAKEWPARAM(defaultId, BN_CLICKED), 0);
}

void CZalBoxDlg::OnCountdownLink()
{
    // Does nothing once the countdown has ended. Otherwise it stops the timer and hides the line,
    // leaving the box open until a button is pressed.
    if (m_timerId == 0)
        return;
    KillTimer(BOX_COUNTDOWN_TIMER);
    m_timerId = 0;
    if (CWnd* line = GetDlgItem(IDC_BOX_COUNTDOWN))
        line->ShowWindow(SW_HIDE);
}

void CZalBoxDlg::OnDestroy()
{
    // Stops a still running timer before the window goes away.
    if (m_timerId != 0) {
        KillTimer(BOX_COUNTDOWN_TIMER);
        m_timerId = 0;
    }
    CNewDialog::OnDestroy();
}

// Each button ends the box with the result OnInitDialog stored for it.
void CZalBoxDlg::OnButton1() { EndDialog(m_result1); }
void CZalBoxDlg::OnButton2() { EndDialog(m_result2); }
void CZalBoxDlg::OnButton3() { EndDialog(m_result3); }
