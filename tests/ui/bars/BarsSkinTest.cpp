// The skinner's markers of the bars, the option list and the text windows, and
// a picture of them together.
#include "BarsPageTestSupport.h"
#include "platform/gui/testing/GuiDriver.h"
#include "ui/skin/DialogSkinner.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

using namespace barstest;
using Platform::GuiDriver;

namespace {

// The command id given to every option item in the picture.
constexpr UINT ID_STAMPS = 33201;

// No code of its own: the controls come from the skinner hook installed in SetUp, working on the
// markers in the IDD_SKINNED template.
class SkinnedPage : public CNewDialog {
public:
    SkinnedPage() : CNewDialog(IDD_SKINNED) {}
};

class BarsSkinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetThemeTables();
        InitThemeColorsStyle2(0x3C3C3C, 0);
        // The test bitmaps are registered with the theme before any skinned dialog is created.
        SetThemeResourceId(13, static_cast<int>(IDB_OPTION_IMAGES));
        SetThemeResourceId(3, static_cast<int>(IDB_SMALL_ICONS));
        // Unlike BarsPageTest, each dialog created here runs SkinDialogControls, which replaces
        // the template's marked windows with bar, option and text controls; the old hook is kept
        // for TearDown.
        m_oldSkinner = SetDialogSkinnerHook([](CNewDialog* dialog, CSkinInfo& info) { SkinDialogControls(dialog, info); });
        Platform::ProcessEvents();
    }
    void TearDown() override
    {
        SetDialogSkinnerHook(m_oldSkinner);
        UnregisterHoverWindow(nullptr);
        ResetThemeTables();
    }
    DialogSkinnerHook m_oldSkinner;
};

