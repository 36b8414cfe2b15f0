#include "platform/gui/WindowTestSupport.h"

#include "platform/gui/kernel/InstanceChannel.h"
#include "platform/gui/kernel/QtBridge_p.h"
#include "platform/gui/testing/GuiTesting.h"
#include "platform/gui/widgets/CFrameWnd.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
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

} // namespace
