// The edits hold 1252 text, as the 8-bit controls do: what the user types,
// pastes or commits through an input method and 1252 lacks becomes '?' at once,
// so the control shows what the program reads. A name the program put in (a
// path from the system) is shown by its characters and read back unchanged.
#include "platform/gui/WindowTestSupport.h"

#include "platform/core/File.h"
#include "platform/gui/widgets/CEdit.h"

#include <string>

using namespace wintest;
using Platform::GuiDriver;

namespace {

constexpr int IDC_NOTES = 1200;

class EditDialog : public CDialog {
public:
    EditDialog() : CDialog(IDD_TEST) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        notes.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL, CRect(10, 150, 300, 200), this,
                     IDC_NOTES);
        return TRUE;
    }
    CEdit notes;
};

CString WindowText(CWnd* wnd)
{
    CString t;
    wnd->GetWindowText(t);
    return t;
}

// "Zweck ä € " typed, "Ω ł " typed, "日本" committed by an input method, " 😀" typed.
void EnterMixedText(GuiDriver& d, CWnd* edit)
{
    EXPECT_TRUE(d.TypeUnicode(edit, "Zweck \xC3\xA4 \xE2\x82\xAC \xCE\xA9 \xC5\x82 "));
    EXPECT_TRUE(d.CommitInput(edit, "\xE6\x97\xA5\xE6\x9C\xAC"));
    EXPECT_TRUE(d.TypeUnicode(edit, " \xF0\x9F\x98\x80"));
}

const char* const kMixedShown = "Zweck \xC3\xA4 \xE2\x82\xAC ? ? ?? ?";
const char* const kMixedStored = "Zweck \xE4 \x80 ? ? ?? ?";

} // namespace

TEST(CEdit, WhatTheUserEntersIsShownAsItWillBeRead)
{
    EditDialog dlg;
    GuiDriver d(FailTest());
    d.ThenWaitForDialog(IDD_TEST);
    for (int id : {IDC_NAME, IDC_NOTES}) {
        d.Then([&d, id] {
            SCOPED_TRACE(id);
            CWnd* edit = d.FindControl(id);
            ASSERT_NE(edit, nullptr);
            EnterMixedText(d, edit);
        });
        d.ThenWaitUntil([&d, id] { return GuiDriver::ShownText(d.FindControl(id)) == kMixedShown; }, "the typed text");
        d.Then([&d, id] {
            SCOPED_TRACE(id);
            CWnd* edit = d.FindControl(id);
            EXPECT_EQ(WindowText(edit), kMixedStored);
            // A paste from another program, at the end.
            ASSERT_TRUE(GuiDriver::SetClipboardUnicode(" \xC3\xBC\xD0\x96\xE3\x83\x87\xF0\x9F\x98\x80!"));
            EXPECT_TRUE(d.Key(edit, 'V', Platform::kControl));
        });
        d.ThenWaitUntil(
            [&d, id] { return GuiDriver::ShownText(d.FindControl(id)) == std::string(kMixedShown) + " \xC3\xBC??" "?!"; },
            "the pasted text");
        d.Then([&d, id] {
            SCOPED_TRACE(id);
            EXPECT_EQ(WindowText(d.FindControl(id)), CString(kMixedStored) + " \xFC??" "?!");
            EXPECT_EQ(d.FindControl(id)->GetWindowTextLength(), CString(kMixedStored).GetLength() + 6);
        });
    }
    // A digits-only edit refuses the character instead.
    d.Then([&] { EXPECT_TRUE(d.TypeUnicode(d.FindControl(IDC_COUNT), "1\xC5\x82" "2")); });
    d.ThenWaitUntil([&] { return WindowText(d.FindControl(IDC_COUNT)) == "12"; }, "the digits only");
    d.Then([&] { dlg.EndDialog(IDOK); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(d.ScriptDone());
}

TEST(CEdit, AFolderNameThe1252TextLacksIsShownAndReadBackUnchanged)
{
    const std::string native = "/home/\xC5\x82ukasz/\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF/\xF0\x9F\x98\x80";
    const CString folder = Platform::FromNativePath(native);
    EditDialog dlg;
    GuiDriver d(FailTest());
    d.ThenWaitForDialog(IDD_TEST);
    for (int id : {IDC_NAME, IDC_NOTES}) {
        d.Then([&d, &folder, &native, id] {
            SCOPED_TRACE(id);
            CWnd* edit = d.FindControl(id);
            edit->SetWindowText(folder);
            EXPECT_EQ(GuiDriver::ShownText(edit), native);
            EXPECT_EQ(WindowText(edit), folder);
            // The user adds to it: the name stays, the new character is held as 1252.
            d.Key(edit, VK_END);
            EXPECT_TRUE(d.TypeUnicode(edit, "/\xD0\x96x"));
        });
        d.ThenWaitUntil([&d, &native, id] { return GuiDriver::ShownText(d.FindControl(id)) == native + "/?x"; },
                        "the added text");
        d.Then([&d, &folder, id] {
            SCOPED_TRACE(id);
            EXPECT_EQ(WindowText(d.FindControl(id)), folder + "/?x");
        });
    }
    // A picture for a person to look at.
    d.Then([&] { EXPECT_TRUE(GuiDriver::GrabWindow(&dlg, ScreenshotFolder() + "/edit-code-page.png")); });
    d.Then([&] { dlg.EndDialog(IDOK); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(d.ScriptDone());
}
