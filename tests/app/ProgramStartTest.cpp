// The program's start and end as a user meets them.
#include "ProgramTestSupport.h"

#include "common/SmallFileSystem.h"

#include "app/frame/MainChildFrame.h"
#include "app/frame/NewFrame.h"
#include "app/pages/SuchenDlg.h"
#include "platform/core/Process.h"
#include "records/Titel.h"
#include "ui/markup/DarkWnd.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace programtest;
using Platform::GuiDriver;

namespace {

// Appends the name directly to the folder's string, so the folder that GetExecutableFolder returns
// must already end with a separator.
std::string ProgramPath() { return std::string(Platform::GetExecutableFolder().GetString()) + "receipts"; }

// exitCode stays -1 when the pipe cannot be made or the child does not exit normally; output
// gathers everything the child wrote to standard output.
struct RunResult {
    int exitCode = -1;
    std::string output;
};

// Another copy of the program started offscreen on the base folder, in this
// test's environment; its pid.
pid_t StartAnotherCopy(const std::string& base)
{
    // The offscreen platform is set only in the child, so the test process's own environment stays
    // as it was.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const std::string arg = "/base:" + base;
        ::execl(ProgramPath().c_str(), "receipts", arg.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The child is not reaped here: the caller must collect it with waitpid. A failed fork returns
    // -1.
    return pid;
}

// Runs the real program with the arguments, its output on a pipe (its errors
// into errorFile when one is named); no display.
RunResult RunReceipts(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                      const std::string& errorFile = "")
{
    // out[1] becomes the child's standard output and out[0] is read by the parent.
    int out[2];
    // If the pipe fails, a default RunResult comes back, with exit code -1 and no output.
    if (::pipe(out) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        // Without errorFile, the child's standard error stays that of the test process.
        if (!errorFile.empty()) {
            // The file is truncated on each run, so reading it afterwards shows only that run's
            // errors.
            const int err = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(err, 2);
        }
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("QT_QPA_PLATFORM");
        // Each entry has the form NAME=value. An entry such as "XDG_DATA_HOME=" sets the variable
        // to empty rather than removing it.
        for (const std::string& e : env)
            ::putenv(const_cast<char*>(e.c_str()));
        // argv[0] is "receipts", then the caller's arguments in order, then the null pointer that
        // execv needs to end the list.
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
    // The loop reads until end of file. That only comes once every writer has closed the pipe,
    // which is why the parent closed its own write end just before.
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
        r.output.append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    // A status of 0 stays when waitpid fails. A child ended by a signal gives -1 through the
    // WIFEXITED check.
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace

// Every row runs the real program with no display and must print the version line, write
// version.htm and leave the store file uncreated.
TEST_F(ProgramTest, TheVersionDumpPrintsTheVersionAndOpensNoWindow)
{
    const std::string versionFolder = m_home + "/out";
    std::filesystem::create_directories(versionFolder);
    // Each row is one command line: the switch in any letter case, placed after an import, and
    // placed beside a base folder that does not exist.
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
        // The file is removed before each run, so the read below sees only what this row wrote.
        std::filesystem::remove(versionFolder + "/version.htm");
        std::vector<std::string> args = row.args;
        // The test's own base folder is appended to every row, after whatever base the row itself
        // names.
        args.push_back("/base:" + m_base);
        // Without any display: the dump needs none.
        const RunResult r = RunReceipts(args, {"TOLVANE4_VERSION_DIR=" + versionFolder});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.output, "Version 406\n");
        EXPECT_EQ(ReadBytes(versionFolder + "/version.htm"), "406");
        EXPECT_FALSE(std::filesystem::exists(StorePath())) << "the dump touches no data";
    }
}

namespace {

// Sets or unsets environment variables for a scope.
struct ScopedEnvironment {
    // Holds one entry per Set call, even when a name is set twice, with the value found before
    // that call or nullopt when the name was unset.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    void Set(const char* name, const char* value)
    {
        // The old value is copied into a string at once, because the setenv or unsetenv below may
        // invalidate the pointer getenv returned.
        const char* old = std::getenv(name);
        saved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        // A null value removes the variable instead of setting it to empty.
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        // Restoring in reverse order writes the earliest saved value last. If HOME is set twice,
        // it therefore ends with the value it had before the first Set.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }
};

} // namespace

// A start that cannot use its data folder ends with 2 and says why in a box as
// well as on standard error: a start from the desktop's menu shows no terminal.
TEST_F(ProgramTest, AStartThatCannotUseItsDataFolderSaysSoInABoxAndEndsWithTwo)
{
    // A 64 KiB file system mounted under m_home/ro. When it cannot be made read-only, the whole
    // test is skipped, because the first row needs it.
    SmallFileSystem readOnly(m_home + "/ro", 64 * 1024);
    if (!readOnly.SetReadOnly(true))
        GTEST_SKIP() << "a read-only file system needs the right to mount";
    // A single name of 300 characters is longer than the 255 bytes Linux allows for one path
    // component, so using it fails with "File name too long".
    const std::string longName = m_home + "/" + std::string(300, 'a');
    const struct {
        const char* name;
        std::function<void(ScopedEnvironment&)> prepare;
        std::string base; // empty: none on the command line
        // The text each row expects to find both on standard error and in the box.
        std::string detail;
    } rows[] = {
        {"a base folder that cannot be written", [](ScopedEnvironment&) {}, readOnly.Folder() + "/Belege",
         readOnly.Folder() + "/Belege: "},
        {"a file where daten should be",
         [&](ScopedEnvironment&) {
             // Writes a plain file named daten inside the base folder, in the place the data
             // folder needs.
             std::filesystem::create_directories(m_base);
             std::ofstream(m_base + "/daten") << "x";
         },
         m_base, m_base + "/daten: "},
        {"HOME unset",
         [](ScopedEnvironment& env) {
             // HOME is unset together with the two other variables these tests use to place the
             // data, and no base is given on the command line.
             env.Set("HOME", nullptr);
             env.Set("XDG_DATA_HOME", nullptr);
             env.Set("TOLVANE4_BASE", nullptr);
         },
         "", "HOME is not set"},
        {"a path too long", [](ScopedEnvironment&) {}, longName, "File name too long"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared inside the loop, so each row's variables are restored before the next row
        // prepares its own.
        ScopedEnvironment env;
        row.prepare(env);
        // The application runs inside the test process through AfxWinMain, so its message box
        // reaches the driver below instead of a screen.
        CtolvaneApp app;
        std::vector<CString> args;
        if (!row.base.empty())
            args.push_back(CString(("/base:" + row.base).c_str()));
        app.SetArguments(args);
        // While boxes lives, it records the message boxes the program shows, with their text and
        // flags.
        GuiDriver boxes(ReportToTest);
        testing::internal::CaptureStderr();
        // The exit code 2 must come back without any main window having been left behind, as the
        // next check shows.
        EXPECT_EQ(AfxWinMain(), 2);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(AfxGetMainWnd(), nullptr);
        EXPECT_NE(said.find(row.detail), std::string::npos) << said;
        // Exactly one box per failed start, whose text opens with the heading and also carries the
        // row's detail.
        ASSERT_EQ(boxes.MessageBoxes().size(), 1u);
        const CString text = boxes.MessageBoxes()[0].text;
        EXPECT_EQ(text.Find("<h1>Tolvane4 kann nicht starten</h1>"), 0) << text.GetString();
        EXPECT_GE(text.Find("Der Ordner f\xFCr die Daten des Programms kann nicht verwendet werden:"), 0)
            << text.GetString();
        EXPECT_GE(text.Find(row.detail.c_str()), 0) << text.GetString();
        EXPECT_TRUE(boxes.MessageBoxes()[0].flags & MB_ICONERROR);
    }
    // The real program without a screen only writes it out, and does not wait for
    // anybody to answer a box.
    const RunResult r = RunReceipts({"/base:" + readOnly.Folder() + "/Belege"}, {"QT_QPA_PLATFORM=offscreen"},
                                    m_home + "/errors.txt");
    // The same failure in the real program, started offscreen, must end with 2 without waiting on
    // a box, and its message must land in the error file.
    EXPECT_EQ(r.exitCode, 2);
    const std::string errors = ReadBytes(m_home + "/errors.txt");
    EXPECT_NE(errors.find("Tolvane4 kann nicht starten"), std::string::npos) << errors;
}

// Without any private folder for the single-copy check the program still opens
// its window, and tells that a second start will not find it.
TEST_F(ProgramTest, AStartWithoutAPrivateSocketFolderSaysThatASecondStartOpensAnotherWindow)
{
    // env restores XDG_RUNTIME_DIR and TMPDIR when the test ends.
    ScopedEnvironment env;
    env.Set("XDG_RUNTIME_DIR", nullptr);
    // TMPDIR names a plain file, so it cannot serve as a folder either.
    std::ofstream(m_home + "/not-a-folder") << "x";
    env.Set("TMPDIR", (m_home + "/not-a-folder").c_str());
    // The channel is stopped before the run and again after it, so this run opens its own, and
    // nothing of it is left for the next test.
    Platform::Win::InstanceChannel::Stop();
    testing::internal::CaptureStderr();
    const int code = RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        Exit(d);
    });
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0);
    // One warning box, yet the run still ends with 0 once Exit is chosen.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text.Find("<h1>Tolvane4 kann nicht pr\xFC" "fen, ob es schon l\xE4uft</h1>"), 0)
        << m_boxes[0].text.GetString();
    EXPECT_TRUE(m_boxes[0].flags & MB_ICONWARNING);
    EXPECT_NE(said.find("a second start cannot find the running copy"), std::string::npos) << said;
    Platform::Win::InstanceChannel::Stop();
}

// The version dump into a folder that cannot take the file says so and ends with 2.
TEST_F(ProgramTest, AVersionDumpThatCannotWriteItsFileSaysSoAndEndsWithTwo)
{
    // If mounting fails, only the read-only row is passed over through continue; the
    // missing-folder row still runs.
    SmallFileSystem readOnly(m_home + "/ro", 64 * 1024);
    const bool mounted = readOnly.SetReadOnly(true);
    const struct {
        const char* name;
        std::string folder;
        bool needsMount;
    } rows[] = {
        {"a missing folder", m_home + "/missing", false},
        {"a read-only folder", readOnly.Folder(), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.needsMount && !mounted)
            continue;
        // The same error file is used for both rows; RunReceipts truncates it before each run.
        const std::string errorFile = m_home + "/errors.txt";
        const RunResult r =
            RunReceipts({"/version", "/base:" + m_base}, {"TOLVANE4_VERSION_DIR=" + row.folder}, errorFile);
        EXPECT_EQ(r.exitCode, 2);
        // The version line is printed even though writing the file fails afterwards.
        EXPECT_EQ(r.output, "Version 406\n");
        const std::string errors = ReadBytes(errorFile);
        EXPECT_NE(errors.find("The version file cannot be written: " + row.folder + "/version.htm: "),
                  std::string::npos)
            << errors;
    }
}

TEST_F(ProgramTest, AnImportRunEndsWithoutAMainWindow)
{
    // "/import" without a name cannot be read: the run ends at once with 0.
    const RunResult r = RunReceipts({"/import", "/base:" + m_base}, {"QT_QPA_PLATFORM=offscreen"});
    // Empty output and exit code 0, with no window in between.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "");
}

// Data folders named with characters that 1252 lacks, from the real program's
// command line and from its home folder: its files land in exactly those
// folders, no "?" folder appears, and names that differ only there stay apart.
TEST_F(ProgramTest, DataFoldersNamedOutside1252AreThoseVeryFolders)
{
    // Each name is a UTF-8 byte string, used unchanged as a folder name under m_home.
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
        // The folder serves either as HOME or as the base folder, depending on the row's home
        // flag.
        const std::string folder = m_home + "/" + row.name;
        RunResult r;
        std::string data = folder;
        // For a home row the data goes under the home's .local/share path. The XDG and base
        // variables are set to empty so that only HOME decides the place.
        if (row.home) {
            std::filesystem::create_directories(folder);
            data = folder + "/.local/share/orvatek/tolvane4";
            r = RunReceipts({"/import"}, {"HOME=" + folder, "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "TOLVANE4_BASE=",
                                          "QT_QPA_PLATFORM=offscreen"});
        } else {
            r = RunReceipts({"/import", "/base:" + folder}, {"TOLVANE4_BASE=", "QT_QPA_PLATFORM=offscreen"});
        }
        EXPECT_EQ(r.exitCode, 0);
        // 768 bytes is the same store size the first-start test expects: a header block and one
        // block for each standard title.
        EXPECT_EQ(ReadBytes(data + "/daten/tolvane.vdt").size(), 768u);
        EXPECT_TRUE(std::filesystem::is_directory(data + "/bilder"));
    }
    // Counts the folders directly under m_home, except run. One per row means no two names ended
    // up in one folder, including the last two rows.
    size_t folders = 0;
    for (const auto& e : std::filesystem::directory_iterator(m_home))
        folders += e.is_directory() && e.path().filename() != "run" ? 1 : 0;
    EXPECT_EQ(folders, std::size(rows));
    // No entry at any depth may contain a question mark.
    for (const auto& e : std::filesystem::recursive_directory_iterator(m_home))
        EXPECT_EQ(e.path().filename().string().find('?'), std::string::npos) << e.path();
}

