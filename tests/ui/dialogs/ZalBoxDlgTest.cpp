/*
 * Tests the application's own message box dialog, first through its static rules for picture
 * choice and text layout, then as a live modal box opened by ShowMessageBox after
 * InstallWindowDialogs. ShowMessageBox blocks, so the GuiDriver queues steps with Then and
 * ThenWaitForDialog. These steps run inside the modal loop, inspect buttons, text, timers and
 * pixels, and end the box with a key or click whose answer the call returns. Other tests create
 * the dialog with Create after setting m_text, m_style, m_countdown or m_caption1, compare control
 * rectangles with the template and destroy it. TearDown clears the presenter, DPI override and
 * language table so none of them carries over.
 */
#include "ui/dialogs/ZalBoxDlg.h"

#include "foundation/Language.h"
#include "foundation/LanguageTable.h"
#include "foundation/MessageBox.h"
#include "foundation/WinHelpers.h"
#include "platform/core/System.h"
#include "platform/gui/dialogs/GuiMessageBox.h"
#include "platform/gui/testing/GuiDriver.h"
#include "platform/gui/testing/GuiTesting.h"
#include "ui/Theme.h"
#include "ui/BitmapDC.h"
#include "ui/WindowDialogs.h"
#include "ui/markup/HtmlTextCtrl.h"
#include "ui/markup/NewHtmlCtrl.h"

#include "platform/gui/painting/CDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using Platform::GuiDriver;

namespace {

// Driver failures become non-fatal test failures, so the remaining checks of a case still run.
void ReportToTest(const std::string& message) { ADD_FAILURE() << message; }

// Returns the child's rectangle in the dialog's client coordinates, the frame in which all layout
// here is compared.
CRect ChildRect(CWnd* dialog, CWnd* child)
{
    CRect r;
    child->GetWindowRect(&r);
    dialog->ScreenToClient(&r);
    return r;
}

// The template place of a control in pixels of the dialog (place and size each
// converted on their own, as the template's controls are made).
CRect TemplateRect(CDialog* dialog, int x, int y, int cx, int cy)
{
    CRect place(x, y, x, y);
    CRect size(0, 0, cx, cy);
    dialog->MapDialogRect(&place);
    dialog->MapDialogRect(&size);
    return CRect(place.left, place.top, place.left + size.Width(), place.top + size.Height());
}

class ZalBoxDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::ProcessEvents(); // the application exists before any window object
        ResetThemeTables();
        InitThemeColors(0, 0);
        SetThemeValue(THEME_VALUE_UI_MODE, 1);
        SetLanguage(0);
        InstallWindowDialogs();
    }
    void TearDown() override
    {
        // The presenter and the DPI override are process-wide, so clearing them keeps a later test
        // from showing boxes or sizing at a forced DPI.
        Platform::SetGuiMessageBoxPresenter({});
        Platform::SetScreenDpiOverride({});
        SetLanguage(0);
        GetLanguageTable().RemoveAll();
        ResetThemeTables();
    }
};

