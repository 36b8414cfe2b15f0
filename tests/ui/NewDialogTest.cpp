/*
 * Tests the themed dialog base class: pure layout rules first, then dialogs built from the update
 * settings template, whose children, painting, messages and hooks are checked one by one. The
 * fixture sets theme tables, UI mode 1, language 0 and the help panel to fixed values and clears
 * the skinner hook, since these globals steer how each dialog is built, and undoes them
 * afterwards. ProbeDialog can add help and low controls and records background clips, and
 * RecordingDC turns drawing calls into strings. The last tests run the program's own dialogs
 * behind the installed hooks and save a screenshot.
 */
#include "ui/NewDialog.h"

#include "foundation/FileDialogs.h"
#include "foundation/Language.h"
#include "foundation/LanguageTable.h"
#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/core/System.h"
#include "platform/gui/dialogs/CFileDialog.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/testing/GuiTesting.h"
#include "platform/gui/widgets/CButton.h"
#include "platform/gui/widgets/CComboBox.h"
#include "platform/gui/widgets/CStatic.h"
#include "ui/ReportRowHeight.h"
#include "ui/Theme.h"
#include "ui/WindowDialogs.h"
#include "ui/ZalUpdateDlg.h"
#include "ui/skin/DialogSkinner.h"
#include "ui/markup/DarkWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Ids of the three extra low controls ProbeDialog creates when addLowControls is set.
constexpr int IDC_LOW_CHECK = 1101;
constexpr int IDC_LOW_COMBO = 1102;
constexpr int IDC_LOW_TEXT = 1103;

// Only height and average width are set; every other field stays zero.
TEXTMETRIC Metrics(int height, int average)
{
    TEXTMETRIC tm{};
    tm.tmHeight = height;
    tm.tmAveCharWidth = average;
    return tm;
}

// Horizontal units follow dpi / 96, truncated: 6 × 120 / 96 = 7.5 gives 7; the vertical ones come
// out above 13 × dpi / 96, for example 22 instead of 19.5 at 144.
TEST(NewDialogRules, DialogUnitsFollowTheScreen)
{
    struct Case {
        int dpi;
        int x, y;
    } cases[] = {
        {96, 6, 13},  // the font's own metrics
        {72, 6, 13},  // below 96 counts as 96
        {120, 7, 18},
        {144, 9, 22},
        {192, 12, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        CSize units = CNewDialog::DialogUnitsFor(c.dpi, Metrics(13, 6));
        EXPECT_EQ(units.cx, c.x);
        EXPECT_EQ(units.cy, c.y);
    }
}

TEST(NewDialogRules, WidthCheckAndNeededWidth)
{
    const TEXTMETRIC tm = Metrics(13, 6);
    struct Case {
        const char* name;
        int height;
        bool checkBox, hasText, combo;
        bool applies;
    } cases[] = {
        {"LowCheckBox", 10, true, true, false, true},
        {"LowCheckBoxWithoutText", 10, true, false, false, true},
        {"LowText", 8, false, true, false, true},
        {"JustBelowSevenQuarters", 21, false, true, false, true}, // 13 * 7 / 4 = 22
        {"AtSevenQuarters", 22, false, true, false, false},
        {"EmptyStatic", 8, false, false, false, false},
        {"ComboBoxNever", 10, false, true, true, false},
    };
    // The check covers short check boxes, with or without text, and statics with text; it stops at
    // seven quarters of the font height, 13 × 7 / 4 = 22 in integers, and never covers combo boxes
    // or empty statics.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CNewDialog::WidthCheckApplies(c.height, tm, c.checkBox, c.hasText, c.combo), c.applies);
    }
    // text + "0", plus the box and two average characters for a check box
    EXPECT_EQ(CNewDialog::WidthNeeded(100, 7, true, true, tm), 100 + 7 + 13 + 12);
    // A check box without text needs only the box, the font height of 13; the "0" and the two
    // average characters come only with text, so text alone gives 100 + 7 = 107.
    EXPECT_EQ(CNewDialog::WidthNeeded(0, 7, false, true, tm), 13);
    EXPECT_EQ(CNewDialog::WidthNeeded(100, 7, true, false, tm), 107);
    EXPECT_EQ(CNewDialog::WidthNeeded(0, 7, false, false, tm), 0);
}

// Of these tags, <htext>, <text>, <html>, <line>, <strong>, </strong>, <link>, </link> and </big>
// are removed, while <b>, </b>, <h1> and an opening <big> stay in the measured text.
TEST(NewDialogRules, OnlyTheLayoutTagsAreRemovedBeforeMeasuring)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"<htext>Kopf", "Kopf"},
        {"<text><html><line>a<strong>b</strong>", "ab"},
        {"<link>Hier</link> und <link>da</link>", "Hier und da"},
        {"<big>Groß</big>", "<big>Groß"}, // only the closing tag goes
        {"<b>fett</b><h1>", "<b>fett</b><h1>"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(CNewDialog::StripLayoutTags(c.in).GetString(), c.out) << c.in;
}

