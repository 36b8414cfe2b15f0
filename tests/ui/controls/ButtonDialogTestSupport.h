// The test template with one of each button and check box control
// (tests/ui/data/controls.rc), taken over the way the skinner does it.
#pragma once

#include "platform/gui/testing/GuiDriver.h"
#include "platform/gui/testing/GuiTesting.h"
#include "ui/NewDialog.h"
#include "ui/Theme.h"
#include "ui/controls/ColoredButton.h"
#include "ui/controls/GroupButtonCtrl.h"
#include "ui/controls/ImagelistButton.h"
#include "ui/controls/LineCtrl.h"
#include "ui/controls/NewButtonCtrl2.h"
#include "ui/controls/NewCheckBox.h"
#include "ui/controls/NewSpinCtrl.h"
#include "ui/controls/SearchEdit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace buttontest {

constexpr UINT IDD_CONTROLS = 31500;
constexpr int IDC_GROUP = 31501;
constexpr int IDC_SAVE = 31502;
constexpr int IDC_HOT = 31503;
constexpr int IDC_LOCKED = 31504;
constexpr int IDC_MORE = 31505;
constexpr int IDC_COLORED = 31506;
constexpr int IDC_THREE = 31507;
constexpr int IDC_BLUE = 31508;
constexpr int IDC_DISABLED_BOX = 31509;
constexpr int IDC_LINE = 31510;
constexpr int IDC_IMAGE = 31511;
constexpr int IDC_SPIN = 31512;
constexpr int IDC_SEARCH = 31513;
constexpr int IDC_HEADING = 31514;
constexpr UINT IDD_NEIGHBOURS = 31520;
constexpr int IDC_TAB = 31521;
constexpr int IDC_BAR = 31522;

// Takes over each template control with a library class, the way the skinner would.
class ControlsDialog : public CNewDialog {
public:
    ControlsDialog() : CNewDialog(IDD_CONTROLS) {}

    CGroupButtonCtrl group;
    CNewButtonCtrl2 save, hot, locked, more, ok;
    CColoredButton colored;
    CNewCheckBox three, blue, disabledBox, heading;
    CLineCtrl line;
    CImagelistButton image;
    CNewSpinCtrl spin;
    CSearchEdit search;

    BOOL OnInitDialog() override
    {
        CNewDialog::OnInitDialog();
        group.SubclassDlgItem(IDC_GROUP, this);
        group.SetColor(GetThemeColor(69));
        // FALSE keeps the group from redrawing while the style changes.
        group.SetButtonStyle(BS_OWNERDRAW, FALSE);
        // IDOK is taken over too, so the dialog's own OK button is drawn by the library.
        for (auto [button, id] : {std::pair{&save, IDC_SAVE}, {&hot, IDC_HOT}, {&locked, IDC_LOCKED},
                                  {&more, IDC_MORE}, {&ok, IDOK}}) {
            // The ids are int constants but SubclassDlgItem takes a UINT, hence the cast.
            button->SubclassDlgItem(static_cast<UINT>(id), this);
            button->SetButtonStyle(BS_OWNERDRAW);
        }
        more.SetArrow(TRUE);
        colored.SubclassDlgItem(IDC_COLORED, this);
        // Reads the colour word in the template caption, sets the colours from it and removes it
        // from the text.
        colored.ApplyColorTag();
        for (auto [box, id] : {std::pair{&three, IDC_THREE}, {&blue, IDC_BLUE},
                               {&disabledBox, IDC_DISABLED_BOX}, {&heading, IDC_HEADING}}) {
            box->SubclassDlgItem(static_cast<UINT>(id), this);
            box->SetButtonStyle(BS_OWNERDRAW);
            // Every check box gets the dialog's panel text colour and panel colour, so it matches
            // the panel behind it.
            box->SetTextColor(m_panelTextColor);
            box->SetBackgroundColor(m_panelColor);
        }
        three.SetThreeState(TRUE);
        line.SubclassDlgItem(IDC_LINE, this);
        line.SetBackgroundColor(m_panelColor);
        image.SubclassDlgItem(IDC_IMAGE, this);
        image.SetBackgroundColor(m_panelColor);
        image.SetImageSize(32);
        image.SetImage(4);
        spin.SubclassDlgItem(IDC_SPIN, this);
        // Resizes the spin to 64 by 32; SWP_NOMOVE and SWP_NOZORDER keep its position and stacking
        // order.
        spin.SetWindowPos(nullptr, 0, 0, 64, 32, SWP_NOMOVE | SWP_NOZORDER);
        search.SubclassDlgItem(IDC_SEARCH, this);
        return TRUE;
    }
};

// Theme as the program sets it, and a dialog skinned by the test itself.
class ButtonDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetThemeTables();
        InitThemeColorsStyle2(0x3C3C3C, 0);
        // An empty hook stops outside skinning, so only OnInitDialog above takes over the
        // controls. The old hook is kept to be put back in TearDown.
        m_oldSkinner = SetDialogSkinnerHook({});
        Platform::ProcessEvents(); // the dialog's parts want the application from their construction on
        // The dialog is built only after events have been handled once, as the comment above
        // requires.
        dlg = std::make_unique<ControlsDialog>();
        ASSERT_TRUE(dlg->Create(IDD_CONTROLS));
        dlg->ShowWindow(SW_SHOW);
        Platform::ProcessEvents();
    }
    void TearDown() override
    {
        // Checking both the pointer and the handle covers a window the test already destroyed.
        if (dlg && ::IsWindow(dlg->GetSafeHwnd()))
            dlg->DestroyWindow();
        // The dialog is freed while the empty hook is still in place; only then does the old hook
        // return.
        dlg.reset();
        SetDialogSkinnerHook(m_oldSkinner);
        ResetThemeTables();
    }

    // The messages the dialog itself got, of one kind.
    static std::vector<Platform::SpiedMessage> To(const Platform::GuiDriver& d, CWnd* wnd, UINT message)
    {
        // Keeps the spied messages in the order they were recorded, dropping those sent to other
        // windows or of other kinds.
        std::vector<Platform::SpiedMessage> out;
        for (const Platform::SpiedMessage& m : d.Spied())
            if (m.hwnd == wnd->GetSafeHwnd() && m.message == message)
                out.push_back(m);
        return out;
    }

    std::unique_ptr<ControlsDialog> dlg;
    DialogSkinnerHook m_oldSkinner;
};

inline Platform::GuiDriver::FailureHandler FailTest()
{
    // ADD_FAILURE records a failure without ending the test, so a driver timeout lets the
    // remaining checks still run.
    return [](const std::string& message) { ADD_FAILURE() << message; };
}

} // namespace buttontest
