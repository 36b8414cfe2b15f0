/*
 * Exercises CDialog, modal and modeless, against the dialog templates named by the wintest ids and
 * the ones declared further down: keys that end a dialog, ending or deleting a dialog inside its
 * own loop, dialog units, the order of handlers, data exchange, owner drawing, colour messages,
 * idle updates, modality towards an owner and the dialog manager's keyboard handling. Most tests
 * derive a small dialog, mostly from GuardedDialog so a lost input ends in a wrong code instead of
 * a hang, and record what happened in public fields. The scripted tests queue GuiDriver steps
 * before calling DoModal; the steps then run inside the modal loop. Afterwards ScriptDone or
 * RunScript confirms that every step ran.
 */
#include "platform/gui/WindowTestSupport.h"

#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/widgets/CButton.h"
#include "platform/gui/widgets/CComboBox.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/dialogs/CDataExchange.h"
#include "platform/gui/widgets/CEdit.h"
#include "platform/gui/painting/CPaintDC.h"
#include "platform/core/MessageBoxHook.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include <filesystem>
#include <string>
#include <vector>

using namespace wintest;

namespace {

// Posts its keys and click from OnInitDialog, so they wait in the queue until the modal loop reads
// them; the handlers write into events in the order they run.
class ButtonDialog : public GuardedDialog {
public:
    // Handler names in call order: "apply", "ok" or "cancel".
    std::vector<std::string> events;
    // Posted in order to the Apply button when focusApply is set, otherwise to the name edit.
    std::vector<UINT> keys;
    bool clickApply = false;
    bool focusApply = false;

    BOOL OnInitDialog() override
    {
        GuardedDialog::OnInitDialog();
        // The focus is moved before any key is posted, so the keys reach Apply as the focused
        // control.
        if (focusApply)
            GetDlgItem(IDC_APPLY)->SetFocus();
        if (clickApply)
            Platform::PostClick(GetDlgItem(IDC_APPLY));
        for (UINT key : keys)
            Platform::PostKey(focusApply ? GetDlgItem(IDC_APPLY) : GetDlgItem(IDC_NAME), key);
        // FALSE tells the dialog manager that the focus is already set, which keeps it on Apply;
        // TRUE lets the dialog give the focus to its first tab stop.
        return !focusApply;
    }
    // Only records the click; the dialog stays open, so every case that clicks Apply also needs an
    // Escape to end.
    void OnApply() { events.push_back("apply"); }
    void OnOK() override
    {
        events.push_back("ok");
        // The base class ends the dialog with IDOK, which DoModal returns.
        GuardedDialog::OnOK();
    }
    void OnCancel() override
    {
        events.push_back("cancel");
        GuardedDialog::OnCancel();
    }
    DECLARE_MESSAGE_MAP()
};

// Routes BN_CLICKED from the Apply button to OnApply; without this entry the click would never
// reach the event list.
BEGIN_MESSAGE_MAP(ButtonDialog, GuardedDialog)
    ON_BN_CLICKED(IDC_APPLY, OnApply)
END_MESSAGE_MAP()

struct KeyCase {
    const char* name;
    std::vector<UINT> keys;
    bool focusApply;
    // The code DoModal must return.
    INT_PTR result;
    // The handler names expected in ButtonDialog::events, in order.
    std::vector<std::string> events;
};

TEST(CDialogModal, KeysEndTheDialogAsOnWindows)
{
    const KeyCase cases[] = {
        {"EnterPressesTheDefaultButton", {VK_RETURN}, false, IDOK, {"ok"}},
        {"EscapeCancels", {VK_ESCAPE}, false, IDCANCEL, {"cancel"}},
        // The button's click does not end the dialog: the Escape after it does.
        {"EnterOnAFocusedButtonPressesThatButton", {VK_RETURN, VK_ESCAPE}, true, IDCANCEL, {"apply", "cancel"}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case, so the event list starts empty and the focus choice of one
        // case does not carry into the next.
        ButtonDialog dlg;
        dlg.keys = c.keys;
        dlg.focusApply = c.focusApply;
        // Returns once the posted keys end the dialog, or with GuardedDialog::kGaveUp after the
        // guard's five seconds if they never do.
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(dlg.events, c.events);
    }
}

TEST(CDialogModal, ClickingAButtonSendsBnClickedToTheDialog)
{
    ButtonDialog dlg;
    dlg.clickApply = true;
    // OnInitDialog posts the click before the keys, so the Escape is handled after the Apply
    // click.
    dlg.keys = {VK_ESCAPE}; // queued after the click
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.events, (std::vector<std::string>{"apply", "cancel"}));
}

// Ends the dialog from inside its own loop in the ways a program does.
class EndingDialog : public GuardedDialog {
public:
    // EndFromTimer ends with 42 from a timer, DeleteItself deletes the object from that timer, and
    // RunAgain calls DoModal on itself while its first DoModal is still running.
    enum class How { EndFromTimer, DeleteItself, RunAgain };
    explicit EndingDialog(How how) : m_how(how) {}
    // What the nested DoModal of RunAgain returned; the test expects -1.
    INT_PTR nested = 0;