// Theme, hooks and language as a fresh program has them, restored afterwards.
class NewDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetThemeTables();
        InitThemeColors(0, 0);
        SetThemeValue(THEME_VALUE_UI_MODE, 1);
        // Only the skinner hook is saved for TearDown; everything else is set to fixed values on
        // both sides rather than restored.
        m_oldSkinner = SetDialogSkinnerHook({});
        SetLanguage(0);
        g_HelpPanelOn = 1;
    }
    void TearDown() override
    {
        SetDialogSkinnerHook(m_oldSkinner);
        SetLanguage(0);
        // TearDown also empties the language table, which the translation test fills.
        GetLanguageTable().RemoveAll();
        g_HelpPanelOn = 1;
        ResetThemeTables();
    }

private:
    DialogSkinnerHook m_oldSkinner;
};

// The update template with extra children made before the base class looks at them.
class ProbeDialog : public CNewDialog {
public:
    ProbeDialog() : CNewDialog(IDD_UPDATE_SETTINGS) {}
    CString helpText; // empty: no help panel
    // addLowControls adds a check box, a combo box and a static, each 30 pixels wide and 10 or 12
    // high, low enough to be widened on a dialog; clips gets every rectangle PaintBackground is
    // called with; a non-empty hintChange replaces any focus hint.
    bool addLowControls = false;
    std::vector<RECT> clips;
    CString hintChange;

    BOOL OnInitDialog() override
    {
        if (!helpText.IsEmpty())
            m_help.Create(helpText, WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(300, 10, 400, 200), this, IDC_NEW_HELP);
        if (addLowControls) {
            m_check.Create("ein ziemlich langer Text neben dem Kästchen", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                           CRect(10, 150, 40, 162), this, IDC_LOW_CHECK);
            m_combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 170, 40, 182), this, IDC_LOW_COMBO);
            m_combo.SetWindowText("ein ziemlich langer Text im Feld");
            // The static's text starts with a layout tag, so its widening must measure the text
            // without it.
            m_text.Create("<htext>ein ziemlich langer Text", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 190, 40, 200),
                          this, IDC_LOW_TEXT);
        }
        return CNewDialog::OnInitDialog();
    }
    void PaintBackground(CDC* dc, const RECT& clip) override
    {
        clips.push_back(clip);
        CNewDialog::PaintBackground(dc, clip);
    }
    void OnFocusHint(int, CString& text) override
    {
        if (!hintChange.IsEmpty())
            text = hintChange;
    }

private:
    CStatic m_help;
    CButton m_check;
    CComboBox m_combo;
    CStatic m_text;
};

// A window rect in the dialog's client coordinates, so sizes and positions compare with the
// dialog's own rects.
CRect ClientRectOf(CWnd* dialog, CWnd* child)
{
    CRect r;
    child->GetWindowRect(&r);
    dialog->ScreenToClient(&r);
    return r;
}

TEST_F(NewDialogTest, TemplateRolesBecomePanelsAndFooter)
{
    std::vector<CSkinInfo> handed;
    // The hook must run once, before the dialog counts as initialised; a copy of the info is kept
    // for the checks below.
    SetDialogSkinnerHook([&](CNewDialog* dlg, CSkinInfo& info) {
        EXPECT_FALSE(dlg->IsInitialised());
        handed.push_back(info);
    });
    ProbeDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_UPDATE_SETTINGS));
    EXPECT_TRUE(dlg.IsInitialised());
    ASSERT_EQ(dlg.GetPanelRects().GetSize(), 1);
    EXPECT_TRUE(dlg.GetFrameRect().IsRectEmpty());
    // The footer runs down to the client bottom, below the panel, and its hidden marker control's
    // top is where it starts.
    CRect footer = dlg.GetFooterRect();
    CRect client;
    dlg.GetClientRect(&client);
    EXPECT_EQ(footer.bottom, client.bottom);
    EXPECT_GT(footer.top, dlg.GetPanelRects().GetRect(0)->bottom);
    CWnd* marker = dlg.GetControl(IDC_NEW_FOOTER);
    ASSERT_NE(marker, nullptr);
    EXPECT_FALSE(marker->IsWindowVisible());
    EXPECT_EQ(ClientRectOf(&dlg, marker).top, footer.top);

    ASSERT_EQ(handed.size(), 1u);
    ASSERT_EQ(handed[0].rects.size(), 1u);
    EXPECT_EQ(CRect(handed[0].rects[0]), CRect(*dlg.GetPanelRects().GetRect(0)));
    EXPECT_EQ(handed[0].panelColor, GetThemeColor(4));
    EXPECT_EQ(handed[0].surroundColor, GetThemeColor(3));
    EXPECT_EQ(handed[0].surroundTextColor, GetThemeColor(60));
    EXPECT_EQ(handed[0].borderColor, GetThemeColor(6));
    EXPECT_EQ(handed[0].mainListId, &dlg.m_mainListId);
    EXPECT_EQ(handed[0].surroundStyle, GetThemeValue(THEME_VALUE_SURROUND_STYLE));
    // No frame: the surround style is cleared after the skinner.
    EXPECT_EQ(dlg.m_surroundStyle, 0);
    // The units match DialogUnitsFor at 96 dpi on the metrics of the dialog's own logical font,
    // measured through a client DC; 16 vertical units come to twice cy, so 26 pixels for a cy of
    // 13.
    EXPECT_EQ(dlg.GetDialogUnits(), CNewDialog::DialogUnitsFor(96, [&] {
        TEXTMETRIC tm{};
        CClientDC dc(&dlg);
        CFont font;
        font.CreateFontIndirect(&dlg.GetDialogLogFont());
        dc.SelectObject(&font);
        dc.GetTextMetrics(&tm);
        return tm;
    }()));
    EXPECT_EQ(dlg.ScaleVertUnits(16), dlg.GetDialogUnits().cy * 2);
    EXPECT_FALSE(dlg.HasOwnFont()); // German on a current system keeps the template font
    dlg.DestroyWindow();
}

