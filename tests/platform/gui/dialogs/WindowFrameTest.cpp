// What the window manager is told of a top-level window: the title, the boxes
// and the sizing border its style has, and for a box without a caption that
// drops down from its owner, a popup that sits where the program puts it and
// hears of a click outside while it holds the mouse.
#include "platform/gui/WindowTestSupport.h"

#include "platform/gui/widgets/CButton.h"

#include <string>
#include <vector>

using namespace wintest;
using Platform::GuiDriver;

namespace {

constexpr UINT IDD_DROP_DOWN = 9009;
constexpr int IDC_BOX_TEXT = 1050;

struct FrameCase {
    const char* name;
    DWORD style;
    bool title, closeBox, minimizeBox, maximizeBox, userSizable;
};

TEST(WindowFrame, TheWindowManagerOffersWhatTheStyleHas)
{
    const FrameCase cases[] = {
        {"MainWindow", WS_OVERLAPPEDWINDOW, true, true, true, true, true},
        {"SizingBorderAndMaximiseBox", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX, true, true,
         false, true, true},
        {"MinimiseBoxWithoutSizingBorder", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, true, true, true, false,
         false},
        {"CaptionWithoutSystemMenu", WS_POPUP | WS_CAPTION, true, false, false, false, false},
        // WS_BORDER is half of WS_CAPTION: a thin frame, no title.
        {"ThinBorderWithoutCaption", WS_POPUP | WS_BORDER, false, false, false, false, false},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        CWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, "FrameStandIn", "Rahmen", c.style | WS_VISIBLE, 40, 30, 320, 200, nullptr, 0));
        const GuiDriver::WindowFrame f = GuiDriver::FrameOf(&wnd);
        EXPECT_TRUE(f.managed);
        EXPECT_FALSE(f.popup);
        EXPECT_EQ(f.title, c.title);
        EXPECT_EQ(f.closeBox, c.closeBox);
        EXPECT_EQ(f.minimizeBox, c.minimizeBox);
        EXPECT_EQ(f.maximizeBox, c.maximizeBox);
        EXPECT_EQ(f.userSizable, c.userSizable);
        // The program itself still sizes a window the user cannot size.
        wnd.MoveWindow(50, 60, 400, 250);
        CRect r;
        wnd.GetWindowRect(&r);
        EXPECT_EQ(r, CRect(50, 60, 450, 310));
        EXPECT_EQ(GuiDriver::FrameOf(&wnd).userSizable, c.userSizable);
        wnd.DestroyWindow();
    }
}