TEST(ZalBoxDlgRules, PictureByIconBits)
{
    struct Case {
        const char* name;
        int style;
        int picture;
    } cases[] = {
        {"Stop", 0x10, 29},        {"Question", 0x20, 28},           {"Information", 0x40, 2},
        {"UserIcon", 0x80, 27},    {"None", 0x00, 30},               {"Warning", 0x30, 30},
        {"ButtonsDoNotCount", 0x124, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the icon bits count: 0x124 masks to 0x20 and gets picture 28, and 0x30 falls back
        // to 30, the same as no icon.
        EXPECT_EQ(CZalBoxDlg::PictureForStyle(c.style), c.picture);
    }
}

TEST(ZalBoxDlgRules, EveryLineStartsBesideThePicture)
{
    // Each line break is followed by <tab45> so that later lines start where the first one does,
    // and a closing <br> is appended.
    EXPECT_STREQ(CZalBoxDlg::ComposeText("Gespeichert.", 0x40).GetString(), "<img2><tab45>Gespeichert.<br>");
    EXPECT_STREQ(CZalBoxDlg::ComposeText("<h1>Titel</h1><br><br>Zeile", 0x30).GetString(),
                 "<img30><tab45><h1>Titel</h1><br><tab45><br><tab45>Zeile<br>");
}

// What the user meets for each style: the buttons, their layout, the default,
// the picture, and the answer of a key or a click.
TEST_F(ZalBoxDlgTest, StylesChooseButtonsDefaultAndAnswer)
{
    // Enter and Escape are coded as 0 and -1 so that press can otherwise hold the id of the button
    // to click.
    constexpr int kEnter = 0;
    constexpr int kEscape = -1;
    struct Case {
        const char* name;
        UINT style;
        const char* captions[3]; // null: not shown
        int defaultId;
        int picture;
        int press; // Enter, Escape or the button to click
        int answer;
    } cases[] = {
        {"YesNoQuestionEnterSaysNo", 0x124, {"Ja", "Nein", nullptr}, IDC_BOX_BUTTON2, 28, kEnter, IDNO},
        {"YesNoCancelYes", 0x23, {"Ja", "Nein", "Abbrechen"}, IDC_BOX_BUTTON1, 28, IDC_BOX_BUTTON1, IDYES},
        {"YesNoCancelNo", 0x23, {"Ja", "Nein", "Abbrechen"}, IDC_BOX_BUTTON1, 28, IDC_BOX_BUTTON2, IDNO},
        {"YesNoCancelCancel", 0x23, {"Ja", "Nein", "Abbrechen"}, IDC_BOX_BUTTON1, 28, IDC_BOX_BUTTON3, IDCANCEL},
        {"OkEnter", 0x00, {"OK", nullptr, nullptr}, IDC_BOX_BUTTON1, 30, kEnter, IDOK},
        {"OkEscapeCancels", 0x00, {"OK", nullptr, nullptr}, IDC_BOX_BUTTON1, 30, kEscape, IDCANCEL},
        {"OkCancelStopClickCancel", 0x11, {"OK", "Abbrechen", nullptr}, IDC_BOX_BUTTON1, 29, IDC_BOX_BUTTON2, IDCANCEL},
        {"InformationEnter", 0x40, {"OK", nullptr, nullptr}, IDC_BOX_BUTTON1, 2, kEnter, IDOK},
        {"UserIconThirdDefault", 0x283, {"Ja", "Nein", "Abbrechen"}, IDC_BOX_BUTTON3, 27, kEnter, IDCANCEL},
        {"DefaultOnAMissingButtonIsTheFirst", 0x100, {"OK", nullptr, nullptr}, IDC_BOX_BUTTON1, 30, kEnter, IDOK},
    };
    // 0x283 asks for the third default together with Yes/No/Cancel, while 0x100 asks for the
    // second default with only OK shown and falls back to button 1.
    const int ids[3] = {IDC_BOX_BUTTON1, IDC_BOX_BUTTON2, IDC_BOX_BUTTON3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuiDriver d(ReportToTest);
        d.ShowMessageBoxes();
        d.ThenWaitForDialog(IDD_MESSAGE_BOX);
        d.Then([&] {
            auto* box = dynamic_cast<CDialog*>(d.ModalDialog());
            ASSERT_NE(box, nullptr);
            EXPECT_STREQ(GuiDriver::Text(box).GetString(), "Hinweis");
            CRect client;
            box->GetClientRect(&client);
            CWnd* last = nullptr;
            // Buttons are visited left to right and hidden ones skipped, so the spacing check
            // compares only neighbouring visible buttons.
            for (int i = 0; i < 3; ++i) {
                CWnd* button = d.FindControl(ids[i]);
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(GuiDriver::IsVisible(button), c.captions[i] != nullptr) << i;
                if (!c.captions[i])
                    continue;
                EXPECT_STREQ(GuiDriver::Text(button).GetString(), c.captions[i]);
                // Side by side, 10 pixels apart, the last one 10 pixels from the right edge.
                if (last) {
                    EXPECT_EQ(ChildRect(box, button).left, ChildRect(box, last).right + 10);
                }
                last = button;
            }
            EXPECT_EQ(ChildRect(box, last).right, client.right - 10);
            EXPECT_EQ(LOWORD(box->GetDefID()), c.defaultId);
            CString text = GuiDriver::Text(d.FindControl(IDC_BOX_TEXT));
            CString picture;
            picture.Format("<img%d><tab45>Weiter?<br>", c.picture);
            EXPECT_STREQ(text.GetString(), picture.GetString());
            // No countdown was asked for, so its line stays hidden.
            EXPECT_FALSE(GuiDriver::IsVisible(d.FindControl(IDC_BOX_COUNTDOWN)));
            if (c.press == kEnter)
                EXPECT_TRUE(d.Key(nullptr, VK_RETURN));
            else if (c.press == kEscape)
                EXPECT_TRUE(d.Key(nullptr, VK_ESCAPE));
            else
                EXPECT_TRUE(d.Click(d.FindControl(c.press)));
        });
        // ShowMessageBox blocks until the queued steps press a key or button; the driver also
        // records each box's flags and answer, exactly one box here.
        EXPECT_EQ(ShowMessageBox("Weiter?", c.style), c.answer);
        ASSERT_EQ(d.MessageBoxes().size(), 1u);
        EXPECT_EQ(d.MessageBoxes()[0].flags, c.style);
        EXPECT_EQ(d.MessageBoxes()[0].answer, c.answer);
    }
}

// The button Enter presses carries a double frame in the accent colour, the
// others only their plain outline; Enter still answers with the marked one.
TEST_F(ZalBoxDlgTest, TheDefaultButtonIsMarked)
{
    struct Case {
        const char* name;
        UINT style;
        int marked;
        int answer;
        const char* picture; // null: no screenshot
    } cases[] = {
        {"DeleteQuestionMarksCancel", MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, IDC_BOX_BUTTON2, IDCANCEL,
         "message-box-default-cancel.png"},
        {"OkCancelMarksOk", MB_OKCANCEL | MB_ICONQUESTION, IDC_BOX_BUTTON1, IDOK, nullptr},
    };
    const COLORREF accent = GetThemeColor(35);
    // The pixel checks only tell buttons apart if colour 35 differs from colour 25, so the test
    // stops if they match.
    ASSERT_NE(accent, GetThemeColor(25));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuiDriver d(ReportToTest);
        d.ShowMessageBoxes();
        d.ThenWaitForDialog(IDD_MESSAGE_BOX);
        d.ThenWaitUntilIdle();
        d.Then([&] {
            for (int id : {IDC_BOX_BUTTON1, IDC_BOX_BUTTON2}) {
                SCOPED_TRACE(id);
                CWnd* button = d.FindControl(id);
                ASSERT_NE(button, nullptr);
                ASSERT_TRUE(GuiDriver::IsVisible(button));
                CRect rc;
                button->GetClientRect(&rc);
                const int y = rc.Height() / 2;
                const bool marked = id == c.marked;
                // Columns 0, 1 and rc.right - 2 at mid-height must have the accent colour on the
                // marked button only, and the centre of row 2 never does, so the face itself is
                // not filled.
                EXPECT_EQ(Platform::GrabPixel(button, 0, y) == accent, marked);
                EXPECT_EQ(Platform::GrabPixel(button, 1, y) == accent, marked);
                EXPECT_EQ(Platform::GrabPixel(button, rc.right - 2, y) == accent, marked);
                EXPECT_NE(Platform::GrabPixel(button, rc.Width() / 2, 2), accent); // the face stays
            }
            if (c.picture) {
                EXPECT_TRUE(GuiDriver::GrabWindow(d.ModalDialog(), GuiDriver::PictureFolder() + "/" + c.picture));
            }
            // Enter answers with the marked button, which is IDCANCEL where MB_DEFBUTTON2 marks
            // Cancel.
            EXPECT_TRUE(d.Key(nullptr, VK_RETURN));
        });
        EXPECT_EQ(ShowMessageBox("Den Beleg wirklich l\xF6schen?", c.style), c.answer);
    }
}