    BOOL OnInitDialog() override
    {
        GuardedDialog::OnInitDialog();
        if (m_how == How::RunAgain) {
            // Runs inside OnInitDialog of the outer DoModal, before its loop starts; only after
            // this call returns does EndDialog(7) end the outer one.
            nested = DoModal();
            EndDialog(7);
        } else {
            // Timer id 1 differs from the guard's own timer id, so both can run at once and
            // OnTimer tells them apart.
            SetTimer(1, 1);
        }
        return TRUE;
    }
    void OnTimer(UINT_PTR id) override
    {
        // Other timers, the guard's among them, go to the base class so the five-second guard
        // still works.
        if (id != 1)
            return GuardedDialog::OnTimer(id);
        // Killed before the object may be deleted below, so the timer cannot fire again; after
        // delete this no member may be touched, which is why the function ends there.
        KillTimer(1);
        if (m_how == How::DeleteItself)
            delete this;
        else
            EndDialog(42);
    }

private:
    How m_how;
};

TEST(CDialogModal, EndingInsideTheLoopReturnsTheCode)
{
    EndingDialog dlg(EndingDialog::How::EndFromTimer);
    EXPECT_EQ(dlg.DoModal(), 42);
    // Once DoModal returns, the dialog's window is destroyed.
    EXPECT_FALSE(::IsWindow(dlg.m_hWnd));
}

TEST(CDialogModal, DeletingTheDialogInsideItsLoopLeavesTheLoop)
{
    // Created with new because the dialog deletes itself; dlg must not be used once DoModal has
    // returned its -1.
    auto* dlg = new EndingDialog(EndingDialog::How::DeleteItself);
    EXPECT_EQ(dlg->DoModal(), -1);
}

TEST(CDialogModal, RunningAgainWhileRunningIsRefused)
{
    EndingDialog dlg(EndingDialog::How::RunAgain);
    EXPECT_EQ(dlg.DoModal(), 7);
    EXPECT_EQ(dlg.nested, -1);
}

TEST(CDialogModal, AMissingTemplateFails)
{
    // No template with this id exists, so DoModal fails at once with -1.
    CDialog dlg(12345);
    EXPECT_EQ(dlg.DoModal(), -1);
}

TEST(CDialog, DialogUnitsFollowTheTemplateFont)
{
    guitest::ScreenDpi dpi(96);
    // The base units as Windows takes them: the font's average letter width and its height.
    CFont font;
    LOGFONT lf;
    // A negative height asks for the character height instead of the cell height: 12 points at 96
    // dpi is MulDiv(12, 96, 72) = 16 pixels.
    lf.lfHeight = -MulDiv(12, 96, 72);
    std::strcpy(lf.lfFaceName, "Arial");
    font.CreateFontIndirect(&lf);
    CClientDC dc(nullptr);
    CFont* old = dc.SelectObject(&font);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    // The extent of the 52 letters divided by 26 is twice the average width; adding 1 and halving
    // rounds to the nearest pixel. Example: an extent of 500 gives 500 / 26 = 19, then (19 + 1) /
    // 2 = 10 for an exact average of 9.6.
    int bx = (dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52).cx / 26 + 1) / 2;
    int by = tm.tmHeight;
    dc.SelectObject(old);

    CDialog big;
    ASSERT_TRUE(big.Create(IDD_BIG_FONT));
    // The dialog must measure its base units from the template's font exactly as the measurement
    // above does.
    EXPECT_EQ(big.GetBaseUnits(), CSize(bx, by));
    CRect client;
    big.GetClientRect(&client);
    // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
    // base height: with bx = 10 the 200 units come to 500 pixels.
    EXPECT_EQ(client.Width(), MulDiv(200, bx, 4));
    EXPECT_EQ(client.Height(), MulDiv(100, by, 8));
    CWnd* ok = big.GetDlgItem(IDOK);
    ASSERT_NE(ok, nullptr);
    CRect r;
    ok->GetWindowRect(&r);
    big.ScreenToClient(&r);
    // The OK button in the big-font template sits at (100, 80) dialog units with size 50 by 14,
    // converted with the same quarter and eighth rules.
    EXPECT_EQ(r, CRect(MulDiv(100, bx, 4), MulDiv(80, by, 8), MulDiv(100, bx, 4) + MulDiv(50, bx, 4),
                       MulDiv(80, by, 8) + MulDiv(14, by, 8)));

    CDialog small;
    ASSERT_TRUE(small.Create(IDD_TEST));
    // The regular test template uses a smaller font, so both of its base units come out below
    // those of the big one.
    EXPECT_LT(small.GetBaseUnits().cx, bx);
    EXPECT_LT(small.GetBaseUnits().cy, by);
}

// Records the handlers in the order they run while the dialog comes up.
class TracingDialog : public CDialog {
public:
    TracingDialog() : CDialog(IDD_TEST) {}
    std::vector<std::string> trace;
    bool controlsAtCreate = true;
    bool controlsAtInit = false;

    // Leaves out an entry equal to the previous one, so a handler that runs several times in a
    // row, such as paint or erase, appears once in the trace.
    void Note(const char* what)
    {
        if (trace.empty() || trace.back() != what)
            trace.push_back(what);
    }
    int OnCreate(LPCREATESTRUCT cs) override
    {
        Note("create");
        // Starts true, so a false afterwards proves that OnCreate ran and that the template's
        // controls did not exist yet.
        controlsAtCreate = GetDlgItem(IDC_NAME) != nullptr;
        return CDialog::OnCreate(cs);
    }
    BOOL OnInitDialog() override
    {
        Note("initdialog");
        // Starts false; true afterwards proves that the name edit and OK both existed when
        // OnInitDialog ran.
        controlsAtInit = GetDlgItem(IDC_NAME) != nullptr && GetDlgItem(IDOK) != nullptr;
        return CDialog::OnInitDialog();
    }
    void OnShowWindow(BOOL show, UINT status) override
    {
        Note(show ? "show" : "hide");
        CDialog::OnShowWindow(show, status);
    }
    BOOL OnEraseBkgnd(CDC* dc) override
    {
        Note("erase");
        return CDialog::OnEraseBkgnd(dc);
    }
    void OnPaint() override
    {
        Note("paint");
        CDialog::OnPaint();
    }
    void OnDestroy() override
    {
        Note("destroy");
        CDialog::OnDestroy();
    }
    void OnNcDestroy() override
    {
        Note("ncdestroy");
        CDialog::OnNcDestroy();
    }
};