namespace {

CWnd* g_importWindow = nullptr;
// The overlay handle the hook saw being pushed. It stays null when the window or the overlay could
// not be made.
HWND g_leftOverlay = nullptr;

// The import dims a window of its own and leaves the overlay behind.
BOOL ImportLeavingAnOverlay(CTolvane&, const CString&, CWnd*)
{
    // The newest entry of g_DarkOverlays is taken as the overlay just pushed, but only when both
    // the window creation and the push succeeded.
    if (g_importWindow->CreateEx(0, "ImportStandIn", "Import", WS_POPUP | WS_VISIBLE, 40, 40, 300, 200, nullptr, 0) &&
        PushDarkOverlay(g_importWindow))
        g_leftOverlay = g_DarkOverlays.back()->m_hWnd;
    // Returns FALSE and leaves the overlay in place for the program's end to deal with.
    return FALSE;
}

} // namespace

// A run without a main frame still takes its overlays with it when it ends.
TEST_F(ProgramTest, TheProgramsEndRemovesTheOverlaysLeftBehind)
{
    // Declared outside the app's block, so it is still alive after the program ends; it is
    // destroyed at the end only if it is still a window.
    CWnd importWindow;
    g_importWindow = &importWindow;
    g_leftOverlay = nullptr;
    // SetImportFileHook returns the earlier hook, which is put back once the app has gone.
    const ImportFileHook previous = SetImportFileHook(&ImportLeavingAnOverlay);
    {
        CtolvaneApp app;
        // "/import:" and the file name come as two separate arguments, and the name contains a
        // space.
        app.SetArguments({CString(("/base:" + m_base).c_str()), "/import:", "/tmp/Von Kasse/Beleg.txt"});
        GuiDriver boxes(ReportToTest);
        // The run returns 0 and leaves no main window.
        EXPECT_EQ(AfxWinMain(), 0);
        EXPECT_EQ(AfxGetMainWnd(), nullptr);
    }
    SetImportFileHook(previous);
    // Without an overlay from the hook, the two checks below would prove nothing.
    ASSERT_NE(g_leftOverlay, nullptr) << "the import laid an overlay";
    // Both the list and the window must be gone once the app has ended.
    EXPECT_TRUE(g_DarkOverlays.empty());
    EXPECT_FALSE(::IsWindow(g_leftOverlay));
    ClearDarkOverlays();
    if (::IsWindow(importWindow.m_hWnd))
        importWindow.DestroyWindow();
    g_importWindow = nullptr;
}

