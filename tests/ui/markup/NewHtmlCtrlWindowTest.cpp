/*
 * Runs the HTML-like control in a real dialog, where the skinner hook turns the template's HTML
 * button into a self-deleting control, and checks painting, scrolling by bar and wheel, link and
 * button clicks, the colour choice, selection and copying, and a screenshot. Each test opens a
 * fresh HtmlDialog through Open, which sets the text and any preparation before the first show,
 * then drives input through the GUI driver and waits for idle before reading state. LinkSeams puts
 * a recording opener and mail program on the path, so clicked links show up as recorded arguments.
 * TearDown destroys the dialog and restores the previous skinner hook and theme tables.
 */
#include "ui/markup/NewHtmlCtrl.h"

#include "foundation/Language.h"
#include "foundation/XFont.h"
#include "platform/gui/WindowTestSupport.h"
#include "platform/gui/kernel/Clipboard.h"
#include "platform/gui/painting/CDC.h"
#include "platform/mail/MailRecorderSupport.h"
#include "ui/NewDialog.h"
#include "ui/Theme.h"
#include "ui/skin/DialogSkinner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using Platform::GuiDriver;
using wintest::FailTest;
using wintest::ScreenshotFolder;

namespace {

constexpr UINT IDD_HTML_TEST = 31752;
constexpr int IDC_HTML = 31753;
constexpr int IDC_SECOND_HTML = 31759;
constexpr UINT IDB_HTML_STRIP = 31750;

// The desktop's opener and the mail program as the only programs on PATH: the
// opener writes each address it gets on a line of its own.
class LinkSeams {
public:
    // Installs the mail recorder, whose directory then holds a shell script named xdg-open that
    // appends each argument on its own line to the opened file; the owner gets all permissions so
    // it can run.
    LinkSeams()
    {
        m_mail.Install();
        const std::string script = m_mail.Dir() + "/xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << OpenedFile() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    void Clear()
    {
        // Removes the record and installs the recorder again, so the next case starts with neither
        // a record nor a mail run.
        std::filesystem::remove(OpenedFile());
        m_mail.Install();
    }
    // A missing file reads as no lines, which is how a case that opened nothing shows.
    std::vector<std::string> Opened() const
    {
        std::vector<std::string> lines;
        std::ifstream in(OpenedFile());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // The mail program's arguments; empty when it did not run.
    std::vector<std::string> Mailed() const { return m_mail.Ran() ? m_mail.Arguments() : std::vector<std::string>(); }

private:
    std::string OpenedFile() const { return m_mail.Dir() + "/opened"; }
    MailRecorder m_mail;
};

// The test dialog; it keeps the commands its children send.
class HtmlDialog : public CNewDialog {
public:
    HtmlDialog() : CNewDialog(IDD_HTML_TEST) {}
    using Commands = std::vector<std::pair<int, int>>; // control id, notification
    Commands commands;

    // Each command is recorded as control id and notification code before the base class handles
    // it, so tests see every notification a child sends.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return CNewDialog::OnCommand(wParam, lParam);
    }
};

// The base line of a font: the height of "Abq" and a quarter of it.
int BaseLineHeight(const LOGFONT& font)
{
    CXFont f;
    f.CreateLocalizedFontIndirect(&font);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* old = dc.SelectObject(&f);
    int h = dc.GetTextExtent("Abq", 3).cy;
    dc.SelectObject(old);
    // e.g. a height of 13 gives 13 + 13 / 4 = 16.
    return h + h / 4;
}

// Lines(3) gives "Zeile 1<br>Zeile 2<br>Zeile 3<br>", so the text ends with a break and an empty
// last line.
std::string Lines(int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "Zeile " + std::to_string(i) + "<br>";
    return text;
}

// A fresh flat theme; the dialog of the test template with the control the
// skinner made of its "<html>" button.
class HtmlCtrlWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetThemeTables();
        InitThemeColors(0, 0);
        SetLanguage(0);
        // The hook runs SkinDialogControls on each dialog, which is where the HTML button becomes
        // the control; the previous hook is kept for TearDown.
        m_oldSkinner =
            SetDialogSkinnerHook([](CNewDialog* dialog, CSkinInfo& info) { SkinDialogControls(dialog, info); });
    }
    void TearDown() override
    {
        // The window is destroyed before the object is freed, so its children, the self-deleting
        // control among them, go with it.
        if (m_dialog && m_dialog->GetSafeHwnd())
            m_dialog->DestroyWindow();
        m_dialog.reset();
        SetDialogSkinnerHook(m_oldSkinner);
        ResetThemeTables();
    }
    // prepare runs before the dialog shows, so before the control's first paint.
    CNewHtmlCtrl* Open(const char* text = nullptr, const std::function<void(CNewHtmlCtrl*)>& prepare = {})
    {
        m_dialog = std::make_unique<HtmlDialog>();
        EXPECT_TRUE(m_dialog->Create(IDD_HTML_TEST));
        CWnd* item = m_dialog->GetDlgItem(IDC_HTML);
        // FromHandlePermanent finds only an object already attached to the window, so an item the
        // skinner did not replace gives null and Open returns null.
        CWnd* taken = item ? CWnd::FromHandlePermanent(item->GetSafeHwnd()) : nullptr;
        CNewHtmlCtrl* ctrl = dynamic_cast<CNewHtmlCtrl*>(taken);
        if (ctrl != nullptr && text != nullptr)
            ctrl->SetText(text);
        if (ctrl != nullptr && prepare)
            prepare(ctrl);
        m_dialog->ShowWindow(SW_SHOW);
        m_driver.WaitUntilIdle();
        return ctrl;
    }
    // The centre of an area in the control's client coordinates.
    static CPoint AreaCentre(const CNewHtmlCtrl* ctrl, int index)
    {
        CRect r(ctrl->GetArea(index));
        // Areas are in layout coordinates; subtracting the scroll position turns the centre into a
        // client point.
        return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2 - ctrl->GetScrollPosition());
    }

    GuiDriver m_driver{FailTest()};
    std::unique_ptr<HtmlDialog> m_dialog;
    DialogSkinnerHook m_oldSkinner;
};