TEST_F(NewDialogTest, ShortControlsAreWidenedButNotComboBoxesNorOnPages)
{
    // A dialog and a page are built alike; only the dialog widens its low controls.
    for (bool page : {false, true}) {
        SCOPED_TRACE(page ? "page" : "dialog");
        ProbeDialog dlg;
        dlg.addLowControls = true;
        dlg.m_isPage = page;
        ASSERT_TRUE(dlg.Create(IDD_UPDATE_SETTINGS));
        CClientDC dc(&dlg);
        CFont font;
        font.CreateFontIndirect(&dlg.GetDialogLogFont());
        dc.SelectObject(&font);
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        // The width of "0" is part of the sum the widening uses, so it is measured with the same
        // font.
        int zero = dc.GetTextExtent("0", 1).cx;

        int checkWidth = ClientRectOf(&dlg, dlg.GetControl(IDC_LOW_CHECK)).Width();
        int textWidth = ClientRectOf(&dlg, dlg.GetControl(IDC_LOW_TEXT)).Width();
        if (page) {
            // On pages the check box and static keep their template width of 40 − 10 = 30.
            EXPECT_EQ(checkWidth, 30);
            EXPECT_EQ(textWidth, 30);
        } else {
            // The check box gets text + "0" + the font height for the box + two average
            // characters; the static, whose <htext> prefix is stripped before measuring, gets text
            // + "0".
            EXPECT_EQ(checkWidth, dc.GetTextExtent(CString("ein ziemlich langer Text neben dem Kästchen")).cx + zero +
                                      tm.tmHeight + 2 * tm.tmAveCharWidth);
            EXPECT_EQ(textWidth, dc.GetTextExtent(CString("ein ziemlich langer Text")).cx + zero);
        }
        // The combo box stays 30 wide in both.
        EXPECT_EQ(ClientRectOf(&dlg, dlg.GetControl(IDC_LOW_COMBO)).Width(), 30);
        dlg.DestroyWindow();
    }
}

TEST_F(NewDialogTest, CaptionAndControlTextsAreTranslated)
{
    // Each run writes its language file into its own mkdtemp folder, removed at the end.
    char folder[] = "/tmp/newdialog-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    std::string file = std::string(folder) + "/strings.lng";
    {
        std::ofstream out(file);
        // Each item holds the German text, then the texts for languages 1 and 2, separated by #.
        out << "item=Internetupdate#Internetupdate nl#Internet update\n"
               "item=Abbrechen#Annuleren#Cancel\n"
               "item=<htext><h1><blue>Automatische Internetupdates#x#<htext><h1><blue>Automatic internet updates\n";
    }
    ASSERT_TRUE(GetLanguageTable().LoadFile(file.c_str()));
    struct Case {
        int language;
        const char* caption;
        const char* cancel;
    } cases[] = {
        {0, "Internetupdate", "Abbrechen"},   // German is never translated
        {2, "Internet update", "Cancel"},
        {1, "Internetupdate nl", "Annuleren"},
        {3, "Internetupdate", "Abbrechen"},   // no translation keeps the German text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SetLanguage(c.language);
        ProbeDialog dlg;
        ASSERT_TRUE(dlg.Create(IDD_UPDATE_SETTINGS));
        CString text;
        dlg.GetWindowText(text);
        EXPECT_STREQ(text.GetString(), c.caption);
        dlg.GetDlgItemText(IDCANCEL, text);
        EXPECT_STREQ(text.GetString(), c.cancel);
        dlg.DestroyWindow();
    }
    std::filesystem::remove_all(folder);
}

