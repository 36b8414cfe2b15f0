// The backup archive: its bytes for a store with stamps, the round trip, the
// edge cases of the format, the counts, hostile archives that must touch nothing, the
// automatic backups' names, a full disk, and the restart after a restore that
// was killed between its renames.
#include "StoredRecordTestSupport.h"

#include "records/Backup.h"
#include "records/BackupArchive.h"
#include "records/Stempel.h"
#include "records/Tolvane.h"

#include "common/SmallFileSystem.h"
#include "foundation/FileDialogs.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <functional>
#include <map>
#include <optional>

using namespace RecordTest;
namespace fs = std::filesystem;
using BackupArchive::RestoreStatus;

namespace {

// Identity written at the head of every entry; an entry with another product or major version is
// refused as a wrong backup before anything is written.
constexpr int kProduct = 13;
constexpr int kMajor = 4;

// Folder 0 is the data folder and folder 1 the image folder, as the restore cases show.
struct ArchiveEntry {
    std::string name;
    int folder;
    Bytes bytes;
};

// One entry as this program writes it; the fields can be bent for the hostile cases.
Bytes EntryBytes(const std::string& name, int folder, const Bytes& bytes, int count, int product = kProduct,
                 int major = kMajor, std::optional<int> length = std::nullopt)
{
    // The header is 100 bytes: product at offset 0, major at 4, the name in an 80-byte zero-padded
    // field at 8, the content length at 88, the count at 92 and the folder at 96, each a 4-byte
    // value with its low byte first, as the count test reads them; the content follows.
    Bytes header = Int(static_cast<DWORD>(product)) + Int(static_cast<DWORD>(major));
    Bytes field(80, '\0');
    // A longer name is cut to 80 bytes, and an 80-byte name fills the field with no zero after it.
    field.replace(0, std::min<size_t>(name.size(), 80), name.substr(0, 80));
    header += field;
    // The length can be bent away from the real content size to build entries that claim more or
    // less than follows.
    header += Int(static_cast<DWORD>(length ? *length : static_cast<int>(bytes.size())));
    header += Int(static_cast<DWORD>(count));
    header += Int(static_cast<DWORD>(folder));
    return header + bytes;
}

// Every entry carries the same count, by default the number of entries given, so a count below
// zero here means not given.
Bytes Archive(const std::vector<ArchiveEntry>& entries, int count = -1)
{
    Bytes out;
    for (const ArchiveEntry& e : entries)
        out += EntryBytes(e.name, e.folder, e.bytes, count < 0 ? static_cast<int>(entries.size()) : count);
    return out;
}

// Every file and link under a folder with its content (or where it points).
std::map<std::string, std::string> Snapshot(const std::string& root)
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    // With an error code a missing root yields an empty map rather than an exception.
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it) {
        const std::string rel = fs::relative(it->path(), root).string();
        // Links are recorded by where they point, not followed, so a link that leads out of the
        // folder is compared by its target path; folders get a trailing slash and empty content,
        // so a new empty folder still shows up.
        if (it->is_symlink())
            files[rel] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_regular_file())
            files[rel] = ReadFileBytes(it->path().string());
        else if (it->is_directory())
            files[rel + "/"] = "";
    }
    return files;
}

// Lists each name with its content's size, for failure messages.
std::string Names(const std::map<std::string, std::string>& snapshot)
{
    std::string names;
    for (const auto& [name, content] : snapshot)
        names += name + "(" + std::to_string(content.size()) + ") ";
    return names;
}

// The dialog hooks answer with m_chosenArchive as if the user had picked it; when it is empty they
// report a cancelled dialog. The save hook also keeps the name the program proposed. The hooks
// found before are put back in TearDown.
class BackupArchiveTest : public StoredRecordTest {
protected:
    void SetUp() override
    {
        StoredRecordTest::SetUp();
        fs::create_directory(m_dir + "/bilder");
        m_previousOpen = SetOpenFileDialogHook([this](const char*, const char*, CString& name, CString& path) {
            if (m_chosenArchive.empty())
                return FALSE;
            path = m_chosenArchive.c_str();
            name = GetFileNamePart(path);
            return TRUE;
        });
        m_previousSave = SetSaveFileDialogHook([this](const char*, const char*, const char*, CString& name, CString& path) {
            m_proposedName = name.str();
            if (m_chosenArchive.empty())
                return FALSE;
            path = m_chosenArchive.c_str();
            return TRUE;
        });
    }
    void TearDown() override
    {
        SetOpenFileDialogHook(m_previousOpen);
        SetSaveFileDialogHook(m_previousSave);
        StoredRecordTest::TearDown();
    }

