// The takeover of a predecessor's data and the backup dialog, as a user meets
// them: the folder, the confirmation, the automatic backup, the conversion with
// its progress, Cancel, the failures, and what the store holds afterwards.
#include "app/dialogs/BackupDlg.h"
#include "app/dialogs/UebernahmeDlg.h"

#include "foundation/FileDialogs.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/LanguageTable.h"
#include "foundation/TextHelpers.h"
#include "platform/core/MessageBoxHook.h"
#include "platform/core/System.h"
#include "platform/gui/testing/GuiDriver.h"
#include "platform/gui/testing/GuiTesting.h"
#include "platform/gui/widgets/CProgressCtrl.h"
#include "records/Backup.h"
#include "records/PredecessorFolder.h"
#include "records/Stammdaten.h"
#include "records/Stempel.h"
#include "records/Tolvane.h"
#include "records/VarBase.h"
#include "ui/Theme.h"
#include "ui/WindowDialogs.h"
#include "ui/markup/HtmlTextCtrl.h"

#include "common/FreshBaseFolder.h"
#include "common/GuiInput.h"
#include "common/SmallFileSystem.h"
#include "records/LegacyFileTestSupport.h"
#include "records/RecordTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using Platform::GuiDriver;
using namespace LegacyTest;

namespace {

// Turns the driver's reports into non-fatal test failures, so the test's later checks still run.
void ReportToTest(const std::string& message) { ADD_FAILURE() << message; }

using guiinput::Message;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A German text of the resources as the program holds it (1252).
std::string German(const char* utf8) { return Utf8ToAnsi(utf8).GetString(); }

// A copy of the receipt fields the tests compare, taken while the CTolvane scan is on that record.
struct StoredReceipt {
    int number;
    CDateValue date;
    int vat;
    int gross;
    std::string payer, purpose, place, notes, title;
    int stampId;
};

// Keeps the scan order of the store. The mapping test relies on it for receipts[0] and
// receipts[1].
std::vector<StoredReceipt> StoredReceipts()
{
    std::vector<StoredReceipt> out;
    CTolvane r;
    while (r.Next())
        out.push_back({r.m_number, r.GetDate(), r.m_vatRate, r.m_gross, r.GetPayer().GetString(),
                       r.GetPurpose().GetString(), r.GetPlace().GetString(), r.GetNotes().GetString(),
                       r.GetTitle().GetString(), r.GetStampId()});
    return out;
}

size_t StoredReceiptCount()
{
    size_t n = 0;
    CTolvane r;
    while (r.Next())
        ++n;
    return n;
}

// Copies each CStempel as the scan reaches it.
std::vector<CStempel> StoredStamps()
{
    std::vector<CStempel> out;
    CStempel s;
    while (s.Next())
        out.push_back(s);
    return out;
}

// Records numbered 1.. with a payer each, every one in use.
Bytes Receipts(int count) { return NumberedFile(count, [](int) { return false; }); }

// Gives -1 when no progress control is found, so a wait for a higher position stays false instead
// of dereferencing null.
int ProgressOf(GuiDriver& d)
{
    auto* progress = dynamic_cast<CProgressCtrl*>(d.FindControl(IDC_TAKEOVER_PROGRESS));
    return progress != nullptr ? progress->GetPos() : -1;
}

// A fresh base folder (data and image folders, a store with one receipt and a
// settings file of its own), a predecessor installation elsewhere, German, a
// fixed today.
class TakeoverTest : public ::testing::Test {
protected:
    // Drains pending events first. It returns early on a fatal failure in Begin, because m_dir
    // would then be unset. It also stores this program's own settings (ORT=Vorher, STAMPID=77) and
    // receipt 4711, so the tests can see whether the takeover replaced them.
    void SetUp() override
    {
        Platform::ProcessEvents();
        m_folder.Begin("takeover-test", true);
        if (HasFatalFailure())
            return;
        m_dir = m_folder.dir;
        InstallWindowDialogs();
        // This program's own data before the takeover.
        WriteBytes(SettingsPath(), "[GLOBAL]\r\nORT=Vorher\r\nSTAMPID=77\r\n");
        CTolvane mine;
        mine.m_number = 4711;
        mine.m_gross = 500;
        ASSERT_TRUE(mine.Insert());
    }

    // Clears the step hook and the remembered predecessor folder, which are set through free
    // functions and would otherwise reach the next test.
    void TearDown() override
    {
        SetTakeoverStepHook({});
        SetPredecessorFolder("");
        m_folder.End();
    }