TEST_F(NewDialogTest, PolishGetsTheOwnFontEverywhere)
{
    // Language 6 makes the dialog create its own font and set it on the dialog and its controls,
    // with character set 238 in the logical font.
    SetLanguage(6);
    ProbeDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_UPDATE_SETTINGS));
    ASSERT_TRUE(dlg.HasOwnFont());
    EXPECT_EQ(dlg.GetFont()->GetSafeHandle(), dlg.m_ownFont.GetSafeHandle());
    CWnd* cancel = dlg.GetControl(IDCANCEL);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->GetFont()->GetSafeHandle(), dlg.m_ownFont.GetSafeHandle());
    EXPECT_EQ(dlg.GetDialogLogFont().lfCharSet, 238);
    dlg.DestroyWindow();
}

TEST_F(NewDialogTest, BackgroundRequestPaintsTheGivenRectangle)
{
    ProbeDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_UPDATE_SETTINGS));
    // Clips from creation are dropped, so only the request's call is counted.
    dlg.clips.clear();
    RECT r{5, 6, 70, 80};
    // The request passes the rectangle by pointer in lParam and answers 0; PaintBackground gets
    // exactly that rectangle, once.
    EXPECT_EQ(dlg.SendMessage(WM_PAINT_BACKGROUND_REQUEST, 0, reinterpret_cast<LPARAM>(&r)), 0);
    ASSERT_EQ(dlg.clips.size(), 1u);
    EXPECT_EQ(CRect(dlg.clips[0]), CRect(r));
    dlg.DestroyWindow();
}

TEST_F(NewDialogTest, OwnerDrawnListViewsGetTheReportRowHeight)
{
    const int oldSize = g_ListFontSize;
    const int oldPadding = g_ListRowPadding;
    // The application's list font settings.
    g_ListFontSize = 100;
    g_ListRowPadding = 9;
    TEXTMETRIC tm{};
    GetPointFontMetrics(&tm, 100, GetUiFontName());
    const int h = tm.tmHeight;
    // The padding plus font height, a quarter of it and the external leading, or at least max(h,
    // 20) + h / 4; for h = 16 without leading this is max(9 + 16 + 4, 20 + 4) = 29.
    const UINT rowHeight =
        static_cast<UINT>(std::max(9 + h + h / 4 + tm.tmExternalLeading, std::max(h, 20) + h / 4));
    EXPECT_GE(rowHeight, 25u);
    constexpr UINT kUntouched = 7;
    const struct {
        const char* name;
        UINT ctlType;
        int listStyle;
        BOOL skinLists;
        UINT expected;
    } rows[] = {
        {"report lists of style 1", ODT_LISTVIEW, 1, TRUE, rowHeight},
        {"virtual lists of style 2", ODT_LISTVIEW, 2, TRUE, rowHeight},
        {"style 0 keeps the default", ODT_LISTVIEW, 0, TRUE, kUntouched},
        {"unskinned lists keep the default", ODT_LISTVIEW, 1, FALSE, kUntouched},
        {"list boxes keep the default", ODT_LISTBOX, 1, TRUE, kUntouched},
    };
    // Only owner-drawn list views with list style 1 or 2 and skinned lists get the row height;
    // every other row keeps the incoming 7.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetThemeValue(THEME_VALUE_LIST_STYLE, row.listStyle);
        ProbeDialog dlg;
        ASSERT_TRUE(dlg.Create(IDD_UPDATE_SETTINGS));
        dlg.m_skinLists = row.skinLists;
        MEASUREITEMSTRUCT mis;
        mis.CtlType = row.ctlType;
        mis.CtlID = 4711;
        mis.itemHeight = kUntouched;
        dlg.SendMessage(WM_MEASUREITEM, 4711, reinterpret_cast<LPARAM>(&mis));
        EXPECT_EQ(mis.itemHeight, row.expected);
        dlg.DestroyWindow();
    }
    g_ListFontSize = oldSize;
    g_ListRowPadding = oldPadding;
}

// One focus event: the help panel's template text, the control id and notification code sent,
// whether a control handle comes along, the hint the dialog offers and the panel text expected
// afterwards.
struct HelpCase {
    const char* name;
    const char* templateText;
    int id;
    UINT code;
    bool withControl;
    const char* hint;
    const char* expected;
};

