// The program's start and end as a user meets them.
#include "ProgramTestSupport.h"

#include "app/frame/MainChildFrame.h"
#include "app/frame/NewFrame.h"
#include "platform/core/Process.h"
#include "records/Titel.h"

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace programtest;
using Platform::GuiDriver;

namespace {

std::string ProgramPath() { return std::string(Platform::GetExecutableFolder().GetString()) + "receipts"; }

struct RunResult {
    int exitCode = -1;
    std::string output;
};

// Runs the real program with the arguments, its output on a pipe; no display.
RunResult RunReceipts(const std::vector<std::string>& args, const std::vector<std::string>& env = {})
{
    int out[2];
    if (::pipe(out) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("QT_QPA_PLATFORM");
        for (const std::string& e : env)
            ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv{const_cast<char*>("receipts")};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(ProgramPath().c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    RunResult r;
    char buf[512];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
        r.output.append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace

TEST_F(ProgramTest, TheVersionDumpPrintsTheVersionAndOpensNoWindow)
{
    const std::string versionFolder = m_home + "/out";
    std::filesystem::create_directories(versionFolder);
    const struct {
        const char* name;
        std::vector<std::string> args;
    } rows[] = {
        {"version", {"/version"}},
        {"any case", {"/VERSION"}},
        {"wins over the import", {"/import:/tmp/x.txt", "/Version"}},
        {"needs no data folder", {"/version", "/base:/proc/no-data-folder-here"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(versionFolder + "/version.htm");
        std::vector<std::string> args = row.args;
        args.push_back("/base:" + m_base);
        // Without any display: the dump needs none.
        const RunResult r = RunReceipts(args, {"TOLVANE4_VERSION_DIR=" + versionFolder});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.output, "Version 406\n");
        EXPECT_EQ(ReadBytes(versionFolder + "/version.htm"), "406");
        EXPECT_FALSE(std::filesystem::exists(StorePath())) << "the dump touches no data";
    }
}

TEST_F(ProgramTest, AnImportRunEndsWithoutAMainWindow)
{
    // "/import" without a name cannot be read: the run ends at once with 0.
    const RunResult r = RunReceipts({"/import", "/base:" + m_base}, {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "");
}

// Data folders named with characters that 1252 lacks, from the real program's
// command line and from its home folder: its files land in exactly those
// folders, no "?" folder appears, and names that differ only there stay apart.
TEST_F(ProgramTest, DataFoldersNamedOutside1252AreThoseVeryFolders)
{
    const struct {
        const char* name;
        bool home; // the folder is HOME, else the base folder on the command line
    } rows[] = {
        {"Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", false},          // Polish
        {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", true},              // Cyrillic
        {"\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF", false},          // Japanese
        {"\xF0\x9F\x98\x80", true},                              // emoji
        {"\xC5\x82", true},                                        // a home named only "l with stroke"
        {"\xE6\x9D\x8E", false},                                  // two names that differ only
        {"\xE7\x8E\x8B", false},                                  // where 1252 has no character
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string folder = m_home + "/" + row.name;
        RunResult r;
        std::string data = folder;
        if (row.home) {
            std::filesystem::create_directories(folder);
            data = folder + "/.local/share/orvatek/tolvane4";
            r = RunReceipts({"/import"}, {"HOME=" + folder, "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "TOLVANE4_BASE=",
                                          "QT_QPA_PLATFORM=offscreen"});
        } else {
            r = RunReceipts({"/import", "/base:" + folder}, {"TOLVANE4_BASE=", "QT_QPA_PLATFORM=offscreen"});
        }
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(ReadBytes(data + "/daten/tolvane.vdt").size(), 768u);
        EXPECT_TRUE(std::filesystem::is_directory(data + "/bilder"));
    }
    size_t folders = 0;
    for (const auto& e : std::filesystem::directory_iterator(m_home))
        folders += e.is_directory() && e.path().filename() != "run" ? 1 : 0;
    EXPECT_EQ(folders, std::size(rows));
    for (const auto& e : std::filesystem::recursive_directory_iterator(m_home))
        EXPECT_EQ(e.path().filename().string().find('?'), std::string::npos) << e.path();
}

namespace {

CString g_importedFrom;
BOOL g_importConfirmed = FALSE;

// The user confirms (or not) a receipt of 12,50 from the import file.
BOOL ImportTwelveFifty(CTolvane& receipt, const CString& file, CWnd*)
{
    g_importedFrom = file;
    receipt.m_number = 7;
    receipt.m_gross = 1250;
    receipt.SetPayer("Import GmbH");
    receipt.SetDate(CDateValue(1, 6, 2026));
    return g_importConfirmed;
}

int StoredReceipts()
{
    int n = 0;
    CTolvane r;
    while (r.Next())
        ++n;
    return n;
}

} // namespace

// The import run ends with 1 only when the confirmed receipt was stored, and
// never opens the main window.
TEST_F(ProgramTest, AnImportRunEndsWithOneOnlyWhenTheReceiptWasStored)
{
    const struct {
        const char* name;
        BOOL confirmed;
        bool storeRefuses;
        int exitCode;
        int stored;
    } rows[] = {
        {"confirmed and stored", TRUE, false, 1, 1},
        {"cancelled", FALSE, false, 0, 0},
        {"confirmed, but the store refuses it", TRUE, true, 0, 0},
    };
    const ImportFileHook previous = SetImportFileHook(&ImportTwelveFifty);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(m_base);
        // A first start leaves the store with its standard titles.
        EXPECT_EQ(RunProgram([&](GuiDriver& d) { Exit(d); }), 0);
        if (row.storeRefuses)
            std::filesystem::permissions(StorePath(), std::filesystem::perms::owner_read,
                                         std::filesystem::perm_options::replace);
        g_importConfirmed = row.confirmed;
        g_importedFrom.Empty();
        CtolvaneApp app;
        app.SetArguments({CString(("/base:" + m_base).c_str()), "/import:", "/tmp/Von Kasse/Beleg.txt"});
        GuiDriver boxes(ReportToTest);
        EXPECT_EQ(AfxWinMain(), row.exitCode);
        // A refused store says so.
        EXPECT_EQ(boxes.MessageBoxes().size(), row.storeRefuses ? 1u : 0u);
        EXPECT_EQ(AfxGetMainWnd(), nullptr);
        EXPECT_EQ(g_importedFrom, "/tmp/Von Kasse/Beleg.txt");
        std::filesystem::permissions(StorePath(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace);
        g_VarBase.SetFileName(StorePath().c_str());
        EXPECT_EQ(StoredReceipts(), row.stored);
    }
    SetImportFileHook(previous);
}

TEST_F(ProgramTest, AFirstStartLeavesTwoStandardTitlesAndASecondStartChangesNothing)
{
    const int code = RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        d.Then([&] {
            EXPECT_EQ(GuiDriver::ListCount(List()), 0);
            EXPECT_EQ(Frame()->GetCurrentPageId(), PAGE_LIST);
        });
        Exit(d);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(m_boxes.empty()) << "a first start asks nothing";
    // The header block and one block for each of the two titles.
    const std::string first = ReadBytes(StorePath());
    EXPECT_EQ(first.size(), 768u);
    EXPECT_TRUE(std::filesystem::is_directory(m_base + "/bilder"));

    CTitel title;
    std::vector<int> ids;
    g_VarBase.SetFileName(StorePath().c_str());
    while (title.Next())
        ids.push_back(title.GetResourceId());
    EXPECT_EQ(ids, (std::vector<int>{246, 247}));

    EXPECT_EQ(RunProgram([&](GuiDriver& d) { Exit(d); }), 0);
    EXPECT_EQ(ReadBytes(StorePath()), first) << "a second start leaves the file byte for byte as it was";
}

TEST_F(ProgramTest, TheMainWindowShowsTheReceiptsOfTheCurrentMonth)
{
    StoreReceipts({{3, 6, 2026, 101, "Anna Schmidt", 11900},
                   {9, 6, 2026, 102, "B\xE4" "ckerei Korn", 4280},
                   {14, 6, 2026, 103, "Max Muster", 25000},
                   {28, 5, 2026, 100, "Vormonat GmbH", 1000}});
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        d.Then([&] {
            ASSERT_EQ(GuiDriver::ListCount(List()), 3);
            EXPECT_EQ(GuiDriver::ListCell(List(), 0, 2), "Anna Schmidt");
            EXPECT_EQ(GuiDriver::ListCell(List(), 2, 2), "Max Muster");
            EXPECT_TRUE(GuiDriver::Text(ListPage()->GetDlgItem(IDC_LIST_TITLE)).Find("Juni 2026") >= 0);
            d.Click(List(), CPoint(60, 50));
        });
        d.Then([&] {
            // A window the size of a laptop screen, as a person would see it.
            Frame()->ShowWindow(SW_RESTORE);
            Frame()->SetWindowPos(nullptr, 0, 0, 1280, 760, SWP_NOZORDER | SWP_NOACTIVATE);
        });
        d.ThenWaitUntilIdle();
        d.Then([&] { GuiDriver::GrabWindow(Frame(), GuiDriver::PictureFolder() + "/main-window.png"); });
        Exit(d);
    });
}

TEST_F(ProgramTest, ANewReceiptEnteredThroughTheTileIsListedAndStored)
{
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        d.Then([&] { EXPECT_TRUE(ClickTile(d, 32774)); });
        d.ThenWaitForDialog(132);
        d.Then([&] { d.Type(d.FindControl(1007), "119"); });
        d.ThenWaitUntil([&] { return GuiDriver::Text(d.FindControl(1007)) == "119"; }, "the gross typed");
        d.Then([&] { d.Click(d.FindControl(1009)); });
        d.Then([&] { d.Type(d.FindControl(1009), "Max Muster"); });
        d.ThenWaitUntil([&] { return GuiDriver::Text(d.FindControl(1009)) == "Max Muster"; }, "the payer typed");
        d.Then([&] {
            // Leaving the gross amount worked out the net amount and the words.
            EXPECT_EQ(GuiDriver::Text(d.FindControl(1003)), "<r>100,00 EUR ");
            EXPECT_TRUE(GuiDriver::Text(d.FindControl(1016)).Find("einhundertneunzehn") >= 0);
            GuiDriver::GrabWindow(d.ModalDialog(), GuiDriver::PictureFolder() + "/program-editor.png");
            d.Key(nullptr, VK_RETURN);
        });
        d.ThenWaitUntil([&] { return d.ModalDialog() == nullptr; }, "the editor closed");
        d.ThenWaitUntilIdle();
        d.Then([&] {
            ASSERT_EQ(GuiDriver::ListCount(List()), 1);
            EXPECT_EQ(GuiDriver::ListCell(List(), 0, 2), "Max Muster");
            EXPECT_EQ(GuiDriver::ListCell(List(), 0, 4), "119,00 EUR");
            EXPECT_EQ(GuiDriver::ListCell(List(), 0, 0), "15.06.2026");
            // The footer counts the new row and sums it.
            EXPECT_EQ(FooterText(2), "<h1>1 Tolvane");
            EXPECT_EQ(FooterText(4), "<h1>119,00 EUR");
        });
        Exit(d);
    });
    CTolvane r;
    g_VarBase.SetFileName(StorePath().c_str());
    ASSERT_TRUE(r.Next());
    EXPECT_EQ(r.GetPayer(), "Max Muster");
    EXPECT_EQ(r.m_gross, 11900);
    r.EndScan();
    (void)r.Next();
}

TEST_F(ProgramTest, PagesKeepAHistoryThatBackWalks)
{
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        d.Then([&] {
            EXPECT_FALSE(Tiles().GetItem(53262)->m_enabled) << "Back is off with an empty history";
            Frame()->PostMessage(WM_COMMAND, ID_SHOW_OPTIONS);
        });
        d.ThenWaitUntil([] { return Frame()->GetCurrentPageId() == PAGE_OPTIONS; }, "the options page");
        d.Then([] { Frame()->PostMessage(WM_COMMAND, ID_ZAL_MANUAL); });
        d.ThenWaitUntil([] { return Frame()->GetCurrentPageId() == PAGE_MANUAL; }, "the manual page");
        d.ThenWaitUntilIdle();
        d.Then([&] { EXPECT_TRUE(ClickTile(d, 53262)); });
        d.ThenWaitUntil([] { return Frame()->GetCurrentPageId() == PAGE_OPTIONS; }, "back to the options");
        d.ThenWaitUntilIdle();
        d.Then([&] { EXPECT_TRUE(ClickTile(d, 53262)); });
        d.ThenWaitUntil([] { return Frame()->GetCurrentPageId() == PAGE_LIST; }, "back to the list");
        d.ThenWaitUntilIdle();
        d.Then([&] {
            EXPECT_EQ(Frame()->GetHistory().GetSize(), 0);
            EXPECT_FALSE(Tiles().GetItem(53262)->m_enabled);
        });
        Exit(d);
    });
}

TEST_F(ProgramTest, ThePeriodChosenOnAnotherPageShowsTheList)
{
    StoreReceipts({{3, 2, 2026, 1, "Februar AG", 1000}});
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        d.Then([] { Frame()->PostMessage(WM_COMMAND, ID_SHOW_OPTIONS); });
        d.ThenWaitUntil([] { return Frame()->GetCurrentPageId() == PAGE_OPTIONS; }, "the options page");
        d.ThenWaitUntilIdle();
        d.Then([&] { EXPECT_TRUE(ClickTile(d, 32805)); });
        d.ThenWaitForDialog(24617);
        d.Then([&] {
            GuiDriver::GrabWindow(d.ModalDialog(), GuiDriver::PictureFolder() + "/program-period-dialog.png");
            CWnd* from = d.FindControl(49208);
            d.Click(from);
            d.Key(from, 'A', Platform::kControl);
            d.Type(from, "01.02.2026");
        });
        d.ThenWaitUntil([&] { return GuiDriver::Text(d.FindControl(49208)) == "01.02.2026"; }, "the from-date typed");
        d.Then([&] {
            CWnd* to = d.FindControl(49209);
            d.Click(to);
            d.Key(to, 'A', Platform::kControl);
            d.Type(to, "28.02.2026");
        });
        d.ThenWaitUntil([&] { return GuiDriver::Text(d.FindControl(49209)) == "28.02.2026"; }, "the dates typed");
        d.Then([&] { d.Click(d.FindControl(IDOK)); });
        d.ThenWaitUntil([] { return Frame()->GetCurrentPageId() == PAGE_LIST; }, "the list page");
        d.ThenWaitUntilIdle();
        d.Then([&] {
            EXPECT_EQ(GuiDriver::ListCount(List()), 1);
            EXPECT_TRUE(GuiDriver::Text(ListPage()->GetDlgItem(IDC_LIST_TITLE)).Find("Februar 2026") >= 0)
                << GuiDriver::Text(ListPage()->GetDlgItem(IDC_LIST_TITLE)).GetString();
            ASSERT_EQ(Frame()->GetHistory().GetSize(), 2);
            EXPECT_EQ(Frame()->GetHistory()[1], PAGE_OPTIONS);
        });
        Exit(d);
    });
}