TEST_F(ProgramTest, AFirstStartLeavesTwoStandardTitlesAndASecondStartChangesNothing)
{
    const int code = RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        d.Then([&] {
            // On a first start the list is empty and the list page is the current page.
            EXPECT_EQ(GuiDriver::ListCount(List()), 0);
            EXPECT_EQ(Frame()->GetCurrentPageId(), PAGE_LIST);
        });
        Exit(d);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(m_boxes.empty()) << "a first start asks nothing";
    // The header block and one block for each of the two titles.
    const std::string first = ReadBytes(StorePath());
    // Read right after the first run, then kept for the byte-for-byte comparison with the second
    // run.
    EXPECT_EQ(first.size(), 768u);
    EXPECT_TRUE(std::filesystem::is_directory(m_base + "/bilder"));

    CTitel title;
    std::vector<int> ids;
    // Points the record base at the store before its titles are read.
    g_VarBase.SetFileName(StorePath().c_str());
    // Next steps through the stored titles until none is left, so ids collects their resource ids
    // in stored order.
    while (title.Next())
        ids.push_back(title.GetResourceId());
    EXPECT_EQ(ids, (std::vector<int>{246, 247}));

    // The second run ends at once through Exit and must change nothing in the store.
    EXPECT_EQ(RunProgram([&](GuiDriver& d) { Exit(d); }), 0);
    EXPECT_EQ(ReadBytes(StorePath()), first) << "a second start leaves the file byte for byte as it was";
}

