/*
 * Tests how dialogs are skinned: controls of a dialog template are replaced by skinned classes,
 * chosen by caption markers and by the kind of control, and markers hand their settings to the new
 * controls. Labels take colours from where they lie, and edits and combo items get heights derived
 * from the font. DialogSkinnerTest installs a hook so every CNewDialog is skinned by
 * SkinDialogControls, and it restores the theme and any marker or slot factory a test replaced.
 * UnskinnedDialogTest clears that hook, so its tests call SkinDialogControls themselves on a
 * BareDialog, often after adding children in OnInitDialog. GUI tests queue steps on a GuiDriver;
 * the steps run while DoModal pumps messages, and each test ends the dialog with Escape or a
 * click.
 */
#include "ui/skin/DialogSkinner.h"

#include "foundation/Language.h"
#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"
#include "platform/gui/itemviews/CListCtrl.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/testing/GuiDriver.h"
#include "platform/gui/testing/GuiTesting.h"
#include "platform/gui/widgets/CButton.h"
#include "platform/gui/widgets/CComboBox.h"
#include "platform/gui/widgets/CEdit.h"
#include "platform/gui/widgets/CListBox.h"
#include "platform/gui/widgets/CStatic.h"
#include "ui/NewDialog.h"
#include "ui/Theme.h"
#include "ui/ZalUpdateDlg.h"
#include "ui/controls/BitmapCombo.h"
#include "ui/controls/BitmapList.h"
#include "ui/controls/ColoredButton.h"
#include "ui/controls/GroupButtonCtrl.h"
#include "ui/controls/ImagelistButton.h"
#include "ui/controls/LineCtrl.h"
#include "ui/controls/NewButtonCtrl2.h"
#include "ui/controls/NewCheckBox.h"
#include "ui/controls/NewSpinCtrl.h"
#include "ui/markup/HtmlTextCtrl.h"
#include "ui/bars/ButtonBar.h"
#include "ui/bars/MyTabCtrl.h"
#include "ui/lists/ColumnWnd.h"
#include "ui/lists/NewListCtrl3.h"
#include "ui/markup/NewHtmlCtrl.h"
#include "ui/options/NewGroupList.h"
#include "ui/options/OptionCtrl.h"
#include "ui/options/TextWnd.h"
#include "ui/skin/NewTextCtrl.h"
#include "ui/skin/SkinFactories.h"
#include "ui/skin/SkinRegistry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// The test template is created by this id, and every check below finds its control by one of the
// ids that follow.
constexpr UINT IDD_SKIN_TEST = 31400;
constexpr int IDC_HEAD = 31401;
constexpr int IDC_HEAD_BOLD = 31402;
constexpr int IDC_TEXT = 31403;
constexpr int IDC_TEXT_CAPITALS = 31404;
constexpr int IDC_TEXT_EMPTY = 31405;
constexpr int IDC_EDIT = 31406;
constexpr int IDC_EDIT_MULTI = 31407;
constexpr int IDC_CHECK = 31408;
constexpr int IDC_EMPTY_BUTTON = 31409;
constexpr int IDC_TEXT_SURROUND = 31410;
constexpr int IDC_BUTTON = 31411;
constexpr int IDC_HTML = 31420;
constexpr int IDC_COLORED = 31421;
constexpr int IDC_HTEXT = 31422;
constexpr int IDC_BTEXT = 31423;
constexpr int IDC_CTEXT = 31424;
constexpr int IDC_ITEXT = 31425;
constexpr int IDC_STEXT = 31426;
constexpr int IDC_XTEXT = 31427;
constexpr int IDC_PTEXT = 31428;
constexpr int IDC_HTEXT_SYMBOL = 31429;
constexpr int IDC_HTML_EMPTY = 31430;
constexpr int IDC_LINE3 = 31431;
constexpr int IDC_LINE = 31432;
constexpr int IDC_GRAYLINE = 31433;
constexpr int IDC_IMG = 31434;
constexpr int IDC_IMGBT = 31435;
constexpr int IDC_SPIN = 31436;
constexpr int IDC_LIST = 31437;
constexpr int IDC_COMBO = 31438;
constexpr int IDC_GROUP = 31439;
constexpr int IDC_THREE_STATE = 31440;
constexpr int IDC_COLUMN_STRIP = 31441;
constexpr int IDC_REPORT = 31442;
constexpr int IDC_TABS = 31443;
constexpr int IDC_BUTTON_BAR = 31444;
constexpr int IDC_TEXT_WINDOW = 31445;
constexpr int IDC_BLUE_WINDOW = 31446;
constexpr int IDC_HEAD_WINDOW = 31447;
constexpr int IDC_OPTIONS = 31448;
constexpr int IDC_GROUPS = 31449;
constexpr int IDC_SECOND_STRIP = 31450;
constexpr int IDC_SECOND_REPORT = 31451;

// Converts the child's screen rectangle to the dialog's client coordinates, so positions and sizes
// can be compared with what MoveWindow was given or with pixels grabbed from the dialog.
CRect ClientRectOf(CWnd* dialog, CWnd* child)
{
    CRect r;
    child->GetWindowRect(&r);
    dialog->ScreenToClient(&r);
    return r;
}

// Theme and language of a fresh program; the registry's factories put back afterwards.
class DialogSkinnerTest : public ::testing::Test {
protected:
    // Theme tables are reset first, so colours set by an earlier test, such as the surround colour
    // of the transparent-label test, cannot leak into this one.
    void SetUp() override
    {
        ResetThemeTables();
        InitThemeColors(0, 0);
        SetThemeValue(THEME_VALUE_UI_MODE, 1);
        SetLanguage(0);
        // Every dialog is skinned, whatever an earlier test of the process left.
        m_oldSkinner = SetDialogSkinnerHook([](CNewDialog* dialog, CSkinInfo& info) { SkinDialogControls(dialog, info); });
    }
    // Undoes SetUp and the replacements in turn: the saved hook first, then each saved marker and
    // slot factory, and finally the theme tables.
    void TearDown() override
    {
        SetDialogSkinnerHook(m_oldSkinner);
        for (auto& [marker, factory] : m_markers)
            SetSkinMarkerFactory(marker.c_str(), factory);
        for (auto& [slot, factory] : m_slots)
            SetSkinSlotFactory(slot, factory);
        ResetThemeTables();
    }
    // SetSkinMarkerFactory fails for a marker that is not in the table. The ASSERT then returns
    // only from this helper, not from the test, but the failure is still reported.
    void ReplaceMarker(const char* marker, SkinFactory factory)
    {
        SkinFactory old;
        ASSERT_TRUE(SetSkinMarkerFactory(marker, std::move(factory), &old)) << marker;
        // emplace does not overwrite a key that is already there, so if a test replaces one marker
        // twice, the factory from before the first replacement is the one TearDown puts back.
        m_markers.emplace(marker, std::move(old));
    }
    void ReplaceSlot(SkinSlot slot, SkinFactory factory)
    {
        // The slot setter hands back the factory it displaced. As with markers, only the first
        // displaced factory per slot is kept for TearDown.
        SkinFactory old = SetSkinSlotFactory(slot, std::move(factory));
        m_slots.emplace(slot, std::move(old));
    }

private:
    // The hook that was active before SetUp, put back in TearDown so later tests of the process
    // see it again.
    DialogSkinnerHook m_oldSkinner;
    std::map<std::string, SkinFactory> m_markers;
    std::map<SkinSlot, SkinFactory> m_slots;
};