TEST_F(ZalBoxDlgTest, CountdownPressesTheDefaultButton)
{
    GuiDriver d(ReportToTest);
    d.ShowMessageBoxes();
    // Held timers fire only when the test calls FireTimer, so each second is stepped by hand.
    d.HoldWindowTimers();
    std::vector<CString> lines;
    d.ThenWaitForDialog(IDD_MESSAGE_BOX);
    d.Then([&] {
        CWnd* box = d.ModalDialog();
        CWnd* line = d.FindControl(IDC_BOX_COUNTDOWN);
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(GuiDriver::IsVisible(line));
        EXPECT_TRUE(GuiDriver::IsTimerRunning(box, BOX_COUNTDOWN_TIMER));
        lines.push_back(GuiDriver::Text(line));
        // The text is read before the first tick and after each of four, giving 5, 4, 3, 2 and 1
        // seconds, with the singular for 1.
        for (int tick = 0; tick < 4; ++tick) {
            EXPECT_TRUE(GuiDriver::FireTimer(box, BOX_COUNTDOWN_TIMER));
            lines.push_back(GuiDriver::Text(line));
        }
        // The last second: the timer goes and the default button answers.
        EXPECT_TRUE(GuiDriver::FireTimer(box, BOX_COUNTDOWN_TIMER));
        EXPECT_FALSE(GuiDriver::IsTimerRunning(box, BOX_COUNTDOWN_TIMER));
    });
    // A countdown of 5 on 0x124 ends with the default second button, so the call returns IDNO.
    EXPECT_EQ(ShowMessageBox("Beleg speichern?", 0x124, 5), IDNO);
    const std::vector<std::string> expected = {
        "<link>Automatisch in 5 Sekunden</link>", "<link>Automatisch in 4 Sekunden</link>",
        "<link>Automatisch in 3 Sekunden</link>", "<link>Automatisch in 2 Sekunden</link>",
        "<link>Automatisch in 1 Sekunde</link>",
    };
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_STREQ(lines[i].GetString(), expected[i].c_str()) << i;
}

