#include "platform/gui/WindowTestSupport.h"

#include "platform/gui/kernel/FirstCopy.h"
#include "platform/gui/kernel/InstanceChannel.h"
#include "platform/gui/kernel/QtBridge_p.h"
#include "platform/gui/testing/GuiTesting.h"
#include "platform/gui/widgets/CFrameWnd.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace wintest;
namespace Channel = Platform::Win::InstanceChannel;

namespace {

UINT g_peerMessage = 0;
constexpr const char* kPeerMessageName = "RECEIPTS_PEER_TEST";
constexpr const char* kPeerClass = "ReceiptsPeerFrame";

// The frame of the copy that is asked: it answers the registered message.
class PeerFrame : public CFrameWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> heard;
    LRESULT OnPeer(WPARAM w, LPARAM l)
    {
        heard.emplace_back(w, l);
        return 1;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PeerFrame, CFrameWnd)
    ON_REGISTERED_MESSAGE(g_peerMessage, OnPeer)
END_MESSAGE_MAP()

// Runs this test program again as the other copy, in the test below.
int RunOtherCopy(const std::string& title, bool expectFound)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.emplace_back(*e);
    env.push_back("RECEIPTS_PEER_TITLE=" + title);
    env.push_back(std::string("RECEIPTS_PEER_EXPECT=") + (expectFound ? "found" : "refused"));
    std::vector<char*> envp;
    for (std::string& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=InstanceChannelPeer.TheOtherCopyFindsAndPostsToTheFirst";
    std::vector<char*> argv{exe.data(), filter.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    // The first copy must keep serving while the other one asks.
    bool ended = Platform::RunEventsUntil(
        [&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30000);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -2;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

struct PeerCase {
    const char* name;
    bool sameUser;
};

TEST(InstanceChannel, ARegisteredMessageFromTheUsersOtherCopyArrivesAndAStrangerIsRefused)
{
    // A folder of this test's own, so that no other program's copies answer.
    std::string runtime = std::filesystem::temp_directory_path().string() + "/receipts-peer-XXXXXX";
    ASSERT_NE(mkdtemp(runtime.data()), nullptr);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    Channel::Stop();
    g_peerMessage = RegisterWindowMessage(kPeerMessageName);
    ASSERT_NE(g_peerMessage, 0u);
    ASSERT_TRUE(Channel::Listen());
    struct stat st{};
    ASSERT_EQ(stat(Channel::Folder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const PeerCase cases[] = {{"SameUser", true}, {"AnotherUserIsRefused", false}};
    for (const PeerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Channel::SetServedUidForTesting(c.sameUser ? getuid() : getuid() + 1);
        PeerFrame frame;
        frame.m_bAutoDelete = false;
        std::string title = "Beleg-Kopie " + std::to_string(getpid()) + " " + c.name;
        ASSERT_TRUE(frame.CreateEx(0, kPeerClass, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 200, 100),
                                   nullptr, 0));
        ASSERT_TRUE(Platform::RunEventsUntil([&] { return frame.IsWindowVisible() != FALSE; }));
        EXPECT_EQ(RunOtherCopy(title, c.sameUser), 0);
        if (c.sameUser) {
            EXPECT_TRUE(Platform::RunEventsUntil([&] { return frame.heard.size() >= 2; }));
            EXPECT_EQ(frame.heard, (std::vector<std::pair<WPARAM, LPARAM>>{{13, 7}, {14, 0}}));
        } else {
            (void)Platform::RunEventsUntil([] { return false; }, 300);
            EXPECT_TRUE(frame.heard.empty());
        }
        frame.DestroyWindow();
    }
    Channel::SetServedUidForTesting(getuid());
    Channel::Stop();
    std::filesystem::remove_all(runtime);
}

// The other copy: only as started by the test above.
TEST(InstanceChannelPeer, TheOtherCopyFindsAndPostsToTheFirst)
{
    const char* title = std::getenv("RECEIPTS_PEER_TITLE");
    const char* expect = std::getenv("RECEIPTS_PEER_EXPECT");
    if (title == nullptr || expect == nullptr)
        GTEST_SKIP() << "runs as the other copy of the channel test";
    Platform::EnsureGuiApplication();
    // The name, not the number, is what the copies share.
    UINT message = RegisterWindowMessage("receipts_peer_test");
    ASSERT_NE(message, 0u);
    EXPECT_EQ(FindWindow(kPeerClass, "no such window"), nullptr);
    HWND other = FindWindow(kPeerClass, title);
    if (std::string(expect) == "refused") {
        EXPECT_EQ(other, nullptr);
        EXPECT_EQ(FindWindow(nullptr, title), nullptr);
        return;
    }
    ASSERT_NE(other, nullptr);
    CString text;
    CWnd::FromHandle(other)->GetWindowText(text);
    EXPECT_EQ(text, CString(title));
    EXPECT_EQ(CWnd::FindWindow(nullptr, title)->m_hWnd, other);
    EXPECT_TRUE(SetForegroundWindow(other));
    EXPECT_TRUE(::PostMessage(other, message, 13, 7));
    // The post to the stand-in travels when the events run.
    (void)Platform::RunEventsUntil([] { return false; }, 200);
    EXPECT_TRUE(::PostMessage(HWND_BROADCAST, message, 14, 0));
}

// A runtime folder of the test's own while it runs; the environment and the
// channel come back afterwards.
class ChannelFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
            const char* v = std::getenv(name);
            m_saved.emplace_back(name, v != nullptr ? std::optional<std::string>(v) : std::nullopt);
        }
        std::string root = std::filesystem::temp_directory_path().string() + "/receipts-channel-XXXXXX";
        ASSERT_NE(mkdtemp(root.data()), nullptr);
        m_root = root;
        std::filesystem::create_directory(m_root + "/run");
        std::filesystem::permissions(m_root + "/run", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        setenv("XDG_RUNTIME_DIR", (m_root + "/run").c_str(), 1);
        Channel::Stop();
    }
    void TearDown() override
    {
        Platform::ReleaseFirstCopy();
        Channel::Stop();
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    std::string OwnSocket() const { return Channel::Folder() + "/windows-" + std::to_string(getpid()); }

    std::string m_root;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// A client of the channel on a thread of its own: a connection that sends what it
// is told, when it is told.
int ConnectTo(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    // A server that accepts nothing must not hold the client for ever either.
    timeval timeout{1, 0};
    if (fd >= 0)
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    return -1;
}

// The answer to a whole request, or "" when none comes within the time.
std::string AskRaw(const std::string& path, const std::string& request, int timeoutMs)
{
    const int fd = ConnectTo(path);
    if (fd < 0)
        return "";
    std::string reply;
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        char buf[256];
        while (reply.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            reply.append(buf, static_cast<size_t>(n));
        }
    }
    close(fd);
    return reply;
}

// A client that sends one byte a second and one that keeps opening idle
// connections (many more than are served at once) never hold the window: every
// key typed meanwhile shows within a round trip that a frozen loop cannot make,
// and a real request is still answered at once.
TEST_F(ChannelFolderTest, SlowAndIdleClientsNeverHoldTheWindow)
{
    ASSERT_NE(RegisterWindowMessage(kPeerMessageName), 0u);
    ASSERT_TRUE(Channel::Listen());
    const std::string socketPath = OwnSocket();
    ASSERT_TRUE(std::filesystem::is_socket(socketPath));

    std::atomic<bool> stop{false};
    std::atomic<bool> slowDropped{false};
    std::vector<int> idle;
    std::thread hostile([&] {
        // 40 idle connections at once, then one more every 100 ms.
        for (int i = 0; i < 40; ++i)
            if (int fd = ConnectTo(socketPath); fd >= 0)
                idle.push_back(fd);
        while (!stop) {
            if (int fd = ConnectTo(socketPath); fd >= 0)
                idle.push_back(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        for (int fd : idle)
            close(fd);
    });
    std::thread slow([&] {
        const int fd = ConnectTo(socketPath);
        const std::string request = "FIND\t-\t-\n";
        for (char c : request) {
            if (stop || fd < 0)
                break;
            char none = 0;
            if (send(fd, &c, 1, MSG_NOSIGNAL) != 1 || recv(fd, &none, 1, MSG_DONTWAIT) == 0) {
                slowDropped = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        }
        if (fd >= 0)
            close(fd);
    });

    // The goal is well below 100 ms; the margin is for the sanitizers and a busy
    // machine. A loop held by a client takes a second and more.
    constexpr long long kMaxRoundTripMs = 400;
    CDialog dlg(IDD_TEST);
    std::optional<Platform::GuiDriver> driver(std::in_place, FailTest());
    Platform::GuiDriver& d = *driver;
    CWnd* name = nullptr;
    std::vector<long long> roundTrips;
    std::chrono::steady_clock::time_point typed;
    std::string reply;
    d.ThenWaitForDialog(IDD_TEST);
    d.Then([&] { name = d.FindControl(IDC_NAME); });
    const int rounds = 20;
    for (int i = 0; i < rounds; ++i) {
        d.Then([&] {
            typed = std::chrono::steady_clock::now();
            EXPECT_TRUE(d.Type(name, "x"));
        });
        d.ThenWaitUntil(
            [&, i] {
                if (Platform::GuiDriver::Text(name).GetLength() != i + 1)
                    return false;
                roundTrips.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - typed)
                                         .count());
                // A held loop is seen at once; the rest of the script is dropped then.
                if (roundTrips.back() >= kMaxRoundTripMs)
                    dlg.EndDialog(IDCANCEL);
                return true;
            },
            "the typed key", 30000);
        // About four seconds in all, with the slow client's bytes coming in.
        const auto pause = std::make_shared<std::chrono::steady_clock::time_point>();
        d.Then([pause] { *pause = std::chrono::steady_clock::now() + std::chrono::milliseconds(200); });
        d.ThenWaitUntil([pause] { return std::chrono::steady_clock::now() >= *pause; }, "a pause", 30000);
    }
    // A real request while the idle ones are still there: asked from a thread, so
    // the window's loop keeps running to answer it.
    std::thread asker;
    bool asked = false;
    d.Then([&] { asker = std::thread([&] { reply = AskRaw(socketPath, "FIND\t-\t-\n", 3000); asked = true; }); });
    d.ThenWaitUntil([&] { return asked; }, "the answer to a real request", 10000);
    d.Then([&] { dlg.EndDialog(IDOK); });
    dlg.DoModal();
    stop = true;
    const bool scriptDone = d.ScriptDone();
    driver.reset();
    EXPECT_TRUE(scriptDone);
    if (asker.joinable())
        asker.join();
    slow.join();
    hostile.join();

    EXPECT_TRUE(slowDropped) << "a request that takes too long is dropped";
    for (long long ms : roundTrips)
        EXPECT_LT(ms, kMaxRoundTripMs) << "a typed key took " << ms << " ms to show";
    ASSERT_EQ(roundTrips.size(), static_cast<size_t>(rounds));
    EXPECT_EQ(reply.rfind("OK\t", 0), 0u) << reply;
}

// The other copy of the stale socket test: listens until it is killed.
TEST(InstanceChannelPeer, ACopyThatListensUntilKilled)
{
    if (std::getenv("RECEIPTS_PEER_LISTEN") == nullptr)
        GTEST_SKIP() << "runs as the other copy of the stale socket test";
    Platform::EnsureGuiApplication();
    ASSERT_NE(RegisterWindowMessage(kPeerMessageName), 0u);
    ASSERT_TRUE(Channel::Listen());
    (void)Platform::RunEventsUntil([] { return false; }, 60000);
}

pid_t StartListeningCopy()
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.emplace_back(*e);
    env.push_back("RECEIPTS_PEER_LISTEN=1");
    std::vector<char*> envp;
    for (std::string& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=InstanceChannelPeer.ACopyThatListensUntilKilled";
    std::vector<char*> argv{exe.data(), filter.data(), nullptr};
    pid_t pid = 0;
    return posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()) == 0 ? pid : -1;
}

// Killed copies leave their sockets; the next copy that listens removes those
// whose copy is gone, and keeps the running copy's.
TEST_F(ChannelFolderTest, TheSocketsOfKilledCopiesAreRemoved)
{
    const std::string folder = Channel::Folder();
    ASSERT_FALSE(folder.empty());
    auto socketOf = [&](pid_t pid) { return folder + "/windows-" + std::to_string(pid); };
    auto waitForSocket = [&](pid_t pid) {
        for (int i = 0; i < 1500 && !std::filesystem::is_socket(socketOf(pid)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return std::filesystem::is_socket(socketOf(pid));
    };
    std::vector<pid_t> killed;
    for (int i = 0; i < 3; ++i) {
        const pid_t pid = StartListeningCopy();
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(waitForSocket(pid));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        killed.push_back(pid);
    }
    const pid_t running = StartListeningCopy();
    ASSERT_GT(running, 0);
    struct KillAtEnd {
        pid_t pid;
        ~KillAtEnd()
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    } killAtEnd{running};
    ASSERT_TRUE(waitForSocket(running));

    // The lock of a copy that was killed while it removed a gone copy's socket:
    // nobody holds it, and no socket is beside it.
    std::ofstream(folder + "/windows-4194305.lock").put('\0');

    ASSERT_NE(RegisterWindowMessage(kPeerMessageName), 0u);
    ASSERT_TRUE(Channel::Listen());
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = {"windows-" + std::to_string(getpid()),
                                         "windows-" + std::to_string(getpid()) + ".lock",
                                         "windows-" + std::to_string(running),
                                         "windows-" + std::to_string(running) + ".lock"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

// Where the usual folder of the sockets cannot be used, another private folder
// of the user is, so the single-copy rule still holds; with none at all, the
// program says so.
TEST_F(ChannelFolderTest, AnUnusableRuntimeFolderGivesWayToAPrivateOne)
{
    const uid_t stranger = getuid() + 4242;
    const std::string run = m_root + "/run";
    const std::string tmp = m_root + "/tmp";
    const struct {
        const char* name;
        std::function<void()> prepare;
        std::string expected; // empty: no folder
    } rows[] = {
        {"a file in its place", [&] { std::ofstream(run + "/receipts") << "x"; }, run + "/receipts-1"},
        {"another user's folder",
         [&] {
             std::filesystem::create_directory(run + "/receipts");
             ASSERT_EQ(chown((run + "/receipts").c_str(), stranger, stranger), 0);
             std::filesystem::permissions(run + "/receipts", std::filesystem::perms::owner_all,
                                          std::filesystem::perm_options::replace);
         },
         run + "/receipts-1"},
        {"a link to a folder of ours",
         [&] {
             std::filesystem::create_directory(m_root + "/mine");
             std::filesystem::permissions(m_root + "/mine", std::filesystem::perms::owner_all,
                                          std::filesystem::perm_options::replace);
             std::filesystem::create_directory_symlink(m_root + "/mine", run + "/receipts");
         },
         run + "/receipts-1"},
        {"a folder open to others",
         [&] {
             std::filesystem::create_directory(run + "/receipts");
             std::filesystem::permissions(run + "/receipts", std::filesystem::perms::all,
                                          std::filesystem::perm_options::replace);
         },
         run + "/receipts-1"},
        {"no runtime folder and the temporary name taken by another user",
         [&] {
             unsetenv("XDG_RUNTIME_DIR");
             const std::string taken = tmp + "/receipts-" + std::to_string(getuid());
             std::filesystem::create_directories(taken);
             ASSERT_EQ(chown(taken.c_str(), stranger, stranger), 0);
         },
         tmp + "/receipts-" + std::to_string(getuid()) + "-1"},
        {"a runtime folder of another user",
         [&] { ASSERT_EQ(chown(run.c_str(), stranger, stranger), 0); },
         tmp + "/receipts-" + std::to_string(getuid())},
        {"nothing usable",
         [&] {
             unsetenv("XDG_RUNTIME_DIR");
             std::filesystem::remove_all(tmp);
             std::ofstream(tmp) << "x";
         },
         ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Platform::ReleaseFirstCopy();
        Channel::Stop();
        std::error_code ec;
        std::filesystem::remove_all(run, ec);
        std::filesystem::remove_all(tmp, ec);
        std::filesystem::remove_all(m_root + "/mine", ec);
        std::filesystem::create_directory(run);
        std::filesystem::permissions(run, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        std::filesystem::create_directory(tmp);
        setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        setenv("TMPDIR", tmp.c_str(), 1);
        row.prepare();

        testing::internal::CaptureStderr();
        const std::string folder = Channel::Folder();
        const Platform::FirstCopyClaim claim = Platform::ClaimFirstCopy("channel-test");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(folder, row.expected);
        if (row.expected.empty()) {
            EXPECT_EQ(claim, Platform::FirstCopyClaim::Unknown);
            EXPECT_NE(said.find("a second start cannot find the running copy"), std::string::npos) << said;
            continue;
        }
        EXPECT_EQ(claim, Platform::FirstCopyClaim::Claimed);
        EXPECT_EQ(said, "");
        struct stat st{};
        ASSERT_EQ(lstat(folder.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_uid, getuid());
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
}

} // namespace