TEST_F(ProgramTest, TheMainWindowShowsTheReceiptsOfTheCurrentMonth)
{
    // The last receipt lies in the month before the one shown, so only three of the four appear in
    // the list.
    StoreReceipts({{3, 6, 2026, 101, "Anna Schmidt", 11900},
                   {9, 6, 2026, 102, "B\xE4" "ckerei Korn", 4280},
                   {14, 6, 2026, 103, "Max Muster", 25000},
                   {28, 5, 2026, 100, "Vormonat GmbH", 1000}});
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        d.Then([&] {
            // If the count is wrong, ASSERT_EQ returns from this step's lambda only, and the cell
            // checks and the click are skipped.
            ASSERT_EQ(GuiDriver::ListCount(List()), 3);
            EXPECT_EQ(GuiDriver::ListCell(List(), 0, 2), "Anna Schmidt");
            EXPECT_EQ(GuiDriver::ListCell(List(), 2, 2), "Max Muster");
            EXPECT_TRUE(GuiDriver::Text(ListPage()->GetDlgItem(IDC_LIST_TITLE)).Find("Juni 2026") >= 0);
            // Clicks inside the list so that a row is shown selected in the picture.
            d.Click(List(), CPoint(60, 50));
        });
        d.Then([&] {
            // A window the size of a laptop screen, as a person would see it.
            Frame()->ShowWindow(SW_RESTORE);
            // Puts the restored frame at the top-left corner, 1280 by 760 pixels, before the
            // picture is taken.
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
        // The tile is found by its numeric id, and the editor is then waited for as dialog 132.
        d.Then([&] { EXPECT_TRUE(ClickTile(d, 32774)); });
        d.ThenWaitForDialog(132);
        d.Then([&] { d.Type(d.FindControl(1007), "119"); });
        // Waits until the typed text has arrived before the focus leaves the field.
        d.ThenWaitUntil([&] { return GuiDriver::Text(d.FindControl(1007)) == "119"; }, "the gross typed");
        // Clicking the next field moves the focus away from the gross amount, which produces the
        // net amount and the words checked below.
        d.Then([&] { d.Click(d.FindControl(1009)); });
        d.Then([&] { d.Type(d.FindControl(1009), "Max Muster"); });
        d.ThenWaitUntil([&] { return GuiDriver::Text(d.FindControl(1009)) == "Max Muster"; }, "the payer typed");
        d.Then([&] {
            // Leaving the gross amount worked out the net amount and the words.
            EXPECT_EQ(GuiDriver::Text(d.FindControl(1003)), "<r>100,00 EUR ");
            EXPECT_TRUE(GuiDriver::Text(d.FindControl(1016)).Find("einhundertneunzehn") >= 0);
            GuiDriver::GrabWindow(d.ModalDialog(), GuiDriver::PictureFolder() + "/program-editor.png");
            // Return confirms the editor, which then closes and stores the receipt.
            d.Key(nullptr, VK_RETURN);
        });
        d.ThenWaitUntil([&] { return d.ModalDialog() == nullptr; }, "the editor closed");
        d.ThenWaitUntilIdle();
        d.Then([&] {
            ASSERT_EQ(GuiDriver::ListCount(List()), 1);
            EXPECT_EQ(GuiDriver::ListCell(List(), 0, 2), "Max Muster");
            // The typed 119 is shown as 119,00 EUR, while the store below holds 11900, so m_gross
            // counts hundredths.
            EXPECT_EQ(GuiDriver::ListCell(List(), 0, 4), "119,00 EUR");
            EXPECT_EQ(GuiDriver::ListCell(List(), 0, 0), "15.06.2026");
            // The footer counts the new row and sums it.
            EXPECT_EQ(FooterText(2), "<h1>1 Tolvane");
            EXPECT_EQ(FooterText(4), "<h1>119,00 EUR");
        });
        Exit(d);
    });
    CTolvane r;
    // Points the record base at the store file the program just wrote.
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
            // Back is tile 53262; it must be disabled until a page has been left.
            EXPECT_FALSE(Tiles().GetItem(53262)->m_enabled) << "Back is off with an empty history";
            Frame()->PostMessage(WM_COMMAND, ID_SHOW_OPTIONS);
        });
        d.ThenWaitUntil([] { return Frame()->GetCurrentPageId() == PAGE_OPTIONS; }, "the options page");
        d.Then([] { Frame()->PostMessage(WM_COMMAND, ID_ZAL_MANUAL); });
        d.ThenWaitUntil([] { return Frame()->GetCurrentPageId() == PAGE_MANUAL; }, "the manual page");
        d.ThenWaitUntilIdle();
        // The first Back returns to the options page and the second to the list, after which the
        // history is empty again.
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
    // A single February receipt, which shows up only once a February period has been chosen.
    StoreReceipts({{3, 2, 2026, 1, "Februar AG", 1000}});
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        d.Then([] { Frame()->PostMessage(WM_COMMAND, ID_SHOW_OPTIONS); });
        d.ThenWaitUntil([] { return Frame()->GetCurrentPageId() == PAGE_OPTIONS; }, "the options page");
        d.ThenWaitUntilIdle();
        // The tile and the dialog are found by their numeric ids.
        d.Then([&] { EXPECT_TRUE(ClickTile(d, 32805)); });
        d.ThenWaitForDialog(24617);
        d.Then([&] {
            GuiDriver::GrabWindow(d.ModalDialog(), GuiDriver::PictureFolder() + "/program-period-dialog.png");
            CWnd* from = d.FindControl(49208);
            d.Click(from);
            // Control+A selects the field's text, so the typed date replaces it instead of being
            // added to it.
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
            // The history holds two entries, with the options page at index 1.
            ASSERT_EQ(Frame()->GetHistory().GetSize(), 2);
            EXPECT_EQ(Frame()->GetHistory()[1], PAGE_OPTIONS);
        });
        Exit(d);
    });
}

