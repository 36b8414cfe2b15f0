/*
 * Checks CRecordFileChecker against record files built by hand: a 256-byte header and then
 * 256-byte blocks, made with the RecordTestSupport helpers. Bytes go in through CheckBytes, or
 * through CheckFile from disk. The tests then compare the exact, ordered list of fault kinds
 * found, the record list with how far each run reaches, and the text dump. The last test runs the
 * vdtdump tool in child processes and checks only its exit code.
 */
#include "records/RecordFileChecker.h"

#include "RecordTestSupport.h"

#include "platform/core/File.h"

#include <initializer_list>

using namespace RecordTest;

namespace {

using Kind = CRecordFileChecker::FaultKind;

// Copies the fault kinds in the order GetFaults returns them, so a whole fault list can be
// compared with one EXPECT_EQ.
std::vector<Kind> KindsOf(const CRecordFileChecker& checker)
{
    std::vector<Kind> kinds;
    for (const CRecordFileChecker::Fault& f : checker.GetFaults())
        kinds.push_back(f.kind);
    return kinds;
}

// Returns the checker by value so its faults and records can still be read after the check; the
// chars of the Bytes string are passed on as BYTEs.
CRecordFileChecker Check(const Bytes& file)
{
    CRecordFileChecker checker;
    checker.CheckBytes(reinterpret_cast<const BYTE*>(file.data()), file.size());
    return checker;
}

} // namespace

TEST(RecordFileCheckerTest, FindsEveryKindOfFault)
{
    // one is a single block of record 1; two spans two blocks of record 2, because 300 payload
    // bytes need (300 + 247) / 248 = 2 blocks of 248.
    const Bytes one = RecordBlocks(31, 1, "a");
    const Bytes two = RecordBlocks(32, 2, Bytes(300, 'b'));
    // Each case gives the file and the fault kinds expected, in order; an empty list means no
    // fault. In the wrong-index case, block 1 starts record 2 and block 2 starts it again at index
    // 0. Both runs are broken, and the second start repeats id 2.
    const struct {
        const char* name;
        Bytes file;
        std::vector<Kind> faults;
    } cases[] = {
        {"a file the store wrote", Header(3) + one + FreeBlock() + two, {}},
        {"an empty file", "", {}},
        {"a header cut short", Header(1).substr(0, 100), {Kind::faultHeaderPartial, Kind::faultPartialBlock}},
        {"a header mark of 2", "\x02" + Header(2).substr(1) + one, {Kind::faultHeaderMark}},
        {"next id 0", Header(0) + one, {Kind::faultHeaderNextIdZero}},
        {"reserved header bytes", Header(2).substr(0, 200) + "x" + Bytes(55, '\0') + one, {Kind::faultHeaderReserved}},
        {"a partial last block", Header(2) + one.substr(0, 100), {Kind::faultPartialBlock}},
        {"a free block with bytes", Header(2) + one + MakeBlock(0, 0, 0, 0, 0, "left"), {Kind::faultFreeNotZero}},
        {"an in-use flag of 2", Header(2) + MakeBlock(2, 0, 1, 31, 1), {Kind::faultInUseFlag}},
        {"record id 0", Header(2) + MakeBlock(1, 0, 1, 31, 0), {Kind::faultRecordIdZero}},
        {"record type 0", Header(2) + MakeBlock(1, 0, 1, 0, 1), {Kind::faultRecordTypeZero}},
        {"block count 0", Header(2) + MakeBlock(1, 0, 0, 31, 1), {Kind::faultBlockCountZero}},
        {"a block without its start", Header(3) + one + two.substr(256), {Kind::faultStrayBlock}},
        {"a run with a block of another record", Header(3) + two.substr(0, 256) + one, {Kind::faultRunBroken}},
        {"a run with a wrong block index", Header(3) + two.substr(0, 256) + MakeBlock(1, 0, 2, 32, 2),
         {Kind::faultRunBroken, Kind::faultRunBroken, Kind::faultDuplicateId}},
        {"a run past the end of the file", Header(3) + two.substr(0, 256), {Kind::faultRunBroken}},
        {"an id twice", Header(3) + one + one, {Kind::faultDuplicateId}},
        {"an id the header hands out again", Header(2) + one + two, {Kind::faultIdNotBelowNextId}},
    };
    // Every case gets a fresh checker; the FaultReport text is printed only when the lists differ.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordFileChecker checker = Check(c.file);
        EXPECT_EQ(KindsOf(checker), c.faults) << checker.FaultReport().GetString();
    }
}