TEST(CDialog, HandlersRunInTheOrderOfWindowsWhileADialogComesAndGoes)
{
    TracingDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    dlg.ShowWindow(SW_SHOW);
    // Pumps events until the first paint, so show, erase and paint are all in the trace before the
    // dialog is destroyed.
    ASSERT_TRUE(Platform::RunEventsUntil([&] { return !dlg.trace.empty() && dlg.trace.back() == "paint"; }));
    dlg.DestroyWindow();
    EXPECT_EQ(dlg.trace, (std::vector<std::string>{"create", "initdialog", "show", "erase", "paint", "destroy", "ncdestroy"}));
    EXPECT_FALSE(dlg.controlsAtCreate);
    EXPECT_TRUE(dlg.controlsAtInit);
    // After DestroyWindow, with ncdestroy handled, the object no longer holds a handle.
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST(CDialog, ControlsComeInTemplateOrderWithTheirTexts)
{
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    std::vector<int> ids;
    // Walks the child windows in z order, which for a dialog is the order the template lists them.
    for (CWnd* c = dlg.GetWindow(GW_CHILD); c != nullptr; c = c->GetWindow(GW_HWNDNEXT))
        ids.push_back(c->GetDlgCtrlID());
    EXPECT_EQ(ids, (std::vector<int>{IDC_STATIC, IDC_NAME, IDC_AGREE, IDC_COUNT, IDC_OWNER, IDC_PICTURE, IDC_CHOICE,
                                     IDC_APPLY, IDOK, IDCANCEL}));
    CString caption, apply;
    dlg.GetWindowText(caption);
    dlg.GetDlgItemText(IDC_APPLY, apply);
    // The literal is split right after the hex escape; otherwise the next letter, a hex digit,
    // would be read as part of the escape.
    EXPECT_EQ(caption, CString("Pr\xFC" "fdialog"));
    // Split for the same reason: the letter after the escape is also a hex digit.
    EXPECT_EQ(apply, CString("\xDC" "bernehmen"));
    // DM_GETDEFID's answer: the id in the low word, DC_HASDEFID in the high one.
    EXPECT_EQ(dlg.GetDefID(), static_cast<DWORD>(MAKELONG(IDOK, DC_HASDEFID)));
    // The controls get a font from the dialog.
    EXPECT_NE(dlg.GetDlgItem(IDC_NAME)->GetFont(), nullptr);
}

// Data exchange between members and the template's controls.
class DataDialog : public CDialog {
public:
    DataDialog() : CDialog(IDD_TEST) {}
    // The defaults OnInitDialog puts into the controls through DoDataExchange, checked right after
    // Create.
    CString name = "Anna";
    int count = 3;
    int agree = 1;
    CComboBox choice;
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, IDC_NAME, name);
        DDX_Text(dx, IDC_COUNT, count);
        DDX_Check(dx, IDC_AGREE, agree);
        // Binds the member to the existing combo box, so CWnd::FromHandle returns this very object
        // for the control's handle.
        DDX_Control(dx, IDC_CHOICE, choice);
    }
};

TEST(CDialog, UpdateDataMovesValuesBothWays)
{
    DataDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST)); // OnInitDialog puts the members into the controls
    CString text;
    dlg.GetDlgItemText(IDC_NAME, text);
    EXPECT_EQ(text, CString("Anna"));
    EXPECT_EQ(dlg.GetDlgItemInt(IDC_COUNT), 3u);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_AGREE), 1u);
    ASSERT_EQ(CWnd::FromHandle(dlg.choice.m_hWnd), &dlg.choice);

    dlg.SetDlgItemText(IDC_NAME, "Bert");
    dlg.SetDlgItemText(IDC_COUNT, "17");
    dlg.CheckDlgButton(IDC_AGREE, 0);
    // TRUE moves the controls' values into the members.
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.name, CString("Bert"));
    EXPECT_EQ(dlg.count, 17);
    EXPECT_EQ(dlg.agree, 0);

    // Not a number: the exchange fails, says so and keeps the old value.
    int shown = 0;
    // Counts the message box the failed exchange shows and answers it with IDOK without showing
    // anything; the handler in place before is kept so it can be put back.
    auto previous = Platform::SetMessageBoxHandler([&](const CString&, UINT, int) { return ++shown, IDOK; });
    dlg.SetDlgItemText(IDC_COUNT, "");
    // An empty text is no number, so the exchange fails and count keeps its 17.
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.count, 17);
    EXPECT_EQ(shown, 1);
    Platform::SetMessageBoxHandler(previous);
}

TEST(CDialog, AutoCheckBoxTogglesOnAClick)
{
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    auto* box = static_cast<CButton*>(dlg.GetDlgItem(IDC_AGREE));
    EXPECT_EQ(box->GetCheck(), BST_UNCHECKED);
    // An automatic check box changes its own state when clicked, with no handler in the dialog.
    box->Click();
    EXPECT_EQ(box->GetCheck(), BST_CHECKED);
    box->SetCheck(BST_UNCHECKED);
    EXPECT_EQ(box->GetCheck(), BST_UNCHECKED);
}

// The owner-drawn button of the template is painted by the dialog's DrawItem handling.
class PaintedDialog : public CDialog {
public:
    PaintedDialog() : CDialog(IDD_TEST) {}
    int drawn = 0;
    void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) override
    {
        // Paints only the owner-drawn button, and only when the item really is a button; any other
        // item goes to the base class.
        if (id == IDC_OWNER && dis->CtlType == ODT_BUTTON) {
            CDC* dc = CDC::FromHandle(dis->hDC);
            // The same colour is read back from the screen at the button's centre.
            dc->FillSolidRect(&dis->rcItem, RGB(200, 30, 30));
            ++drawn;
            return;
        }
        CDialog::OnDrawItem(id, dis);
    }
};