namespace {

// Reset at the start of the test and raised by each destruction of the failing frame.
int g_failedFrames = 0;

// Its bars and child frame are made, then the creation fails (a bar that could
// not be made ends OnCreate the same way).
class FrameThatFailsToCreate : public CMainFrame {
public:
    // Each destruction raises the count, so a count of 1 shows the frame was deleted exactly once.
    ~FrameThatFailsToCreate() override { ++g_failedFrames; }
    int OnCreate(LPCREATESTRUCT cs) override
    {
        // The base OnCreate runs to the end, making the bars and the child frame; the result is
        // then -1, whatever the base returned.
        CMainFrame::OnCreate(cs);
        return -1;
    }
};

} // namespace

// The frame is freed once (the address sanitizer sees a second time), no window
// stays open and nothing is said.
TEST_F(ProgramTest, AFrameWhoseCreationFailsEndsTheStartQuietly)
{
    g_failedFrames = 0;
    // Every start in this test gets the failing frame. The earlier maker is put back after the
    // run.
    const MainFrameMaker previous = SetMainFrameMaker([]() -> CMainFrame* { return new FrameThatFailsToCreate; });
    CtolvaneApp app;
    app.SetArguments({CString(("/base:" + m_base).c_str())});
    int code = -1;
    std::vector<Platform::ShownMessageBox> boxes;
    {
        GuiDriver d(ReportToTest);
        code = AfxWinMain();
        // Events still pending after AfxWinMain are handled before the boxes are read, so a box
        // shown late is counted too.
        Platform::ProcessEvents();
        boxes = d.MessageBoxes();
    }
    SetMainFrameMaker(previous);
    EXPECT_EQ(g_failedFrames, 1);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_EQ(Frame(), nullptr);
}

TEST_F(ProgramTest, TheInstallersCloseRequestEndsTheProgramOnlyWithTheProductNumber)
{
    const int code = RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        // Number 12 must be ignored, so the frame is still there in the next step.
        d.Then([] { Frame()->PostMessage(g_MsgOrvatekId, 12); });
        d.ThenWaitUntilIdle();
        d.Then([] {
            ASSERT_NE(Frame(), nullptr) << "another number is ignored";
            // Number 13 ends the program. The script has no Exit step, since this message ends the
            // run.
            Frame()->PostMessage(g_MsgOrvatekId, 13);
        });
    });
    EXPECT_EQ(code, 0);
    // The message id is nonzero once the program has registered it.
    EXPECT_NE(g_MsgOrvatekId, 0u);
}