TEST(RecordFileCheckerTest, ListsRecordsAndHowFarTheirRunsReach)
{
    const Bytes two = RecordBlocks(32, 2, Bytes(300, 'b'));
    // The header is block 0, record 1 is block 1, the first block of record 2 alone is block 2, a
    // free block is block 3 and the full record 2 is blocks 4 and 5. That makes six blocks.
    CRecordFileChecker checker = Check(Header(9) + RecordBlocks(31, 1, "a") + two.substr(0, 256) + FreeBlock() + two);
    // List index 1 is the cut run at block 2: its header promises 2 blocks, but only 1 is found
    // because block 3 is free.
    ASSERT_EQ(checker.GetRecords().size(), 3u);
    const CRecordFileChecker::Record& broken = checker.GetRecords()[1];
    EXPECT_EQ(broken.id, 2u);
    EXPECT_EQ(broken.firstBlock, 2);
    EXPECT_EQ(broken.blockCount, 2);
    EXPECT_EQ(broken.blocksFound, 1);
    EXPECT_FALSE(broken.complete);
    EXPECT_TRUE(checker.GetRecords()[2].complete);
    // The broken run does not count, so id 2 is there once.
    EXPECT_EQ(checker.CountRecords(2), 1);
    // Id 2 at both block 2 and block 4 still yields exactly one duplicate-id fault.
    EXPECT_EQ(checker.CountFaults(Kind::faultDuplicateId), 1);
    // The next id comes straight from the header, not from the records found.
    EXPECT_EQ(checker.GetNextId(), 9u);
    EXPECT_EQ(checker.GetBlockCount(), 6);
}

TEST(RecordFileCheckerTest, ReadsFilesAndDumpsThemBlockByBlock)
{
    TempDir dir;
    std::string path = dir.Path("tolvane.vdt");
    CRecordFileChecker checker;
    // CheckFile succeeds on a path that does not exist yet and reports no faults.
    EXPECT_TRUE(checker.CheckFile(path.c_str())) << "a missing file is an empty one";
    EXPECT_EQ(checker.GetFaultCount(), 0);

    // Block 4 claims index 1 of 2 of record 7, but no block before it starts that record, so it is
    // the one stray-block fault. The two free blocks are expected as one "blocks 2-3" line.
    WriteFileBytes(path, Header(3) + RecordBlocks(31, 1, "Miete") + FreeBlock() + FreeBlock() + MakeBlock(1, 1, 2, 31, 7));
    ASSERT_TRUE(checker.CheckFile(path.c_str()));
    // With true, the dump is expected to include each block's payload in hex as well as the
    // summary and fault lines.
    std::string dump = checker.Dump(true).str();
    for (const char* line : {"block 0: header, mark 1, next record id 3\n",
                             "block 1: in use 1, block 1 of 1, type 31, record 1\n", "blocks 2-3: free\n",
                             "block 4: in use 1, block 2 of 2, type 31, record 7\n", "records: 1, faults: 1\n",
                             "block 4: stray-block: block 2 of 2 of record 7 without its start\n"})
        EXPECT_NE(dump.find(line), std::string::npos) << line << "in\n" << dump;
    // The five letters of the payload, followed by the zero padding that MakeBlock adds.
    EXPECT_NE(dump.find("4d 69 65 74 65 00"), std::string::npos) << "the payload of block 1 in hex";
    EXPECT_EQ(checker.GetFaultCount(), 1);
}

// The dump tool, run as a user runs it: its exit code tells a clean file (0)
// from a faulty one (1) and from one that cannot be read (2).
TEST(RecordFileCheckerTest, TheDumpToolExitsAsItsUsageSays)
{
    // The tool must sit in the same folder as the test executable; without it the test stops here.
    const std::string tool = Platform::GetExecutableFolder().str() + "vdtdump";
    ASSERT_TRUE(std::filesystem::exists(tool)) << tool;
    TempDir dir;
    const std::string clean = dir.Path("clean.vdt");
    const std::string faulty = dir.Path("faulty.vdt");
    WriteFileBytes(clean, Header(2) + RecordBlocks(31, 1, "a"));
    WriteFileBytes(faulty, Header(2) + MakeBlock(1, 1, 2, 31, 7));
    // A folder with a .vdt name is passed to the tool as a file name. Unlike CheckFile, the tool
    // exits with 2 for a missing file.
    std::filesystem::create_directory(dir.Path("folder.vdt"));
    const struct {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {"a file without faults", {"-q", clean}, 0},
        {"a file with faults", {faulty}, 1},
        {"a missing file", {dir.Path("missing.vdt")}, 2},
        {"a folder", {dir.Path("folder.vdt")}, 2},
        {"no file named", {"-q"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One child per case. It builds a null-terminated argv with the tool path as argv[0],
        // sends stdout and stderr to /dev/null and execs. Exit code 127 marks a failed redirect or
        // exec, so that case fails the exit-code check.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::vector<char*> argv {const_cast<char*>(tool.c_str())};
            for (const std::string& a : c.args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
                _exit(127);
            // execv returns only on failure, and the _exit after it handles that.
            execv(tool.c_str(), argv.data());
            _exit(127);
        }
        int status = 0;
        // Reaps the child. A death by signal fails WIFEXITED instead of giving a status with no
        // meaning.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
    }
}