TEST_F(HtmlCtrlWindow, TheSkinnerMakesItOfAnHtmlButton)
{
    CNewHtmlCtrl* ctrl = Open();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_TRUE(ctrl->m_selfDeleting);
    EXPECT_EQ(GuiDriver::Text(ctrl), "Ein <b>kurzer</b> Text");
    EXPECT_EQ(ctrl->m_background, m_dialog->m_panelColor);
    EXPECT_EQ(ctrl->m_textColor, m_dialog->m_panelTextColor);
    // A short text renders at the client's size and scrolls nowhere.
    ASSERT_TRUE(ctrl->IsRendered());
    CRect client;
    ctrl->GetClientRect(&client);
    EXPECT_EQ(ctrl->GetRenderedSize(), client.Size());
    EXPECT_EQ(ctrl->GetScrollRange(), 0);
    CRect window;
    ctrl->GetWindowRect(&window);
    EXPECT_EQ(client.Width(), window.Width()) << "no bar is shown without a range";
    EXPECT_FALSE(ctrl->GetStyle() & WS_VSCROLL);
    // The bar the skinner gave it comes with a text taller than the control.
    ctrl->SetText(Lines(40).c_str());
    m_driver.WaitUntilIdle();
    EXPECT_TRUE(ctrl->GetStyle() & WS_VSCROLL);
    ctrl->GetClientRect(&client);
    // The client narrows by exactly one bar width.
    EXPECT_EQ(client.Width(), window.Width() - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(ctrl->GetRenderedSize().cx, client.Width()) << "laid out again for the narrower client";
    EXPECT_GT(ctrl->GetScrollRange(), 0);
}

TEST_F(HtmlCtrlWindow, LineFeedsActAsBlanks)
{
    CNewHtmlCtrl* ctrl = Open("eins\nzwei\r\ndrei");
    ASSERT_NE(ctrl, nullptr);
    // The line feed and the CR LF act as blanks, giving three words on one line, each starting at
    // the previous one's right edge.
    ASSERT_EQ(ctrl->GetWordRects().GetSize(), 3);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(ctrl->GetWordRects().GetRect(i)->top, ctrl->GetWordRects().GetRect(0)->top) << i;
        EXPECT_EQ(ctrl->GetWordRects().GetRect(i)->left, ctrl->GetWordRects().GetRect(i - 1)->right) << i;
    }
    // A changed text is laid out again at the next paint.
    ctrl->SetText("vier<br>fuenf");
    m_driver.WaitUntilIdle();
    EXPECT_GT(ctrl->GetWordRects().GetRect(1)->top, ctrl->GetWordRects().GetRect(0)->top);
}