TEST_F(NewDialogTest, FocusHintsFillOnlyAnEmptyHelpPanel)
{
    // Hints fill the panel only for EN_SETFOCUS or CBN_SETFOCUS from ids 1000 to 1999 with a
    // control handle, and only when the template text was the bare <help> tag, which itself shows
    // as empty; fixed text, even around the tag, stays, with the tag removed, and an empty hint
    // leaves the panel empty.
    const HelpCase cases[] = {
        {"EditInRange", "<help>", 1000, EN_SETFOCUS, true, "Tipp", "Tipp"},
        {"ComboInRange", "<help>", 1999, CBN_SETFOCUS, true, "Tipp", "Tipp"},
        {"BelowRange", "<help>", 999, EN_SETFOCUS, true, "Tipp", ""},
        {"AboveRange", "<help>", 2000, EN_SETFOCUS, true, "Tipp", ""},
        {"OtherCode", "<help>", 1500, EN_CHANGE, true, "Tipp", ""},
        {"NoControl", "<help>", 1500, EN_SETFOCUS, false, "Tipp", ""},
        {"EmptyHintKeepsText", "<help>", 1500, EN_SETFOCUS, true, "", ""},
        {"FixedText", "Fester Text", 1500, EN_SETFOCUS, true, "Tipp", "Fester Text"},
        {"FixedTextAroundTag", "Fest<help>", 1500, EN_SETFOCUS, true, "Tipp", "Fest"},
    };
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeDialog dlg;
        dlg.helpText = c.templateText;
        dlg.hintChange = c.hint;
        ASSERT_TRUE(dlg.Create(IDD_UPDATE_SETTINGS));
        ASSERT_TRUE(dlg.IsHelpPresent());
        dlg.OnCommand(MAKEWPARAM(c.id, c.code), c.withControl ? reinterpret_cast<LPARAM>(dlg.m_hWnd) : 0);
        CString text;
        dlg.GetHelpPanel()->GetWindowText(text);
        EXPECT_STREQ(text.GetString(), c.expected);
        dlg.DestroyWindow();
    }
}

TEST_F(NewDialogTest, TogglingTheHelpPanelAppliesToLaterDialogs)
{
    ProbeDialog first;
    first.helpText = "<help>";
    ASSERT_TRUE(first.Create(IDD_UPDATE_SETTINGS));
    CRect before;
    first.GetWindowRect(&before);
    EXPECT_FALSE(first.IsHelpCollapsed());
    // The toggle flips the global g_HelpPanelOn, which later dialogs read when created; the
    // collapsed panel is 20 pixels wide, so the window narrows by 100 − 20 = 80.
    first.SendMessage(WM_COMMAND, IDC_NEW_HELP);
    EXPECT_EQ(g_HelpPanelOn, 0);
    EXPECT_TRUE(first.IsHelpCollapsed());
    CRect after;
    first.GetWindowRect(&after);
    EXPECT_EQ(after.Width(), before.Width() + 20 - 100);
    EXPECT_EQ(ClientRectOf(&first, first.GetHelpPanel()).Width(), 20);
    first.DestroyWindow();

    ProbeDialog later;
    later.helpText = "<help>";
    ASSERT_TRUE(later.Create(IDD_UPDATE_SETTINGS));
    // Built while the global is 0, the later dialog starts collapsed; toggling back restores the
    // full width and the 100-pixel panel, and TearDown switches the global on again.
    EXPECT_TRUE(later.IsHelpCollapsed());
    later.SendMessage(WM_COMMAND, IDC_NEW_HELP);
    EXPECT_FALSE(later.IsHelpCollapsed());
    later.GetWindowRect(&after);
    EXPECT_EQ(after.Width(), before.Width());
    EXPECT_EQ(ClientRectOf(&later, later.GetHelpPanel()).Width(), 100);
    later.DestroyWindow();
}