// The test template, skinned as every dialog is.
class SkinTestDialog : public CNewDialog {
public:
    // Passes the test template id to CNewDialog, so both Create and DoModal build the same
    // controls.
    SkinTestDialog() : CNewDialog(IDD_SKIN_TEST) {}
    // Ids of the BN_CLICKED notifications received, in the order they arrived.
    std::vector<int> clicked;

    // Records the click before forwarding, so the base class still handles every command as it
    // would without the record.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == BN_CLICKED)
            clicked.push_back(LOWORD(wParam));
        return CNewDialog::OnCommand(wParam, lParam);
    }
};

// Every row names a control id, the class the skinner must have made for it and the caption it
// must show afterwards. Markers are stripped from most captions, but some controls keep theirs
// because they read it. A plain head gains a "<big>" prefix, and a check box keeps "<head>"
// because its kind wins over the marker.
TEST_F(DialogSkinnerTest, MarkersOfTheTemplateBecomeTheirControls)
{
    SkinTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_SKIN_TEST));
    struct Row {
        const char* name;
        int id;
        const std::type_info& type;
        const char* text; // null: not read
    } rows[] = {
        {"HeadWithAPlainTitleIsBig", IDC_HEAD, typeid(CNewTextCtrl), "<big>Kopfzeile"},
        {"HeadWithMarkupKeepsTheFontSize", IDC_HEAD_BOLD, typeid(CNewTextCtrl), "<b>Fetter Kopf"},
        {"Text", IDC_TEXT, typeid(CNewTextCtrl), "Ein schlichter Text auf der Fl\xE4" "che"},
        {"MarkerInCapitals", IDC_TEXT_CAPITALS, typeid(CNewTextCtrl), "<b>Gross geschriebene Marke"},
        {"NothingAfterTheMarker", IDC_TEXT_EMPTY, typeid(CNewTextCtrl), ""},
        {"TextOnTheSurround", IDC_TEXT_SURROUND, typeid(CNewTextCtrl), "Neben dem Rahmen"},
        {"CheckBoxWhateverItsCaption", IDC_CHECK, typeid(CNewCheckBox), "<head>K\xE4stchen trotz Marke"},
        {"ThreeStateCheckBox", IDC_THREE_STATE, typeid(CNewCheckBox), "Drei Zust\xE4nde"},
        {"MarkupText", IDC_HTEXT, typeid(CHtmlTextCtrl), "Markup mit <b>fetter</b> Stelle"},
        {"MarkupTextAtTheBottom", IDC_BTEXT, typeid(CHtmlTextCtrl), "unten"},
        {"MarkupTextCentred", IDC_CTEXT, typeid(CHtmlTextCtrl), "mittig"},
        {"MarkupTextWithIcon", IDC_ITEXT, typeid(CHtmlTextCtrl), "Mit Bild davor"},
        {"SmallIcon", IDC_STEXT, typeid(CHtmlTextCtrl), "klein"},
        {"CrossIcon", IDC_XTEXT, typeid(CHtmlTextCtrl), "Kreuz"},
        {"PictureIcon", IDC_PTEXT, typeid(CHtmlTextCtrl), "Bild"},
        {"SymbolNumber", IDC_HTEXT_SYMBOL, typeid(CHtmlTextCtrl), "Hinweis"},
        {"LineWithStyle", IDC_LINE3, typeid(CLineCtrl), ""},
        {"Line", IDC_LINE, typeid(CLineCtrl), ""},
        {"GrayLine", IDC_GRAYLINE, typeid(CLineCtrl), ""},
        {"EmptyCaptionPushButtonStays", IDC_EMPTY_BUTTON, typeid(CButton), ""},
        {"PushButton", IDC_BUTTON, typeid(CNewButtonCtrl2), "Knopf"},
        {"DefaultPushButton", IDOK, typeid(CNewButtonCtrl2), "OK"},
        {"GroupBoxWithId", IDC_GROUP, typeid(CGroupButtonCtrl), "Gezeichnete Gruppe"},
        {"HtmlView", IDC_HTML, typeid(CNewHtmlCtrl), "Ein <b>l\xE4ngerer</b> Text<br>in zwei Zeilen, der sich rollen l\xE4sst."},
        {"HtmlMarkerOnlyInCapitals", IDC_HTML_EMPTY, typeid(CNewHtmlCtrl), ""},
        {"ColoredButton", IDC_COLORED, typeid(CColoredButton), "Rot"},
        {"ImageButtonReadsItsCaption", IDC_IMG, typeid(CImagelistButton), "<img>"},
        {"MenuImageButton", IDC_IMGBT, typeid(CImagelistButton), "<imgbt>"},
        {"Spin", IDC_SPIN, typeid(CNewSpinCtrl), "<spin>"},
        {"OwnerDrawnListBox", IDC_LIST, typeid(CBitmapList), nullptr},
        {"OwnerDrawnComboBox", IDC_COMBO, typeid(CBitmapCombo), nullptr},
        {"ColumnStrip", IDC_COLUMN_STRIP, typeid(CColumnWnd), ""},
        {"ReportList", IDC_REPORT,
         GetThemeValue(THEME_VALUE_LIST_STYLE) != 0 ? typeid(CNewListCtrl5) : typeid(CNewListCtrl3), nullptr},
        {"SecondColumnStrip", IDC_SECOND_STRIP, typeid(CColumnWnd), ""},
        {"TabStrip", IDC_TABS, typeid(CMyTabCtrl), "Eins|Zwei|Drei"},
        {"ButtonBarTakesItsButtons", IDC_BUTTON_BAR, typeid(CButtonBar), nullptr},
        {"TextWindow", IDC_TEXT_WINDOW, typeid(CTextWnd), "Ein schlichter Fenstertext"},
        {"BlueWindow", IDC_BLUE_WINDOW, typeid(CTextWnd), "Ein Hinweis in Blau"},
        {"HeadWindowLosesItsBold", IDC_HEAD_WINDOW, typeid(CTextWnd), "Kopf im Fenster"},
        {"OptionListReadsItsCaption", IDC_OPTIONS, typeid(COptionCtrl), "<optionctrl>"},
        {"GroupListReadsItsCaption", IDC_GROUPS, typeid(CNewGroupList), "<group>"},
    };
    // SCOPED_TRACE adds the row's name to any failure inside the loop. A missing control is fatal
    // for the whole test, since the lines after it would dereference null.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CWnd* control = dlg.GetControl(row.id);
        ASSERT_NE(control, nullptr);
        // Compares the names of the dynamic type, so a mismatch prints both class names rather
        // than two opaque type_info objects.
        EXPECT_EQ(std::string(typeid(*control).name()), std::string(row.type.name()));
        // Rows with a null caption skip the text check; the lists, the combo box and the button
        // bar are checked only for their class.
        if (row.text == nullptr)
            continue;
        CString text;
        control->GetWindowText(text);
        EXPECT_STREQ(text.GetString(), row.text);
    }
    // A group box of id -1 stays a plain group box.
    int plainGroups = 0;
    // Walks every child of the dialog and counts the group boxes with id IDC_STATIC. Exactly one
    // is expected, and it must have no permanent window object, meaning the skinner attached no
    // class of its own to it.
    for (CWnd* child = dlg.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        if (child->GetDlgCtrlID() == IDC_STATIC && (child->GetStyle() & BS_TYPEMASK) == BS_GROUPBOX &&
            dynamic_cast<CButton*>(child)) {
            ++plainGroups;
            EXPECT_EQ(CWnd::FromHandlePermanent(child->GetSafeHwnd()), nullptr);
        }
    EXPECT_EQ(plainGroups, 1);
    dlg.DestroyWindow();
}