// Anywhere on the countdown line: on its link text or beside it.
TEST_F(ZalBoxDlgTest, AClickOnTheCountdownLineStopsIt)
{
    struct Case {
        const char* name;
        bool onTheLink;
    } cases[] = {{"OnTheLinkText", true}, {"BesideTheLinkText", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuiDriver d(ReportToTest);
        d.ShowMessageBoxes();
        d.HoldWindowTimers();
        CWnd* box = nullptr;
        CWnd* line = nullptr;
        d.ThenWaitForDialog(IDD_MESSAGE_BOX);
        d.Then([&] {
            box = d.ModalDialog();
            line = d.FindControl(IDC_BOX_COUNTDOWN);
            ASSERT_NE(line, nullptr);
            // One tick is fired first, so the line has been drawn and GetAreaRect has a link area
            // to report.
            EXPECT_TRUE(GuiDriver::FireTimer(box, BOX_COUNTDOWN_TIMER));
            auto* html = dynamic_cast<CHtmlTextCtrl*>(line);
            ASSERT_NE(html, nullptr);
            RECT link{};
            ASSERT_TRUE(html->GetAreaRect(0, &link)) << "the line is drawn";
            CRect client;
            line->GetClientRect(&client);
            CPoint at = CRect(link).CenterPoint();
            if (!c.onTheLink) {
                // Right of the link's end, where no text is drawn.
                at.x = client.right - 3;
                ASSERT_GT(at.x, link.right);
                ASSERT_EQ(html->HitTestArea(at), -1);
            }
            EXPECT_TRUE(d.Click(line, at));
        });
        // The stop is handled in the dialog's own messages, so the test waits for the timer to go
        // before checking.
        d.ThenWaitUntil([&] { return !GuiDriver::IsTimerRunning(box, BOX_COUNTDOWN_TIMER); }, "the countdown to stop");
        d.Then([&] {
            EXPECT_FALSE(GuiDriver::IsVisible(line));
            EXPECT_FALSE(GuiDriver::FireTimer(box, BOX_COUNTDOWN_TIMER));
            // The box stays open after the countdown stops, and Escape then answers IDCANCEL.
            EXPECT_EQ(d.ModalTemplate(), IDD_MESSAGE_BOX); // still waiting for the user
            EXPECT_TRUE(d.Key(nullptr, VK_ESCAPE));
        });
        EXPECT_EQ(ShowMessageBox("Beleg speichern?", 0x124, 3), IDCANCEL);
    }
}

TEST_F(ZalBoxDlgTest, TheCountdownLineSitsBelowTheButtons)
{
    CZalBoxDlg plain;
    plain.m_text = "Weiter?";
    ASSERT_TRUE(plain.Create(IDD_MESSAGE_BOX));
    CZalBoxDlg counting;
    counting.m_text = "Weiter?";
    // Only this instance counts down; the other, with the same text, measures the height the line
    // adds.
    counting.m_countdown = 5;
    ASSERT_TRUE(counting.Create(IDD_MESSAGE_BOX));
    CWnd* line = counting.GetDlgItem(IDC_BOX_COUNTDOWN);
    CRect lineRect = ChildRect(&counting, line);
    // The line's template place is 7, 39 with size 150 by 10; the shown line moves 45 pixels
    // right, the same amount as the <tab45> in the text, and sits 1 pixel below the first button.
    CRect lineTemplate = TemplateRect(&counting, 7, 39, 150, 10);
    CRect button = ChildRect(&counting, counting.GetDlgItem(IDC_BOX_BUTTON1));
    EXPECT_EQ(lineRect.left, lineTemplate.left + 45);
    EXPECT_EQ(lineRect.top, button.bottom + 1);
    EXPECT_EQ(lineRect.Width(), lineTemplate.Width() - 45);
    EXPECT_EQ(lineRect.Height(), lineTemplate.Height());
    CRect a, b;
    plain.GetWindowRect(&a);
    counting.GetWindowRect(&b);
    EXPECT_EQ(b.Height() - a.Height(), lineTemplate.Height());
    // A timer id is set only when a countdown is asked for.
    EXPECT_TRUE(counting.m_timerId != 0);
    EXPECT_EQ(plain.m_timerId, 0u);
    counting.DestroyWindow();
    plain.DestroyWindow();
}

TEST_F(ZalBoxDlgTest, ALongTextGrowsTheBoxByAtMost250ScaledPixels)
{
    struct Case {
        const char* name;
        int dpi;
        int cap;
    } cases[] = {{"At96Dpi", 96, 250}, {"At144Dpi", 144, 375}};
    CString text = "<strong>Viele Zeilen</strong>";
    // 120 lines make the text taller than either cap.
    for (int i = 1; i <= 120; ++i) {
        CString line;
        line.Format("<br>Zeile %d", i);
        text += line;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int dpi = c.dpi;
        Platform::SetScreenDpiOverride([dpi] { return dpi; });
        CZalBoxDlg box;
        box.m_text = text;
        box.m_style = MB_ICONINFORMATION;
        ASSERT_TRUE(box.Create(IDD_MESSAGE_BOX));
        CRect area = TemplateRect(&box, 7, 7, 245, 28);
        CRect buttonTemplate = TemplateRect(&box, 90, 39, 50, 14);
        CRect dialogTemplate = TemplateRect(&box, 0, 0, 259, 58);
        CRect shown = ChildRect(&box, box.GetDlgItem(IDC_BOX_TEXT));
        // The text area, the first button and the client area all grow by exactly the cap, so the
        // buttons move down with the text.
        EXPECT_EQ(shown.Height() - area.Height(), c.cap);
        EXPECT_EQ(ChildRect(&box, box.GetDlgItem(IDC_BOX_BUTTON1)).top - buttonTemplate.top, c.cap);
        CRect client;
        box.GetClientRect(&client);
        EXPECT_EQ(client.Height() - dialogTemplate.Height(), c.cap);
        box.DestroyWindow();
    }
}

// A caption wider than its button widens it by the text and a margin of three dialog units.
TEST_F(ZalBoxDlgTest, ALongCaptionWidensItsButton)
{
    CZalBoxDlg box;
    box.m_text = "Weiter?";
    box.m_style = MB_OKCANCEL;
    box.m_caption1 = "Beleg jetzt endg\xFCltig speichern";
    ASSERT_TRUE(box.Create(IDD_MESSAGE_BOX));
    CWnd* first = box.GetDlgItem(IDC_BOX_BUTTON1);
    CDC* dc = first->GetDC();
    ASSERT_NE(dc, nullptr);
    CFont* old = dc->SelectObject(first->GetFont());
    const int textWidth = dc->GetTextExtent(box.m_caption1).cx;
    dc->SelectObject(old);
    first->ReleaseDC(dc);
    EXPECT_STREQ(GuiDriver::Text(first).GetString(), box.m_caption1.GetString());
    // The width is the caption's extent in the button's font plus MulDiv(12, cx, 4); with cx 8 the
    // margin is 24 pixels.
    EXPECT_EQ(ChildRect(&box, first).Width(), textWidth + MulDiv(12, box.GetDialogUnits().cx, 4));
    // The second keeps its template width and both stay at the right edge.
    CWnd* second = box.GetDlgItem(IDC_BOX_BUTTON2);
    // Template width of the second button, at 146, 39 with size 50 by 14.
    EXPECT_EQ(ChildRect(&box, second).Width(), TemplateRect(&box, 146, 39, 50, 14).Width());
    CRect client;
    box.GetClientRect(&client);
    EXPECT_EQ(ChildRect(&box, second).right, client.right - 10);
    EXPECT_EQ(ChildRect(&box, second).left, ChildRect(&box, first).right + 10);
    box.DestroyWindow();
}

// In another language the box's own texts are translated; the caller's text is not touched.
TEST_F(ZalBoxDlgTest, ButtonsAndCountdownSpeakTheUsersLanguage)
{
    // The process id in the file name keeps parallel test processes from sharing the table file.
    const std::string file =
        (std::filesystem::temp_directory_path() / ("zalbox-" + std::to_string(getpid()) + ".ini")).string();
    {
        std::ofstream out(file);
        // Each item maps the German text before ## to the one after it; the countdown line is
        // built from two items, with [SEKUNDEN] replaced by the translated seconds text.
        out << "item=Ja##Yes\n"
               "item=Nein##No\n"
               "item=Hinweis##Notice\n"
               "item=Automatisch in [SEKUNDEN]##Automatically in [SEKUNDEN]\n"
               "item=%d Sekunden##%d seconds\n";
    }
    ASSERT_TRUE(GetLanguageTable().LoadFile(file.c_str()));
    // The file is removed right after loading, so the table must already hold the translations
    // that language 2 shows below.
    std::filesystem::remove(file);
    SetLanguage(2);
    CZalBoxDlg box;
    box.m_text = "Ja oder Nein?";
    box.m_style = MB_YESNO;
    box.m_countdown = 3;
    ASSERT_TRUE(box.Create(IDD_MESSAGE_BOX));
    EXPECT_STREQ(GuiDriver::Text(&box).GetString(), "Notice");
    EXPECT_STREQ(GuiDriver::Text(box.GetDlgItem(IDC_BOX_BUTTON1)).GetString(), "Yes");
    EXPECT_STREQ(GuiDriver::Text(box.GetDlgItem(IDC_BOX_BUTTON2)).GetString(), "No");
    EXPECT_STREQ(GuiDriver::Text(box.GetDlgItem(IDC_BOX_COUNTDOWN)).GetString(),
                 "<link>Automatically in 3 seconds</link>");
    // The caller's text stays German, and only the picture prefix is added: 30, since MB_YESNO
    // carries no icon bits.
    EXPECT_STREQ(GuiDriver::Text(box.GetDlgItem(IDC_BOX_TEXT)).GetString(), "<img30><tab45>Ja oder Nein?<br>");
    box.DestroyWindow();
    GetLanguageTable().RemoveAll();
}

TEST_F(ZalBoxDlgTest, AShortTextKeepsTheTemplateHeight)
{
    CZalBoxDlg box;
    box.m_text = "Gespeichert.";
    ASSERT_TRUE(box.Create(IDD_MESSAGE_BOX));
    // The template text area is 245 by 28 at 7, 7, and a one-line text must not grow it.
    CRect area = TemplateRect(&box, 7, 7, 245, 28);
    EXPECT_EQ(ChildRect(&box, box.GetDlgItem(IDC_BOX_TEXT)).Height(), area.Height());
    box.DestroyWindow();
}

// Without a screen the installed dialogs leave the boxes to their default answers.
TEST_F(ZalBoxDlgTest, HeadlessBoxesKeepTheirDefaultAnswers)
{
    // Should a box open after all, it is rejected instead of waiting for ever.
    auto guard = Platform::RepeatOnUiThread([] { return false; }, 3000);
    // With no screen each call returns the default button's answer: IDNO for 0x124 with its second
    // default, and IDOK for an information box even with a countdown of 5.
    EXPECT_EQ(ShowMessageBox("Beleg speichern?", 0x124), IDNO);
    EXPECT_EQ(ShowMessageBox("Gespeichert.", 0x40, 5), IDOK);
}

// A panel in another colour than white takes the pictures from the grey
// template strip: white signs on the panel colour, nothing else around them.
TEST_F(ZalBoxDlgTest, OnAColouredPanelThePicturesAreLightOnThePanel)
{
    constexpr COLORREF kPanel = 0x8A5A2A; // a middle blue
    SetThemeColor(4, kPanel);
    GuiDriver d(ReportToTest);
    d.ShowMessageBoxes();
    const std::string path = GuiDriver::PictureFolder() + "/message-box-coloured-panel.png";
    d.ThenWaitForDialog(IDD_MESSAGE_BOX);
    d.ThenWaitUntilIdle();
    d.Then([&] {
        auto* markup = dynamic_cast<CNewHtmlCtrl*>(d.FindControl(IDC_BOX_TEXT));
        ASSERT_NE(markup, nullptr);
        CNewImageList& pictures = markup->m_imageList;
        // The text control's image list holds 64 pictures of 32 by 32, and each one checked is
        // drawn over a square filled with the panel colour.
        ASSERT_EQ(pictures.GetImageSize(), CSize(32, 32));
        EXPECT_EQ(pictures.GetImageCount(), 64);
        for (int picture : {2, 27, 28, 29, 30}) {
            SCOPED_TRACE(picture);
            CBitmapDC dc(nullptr, 32, 32);
            dc.FillSolidRect(0, 0, 32, 32, kPanel);
            ASSERT_TRUE(pictures.Draw(&dc, picture, 0, 0));
            EXPECT_EQ(dc.GetPixel(0, 0), kPanel);
            int white = 0, panel = 0, foreign = 0;
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 32; ++x) {
                    const COLORREF c = dc.GetPixel(x, y);
                    white += c == 0xFFFFFF ? 1 : 0;
                    panel += c == kPanel ? 1 : 0;
                    // Between the panel colour and white in every channel, else a fringe.
                    foreign += GetRValue(c) < GetRValue(kPanel) || GetGValue(c) < GetGValue(kPanel) ||
                                       GetBValue(c) < GetBValue(kPanel)
                                   ? 1
                                   : 0;
                }
            }
            // A sign needs at least 250 white pixels, at least 150 pixels keep the panel colour,
            // and no pixel may be darker than the panel in any channel.
            EXPECT_GE(white, 250);
            EXPECT_GE(panel, 150); // the corners and the sign cut out of the picture
            EXPECT_EQ(foreign, 0);
        }
        EXPECT_TRUE(GuiDriver::GrabWindow(d.ModalDialog(), path));
        EXPECT_TRUE(d.Key(nullptr, VK_RETURN));
    });
    EXPECT_EQ(ShowMessageBox("<strong>Gespeichert.</strong><br>Der Beleg liegt im Archiv.", MB_ICONINFORMATION),
              IDOK);
}

// A picture for people: <build>/screenshots/message-box.png.
TEST_F(ZalBoxDlgTest, ScreenshotOfAQuestionWithCountdown)
{
    GuiDriver d(ReportToTest);
    d.ShowMessageBoxes();
    d.HoldWindowTimers();
    const std::string path = GuiDriver::PictureFolder() + "/message-box.png";
    d.ThenWaitForDialog(IDD_MESSAGE_BOX);
    // One tick is fired before the grab so the picture shows a countdown already running, and
    // Escape then answers IDCANCEL.
    d.Then([&] { EXPECT_TRUE(GuiDriver::FireTimer(d.ModalDialog(), BOX_COUNTDOWN_TIMER)); });
    d.ThenWaitUntilIdle();
    d.Then([&] {
        EXPECT_TRUE(GuiDriver::GrabWindow(d.ModalDialog(), path));
        EXPECT_TRUE(d.Key(nullptr, VK_ESCAPE));
    });
    EXPECT_EQ(ShowMessageBox("<strong>Beleg speichern?</strong><br>Der Beleg wurde ge\xE4ndert. Sollen die "
                             "\xC4nderungen vor dem Schlie\xDF" "en gespeichert werden?",
                             MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, 10),
              IDCANCEL);
}

} // namespace