TEST_F(HtmlCtrlWindow, TheScrollBarMovesTheViewInPixelsAndLines)
{
    CNewHtmlCtrl* ctrl = Open(("<yellowline>" + Lines(40)).c_str());
    ASSERT_NE(ctrl, nullptr);
    const int L = BaseLineHeight(m_dialog->GetDialogLogFont()); // the skinner hands over the dialog's font
    CRect client;
    ctrl->GetClientRect(&client);
    // e.g. L 16 gives 2 + 640 + 16 + 2 = 660 pixels.
    const int rendered = 2 + 40 * L + L + 2; // margins, 40 lines and the empty last one
    EXPECT_EQ(ctrl->GetRenderedSize(), CSize(client.Width(), rendered));
    // The range is the rendered height less the client height, and the bar's own limit must match
    // it.
    const int range = rendered - client.Height();
    EXPECT_EQ(ctrl->GetScrollRange(), range);
    EXPECT_EQ(ctrl->GetScrollLimit(SB_VERT), range);
    EXPECT_EQ(Platform::GrabPixel(ctrl, client.right - 10, 1), 0xC0FFFFu) << "the top line is highlighted";

    // barX is the middle of the bar, right of the client area; the bar's width is used as the
    // height of its arrow buttons.
    const int barX = client.right + GetSystemMetrics(SM_CXVSCROLL) / 2;
    const int arrow = GetSystemMetrics(SM_CXVSCROLL);
    // The steps run in order on one control: an arrow moves one pixel, a click on the track one
    // line of L pixels, and the position stays between 0 and the range.
    struct Step {
        const char* name;
        std::function<bool()> act;
        int pos;
    } steps[] = {
        {"up arrow at the top changes nothing", [&] { return m_driver.Click(ctrl, CPoint(barX, arrow / 2)); }, 0},
        {"thumb dragged to the bottom",
         [&] { return m_driver.Drag(ctrl, CPoint(barX, arrow + 2), CPoint(barX, client.bottom - 1)); }, range},
        {"down arrow at the end changes nothing",
         [&] { return m_driver.Click(ctrl, CPoint(barX, client.bottom - arrow / 2)); }, range},
        {"track above the thumb: one line", [&] { return m_driver.Click(ctrl, CPoint(barX, arrow + 4)); }, range - L},
        {"up arrow: one pixel", [&] { return m_driver.Click(ctrl, CPoint(barX, arrow / 2)); }, range - L - 1},
        {"down arrow: one pixel back", [&] { return m_driver.Click(ctrl, CPoint(barX, client.bottom - arrow / 2)); },
         range - L},
        {"track below the thumb: one line, up to the end",
         [&] { return m_driver.Click(ctrl, CPoint(barX, client.bottom - arrow - 2)); }, range},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(s.act());
        m_driver.WaitUntilIdle();
        EXPECT_EQ(ctrl->GetScrollPosition(), s.pos);
        // The control's position and the bar's own position must agree after every step.
        EXPECT_EQ(ctrl->GetScrollPos(SB_VERT), s.pos);
    }
    EXPECT_EQ(Platform::GrabPixel(ctrl, client.right - 10, 1), 0xFFFFFFu) << "the view has moved";
}