    std::string Data(const std::string& name) const { return m_dir + "/daten/" + name; }
    std::string Image(const std::string& name) const { return m_dir + "/bilder/" + name; }

    static void AddStamp(int kind, const char* name, const char* image)
    {
        CStempel stamp;
        stamp.SetKind(kind);
        stamp.SetName(name);
        stamp.SetImageFile(image);
        // Text stamps get a two-line text, image stamps an empty one, so only an image stamp's
        // file can reach the backup.
        stamp.SetText(kind == CStempel::kindText ? "Firma\nStrasse 1" : "");
        ASSERT_TRUE(stamp.Insert());
    }
    static void AddReceipt(int number, const char* payer)
    {
        CTolvane receipt;
        receipt.m_number = number;
        receipt.SetPayer(payer);
        ASSERT_TRUE(receipt.Insert());
    }

    // Two image stamps, one text stamp, receipts, the settings and both pictures.
    void MakeStore()
    {
        AddStamp(CStempel::kindImage, "Logo", "logo.jpg");
        AddStamp(CStempel::kindText, "Text", "");
        AddStamp(CStempel::kindImage, "Unterschrift", "sign.jpg");
        AddReceipt(1, "Anna");
        AddReceipt(2, "Bert");
        WriteFileBytes(IniPath(), "[GLOBAL]\r\nNUMMER=3\r\nORT=Berlin\r\n");
        // The logo's 70003 bytes need the third byte of the length field, which the count test
        // reads.
        WriteFileBytes(Image("logo.jpg"), Bytes(70000, 'L') + "end");
        WriteFileBytes(Image("sign.jpg"), "\xFF\xD8 small picture");
    }

    // Each message box is recorded with its text and flags and answered with m_answer, so the
    // confirmation can be accepted or cancelled; the handler found before is put back before
    // returning.
    BOOL Restore(const std::string& archive, int answer = IDOK)
    {
        m_chosenArchive = archive;
        m_answer = answer;
        auto previous = Platform::SetMessageBoxHandler([this](const CString& text, UINT flags, int) {
            m_shown.push_back({text, flags});
            return m_answer;
        });
        BOOL restored = RestoreBackup(kRestoreConfirmMessage);
        Platform::SetMessageBoxHandler(previous);
        return restored;
    }

    // Archives are written in the base folder, beside the data and image folders, so a snapshot of
    // either folder does not see them.
    std::string WriteArchiveFile(const std::string& name, const Bytes& bytes) const
    {
        const std::string path = m_dir + "/" + name;
        WriteFileBytes(path, bytes);
        return path;
    }

    std::string m_chosenArchive;
    std::string m_proposedName;
    int m_answer = IDOK;
    // Every message box of a restore in order; the first is always the confirmation.
    std::vector<std::pair<CString, UINT>> m_shown;
    OpenFileDialogHook m_previousOpen;
    SaveFileDialogHook m_previousSave;
};

CString StringText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