TEST_F(ProgramTest, ExitFromTheOptionsMenuEndsTheProgram)
{
    const int code = RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        d.Then([&] { EXPECT_TRUE(ClickTile(d, 32865)); });
        // The options tile opens a menu, and Levels counts its open levels.
        d.ThenWaitUntil([] { return Platform::OpenMenu::Levels() > 0; }, "the options menu");
        // ChooseCommand returns true when the command was found in the open menu. The program ends
        // through it, without an Exit step.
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
            // The about box is found by its numeric id; its text must contain the version, and OK
            // closes it.
            EXPECT_TRUE(GuiDriver::Text(d.FindControl(49170)).Find("Version 4.06") >= 0);
            GuiDriver::GrabWindow(d.ModalDialog(), GuiDriver::PictureFolder() + "/program-about-box.png");
            d.Click(d.FindControl(IDOK));
        });
        d.ThenWaitUntil([&] { return d.ModalDialog() == nullptr; }, "the about box closed");
        Exit(d);
    });
}

// The main window has its sizing border and all its boxes; the receipt editor,
// a dialog frame with the system menu only, keeps its size and offers closing
// alone, and the search box drops down unframed at the left edge of its tile.
TEST_F(ProgramTest, TheWindowManagerOffersWhatEachWindowsStyleHas)
{
    // FrameOf records how the window manager treats each window, so the fields can be checked
    // after the program has ended.
    GuiDriver::WindowFrame main, editor, box;
    CRect tile, boxRect;
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        d.Then([&] {
            main = GuiDriver::FrameOf(Frame());
            EXPECT_TRUE(ClickTile(d, 32774));
        });
        d.ThenWaitForDialog(132);
        d.Then([&] {
            editor = GuiDriver::FrameOf(d.ModalDialog());
            d.Key(nullptr, VK_ESCAPE);
        });
        d.ThenWaitUntil([&] { return d.ModalDialog() == nullptr; }, "the editor closed");
        d.Then([&] {
            // The tile's rectangle is in client coordinates of the tile bar and is turned into
            // screen coordinates, to match the box's window rectangle.
            tile = Tiles().GetItem(ID_SEARCH)->m_rect;
            Tiles().ClientToScreen(&tile);
            EXPECT_TRUE(ClickTile(d, ID_SEARCH));
        });
        d.ThenWaitForDialog(IDD_SEARCH_BOX);
        d.Then([&] {
            box = GuiDriver::FrameOf(d.ModalDialog());
            d.ModalDialog()->GetWindowRect(&boxRect);
            d.Key(nullptr, VK_ESCAPE);
        });
        d.ThenWaitUntil([&] { return d.ModalDialog() == nullptr; }, "the search box closed");
        Exit(d);
    });
    EXPECT_TRUE(main.managed && main.title && main.closeBox);
    EXPECT_TRUE(main.minimizeBox);
    EXPECT_TRUE(main.maximizeBox);
    EXPECT_TRUE(main.userSizable);
    EXPECT_TRUE(editor.managed && editor.title && editor.closeBox);
    EXPECT_FALSE(editor.minimizeBox);
    EXPECT_FALSE(editor.maximizeBox);
    EXPECT_FALSE(editor.userSizable);
    EXPECT_TRUE(box.popup);
    EXPECT_FALSE(box.managed);
    EXPECT_FALSE(box.title);
    // The search box's top-left corner sits exactly at the tile's bottom-left corner.
    EXPECT_EQ(boxRect.TopLeft(), CPoint(tile.left, tile.bottom));
}

TEST_F(ProgramTest, ASecondStartOnTheSameDataHandsOverAndEnds)
{
    pid_t second = -1;
    int secondStatus = -1;
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        d.Then([&] {
            // Started from inside a step, so the first copy's window exists before the second
            // start looks for it.
            second = StartAnotherCopy(m_base);
        });
        // waitpid with WNOHANG is polled on each check, so the first copy's event loop keeps
        // running while the second hands over.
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

// The user starts the program again to get at the window they minimised: it
// comes back from the icon and is the active window.
TEST_F(ProgramTest, ASecondStartRestoresAMinimisedWindowAndActivatesIt)
{
    pid_t second = -1;
    int secondStatus = -1;
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        d.Then([&] {
            Frame()->ShowWindow(SW_MINIMIZE);
            // Checked at once and again after the program has gone idle, so the restore seen later
            // can only come from the second start.
            ASSERT_TRUE(Frame()->IsIconic());
        });
        d.ThenWaitUntilIdle();
        d.Then([&] {
            ASSERT_TRUE(Frame()->IsIconic());
            second = StartAnotherCopy(m_base);
        });
        d.ThenWaitUntil(
            [&] { return second > 0 && ::waitpid(second, &secondStatus, WNOHANG) == second; },
            "the second copy ended", 20000);
        // The second start ending is not enough: the window must also become active, which may
        // happen a little later.
        d.ThenWaitUntil([] { return CWnd::GetActiveWindow() == Frame(); }, "the window active again", 5000);
        d.Then([&] {
            EXPECT_TRUE(WIFEXITED(secondStatus));
            EXPECT_EQ(WEXITSTATUS(secondStatus), 0);
            EXPECT_FALSE(Frame()->IsIconic());
            EXPECT_TRUE(Frame()->IsWindowVisible());
            EXPECT_EQ(CWnd::GetActiveWindow(), Frame());
        });
        Exit(d);
    });
}