TEST_F(ProgramTest, TheInstallersCloseRequestEndsTheProgramOnlyWithTheProductNumber)
{
    const int code = RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        d.Then([] { Frame()->PostMessage(g_MsgOrvatekId, 12); });
        d.ThenWaitUntilIdle();
        d.Then([] {
            ASSERT_NE(Frame(), nullptr) << "another number is ignored";
            Frame()->PostMessage(g_MsgOrvatekId, 13);
        });
    });
    EXPECT_EQ(code, 0);
    EXPECT_NE(g_MsgOrvatekId, 0u);
}

TEST_F(ProgramTest, ExitFromTheOptionsMenuEndsTheProgram)
{
    const int code = RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        d.Then([&] { EXPECT_TRUE(ClickTile(d, 32865)); });
        d.ThenWaitUntil([] { return Platform::OpenMenu::Levels() > 0; }, "the options menu");
        d.Then([] { EXPECT_TRUE(Platform::OpenMenu::ChooseCommand(53256)); });
    });
    EXPECT_EQ(code, 0);
}

TEST_F(ProgramTest, TheAboutTileShowsTheVersion)
{
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        d.Then([&] { EXPECT_TRUE(ClickTile(d, 57664)); });
        d.ThenWaitForDialog(24612);
        d.Then([&] {
            EXPECT_TRUE(GuiDriver::Text(d.FindControl(49170)).Find("Version 4.06") >= 0);
            GuiDriver::GrabWindow(d.ModalDialog(), GuiDriver::PictureFolder() + "/program-about-box.png");
            d.Click(d.FindControl(IDOK));
        });
        d.ThenWaitUntil([&] { return d.ModalDialog() == nullptr; }, "the about box closed");
        Exit(d);
    });
}