TEST(CDialog, AScreenshotShowsTheDialogWithItsOwnerDrawnButton)
{
    PaintedDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    dlg.SetDlgItemText(IDC_NAME, "Beispiel");
    auto* choice = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_CHOICE));
    choice->AddString("Erster Eintrag");
    choice->SetCurSel(0);
    dlg.ShowWindow(SW_SHOW);
    std::string path = ScreenshotFolder() + "/gui-test-dialog.png";
    // Removed first, so the size check can only pass on a file written by this run.
    std::filesystem::remove(path);
    ASSERT_TRUE(Platform::GrabWindowToPng(&dlg, path.c_str()));
    // A real picture of the dialog is larger than 1000 bytes.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    EXPECT_GT(dlg.drawn, 0);
    CRect owner;
    dlg.GetDlgItem(IDC_OWNER)->GetWindowRect(&owner);
    dlg.ScreenToClient(&owner);
    EXPECT_EQ(Platform::GrabPixel(&dlg, owner.CenterPoint().x, owner.CenterPoint().y), RGB(200, 30, 30));
    // Two pixels inside the client area nothing covers the dialog face, which here has the default
    // RGB(240, 240, 240).
    EXPECT_EQ(Platform::GrabPixel(&dlg, 2, 2), RGB(240, 240, 240));
}

} // namespace

namespace {

TEST(CDialog, TabMovesThroughTheTabStopsInTemplateOrder)
{
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    dlg.ShowWindow(SW_SHOW);
    CWnd* name = dlg.GetDlgItem(IDC_NAME);
    name->SetFocus();
    // The focus change is waited for through the event loop before the first Tab is sent.
    ASSERT_TRUE(Platform::RunEventsUntil([&] { return CWnd::GetFocus() == name; }));
    std::vector<int> order;
    for (int i = 0; i < 4; ++i) {
        CWnd* before = CWnd::GetFocus();
        Platform::PostKey(before, VK_TAB);
        // Each Tab is waited out before the next, so every entry in order is the focus after one
        // step.
        ASSERT_TRUE(Platform::RunEventsUntil([&] { return CWnd::GetFocus() != before; }));
        order.push_back(CWnd::GetFocus()->GetDlgCtrlID());
    }
    // The picture control, which lies between the owner-drawn button and the combo box in the
    // template, is passed over.
    EXPECT_EQ(order, (std::vector<int>{IDC_AGREE, IDC_COUNT, IDC_OWNER, IDC_CHOICE}));
    // The search wraps from Cancel, the last child, to the name edit; the leading static label
    // takes no focus.
    EXPECT_EQ(dlg.GetNextDlgTabItem(dlg.GetDlgItem(IDCANCEL))->GetDlgCtrlID(), IDC_NAME);
}

} // namespace

namespace {

// Colours given through WM_CTLCOLOR... as the themed dialogs do.
class ColouredDialog : public CDialog {
public:
    // One brush for the dialog face and one for the label, both made once and owned by the dialog
    // for its lifetime.
    ColouredDialog() : CDialog(IDD_TEST), m_face(RGB(20, 40, 160)), m_label(RGB(250, 230, 0)) {}
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override
    {
        // Paints the dialog's own background.
        if (ctlColor == CTLCOLOR_DLG)
            return m_face;
        // wnd may be null, so it is checked before its id is read; only the static label gets the
        // red text and the yellow brush.
        if (ctlColor == CTLCOLOR_STATIC && wnd != nullptr && wnd->GetDlgCtrlID() == IDC_STATIC) {
            dc->SetTextColor(RGB(255, 0, 0));
            return m_label;
        }
        return CDialog::OnCtlColor(dc, wnd, ctlColor);
    }

private:
    CBrush m_face;
    CBrush m_label;
};

TEST(CDialog, ControlColoursComeFromTheParent)
{
    ColouredDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    dlg.ShowWindow(SW_SHOW);
    std::string path = ScreenshotFolder() + "/gui-coloured-dialog.png";
    ASSERT_TRUE(Platform::GrabWindowToPng(&dlg, path.c_str()));
    // The face brush shows two pixels inside the client area.
    EXPECT_EQ(Platform::GrabPixel(&dlg, 2, 2), RGB(20, 40, 160));
    CRect label;
    dlg.GetWindow(GW_CHILD)->GetWindowRect(&label);
    dlg.ScreenToClient(&label);
    // Two pixels inside the label's lower right corner the label's brush is expected.
    EXPECT_EQ(Platform::GrabPixel(&dlg, label.right - 2, label.bottom - 2), RGB(250, 230, 0));
}

} // namespace