// The files come in a fixed order: the record store, the settings, then the image of each image
// stamp in stamp order; the text stamp adds none.
TEST_F(BackupArchiveTest, AStoreWithTwoImageStampsAndATextStampMakesFourEntries)
{
    MakeStore();
    CStringArray files;
    CollectBackupFiles(files);
    ASSERT_EQ(files.GetSize(), 4);
    EXPECT_EQ(files.GetAt(0), "daten/tolvane.vdt");
    EXPECT_EQ(files.GetAt(1), "daten/data.ini");
    EXPECT_EQ(files.GetAt(2), "bilder/logo.jpg");
    EXPECT_EQ(files.GetAt(3), "bilder/sign.jpg");

    m_chosenArchive = m_dir + "/saved.bk4";
    ASSERT_TRUE(WriteBackup(files, "tolvane", BackupTarget::askUser));
    // The proposed name is the base name with the .bk4 extension.
    EXPECT_EQ(m_proposedName, "tolvane.bk4");
    const Bytes archive = ReadFileBytes(m_chosenArchive);

    struct Expected {
        const char* name;
        int folder;
        std::string path;
    };
    const Expected table[] = {
        {"tolvane.vdt", 0, StorePath()},
        {"data.ini", 0, IniPath()},
        {"logo.jpg", 1, Image("logo.jpg")},
        {"sign.jpg", 1, Image("sign.jpg")},
    };
    size_t at = 0;
    for (const Expected& e : table) {
        SCOPED_TRACE(e.name);
        const Bytes content = ReadFileBytes(e.path);
        ASSERT_GT(content.size(), 0u);
        // With empty content and the length given, EntryBytes yields just the 100-byte header the
        // archive must hold, count 4 included.
        EXPECT_EQ(archive.substr(at, 100), EntryBytes(e.name, e.folder, "", 4, kProduct, kMajor, static_cast<int>(content.size())));
        EXPECT_EQ(archive.substr(at + 100, content.size()), content);
        at += 100 + content.size();
    }
    // The entries fill the archive exactly, with nothing after the last.
    EXPECT_EQ(at, archive.size());
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(BackupArchiveTest, ARestoreBringsBackEveryFileByteForByte)
{
    MakeStore();
    CStringArray files;
    CollectBackupFiles(files);
    m_chosenArchive = m_dir + "/saved.bk4";
    ASSERT_TRUE(WriteBackup(files, "tolvane", BackupTarget::askUser));
    const auto before = Snapshot(m_dir + "/daten");
    const auto imagesBefore = Snapshot(m_dir + "/bilder");

    // Changed afterwards: a receipt more, other settings, other pictures.
    AddReceipt(3, "Carla");
    g_VarBase.RemoveFile();
    WriteFileBytes(IniPath(), "[GLOBAL]\r\nNUMMER=99\r\n");
    WriteFileBytes(Image("logo.jpg"), "changed");
    fs::remove(Image("sign.jpg"));

    ASSERT_TRUE(Restore(m_chosenArchive));
    ASSERT_EQ(m_shown.size(), 1u); // the confirmation
    EXPECT_EQ(m_shown[0].first, StringText(kRestoreConfirmMessage));
    EXPECT_EQ(m_shown[0].second, 305u);
    auto after = Snapshot(m_dir + "/daten");
    // The restore's lock file stays for the next restore.
    EXPECT_EQ(after.erase(".restore-lock"), 1u);
    EXPECT_EQ(after, before) << Names(after) << "\n" << Names(before);
    EXPECT_EQ(Snapshot(m_dir + "/bilder"), imagesBefore);

    // Cancelled at the question: nothing happens.
    WriteFileBytes(IniPath(), "[GLOBAL]\r\nNUMMER=5\r\n");
    // A cancelled confirmation returns FALSE and leaves the settings as they were.
    EXPECT_FALSE(Restore(m_chosenArchive, IDCANCEL));
    EXPECT_EQ(Ini(), "[GLOBAL]\r\nNUMMER=5\r\n");
}

// Cases on reading: other versions are refused before anything is
// written, a count below the entries present stops there, and an archive that
// ends early (a header missing or cut, or the bytes of an entry cut short)
// fails and changes nothing.
TEST_F(BackupArchiveTest, EdgeCasesOfTheCountAndTheEndOfTheArchive)
{
    const Bytes one = "first file", two = "second file", three = "third";
    const Bytes full = EntryBytes("a.txt", 0, one, 3) + EntryBytes("b.jpg", 1, two, 3) + EntryBytes("c.jpg", 1, three, 3);
    struct Case {
        const char* what;
        Bytes archive;
        bool restored;
        std::vector<std::string> written; // relative to the base folder
        UINT message;                     // 0: none beyond the confirmation
    };
    // With count 2 the restore stops after two entries, so c.jpg is never written even though it
    // is in the archive.
    const Case cases[] = {
        {"version 3 in the headers", EntryBytes("a.txt", 0, one, 1, kProduct, 3), false, {}, kWrongBackupMessage},
        {"another product", EntryBytes("a.txt", 0, one, 1, 12, kMajor), false, {}, kWrongBackupMessage},
        {"count 2 with a third entry present",
         EntryBytes("a.txt", 0, one, 2) + EntryBytes("b.jpg", 1, two, 2) + EntryBytes("c.jpg", 1, three, 2), true,
         {"daten/a.txt", "bilder/b.jpg"}, 0},
        {"a header missing", EntryBytes("a.txt", 0, one, 3) + EntryBytes("b.jpg", 1, two, 3), false, {}, kRestoreDamagedMessage},
        {"the last header cut short", full.substr(0, full.size() - three.size() - 40), false, {}, kRestoreDamagedMessage},
        {"the last entry's bytes cut short", full.substr(0, full.size() - 2), false, {}, kRestoreDamagedMessage},
        {"an empty file", "", false, {}, kRestoreDamagedMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from empty folders with one old picture, b.jpg, which only a successful
        // restore replaces.
        fs::remove_all(m_dir + "/daten");
        fs::remove_all(m_dir + "/bilder");
        fs::create_directory(m_dir + "/daten");
        fs::create_directory(m_dir + "/bilder");
        WriteFileBytes(Image("b.jpg"), "old picture");
        const std::string path = WriteArchiveFile("case.bk4", c.archive);
        const auto before = Snapshot(m_dir);
        m_shown.clear();
        EXPECT_EQ(Restore(path), c.restored ? TRUE : FALSE);
        ASSERT_GE(m_shown.size(), 1u);
        if (c.message != 0) {
            ASSERT_EQ(m_shown.size(), 2u);
            // Only the first 40 characters of the message are compared, so whatever follows them
            // in the shown text does not matter.
            EXPECT_EQ(m_shown[1].first.Left(40), StringText(c.message).Left(40));
            if (c.message == kWrongBackupMessage) {
                EXPECT_EQ(m_shown[1].second, 64u);
            }
        } else {
            EXPECT_EQ(m_shown.size(), 1u);
        }
        auto after = Snapshot(m_dir);
        // A failed restore leaves the whole base folder as it was, with no lock file either.
        if (!c.restored) {
            EXPECT_EQ(after, before) << Names(after);
            continue;
        }
        after.erase("daten/.restore-lock");
        EXPECT_EQ(ReadFileBytes(m_dir + "/daten/a.txt"), one);
        EXPECT_EQ(ReadFileBytes(m_dir + "/bilder/b.jpg"), two);
        EXPECT_FALSE(fs::exists(m_dir + "/bilder/c.jpg"));
        for (const std::string& name : c.written)
            EXPECT_TRUE(after.count(name)) << name;
        // b.jpg was already there and a.txt is new, so a successful restore adds exactly one file
        // once its lock file is left out.
        EXPECT_EQ(after.size(), before.size() + 1) << Names(after); // a.txt is new
    }
}

// The count is the number of entries written: a missing picture lowers it, a
// source that is there but does not open fails the backup with its name, and
// so does a name the header cannot hold.
TEST_F(BackupArchiveTest, TheCountHoldsOnlyWhatIsWrittenOrTheBackupFails)
{
    struct Case {
        const char* what;
        std::function<void()> prepare;
        bool written;
        int count;
        std::string messagePart; // in the message shown
    };
    // 76 characters plus ".jpg" make 80, filling the header's name field with no room for the zero
    // after it.
    const std::string longName = std::string(76, 'n') + ".jpg"; // 80 characters
    const Case cases[] = {
        {"all there", [] {}, true, 4, ""},
        {"a picture missing", [this] { fs::remove(Image("sign.jpg")); }, true, 3, ""},
        {"the settings missing", [this] { fs::remove(IniPath()); }, true, 3, ""},
        {"a picture that does not open",
         [this] {
             // A socket is there for every look but cannot be opened, even by root.
             fs::remove(Image("sign.jpg"));
             // A bound Unix socket leaves a file system entry that exists but cannot be opened as
             // a file.
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address {};
             address.sun_family = AF_UNIX;
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", Image("sign.jpg").c_str());
             ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             ::close(fd);
         },
         false, 0, "sign.jpg"},
        {"a picture name of 80 characters",
         [this, longName] {
             AddStamp(CStempel::kindImage, "Lang", longName.c_str());
             WriteFileBytes(Image(longName), "long");
         },
         false, 0, longName},
    };
    // Each case rebuilds the store and the pictures from scratch before its own change.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_VarBase.RemoveFile();
        fs::remove_all(m_dir + "/bilder");
        fs::create_directory(m_dir + "/bilder");
        MakeStore();
        c.prepare();
        CStringArray files;
        CollectBackupFiles(files);
        const std::string path = m_dir + "/counts.bk4";
        fs::remove(path);
        MessageRecorder messages;
        // An automatic backup writes straight to the given path with no dialog.
        EXPECT_EQ(WriteBackup(files, path.c_str(), BackupTarget::automatic), c.written ? TRUE : FALSE);
        if (!c.written) {
            EXPECT_FALSE(fs::exists(path));
            ASSERT_EQ(messages.Count(), 1u);
            EXPECT_GE(messages.Texts()[0].Find(c.messagePart.c_str()), 0) << messages.Texts()[0].GetString();
            continue;
        }
        EXPECT_EQ(messages.Count(), 0u);
        const Bytes archive = ReadFileBytes(path);
        int entries = 0;
        // Walks the entries by their headers: the count's low byte is at offset 92 (the counts
        // here are at most 4), the length is read from its three low bytes at 88 to 90, which hold
        // the logo's 70003 bytes, and the walk stops when fewer than 100 bytes remain.
        for (size_t at = 0; at + 100 <= archive.size(); ++entries) {
            EXPECT_EQ(static_cast<int>(static_cast<unsigned char>(archive[at + 92])), c.count);
            at += 100 + (static_cast<unsigned char>(archive[at + 88]) | static_cast<unsigned char>(archive[at + 89]) << 8
                         | static_cast<unsigned char>(archive[at + 90]) << 16);
        }
        EXPECT_EQ(entries, c.count);
    }
}

// The record file is copied under its locks, with the length taken under them:
// a copy that appends a record while the backup waits for the lock ends up
// whole in the archive, and the archive reads back.
TEST_F(BackupArchiveTest, TheRecordFileIsCopiedUnderItsLockWithTheLengthTakenThere)
{
    MakeStore();
    const Bytes extra = MakeBlock(1, 0, 1, 31, 77, Int(5));
    CStringArray files;
    CollectBackupFiles(files);
    {
        // Another holder locks the store's first 256 bytes, so the backup must wait. On the
        // backup's first sleep the fake clock's hook appends a record and releases the lock, so
        // the backup's next try finds the longer file and must copy it whole.
        LockHolder other(StorePath(), 0, 256);
        ASSERT_TRUE(other.Locked());
        FakeClock clock;
        bool appended = false;
        clock.OnSleep([&](DWORD) {
            if (appended)
                return;
            appended = true;
            // The other copy's insert, finished before it gives the lock back.
            std::ofstream(StorePath(), std::ios::binary | std::ios::app) << extra;
            other.Release();
        });
        ASSERT_TRUE(WriteBackup(files, (m_dir + "/locked.bk4").c_str(), BackupTarget::automatic));
        EXPECT_TRUE(appended);
    }
    const Bytes store = StoreFile();
    const auto snapshot = Snapshot(m_dir + "/bilder");
    g_VarBase.RemoveFile();
    // Restores the archive straight, without dialogs, and expects the store with the appended
    // record, and the pictures, back byte for byte.
    ASSERT_EQ(BackupArchive::RestoreArchive((m_dir + "/locked.bk4").c_str(), BackupArchive::GetProgramIdentity()).status,
              RestoreStatus::ok);
    EXPECT_EQ(StoreFile(), store);
    EXPECT_EQ(StoreFile().substr(store.size() - 256), extra);
    EXPECT_EQ(Snapshot(m_dir + "/bilder"), snapshot);

    // A lock that is never given back: the backup gives up and says so.
    LockHolder stuck(StorePath(), 512, 256);
    ASSERT_TRUE(stuck.Locked());
    FakeClock clock;
    MessageRecorder messages;
    EXPECT_FALSE(WriteBackup(files, (m_dir + "/stuck.bk4").c_str(), BackupTarget::automatic));
    EXPECT_FALSE(fs::exists(m_dir + "/stuck.bk4"));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_GE(messages.Texts()[0].Find("tolvane.vdt"), 0);
    EXPECT_GE(clock.Elapsed(), 5000u);
}

// Archives from anywhere: each is refused as a whole, and not a byte changes
// in the base folder or beside it.
TEST_F(BackupArchiveTest, HostileArchivesAreRefusedAndTouchNothing)
{
    // A file beside the base folder that no restore may reach or change.
    fs::create_directory(m_dir + "/outside");
    WriteFileBytes(m_dir + "/outside/victim", "keep me");
    WriteFileBytes(Data("tolvane.vdt"), "old store");
    WriteFileBytes(Image("logo.jpg"), "old logo");
    const Bytes good = EntryBytes("data.ini", 0, "new settings", 2);
    struct Case {
        const char* what;
        Bytes archive;
        RestoreStatus status;
        std::function<void()> prepare;
    };
    // The content is the 7 bytes of "payload", so a length of 8 claims one byte more than the
    // archive holds.
    auto one = [](const std::string& name, int folder = 0, int count = 1, std::optional<int> length = std::nullopt) {
        return EntryBytes(name, folder, "payload", count, kProduct, kMajor, length);
    };
    // Names that lead out of the folder or are not a plain file name, bad lengths, counts or
    // folders, and differing counts make the archive damaged; another version after a good entry
    // makes it the wrong program; a target that is a link or a folder is refused. In each case
    // nothing is written, so the whole archive and all targets are checked before any change.
    const std::vector<Case> cases = {
        {"a way up", one("../outside/victim"), RestoreStatus::damaged, {}},
        {"two dots alone", one(".."), RestoreStatus::damaged, {}},
        {"one dot alone", one("."), RestoreStatus::damaged, {}},
        {"an absolute name", one("/tmp/victim"), RestoreStatus::damaged, {}},
        {"a backslash", one("..\\victim"), RestoreStatus::damaged, {}},
        {"a drive", one("c:victim"), RestoreStatus::damaged, {}},
        {"an empty name", one(""), RestoreStatus::damaged, {}},
        {"a control byte", one("a\x01" "b"), RestoreStatus::damaged, {}},
        {"a line feed", one("a\nb"), RestoreStatus::damaged, {}},
        {"the restore's own list", one(".restore-pending"), RestoreStatus::damaged, {}},
        {"a negative length", one("a.txt", 0, 1, -1), RestoreStatus::damaged, {}},
        {"a length beyond the archive", one("a.txt", 0, 1, 0x7FFFFFFF), RestoreStatus::damaged, {}},
        {"a length one beyond the archive", one("a.txt", 0, 1, 8), RestoreStatus::damaged, {}},
        {"count 0", one("a.txt", 0, 0), RestoreStatus::damaged, {}},
        {"a negative count", one("a.txt", 0, -2), RestoreStatus::damaged, {}},
        {"a count above any store", one("a.txt", 0, 200001), RestoreStatus::damaged, {}},
        {"folder 2", one("a.txt", 2), RestoreStatus::damaged, {}},
        {"folder -1", one("a.txt", -1), RestoreStatus::damaged, {}},
        {"counts that differ", good + one("a.txt", 0, 3), RestoreStatus::damaged, {}},
        {"a good entry, then a way up", good + one("../x", 0, 2), RestoreStatus::damaged, {}},
        {"another version after a good entry", good + EntryBytes("a.txt", 0, "x", 2, kProduct, 3),
         RestoreStatus::wrongProgram, {}},
        {"a link in the data folder that leads out", one("tolvane.vdt"), RestoreStatus::targetRefused,
         [this] {
             fs::remove(Data("tolvane.vdt"));
             fs::create_symlink(m_dir + "/outside/victim", Data("tolvane.vdt"));
         }},
        {"a link in the image folder that leads nowhere yet", good + one("new.jpg", 1, 2), RestoreStatus::targetRefused,
         [this] { fs::create_symlink(m_dir + "/outside/new.jpg", Image("new.jpg")); }},
        {"a folder where a file goes", one("logo.jpg", 1), RestoreStatus::targetRefused,
         [this] {
             fs::remove(Image("logo.jpg"));
             fs::create_directory(Image("logo.jpg"));
         }},
    };
    ASSERT_GE(cases.size(), 12u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // What a case prepares stays for the cases after it: the link in place of the store and
        // the folder in place of the logo remain.
        if (c.prepare)
            c.prepare();
        const std::string path = m_dir + "/outside/hostile.bk4";
        WriteFileBytes(path, c.archive);
        const auto before = Snapshot(m_dir);
        const BackupArchive::RestoreOutcome outcome =
            BackupArchive::RestoreArchive(path.c_str(), BackupArchive::GetProgramIdentity());
        EXPECT_EQ(outcome.status, c.status);
        // The outcome must report no change for every refused archive.
        EXPECT_FALSE(outcome.changed);
        EXPECT_EQ(Snapshot(m_dir), before) << Names(Snapshot(m_dir));
        EXPECT_EQ(ReadFileBytes(m_dir + "/outside/victim"), "keep me");
    }
    // Through the dialog the user learns why.
    WriteFileBytes(m_dir + "/outside/hostile.bk4", one("../outside/victim"));
    // Through RestoreBackup the second message names the refused archive file.
    EXPECT_FALSE(Restore(m_dir + "/outside/hostile.bk4"));
    ASSERT_EQ(m_shown.size(), 2u);
    EXPECT_GE(m_shown[1].first.Find("hostile.bk4"), 0);
}

// The backup folder does not exist before the first automatic backup; each call writes a new
// archive under the expected name and leaves the earlier ones in place.
TEST_F(BackupArchiveTest, ThreeAutomaticBackupsInARowKeepEachOther)
{
    MakeStore();
    ASSERT_FALSE(fs::exists(m_dir + "/backup"));
    const char* expected[] = {"AutoBackup1.bk3", "AutoBackup12.bk3", "AutoBackup13.bk3"};
    std::vector<Bytes> archives;
    for (const char* name : expected) {
        SCOPED_TRACE(name);
        CString path;
        ASSERT_TRUE(CreateAutoBackup(&path));
        EXPECT_EQ(path, GetBackupFilePath(name));
        archives.push_back(ReadFileBytes(path.str()));
        // A receipt added between backups makes each archive larger than the one before.
        AddReceipt(10 + static_cast<int>(archives.size()), "Next");
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_dir + "/backup"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> {"AutoBackup1.bk3", "AutoBackup12.bk3", "AutoBackup13.bk3"}));
    // Each holds the store as it was then.
    EXPECT_LT(archives[0].size(), archives[1].size());
    EXPECT_LT(archives[1].size(), archives[2].size());
    EXPECT_EQ(m_messages.Count(), 0u);
}