    std::string SettingsPath() const { return m_dir + "/daten/data.ini"; }
    std::string StorePath() const { return m_dir + "/daten/tolvane.vdt"; }
    // Uses the error_code overload, so a missing backup folder gives an empty list instead of an
    // exception. The names are sorted for comparison.
    std::vector<std::string> Backups() const
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(m_dir + "/backup", ec))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Replaces the folder field's text as a user does.
    static void ThenType(GuiDriver& d, const std::string& text) { guiinput::ThenRetype(d, IDC_TAKEOVER_FOLDER, text.c_str()); }
    static bool StartEnabled(GuiDriver& d) { return GuiDriver::IsEnabled(d.FindControl(IDC_TAKEOVER_START)); }
    // Captures id by value, because the step runs after this call has returned.
    static void ThenClick(GuiDriver& d, int id)
    {
        d.Then([&d, id] { EXPECT_TRUE(d.Click(d.FindControl(id))); });
    }

public:
    // Public because the backup-failure set-up lambdas reach it through a TakeoverTest reference,
    // and the test class derived from it could not read a protected member that way.
    std::string m_dir;

protected:
    FreshBaseFolder m_folder;
    // Holds today fixed for the test's life, so dates written by the takeover can be compared.
    FixedToday m_today;
};

TEST_F(TakeoverTest, StartIsEnabledOnlyWhileAFolderIsGiven)
{
    Installation installation;
    // The remembered folder and the dialog's field are both emptied, so the dialog opens with no
    // folder whatever the installation holds.
    SetPredecessorFolder("");
    CUebernahmeDlg dlg;
    dlg.m_folder.Empty();
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_TAKEOVER);
    d.Then([&] { EXPECT_FALSE(StartEnabled(d)) << "an empty folder"; });
    ThenType(d, installation.Folder());
    d.Then([&] { EXPECT_TRUE(StartEnabled(d)) << "a typed folder"; });
    ThenType(d, "");
    d.Then([&] {
        EXPECT_FALSE(StartEnabled(d)) << "the folder emptied again";
        d.Key(nullptr, VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(d.RunScript());
    EXPECT_TRUE(d.MessageBoxes().empty());
}

// Browse offers the predecessor's program file; the chosen file's folder
// becomes the folder.
TEST_F(TakeoverTest, BrowseTakesTheFolderOfTheChosenProgram)
{
    Installation installation;
    SetPredecessorFolder("");
    std::string filterSeen;
    std::string nameSeen;
    const std::string chosen = installation.Folder() + "/tolvane.exe";
    // Records the filter and the starting file name the dialog offers, and answers as if the user
    // chose tolvane.exe in the installation. The dialog must keep only its folder, with a trailing
    // '/'.
    SetOpenFileDialogHook([&](const char* filter, const char*, CString& fileName, CString& path) {
        filterSeen = filter;
        nameSeen = fileName.GetString();
        path = chosen.c_str();
        fileName = "tolvane.exe";
        return TRUE;
    });
    CUebernahmeDlg dlg;
    dlg.m_folder.Empty();
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_TAKEOVER);
    ThenClick(d, IDC_TAKEOVER_BROWSE);
    d.ThenWaitUntil([&] { return StartEnabled(d); }, "a folder chosen");
    d.Then([&] {
        EXPECT_EQ(std::string(GuiDriver::Text(d.FindControl(IDC_TAKEOVER_FOLDER)).GetString()),
                  installation.Folder() + "/");
        d.Key(nullptr, VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(d.RunScript());
    // Cleared only after the script has run, because the browse happens during DoModal.
    SetOpenFileDialogHook({});
    EXPECT_EQ(filterSeen, "Programm|tolvane.exe||");
    EXPECT_EQ(nameSeen, "tolvane.exe");
}

// A folder without the predecessor's record file says so (267), puts the focus
// on the folder and keeps the dialog open; nothing is backed up or changed.
TEST_F(TakeoverTest, AFolderWithoutAPredecessorSaysSoAndKeepsTheDialogOpen)
{
    // Byte snapshots taken before the cases, to prove afterwards that nothing changed.
    const std::string settingsBefore = ReadBytes(SettingsPath());
    const std::string storeBefore = ReadBytes(StorePath());
    TempFolder empty;
    // The first folder has a "daten" folder but no record file in it. The second does not exist at
    // all.
    std::filesystem::create_directories(empty.File("daten"));
    const struct {
        const char* name;
        std::string folder;
    } cases[] = {
        {"a folder without its data", empty.Path()},
        {"a folder that does not exist", empty.File("gibt-es-nicht")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CUebernahmeDlg dlg;
        GuiDriver d(ReportToTest);
        d.ThenWaitForDialog(IDD_TAKEOVER);
        ThenType(d, c.folder);
        ThenClick(d, IDC_TAKEOVER_START);
        d.ThenWaitUntil([&] { return d.MessageBoxes().size() == 1; }, "the message");
        d.ThenWaitUntilIdle();
        d.Then([&] {
            EXPECT_TRUE(Contains(Message(d, 0), German("wurde nicht gefunden"))) << Message(d, 0);
            EXPECT_EQ(d.MessageBoxes()[0].flags, static_cast<UINT>(MB_ICONINFORMATION));
            EXPECT_EQ(d.ModalTemplate(), IDD_TAKEOVER) << "the dialog stays open";
            CWnd* focus = CWnd::GetFocus();
            EXPECT_TRUE(focus && focus->GetDlgCtrlID() == IDC_TAKEOVER_FOLDER);
            EXPECT_TRUE(StartEnabled(d));
            d.Key(nullptr, VK_ESCAPE);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(d.RunScript());
        EXPECT_EQ(d.MessageBoxes().size(), 1u);
        // A refused folder leaves the outcome none.
        EXPECT_EQ(dlg.GetOutcome(), CUebernahmeDlg::Outcome::none);
    }
    EXPECT_TRUE(Backups().empty());
    EXPECT_TRUE(ReadBytes(SettingsPath()) == settingsBefore);
    EXPECT_TRUE(ReadBytes(StorePath()) == storeBefore);
}

// A takeover from the dialog: the confirmation (Cancel is its default), the
// automatic backup of the data before, the conversion with a progress that
// moves while it runs, and OK at its end. A folder typed without its trailing
// separator is the same folder.
TEST_F(TakeoverTest, ATakeoverIsConfirmedBackedUpConvertedWithProgressAndClosesWithOk)
{
    // 1500 receipts at 1.5 ms per step is about 2.25 s of conversion, enough for several progress
    // readings.
    Installation installation;
    installation.Store(Receipts(1500));
    SetPredecessorFolder("");
    const std::string settingsBefore = ReadBytes(SettingsPath());
    // Slow enough that the progress is seen to move.
    SetTakeoverStepHook([](int) { std::this_thread::sleep_for(std::chrono::microseconds(1500)); });
    CUebernahmeDlg dlg;
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_TAKEOVER);
    std::string folder = installation.Folder();
    // Strips trailing separators. The final check expects the remembered folder with one '/' added
    // back.
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    ThenType(d, folder);
    d.Then([&] {
        // The confirmation comes from the Start click, so its answer is set just before.
        d.AnswerNextMessageBox(IDOK);
        EXPECT_TRUE(d.Click(d.FindControl(IDC_TAKEOVER_START)));
    });
    // Waits up to 5000 ms for the first progress.
    d.ThenWaitUntil([&] { return ProgressOf(d) > 0; }, "the progress moved", 5000);
    int seen = 0;
    // Twice: note the position, then wait up to 1500 ms for a higher one. The wait also ends if
    // the dialog has already closed because the conversion finished.
    for (int i = 0; i < 2; ++i) {
        d.Then([&] {
            seen = ProgressOf(d);
            EXPECT_FALSE(StartEnabled(d)) << "no second start while it runs";
            EXPECT_TRUE(GuiDriver::IsVisible(d.FindControl(IDC_TAKEOVER_WORKING)));
        });
        // Within a second, with room for a loaded machine.
        d.ThenWaitUntil([&] { return ProgressOf(d) > seen || d.ModalTemplate() != IDD_TAKEOVER; }, "the progress moved on",
                        1500);
    }
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Allows 30 s, because the whole conversion runs inside this script.
    EXPECT_TRUE(d.RunScript(30000));
    ASSERT_EQ(d.MessageBoxes().size(), 1u);
    EXPECT_TRUE(Contains(Message(d, 0), German("Daten aus Vorgängerversion übernehmen"))) << Message(d, 0);
    // MB_DEFBUTTON2 makes Cancel the confirmation's default.
    EXPECT_EQ(d.MessageBoxes()[0].flags, static_cast<UINT>(MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2));
    EXPECT_EQ(dlg.GetOutcome(), CUebernahmeDlg::Outcome::done);
    EXPECT_EQ(StoredReceiptCount(), 1500u);
    // The backup holds the data as they were before.
    EXPECT_EQ(Backups(), std::vector<std::string>{kAutoBackupName});
    EXPECT_EQ(std::string(dlg.GetBackupPath().GetString()), m_dir + "/backup/" + kAutoBackupName);
    // The backup must contain the settings bytes from before the takeover.
    const std::string archive = ReadBytes(m_dir + "/backup/" + kAutoBackupName);
    EXPECT_TRUE(Contains(archive, settingsBefore));
    EXPECT_EQ(std::string(GetPredecessorFolder().GetString()), folder + "/");
}

// Confirmation answered with Cancel: nothing happens, the dialog stays.
TEST_F(TakeoverTest, ATakeoverNotConfirmedChangesNothing)
{
    Installation installation;
    installation.Store(Receipts(3));
    const std::string storeBefore = ReadBytes(StorePath());
    CUebernahmeDlg dlg;
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_TAKEOVER);
    // No answer is queued for the confirmation here. The check is that the dialog stays open and
    // nothing is backed up or changed.
    ThenClick(d, IDC_TAKEOVER_START);
    d.ThenWaitUntil([&] { return d.MessageBoxes().size() == 1; }, "the confirmation");
    d.ThenWaitUntilIdle();
    d.Then([&] {
        EXPECT_EQ(d.ModalTemplate(), IDD_TAKEOVER);
        d.Key(nullptr, VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(d.RunScript());
    EXPECT_TRUE(Backups().empty());
    EXPECT_TRUE(ReadBytes(StorePath()) == storeBefore);
}

// Cancel while the records are converted: the Cancel button goes grey, the
// dialog stays until the record being stored is in, then closes with Cancel;
// the records stored so far remain.
TEST_F(TakeoverTest, CancelDuringTheConversionStopsAfterTheCurrentRecord)
{
    Installation installation;
    installation.Store(Receipts(3000));
    // Atomics, because the hook runs on the worker while the script reads these values.
    std::atomic<int> lastStored{0};
    // Holds the worker right after a record was stored, until released.
    std::atomic<bool> hold{false};
    std::atomic<bool> held{false};
    SetTakeoverStepHook([&](int stored) {
        lastStored = stored;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Bounded at 10000 waits of 1 ms, about 10 s, so a script that never releases the worker
        // cannot hang the test.
        for (int waited = 0; hold && waited < 10000; ++waited) {
            held = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    CUebernahmeDlg dlg;
    // Starts the takeover without a Start click. The empty box list at the end shows that no
    // confirmation is asked.
    dlg.m_autoStart = TRUE;
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_TAKEOVER);
    d.ThenWaitUntil([&] { return lastStored > 20; }, "the conversion runs");
    d.Then([&] { hold = true; });
    // Cancel is clicked only once the worker is parked between two records, so the record in
    // progress is known.
    d.ThenWaitUntil([&] { return held.load(); }, "the worker between two records");
    ThenClick(d, IDCANCEL);
    d.ThenWaitUntil([&] { return !GuiDriver::IsEnabled(d.FindControl(IDCANCEL)); }, "Cancel greyed");
    d.ThenWaitUntilIdle();
    d.Then([&] {
        EXPECT_EQ(d.ModalTemplate(), IDD_TAKEOVER) << "open until the current record is stored";
        // Releasing the hold lets the worker finish its record and then see the cancel.
        hold = false;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(d.RunScript(30000));
    EXPECT_EQ(dlg.GetOutcome(), CUebernahmeDlg::Outcome::cancelled);
    const size_t stored = StoredReceiptCount();
    // The count must equal the last stored number, so no further record was read after the cancel.
    EXPECT_EQ(stored, static_cast<size_t>(lastStored.load())) << "no record read after the cancel";
    EXPECT_GT(stored, 20u);
    EXPECT_LT(stored, 3000u);
    EXPECT_TRUE(d.MessageBoxes().empty());
}

// The takeover goes on only with a complete backup of the data: a backup that
// cannot be written is told, the takeover is not begun and nothing is deleted.
TEST_F(TakeoverTest, ABackupThatFailsStopsTheTakeoverWithNothingDeleted)
{
    Installation installation;
    installation.Store(Receipts(5));
    const std::string settingsBefore = ReadBytes(SettingsPath());
    const std::string storeBefore = ReadBytes(StorePath());
    struct Case {
        const char* name;
        // Returns false when the small file system cannot be set up, and the case is then reported
        // and skipped.
        std::function<bool(TakeoverTest&, std::unique_ptr<SmallFileSystem>&)> setUp; // false: skipped
    } cases[] = {
        {"a file where the backup folder belongs",
         [](TakeoverTest& t, std::unique_ptr<SmallFileSystem>&) {
             // A plain file named "backup" keeps the backup folder from being created.
             WriteBytes(t.m_dir + "/backup", "kein Ordner");
             return true;
         }},
        {"a read-only backup folder",
         [](TakeoverTest& t, std::unique_ptr<SmallFileSystem>& fs) {
             // A 1 MiB (1 << 20) file system on the backup folder, made read-only.
             fs = std::make_unique<SmallFileSystem>(t.m_dir + "/backup", 1 << 20);
             return fs->Mounted() && fs->SetReadOnly(true);
         }},
        {"a full disk",
         [](TakeoverTest& t, std::unique_ptr<SmallFileSystem>& fs) {
             // A 64 KiB (64 << 10) file system, filled so that no backup fits.
             fs = std::make_unique<SmallFileSystem>(t.m_dir + "/backup", 64 << 10);
             if (!fs->Mounted())
                 return false;
             fs->Fill();
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<SmallFileSystem> fs;
        std::error_code ec;
        // Each case starts with no backup folder left by the one before.
        std::filesystem::remove_all(m_dir + "/backup", ec);
        if (!c.setUp(*this, fs)) {
            ADD_FAILURE() << "cannot mount a small file system here";
            continue;
        }
        CUebernahmeDlg dlg;
        dlg.m_autoStart = TRUE;
        GuiDriver d(ReportToTest);
        d.ThenWaitForDialog(IDD_TAKEOVER);
        // Two boxes appear before the dialog is closed. The second must say the takeover was not
        // begun.
        d.ThenWaitUntil([&] { return d.MessageBoxes().size() == 2; }, "the messages");
        d.ThenWaitUntilIdle();
        d.Then([&] {
            EXPECT_EQ(d.ModalTemplate(), IDD_TAKEOVER);
            d.Key(nullptr, VK_ESCAPE);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(d.RunScript());
        ASSERT_EQ(d.MessageBoxes().size(), 2u);
        EXPECT_TRUE(Contains(Message(d, 1), German("Übernahme nicht begonnen"))) << Message(d, 1);
        EXPECT_EQ(dlg.GetOutcome(), CUebernahmeDlg::Outcome::none);
        EXPECT_TRUE(ReadBytes(SettingsPath()) == settingsBefore);
        EXPECT_TRUE(ReadBytes(StorePath()) == storeBefore);
        // The file system is released before the folder is removed.
        fs.reset();
        std::filesystem::remove_all(m_dir + "/backup", ec);
    }
}

// A read error in the middle of the predecessor's file is no end of it: the
// takeover reports failure, names the file and keeps the backup's path in
// its message; a file that cannot be read at all changes nothing.
TEST_F(TakeoverTest, AReadErrorReportsFailureWithTheBackupsPath)
{
    struct Case {
        const char* name;
        std::function<void(Installation&)> setUp;
        // When set, the step hook truncates the file after the first stored record, to 100 × 400 =
        // 40000 bytes, so the reader meets a shorter file partway through.
        bool cutAfterFirst; // the file shrinks under the reading
        const char* heading;
        size_t stored; // receipts afterwards
        bool changed;  // this program's data replaced
    } cases[] = {
        {"cut while read", [](Installation& i) { i.Store(Receipts(1000)); }, true, "Übernahme nicht abgeschlossen", 655,
         true},
        {"locked by another copy from its first record on", [](Installation& i) { i.Store(Receipts(10)); }, false,
         "Übernahme nicht möglich", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty store holding one receipt of its own, and takes a
        // snapshot of it.
        g_VarBase.RemoveFile();
        CTolvane mine;
        ASSERT_TRUE(mine.Insert());
        const std::string storeBefore = ReadBytes(StorePath());
        Installation installation;
        c.setUp(installation);
        const std::string dataFile = installation.DataFile();
        std::optional<RecordTest::LockHolder> lock;
        // Locks bytes 0 to 400 of the data file only in the unchanged case, so reading fails from
        // its first record on.
        if (!c.changed)
            lock.emplace(dataFile, 0, 400);
        SetTakeoverStepHook([&](int stored) {
            if (c.cutAfterFirst && stored == 1) {
                ASSERT_EQ(::truncate(dataFile.c_str(), 100 * 400), 0);
            }
        });
        CUebernahmeDlg dlg;
        dlg.m_autoStart = TRUE;
        GuiDriver d(ReportToTest);
        // No steps are queued. With m_autoStart the dialog ends by itself with Cancel once the
        // failure is reported.
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(d.RunScript());
        EXPECT_EQ(dlg.GetOutcome(), CUebernahmeDlg::Outcome::failed);
        ASSERT_EQ(d.MessageBoxes().size(), 1u);
        const std::string message = Message(d, 0);
        EXPECT_TRUE(Contains(message, German(c.heading))) << message;
        EXPECT_TRUE(Contains(message, dataFile)) << message;
        // The backup exists in both cases, but its path must be in the message only when data were
        // replaced.
        ASSERT_FALSE(dlg.GetBackupPath().IsEmpty());
        if (c.changed) {
            EXPECT_TRUE(Contains(message, dlg.GetBackupPath().GetString())) << message;
        }
        EXPECT_EQ(StoredReceiptCount(), c.stored);
        if (!c.changed) {
            EXPECT_TRUE(ReadBytes(StorePath()) == storeBefore);
        }
        // Cleared inside the loop, because the hook captures c and dataFile, which end with this
        // iteration.
        SetTakeoverStepHook({});
    }
}

// A store that fails during the conversion (its file may grow no more): its
// message is shown once, on the user-interface thread and after the work, and
// the takeover reports that not everything was taken over.
TEST_F(TakeoverTest, StoreErrorsOfTheWorkerAreShownOnceOnTheUserInterfaceThread)
{
    Installation installation;
    installation.Store(Receipts(40));
    const std::string store = StorePath();
    std::optional<FileSizeLimit> limit;
    // After the fifth record the store's file may not grow past its present size, so later stores
    // fail.
    SetTakeoverStepHook([&](int stored) {
        if (stored == 5)
            limit.emplace(static_cast<rlim_t>(std::filesystem::file_size(store)));
    });
    std::mutex mutex;
    std::vector<std::thread::id> threads;
    GuiDriver d(ReportToTest);
    // Every box through the driver's handler, noting the thread it came from.
    auto driverHandler = Platform::SetMessageBoxTestHandler({});
    (void)Platform::SetMessageBoxTestHandler([&](const CString& text, UINT flags, int countdown) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            threads.push_back(std::this_thread::get_id());
        }
        return driverHandler(text, flags, countdown);
    });
    CUebernahmeDlg dlg;
    dlg.m_autoStart = TRUE;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The size limit is lifted before the script is checked and before anything else writes.
    limit.reset();
    EXPECT_TRUE(d.RunScript());
    (void)Platform::SetMessageBoxTestHandler(driverHandler);
    EXPECT_EQ(dlg.GetOutcome(), CUebernahmeDlg::Outcome::failed);
    ASSERT_EQ(d.MessageBoxes().size(), 2u);
    EXPECT_TRUE(Contains(Message(d, 0), store)) << Message(d, 0);
    const size_t stored = StoredReceiptCount();
    EXPECT_GE(stored, 5u);
    EXPECT_LT(stored, 40u);
    // The second box gives the stored count out of 40 and the backup's path.
    EXPECT_TRUE(Contains(Message(d, 1), std::to_string(stored) + " von 40 Belegen")) << Message(d, 1);
    EXPECT_TRUE(Contains(Message(d, 1), dlg.GetBackupPath().GetString())) << Message(d, 1);
    for (std::thread::id id : threads)
        EXPECT_EQ(id, std::this_thread::get_id());
}

// What the takeover makes of a predecessor installation: its receipts, its
// settings in place of this program's, its stamp as a stamp record, STAMPID.
TEST_F(TakeoverTest, TheTakeoverMapsThePredecessorsData)
{
    TempFolder pictures;
    WriteBytes(pictures.File("stempel.jpg"), "JPEG-Daten");
    struct Case {
        const char* name;
        // The settings file is written into the predecessor's "daten" folder. An empty string
        // writes none.
        std::string settings; // the predecessor's tolvane.ini; empty: none
        bool stamp;
        // ORGINAL=1 in the settings gives autoSize 0. Without it the stamp is fitted, with
        // autoSize 1.
        int autoSize;
        bool pictureCopied;
    } cases[] = {
        {"a stamp fitted to the receipt", "[GLOBAL]\r\nORT=Bonn\r\nSTEMPEL=" + pictures.File("stempel.jpg") + "\r\n", true,
         1, true},
        {"a stamp at its own size",
         "[GLOBAL]\r\nORT=Bonn\r\nSTEMPEL=" + pictures.File("stempel.jpg") + "\r\nORGINAL=1\r\n", true, 0, true},
        {"a stamp whose picture is gone", "[GLOBAL]\r\nORT=Bonn\r\nSTEMPEL=" + pictures.File("weg.jpg") + "\r\n", true, 1,
         false},
        {"no stamp", "[GLOBAL]\r\nORT=Bonn\r\n", false, 0, false},
        {"no settings file", "", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets the store, this program's settings (STAMPID=77) and the picture folder.
        g_VarBase.RemoveFile();
        CTolvane mine;
        mine.m_number = 4711;
        ASSERT_TRUE(mine.Insert());
        WriteBytes(SettingsPath(), "[GLOBAL]\r\nORT=Vorher\r\nSTAMPID=77\r\n");
        std::error_code ec;
        std::filesystem::remove_all(m_dir + "/bilder", ec);
        std::filesystem::create_directory(m_dir + "/bilder");

        Installation installation;
        Record a;
        a.nummer = 12;
        a.date = Packed(3, 2, 2004);
        a.vat = 700;
        a.gross = 10700;
        a.payer = "Frau Muster";
        a.purpose = "Miete";
        a.place = "Bonn";
        a.notes = "bar";
        // secondDate and lastText are written but must not be taken over.
        a.secondDate = Packed(9, 9, 2009);
        a.lastText = "nicht übernommen";
        Record freed;
        // belegt = 0 marks a free record, which the takeover skips.
        freed.belegt = 0;
        freed.nummer = 13;
        // Each text fills its field completely, so the reader must stop at the field's length.
        Record full; // texts as long as their fields, without their zeros
        full.nummer = 14;
        full.payer = std::string(80, 'P');
        full.purpose = std::string(100, 'Z');
        full.place = std::string(40, 'O');
        full.notes = std::string(60, 'N');
        installation.Store(Write(a) + Write(freed) + Write(full));
        if (!c.settings.empty())
            WriteBytes(installation.Folder() + "/daten/tolvane.ini", c.settings);

        CUebernahmeDlg dlg;
        dlg.m_autoStart = TRUE;
        GuiDriver d(ReportToTest);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(d.RunScript());
        EXPECT_TRUE(d.MessageBoxes().empty()) << Message(d, 0);
        // The pending note must be gone once the takeover has finished.
        EXPECT_FALSE(std::filesystem::exists(m_dir + "/daten/" + kTakeoverPendingName)) << "the note goes at the end";

        const std::vector<CStempel> stamps = StoredStamps();
        ASSERT_EQ(stamps.size(), c.stamp ? 1u : 0u);
        // With no stamp, STAMPID and each receipt's stamp id must be 0.
        const int stampId = c.stamp ? stamps[0].GetRecordId() : 0;
        if (c.stamp) {
            EXPECT_EQ(stamps[0].GetKind(), CStempel::kindImage);
            const std::string name = c.pictureCopied ? "stempel.jpg" : "weg.jpg";
            EXPECT_EQ(std::string(stamps[0].GetName().GetString()), name);
            EXPECT_EQ(std::string(stamps[0].GetImageFile().GetString()), name);
            EXPECT_EQ(stamps[0].GetAutoSize(), c.autoSize);
            // A missing picture still gives a stamp record under its name, but no file is copied.
            EXPECT_EQ(std::filesystem::exists(m_dir + "/bilder/" + name), c.pictureCopied);
            if (c.pictureCopied) {
                EXPECT_EQ(ReadBytes(m_dir + "/bilder/" + name), "JPEG-Daten");
            }
        }
        CStammdaten settings;
        // STAMPID 77 is replaced by the new stamp's id, or by 0.
        EXPECT_EQ(settings.GetLong(CStammdaten::kStampId, -1), stampId);
        EXPECT_EQ(std::string(settings.GetString(CStammdaten::kPlace, "").GetString()), c.settings.empty() ? "" : "Bonn")
            << "the predecessor's settings in place of this program's";

        const std::vector<StoredReceipt> receipts = StoredReceipts();
        // Only receipts 12 and 14 remain: the free record 13 and this program's 4711 are gone.
        ASSERT_EQ(receipts.size(), 2u) << "the free record and this program's receipt are gone";
        EXPECT_EQ(receipts[0].number, 12);
        EXPECT_TRUE(receipts[0].date == CDateValue(3, 2, 2004));
        EXPECT_EQ(receipts[0].vat, 700);
        EXPECT_EQ(receipts[0].gross, 10700);
        EXPECT_EQ(receipts[0].payer, "Frau Muster");
        EXPECT_EQ(receipts[0].purpose, "Miete");
        EXPECT_EQ(receipts[0].place, "Bonn");
        EXPECT_EQ(receipts[0].notes, "bar");
        // Taken-over receipts get the title "Tolvane".
        EXPECT_EQ(receipts[0].title, "Tolvane");
        EXPECT_EQ(receipts[0].stampId, stampId);
        EXPECT_EQ(receipts[1].number, 14);
        EXPECT_EQ(receipts[1].payer, std::string(80, 'P'));
        EXPECT_EQ(receipts[1].purpose, std::string(100, 'Z'));
        EXPECT_EQ(receipts[1].place, std::string(40, 'O'));
        EXPECT_EQ(receipts[1].notes, std::string(60, 'N'));
        CTolvane first;
        ASSERT_TRUE(first.Next());
        // The first receipt's second date is not the predecessor's.
        EXPECT_TRUE(first.GetSecondDate() == CDateValue(14, 3, 2026)) << "the old second date stays behind";
        first.EndScan();
        (void)first.Next();
    }
}

// The picture of the takeover while it converts.
TEST_F(TakeoverTest, Screenshot)
{
    Installation installation;
    installation.Store(Receipts(2000));
    std::atomic<int> lastStored{0};
    // 2000 receipts at 1 ms per step leave enough time to catch the conversion about a third of
    // the way through.
    SetTakeoverStepHook([&](int stored) {
        lastStored = stored;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    const std::string path = GuiDriver::PictureFolder() + "/takeover-converting.png";
    std::filesystem::remove(path);
    CUebernahmeDlg dlg;
    dlg.m_autoStart = TRUE;
    GuiDriver d(ReportToTest);
    d.ThenWaitForDialog(IDD_TAKEOVER);
    // Waits until both the worker and the progress bar are past 600, so the picture shows a partly
    // filled bar.
    d.ThenWaitUntil([&] { return lastStored > 600 && ProgressOf(d) > 600; }, "a third converted");
    d.Then([&] {
        EXPECT_TRUE(GuiDriver::GrabWindow(d.ModalDialog(), path));
        EXPECT_TRUE(d.Click(d.FindControl(IDCANCEL)));
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(d.RunScript(30000));
    EXPECT_TRUE(std::filesystem::exists(path));
}

// The backup dialog: each link and each picture beside it chooses, Cancel
// chooses nothing.
TEST_F(TakeoverTest, TheBackupDialogsLinksAndPicturesChoose)
{
    const struct {
        const char* name;
        int control;
        bool link;
        INT_PTR result;
        int choice;
    } cases[] = {
        {"back up", IDC_BACKUP_NOW, true, IDOK, CBackupDlg::kBackUp},
        {"its picture", IDC_BACKUP_NOW_PICTURE, false, IDOK, CBackupDlg::kBackUp},
        {"restore", IDC_BACKUP_RESTORE, true, IDOK, CBackupDlg::kRestore},
        {"its picture", IDC_BACKUP_RESTORE_PICTURE, false, IDOK, CBackupDlg::kRestore},
        {"cancel", IDCANCEL, false, IDCANCEL, CBackupDlg::kBackUp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CBackupDlg dlg;
        // -1 marks an untouched choice. Cancel must leave it there, so its case's kBackUp value is
        // not used.
        dlg.m_choice = -1;
        GuiDriver d(ReportToTest);
        d.ThenWaitForDialog(IDD_BACKUP);
        // Only the first case takes the picture.
        if (&c == cases) {
            d.Then([&] {
                EXPECT_TRUE(GuiDriver::GrabWindow(d.ModalDialog(), GuiDriver::PictureFolder() + "/backup-choice.png"));
            });
        }
        d.Then([&] {
            CWnd* control = d.FindControl(c.control);
            ASSERT_NE(control, nullptr);
            if (c.link) {
                auto* text = dynamic_cast<CHtmlTextCtrl*>(control);
                ASSERT_NE(text, nullptr);
                RECT area{};
                // Clicks the middle of the link's first area, where a user's click on the link
                // would land.
                ASSERT_TRUE(text->GetAreaRect(0, &area));
                EXPECT_TRUE(d.Click(text, CRect(area).CenterPoint()));
            } else {
                EXPECT_TRUE(d.Click(control));
            }
        });
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_TRUE(d.RunScript());
        EXPECT_EQ(dlg.m_choice, c.result == IDOK ? c.choice : -1);
    }
}

} // namespace