namespace {

// Updates its controls when the modal loop is idle, as dialogs with command UI do.
class IdleDialog : public GuardedDialog {
public:
    int kicks = 0;
    bool applyEnabled = true;
    // Always disables Apply, so a still enabled button shows that the update handler never ran.
    void OnUpdateApply(CCmdUI* ui) { ui->Enable(FALSE); }
    // Runs when the modal loop has gone idle; it updates the controls, reads Apply's state and
    // ends the dialog, so exactly one idle pass is counted.
    LRESULT OnKickIdle(WPARAM, LPARAM)
    {
        ++kicks;
        // FALSE leaves controls without an update handler as they are; only Apply has one and gets
        // disabled.
        UpdateDialogControls(this, FALSE);
        applyEnabled = GetDlgItem(IDC_APPLY)->IsWindowEnabled() != FALSE;
        EndDialog(IDOK);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

// Connects Apply's command UI update and the idle message to the handlers above.
BEGIN_MESSAGE_MAP(IdleDialog, GuardedDialog)
    ON_UPDATE_COMMAND_UI(IDC_APPLY, OnUpdateApply)
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

TEST(CDialogModal, TheIdleLoopUpdatesTheCommandUi)
{
    IdleDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.kicks, 1);
    EXPECT_FALSE(dlg.applyEnabled);
}

} // namespace

namespace {

// An owner whose button opens a modal dialog; counts how deep the handler nests.
class OwnerWnd : public CWnd {
public:
    CButton button;
    int opened = 0;
    int depth = 0;
    int deepest = 0;
    // A visible 300 by 200 popup with one push button carrying IDC_APPLY; false if either window
    // fails to come up.
    BOOL CreateOwner()
    {
        return CreateEx(0, "OwnerWnd", "Besitzer", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, 0) &&
               button.Create("\xD6" "ffnen", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 110, 40), this, IDC_APPLY);
    }
    // depth rises while the modal dialog runs and falls when it returns; deepest keeps the
    // maximum, so a click that got through to the owner during the dialog would open a second one
    // and make it 2.
    void OnOpen()
    {
        ++opened;
        deepest = std::max(deepest, ++depth);
        GuardedDialog dlg;
        // With the owner as parent, the modal loop disables the owner for as long as the dialog
        // runs.
        dlg.m_pParentWnd = this;
        dlg.DoModal();
        --depth;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(OwnerWnd, CWnd)
    ON_BN_CLICKED(IDC_APPLY, OnOpen)
END_MESSAGE_MAP()

struct LeakCase {
    const char* name;
    std::function<void(Platform::GuiDriver&, OwnerWnd&)> clickOwner;
};

TEST(CDialogModal, TheOwnerTakesNoInputWhileItsModalDialogRuns)
{
    // Each way clicks the owner's button twice while the dialog is up; both clicks must be
    // refused.
    const LeakCase cases[] = {
        {"ThroughTheWindowSystem", [](Platform::GuiDriver& d, OwnerWnd& o) { d.Click(&o.button); }},
        // Past Qt's modality: the window layer itself refuses input below a disabled window.
        {"StraightToTheButtonsWidget", [](Platform::GuiDriver&, OwnerWnd& o) { Platform::PostClick(&o.button); }},
    };
    for (const LeakCase& c : cases) {
        SCOPED_TRACE(c.name);
        OwnerWnd owner;
        ASSERT_TRUE(owner.CreateOwner());
        // Each failure the driver reports becomes a failure of this test.
        Platform::GuiDriver d(FailTest());
        // Called directly, not queued: it lets the new owner window settle before the steps are
        // added.
        d.WaitUntilIdle();
        d.Then([&] { d.Click(&owner.button); });
        d.ThenWaitForDialog(IDD_TEST);
        d.Then([&] {
            EXPECT_FALSE(Platform::GuiDriver::IsEnabled(&owner.button));
            // The window blocking input to the owner must be the modal dialog itself.
            EXPECT_EQ(d.BlockingWindow(), d.ModalDialog());
            c.clickOwner(d, owner);
            c.clickOwner(d, owner);
        });
        d.ThenWaitUntilIdle();
        d.Then([&] { d.Key(nullptr, VK_ESCAPE); });
        d.ThenWaitUntil([&] { return owner.depth == 0; }, "the dialog to close");
        // No DoModal is called here: the first click opens the dialog, and RunScript runs the
        // queued steps until the last wait is met.
        EXPECT_TRUE(d.RunScript());
        // One dialog, at depth one, proves that neither refused click reached OnOpen.
        EXPECT_EQ(owner.opened, 1);
        EXPECT_EQ(owner.deepest, 1);
        EXPECT_TRUE(Platform::GuiDriver::IsEnabled(&owner.button));
    }
}

// A control of the owner that held the mouse when the dialog opened (a button
// pressed and released over itself) loses the capture, as on Windows, so the
// dialog's own controls get the next click.
TEST(CDialogModal, ADialogTakesTheMouseFromTheOwnersCapture)
{
    OwnerWnd owner;
    ASSERT_TRUE(owner.CreateOwner());
    Platform::GuiDriver d(FailTest());
    d.WaitUntilIdle();
    d.Then([&] {
        // The button holds the mouse capture, as after a press and release over itself.
        owner.button.SetCapture();
        // Posted instead of clicked, so OnOpen runs from the queue while the button still holds
        // the capture.
        owner.PostMessage(WM_COMMAND, MAKEWPARAM(IDC_APPLY, BN_CLICKED), reinterpret_cast<LPARAM>(owner.button.m_hWnd));
    });
    d.ThenWaitForDialog(IDD_TEST);
    d.Then([&] {
        // Opening the modal dialog must have released the owner's capture.
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        // The dialog's own Cancel button has to take this click for the wait below to end.
        d.Click(d.FindControl(IDCANCEL));
    });
    d.ThenWaitUntil([&] { return owner.depth == 0; }, "the dialog closed by its own button");
    EXPECT_TRUE(d.RunScript());
    owner.DestroyWindow();
}

// As on Windows the owner is the active window again once its modal dialog has
// gone, so the keyboard reaches it without a click.
TEST(CDialogModal, TheOwnerIsActiveAgainAfterItsModalDialog)
{
    OwnerWnd owner;
    ASSERT_TRUE(owner.CreateOwner());
    Platform::GuiDriver d(FailTest());
    d.WaitUntilIdle();
    d.Then([&] { d.Click(&owner.button); });
    d.ThenWaitForDialog(IDD_TEST);
    d.Then([&] { d.Key(nullptr, VK_ESCAPE); });
    d.ThenWaitUntil([&] { return owner.depth == 0; }, "the dialog to close");
    d.ThenWaitUntil(
        [&] {
            CWnd* focus = CWnd::GetFocus();
            // Either the button or the owner itself holding the focus counts as the owner being
            // active again.
            return focus != nullptr && (focus->m_hWnd == owner.button.m_hWnd || focus->m_hWnd == owner.m_hWnd);
        },
        "the focus back in the owner");
    EXPECT_TRUE(d.RunScript());
    owner.DestroyWindow();
}

} // namespace

namespace {

// Ids in the keyboard template: an edit for the amount, three radio buttons in one group, a check
// box and a preview button.
constexpr UINT IDD_KEYS = 9005;
constexpr int IDC_AMOUNT = 1010;
constexpr int IDC_MONTH = 1011;
constexpr int IDC_QUARTER = 1012;
constexpr int IDC_YEAR = 1013;
constexpr int IDC_ROUNDED = 1014;
constexpr int IDC_PREVIEW = 1015;

// Writes down the buttons that said BN_CLICKED; Enter on OK or Cancel ends it.
class KeysDialog : public GuardedDialog {
public:
    KeysDialog() : GuardedDialog(IDD_KEYS) {}
    // 0 leaves the template's default button; anything else is made the default in OnInitDialog.
    UINT defId = 0;
    std::vector<int> clicked;
    BOOL OnInitDialog() override
    {
        GuardedDialog::OnInitDialog();
        // The month radio button starts checked, so each case begins with the same choice in the
        // group.
        CheckDlgButton(IDC_MONTH, BST_CHECKED);
        if (defId != 0)
            SetDefID(defId);
        return TRUE;
    }
    // Notes every BN_CLICKED and still passes the command on, so OK and Cancel keep ending the
    // dialog.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == BN_CLICKED)
            clicked.push_back(LOWORD(wParam));
        return GuardedDialog::OnCommand(wParam, lParam);
    }
};

// A key together with the modifiers held with it.
struct Chord {
    UINT vk;
    unsigned modifiers;
};

struct DialogKeyCase {
    const char* name;
    UINT defId;
    int focus;
    // Pressed in order, with the loop waiting for idle after each.
    std::vector<Chord> keys;
    // The ids KeysDialog::clicked must hold afterwards, in order.
    std::vector<int> clicked;
    int focusAfter;
    int checkedRadio; // the one radio button of the group that is checked
    const char* amountText;
};

TEST(CDialogKeys, TheDialogManagersKeysAsOnWindows)
{
    using Platform::kAlt;
    using Platform::kNoModifier;
    // Arrows move among the three radio buttons and check the one they reach, wrapping from the
    // first to the last on Up; the rounding check box is a group of its own and stays put.
    const DialogKeyCase cases[] = {
        {"EnterPressesTheButtonMadeDefault", IDC_PREVIEW, IDC_AMOUNT, {{VK_RETURN, kNoModifier}}, {IDC_PREVIEW}, IDC_AMOUNT, IDC_MONTH, ""},
        {"AltAndALetterPressesAPushButtonInPlace", 0, IDC_AMOUNT, {{'V', kAlt}}, {IDC_PREVIEW}, IDC_AMOUNT, IDC_MONTH, ""},
        {"AltAndALetterChoosesARadioButton", 0, IDC_AMOUNT, {{'J', kAlt}}, {IDC_YEAR}, IDC_YEAR, IDC_YEAR, ""},
        {"ALabelsLetterFocusesTheFieldAfterIt", 0, IDC_ROUNDED, {{'B', kAlt}}, {}, IDC_AMOUNT, IDC_MONTH, ""},
        {"APlainLetterOffTheEditsIsTheMnemonic", 0, IDC_ROUNDED, {{'Q', kNoModifier}}, {IDC_QUARTER}, IDC_QUARTER, IDC_QUARTER, ""},
        {"APlainLetterInAnEditIsText", 0, IDC_AMOUNT, {{'Q', kNoModifier}}, {}, IDC_AMOUNT, IDC_MONTH, "q"},
        {"ArrowsMoveThroughTheGroupAndChoose", 0, IDC_MONTH, {{VK_DOWN, kNoModifier}, {VK_DOWN, kNoModifier}},
         {IDC_QUARTER, IDC_YEAR}, IDC_YEAR, IDC_YEAR, ""},
        {"ArrowsWrapInsideTheGroup", 0, IDC_MONTH, {{VK_UP, kNoModifier}}, {IDC_YEAR}, IDC_YEAR, IDC_YEAR, ""},
        {"ArrowsDoNotLeaveAGroupOfOne", 0, IDC_ROUNDED, {{VK_DOWN, kNoModifier}, {VK_RIGHT, kNoModifier}}, {}, IDC_ROUNDED,
         IDC_MONTH, ""},
    };
    for (const DialogKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeysDialog dlg;
        dlg.defId = c.defId;
        Platform::GuiDriver d(FailTest());
        // The results are read in the last step, while the dialog still has its controls; DoModal
        // returns only after EndDialog.
        int focusAfter = 0;
        int checked = 0;
        CString amount;
        DWORD previewType = 0, okType = 0, defId = 0;
        d.ThenWaitForDialog(IDD_KEYS);
        d.Then([&] { dlg.GetDlgItem(c.focus)->SetFocus(); });
        d.ThenWaitUntil([&] { return CWnd::GetFocus() == dlg.GetDlgItem(c.focus); }, "the first focus");
        for (const Chord& k : c.keys) {
            // Each step takes its own copy of the chord.
            d.Then([&d, k] { d.Key(nullptr, k.vk, k.modifiers); });
            // Waits until the key is handled, so the next one meets the focus and checks it left.
            d.ThenWaitUntilIdle();
        }
        d.Then([&] {
            CWnd* f = CWnd::GetFocus();
            focusAfter = f != nullptr ? f->GetDlgCtrlID() : 0;
            for (int id : {IDC_MONTH, IDC_QUARTER, IDC_YEAR})
                if (dlg.IsDlgButtonChecked(id) == BST_CHECKED)
                    checked = checked == 0 ? id : -1;
            dlg.GetDlgItemText(IDC_AMOUNT, amount);
            previewType = dlg.GetDlgItem(IDC_PREVIEW)->GetStyle() & BS_TYPEMASK;
            okType = dlg.GetDlgItem(IDOK)->GetStyle() & BS_TYPEMASK;
            defId = dlg.GetDefID();
            dlg.EndDialog(IDCANCEL);
        });
        // DoModal runs the queued script from inside its loop; the last step ends it with
        // IDCANCEL.
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // Fails if the dialog ended before every queued step ran.
        EXPECT_TRUE(d.ScriptDone());
        EXPECT_EQ(dlg.clicked, c.clicked);
        EXPECT_EQ(focusAfter, c.focusAfter);
        EXPECT_EQ(checked, c.checkedRadio);
        EXPECT_EQ(amount, CString(c.amountText));
        // The default look goes with DM_SETDEFID.
        UINT expectedDef = c.defId ? c.defId : IDOK;
        EXPECT_EQ(defId, static_cast<DWORD>(MAKELONG(expectedDef, DC_HASDEFID)));
        // Only the button made default carries BS_DEFPUSHBUTTON: the preview button in the first
        // case, OK in all others.
        EXPECT_EQ(previewType, c.defId == IDC_PREVIEW ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        EXPECT_EQ(okType, c.defId == IDC_PREVIEW ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON);
    }
}

constexpr UINT IDD_FIELDS = 9008;
constexpr int IDC_LINE = 1040;
constexpr int IDC_LINES = 1041;

// The line edit holds a count; a text that is none is refused on OK.
class FieldsDialog : public GuardedDialog {
public:
    FieldsDialog() : GuardedDialog(IDD_FIELDS) {}
    // Read from the line edit on OK; a text that is not a number makes the exchange fail and keeps
    // the dialog open.
    int count = 0;
    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, IDC_LINE, count); }
    BOOL OnInitDialog() override
    {
        GuardedDialog::OnInitDialog();
        // Two lines with a CR LF break, so the multi-line edit starts with text that must be
        // replaced whole.
        SetDlgItemText(IDC_LINES, "Reparatur der\r\nMaschine");
        return TRUE;
    }
};

struct TabIntoCase {
    const char* name;
    int from;
    unsigned modifiers;
    int into;
};

// The dialog manager selects the whole text of an edit it tabs into, so typing
// replaces it: a multi-line edit as much as a line edit, forward and back.
TEST(CDialogKeys, TabIntoAnEditSelectsItsText)
{
    // Tab order runs from the line edit to the multi-line edit, and Shift+Tab from OK reaches the
    // multi-line edit, so it comes right before OK.
    const TabIntoCase cases[] = {
        {"TabIntoTheMultiLineEdit", IDC_LINE, Platform::kNoModifier, IDC_LINES},
        {"ShiftTabBackIntoTheMultiLineEdit", IDOK, Platform::kShift, IDC_LINES},
        {"ShiftTabIntoTheLineEdit", IDC_LINES, Platform::kShift, IDC_LINE},
    };
    for (const TabIntoCase& c : cases) {
        SCOPED_TRACE(c.name);
        FieldsDialog dlg;
        Platform::GuiDriver d(FailTest());
        d.ThenWaitForDialog(IDD_FIELDS);
        d.Then([&] {
            // Old text in the line edit, so that case too can only pass if typing replaces it.
            dlg.SetDlgItemText(IDC_LINE, "Anzahlung");
            dlg.GetDlgItem(c.from)->SetFocus();
        });
        d.ThenWaitUntil([&] { return CWnd::GetFocus() == dlg.GetDlgItem(c.from); }, "the first focus");
        d.Then([&] { d.Key(nullptr, VK_TAB, c.modifiers); });
        d.ThenWaitUntil([&] { return CWnd::GetFocus() == dlg.GetDlgItem(c.into); }, "the focus in the edit");
        d.Then([&] { d.Type(nullptr, "Neu"); });
        // Only "Neu" left means all the old text was selected when the focus arrived and was
        // replaced.
        d.ThenWaitUntil([&] { return Platform::GuiDriver::Text(dlg.GetDlgItem(c.into)) == "Neu"; }, "the typed text alone");
        d.Then([&] { dlg.EndDialog(IDCANCEL); });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(d.ScriptDone());
    }
}

// A refused field gets the focus back with its text selected, so what the user
// types next replaces the refused text instead of joining it.
TEST(CDialogKeys, ARefusedFieldIsSelectedForTheNextTyping)
{
    FieldsDialog dlg;
    Platform::GuiDriver d(FailTest());
    d.ThenWaitForDialog(IDD_FIELDS);
    d.Then([&] { d.Click(dlg.GetDlgItem(IDC_LINE)); });
    d.ThenWaitUntil([&] { return CWnd::GetFocus() == dlg.GetDlgItem(IDC_LINE); }, "the focus in the count");
    d.Then([&] {
        // Ctrl+A selects the empty starting text, then "zwei" is typed; it is no number, so
        // Enter's OK fails the exchange and shows the refusal.
        d.Key(nullptr, 'A', Platform::kControl);
        d.Type(nullptr, "zwei");
        d.Key(nullptr, VK_RETURN);
    });
    // The driver keeps the message boxes shown; exactly one must be the refusal.
    d.ThenWaitUntil([&] { return d.MessageBoxes().size() == 1; }, "the refusal");
    d.ThenWaitUntilIdle();
    d.Then([&] {
        EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(IDC_LINE));
        // Typed with no selection step, so "12" alone remains only if the refused text came back
        // selected.
        d.Type(nullptr, "12");
    });
    d.ThenWaitUntil([&] { return Platform::GuiDriver::Text(dlg.GetDlgItem(IDC_LINE)) == "12"; }, "the typed count alone");
    d.Then([&] { d.Key(nullptr, VK_RETURN); });
    // The second Enter passes the exchange, so DoModal returns IDOK with count set to 12.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(d.ScriptDone());
    EXPECT_EQ(dlg.count, 12);
}

