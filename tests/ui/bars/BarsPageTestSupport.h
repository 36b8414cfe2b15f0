// The test page of the tab strip, button bar, option list and text window
// (tests/ui/data/bars.rc): a dialog inside a frame, its controls taken over by
// the test itself. The page and the frame log the commands they get.
#pragma once

#include "platform/gui/testing/GuiDriver.h"
#include "platform/gui/testing/GuiTesting.h"
#include "platform/gui/widgets/CFrameWnd.h"
#include "ui/NewDialog.h"
#include "ui/Theme.h"
#include "ui/bars/ButtonBar.h"
#include "ui/bars/MyTabCtrl.h"
#include "ui/controls/HoverTracking.h"
#include "ui/options/NewGroupList.h"
#include "ui/options/OptionCtrl.h"
#include "ui/options/TextWnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace barstest {

// Each id has to equal its entry in the resource script named above, because Create, GetControl
// and the subclass calls find templates and controls by these numbers alone.
constexpr UINT IDD_BARS_PAGE = 32100;
constexpr int IDC_TABS = 32101;
constexpr int IDC_SEGMENTS = 32102;
constexpr int IDC_BAR = 32103;
constexpr int IDC_OPTIONS = 32104;
constexpr int IDC_HEADLINE = 32105;
constexpr UINT IDD_SKINNED = 32110;
constexpr int IDC_SKIN_HEAD = 32111;
constexpr int IDC_SKIN_TABS = 32112;
constexpr int IDC_SKIN_SEGMENTS = 32113;
constexpr int IDC_SKIN_BAR = 32114;
constexpr int IDC_SKIN_OPTIONS = 32115;
constexpr int IDC_SKIN_BLUE = 32116;
constexpr int IDC_SKIN_TEXT = 32117;
constexpr int IDC_SKIN_EMPTY_BAR = 32118;
constexpr int IDC_SKIN_GROUPS = 32119;
constexpr UINT IDR_BAR_MENU = 32120;
constexpr UINT IDB_OPTION_IMAGES = 32130;
constexpr UINT IDB_SMALL_ICONS = 31904;
constexpr UINT IDS_TILE_RECEIPTS = 32125;
constexpr UINT IDS_TILE_TWO_PARTS = 32126;
constexpr UINT IDS_TILE_FOUR_PARTS = 32127;

// One WM_COMMAND as it arrived: the low word of wParam is the id and the high word the
// notification code; lParam is the sending control's window, or 0 when no control sent it.
struct LoggedCommand {
    WPARAM wParam;
    LPARAM lParam;
};

// OnCommand swallows every command and only logs it, so the tests read what the controls sent
// instead of anything acting on it.
class BarsPage : public CNewDialog {
public:
    BarsPage() : CNewDialog(IDD_BARS_PAGE) {}

    // Two tab strips from the same class; OnInitDialog gives segments the button style and its
    // colours.
    CMyTabCtrl tabs, segments;
    CButtonBar bar;
    COptionCtrl options;
    CTextWnd headline;
    std::vector<LoggedCommand> commands;

    BOOL OnInitDialog() override
    {
        // The base setup runs first, so the template's windows exist before they are subclassed.
        CNewDialog::OnInitDialog();
        tabs.SubclassAndTrack(IDC_TABS, this);
        segments.SubclassAndTrack(IDC_SEGMENTS, this);
        // Style 1 with no options, a dark button fill and white selected text; the hover test
        // works out its expected hot fill from this same 0x3C3C3C.
        segments.m_style = 1;
        segments.m_options = 0;
        segments.m_buttonColor = 0x3C3C3C;
        segments.m_selectedTextColor = 0xFFFFFF;
        bar.SubclassAndTrack(IDC_BAR, this);
        // Turns the bar's template caption into buttons once; ButtonBarTest relies on the four
        // buttons this gives.
        bar.ParseCaption();
        options.SubclassDlgItemWithVScroll(IDC_OPTIONS, this);
        headline.SubclassDlgItem(IDC_HEADLINE, this);
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // TRUE ends the routing, so the page's parent never sees these commands; the log keeps
        // them in order of arrival.
        commands.push_back({wParam, lParam});
        return TRUE;
    }
    // The commands of the id (WM_COMMAND wParam low word), BN_CLICKED and posted ones alike.
    int CountCommands(UINT id, UINT code) const
    {
        int n = 0;
        for (const LoggedCommand& c : commands)
            if (LOWORD(c.wParam) == id && HIWORD(c.wParam) == code)
                ++n;
        return n;
    }
};

// The page's parent; it logs commands that go past the page, which happens when a bar has its
// parent-frame flag set.
class LoggingFrame : public CFrameWnd {
public:
    std::vector<LoggedCommand> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back({wParam, lParam});
        return TRUE;
    }
};

// A GuiDriver failure becomes a non-fatal gtest failure carrying the driver's message, so the test
// goes on after it.
inline Platform::GuiDriver::FailureHandler FailTest()
{
    return [](const std::string& message) { ADD_FAILURE() << message; };
}

// The theme as the program sets it and the page shown in its frame.
class BarsPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts from the same freshly initialised theme, whatever an earlier test
        // changed.
        ResetThemeTables();
        InitThemeColorsStyle2(0x3C3C3C, 0);
        // An empty hook runs no skinner, so the page's controls stay as the template made them
        // until OnInitDialog subclasses them; TearDown puts the previous hook back.
        m_oldSkinner = SetDialogSkinnerHook({});
        Platform::ProcessEvents();
        frame = std::make_unique<LoggingFrame>();
        // The unique_ptr member is what frees the frame, in TearDown.
        frame->m_bAutoDelete = false;
        // The explicit window rectangle means every test starts with the same size.
        ASSERT_TRUE(frame->Create(nullptr, "Seite", WS_OVERLAPPEDWINDOW, RECT{40, 40, 700, 560}));
        page = std::make_unique<BarsPage>();
        ASSERT_TRUE(page->Create(IDD_BARS_PAGE, frame.get()));
        frame->SetChild(page.get());
        frame->ShowWindow(SW_SHOW);
        frame->RecalcLayout();
        // Processing events after the layout lets the first messages of the page and its controls
        // run before a test starts.
        Platform::ProcessEvents();
    }
    void TearDown() override
    {
        // IsWindow skips a page whose window a test or the frame's destruction has already
        // removed; the child page goes before its frame.
        if (page && ::IsWindow(page->GetSafeHwnd()))
            page->DestroyWindow();
        page.reset();
        if (frame && ::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        frame.reset();
        SetDialogSkinnerHook(m_oldSkinner);
        UnregisterHoverWindow(nullptr);
        ResetThemeTables();
    }

    std::unique_ptr<LoggingFrame> frame;
    std::unique_ptr<BarsPage> page;
    DialogSkinnerHook m_oldSkinner;
};

} // namespace barstest