// Checks that the values a marker carries in the template reach the control the skinner made, and
// that each control takes its colours from the dialog.
TEST_F(DialogSkinnerTest, MarkersHandTheirSettingsOver)
{
    SkinTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_SKIN_TEST));
    struct Line {
        const char* name;
        int id;
        int style; // -1: the control's own
        COLORREF color; // 0: the control's own
    } lines[] = {{"LineThree", IDC_LINE3, 3, 0}, {"LineAlone", IDC_LINE, -1, 0}, {"GrayLine", IDC_GRAYLINE, 1, 0xDCDCDC}};
    // A default-constructed line supplies the values expected where a row leaves the style at -1
    // or the colour at 0.
    CLineCtrl fresh;
    for (const Line& l : lines) {
        SCOPED_TRACE(l.name);
        auto* line = dynamic_cast<CLineCtrl*>(dlg.GetControl(l.id));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetLineStyle(), l.style < 0 ? fresh.GetLineStyle() : l.style);
        EXPECT_EQ(line->GetLineColor(), l.color == 0 ? fresh.GetLineColor() : l.color);
        // Every line, whatever its marker, paints its background in the dialog's panel colour.
        EXPECT_EQ(line->GetBackgroundColor(), dlg.m_panelColor);
    }

    // One row per markup marker. The icon index is turned into a resource id through
    // GetThemeResourceId before it is compared, and a symbol of -1 stands for no symbol.
    struct Markup {
        const char* name;
        int id;
        bool bottom, centred;
        int iconResource; // theme resource index, -1: none
        int iconSize;
        int symbol;
    } markups[] = {
        {"Top", IDC_HTEXT, false, false, -1, 0, -1},      {"Bottom", IDC_BTEXT, true, false, -1, 0, -1},
        {"Centred", IDC_CTEXT, false, true, -1, 0, -1},   {"Icon", IDC_ITEXT, false, true, 8, 32, 1},
        {"Small", IDC_STEXT, false, true, 3, 16, -1},     {"Cross", IDC_XTEXT, false, true, 6, 16, -1},
        {"Picture", IDC_PTEXT, false, true, 15, 24, -1},  {"Symbol", IDC_HTEXT_SYMBOL, false, false, -1, 0, 12},
    };
    // A plain markup control supplies the icon id and icon size expected for the rows without an
    // icon.
    CHtmlTextCtrl plain;
    for (const Markup& m : markups) {
        SCOPED_TRACE(m.name);
        auto* text = dynamic_cast<CHtmlTextCtrl*>(dlg.GetControl(m.id));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->m_bottomAligned != 0, m.bottom);
        EXPECT_EQ(text->m_verticallyCentred != 0, m.centred);
        EXPECT_EQ(text->m_iconResourceId,
                  m.iconResource < 0 ? plain.m_iconResourceId : static_cast<UINT>(GetThemeResourceId(m.iconResource)));
        EXPECT_EQ(text->m_iconSize, m.iconResource < 0 ? plain.m_iconSize : m.iconSize);
        EXPECT_EQ(text->m_symbol, m.symbol);
        EXPECT_EQ(text->m_backgroundColor, dlg.m_panelColor);
        EXPECT_EQ(text->m_textColor, dlg.m_panelTextColor);
        EXPECT_EQ(text->m_borderColor, dlg.m_borderColor);
        // Every markup control made by the skinner is marked self-deleting, like the labels in the
        // colour test.
        EXPECT_TRUE(text->m_selfDeleting);
    }

    // "<colored>" with "<red>": the light and the strong red of the row palette.
    auto* colored = dynamic_cast<CColoredButton*>(dlg.GetControl(IDC_COLORED));
    ASSERT_NE(colored, nullptr);
    EXPECT_EQ(colored->GetBackgroundColor(), 0xEAEAFFu);
    EXPECT_EQ(colored->GetFrameColor(), 0xC8C8FFu);
    EXPECT_EQ(colored->GetTextColor(), 0x141414u);

    // Both boxes come from the template: the plain one must not be three-state, while the
    // three-state one keeps its third state after becoming owner-drawn.
    auto* check = dynamic_cast<CNewCheckBox*>(dlg.GetControl(IDC_CHECK));
    auto* threeState = dynamic_cast<CNewCheckBox*>(dlg.GetControl(IDC_THREE_STATE));
    ASSERT_TRUE(check && threeState);
    EXPECT_FALSE(check->IsThreeState());
    EXPECT_TRUE(threeState->IsThreeState());
    EXPECT_EQ(check->GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_EQ(check->GetBackgroundColor(), dlg.m_panelColor);
    EXPECT_EQ(check->GetTextColor(), dlg.m_panelTextColor);

    // A push button with a caption is made owner-drawn. The one with an empty caption keeps
    // BS_PUSHBUTTON, matching its row in the first test.
    EXPECT_EQ(dlg.GetControl(IDC_BUTTON)->GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_EQ(dlg.GetControl(IDC_EMPTY_BUTTON)->GetStyle() & BS_TYPEMASK, BS_PUSHBUTTON);
    auto* group = dynamic_cast<CGroupButtonCtrl*>(dlg.GetControl(IDC_GROUP));
    ASSERT_NE(group, nullptr);
    // The drawn group box takes its colour from the theme table and is owner-drawn.
    EXPECT_EQ(group->GetColor(), GetThemeColor(69));
    EXPECT_EQ(group->GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);

    auto* img = dynamic_cast<CImagelistButton*>(dlg.GetControl(IDC_IMG));
    auto* imgbt = dynamic_cast<CImagelistButton*>(dlg.GetControl(IDC_IMGBT));
    ASSERT_TRUE(img && imgbt);
    // Image sizes are scaled for DPI: 32 for "<img>" and 24 for "<imgbt>". The menu image button
    // also takes its image source from a theme resource and its image from the menu icon of its
    // own id.
    EXPECT_EQ(img->GetImageSize(), ScaleForDpi(32));
    EXPECT_EQ(imgbt->GetImageSize(), ScaleForDpi(24));
    EXPECT_EQ(imgbt->GetImageSource(), static_cast<UINT>(GetThemeResourceId(7)));
    EXPECT_EQ(imgbt->GetImage(), GetMenuIconIndex(IDC_IMGBT));
    EXPECT_EQ(imgbt->GetDrawFlags(), 4u);
    // The spin control ends up 64 by 32 in dialog coordinates, whatever size the template gave it.
    CRect spin = ClientRectOf(&dlg, dlg.GetControl(IDC_SPIN));
    EXPECT_EQ(spin.Width(), 64);
    EXPECT_EQ(spin.Height(), 32);
    EXPECT_TRUE(dlg.GetControl(IDC_HTML)->GetStyle() & WS_VSCROLL);
    // The strip above the list is bound to it; the list is the dialog's main list.
    auto* strip = dynamic_cast<CColumnWnd*>(dlg.GetControl(IDC_COLUMN_STRIP));
    // The report is read through CNewListCtrl2, so the check holds for whichever class the list
    // style chose in the first test.
    auto* report = dynamic_cast<CNewListCtrl2*>(dlg.GetControl(IDC_REPORT));
    ASSERT_TRUE(strip && report);
    // The binding runs both ways: the list knows its strip, and the strip knows its list.
    EXPECT_EQ(report->GetColumnStrip(), strip);
    EXPECT_EQ(strip->GetList(), report);
    // A "<colwnd2>" after its list binds without aligning; the last list is the main one.
    auto* second = dynamic_cast<CColumnWnd*>(dlg.GetControl(IDC_SECOND_STRIP));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetList(), dynamic_cast<CNewListCtrl2*>(dlg.GetControl(IDC_SECOND_REPORT)));
    // The skinner records the last list it replaced as the dialog's main list, so the second
    // report wins over the first.
    EXPECT_EQ(dlg.m_mainListId, IDC_SECOND_REPORT);
    // The report keeps a plain border but loses the sunken client edge, as the plain lists do in
    // the unskinned list test.
    EXPECT_TRUE(report->GetStyle() & WS_BORDER);
    EXPECT_EQ(report->GetExStyle() & WS_EX_CLIENTEDGE, 0u);
    dlg.DestroyWindow();
}