// Enter opens a dialog that names no parent, as a message box does.
class AskingDialog : public FieldsDialog {
public:
    INT_PTR asked = 0;
    // Does not call the base OnOK, so Enter opens the inner dialog without ending this one; the
    // inner dialog's result is kept.
    void OnOK() override
    {
        // No parent is set on the inner dialog.
        GuardedDialog inner(IDD_TEST);
        asked = inner.DoModal();
    }
};

// A dialog without a parent opened from a running modal dialog belongs to it:
// it closes into that dialog, which is active again with the focus where it was.
TEST(CDialogModal, ADialogWithoutParentClosesIntoTheRunningDialog)
{
    AskingDialog dlg;
    Platform::GuiDriver d(FailTest());
    d.ThenWaitForDialog(IDD_FIELDS);
    d.Then([&] { d.Click(dlg.GetDlgItem(IDC_LINE)); });
    d.ThenWaitUntil([&] { return CWnd::GetFocus() == dlg.GetDlgItem(IDC_LINE); }, "the focus in the line");
    d.Then([&] { d.Key(nullptr, VK_RETURN); });
    d.ThenWaitForDialog(IDD_TEST);
    d.Then([&] { d.Key(nullptr, VK_ESCAPE); });
    // The outer dialog is waited for again, so it must be the active dialog once the inner one has
    // closed.
    d.ThenWaitForDialog(IDD_FIELDS);
    d.ThenWaitUntil([&] { return CWnd::GetFocus() == dlg.GetDlgItem(IDC_LINE); }, "the focus back in the line");
    d.Then([&] { dlg.EndDialog(IDCANCEL); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(d.ScriptDone());
    // The inner dialog was ended by Escape.
    EXPECT_EQ(dlg.asked, IDCANCEL);
}

struct NextCtlCase {
    const char* name;
    WPARAM wParam;   // with lParam 1: the control (an id here)
    LPARAM lParam;
    int focusAfter;
};

TEST(CDialogKeys, NextDlgCtlMovesTheFocusAndTheFocusMessagesNameTheOtherWindow)
{
    // wParam 0 with lParam 0 moves to the next tab stop and 1 to the previous one; the previous of
    // the amount wraps to Cancel, so the amount is the first tab stop. With lParam 1, wParam names
    // the control, here as an id turned into its handle below.
    const NextCtlCase cases[] = {
        {"NextTabStop", 0, 0, IDC_MONTH},
        {"PreviousTabStopWraps", 1, 0, IDCANCEL},
        {"AGivenControl", IDC_ROUNDED, 1, IDC_ROUNDED},
    };
    for (const NextCtlCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeysDialog dlg;
        Platform::GuiDriver d(FailTest());
        int focusAfter = 0;
        std::vector<Platform::SpiedMessage> focusMessages;
        d.ThenWaitForDialog(IDD_KEYS);
        d.Then([&] {
            // Five characters, so a whole selection is from 0 to 5 as checked afterwards.
            dlg.SetDlgItemText(IDC_AMOUNT, "12,50");
            dlg.GetDlgItem(IDC_AMOUNT)->SetFocus();
        });
        d.ThenWaitUntil([&] { return CWnd::GetFocus() == dlg.GetDlgItem(IDC_AMOUNT); }, "the amount's focus");
        d.Then([&] {
            d.Spy(&dlg);
            // Drops what was recorded before, so the focus messages kept come from this move.
            d.ClearSpy();
            // With lParam 1 the control id from the case is replaced by that control's window
            // handle.
            WPARAM w = c.lParam ? reinterpret_cast<WPARAM>(dlg.GetDlgItem(static_cast<int>(c.wParam))->m_hWnd) : c.wParam;
            dlg.SendMessage(WM_NEXTDLGCTL, w, c.lParam);
        });
        d.ThenWaitUntil([&] { return CWnd::GetFocus() != dlg.GetDlgItem(IDC_AMOUNT); }, "the focus to move");
        d.Then([&] {
            // Read before the focus is moved back to the amount below.
            focusAfter = CWnd::GetFocus()->GetDlgCtrlID();
            for (const Platform::SpiedMessage& m : d.Spied())
                if (m.message == WM_SETFOCUS || m.message == WM_KILLFOCUS)
                    focusMessages.push_back(m);
            // Back by WM_NEXTDLGCTL: the edit's text is selected whole.
            dlg.GotoDlgCtrl(dlg.GetDlgItem(IDC_AMOUNT));
        });
        d.ThenWaitUntil([&] { return CWnd::GetFocus() == dlg.GetDlgItem(IDC_AMOUNT); }, "the amount's focus again");
        d.Then([&] {
            LRESULT sel = dlg.SendDlgItemMessage(IDC_AMOUNT, EM_GETSEL);
            // EM_GETSEL gives the start in the low word and the end in the high word.
            EXPECT_EQ(LOWORD(static_cast<WPARAM>(sel)), 0);
            EXPECT_EQ(HIWORD(static_cast<WPARAM>(sel)), 5);
            dlg.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(d.ScriptDone());
        EXPECT_EQ(focusAfter, c.focusAfter);
        // Exactly two: the spied messages were read before the focus went back to the amount.
        ASSERT_EQ(focusMessages.size(), 2u);
        // The kill comes first and names the new focus; the set names the old one.
        EXPECT_EQ(focusMessages[0].message, WM_KILLFOCUS);
        EXPECT_EQ(focusMessages[1].message, WM_SETFOCUS);
        EXPECT_EQ(reinterpret_cast<HWND>(focusMessages[0].wParam), focusMessages[1].hwnd);
        EXPECT_EQ(reinterpret_cast<HWND>(focusMessages[1].wParam), focusMessages[0].hwnd);
        EXPECT_NE(focusMessages[0].hwnd, focusMessages[1].hwnd);
    }
}

} // namespace