// Idle connections to the running copy's socket (more than it serves at once)
// neither hold its window nor the hand-over of a second start.
TEST_F(ProgramTest, ASecondStartHandsOverPromptlyWhileIdleConnectionsAreOpen)
{
    pid_t second = -1;
    int secondStatus = -1;
    // Counted from the connecting thread while the main thread waits on it, so it has to be
    // atomic.
    std::atomic<int> connected{0};
    std::atomic<bool> stop{false};
    std::thread idle;
    std::chrono::steady_clock::time_point started;
    long long handOverMs = -1;
    RunProgram([&](GuiDriver& d) {
        d.ThenWaitUntilIdle();
        d.Then([&] {
            // The running copy's socket is the instance channel folder plus "windows-" and this
            // process's pid, since this process is the copy that runs.
            const std::string socketPath =
                Platform::Win::InstanceChannel::Folder() + "/windows-" + std::to_string(::getpid());
            idle = std::thread([&, socketPath] {
                std::vector<int> fds;
                // Opens 40 connections and sends nothing on them.
                for (int i = 0; i < 40; ++i) {
                    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                    sockaddr_un addr{};
                    addr.sun_family = AF_UNIX;
                    std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
                    // A one-second send timeout on each socket.
                    timeval timeout{1, 0};
                    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
                    // Only connections that succeeded are counted, and the wait below needs all 40
                    // of them.
                    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
                        ++connected;
                    fds.push_back(fd);
                }
                // The connections stay open until stop is set after the program has ended, and are
                // closed only then.
                while (!stop)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                for (int fd : fds)
                    ::close(fd);
            });
        });
        d.ThenWaitUntil([&] { return connected == 40; }, "the idle connections");
        d.Then([&] {
            // The clock starts just before the second copy is launched, so handOverMs measures the
            // whole hand-over.
            started = std::chrono::steady_clock::now();
            second = StartAnotherCopy(m_base);
        });
        d.ThenWaitUntil(
            [&] {
                // handOverMs is set only at the moment the second copy is reaped.
                if (second <= 0 || ::waitpid(second, &secondStatus, WNOHANG) != second)
                    return false;
                handOverMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - started)
                                 .count();
                return true;
            },
            "the second copy ended", 60000);
        d.Then([&] {
            EXPECT_TRUE(WIFEXITED(secondStatus));
            EXPECT_EQ(WEXITSTATUS(secondStatus), 0);
            EXPECT_NE(Frame(), nullptr) << "the first copy runs on";
        });
        Exit(d);
    });
    // stop is set only after RunProgram has returned, then the thread is joined.
    stop = true;
    if (idle.joinable())
        idle.join();
    // If the second copy was never reaped, it is killed and reaped here so that no process
    // outlives the test.
    if (second > 0 && handOverMs < 0) {
        ::kill(second, SIGKILL);
        ::waitpid(second, nullptr, 0);
    }
    // The second start itself takes a second or two under the sanitizers; each
    // idle connection that held the first copy cost two seconds more.
    EXPECT_GE(handOverMs, 0);
    // Under 8000 ms despite 40 idle connections.
    EXPECT_LT(handOverMs, 8000) << "the hand-over took " << handOverMs << " ms";
}

namespace {

// The real program started offscreen on the test's folders; its pid.
pid_t StartReceipts(const std::string& base, const std::string& home)
{
    // Works like StartAnotherCopy, but also puts the child's configuration under home/config.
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
    // The class name comes from the base folder with a slash added. PostToRunningCopy builds it
    // the same way, so both look for the same window.
    const CString cls = CtolvaneApp::FrameClassName(CString((base + "/").c_str()));
    // True as soon as the instance channel finds a window of that class.
    return InstanceChannel::Find(cls, nullptr).has_value();
}

// Polls every 20 ms until ms has passed, then checks once more. With the default 20000 that makes
// 1000 polls and a final check.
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
    // Looks the window up again on every call, so it reaches whichever copy is running now.
    const auto w = InstanceChannel::Find(CtolvaneApp::FrameClassName(CString((base + "/").c_str())), nullptr);
    // False when no window is found or when the post fails.
    return w && InstanceChannel::Post(*w, message, wParam, 0);
}

} // namespace

// The options page's exit-and-restart (after a restore) ends the copy and starts
// the same executable on the same data again.
TEST_F(ProgramTest, ExitAndRestartStartsTheProgramAgainOnTheSameData)
{
    // The real program is started with fork and exec, and the test talks to it only through the
    // instance channel.
    const pid_t first = StartReceipts(m_base, m_home);
    ASSERT_TRUE(WaitFor([&] { return RunningCopyFound(m_base); })) << "the first copy's window";
    // Asks for exit and restart through the same window message the options page would send.
    ASSERT_TRUE(PostToRunningCopy(m_base, WM_COMMAND, ID_APP_EXIT_RESTART));
    int status = 0;
    // The first copy must itself end with 0 before a new copy is looked for.
    ASSERT_TRUE(WaitFor([&] { return ::waitpid(first, &status, WNOHANG) == first; })) << "the first copy ended";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The new copy is a fresh process, found again by the class name for the same base folder.
    ASSERT_TRUE(WaitFor([&] { return RunningCopyFound(m_base); })) << "a new copy runs on the same data";
    // The installer's close request ends the new copy.
    const UINT closeRequest = ::RegisterWindowMessage("MSG_ORVATEK");
    // 13 is the number that ends the program, as in the installer test.
    ASSERT_TRUE(PostToRunningCopy(m_base, closeRequest, 13));
    EXPECT_TRUE(WaitFor([&] { return !RunningCopyFound(m_base); })) << "the new copy ended";
}