// A dialog of a template with the dialog frame, a caption and the system menu
// offers closing only, and the user cannot size it.
TEST(WindowFrame, ADialogFrameIsFixedInSizeWithoutMinimiseOrMaximise)
{
    GuardedDialog dlg;
    GuiDriver d(FailTest());
    GuiDriver::WindowFrame f;
    d.ThenWaitForDialog(IDD_TEST);
    d.Then([&] {
        f = GuiDriver::FrameOf(d.ModalDialog());
        d.Key(nullptr, VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(d.ScriptDone());
    EXPECT_TRUE(f.managed);
    EXPECT_TRUE(f.title);
    EXPECT_TRUE(f.closeBox);
    EXPECT_FALSE(f.minimizeBox);
    EXPECT_FALSE(f.maximizeBox);
    EXPECT_FALSE(f.userSizable);
}

// The owner of the box: a button that counts its clicks.
class BoxOwner : public CWnd {
public:
    CButton button;
    int clicks = 0;
    BOOL CreateOwner()
    {
        return CreateEx(0, "BoxOwner", "Besitzer", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, 0) &&
               button.Create("Knopf", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 150, 110, 180), this, IDC_APPLY);
    }
    void OnButton() { ++clicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BoxOwner, CWnd)
    ON_BN_CLICKED(IDC_APPLY, OnButton)
END_MESSAGE_MAP()

// Puts itself at its place and writes down where it was pressed.
class DropDownBox : public GuardedDialog {
public:
    DropDownBox() : GuardedDialog(IDD_DROP_DOWN) {}
    CPoint place{60, 40};
    std::vector<CPoint> presses;
    BOOL OnInitDialog() override
    {
        GuardedDialog::OnInitDialog();
        SetDlgItemText(IDC_BOX_TEXT, "Miete");
        SetWindowPos(nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        return TRUE;
    }
    void OnLButtonDown(UINT flags, CPoint point) override
    {
        presses.push_back(point);
        GuardedDialog::OnLButtonDown(flags, point);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DropDownBox, GuardedDialog)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

// The box is a popup at its place with its own thin border and no title. A click on the
// owner while the box does not hold the mouse reaches nobody (the owner is
// blocked); while it holds the mouse the press comes to the box, outside its
// client area, and the owner's button never hears of it.
TEST(WindowFrame, ABoxWithoutCaptionIsAPopupThatHearsAClickOutsideWhileItHoldsTheMouse)
{
    BoxOwner owner;
    ASSERT_TRUE(owner.CreateOwner());
    DropDownBox box;
    box.m_pParentWnd = &owner;
    GuiDriver d(FailTest());
    GuiDriver::WindowFrame f;
    CRect placed;
    CPoint buttonInBox;
    CRect client;
    d.ThenWaitForDialog(IDD_DROP_DOWN);
    d.Then([&] {
        f = GuiDriver::FrameOf(&box);
        box.GetWindowRect(&placed);
        box.GetClientRect(&client);
        box.ClientToScreen(&client);
        CRect button;
        owner.button.GetWindowRect(&button);
        buttonInBox = button.CenterPoint();
        box.ScreenToClient(&buttonInBox);
        d.Click(&owner.button);
    });
    d.ThenWaitUntilIdle();
    d.Then([&] {
        EXPECT_TRUE(box.presses.empty());
        box.SetCapture();
        d.Click(&owner.button);
    });
    d.ThenWaitUntil([&] { return !box.presses.empty(); }, "the press outside at the box");
    d.Then([&] {
        ReleaseCapture();
        d.Key(nullptr, VK_ESCAPE);
    });
    EXPECT_EQ(box.DoModal(), IDCANCEL);
    EXPECT_TRUE(d.ScriptDone());
    EXPECT_TRUE(f.popup);
    EXPECT_FALSE(f.managed);
    EXPECT_FALSE(f.title);
    EXPECT_FALSE(f.userSizable);
    EXPECT_EQ(placed.TopLeft(), box.place);
    // Its thin border is its own: one pixel all round.
    EXPECT_EQ(client, CRect(placed.left + 1, placed.top + 1, placed.right - 1, placed.bottom - 1));
    // The owner's button lies below the box's client area.
    ASSERT_EQ(box.presses.size(), 1u);
    EXPECT_EQ(box.presses[0], buttonInBox);
    EXPECT_GT(buttonInBox.y, placed.Height());
    EXPECT_EQ(owner.clicks, 0);
    owner.DestroyWindow();
}

// As the dialog manager does, the edit that gets the first focus has its text
// selected, so the first key typed replaces it.
TEST(WindowFrame, TheFirstFocusSelectsTheTextOfTheEdit)
{
    BoxOwner owner;
    ASSERT_TRUE(owner.CreateOwner());
    DropDownBox box;
    box.m_pParentWnd = &owner;
    GuiDriver d(FailTest());
    CString shown;
    d.ThenWaitForDialog(IDD_DROP_DOWN);
    d.ThenWaitUntil([&] { return CWnd::GetFocus() == box.GetDlgItem(IDC_BOX_TEXT); }, "the focus in the edit");
    d.Then([&] { d.Type(nullptr, "Strom"); });
    d.ThenWaitUntil([&] { return GuiDriver::Text(box.GetDlgItem(IDC_BOX_TEXT)) == "Strom"; }, "the typed text alone");
    d.Then([&] { d.Key(nullptr, VK_ESCAPE); });
    EXPECT_EQ(box.DoModal(), IDCANCEL);
    EXPECT_TRUE(d.ScriptDone());
    owner.DestroyWindow();
}

} // namespace