// The skinned check box works with the user's click.
TEST_F(DialogSkinnerTest, TheSkinnedCheckBoxTakesAClick)
{
    // Every message the driver reports becomes a test failure. The steps queued below run only
    // once DoModal is pumping messages.
    Platform::GuiDriver d([](const std::string& m) { ADD_FAILURE() << m; });
    SkinTestDialog dlg;
    int before = -1, after = -1;
    d.ThenWaitForDialog(IDD_SKIN_TEST);
    d.Then([&] {
        auto* box = dynamic_cast<CNewCheckBox*>(dlg.GetControl(IDC_CHECK));
        ASSERT_NE(box, nullptr);
        // The state is read before the click, so the wait below can tell when the click has
        // landed.
        before = box->GetCheckState();
        EXPECT_TRUE(d.Click(box));
    });
    // Polls until the state differs from the one before the click, with the given text naming the
    // wait if it times out.
    d.ThenWaitUntil([&] {
        auto* box = dynamic_cast<CNewCheckBox*>(dlg.GetControl(IDC_CHECK));
        after = box ? box->GetCheckState() : -1;
        return after != before;
    }, "the check box changed");
    // Escape ends the modal loop with IDCANCEL, so DoModal returns and the expectations below can
    // read both states.
    d.Then([&] { d.Key(nullptr, VK_ESCAPE); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The box starts unchecked and one click checks it, so the owner-drawn box still toggles as a
    // check box does.
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 1);
}

// A label on the panel takes the panel colours. A label on the surround takes the surround's text
// colour and the background value the control treats as transparent. A head takes the pair colours
// and an indent of 10.
TEST_F(DialogSkinnerTest, LabelsTakeTheColoursOfWhereTheyLie)
{
    SkinTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_SKIN_TEST));
    auto* text = dynamic_cast<CNewTextCtrl*>(dlg.GetControl(IDC_TEXT));
    auto* surround = dynamic_cast<CNewTextCtrl*>(dlg.GetControl(IDC_TEXT_SURROUND));
    auto* head = dynamic_cast<CNewTextCtrl*>(dlg.GetControl(IDC_HEAD));
    ASSERT_TRUE(text && surround && head);
    EXPECT_EQ(text->GetBackgroundColor(), dlg.m_panelColor);
    EXPECT_EQ(text->GetTextColor(), dlg.m_panelTextColor);
    EXPECT_EQ(surround->GetBackgroundColor(), 0x010101u) << "transparent on the surround";
    EXPECT_EQ(surround->GetTextColor(), dlg.m_surroundTextColor);
    EXPECT_EQ(head->GetBackgroundColor(), dlg.m_pairColor1);
    EXPECT_EQ(head->GetTextColor(), dlg.m_pairColor2);
    EXPECT_EQ(head->GetLeftIndent(), 10);
    EXPECT_EQ(text->GetLeftIndent(), 0);
    // Labels are drawn in the dialog's own font face.
    EXPECT_STREQ(text->GetLogFont().lfFaceName, dlg.GetDialogLogFont().lfFaceName);
    EXPECT_TRUE(text->IsSelfDeleting());
    EXPECT_EQ(text->GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
    dlg.DestroyWindow(); // the labels delete themselves (the leak check sees it)
}