TEST_F(NewDialogTest, AboveNinetySixDpiUnitsAndPicturesFollowTheScreen)
{
    // The dpi override is removed right after Create, before any assertion can leave the test, so
    // no later test sees 144.
    Platform::SetScreenDpiOverride([] { return 144; });
    ProbeDialog dlg;
    bool created = dlg.Create(IDD_UPDATE_SETTINGS);
    Platform::SetScreenDpiOverride({});
    ASSERT_TRUE(created);
    if (dlg.m_screenDpi != 144) {
        dlg.DestroyWindow();
        GTEST_SKIP() << "the window DC does not follow the screen dpi here";
    }
    // The same values the rule table gives for 144 dpi with metrics 13 and 6.
    EXPECT_EQ(dlg.GetDialogUnits(), CSize(9, 22));
    CWnd* picture = nullptr;
    // The loop keeps the last SS_BITMAP child it finds.
    for (CWnd* c = dlg.GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
        if ((c->GetStyle() & SS_TYPEMASK) == SS_BITMAP)
            picture = c;
    ASSERT_NE(picture, nullptr);
    HBITMAP h = reinterpret_cast<HBITMAP>(picture->SendMessage(STM_GETIMAGE, 0));
    ASSERT_NE(h, nullptr);
    BITMAP bm{};
    CBitmap::FromHandle(h)->GetBitmap(&bm);
    EXPECT_EQ(bm.bmHeight, 40 * 144 / 96); // the art is 40 pixels high
    EXPECT_EQ(bm.bmWidth, 60);
    dlg.DestroyWindow();
}

TEST_F(NewDialogTest, DimmingFollowsTheThemeSettingAtConstruction)
{
    CWnd owner;
    // The dim overlay needs an owner, so a visible popup window is created for it.
    ASSERT_TRUE(owner.CreateEx(0, "DimOwner", "", WS_POPUP | WS_VISIBLE, 10, 10, 400, 300, nullptr, 0));
    struct Case {
        const char* name;
        int setting;
        bool page;
        size_t whileOpen;
    } cases[] = {
        {"Off", 0, false, 0},
        {"On", 1, false, 1},
        {"PagesNever", 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetThemeValue(7, c.setting);
        ProbeDialog dlg;
        // Pages never dim, whatever the setting; destroying the dialog removes its overlay.
        dlg.m_isPage = c.page;
        SetThemeValue(7, 0); // read at construction only
        ASSERT_TRUE(dlg.Create(IDD_UPDATE_SETTINGS, &owner));
        EXPECT_EQ(g_DarkOverlays.size(), c.whileOpen);
        dlg.DestroyWindow();
        EXPECT_TRUE(g_DarkOverlays.empty());
    }
    // ClearDarkOverlays leaves no overlay for later tests, even one left by a failed case.
    ClearDarkOverlays();
    owner.DestroyWindow();
}

// Drawing as data.
class RecordingDC : public CDC {
public:
    // A real display DC lies underneath, so calls that are not overridden, such as GetBkColor, and
    // MoveTo's base call still work.
    RecordingDC() { CreateDC("DISPLAY", nullptr, nullptr, nullptr); }
    std::vector<std::string> calls;

    // The overridden fills, lines, rounded rectangles and blits only record and draw nothing;
    // MoveTo also moves the pen.
    void FillSolidRect(LPCRECT rc, COLORREF color) override
    {
        calls.push_back(Format("fill %d,%d,%d,%d %06X", rc->left, rc->top, rc->right, rc->bottom, color));
    }
    CPoint MoveTo(int x, int y) override
    {
        calls.push_back(Format("move %d,%d", x, y));
        return CDC::MoveTo(x, y);
    }
    BOOL LineTo(int x, int y) override
    {
        calls.push_back(Format("line %d,%d", x, y));
        return TRUE;
    }
    BOOL RoundRect(int l, int t, int r, int b, int w, int h) override
    {
        calls.push_back(Format("round %d,%d,%d,%d %dx%d", l, t, r, b, w, h));
        return TRUE;
    }
    BOOL BitBlt(int x, int y, int w, int h, CDC*, int, int, DWORD) override
    {
        calls.push_back(Format("blt %d,%d %dx%d", x, y, w, h));
        return TRUE;
    }

private:
    template <typename... A>
    static std::string Format(const char* f, A... a)
    {
        // Output longer than 127 characters is cut off by snprintf.
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, f, a...);
        return buffer;
    }
};

TEST_F(NewDialogTest, FlatBackgroundWithoutPanelsIsThePanelColourAndTheFooterLine)
{
    ProbeDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_UPDATE_SETTINGS));
    // Without panels the background is one fill of the whole client area in theme colour 4 and one
    // line along the footer's top edge, even though the clip rect is empty.
    dlg.m_panelRects.RemoveAll();
    CRect client;
    dlg.GetClientRect(&client);
    CRect footer = dlg.GetFooterRect();
    RecordingDC dc;
    dlg.PaintBackground(&dc, CRect());
    char fill[64], move[32], line[32];
    std::snprintf(fill, sizeof fill, "fill 0,0,%d,%d %06X", client.right, client.bottom, GetThemeColor(4));
    std::snprintf(move, sizeof move, "move %d,%d", footer.left, footer.top);
    std::snprintf(line, sizeof line, "line %d,%d", footer.right, footer.top);
    EXPECT_EQ(dc.calls, (std::vector<std::string>{fill, move, line}));
    dlg.DestroyWindow();
}

TEST_F(NewDialogTest, FlatBackgroundWithPanelsIsCopiedFromMemoryAtOnce)
{
    ProbeDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_UPDATE_SETTINGS));
    CRect client;
    dlg.GetClientRect(&client);
    RecordingDC dc;
    // With the panel kept, the first call is a single blit of the whole client area at (0, 0).
    dlg.PaintBackground(&dc, CRect());
    ASSERT_FALSE(dc.calls.empty());
    char blt[64];
    std::snprintf(blt, sizeof blt, "blt 0,0 %dx%d", client.Width(), client.Height());
    EXPECT_EQ(dc.calls[0], blt);
    dlg.DestroyWindow();
}

TEST_F(NewDialogTest, PanelsAreRoundedOnTheSurround)
{
    // Distinct colours for surround, panel and border, so each sampled pixel shows which of them
    // was drawn there.
    SetThemeColor(3, RGB(200, 210, 220));
    SetThemeColor(4, RGB(255, 255, 255));
    SetThemeColor(6, RGB(10, 20, 30));
    ProbeDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_UPDATE_SETTINGS));
    CRect client;
    dlg.GetClientRect(&client);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
    CBitmap* old = dc.SelectObject(&bitmap);
    dlg.PaintBackground(&dc, CRect());
    CRect panel = *dlg.GetPanelRects().GetRect(0);
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(200, 210, 220));                    // surround
    EXPECT_EQ(dc.GetPixel(panel.CenterPoint()), RGB(255, 255, 255));    // panel
    EXPECT_EQ(dc.GetPixel(panel.left, panel.CenterPoint().y), RGB(10, 20, 30)); // border
    EXPECT_NE(dc.GetPixel(panel.left, panel.top), RGB(10, 20, 30));     // rounded corner
    dc.SelectObject(old);
    dlg.DestroyWindow();
}

