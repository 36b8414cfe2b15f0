// Two processes working on one record file at the same moment.
#include "RecordTestSupport.h"

#include <chrono>
#include <map>
#include <set>
#include <thread>

using namespace RecordTest;

namespace {

constexpr int kRecordsPerProcess = 1000;

// Sizes of one to three blocks, so that runs of every length are freed and taken.
std::string TextFor(int number, int version)
{
    std::string text = "n" + std::to_string(number) + "v" + std::to_string(version);
    text.append(static_cast<size_t>((number + version) % 3) * 260, static_cast<char>('a' + number % 26));
    return text;
}

enum class Work { insertOnly, withUpdatesAndDeletes };

// What each child does: inserts its records and writes down (id number version) of
// those that should be stored at the end. Exit code 0 when every step worked.
int RunChild(const std::string& path, const std::string& manifest, int child, Work work, int startPipe)
{
    // Waiting for the other process's lock goes in short steps instead of 500 ms.
    Platform::SetSleepOverride([](DWORD) { std::this_thread::sleep_for(std::chrono::microseconds(200)); });
    char go;
    if (read(startPipe, &go, 1) != 1)
        return 10;
    CVarBase store(path.c_str());
    std::vector<CTextRecord> mine;
    std::vector<int> versions;
    std::vector<bool> alive;
    mine.reserve(kRecordsPerProcess);
    int failures = 0;
    for (int i = 0; i < kRecordsPerProcess; ++i) {
        int number = child * 100000 + i;
        mine.emplace_back(store);
        CTextRecord& r = mine.back();
        r.m_number = number;
        r.m_text = TextFor(number, 0).c_str();
        r.m_tail = child;
        versions.push_back(0);
        alive.push_back(true);
        if (!r.Insert())
            ++failures;
        if (work == Work::withUpdatesAndDeletes && i % 5 == 4) {
            size_t k = static_cast<size_t>(i - 3);
            mine[k].m_text = TextFor(mine[k].m_number, ++versions[k]).c_str();
            if (!mine[k].Update())
                ++failures;
        }
        if (work == Work::withUpdatesAndDeletes && i % 7 == 6) {
            size_t k = static_cast<size_t>(i - 5);
            if (!mine[k].Delete())
                ++failures;
            alive[k] = false;
        }
    }
    std::ofstream out(manifest);
    for (size_t k = 0; k < mine.size(); ++k)
        if (alive[k])
            out << mine[k].GetRecordId() << ' ' << mine[k].m_number << ' ' << versions[k] << '\n';
    return failures == 0 ? 0 : 1;
}

} // namespace

class ConcurrentInsertTest : public ::testing::TestWithParam<Work> {};

TEST_P(ConcurrentInsertTest, TwoProcessesNeverShareBlocksOrIds)
{
    TempDir dir;
    std::string path = dir.Path("tolvane.vdt");
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int child = 1; child <= 2; ++child) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(start[1]);
            _exit(RunChild(path, dir.Path(("manifest" + std::to_string(child)).c_str()), child, GetParam(), start[0]));
        }
        children.push_back(pid);
    }
    close(start[0]);
    // Both start at the same moment.
    ASSERT_EQ(write(start[1], "gg", 2), 2);
    close(start[1]);
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    std::map<int, std::pair<int, int>> expected; // id -> (number, version)
    for (int child = 1; child <= 2; ++child) {
        std::ifstream in(dir.Path(("manifest" + std::to_string(child)).c_str()));
        int id, number, version;
        while (in >> id >> number >> version)
            EXPECT_TRUE(expected.emplace(id, std::make_pair(number, version)).second) << "id " << id << " twice";
    }
    size_t stored = GetParam() == Work::insertOnly ? 2u * kRecordsPerProcess
                                                   : 2u * (kRecordsPerProcess - kRecordsPerProcess / 7);
    EXPECT_EQ(expected.size(), stored);

    // The scan sees each stored record once, exactly as it was last written.
    MessageRecorder messages;
    CVarBase store(path.c_str());
    CTextRecord r(store);
    std::set<int> seen;
    while (r.Next()) {
        EXPECT_TRUE(seen.insert(r.GetRecordId()).second) << "id " << r.GetRecordId() << " twice";
        auto it = expected.find(r.GetRecordId());
        ASSERT_NE(it, expected.end()) << "unexpected id " << r.GetRecordId();
        EXPECT_EQ(r.m_number, it->second.first);
        EXPECT_EQ(r.m_text, TextFor(it->second.first, it->second.second).c_str());
        EXPECT_EQ(r.m_tail, it->second.first / 100000);
    }
    EXPECT_EQ(seen.size(), stored);
    for (const auto& [id, value] : expected) {
        CTextRecord loaded(store);
        ASSERT_TRUE(loaded.Load(id));
        EXPECT_EQ(loaded.m_number, value.first);
    }
    // Ids were handed out one after the other.
    Bytes header = ReadFileBytes(path).substr(0, 8);
    EXPECT_EQ(header, Int(1) + Int(2u * kRecordsPerProcess + 1));
    EXPECT_EQ(messages.Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Work, ConcurrentInsertTest, ::testing::Values(Work::insertOnly, Work::withUpdatesAndDeletes),
                         [](const ::testing::TestParamInfo<Work>& info) {
                             return info.param == Work::insertOnly ? std::string("InsertOnly") : std::string("WithUpdatesAndDeletes");
                         });