// A transparent label has its dialog paint beneath it while it draws; that
// paint must not make the dialog paint (and the label draw) again: once shown,
// the dialog comes to rest, and the label lies on the surround's colour.
TEST_F(DialogSkinnerTest, ATransparentLabelLetsItsDialogComeToRest)
{
    // The surround colour is put into the theme before the dialog is made, and the pixels beside
    // the label are expected to show it.
    constexpr COLORREF kSurround = RGB(250, 228, 190);
    SetThemeColor(3, kSurround);
    Platform::GuiDriver d([](const std::string& m) { ADD_FAILURE() << m; });
    SkinTestDialog dlg;
    using Clock = std::chrono::steady_clock;
    Clock::time_point since;
    // Queues two steps: one stamps the time, the other waits until ms milliseconds have passed
    // since that stamp. ms is captured by value because the queued step runs after waitMs has
    // returned; since lives on the test's stack and outlives both steps.
    auto waitMs = [&](int ms, const char* what) {
        d.Then([&since] { since = Clock::now(); });
        d.ThenWaitUntil([&since, ms] { return Clock::now() - since >= std::chrono::milliseconds(ms); }, what);
    };
    size_t requests = 0, labelDraws = 0;
    COLORREF underLabel = CLR_INVALID, besideLabel = CLR_INVALID;
    d.ThenWaitForDialog(IDD_SKIN_TEST);
    // The first 300 ms let the dialog finish its first painting. Only then does the spying start,
    // so the second of rest counts nothing from showing the dialog.
    waitMs(300, "the dialog settles");
    d.Then([&] { d.Spy(&dlg); });
    waitMs(1000, "a second shown");
    d.Then([&] {
        // Counts background requests and draws of the label during the second of rest. A label
        // draw is a WM_DRAWITEM whose wParam is the label's control id.
        requests = d.SpiedMessages(WM_PAINT_BACKGROUND_REQUEST, WM_PAINT_BACKGROUND_REQUEST).size();
        for (const Platform::SpiedMessage& m : d.Spied())
            if (m.message == WM_DRAWITEM && m.wParam == static_cast<WPARAM>(IDC_TEXT_SURROUND))
                ++labelDraws;
        if (CWnd* label = dlg.GetControl(IDC_TEXT_SURROUND)) {
            const CRect r = ClientRectOf(&dlg, label);
            // The label's text begins at its left: its right end is bare.
            underLabel = Platform::GrabPixel(&dlg, r.right - 3, r.CenterPoint().y);
            // Six pixels right of the label lies bare surround, which sets the colour the pixel
            // under the label must match.
            besideLabel = Platform::GrabPixel(&dlg, r.right + 6, r.CenterPoint().y);
        }
        // A picture of the dialog at rest, saved to the picture folder for people to look at; its
        // result is not checked.
        Platform::GuiDriver::GrabWindow(&dlg, Platform::GuiDriver::PictureFolder() + "/skin-transparent-label.png");
        d.Key(nullptr, VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // At most one background request and one label draw in a second. More would mean the
    // transparent label keeps making its dialog repaint.
    EXPECT_LE(requests, 1u) << "background requests in a second of rest";
    EXPECT_LE(labelDraws, 1u) << "draws of the label in a second of rest";
    EXPECT_EQ(besideLabel, kSurround);
    EXPECT_EQ(underLabel, kSurround) << "the label shows its dialog beneath it";
}

// The label is still a button: a click reaches the dialog as BN_CLICKED.
TEST_F(DialogSkinnerTest, AClickOnALabelReachesTheDialog)
{
    // Clicks the label found by its id, waits until the dialog's OnCommand has recorded a
    // BN_CLICKED, then leaves with Escape.
    Platform::GuiDriver d([](const std::string& m) { ADD_FAILURE() << m; });
    SkinTestDialog dlg;
    d.ThenWaitForDialog(IDD_SKIN_TEST);
    d.Then([&] { EXPECT_TRUE(d.Click(d.FindControl(IDC_TEXT))); });
    d.ThenWaitUntil([&] { return !dlg.clicked.empty(); }, "the click on the label");
    d.Then([&] { d.Key(nullptr, VK_ESCAPE); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_FALSE(dlg.clicked.empty());
    // The first click recorded must come from the label itself, not from some other button.
    EXPECT_EQ(dlg.clicked.front(), IDC_TEXT);
}

// SkinEditHeight and SkinComboItemHeight are pure functions of the font height and the edge. In
// all three cases the combo item height is the font height plus the edge, for example 13 + 2 = 15.
TEST_F(DialogSkinnerTest, EditHeightFromTheFontAndTheEdge)
{
    struct Case {
        int fontHeight, edge, edit, comboItem;
    } cases[] = {{13, 2, 19, 15}, {16, 2, 23, 18}, {12, 0, 16, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fontHeight);
        EXPECT_EQ(SkinEditHeight(c.fontHeight, c.edge), c.edit);
        EXPECT_EQ(SkinComboItemHeight(c.fontHeight, c.edge), c.comboItem);
    }
}

// A dialog left alone by CNewDialog, skinned by the test with an info of its own.
constexpr UINT IDD_EMPTY = 31460;

// Adds the test's own children in OnInitDialog, before CNewDialog's initialisation, so they are
// already in place whenever skinning runs, whether by the hook or by the test.
class BareDialog : public CNewDialog {
public:
    explicit BareDialog(UINT templateId = IDD_SKIN_TEST) : CNewDialog(templateId) {}
    // Empty unless a test sets it; it is called with the dialog being initialised.
    std::function<void(CNewDialog*)> addChildren;
    BOOL OnInitDialog() override
    {
        if (addChildren)
            addChildren(this);
        return CNewDialog::OnInitDialog();
    }
};

// The base SetUp installs the skinning hook, and this one then replaces it with an empty one.
// TearDown reverses the two steps in opposite order, so the base restores the hook from before the
// test.
class UnskinnedDialogTest : public DialogSkinnerTest {
protected:
    void SetUp() override
    {
        DialogSkinnerTest::SetUp();
        m_old = SetDialogSkinnerHook({});
    }
    void TearDown() override
    {
        SetDialogSkinnerHook(m_old);
        DialogSkinnerTest::TearDown();
    }

private:
    DialogSkinnerHook m_old;
};

// The edit is first stretched to 30 pixels so that skinning has to cut it. The multi-line edit
// serves as the control that must not change.
TEST_F(UnskinnedDialogTest, SingleLineEditsAreCutToTheEditHeight)
{
    BareDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_SKIN_TEST));
    CWnd* edit = dlg.GetControl(IDC_EDIT);
    CWnd* multi = dlg.GetControl(IDC_EDIT_MULTI);
    const CRect before = ClientRectOf(&dlg, edit);
    edit->MoveWindow(before.left, before.top, before.Width(), 30);
    const CRect multiBefore = ClientRectOf(&dlg, multi);

    // A font 13 pixels high and the 2-pixel edge give 19.
    ASSERT_EQ(GetSystemMetrics(SM_CYEDGE), 2);
    // A UI font is taken at 90, then its height is forced to 13. The block below checks that this
    // display really gives a 13-pixel cell, since the expected 19 is derived from that height and
    // the 2-pixel edge.
    LOGFONT lf{};
    GetUiPointFontLogFont(&lf, 90);
    lf.lfHeight = 13; // the cell height
    {
        CFont font;
        font.CreateFontIndirect(&lf);
        CDC screen;
        screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        screen.SelectObject(&font);
        TEXTMETRIC tm{};
        screen.GetTextMetrics(&tm);
        ASSERT_EQ(tm.tmHeight, 13);
    }
    CSkinInfo info;
    info.font = &lf;
    // With only the single-line edit to cut, the call returns 1, the value every complete walk
    // returns in these tests.
    EXPECT_EQ(SkinDialogControls(&dlg, info), 1);
    CRect after = ClientRectOf(&dlg, edit);
    EXPECT_EQ(after.Height(), 19);
    // Only the height changes: the top and the width stay where they were.
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.Width(), before.Width());
    EXPECT_EQ(ClientRectOf(&dlg, multi), multiBefore) << "a multi-line edit keeps its height";
    // Lower edits keep theirs.
    edit->MoveWindow(before.left, before.top, before.Width(), 15);
    SkinDialogControls(&dlg, info);
    EXPECT_EQ(ClientRectOf(&dlg, edit).Height(), 15);
    dlg.DestroyWindow();
}

// Text statics of each alignment become owner-drawn. Rectangles, frames, bitmaps and statics that
// are already owner-drawn keep their type.
TEST_F(UnskinnedDialogTest, PlainStaticsBecomeOwnerDrawnOthersStay)
{
    struct Case {
        const char* name;
        DWORD type;
        bool ownerDrawn;
    } cases[] = {
        {"Left", SS_LEFT, true},           {"Center", SS_CENTER, true},
        {"Right", SS_RIGHT, true},         {"Simple", SS_SIMPLE, true},
        {"LeftNoWordWrap", SS_LEFTNOWORDWRAP, true},
        {"BlackRect", SS_BLACKRECT, false}, {"WhiteFrame", SS_WHITEFRAME, false},
        {"OwnerDraw", SS_OWNERDRAW, false}, {"Bitmap", SS_BITMAP, false},
    };
    // Declared before the dialog, so the CStatic objects are destroyed after it and outlive their
    // windows.
    std::vector<std::unique_ptr<CStatic>> statics;
    BareDialog dlg;
    dlg.addChildren = [&](CNewDialog* d) {
        // Ids start at 1200 in case order. The check loop below counts from 1200 in the same order
        // to find each static again.
        int id = 1200;
        for (const Case& c : cases) {
            statics.push_back(std::make_unique<CStatic>());
            statics.back()->Create("Text", WS_CHILD | WS_VISIBLE | c.type, CRect(0, 0, 40, 12), d, id++);
        }
    };
    ASSERT_TRUE(dlg.Create(IDD_SKIN_TEST));
    CSkinInfo info;
    SkinDialogControls(&dlg, info);
    int id = 1200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DWORD type = dlg.GetControl(id++)->GetStyle() & SS_TYPEMASK;
        EXPECT_EQ(type, c.ownerDrawn ? SS_OWNERDRAW : c.type);
    }
    dlg.DestroyWindow();
}

// Runs the skinner twice on the same children. Both passes strip client and static edges from
// every list view and list box and give each a plain border. Only a pass with skinLists set
// records a main list, and that list is the last list view, 1302; the list box never qualifies.
TEST_F(UnskinnedDialogTest, ListsLoseTheirEdgesAndTheLastListViewIsTheMainList)
{
    CListCtrl first, second;
    CListBox listBox;
    BareDialog dlg;
    dlg.addChildren = [&](CNewDialog* d) {
        first.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 80, 40), d, 1301);
        first.ModifyStyleEx(0, WS_EX_CLIENTEDGE);
        second.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 50, 80, 90), d, 1302);
        listBox.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(90, 0, 150, 40), d, 1303);
        listBox.ModifyStyleEx(0, WS_EX_STATICEDGE);
    };
    ASSERT_TRUE(dlg.Create(IDD_SKIN_TEST));
    for (bool skinLists : {false, true}) {
        SCOPED_TRACE(skinLists ? "skin lists" : "lists stay");
        // Reset for each pass, so a 0 after the first pass shows that no main list was written.
        int mainList = 0;
        CSkinInfo info;
        info.skinLists = skinLists;
        info.mainListId = &mainList;
        EXPECT_EQ(SkinDialogControls(&dlg, info), 1);
        for (CWnd* list : {static_cast<CWnd*>(&first), static_cast<CWnd*>(&second), static_cast<CWnd*>(&listBox)}) {
            EXPECT_TRUE(list->GetStyle() & WS_BORDER);
            EXPECT_EQ(list->GetExStyle() & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), 0u);
        }
        EXPECT_EQ(mainList, skinLists ? 1302 : 0);
    }
    dlg.DestroyWindow();
}