TEST_F(NewDialogTest, FocusColourOnlyForTheFocusedSingleLineControl)
{
    ProbeDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_UPDATE_SETTINGS));
    dlg.ShowWindow(SW_SHOW);
    CWnd* check = dlg.GetControl(IDC_UPDATE_AUTOMATIC);
    CWnd* other = dlg.GetControl(IDC_UPDATE_CHECK_NOW);
    check->SetFocus();
    // Focus needs the event loop; the test is skipped where the platform gives none.
    Platform::ProcessEvents();
    if (CWnd::GetFocus() == nullptr || CWnd::GetFocus()->GetDlgCtrlID() != IDC_UPDATE_AUTOMATIC) {
        dlg.DestroyWindow();
        GTEST_SKIP() << "no focus under this platform";
    }
    RecordingDC dc;
    SetThemeColor(63, RGB(250, 240, 200));
    // The focused control gets the focus brush and theme colour 63 as background, another control
    // a different brush; an error control id wins over focus with the error brush and 0xD6D6FF,
    // and with colour 63 set to white the focus brush is no longer given.
    HBRUSH focused = dlg.OnCtlColor(&dc, check, CTLCOLOR_BTN);
    EXPECT_EQ(focused, static_cast<HBRUSH>(dlg.m_focusBrush));
    EXPECT_EQ(dc.GetBkColor(), RGB(250, 240, 200));
    EXPECT_NE(dlg.OnCtlColor(&dc, other, CTLCOLOR_BTN), static_cast<HBRUSH>(dlg.m_focusBrush));
    dlg.m_errorControlId = IDC_UPDATE_AUTOMATIC;
    EXPECT_EQ(dlg.OnCtlColor(&dc, check, CTLCOLOR_BTN), static_cast<HBRUSH>(dlg.m_errorBrush));
    EXPECT_EQ(dc.GetBkColor(), 0xD6D6FFu);
    dlg.m_errorControlId = 0;
    SetThemeColor(63, RGB(255, 255, 255));
    EXPECT_NE(dlg.OnCtlColor(&dc, check, CTLCOLOR_BTN), static_cast<HBRUSH>(dlg.m_focusBrush));
    dlg.DestroyWindow();
}

// The update settings dialog as the user works it.
class ClickingUpdateDlg : public CZalUpdateDlg {
public:
    // button is clicked once the dialog is up, after an optional click on the automatic check box;
    // the click is posted, so DoModal's loop handles it after OnInitDialog returns.
    int button = IDCANCEL;
    bool toggle = false;
    BOOL OnInitDialog() override
    {
        CZalUpdateDlg::OnInitDialog();
        if (toggle)
            static_cast<CButton*>(GetControl(IDC_UPDATE_AUTOMATIC))->Click();
        Platform::PostClick(GetControl(button));
        return TRUE;
    }
};

TEST_F(NewDialogTest, UpdateSettingsDialogAnswers)
{
    struct Case {
        const char* name;
        int button;
        bool toggle;
        INT_PTR result;
        int automatic, checkNow;
    } cases[] = {
        {"OkKeepsTheChoice", IDOK, false, IDOK, 1, 0},
        {"OkTakesTheToggle", IDOK, true, IDOK, 0, 0},
        {"CheckNowEndsWithOk", IDC_UPDATE_CHECK_NOW, true, IDOK, 0, 1},
        {"CancelLeavesTheValues", IDCANCEL, true, IDCANCEL, 1, 0},
    };
    // The automatic box starts checked, as the first case shows; check-now ends the dialog with
    // IDOK and keeps the toggle, while cancel discards it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickingUpdateDlg dlg;
        dlg.button = c.button;
        dlg.toggle = c.toggle;
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(dlg.m_automaticCheck, c.automatic);
        EXPECT_EQ(dlg.m_checkNow, c.checkNow);
    }
}

// The program's dialogs behind the library's entry points.
class InstalledDialogsTest : public NewDialogTest {
protected:
    void SetUp() override
    {
        NewDialogTest::SetUp();
        // Installs the program's dialogs, then a file dialog presenter that records each request
        // and answers true or false with a fixed path.
        InstallWindowDialogs();
        m_oldPresenter = CFileDialog::SetPresenter([this](const CFileDialog::Request& r, CString& path) {
            requests.push_back(r);
            path = "/tmp/gewählt/beleg.txt";
            return answer;
        });
    }
    void TearDown() override
    {
        CFileDialog::SetPresenter(m_oldPresenter);
        // The three hooks are cleared before the base TearDown resets theme, language and skinner.
        SetSaveFileDialogHook({});
        SetOpenFileDialogHook({});
        SetUpdateSettingsDialogHook({});
        NewDialogTest::TearDown();
    }
    std::vector<CFileDialog::Request> requests;
    bool answer = true;

private:
    CFileDialog::Presenter m_oldPresenter;
};