// For every marked control it checks the class made, the window text left once its marker is read,
// and the owner-draw style.
TEST_F(BarsSkinTest, MarkersMakeTheirControls)
{
    SkinnedPage dlg;
    ASSERT_TRUE(dlg.Create(IDD_SKINNED));
    struct Row {
        const char* name;
        int id;
        const std::type_info& type;
        const char* text;
    } rows[] = {
        {"HeadWindowLosesTheBoldMarker", IDC_SKIN_HEAD, typeid(CTextWnd), "Optionen & Einstellungen"},
        {"TabStripKeepsItsTitles", IDC_SKIN_TABS, typeid(CMyTabCtrl), "Handbuch|Updates|Notizen"},
        {"MarkerInCapitals", IDC_SKIN_SEGMENTS, typeid(CMyTabCtrl), "Tag|Woche|Monat"},
        {"ButtonBarEmptiesItsText", IDC_SKIN_BAR, typeid(CButtonBar), ""},
        {"ButtonBarWithoutButtons", IDC_SKIN_EMPTY_BAR, typeid(CButtonBar), ""},
        {"OptionListKeepsItsCaption", IDC_SKIN_OPTIONS, typeid(COptionCtrl), "<optionctrl>"},
        {"BlueWindow", IDC_SKIN_BLUE, typeid(CTextWnd), "Ein Hinweis in Blau"},
        {"TextWindow", IDC_SKIN_TEXT, typeid(CTextWnd), "Ein schlichter Text"},
        {"GroupListKeepsItsCaption", IDC_SKIN_GROUPS, typeid(CNewGroupList), "<group>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CWnd* control = dlg.GetControl(row.id);
        ASSERT_NE(control, nullptr);
        // typeid on a polymorphic object gives its most derived class, so a control left as a
        // plain CWnd or made as the wrong class fails here.
        EXPECT_EQ(std::string(typeid(*control).name()), std::string(row.type.name()));
        CString text;
        control->GetWindowText(text);
        EXPECT_STREQ(text.GetString(), row.text);
        EXPECT_EQ(control->GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    }
    auto* head = dynamic_cast<CTextWnd*>(dlg.GetControl(IDC_SKIN_HEAD));
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(head->m_bold);
    // Compared with theme entries instead of fixed numbers, so the check holds whatever colours
    // InitThemeColorsStyle2 gives them.
    EXPECT_EQ(head->m_backgroundColor, GetThemeColor(50));
    EXPECT_EQ(head->m_textColor, GetThemeColor(59));
    EXPECT_TRUE(head->HasImages());
    EXPECT_EQ(head->GetStyle() & WS_BORDER, 0u);
    auto* blue = dynamic_cast<CTextWnd*>(dlg.GetControl(IDC_SKIN_BLUE));
    ASSERT_NE(blue, nullptr);
    // A fixed colour that does not come from the theme, with black text and the border kept.
    EXPECT_EQ(blue->m_backgroundColor, 0xFFDCC0u);
    EXPECT_EQ(blue->m_textColor, 0u);
    EXPECT_NE(blue->GetStyle() & WS_BORDER, 0u);
    auto* bar = dynamic_cast<CButtonBar*>(dlg.GetControl(IDC_SKIN_BAR));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetButtonCount(), 3);
    // The "<b>" marker of the template's second part makes this button bold and is gone from its
    // text.
    EXPECT_TRUE(bar->GetButton(1)->bold);
    EXPECT_STREQ(bar->GetButton(1)->text.GetString(), "PDF-Mail");
    EXPECT_FALSE(bar->m_parentFrame); // a dialog, not a page
    EXPECT_NE(dlg.GetControl(IDC_SKIN_OPTIONS)->GetStyle() & WS_VSCROLL, 0u);
    // Both bars are watched by the hover tracking (the empty one too) until they go.
    EXPECT_EQ(GetHoverWindowCount(), 4);
    dlg.DestroyWindow();
    // Destroying the dialog removes every hover registration its controls made.
    EXPECT_EQ(GetHoverWindowCount(), 0);
}

TEST_F(BarsSkinTest, PictureOfTabsBarTilesAndTextWindows)
{
    SkinnedPage dlg;
    ASSERT_TRUE(dlg.Create(IDD_SKINNED));
    auto* segments = dynamic_cast<CMyTabCtrl*>(dlg.GetControl(IDC_SKIN_SEGMENTS));
    auto* options = dynamic_cast<COptionCtrl*>(dlg.GetControl(IDC_SKIN_OPTIONS));
    auto* bar = dynamic_cast<CButtonBar*>(dlg.GetControl(IDC_SKIN_BAR));
    ASSERT_TRUE(segments && options && bar);
    // The same settings BarsPage gives its segments, so the picture shows the strip in button
    // style.
    segments->m_style = 1;
    segments->m_options = 0;
    segments->m_buttonColor = 0x3C3C3C;
    segments->m_selectedTextColor = 0xFFFFFF;
    segments->SetCurSel(1);
    // A checked button, so the picture also shows that state.
    bar->GetButton(2)->checked = TRUE;
    options->m_ownFonts = TRUE;
    options->AddItem("Belege", "Nummern, Vorlagen und die Angaben, die auf jedem Beleg stehen.", "Belege einstellen", 0,
                     ID_STAMPS);
    options->AddItem("Stempel", "Bilder und Texte der Stempel.", "Stempel bearbeiten", 1, ID_STAMPS);
    options->AddItem("Sicherung", "Alle Daten in eine Datei sichern oder aus einer Sicherung holen.", "Sichern", 2,
                     ID_STAMPS);
    // The literal is split after the hex escape because 'c' is a hex digit and would otherwise
    // become part of the escape.
    options->AddItem("Sprache", "Die Sprache der Oberfl\xE4" "che und das Datumsformat.", "Sprache w\xE4hlen", 6,
                     ID_STAMPS);
    dlg.ShowWindow(SW_SHOW);
    GuiDriver d([](const std::string& message) { ADD_FAILURE() << message; });
    d.WaitUntilIdle();
    // One hot tab in the picture.
    auto* tabs = dynamic_cast<CMyTabCtrl*>(dlg.GetControl(IDC_SKIN_TABS));
    ASSERT_NE(tabs, nullptr);
    // A selected tab and a hot bar button make both states visible in the picture.
    ASSERT_TRUE(d.Click(tabs, tabs->GetTabRect(1).CenterPoint()));
    ASSERT_TRUE(d.Hover(bar, bar->GetButton(0)->rect.CenterPoint()));
    d.WaitUntilIdle();
    EXPECT_EQ(tabs->GetCurSel(), 1);
    EXPECT_EQ(bar->GetHotItem(), 0);
    // All option items are already drawn when the window is grabbed.
    EXPECT_FALSE(options->IsRenderNeeded());
    EXPECT_TRUE(GuiDriver::GrabWindow(&dlg, GuiDriver::PictureFolder() + "/tabs-and-tiles.png"));
    dlg.DestroyWindow();
}

} // namespace