// An owner-drawn combo box gets an item height derived from the font and the edge; for a 13-pixel
// font that is 15, matching SkinComboItemHeight(13, 2). The plain combo box is created but not
// checked.
TEST_F(UnskinnedDialogTest, OwnerDrawnComboBoxesGetTheItemHeight)
{
    CComboBox ownerDrawn, plain;
    BareDialog dlg;
    dlg.addChildren = [&](CNewDialog* d) {
        ownerDrawn.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                          CRect(0, 0, 80, 100), d, 1401);
        plain.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 30, 80, 130), d, 1402);
    };
    ASSERT_TRUE(dlg.Create(IDD_SKIN_TEST));
    LOGFONT lf{};
    GetUiPointFontLogFont(&lf, 90);
    lf.lfHeight = 13;
    CSkinInfo info;
    info.font = &lf;
    info.skinComboBoxes = TRUE;
    SkinDialogControls(&dlg, info);
    // A wParam of -1 asks for the height of the selection field rather than of a list item.
    EXPECT_EQ(ownerDrawn.SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(-1)), 15);
    dlg.DestroyWindow();
}

// Which template buttons reach which factory, seen through recording factories.
TEST_F(UnskinnedDialogTest, ButtonsReachTheirRowOfTheTable)
{
    std::vector<std::pair<std::string, int>> reached; // (marker or slot, id)
    // Each recording factory logs the target's marker, or its slot name when the marker is empty.
    // It returns Left, so no control is replaced and the same buttons can be walked twice.
    auto recorder = [&reached](const char* what) {
        return [&reached, what](SkinTarget& t) {
            reached.emplace_back(*t.marker ? t.marker : what, t.id);
            return SkinResult::Left;
        };
    };
    ReplaceSlot(SkinSlot::CheckBox, recorder("check box"));
    ReplaceSlot(SkinSlot::GroupBox, recorder("group box"));
    ReplaceSlot(SkinSlot::PushButton, recorder("push button"));
    // The "<tab>" factory always logs through the marker branch, so its slot name is never used.
    ReplaceMarker("<tab>", recorder(""));

    struct Child {
        const char* caption;
        DWORD style;
        int id;
    } children[] = {
        {"<tab>Eins|Zwei", BS_PUSHBUTTON, 1501},
        {"<TaB>Gross", BS_PUSHBUTTON, 1502},
        {"<tab>Kasten", BS_AUTOCHECKBOX, 1503},
        {"<tab>", BS_3STATE, 1504},
        {"Gruppe", BS_GROUPBOX, 1505},
        {"<tab>Gruppe mit Marke", BS_GROUPBOX, 1506},
        {"Knopf", BS_PUSHBUTTON, 1507},
        {"", BS_PUSHBUTTON, 1508},
        {"Schon selbst gezeichnet", BS_OWNERDRAW, 1509},
        {"Ohne Nummer", BS_PUSHBUTTON, IDC_STATIC},
        {"< tab>kein Marker", BS_PUSHBUTTON, 1510},
    };
    // Declared before the dialog, like the statics above, so the button objects outlive their
    // windows.
    std::vector<std::unique_ptr<CButton>> buttons;
    BareDialog dlg;
    dlg.addChildren = [&](CNewDialog* d) {
        int y = 0;
        for (const Child& c : children) {
            buttons.push_back(std::make_unique<CButton>());
            buttons.back()->Create(c.caption, WS_CHILD | WS_VISIBLE | c.style, CRect(0, y, 60, y + 12), d,
                                   static_cast<UINT>(c.id));
            y += 14;
        }
    };
    ASSERT_TRUE(dlg.Create(IDD_SKIN_TEST));
    for (bool skinButtons : {true, false}) {
        SCOPED_TRACE(skinButtons ? "skin buttons" : "plain buttons");
        reached.clear();
        CSkinInfo info;
        info.skinButtons = skinButtons;
        SkinDialogControls(&dlg, info);
        std::vector<std::pair<std::string, int>> mine;
        // Only ids 1500 to 1599 are kept, so controls from the template itself do not disturb the
        // comparison.
        for (auto& r : reached)
            if (r.second >= 1500 && r.second < 1600)
                mine.push_back(r);
        std::vector<std::pair<std::string, int>> expected = {
            {"<tab>", 1501}, {"<tab>", 1502}, {"check box", 1503}, {"check box", 1504},
            {"group box", 1505}, {"<tab>", 1506},
        };
        // Plain push buttons, including the one with the spaced non-marker, reach the push-button
        // slot only when buttons are skinned. Markered buttons, check boxes and group boxes reach
        // their factory either way.
        if (skinButtons) {
            expected.emplace_back("push button", 1507);
            expected.emplace_back("push button", 1510);
        }
        EXPECT_EQ(mine, expected);
    }
    dlg.DestroyWindow();
}