TEST_F(InstalledDialogsTest, FileDialogsAskTheWindowLayer)
{
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        answer = ok;
        requests.clear();
        CString name = "alt.txt", path = "unverändert";
        // Each pass runs a save and an open dialog, giving two requests: save with an overwrite
        // prompt, open requiring an existing file. On OK the name becomes the last part of the
        // chosen path and the path the whole of it; on cancel both stay as passed in.
        EXPECT_EQ(ShowSaveFileDialog("Text (*.txt)|*.txt||", "", "txt", name, path), ok ? TRUE : FALSE);
        CString openName, openPath;
        EXPECT_EQ(ShowOpenFileDialog("Alle|*.*||", "", openName, openPath), ok ? TRUE : FALSE);
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_FALSE(requests[0].open);
        EXPECT_STREQ(requests[0].filter.GetString(), "Text (*.txt)|*.txt||");
        EXPECT_STREQ(requests[0].defaultExtension.GetString(), "txt");
        EXPECT_STREQ(requests[0].fileName.GetString(), "alt.txt");
        EXPECT_TRUE(requests[0].flags & OFN_OVERWRITEPROMPT);
        EXPECT_TRUE(requests[1].open);
        EXPECT_TRUE(requests[1].flags & OFN_FILEMUSTEXIST);
        EXPECT_STREQ(name.GetString(), ok ? "beleg.txt" : "alt.txt");
        EXPECT_STREQ(path.GetString(), ok ? "/tmp/gewählt/beleg.txt" : "unverändert");
        EXPECT_STREQ(openPath.GetString(), ok ? "/tmp/gewählt/beleg.txt" : "");
    }
}

TEST_F(InstalledDialogsTest, UpdateSettingsHookRunsTheDialog)
{
    struct Case {
        const char* name;
        int press; // a button id, or 0 for Escape
        int autoIn;
        bool result;
        int autoOut;
        bool checkNow;
    } cases[] = {
        {"OkKeepsTheValue", IDOK, 0, true, 0, false},
        {"CheckNow", IDC_UPDATE_CHECK_NOW, 1, true, 1, true},
        {"EscapeCancels", 0, 1, false, 1, false},
    };
    // Clearing the hook hands back the one installed, which is then called directly.
    UpdateSettingsDialogHook hook = SetUpdateSettingsDialogHook({});
    ASSERT_TRUE(hook);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The click or Escape is posted from the skinner hook and handled by the dialog's own loop
        // once it runs.
        int press = c.press;
        // The skinner step sees the dialog as it opens: the user's input goes from there.
        SetDialogSkinnerHook([press](CNewDialog* dlg, CSkinInfo&) {
            if (press)
                Platform::PostClick(dlg->GetControl(press));
            else
                Platform::PostKey(dlg, VK_ESCAPE);
        });
        int autoUpdate = c.autoIn;
        bool checkNow = false;
        // OK keeps the incoming value, check-now also sets checkNow, and Escape returns false and
        // leaves the value.
        EXPECT_EQ(hook(nullptr, autoUpdate, checkNow), c.result);
        EXPECT_EQ(autoUpdate, c.autoOut);
        EXPECT_EQ(checkNow, c.checkNow);
    }
}

// A picture of the themed dialog for people: <build>/screenshots/update-settings-dialog.png.
TEST_F(NewDialogTest, ScreenshotOfTheUpdateSettingsDialog)
{
    InstallWindowDialogs();
    // Here the real SkinDialogControls runs, unlike in the other tests.
    SetDialogSkinnerHook([](CNewDialog* dialog, CSkinInfo& info) { SkinDialogControls(dialog, info); });
    CZalUpdateDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_UPDATE_SETTINGS));
    dlg.ShowWindow(SW_SHOW);
    Platform::ProcessEvents();
    // The file goes two folders above the executable, found through Linux's /proc/self/exe.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    std::filesystem::path folder = exe.parent_path().parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    std::string file = (folder / "update-settings-dialog.png").string();
    ASSERT_TRUE(Platform::GrabWindowToPng(&dlg, file.c_str()));
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
    // The panel's inside shows the panel colour, the footer the border line.
    CRect panel = *dlg.GetPanelRects().GetRect(0);
    EXPECT_EQ(Platform::GrabPixel(&dlg, panel.left + 3, panel.bottom - 3), GetThemeColor(4));
    EXPECT_EQ(Platform::GrabPixel(&dlg, 2, dlg.GetFooterRect().top), GetThemeColor(6));
    dlg.DestroyWindow();
    // The hooks InstallWindowDialogs set are cleared here, since this fixture's TearDown does not
    // clear them.
    SetSaveFileDialogHook({});
    SetOpenFileDialogHook({});
    SetUpdateSettingsDialogHook({});
}

} // namespace