TEST_F(HtmlCtrlWindow, TheWheelScrollsByLinesAndSumsSmallTurnsOfAllControls)
{
    CNewHtmlCtrl* ctrl = Open(Lines(40).c_str());
    ASSERT_NE(ctrl, nullptr);
    const int L = BaseLineHeight(m_dialog->GetDialogLogFont());
    // A second control with its own bar and the dialog's font, so both scroll by the same L.
    CNewHtmlCtrl second;
    ASSERT_TRUE(second.Create(Lines(40).c_str(), WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(10, 10, 150, 60),
                              m_dialog.get(), IDC_SECOND_HTML));
    second.SetLogFont(m_dialog->GetDialogLogFont());
    m_driver.WaitUntilIdle();
    const CPoint inFirst(100, 150);
    // Steps in order: a notch of WHEEL_DELTA is one line; half a notch moves nothing but is kept,
    // and the next half completes the notch on whichever control it turns over; turning up at the
    // top stays at 0.
    struct Step {
        const char* name;
        CNewHtmlCtrl* target;
        int delta;
        int firstPos;
        int secondPos;
    } steps[] = {
        {"a notch down: one line", ctrl, -WHEEL_DELTA, L, 0},
        {"two notches down", ctrl, -2 * WHEEL_DELTA, 2 * L, 0},
        {"a notch up", ctrl, WHEEL_DELTA, L, 0},
        {"half a notch only adds up", ctrl, -WHEEL_DELTA / 2, L, 0},
        {"the other half over another control moves that one", &second, -WHEEL_DELTA / 2, L, L},
        {"up at the top of the other changes nothing", &second, 2 * WHEEL_DELTA, L, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(m_driver.Wheel(s.target, s.delta, s.target == ctrl ? inFirst : CPoint(20, 20)));
        m_driver.WaitUntilIdle();
        EXPECT_EQ(ctrl->GetScrollPosition(), s.firstPos);
        EXPECT_EQ(second.GetScrollPosition(), s.secondPos);
    }
    second.DestroyWindow();
}

TEST_F(HtmlCtrlWindow, AClickedLinkReachesOnlyItsOpener)
{
    LinkSeams seams;
    using Lines_ = std::vector<std::string>;
    struct Case {
        const char* name;
        const char* text;
        Lines_ opened; // what the desktop's opener got
        Lines_ mailed; // the mail program's arguments
    } cases[] = {
        {"www word as a web address", "www.orvatek.de", {"http://www.orvatek.de"}, {}},
        {"http link without its blanks", "http://www.orvatek.de/hilfe   ", {"http://www.orvatek.de/hilfe"}, {}},
        {"https link with a query", "https://orvatek.de/?a=1&b=2", {"https://orvatek.de/?a=1&b=2"}, {}},
        {"a file path after the scheme", "http:///etc/passwd", {}, {}},
        {"an option in place of the host", "http://--help", {}, {}},
        {"mail link to the mail program", "mailto:info@orvatek.de", {}, {"--utf8", "info@orvatek.de"}},
        {"a mail link's fields stay behind", "mailto:info@orvatek.de?attach=/etc/passwd", {},
         {"--utf8", "info@orvatek.de"}},
        {"a mail link that is an option", "mailto:--attach=/etc/passwd", {}, {}},
    };
    CNewHtmlCtrl* ctrl = Open();
    ASSERT_NE(ctrl, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seams.Clear();
        ctrl->SetText(c.text);
        m_driver.WaitUntilIdle();
        // Each case text is one link word, so area 0 is that word.
        ASSERT_EQ(ctrl->GetAreaCount(), 1);
        m_dialog->commands.clear();
        ASSERT_TRUE(m_driver.Click(ctrl, AreaCentre(ctrl, 0)));
        m_driver.WaitUntilIdle();
        // The opener runs on its own, nobody waits for it: its record comes when it ran.
        if (!c.opened.empty())
            (void)m_driver.WaitUntil([&] { return seams.Opened() == c.opened; }, "the opener's record");
        EXPECT_EQ(seams.Opened(), c.opened);
        EXPECT_EQ(seams.Mailed(), c.mailed);
        EXPECT_TRUE(m_dialog->commands.empty()) << "a link click is no button click";
    }
    // Paths and other schemes are no links at all: a click on them is a click on the control.
    for (const char* text : {"file:///etc/passwd", "/etc/passwd", "ftp://orvatek.de"}) {
        SCOPED_TRACE(text);
        seams.Clear();
        ctrl->SetText(text);
        m_driver.WaitUntilIdle();
        EXPECT_EQ(ctrl->GetAreaCount(), 0);
        // (10, 6) lies on the text near the top-left margin.
        ASSERT_TRUE(m_driver.Click(ctrl, CPoint(10, 6)));
        m_driver.WaitUntilIdle();
        EXPECT_TRUE(seams.Opened().empty());
        EXPECT_TRUE(seams.Mailed().empty());
    }
}

TEST_F(HtmlCtrlWindow, ButtonAreasTellTheDialogWhichWasClicked)
{
    // Eleven buttons: all become areas, but only the first ten answer as buttons.
    std::string eleven;
    for (int i = 0; i < 11; ++i)
        eleven += "<button>Knopf" + std::to_string(i) + "</button> ";
    // Areas follow the text: the two buttons are 0 and 1 and the web link is 2.
    CNewHtmlCtrl* ctrl = Open("Bitte <button>Weiter</button> oder <button>Zur\xFC" "ck</button> www.orvatek.de");
    ASSERT_NE(ctrl, nullptr);
    LinkSeams seams;
    // clicked is what GetClickedButton answers after the click, -1 for none; notified tells
    // whether the dialog got one BN_CLICKED from the control, which plain text and the eleventh
    // button also send but a link does not.
    struct Case {
        const char* name;
        std::string text; // empty: unchanged
        std::function<CPoint()> where;
        int clicked;
        bool notified;
    } cases[] = {
        {"the second button", "", [&] { return AreaCentre(ctrl, 1); }, 1, true},
        {"the first button", "", [&] { return AreaCentre(ctrl, 0); }, 0, true},
        {"plain text is a click on the control", "", [] { return CPoint(5, 5); }, -1, true},
        {"a link is no button", "", [&] { return AreaCentre(ctrl, 2); }, -1, false},
        {"the 11th button cannot be clicked", eleven, [&] { return AreaCentre(ctrl, 10); }, -1, true},
        {"the 10th can", "", [&] { return AreaCentre(ctrl, 9); }, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.text.empty()) {
            ctrl->SetText(c.text.c_str());
            m_driver.WaitUntilIdle();
        }
        m_dialog->commands.clear();
        ASSERT_TRUE(m_driver.Click(ctrl, c.where()));
        m_driver.WaitUntilIdle();
        EXPECT_EQ(ctrl->GetClickedButton(), c.clicked);
        const HtmlDialog::Commands clicked = {{IDC_HTML, BN_CLICKED}};
        EXPECT_EQ(m_dialog->commands, c.notified ? clicked : HtmlDialog::Commands());
    }
    // After the last case the eleven-button text is still set, with every button an area.
    EXPECT_EQ(ctrl->GetAreaCount(), 11);
}

TEST_F(HtmlCtrlWindow, ADarkBackgroundSwitchesToTheLightColoursOnce)
{
    // Per the cases, only in UI mode 1 does a dark background turn red, blue and the heading into
    // light colours; a light background, or mode 0, keeps the normal ones.
    struct Case {
        const char* name;
        int uiMode;
        COLORREF background;
        COLORREF red, blue, heading;
    } cases[] = {
        {"dark in the flat mode", 1, 0x202020, 0xC8C8FF, 0xFFC8C8, 0xFFFFFF},
        {"light in the flat mode", 1, 0xF0F0F0, 0x000AC8, 0x993300, 0x993300},
        {"dark in the classic mode", 0, 0x202020, 0x000AC8, 0x993300, 0x993300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetThemeValue(THEME_VALUE_UI_MODE, c.uiMode);
        // The skinner's control is made at the dialog's start, under this mode.
        CNewHtmlCtrl* ctrl = Open("<h1>Titel</h1> <red>rot</red>", [&](CNewHtmlCtrl* html) {
            // Setting the colours in prepare puts this background in place before the first paint.
            html->SetColors(c.background, 0xFFFFFF);
        });
        ASSERT_NE(ctrl, nullptr);
        EXPECT_EQ(ctrl->m_redColor, c.red);
        EXPECT_EQ(ctrl->m_blueColor, c.blue);
        EXPECT_EQ(ctrl->m_headingColor, c.heading);
        // Once: a later light background keeps what the first paint chose.
        ctrl->SetColors(0xFFFFFF, 0);
        m_driver.WaitUntilIdle();
        EXPECT_EQ(ctrl->m_redColor, c.red);
        // Destroying the dialog lets the next case make a fresh control under its own mode.
        m_dialog->DestroyWindow();
    }
}

TEST_F(HtmlCtrlWindow, ASelectableControlCopiesTheWordsDraggedOver)
{
    // Selecting is switched on before the first paint.
    CNewHtmlCtrl* ctrl = Open("eins zwei drei vier", [](CNewHtmlCtrl* html) { html->m_selectable = TRUE; });
    ASSERT_NE(ctrl, nullptr);
    ASSERT_EQ(ctrl->GetWordRects().GetSize(), 4);
    const CRect two(*ctrl->GetWordRects().GetRect(1));
    const CRect three(*ctrl->GetWordRects().GetRect(2));
    // The drag starts inside "zwei" and ends inside "drei"; both words are selected whole, joined
    // by the blank between them.
    ASSERT_TRUE(m_driver.Drag(ctrl, CPoint(two.left + 2, two.top + 3), CPoint(three.left + 3, three.bottom - 3)));
    m_driver.WaitUntilIdle();
    EXPECT_EQ(ctrl->GetSelectedText(), "zwei drei");
    // The selection is painted in m_selectionBackground up to the last selected word's right edge.
    EXPECT_EQ(Platform::GrabPixel(ctrl, three.right - 1, three.top), ctrl->m_selectionBackground);
    EXPECT_TRUE(m_dialog->commands.empty()) << "selecting is no click";

    // The clipboard is set to other text before each key, so a copy that did not happen would
    // show.
    Platform::SetClipboardText("alt");
    ASSERT_TRUE(m_driver.Key(ctrl, 'C', Platform::kControl));
    m_driver.WaitUntilIdle();
    EXPECT_EQ(Platform::GetClipboardText(), "zwei drei");
    Platform::SetClipboardText("alt");
    // Ctrl+Insert copies just as Ctrl+C does.
    ASSERT_TRUE(m_driver.Key(ctrl, VK_INSERT, Platform::kControl));
    m_driver.WaitUntilIdle();
    EXPECT_EQ(Platform::GetClipboardText(), "zwei drei");

    // A press beside the words clears the selection.
    ASSERT_TRUE(m_driver.Click(ctrl, CPoint(200, 100)));
    m_driver.WaitUntilIdle();
    EXPECT_EQ(ctrl->GetSelectedText(), "");
}

// A picture for people: <build>/screenshots/html-ctrl.png.
TEST_F(HtmlCtrlWindow, ScreenshotWithHeadingTablePictureAndLinks)
{
    CNewHtmlCtrl* ctrl = Open();
    ASSERT_NE(ctrl, nullptr);
    ASSERT_TRUE(ctrl->LoadImageStrip(IDB_HTML_STRIP));
    ctrl->SetText("<h1>Quittungen im \xDC" "berblick</h1><br>"
                  "<img0> Alle Betr\xE4ge sind <b>gebucht</b>, <red>eine Quittung fehlt</red>.<br>"
                  "<smallhr>"
                  "<b>Posten<rtab190>Betrag<tab200>W\xE4hrung</b><br>"
                  "Miete<rtab190>1.200,00<tab200>EUR<br>"
                  "Strom<rtab190>85,50<tab200>EUR<br>"
                  "<yellowline>Summe<rtab190>1.285,50<tab200>EUR<br>"
                  "<hr>"
                  "<bmp31751><tab76>Der Stempel steht rechts neben dem Beleg.<newline44>"
                  "Hilfe unter www.orvatek.de oder mailto:info@orvatek.de<br>"
                  "<green>Weiter</green> mit <button><blue>Fortsetzen</blue></button>");
    m_driver.WaitUntilIdle();
    // Three areas come from the web link, the mail link and the button; headings, tables, rules
    // and pictures add none.
    EXPECT_EQ(ctrl->GetAreaCount(), 3);
    const std::string file = ScreenshotFolder() + "/html-ctrl.png";
    ASSERT_TRUE(GuiDriver::GrabWindow(m_dialog.get(), file));
    // A file larger than 1000 bytes shows that an image was written.
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

} // namespace