// A recording strip and list, standing in for the column strip and the report
// lists until they exist.
struct StripLog {
    // One binding of a strip to a list. Equality and stream output let EXPECT_EQ compare vectors
    // of bindings and print them when they differ.
    struct Binding {
        int strip, list;
        bool aligned;
        bool operator==(const Binding&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Binding& b)
        {
            return out << b.strip << " to " << b.list << (b.aligned ? " aligned" : " not aligned");
        }
    };
    std::vector<Binding> bindings;
};

// The strip factory keeps the original window and records each binding it is offered. The
// report-list factory also keeps the list view, so the test sees only the order in which strips
// are paired with lists.
TEST_F(UnskinnedDialogTest, ColumnStripsFindTheirListBeforeOrAfterThem)
{
    StripLog log;
    auto strip = [&log](SkinTarget& t) {
        // The id is copied because the SkinTarget is gone by the time attachStrip is called.
        const int id = t.id;
        t.control->SetWindowText("");
        t.made = t.control;
        t.attachStrip = [&log, id](CWnd* list, bool align) {
            log.bindings.push_back({id, list->GetDlgCtrlID(), align});
        };
        return SkinResult::Skinned;
    };
    ReplaceMarker("<colwnd>", strip);
    ReplaceMarker("<colwnd2>", strip);
    ReplaceSlot(SkinSlot::ReportList, [](SkinTarget& t) {
        t.made = t.control;
        return SkinResult::Skinned;
    });

    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> children; // caption ("" for a list view), id
        std::vector<StripLog::Binding> bindings;
    } cases[] = {
        {"StripBeforeItsList", {{"<colwnd>", 1601}, {"", 1602}}, {{1601, 1602, true}}},
        {"StripAfterItsList", {{"", 1602}, {"<COLWND>", 1601}}, {{1601, 1602, true}}},
        {"ASecondStripAfterColwnd2IsNotAligned",
         {{"", 1602}, {"<colwnd2>", 1601}, {"", 1604}, {"<colwnd>", 1603}},
         {{1601, 1602, false}, {1603, 1604, false}}},
        {"AListIsUsedOnce", {{"", 1602}, {"<colwnd>", 1601}, {"<colwnd>", 1603}, {"", 1604}},
         {{1601, 1602, true}, {1603, 1604, true}}},
        {"StripWithoutList", {{"<colwnd>", 1601}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.bindings.clear();
        // Declared before the dialog in each round, so the child objects outlive their windows.
        std::vector<std::unique_ptr<CWnd>> children;
        int mainList = 0;
        // The empty template holds no controls of its own, so only the case's children take part
        // in the pairing.
        BareDialog dlg(IDD_EMPTY);
        dlg.addChildren = [&](CNewDialog* d) {
            int y = 0;
            for (auto& [caption, id] : c.children) {
                // A caption makes a button with that marker; an empty caption makes a report list
                // view.
                if (*caption) {
                    auto b = std::make_unique<CButton>();
                    b->Create(caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, y, 80, y + 12), d, id);
                    children.push_back(std::move(b));
                } else {
                    auto l = std::make_unique<CListCtrl>();
                    l->Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, y, 80, y + 40), d, id);
                    children.push_back(std::move(l));
                }
                y += 42;
            }
        };
        ASSERT_TRUE(dlg.Create(IDD_EMPTY));
        CSkinInfo info;
        info.skinLists = TRUE;
        info.mainListId = &mainList;
        SkinDialogControls(&dlg, info);
        EXPECT_EQ(log.bindings, c.bindings);
        dlg.DestroyWindow();
    }
}

TEST_F(UnskinnedDialogTest, NoMemoryForAButtonStopsTheWalkForAListItGoesOn)
{
    // When the push button's factory reports no memory, the walk stops: the call returns 0 and the
    // later static keeps SS_LEFT. When the list's factory fails, the walk goes on, the static
    // becomes owner-drawn, and the call returns 1.
    for (bool buttonFails : {true, false}) {
        SCOPED_TRACE(buttonFails ? "button" : "list view");
        SkinFactory failing = [](SkinTarget&) { return SkinResult::OutOfMemory; };
        // The slot that is not failing gets an empty factory. Because ReplaceSlot keeps only the
        // first displaced factory, the second round does not overwrite the original that TearDown
        // puts back.
        ReplaceSlot(SkinSlot::PushButton, buttonFails ? failing : SkinFactory());
        ReplaceSlot(SkinSlot::ReportList, buttonFails ? SkinFactory() : failing);
        CButton button;
        CListCtrl list;
        CStatic after;
        BareDialog dlg;
        dlg.addChildren = [&](CNewDialog* d) {
            button.Create("Knopf", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 60, 14), d, 1701);
            list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 20, 60, 60), d, 1702);
            after.Create("danach", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(0, 70, 60, 80), d, 1703);
        };
        ASSERT_TRUE(dlg.Create(IDD_SKIN_TEST));
        int mainList = 0;
        CSkinInfo info;
        info.skinLists = TRUE;
        info.mainListId = &mainList;
        EXPECT_EQ(SkinDialogControls(&dlg, info), buttonFails ? 0 : 1);
        EXPECT_EQ(after.GetStyle() & SS_TYPEMASK, buttonFails ? SS_LEFT : SS_OWNERDRAW);
        // The failed list was not replaced, and the walk never reaches a list when the button
        // fails first, so no main list is recorded either way.
        EXPECT_EQ(mainList, 0) << "no list was replaced";
        dlg.DestroyWindow();
    }
}

TEST(SkinInfo, DefaultsForCallersOtherThanTheDialog)
{
    // These are the constructor's values, used by callers that do not take colours from a dialog.
    // Font and main-list pointer are null, and the static test shows that skinning works with both
    // left that way.
    const CSkinInfo info;
    EXPECT_TRUE(info.rects.empty());
    EXPECT_EQ(info.panelColor, 0xFFFFFFu);
    EXPECT_EQ(info.panelTextColor, 0x141414u);
    EXPECT_EQ(info.surroundColor, 0xFFFFFFu);
    EXPECT_EQ(info.surroundTextColor, 0x141414u);
    EXPECT_EQ(info.pairColor1, 0xFFFFFFu);
    EXPECT_EQ(info.pairColor2, 0x141414u);
    EXPECT_EQ(info.borderColor, 0xA0A0A0u);
    EXPECT_TRUE(info.skinButtons);
    EXPECT_FALSE(info.skinLists);
    EXPECT_FALSE(info.skinComboBoxes);
    EXPECT_FALSE(info.isPage);
    EXPECT_EQ(info.surroundStyle, 0);
    EXPECT_EQ(info.mainListId, nullptr);
    EXPECT_EQ(info.font, nullptr);
}