// A disk that fills during the backup: the backup fails, says so with the
// archive's path and leaves no part of an archive behind.
TEST_F(BackupArchiveTest, AFullDiskFailsTheBackupAndIsReported)
{
    MakeStore();
    // 300 more receipts make the store larger than the 64 KiB file system mounted on the backup
    // folder.
    for (int i = 0; i < 300; ++i)
        AddReceipt(100 + i, "Viele Belege fuellen die Datei");
    const size_t storeSize = static_cast<size_t>(fs::file_size(StorePath()));
    SmallFileSystem disk(m_dir + "/backup", 64 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a small file system here";
    ASSERT_GT(storeSize, 64u * 1024u);
    MessageRecorder messages;
    CString path;
    EXPECT_FALSE(CreateAutoBackup(&path));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_GE(messages.Texts()[0].Find("AutoBackup1.bk3"), 0) << messages.Texts()[0].GetString();
    // No part of the failed archive may stay in the backup folder.
    EXPECT_TRUE(fs::is_empty(m_dir + "/backup")) << Names(Snapshot(m_dir + "/backup"));

    // A read-only backup folder fails the same way, before a byte is written.
    ASSERT_TRUE(disk.SetReadOnly(true));
    EXPECT_FALSE(CreateAutoBackup(&path));
    EXPECT_EQ(messages.Count(), 2u);
    ASSERT_TRUE(disk.SetReadOnly(false));
}

// A disk that fills while the restore writes its new files: the restore
// fails, the old data stay, and none of its files are left.
TEST_F(BackupArchiveTest, AFullDiskDuringARestoreChangesNothing)
{
    // The settings (40000 bytes) would fit in the data folder, but the 200000-byte picture cannot
    // be written to the 128 KiB file system on the image folder. Because the settings stay old
    // too, all new files must be written before any old one is replaced, and the failure names the
    // picture's path.
    const std::string archive = WriteArchiveFile("big.bk4", Archive({{"data.ini", 0, Bytes(40000, 's')}, {"big.jpg", 1, Bytes(200000, 'b')}}));
    fs::remove_all(m_dir + "/bilder");
    SmallFileSystem disk(m_dir + "/bilder", 128 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a small file system here";
    WriteFileBytes(IniPath(), "old settings");
    WriteFileBytes(Image("big.jpg"), "old picture");
    const auto before = Snapshot(m_dir);
    const BackupArchive::RestoreOutcome outcome =
        BackupArchive::RestoreArchive(archive.c_str(), BackupArchive::GetProgramIdentity());
    EXPECT_EQ(outcome.status, RestoreStatus::writeFailed);
    EXPECT_EQ(outcome.file, GetImageFilePath("big.jpg"));
    auto after = Snapshot(m_dir);
    after.erase("daten/.restore-lock");
    EXPECT_EQ(after, before) << Names(after);
}

// A restore killed between its renames is finished at the next start from its
// list; one killed before its list was whole leaves the old data and its files
// are cleared away.
TEST_F(BackupArchiveTest, TheNextStartFinishesARestoreKilledBetweenItsRenames)
{
    struct Target {
        int folder;
        const char* name;
        const char* temp;
    };
    const Target targets[] = {
        {0, "tolvane.vdt", ".restore-1.tmp"},
        {0, "data.ini", ".restore-2.tmp"},
        {1, "logo.jpg", ".restore-3.tmp"},
        {1, "sign.jpg", ".restore-4.tmp"},
    };
    auto pathOf = [this](int folder, const std::string& name) { return folder == 0 ? Data(name) : Image(name); };
    // The pending list is a header line, one tab-separated line per file with its folder,
    // temporary name and final name, and a closing "end 4" line; cutting 6 characters removes
    // exactly that closing line.
    std::string list = "tolvane-restore 1\n";
    for (const Target& t : targets)
        list += std::to_string(t.folder) + "\t" + t.temp + "\t" + t.name + "\n";
    list += "end 4\n";
    struct Case {
        const char* what;
        int renamed;         // renames done before the kill
        std::string listed;  // the pending list as the kill left it
        bool newData;
    };
    const Case cases[] = {
        {"killed before the first rename", 0, list, true},
        {"killed after one rename", 1, list, true},
        {"killed after three renames", 3, list, true},
        {"killed after the last rename", 4, list, true},
        {"killed while the list was written", 0, list.substr(0, list.size() - 6), false},
        {"killed before the list", 0, "", false},
    };
    // A picture of the user's whose name only looks like the restore's.
    WriteFileBytes(Image(".restore-mine.jpg"), "mine");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Target& t : targets) {
            WriteFileBytes(pathOf(t.folder, t.name), std::string("old ") + t.name);
            WriteFileBytes(pathOf(t.folder, t.temp), std::string("new ") + t.name);
        }
        // A whole list lies as .restore-pending, a cut one as .restore-pending.new, and none is
        // written when the kill came before the list.
        if (!c.listed.empty())
            WriteFileBytes(Data(c.listed == list ? ".restore-pending" : ".restore-pending.new"), c.listed);
        // The first renames of the interrupted restore are done by hand before the next start
        // runs.
        for (int i = 0; i < c.renamed; ++i)
            fs::rename(pathOf(targets[i].folder, targets[i].temp), pathOf(targets[i].folder, targets[i].name));

        const BackupArchive::RecoveryStatus status = BackupArchive::FinishPendingRestore();
        // A whole list is finished and every file holds the new data; without one the temporary
        // files are removed and the old data stay.
        EXPECT_EQ(status, c.newData ? BackupArchive::RecoveryStatus::finished : BackupArchive::RecoveryStatus::cleaned);
        for (const Target& t : targets)
            EXPECT_EQ(ReadFileBytes(pathOf(t.folder, t.name)), std::string(c.newData ? "new " : "old ") + t.name) << t.name;
        auto after = Snapshot(m_dir);
        after.erase("daten/.restore-lock");
        // Two folders, four files and the user's picture: no temporary file and no list remain.
        EXPECT_EQ(after.size(), 7u) << Names(after); // two folders, four files and the user's picture
        // A file not in the list keeps its content even though its name begins like the restore's
        // own files.
        EXPECT_EQ(ReadFileBytes(Image(".restore-mine.jpg")), "mine");
        // Nothing more to do at the start after that.
        EXPECT_EQ(BackupArchive::FinishPendingRestore(), BackupArchive::RecoveryStatus::nothing);
    }
    // A start with nothing left over makes no file.
    fs::remove(Data(".restore-lock"));
    EXPECT_EQ(BackupArchive::FinishPendingRestore(), BackupArchive::RecoveryStatus::nothing);
    EXPECT_FALSE(fs::exists(Data(".restore-lock")));
}