TEST_F(ProgramTest, ASecondStartOnTheSameDataHandsOverAndEnds)
{
    pid_t second = -1;
    int secondStatus = -1;
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        d.Then([&] {
            second = ::fork();
            if (second == 0) {
                ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
                const std::string base = "/base:" + m_base;
                ::execl(ProgramPath().c_str(), "receipts", base.c_str(), static_cast<char*>(nullptr));
                ::_exit(127);
            }
        });
        d.ThenWaitUntil(
            [&] { return second > 0 && ::waitpid(second, &secondStatus, WNOHANG) == second; },
            "the second copy ended", 20000);
        d.Then([&] {
            EXPECT_TRUE(WIFEXITED(secondStatus));
            EXPECT_EQ(WEXITSTATUS(secondStatus), 0);
            EXPECT_NE(Frame(), nullptr) << "the first copy runs on";
        });
        Exit(d);
    });
}

namespace {

// The real program started offscreen on the test's folders; its pid.
pid_t StartReceipts(const std::string& base, const std::string& home)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        const std::string arg = "/base:" + base;
        ::execl(ProgramPath().c_str(), "receipts", arg.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// The main window of a running copy on that base folder, seen from here; null while none.
bool RunningCopyFound(const std::string& base)
{
    using namespace Platform::Win;
    const CString cls = CtolvaneApp::FrameClassName(CString((base + "/").c_str()));
    return InstanceChannel::Find(cls, nullptr).has_value();
}

bool WaitFor(const std::function<bool()>& done, int ms = 20000)
{
    for (int waited = 0; waited < ms; waited += 20) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

bool PostToRunningCopy(const std::string& base, UINT message, WPARAM wParam)
{
    using namespace Platform::Win;
    const auto w = InstanceChannel::Find(CtolvaneApp::FrameClassName(CString((base + "/").c_str())), nullptr);
    return w && InstanceChannel::Post(*w, message, wParam, 0);
}

} // namespace

// The options page's exit-and-restart (after a restore) ends the copy and starts
// the same executable on the same data again.
TEST_F(ProgramTest, ExitAndRestartStartsTheProgramAgainOnTheSameData)
{
    const pid_t first = StartReceipts(m_base, m_home);
    ASSERT_TRUE(WaitFor([&] { return RunningCopyFound(m_base); })) << "the first copy's window";
    ASSERT_TRUE(PostToRunningCopy(m_base, WM_COMMAND, ID_APP_EXIT_RESTART));
    int status = 0;
    ASSERT_TRUE(WaitFor([&] { return ::waitpid(first, &status, WNOHANG) == first; })) << "the first copy ended";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(WaitFor([&] { return RunningCopyFound(m_base); })) << "a new copy runs on the same data";
    // The installer's close request ends the new copy.
    const UINT closeRequest = ::RegisterWindowMessage("MSG_ORVATEK");
    ASSERT_TRUE(PostToRunningCopy(m_base, closeRequest, 13));
    EXPECT_TRUE(WaitFor([&] { return !RunningCopyFound(m_base); })) << "the new copy ended";
}

// A copy that was killed leaves nothing behind that keeps the next start from
// opening its window.
TEST_F(ProgramTest, AStartAfterACrashedCopyOpensItsWindow)
{
    const pid_t crashed = StartReceipts(m_base, m_home);
    ASSERT_TRUE(WaitFor([&] { return RunningCopyFound(m_base); }));
    ::kill(crashed, SIGKILL);
    ::waitpid(crashed, nullptr, 0);
    const pid_t next = StartReceipts(m_base, m_home);
    ASSERT_TRUE(WaitFor([&] { return RunningCopyFound(m_base); })) << "the next start's window";
    int status = 0;
    EXPECT_EQ(::waitpid(next, &status, WNOHANG), 0) << "the next start runs";
    const UINT closeRequest = ::RegisterWindowMessage("MSG_ORVATEK");
    ASSERT_TRUE(PostToRunningCopy(m_base, closeRequest, 13));
    EXPECT_TRUE(WaitFor([&] { return ::waitpid(next, &status, WNOHANG) == next; }));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Two starts at the same moment, before either shows its window: one of them
// hands over and ends, the other runs.
TEST_F(ProgramTest, TwoStartsAtOnceLeaveOneRunningCopy)
{
    pid_t copies[] = {StartReceipts(m_base, m_home), StartReceipts(m_base, m_home)};
    // Copies still running when the test fails go with it.
    struct KillLeftOver {
        pid_t* pids;
        ~KillLeftOver()
        {
            for (int i = 0; i < 2; ++i)
                if (pids[i] > 0 && ::waitpid(pids[i], nullptr, WNOHANG) == 0) {
                    ::kill(pids[i], SIGKILL);
                    ::waitpid(pids[i], nullptr, 0);
                }
        }
    } killLeftOver{copies};
    int status = 0;
    pid_t ended = -1;
    ASSERT_TRUE(WaitFor([&] {
        for (pid_t& p : copies)
            if (p > 0 && ::waitpid(p, &status, WNOHANG) == p) {
                ended = p;
                p = -1;
            }
        return ended > 0;
    })) << "one copy ended";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    pid_t& running = copies[0] > 0 ? copies[0] : copies[1];
    ASSERT_TRUE(WaitFor([&] { return RunningCopyFound(m_base); })) << "the other copy's window";
    EXPECT_EQ(::waitpid(running, &status, WNOHANG), 0) << "the other copy runs";
    const UINT closeRequest = ::RegisterWindowMessage("MSG_ORVATEK");
    ASSERT_TRUE(PostToRunningCopy(m_base, closeRequest, 13));
    EXPECT_TRUE(WaitFor([&] { return ::waitpid(running, &status, WNOHANG) == running; }));
    running = -1;
}

// The start-up checks: the update check is due three days on after a start,
// unless the setting "AutoUpdateService" is 0; nothing downloaded is started.
TEST_F(ProgramTest, TheStartSchedulesTheNextUpdateCheckUnlessItIsOff)
{
    const struct {
        const char* name;
        const char* settings;
        bool scheduled;
    } rows[] = {
        {"no setting", "", true},
        {"on", "[GLOBAL]\r\nAutoUpdateService=1\r\n", true},
        {"off", "[GLOBAL]\r\nAutoUpdateService=0\r\n", false},
        {"a check not yet due stays", "[GLOBAL]\r\nupdatecheck=20.06.2026\r\n", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(m_base);
        std::filesystem::create_directories(m_base + "/daten");
        std::ofstream(m_base + "/daten/data.ini", std::ios::binary) << row.settings;
        EXPECT_EQ(RunProgram([&](GuiDriver& d) { Exit(d); }), 0);
        const std::string ini = ReadBytes(m_base + "/daten/data.ini");
        EXPECT_EQ(ini.find("updatecheck=18.06.2026") != std::string::npos, row.scheduled) << ini;
    }
    // The profile keeps the program's folder of data.
    EXPECT_NE(ReadBytes(m_home + "/registry.ini").find(m_base), std::string::npos);
}