// TakeSymbolNumber removes a leading "sym:" and any digits after it from the caption, and returns
// the digits as a number. Without digits it still strips the prefix but returns -1. Text that does
// not start with the exact lower-case prefix is left unchanged, and -1 is returned.
TEST(SkinSymbolRule, SymbolNumberComesOffTheCaption)
{
    struct Case {
        const char* in;
        const char* out;
        int symbol;
    } cases[] = {
        {"sym:12Hinweis", "Hinweis", 12},
        {"sym:Hinweis", "Hinweis", -1},
        {"sym:0", "", 0},
        {"Sym:3Text", "Sym:3Text", -1}, // the rule is case-sensitive
        {"Text sym:3", "Text sym:3", -1},
        {"", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        CString text = c.in;
        EXPECT_EQ(TakeSymbolNumber(text), c.symbol);
        EXPECT_STREQ(text.GetString(), c.out);
    }
}

TEST(SkinMarkerTable, MarkersInTheOrderOfTesting)
{
    // The table is compared entry by entry, so adding, removing or moving a marker means changing
    // this list too.
    const char* expected[] = {"<group>",   "<optionctrl>", "<html>",    "<text>",   "<colored>", "<htext>",
                              "<btext>",   "<ctext>",      "<itext>",   "<stext>",  "<xtext>",   "<ptext>",
                              "<colwnd>",  "<colwnd2>",    "<head>",    "<tab>",    "<textwnd>", "<bluewnd>",
                              "<headwnd>", "<buttonbar>",  "<line>",    "<grayline>", "<img>",   "<imgbt>",
                              "<spin>"};
    const auto& markers = GetSkinMarkers();
    ASSERT_EQ(markers.size(), std::size(expected));
    for (size_t i = 0; i < markers.size(); ++i)
        EXPECT_STREQ(markers[i].marker, expected[i]);
    // A marker that is not in the table is refused and its factory is not stored.
    EXPECT_FALSE(SetSkinMarkerFactory("<nichts>", SkinFactory()));
}

// The program's first dialog, skinned, still does what the user asks.
TEST_F(DialogSkinnerTest, TheUpdateSettingsDialogComesUpSkinnedAndWorks)
{
    Platform::GuiDriver d([](const std::string& m) { ADD_FAILURE() << m; });
    CZalUpdateDlg dlg;
    // A value of 1 makes the dialog come up with the automatic-check box ticked, which the step
    // below checks before clicking.
    dlg.m_automaticCheck = 1;
    d.ThenWaitForDialog(IDD_UPDATE_SETTINGS);
    d.Then([&] {
        EXPECT_NE(dynamic_cast<CHtmlTextCtrl*>(dlg.GetControl(49289)), nullptr) << "the heading";
        EXPECT_NE(dynamic_cast<CNewButtonCtrl2*>(dlg.GetControl(IDOK)), nullptr);
        EXPECT_NE(dynamic_cast<CNewButtonCtrl2*>(dlg.GetControl(IDC_UPDATE_CHECK_NOW)), nullptr);
        auto* box = dynamic_cast<CNewCheckBox*>(dlg.GetControl(IDC_UPDATE_AUTOMATIC));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetCheckState(), 1);
        // One click must clear the box. The wait then polls for state 0 before OK is pressed, so
        // the data exchange at OK reads the cleared box.
        EXPECT_TRUE(d.Click(box));
    });
    d.ThenWaitUntil([&] {
        auto* box = dynamic_cast<CNewCheckBox*>(dlg.GetControl(IDC_UPDATE_AUTOMATIC));
        return box != nullptr && box->GetCheckState() == 0;
    }, "the check box is off");
    d.Then([&] { EXPECT_TRUE(d.Click(dlg.GetControl(IDOK))); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Data exchange wrote the cleared box back, and the check-now flag stays 0 because that button
    // was never pressed.
    EXPECT_EQ(dlg.m_automaticCheck, 0);
    EXPECT_EQ(dlg.m_checkNow, 0);
}

// The check box, an owner-drawn button now, has the focus first: Enter is still
// the default button's, as a person expects of the dialog.
TEST_F(DialogSkinnerTest, EnterOnTheSkinnedCheckBoxPressesTheDefaultButton)
{
    Platform::GuiDriver d([](const std::string& m) { ADD_FAILURE() << m; });
    CZalUpdateDlg dlg;
    dlg.m_automaticCheck = 1;
    d.ThenWaitForDialog(IDD_UPDATE_SETTINGS);
    d.Then([&] {
        CWnd* box = dlg.GetControl(IDC_UPDATE_AUTOMATIC);
        ASSERT_NE(dynamic_cast<CNewCheckBox*>(box), nullptr);
        // The skinned check box must hold the focus when the dialog comes up, so the Enter below
        // is sent while it is focused.
        EXPECT_EQ(CWnd::GetFocus(), box);
        EXPECT_TRUE(d.Key(nullptr, VK_RETURN));
    });
    // Waits until the update dialog is no longer the modal one, which shows that Enter closed it.
    d.ThenWaitUntil([&] { return d.ModalTemplate() != IDD_UPDATE_SETTINGS; }, "Enter ended the dialog");
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(d.RunScript());
    // The box is still ticked, so Enter pressed the default button instead of toggling the focused
    // box.
    EXPECT_EQ(dlg.m_automaticCheck, 1);
}

// A picture for people: <build>/screenshots/skinned-dialog.png.
TEST_F(DialogSkinnerTest, ScreenshotOfTheSkinnedDialog)
{
    SkinTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_SKIN_TEST));
    // A few rows and the strip's sums below them, as a list page shows them.
    auto* report = dynamic_cast<CNewListCtrl2*>(dlg.GetControl(IDC_REPORT));
    auto* strip = dynamic_cast<CColumnWnd*>(dlg.GetControl(IDC_COLUMN_STRIP));
    ASSERT_TRUE(report && strip);
    // Three columns, the third right-aligned in both the report and the strip. The strip's widths
    // match the report's, so its sums line up under the columns.
    const char* titles[] = {"Nummer", "Empf\xE4nger", "Betrag"};
    const int widths[] = {90, 300, 120};
    strip->SetColumnCount(3);
    for (int i = 0; i < 3; ++i) {
        report->InsertColumn(i, titles[i], i == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT, widths[i]);
        strip->SetColumnWidth(i, widths[i]);
    }
    report->InsertItem(0, "1");
    report->SetItemText(0, 1, "M\xFCller");
    report->SetItemText(0, 2, "12,50");
    strip->SetAlignment(2, DT_RIGHT);
    strip->SetTitle(0, "Summe", FALSE);
    strip->SetTitle(2, "12,50", TRUE);
    // The dialog was created hidden. It is shown and its pending events are processed, so it has
    // painted before it is grabbed.
    dlg.ShowWindow(SW_SHOW);
    Platform::ProcessEvents();
    const std::string folder = Platform::GuiDriver::PictureFolder();
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/skinned-dialog.png";
    ASSERT_TRUE(Platform::GuiDriver::GrabWindow(&dlg, file));
    // More than 1000 bytes shows that an actual picture was written, not an empty file.
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
    // The heading's band shows pair colour 1 behind its title.
    CRect head = ClientRectOf(&dlg, dlg.GetControl(IDC_HEAD));
    // A pixel just inside the heading's top-left corner must be pair colour 1, the background the
    // colour test expects for the head.
    EXPECT_EQ(Platform::GrabPixel(&dlg, head.left + 3, head.top + 2), dlg.m_pairColor1);
    dlg.DestroyWindow();
}

} // namespace