// A copy that was killed leaves nothing behind that keeps the next start from
// opening its window.
TEST_F(ProgramTest, AStartAfterACrashedCopyOpensItsWindow)
{
    // SIGKILL gives the copy no chance to clean up, so the next start has to cope with whatever it
    // left.
    const pid_t crashed = StartReceipts(m_base, m_home);
    ASSERT_TRUE(WaitFor([&] { return RunningCopyFound(m_base); }));
    ::kill(crashed, SIGKILL);
    ::waitpid(crashed, nullptr, 0);
    const pid_t next = StartReceipts(m_base, m_home);
    ASSERT_TRUE(WaitFor([&] { return RunningCopyFound(m_base); })) << "the next start's window";
    int status = 0;
    // waitpid returning 0 means the next start is still running.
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
    // The two copies are started back to back, so neither has its window yet when the other
    // starts.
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
    // A copy that has ended is marked -1, so it is neither waited on again nor killed by
    // KillLeftOver.
    ASSERT_TRUE(WaitFor([&] {
        for (pid_t& p : copies)
            if (p > 0 && ::waitpid(p, &status, WNOHANG) == p) {
                ended = p;
                p = -1;
            }
        return ended > 0;
    })) << "one copy ended";
    // The copy that gave way must end with 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // A reference to the copy that did not end, so setting it to -1 below also updates copies.
    pid_t& running = copies[0] > 0 ? copies[0] : copies[1];
    ASSERT_TRUE(WaitFor([&] { return RunningCopyFound(m_base); })) << "the other copy's window";
    EXPECT_EQ(::waitpid(running, &status, WNOHANG), 0) << "the other copy runs";
    const UINT closeRequest = ::RegisterWindowMessage("MSG_ORVATEK");
    ASSERT_TRUE(PostToRunningCopy(m_base, closeRequest, 13));
    EXPECT_TRUE(WaitFor([&] { return ::waitpid(running, &status, WNOHANG) == running; }));
    // Once reaped above, it is marked -1 so that KillLeftOver leaves it alone.
    running = -1;
}

// The start-up checks: the update server is asked when "updatecheck" is due
// (empty, today or earlier), and the next check is then due three days on;
// nothing is asked with "AutoUpdateService" 0 or before the date.
TEST_F(ProgramTest, TheStartSchedulesTheNextUpdateCheckUnlessItIsOff)
{
    // Each row is one data.ini. scheduled tells whether the server is asked and a new check date
    // is written.
    const struct {
        const char* name;
        const char* settings;
        bool scheduled;
    } rows[] = {
        {"no setting", "", true},
        {"on", "[GLOBAL]\r\nAutoUpdateService=1\r\n", true},
        {"off", "[GLOBAL]\r\nAutoUpdateService=0\r\n", false},
        {"off, though due", "[GLOBAL]\r\nAutoUpdateService=0\r\nupdatecheck=01.06.2026\r\n", false},
        {"due today", "[GLOBAL]\r\nupdatecheck=15.06.2026\r\n", true},
        {"due since earlier", "[GLOBAL]\r\nupdatecheck=10.06.2026\r\n", true},
        {"a check not yet due stays", "[GLOBAL]\r\nupdatecheck=16.06.2026\r\n", false},
    };
    // The server has this version: nothing newer, so nothing is offered.
    m_updateServer.SetBody("/check/update.php?q=13&lv=406", "version=406\nsize=1\n");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from an empty base folder holding only its data.ini.
        std::filesystem::remove_all(m_base);
        std::filesystem::create_directories(m_base + "/daten");
        // Binary mode keeps the \r\n line ends exactly as the row gives them.
        std::ofstream(m_base + "/daten/data.ini", std::ios::binary) << row.settings;
        // The query count before the run, so only this row's queries are counted.
        const size_t queries = UpdateQueries();
        EXPECT_EQ(RunProgram([&](GuiDriver& d) { Exit(d); }), 0);
        const std::string ini = ReadBytes(m_base + "/daten/data.ini");
        // The date written is three days after the day the due rows treat as today.
        EXPECT_EQ(ini.find("updatecheck=18.06.2026") != std::string::npos, row.scheduled) << ini;
        EXPECT_EQ(UpdateQueries(), queries + (row.scheduled ? 1 : 0));
        // The server offers nothing newer, so no row shows a box.
        EXPECT_TRUE(m_boxes.empty());
    }
    // The profile keeps the program's folder of data.
    EXPECT_NE(ReadBytes(m_home + "/registry.ini").find(m_base), std::string::npos);
}
