/*
 * Tests the GuiDriver both as a script and as a direct input tool. Steps queued with Then,
 * ThenWaitForDialog, ThenWaitUntil and ThenWaitUntilIdle run in order inside the DoModal loop, so
 * a test queues them all before DoModal and checks ScriptDone after it returns. A wait that times
 * out sends a message to the failure callback naming what it waited for and the path of a screen
 * picture, and ends the dialog with -1. Spy records the messages a window receives, which lets the
 * tests check the exact order of the messages Click, DoubleClick, Wheel, Press and Release
 * produce.
 */
#include "platform/gui/WindowTestSupport.h"

#include "platform/core/MessageBoxHook.h"
#include "platform/gui/widgets/CComboBox.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace wintest;
using Platform::GuiDriver;

namespace {

// Asks before it applies, as the program's dialogs do.
class AskingDialog : public CDialog {
public:
    AskingDialog() : CDialog(IDD_TEST) {}
    // Holds the answer to the question box, and stays 0 until Apply is clicked.
    int answer = 0;
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        auto* choice = static_cast<CComboBox*>(GetDlgItem(IDC_CHOICE));
        choice->AddString("Bar");
        choice->AddString("Karte");
        // Selects the second string, which the script later reads back as index 1 with its text.
        choice->SetCurSel(1);
        return TRUE;
    }
    // MB_DEFBUTTON2 makes the second button the default, so the driver answers IDNO.
    void OnApply() { answer = Platform::ShowPlatformMessageBox("Wirklich \xFC" "bernehmen?", MB_YESNO | MB_DEFBUTTON2, 0); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(AskingDialog, CDialog)
    ON_BN_CLICKED(IDC_APPLY, OnApply)
END_MESSAGE_MAP()

TEST(GuiDriver, FindsReadsAndActsInsideAModalDialog)
{
    AskingDialog dlg;
    GuiDriver d(FailTest());
    // Set by the first step and used by the later steps, which all run after it.
    CWnd* name = nullptr;
    d.ThenWaitForDialog(IDD_TEST);
    d.Then([&] {
        std::vector<CWnd*> tops = d.TopLevelWindows();
        ASSERT_FALSE(tops.empty());
        EXPECT_EQ(tops.front(), &dlg);
        EXPECT_EQ(d.ModalDialog(), &dlg);
        // "#32770" is the standard window class name of a dialog.
        EXPECT_EQ(GuiDriver::ClassName(&dlg), CString("#32770"));
        name = d.FindControl(IDC_NAME);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(GuiDriver::ClassName(name), CString("Edit"));
        EXPECT_EQ(GuiDriver::ClassName(d.FindControl(IDC_CHOICE)), CString("ComboBox"));
        EXPECT_EQ(GuiDriver::ComboSelection(d.FindControl(IDC_CHOICE)), 1);
        EXPECT_EQ(GuiDriver::ComboText(d.FindControl(IDC_CHOICE)), CString("Karte"));
        EXPECT_TRUE(GuiDriver::IsEnabled(d.FindControl(IDC_APPLY)));
        EXPECT_TRUE(GuiDriver::IsVisible(d.FindControl(IDC_APPLY)));
        // Click only sends the input. The next step waits for the check mark, because the click is
        // handled afterwards.
        EXPECT_TRUE(d.Click(d.FindControl(IDC_AGREE)));
    });
    d.ThenWaitUntil([&] { return GuiDriver::Check(d.FindControl(IDC_AGREE)) == BST_CHECKED; }, "the box to be checked");
    // Typed bytes above 0x7F must arrive unchanged, because the next wait compares the exact
    // string.
    d.Then([&] { EXPECT_TRUE(d.Type(name, "Gr\xFC\xDF" "e \x80")); });
    d.ThenWaitUntil([&] { return GuiDriver::Text(name) == CString("Gr\xFC\xDF" "e \x80"); }, "the typed text");
    d.Then([&] { d.Click(d.FindControl(IDC_APPLY)); });
    // Apply opens the question box. The driver answers it at once and records it, so its entry in
    // MessageBoxes is what the step waits for.
    d.ThenWaitUntil([&] { return !d.MessageBoxes().empty(); }, "the question");
    d.ThenWaitUntilIdle();
    d.Then([&] {
        std::string path = GuiDriver::PictureFolder() + "/gui-driver-dialog.png";
        // Removes an old picture first, so the size check can only pass for this grab. The limit
        // of 1000 bytes rules out an empty or failed image.
        std::filesystem::remove(path);
        EXPECT_TRUE(GuiDriver::GrabScreen(path));
        EXPECT_GT(std::filesystem::file_size(path), 1000u);
        // With no window given, Escape goes to the active dialog, which cancels, so DoModal
        // returns IDCANCEL.
        d.Key(nullptr, VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(d.ScriptDone());
    ASSERT_EQ(d.MessageBoxes().size(), 1u);
    EXPECT_EQ(d.MessageBoxes()[0].text, CString("Wirklich \xFC" "bernehmen?"));
    EXPECT_EQ(d.MessageBoxes()[0].flags, static_cast<UINT>(MB_YESNO | MB_DEFBUTTON2));
    EXPECT_EQ(d.MessageBoxes()[0].answer, IDNO); // the default button
    EXPECT_EQ(dlg.answer, IDNO);
}

TEST(GuiDriver, ATimedOutWaitFailsWithAPictureAndEndsTheDialog)
{
    std::string failure;
    CDialog dlg(IDD_TEST);
    {
        // The callback keeps the failure message so it can be checked after the driver's block
        // ends.
        GuiDriver d([&](const std::string& message) { failure = message; });
        // The predicate is never true, so the wait times out after its limit of 50.
        d.ThenWaitUntil([] { return false; }, "a window that never comes", 50);
        EXPECT_EQ(dlg.DoModal(), -1);
        EXPECT_TRUE(d.Failed());
    }
    EXPECT_NE(failure.find("a window that never comes"), std::string::npos) << failure;
    // The picture's path follows the label "the windows: ". That label is 13 characters long,
    // which is why the path is taken from at + 13.
    size_t at = failure.find("the windows: ");
    ASSERT_NE(at, std::string::npos) << failure;
    EXPECT_TRUE(std::filesystem::exists(failure.substr(at + 13))) << failure;
}

// Writes down the mouse messages its window procedure gets.
class PlainWnd : public CWnd {
public:
    BOOL CreateAt(int x, int y)
    {
        return CreateEx(0, "PlainWnd", "", WS_POPUP | WS_VISIBLE, x, y, 200, 100, nullptr, 0);
    }
};

TEST(GuiDriver, TheSpySeesTheMessagesOfAClickInOrder)
{
    PlainWnd w;
    ASSERT_TRUE(w.CreateAt(20, 20));
    GuiDriver d(FailTest());
    // Waits for the window to settle before Spy starts, so messages from showing it are not
    // recorded.
    d.WaitUntilIdle();
    d.Spy(&w);
    ASSERT_TRUE(d.Click(&w, CPoint(30, 40)));
    ASSERT_TRUE(d.DoubleClick(&w, CPoint(30, 40)));
    ASSERT_TRUE(d.Wheel(&w, 120, CPoint(30, 40)));
    // Keeps only messages from WM_MOUSEMOVE to WM_MOUSEWHEEL. A click gives move, down and up. A
    // double click gives down, up, double-click and up.
    std::vector<UINT> mouse = d.SpiedMessages(WM_MOUSEMOVE, WM_MOUSEWHEEL);
    EXPECT_EQ(mouse, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP,
                                        WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_MOUSEWHEEL}));
    for (const Platform::SpiedMessage& m : d.Spied()) {
        if (m.message == WM_LBUTTONDOWN) {
            // The lParam of a button message holds the point in client coordinates, here the
            // clicked point (30, 40).
            EXPECT_EQ(CPoint(GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)), CPoint(30, 40));
        }
    }
}

TEST(GuiDriver, APressHoldsTheButtonUntilTheRelease)
{
    PlainWnd w;
    ASSERT_TRUE(w.CreateAt(20, 20));
    GuiDriver d(FailTest());
    d.WaitUntilIdle();
    d.Spy(&w);
    ASSERT_TRUE(d.Press(&w, CPoint(10, 12)));
    d.WaitUntilIdle();
    // After Press only the button-down has arrived. Release then adds the button-up at its own
    // point, (40, 30).
    EXPECT_EQ(d.SpiedMessages(WM_LBUTTONDOWN, WM_LBUTTONUP), std::vector<UINT>{WM_LBUTTONDOWN});
    ASSERT_TRUE(d.Release(&w, CPoint(40, 30)));
    EXPECT_EQ(d.SpiedMessages(WM_LBUTTONDOWN, WM_LBUTTONUP), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    const std::vector<Platform::SpiedMessage> spied = d.Spied();
    EXPECT_EQ(CPoint(GET_X_LPARAM(spied.back().lParam), GET_Y_LPARAM(spied.back().lParam)), CPoint(40, 30));
}

} // namespace
