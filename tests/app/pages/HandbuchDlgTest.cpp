// The manual page as a user meets it: the manual with its contents list, the
// release notes, the German fallback, the kept tab and place, printing the
// notes, and files a user replaced with something hostile.
#include "app/Commands.h"
#include "app/pages/HandbuchDlg.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/LanguageTable.h"
#include "platform/core/File.h"
#include "platform/gui/dialogs/CPrintDialog.h"
#include "platform/gui/printing/Printing.h"
#include "platform/gui/testing/GuiDriver.h"
#include "platform/gui/testing/GuiTesting.h"
#include "platform/gui/widgets/CFrameWnd.h"
#include "print/PrintDocument.h"
#include "ui/Theme.h"
#include "ui/bars/MyTabCtrl.h"
#include "ui/lists/NewListCtrl3.h"

#include "common/PdfFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using Platform::GuiDriver;

namespace {

using Outline = std::vector<std::pair<std::string, int>>;

// Hands every command to the live page first and passes it to the frame only if the page does not
// handle it. The IsWindow check keeps commands away from a page whose window is already gone.
class HostFrame : public CFrameWnd {
public:
    CHandbuchDlg* page = nullptr;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override
    {
        if (page != nullptr && ::IsWindow(page->GetSafeHwnd()) && page->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
        return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

// A manual of pages through the program's own PDF output, with an outline.
bool WriteManual(const std::string& path, int pages, const Outline& outline)
{
    // Each page gets one bold line naming its number. A break goes only between pages, so the PDF
    // has exactly the given page count. The outline titles and target pages go into two parallel
    // arrays, filled in step.
    CPrintDocument doc;
    doc.m_fontName = "Helvetica";
    for (int p = 1; p <= pages; ++p) {
        if (p > 1)
            doc.AddPageBreak();
        CString text;
        text.Format("Seite %d des Handbuchs", p);
        const RECT box{200, 200, 1900, 300};
        doc.AddText(text, box, DT_LEFT | DT_SINGLELINE, 14, TRUE);
    }
    for (const auto& [title, page] : outline) {
        doc.m_outlineTitles.Add(title.c_str());
        doc.m_outlinePages.Add(static_cast<DWORD>(page));
    }
    return doc.SaveAsPdf(FALSE, path.c_str(), FALSE, FALSE) != FALSE;
}

// Two pages whose outline items point at each other in a ring.
bool WriteCyclicOutlinePdf(const std::string& path)
{
    // The objects are numbered from 1 in this order: catalog 1, page tree 2, outline root 3, items
    // 4 and 5, pages 6 and 7. Items 4 and 5 name each other as next, previous, first and last
    // child, so a walk that just follows the links never ends. The test expects each title to
    // appear exactly once.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R /Outlines 3 0 R >>",
        "<< /Type /Pages /Count 2 /Kids [6 0 R 7 0 R] >>",
        "<< /Type /Outlines /First 4 0 R /Last 5 0 R /Count 2 >>",
        "<< /Title (Eins) /Parent 3 0 R /Next 5 0 R /Prev 5 0 R /First 5 0 R /Last 5 0 R /Dest [6 0 R /XYZ 0 842 0] >>",
        "<< /Title (Zwei) /Parent 4 0 R /Next 4 0 R /Prev 4 0 R /First 4 0 R /Last 4 0 R /Dest [7 0 R /XYZ 0 842 0] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>",
    };
    return pdffiles::WritePdfObjects(path, objects);
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // Binary mode writes NUL bytes, the byte order mark and line ends exactly as given; the write
    // is not checked.
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

// The UTF-8 byte order mark, which starts the notes files written by these tests.
const std::string kBom = "\xEF\xBB\xBF";

class HandbuchDlgTest : public ::testing::Test {
protected:
    // One driver serves the whole test; its failures are added without stopping the test.
    GuiDriver driver{[](const std::string& message) { ADD_FAILURE() << message; }};
    std::unique_ptr<HostFrame> frame;
    CHandbuchDlg* page = nullptr;
    std::string dir;
    std::string oldCwd;

    void SetUp() override
    {
        // A fresh folder becomes the working directory for each test, with the daten and manual
        // subfolders created in it.
        char tmpl[] = "/tmp/manual-page-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        std::filesystem::create_directories(dir + "/daten");
        std::filesystem::create_directories(dir + "/manual");
        oldCwd = std::filesystem::current_path().string();
        std::filesystem::current_path(dir);
        // Called after the working directory changes, and again in TearDown after it is restored.
        ResetBaseFolderForTests();
        SetLanguage(0);
        GetLanguageTable().RemoveAll();
        ResetThemeTables();
        // The program's colours.
        InitThemeColorsStyle2(0x3C3C3C, 0);
        SetThemeValue(THEME_VALUE_LIST_STYLE, 1);
        // These globals survive from one page to the next (see the recreated-page test), so every
        // test starts on the manual tab at the top.
        g_ManualTab = 0;
        g_ManualPosition = 0;
    }
    void TearDown() override
    {
        // The page and the frame go first, before the globals are reset and the folder is removed.
        ClosePage();
        Platform::ClearPrintToFileForTests();
        SetLanguage(0);
        g_ManualTab = 0;
        g_ManualPosition = 0;
        ResetThemeTables();
        std::filesystem::current_path(oldCwd);
        ResetBaseFolderForTests();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Files are named by language code; the tests use "de" for language 0 and "com" for language
    // 2.
    std::string ManualFile(const char* code) const { return dir + "/manual/manual_" + code + ".pdf"; }
    std::string NotesFile(const char* code) const { return dir + "/manual/update_" + code + ".txt"; }

    void OpenPage(int width = 1000, int height = 640)
    {
        // m_bAutoDelete is false, so only the unique_ptr destroys the frame object. The page is
        // allocated here and deleted in ClosePage.
        frame = std::make_unique<HostFrame>();
        frame->m_bAutoDelete = false;
        ASSERT_TRUE(frame->Create(nullptr, "Tolvane4", WS_OVERLAPPEDWINDOW, CRect(0, 0, width, height)));
        page = new CHandbuchDlg;
        ASSERT_TRUE(page->Create(IDD_MANUAL_PAGE, frame.get()));
        // Set before the wait, so commands reach the page while it loads.
        frame->page = page;
        frame->SetChild(page);
        frame->ShowWindow(SW_SHOW);
        frame->RecalcLayout();
        // A hostile file may take the engine a while under the sanitizers.
        driver.WaitUntil([this] { return page->AreDocumentsLoaded() != FALSE; }, "the documents loaded", 120000);
        driver.WaitUntilIdle();
        // An ASSERT in a helper leaves only the helper, so callers go on after a failure here.
        ASSERT_NE(page->GetTabs(), nullptr);
        ASSERT_NE(page->GetContents(), nullptr);
    }
    // The page goes as it goes when another page is shown.
    void ClosePage()
    {
        // The window goes first, then the C++ object. The frame's pointer is cleared before the
        // frame is destroyed, so OnCmdMsg can never reach a deleted page.
        if (page != nullptr && ::IsWindow(page->GetSafeHwnd()))
            page->DestroyWindow();
        delete page;
        page = nullptr;
        if (frame) {
            frame->page = nullptr;
            if (::IsWindow(frame->GetSafeHwnd()))
                frame->DestroyWindow();
            frame.reset();
        }
    }
    // Keeps the frame and swaps only the page. g_ManualTab and g_ManualPosition are not reset, so
    // the new page starts from what the old one left behind.
    void ReopenPage()
    {
        page->DestroyWindow();
        delete page;
        page = new CHandbuchDlg;
        ASSERT_TRUE(page->Create(IDD_MANUAL_PAGE, frame.get()));
        frame->page = page;
        frame->SetChild(page);
        frame->RecalcLayout();
        driver.WaitUntil([this] { return page->AreDocumentsLoaded() != FALSE; }, "the documents loaded", 120000);
        driver.WaitUntilIdle();
    }
    void ClickTab(int tab)
    {
        CMyTabCtrl* tabs = page->GetTabs();
        // Clicks the centre of the tab's rectangle and then waits until the selection has changed.
        ASSERT_TRUE(driver.Click(tabs, tabs->GetTabRect(tab).CenterPoint()));
        driver.WaitUntil([&] { return tabs->GetCurSel() == tab; }, "the tab chosen");
    }
    // Column 0 holds the title and column 1 the page number; atoi gives 0 for text that is not a
    // number.
    Outline Contents() const
    {
        Outline rows;
        CNewListCtrl5* list = page->GetContents();
        for (int r = 0; r < list->GetItemCount(); ++r)
            rows.emplace_back(list->GetItemText(r, 0).GetString(), std::atoi(list->GetItemText(r, 1).GetString()));
        return rows;
    }
    // A point 12 pixels inside the row's left edge, at its vertical centre, so it falls inside the
    // first column.
    CPoint RowPoint(int row) const
    {
        CRect cell;
        page->GetContents()->GetSubItemRect(row, 0, LVIR_BOUNDS, cell);
        return CPoint(cell.left + 12, cell.CenterPoint().y);
    }
};

// Chapters on pages 1, 2 and 4; in a five-page manual, pages 3 and 5 start no chapter.
const Outline kThreeChapters = {{"Programmstart", 1}, {"Die Liste", 2}, {"Drucken und PDF", 4}};

TEST_F(HandbuchDlgTest, TheContentsListShowsTheManualsOutlineAndHostileManualsShowWhatTheyCan)
{
    struct Case {
        const char* name;
        std::function<void(const std::string&)> write;
        Outline rows;
        int pages;
    };
    const std::vector<Case> cases = {
        {"three chapters", [](const std::string& p) { ASSERT_TRUE(WriteManual(p, 5, kThreeChapters)); }, kThreeChapters, 5},
        {"no outline", [](const std::string& p) { ASSERT_TRUE(WriteManual(p, 2, {})); }, {}, 2},
        {"a cyclic outline", [](const std::string& p) { ASSERT_TRUE(WriteCyclicOutlinePdf(p)); },
         {{"Eins", 1}, {"Zwei", 2}}, 2},
        {"no file", [](const std::string& p) { std::filesystem::remove(p); }, {}, 0},
        {"not a PDF", [](const std::string& p) { WriteFile(p, std::string("%PDF-1.4\n\0\0\0garbage", 20)); }, {}, 0},
        {"fifty megabytes of nothing",
         [](const std::string& p) { WriteFile(p, "%PDF-1.4\n" + std::string(50u << 20, '\0')); }, {}, 0},
    };
    // Every case writes the German manual, opens a new page and closes it again, so no loaded
    // document carries over to the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.write(ManualFile("de"));
        OpenPage();
        EXPECT_EQ(Contents(), c.rows);
        // An unreadable file gives zero pages, yet the viewer still shows; the notes stay hidden
        // because the page opens on tab 0.
        EXPECT_EQ(page->GetViewer().GetPageCount(), c.pages);
        EXPECT_TRUE(GuiDriver::IsVisible(&page->GetViewer()));
        EXPECT_FALSE(GuiDriver::IsVisible(&page->GetNotes()));
        ClosePage();
    }
}

TEST_F(HandbuchDlgTest, ADoubleClickOnAContentsRowShowsTheManualAtThatPage)
{
    ASSERT_TRUE(WriteManual(ManualFile("de"), 5, kThreeChapters));
    WriteFile(NotesFile("de"), kBom + "Neu\n");
    struct Case {
        int startTab;
        int row;
        int page;
    };
    // Each case is the start tab, the row double-clicked and its chapter's page: row 1 is page 2,
    // row 2 from the notes tab is page 4, row 0 from the notes tab is page 1.
    for (const Case& c : {Case{0, 1, 2}, Case{1, 2, 4}, Case{1, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << "tab " << c.startTab << " row " << c.row);
        g_ManualTab = 0;
        g_ManualPosition = 0;
        OpenPage();
        ASSERT_EQ(Contents(), kThreeChapters);
        if (c.startTab == 1)
            ClickTab(1);
        ASSERT_TRUE(driver.DoubleClick(page->GetContents(), RowPoint(c.row)));
        CPdfViewer& viewer = page->GetViewer();
        // The double click switches to tab 0, and g_ManualTab records that.
        driver.WaitUntil([&] { return g_ManualTab == 0 && GuiDriver::IsVisible(&viewer); }, "the manual shown");
        EXPECT_EQ(page->GetTabs()->GetCurSel(), 0);
        EXPECT_FALSE(GuiDriver::IsVisible(&page->GetNotes()));
        ASSERT_GT(viewer.GetShownHeight(), 0);
        // The expected scroll is one shown page height for each page before the target, capped at
        // the scroll maximum: with a height of 900, page 4 gives 2700 unless the maximum is lower.
        const int expected = std::min(viewer.GetScrollMaximum(), viewer.GetShownHeight() * (c.page - 1));
        EXPECT_EQ(viewer.GetScrollPosition(), expected);
        ClosePage();
    }
}

TEST_F(HandbuchDlgTest, ALanguageWithoutItsOwnFilesShowsTheGermanOnes)
{
    struct Case {
        const char* name;
        int language;
        bool englishFiles;
        const char* notesLine;
        int pages;
    };
    // The German manual has three pages and the English one has one, so the page count shows which
    // file was loaded. Language 3 never gets files of its own and falls back to the German ones.
    const std::vector<Case> cases = {
        {"German", 0, true, "Deutsch", 3},
        {"English with its files", 2, true, "English", 1},
        {"English without its files", 2, false, "Deutsch", 3},
        {"French, never written", 3, true, "Deutsch", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteManual(ManualFile("de"), 3, {{"Start", 1}}));
        WriteFile(NotesFile("de"), kBom + "Deutsch\n");
        // The English files are removed in every round, so files from an earlier case cannot
        // answer for a later one.
        std::filesystem::remove(ManualFile("com"));
        std::filesystem::remove(NotesFile("com"));
        if (c.englishFiles) {
            ASSERT_TRUE(WriteManual(ManualFile("com"), 1, {{"Start", 1}}));
            WriteFile(NotesFile("com"), kBom + "English\n");
        }
        SetLanguage(c.language);
        OpenPage();
        ASSERT_EQ(page->GetNotes().GetLineCount(), 1);
        EXPECT_EQ(page->GetNotes().GetLine(0), c.notesLine);
        EXPECT_EQ(page->GetViewer().GetPageCount(), c.pages);
        ClosePage();
        // Language 0 is set back before the next case writes its files.
        SetLanguage(0);
    }
}

TEST_F(HandbuchDlgTest, ARecreatedPageComesBackOnTheSameTabAndPlace)
{
    ASSERT_TRUE(WriteManual(ManualFile("de"), 6, kThreeChapters));
    WriteFile(NotesFile("de"), kBom + "Neu\n");
    struct Case {
        int tab;
        int wheelNotches;
    };
    // Each case is the tab to reopen on and the number of wheel notches scrolled down first.
    for (const Case& c : {Case{0, 0}, Case{0, 10}, Case{0, 25}, Case{1, 0}}) {
        SCOPED_TRACE(testing::Message() << "tab " << c.tab << ", " << c.wheelNotches << " notches");
        g_ManualTab = 0;
        g_ManualPosition = 0;
        OpenPage();
        CPdfViewer* viewer = &page->GetViewer();
        for (int i = 0; i < c.wheelNotches; ++i)
            ASSERT_TRUE(driver.Wheel(viewer, -120));
        driver.WaitUntilIdle();
        const int position = viewer->GetScrollPosition();
        // Each notch of -120 scrolls 24 units: 10 notches give 240, 25 give 600, capped at the
        // maximum.
        EXPECT_EQ(position, std::min(viewer->GetScrollMaximum(), 24 * c.wheelNotches));
        if (c.tab == 1)
            ClickTab(1);
        ReopenPage();
        EXPECT_EQ(page->GetTabs()->GetCurSel(), c.tab);
        EXPECT_EQ(GuiDriver::IsVisible(&page->GetViewer()), c.tab == 0);
        EXPECT_EQ(GuiDriver::IsVisible(&page->GetNotes()), c.tab == 1);
        // The scroll position is checked only on the manual tab, where the viewer shows.
        if (c.tab == 0) {
            EXPECT_EQ(page->GetViewer().GetScrollPosition(), position);
        }
        ClosePage();
    }
}

TEST_F(HandbuchDlgTest, ReleaseNotesFilesOfNothingOrOneTagShowWithoutScrolling)
{
    struct Case {
        const char* name;
        std::string bytes;
        int lines;
    };
    // An empty file or one holding only the mark gives no lines; a lone tag, a rule or an empty
    // line gives one. Every case fits the view, so the maximum is 0 and a notch leaves the first
    // line at 0.
    const std::vector<Case> cases = {
        {"empty", "", 0},
        {"only the mark", kBom, 0},
        {"one heading tag", kBom + "<h1>", 1},
        {"one rule", kBom + "<line>\n", 1},
        {"one empty line", kBom + "\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(NotesFile("de"), c.bytes);
        g_ManualTab = 1;
        OpenPage();
        CReportCtrl& notes = page->GetNotes();
        EXPECT_EQ(notes.GetLineCount(), c.lines);
        EXPECT_EQ(notes.GetScrollMaximum(), 0);
        ASSERT_TRUE(driver.Wheel(&notes, -120));
        driver.WaitUntilIdle();
        EXPECT_EQ(notes.GetFirstVisibleLine(), 0);
        ClosePage();
    }
}

TEST_F(HandbuchDlgTest, TheReleaseNotesScrollToTheirLastLine)
{
    std::string bytes = kBom;
    // Eighty numbered lines are more than the view shows, so the notes can scroll.
    for (int i = 1; i <= 80; ++i)
        bytes += "Zeile " + std::to_string(i) + "\n";
    WriteFile(NotesFile("de"), bytes);
    g_ManualTab = 1;
    OpenPage();
    CReportCtrl& notes = page->GetNotes();
    ASSERT_GT(notes.GetScrollMaximum(), 0);
    // A hundred notches are more than enough; scrolling stops at the maximum rather than going
    // past it.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(driver.Wheel(&notes, -120));
    driver.WaitUntilIdle();
    // The scroll bar runs to the maximum; so does the first visible line.
    EXPECT_EQ(notes.GetFirstVisibleLine(), notes.GetScrollMaximum());
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(driver.Wheel(&notes, 120));
    driver.WaitUntilIdle();
    EXPECT_EQ(notes.GetFirstVisibleLine(), 0);
}

// Down, Up and the wheel as the user gives them. No line of the notes is ever
// selectable in the program; the cases with one check the selection's rules.
TEST_F(HandbuchDlgTest, TheKeysAndTheWheelMoveTheReleaseNotes)
{
    std::string bytes = kBom;
    for (int i = 1; i <= 80; ++i)
        bytes += "Zeile " + std::to_string(i) + "\n";
    WriteFile(NotesFile("de"), bytes);

    enum Input { down, up, wheelDown, wheelUp };
    struct Case {
        const char* name;
        int selectable; // a line made selectable, -1 none
        bool selectIt;  // clicked first, after scrolling to the end
        int startLine;  // first visible line reached by Down presses (-1: the end)
        Input input;
        int firstLine;  // expected; -1: the maximum
        int selected;
    };
    const std::vector<Case> cases = {
        {"Down without a selectable line scrolls one line", -1, false, 0, down, 1, -1},
        {"Up scrolls one line back", -1, false, 5, up, 4, -1},
        {"Up at the top stays", -1, false, 0, up, 0, -1},
        {"Down at the end stays", -1, false, -1, down, -1, -1},
        {"Down selects the next selectable line", 2, false, 0, down, 0, 2},
        {"Down on the last line does nothing", 79, true, -1, down, -1, 79},
        {"Up from the last line selects the selectable one above it", 79, true, -1, up, -1, 78},
        {"a wheel notch down scrolls one line", -1, false, 3, wheelDown, 4, -1},
        {"a wheel notch up scrolls one line back", -1, false, 3, wheelUp, 2, -1},
        {"the wheel stops at the end", -1, false, -1, wheelDown, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ManualTab = 1;
        OpenPage();
        CReportCtrl& notes = page->GetNotes();
        ASSERT_EQ(notes.GetLineCount(), 80);
        const int maximum = notes.GetScrollMaximum();
        ASSERT_GT(maximum, 10);
        // m_selectable holds one flag per line; setting one makes that line selectable.
        if (c.selectable >= 0)
            notes.m_selectable.SetAt(c.selectable, 1);
        // A start of -1 means the end, reached with a hundred notches; otherwise Down is pressed
        // startLine times, one line each.
        for (int i = 0; c.startLine < 0 && i < 100; ++i)
            ASSERT_TRUE(driver.Wheel(&notes, -120));
        for (int i = 0; i < c.startLine; ++i)
            ASSERT_TRUE(driver.Key(&notes, VK_DOWN));
        driver.WaitUntilIdle();
        ASSERT_EQ(notes.GetFirstVisibleLine(), c.startLine < 0 ? maximum : c.startLine);
        if (c.selectIt) {
            // The line's row on the screen, from the text area's top.
            int y = 15;
            for (int i = notes.GetFirstVisibleLine(); i < c.selectable; ++i)
                y += notes.GetRowHeights()[static_cast<size_t>(i)];
            ASSERT_TRUE(driver.Click(&notes, CPoint(60, y + notes.GetRowHeights()[static_cast<size_t>(c.selectable)] / 2)));
            driver.WaitUntilIdle();
            ASSERT_EQ(notes.m_selectedLine, c.selectable);
            // For the Up case, the line above is made selectable only after the click, so Up moves
            // the selection from 79 to 78.
            if (c.input == up)
                notes.m_selectable.SetAt(c.selectable - 1, 1);
        }
        switch (c.input) {
        case down: ASSERT_TRUE(driver.Key(&notes, VK_DOWN)); break;
        case up: ASSERT_TRUE(driver.Key(&notes, VK_UP)); break;
        case wheelDown: ASSERT_TRUE(driver.Wheel(&notes, -120)); break;
        case wheelUp: ASSERT_TRUE(driver.Wheel(&notes, 120)); break;
        }
        driver.WaitUntilIdle();
        // -1 in the table stands for the scroll maximum.
        EXPECT_EQ(notes.GetFirstVisibleLine(), c.firstLine < 0 ? maximum : c.firstLine);
        EXPECT_EQ(notes.m_selectedLine, c.selected);
        ClosePage();
    }
}

// The manual's pages stand on light grey, without a frame around the viewer, on
// a page painted in its panel colour.
TEST_F(HandbuchDlgTest, TheManualsPagesStandOnGreyInABorderlessViewer)
{
    ASSERT_TRUE(WriteManual(ManualFile("de"), 2, kThreeChapters));
    OpenPage(1400, 700);
    CPdfViewer& viewer = page->GetViewer();
    // The viewer has no WS_BORDER style, so it draws no frame.
    EXPECT_EQ(viewer.GetStyle() & WS_BORDER, 0u);
    CRect client;
    viewer.GetClientRect(&client);
    ASSERT_GT(client.Width(), 900); // wider than a page, so grey shows beside it
    // The shown page is narrower than the client area, which leaves grey margins on both sides.
    ASSERT_LT(viewer.GetShownWidth(), client.Width());
    const CPoint origin = viewer.GetPageOrigin(0);
    // With origin.x above 20, both sample points lie at least 10 pixels inside the margins, on the
    // left and, mirrored, on the right.
    ASSERT_GT(origin.x, 20);
    EXPECT_EQ(Platform::GrabPixel(&viewer, origin.x / 2, client.Height() / 2), 0xEBEBEBu);
    EXPECT_EQ(Platform::GrabPixel(&viewer, client.right - origin.x / 2, client.Height() / 2), 0xEBEBEBu);
    // Around the tab strip and between the list and the viewer the page shows
    // its own panel colour.
    CRect pageClient;
    page->GetClientRect(&pageClient);
    CRect contents;
    page->GetContents()->GetWindowRect(&contents);
    page->ScreenToClient(&contents);
    // GetThemeColor(0) is the panel colour: it is sampled near both top corners, above the tab
    // strip, and 2 pixels right of the contents list.
    EXPECT_EQ(Platform::GrabPixel(page, pageClient.right - 5, 3), GetThemeColor(0));
    EXPECT_EQ(Platform::GrabPixel(page, 5, 3), GetThemeColor(0));
    EXPECT_EQ(Platform::GrabPixel(page, contents.right + 2, pageClient.Height() / 2), GetThemeColor(0));
    // The page itself stays white.
    const int y = std::min(origin.y + viewer.GetShownHeight() * 3 / 4, client.Height() - 5);
    EXPECT_EQ(Platform::GrabPixel(&viewer, origin.x + viewer.GetShownWidth() / 2, y), 0xFFFFFFu);
}

TEST_F(HandbuchDlgTest, TheTagsOfACellSetHowItDraws)
{
    struct Case {
        const char* cell;
        const char* text;
        int size;
        BOOL bold;
        COLORREF color;
        BOOL span;
        BOOL fill;
        int rule;
    };
    // The default colour given to ParseCell; cells without a colour tag keep it.
    const COLORREF text = 0x1E1E1E;
    // Tags may come before or after the text and are removed from it. h1 gives 120 and small 80,
    // and h1 wins when both are given. With both blue and red the result is red. <2> sets span,
    // <fill> sets fill, and <line> and <dotted> choose the rule.
    const std::vector<Case> cases = {
        {"plain", "plain", 100, FALSE, text, FALSE, FALSE, CReportCtrl::ruleNone},
        {"<h1>Titel", "Titel", 120, FALSE, text, FALSE, FALSE, CReportCtrl::ruleNone},
        {"<small>klein", "klein", 80, FALSE, text, FALSE, FALSE, CReportCtrl::ruleNone},
        {"<small><h1>beides", "beides", 120, FALSE, text, FALSE, FALSE, CReportCtrl::ruleNone},
        {"fett<b>", "fett", 100, TRUE, text, FALSE, FALSE, CReportCtrl::ruleNone},
        {"<red>rot", "rot", 100, FALSE, 0x0000C0, FALSE, FALSE, CReportCtrl::ruleNone},
        {"<blue><red>rot zuerst", "rot zuerst", 100, FALSE, 0x0000C0, FALSE, FALSE, CReportCtrl::ruleNone},
        {"<blue>blau", "blau", 100, FALSE, 0x993300, FALSE, FALSE, CReportCtrl::ruleNone},
        {"<green>gr\xFCn", "gr\xFCn", 100, FALSE, 0x148200, FALSE, FALSE, CReportCtrl::ruleNone},
        {"<gray>grau", "grau", 100, FALSE, 0x464646, FALSE, FALSE, CReportCtrl::ruleNone},
        {"<2>mitte", "mitte", 100, FALSE, text, TRUE, FALSE, CReportCtrl::ruleNone},
        {"<fill>", "", 100, FALSE, text, FALSE, TRUE, CReportCtrl::ruleNone},
        {"<line>", "", 100, FALSE, text, FALSE, FALSE, CReportCtrl::ruleSolid},
        {"<dotted>", "", 100, FALSE, text, FALSE, FALSE, CReportCtrl::ruleDotted},
        {"<b><h1><blue>4.06", "4.06", 120, TRUE, 0x993300, FALSE, FALSE, CReportCtrl::ruleNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        // A base size of 100 makes the sizes easy to read: 120 for h1, 80 for small.
        const CReportCtrl::CellStyle s = CReportCtrl::ParseCell(c.cell, 100, text);
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.size, c.size);
        EXPECT_EQ(s.bold, c.bold);
        EXPECT_EQ(s.color, c.color);
        EXPECT_EQ(s.span, c.span);
        EXPECT_EQ(s.fill, c.fill);
        EXPECT_EQ(s.rule, c.rule);
    }

    // Laid out: a heading row is taller than a text row, a rule row and an empty
    // row are low, and columns follow their longest cell.
    WriteFile(NotesFile("de"), kBom + "<h1>Neuerungen\nText\n<line>\n\nkurz\tein viel l\xC3\xA4ngerer Text\nein l\xC3\xA4ngerer\tx\n");
    // The file has six lines: a heading, text, a rule, an empty line and two tab-separated rows.
    // The rule and the empty line get the same low height.
    g_ManualTab = 1;
    OpenPage();
    CReportCtrl& notes = page->GetNotes();
    const std::vector<int>& rows = notes.GetRowHeights();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_GT(rows[0], rows[1]);
    EXPECT_LT(rows[2], rows[1]);
    EXPECT_EQ(rows[2], rows[3]);
    // The tab-separated rows give two columns.
    const std::vector<int>& columns = notes.GetColumnWidths();
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_GT(columns[1], 0);
}

TEST_F(HandbuchDlgTest, PrintingTheNotesPutsTheirLinesOnPages)
{
    // A heading, a rule and 120 two-cell lines make 122 lines in the notes, of which exactly one
    // is a rule.
    std::string bytes = kBom + "<h1>Neuerungen\n<line>\n";
    for (int i = 1; i <= 120; ++i)
        bytes += "4." + std::to_string(i) + "\tEine \xC3\x84nderung\n";
    WriteFile(NotesFile("de"), bytes);
    ASSERT_TRUE(WriteManual(ManualFile("de"), 2, kThreeChapters));

    g_ManualTab = 1;
    OpenPage();
    CReportCtrl& notes = page->GetNotes();
    // The notes are printed once without a title and once with a two-line title; the first text is
    // the title's first line or, without a title, the heading.
    for (const char* title : {"", "Tolvane4\nNeuerungen"}) {
        SCOPED_TRACE(title);
        CPrintDocument doc;
        // With margins of 10 on every side, each text element must stay at least 100 units from
        // the top and the bottom of the 2970-unit page.
        notes.PrintToDocument(doc, 10, 10, 10, 10, FALSE, title);
        std::vector<std::string> texts;
        int lines = 0;
        for (int i = 0; i < doc.GetElementCount(); ++i) {
            CPrintElement* e = doc.GetElement(i);
            if (!e->m_text.IsEmpty())
                texts.emplace_back(e->m_text.GetString());
            if (e->m_kind == elementLine) {
                ++lines;
                // The rule is printed in this colour with a pen width of 3.
                EXPECT_EQ(e->m_color, 0x464646u);
                EXPECT_EQ(e->m_penWidth, 3);
            }
            if (e->m_kind == elementText) {
                EXPECT_GE(e->m_y1, 100);
                EXPECT_LE(e->m_y2, 2970 - 100);
            }
        }
        EXPECT_EQ(lines, 1);
        EXPECT_GE(doc.GetPageCount(), 2);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front(), *title ? "Tolvane4" : "Neuerungen");
        // The last text is the second cell of the last line; the UTF-8 letter from the file
        // arrives as the single byte the control holds.
        EXPECT_EQ(texts.back(), "Eine \xC4nderung");
        // The title goes again: the notes keep their own lines.
        EXPECT_EQ(notes.GetLineCount(), 122);
    }

    // The print command of the page prints the notes on the chosen printer.
    const std::string printed = dir + "/printed.pdf";
    // Printing goes to a file instead of a printer. The hook answers the print dialog with OK and
    // counts how often it was shown.
    Platform::SetPrintToFileForTests(CString(printed.c_str()));
    int dialogs = 0;
    const Platform::PrintDialogHook old = Platform::SetPrintDialogHook([&](PRINTDLG&, DEVMODE&) {
        ++dialogs;
        return static_cast<INT_PTR>(IDOK);
    });
    // Posted rather than sent, so the page handles the command from the message loop while the
    // test polls for the file.
    page->PostMessage(WM_COMMAND, ID_RECEIPT_PRINT, 0);
    driver.WaitUntil([&] { return std::filesystem::exists(printed) && std::filesystem::file_size(printed) > 0; },
                     "the notes printed");
    // The previous hook is restored so later tests get the normal dialog.
    Platform::SetPrintDialogHook(old);
    EXPECT_EQ(dialogs, 1);
}

TEST_F(HandbuchDlgTest, HostileReleaseNotesShowWhatTheyCan)
{
    struct Case {
        const char* name;
        std::function<void(const std::string&)> write;
        int lines;
        std::string firstLine;
    };
    // Caps keep reading bounded. A megabyte line is cut to kMaxLineLength, and 500000 lines are
    // cut to kMaxLines. In UTF-8, a NUL ends the text of its line ("eins" stays, "zwei" goes). In
    // UTF-16, the NUL unit is dropped and "ab" remains.
    const std::vector<Case> cases = {
        {"a line of a megabyte",
         [](const std::string& p) { WriteFile(p, kBom + std::string(1 << 20, 'x') + "\nzwei\n"); }, 2,
         std::string(CReportCtrl::kMaxLineLength, 'x')},
        {"fifty megabytes of lines",
         [](const std::string& p) {
             std::ofstream f(p, std::ios::binary);
             // 99 letters and a newline make 100 bytes; 500000 of them make 50 million bytes, with
             // no byte order mark.
             const std::string line(99, 'a');
             for (int i = 0; i < 500000; ++i)
                 f << line << '\n';
         },
         CReportCtrl::kMaxLines, std::string(99, 'a')},
        {"NUL bytes", [](const std::string& p) { WriteFile(p, std::string("eins\0zwei\ndrei\n", 15)); }, 2, "eins"},
        {"UTF-16 with NUL units",
         [](const std::string& p) { WriteFile(p, std::string("\xFF\xFE" "a\0\0\0b\0\n\0", 10)); }, 1, "ab"},
        {"no file", [](const std::string& p) { std::filesystem::remove(p); }, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.write(NotesFile("de"));
        g_ManualTab = 1;
        // Timing starts before the page opens, so it covers reading the file as well.
        const auto start = std::chrono::steady_clock::now();
        OpenPage();
        CReportCtrl& notes = page->GetNotes();
        EXPECT_EQ(notes.GetLineCount(), c.lines);
        if (c.lines > 0) {
            // Length and start only: a failure should not print a megabyte.
            const std::string first = notes.GetLine(0).GetString();
            EXPECT_EQ(first.size(), c.firstLine.size());
            EXPECT_EQ(first.substr(0, 8), c.firstLine.substr(0, 8));
        }
        // One wheel message carries five notches.
        ASSERT_TRUE(driver.Wheel(&notes, -120 * 5));
        driver.WaitUntilIdle();
        EXPECT_LE(notes.GetFirstVisibleLine(), notes.GetScrollMaximum());
        // Generous: bounded reading, not speed, is what counts here.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
        ClosePage();
    }
}

TEST_F(HandbuchDlgTest, ScreenshotsOfBothTabs)
{
    // The files the build made lie in bin/manual, beside the picture folder. Copy errors are
    // ignored, and only the manual is generated if it is missing.
    const std::filesystem::path built = std::filesystem::path(GuiDriver::PictureFolder()).parent_path() / "bin" / "manual";
    for (const char* name : {"manual_de.pdf", "update_de.txt"}) {
        std::error_code ec;
        std::filesystem::copy_file(built / name, dir + "/manual/" + name, ec);
    }
    if (!std::filesystem::exists(dir + "/manual/manual_de.pdf")) {
        ASSERT_TRUE(WriteManual(ManualFile("de"), 3, kThreeChapters));
    }
    OpenPage(1100, 720);
    // Tab 0 is clicked too, even though the page opens on it.
    for (int tab : {0, 1}) {
        ClickTab(tab);
        driver.WaitUntilIdle();
        const std::string path = GuiDriver::PictureFolder() + (tab == 0 ? "/manual-page-manual.png" : "/manual-page-updates.png");
        EXPECT_TRUE(GuiDriver::GrabWindow(frame.get(), path)) << path;
    }
}

} // namespace

namespace {

// The build puts the manual and the release notes where the program looks: in
// manual/ beside the executable (the program folder of the running program).
TEST_F(HandbuchDlgTest, TheBuiltManualAndNotesLieWhereTheProgramLooks)
{
    // With the program folder set to the executable's folder, ManualPath and NotesPath point at
    // the built files for languages 0 and 2.
    SetProgramFolder(Platform::GetExecutableFolder());
    for (int language : {0, 2}) {
        SCOPED_TRACE(language);
        SetLanguage(language);
        const std::string manual = CHandbuchDlg::ManualPath().GetString();
        const std::string notes = CHandbuchDlg::NotesPath().GetString();
        const std::string code = language == 0 ? "de" : "com";
        EXPECT_EQ(std::filesystem::path(manual).filename(), "manual_" + code + ".pdf");
        EXPECT_EQ(std::filesystem::path(notes).filename(), "update_" + code + ".txt");
        EXPECT_TRUE(std::filesystem::exists(manual)) << manual;
        EXPECT_TRUE(std::filesystem::exists(notes)) << notes;
    }
    SetLanguage(0);
}

} // namespace
