/*
 * Tests the HTTP client against a loopback server that records every request line, header and TLS
 * hello, and against a loopback HTTPS server whose certificate a test can mark as trusted.
 * HttpGetText appends a reply's text to a CString. HttpDownloadToFile, HttpsDownloadToFile and
 * HttpDownloadToOpenFile write a body to disk, report progress to a progress bar window and watch
 * a cancel flag. Downloads that report to a bar run on a worker thread while the test thread runs
 * the bar's events. The checks cover request form, size limits, redirects, proxies, time limits,
 * cancelling, removal of failed files and certificate checks.
 */
#include "online/HttpClient.h"

#include "online/LoopbackHttpServer.h"
#include "online/LoopbackHttpsServer.h"
#include "common/SmallFileSystem.h"
#include "common/TempFolder.h"

#include "platform/core/File.h"
#include "platform/gui/kernel/CWnd.h"
#include "platform/gui/testing/GuiTesting.h"
#include "platform/gui/widgets/CProgressCtrl.h"

#include <gtest/gtest.h>

#include <link.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

using Reply = LoopbackHttpServer::Reply;

namespace {

// A body whose bytes are not all alike, so a piece out of place shows.
std::string Pattern(size_t size)
{
    // Within each 4096-byte block the letters repeat every 26 bytes, since 7 × 26 is a multiple of
    // 26. The i / 4096 term shifts each block by one letter, so byte 0 is 'a' and byte 4096 is 'a'
    // + (28672 + 1) % 26 = 'v'.
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    return s;
}

std::optional<std::string> ReadFile(const std::string& path)
{
    // Returns nullopt for a file that cannot be opened, so a missing file never equals an expected
    // body.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The user's proxy settings would send the loopback requests elsewhere; each
// test starts without them and gets them back afterwards.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each variable's value, or its absence, is saved before it is unset, so TearDown can put
        // back exactly what was there.
        for (const char* name : kProxyVariables) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        // The server is a fixture member, so each test starts a new one.
        ASSERT_TRUE(server.Running());
    }
    void TearDown() override
    {
        // Tests that trust a test authority change this setting, so it is reset here for the next
        // test.
        Platform::SetHttpTrustedAuthoritiesForTesting("");
        for (const auto& [name, value] : m_saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    CString Server() const { return server.Address().c_str(); }

    static constexpr const char* kProxyVariables[] = {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy",
                                                       "ALL_PROXY", "no_proxy", "NO_PROXY"};
    LoopbackHttpServer server;
    TempFolder temp;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// A progress bar that keeps what it was told; it may cancel on the first position.
class RecordingProgress : public CProgressCtrl {
public:
    std::vector<std::pair<int, int>> ranges;
    std::vector<int> positions;
    std::atomic<int>* cancelOnFirstPosition = nullptr;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // PBM_SETRANGE32 carries the low end in wParam and the high end in lParam. Every message
        // still goes on to the real control.
        if (message == PBM_SETRANGE32)
            ranges.emplace_back(static_cast<int>(wParam), static_cast<int>(lParam));
        if (message == PBM_SETPOS) {
            positions.push_back(static_cast<int>(wParam));
            // Stores 1 on each position, so the flag is set from the first position onward.
            if (cancelOnFirstPosition != nullptr)
                cancelOnFirstPosition->store(1);
        }
        return CProgressCtrl::WindowProc(message, wParam, lParam);
    }
};

class ProgressHost : public CWnd {
public:
    // A visible popup window that parents the progress bar.
    BOOL CreateHost() { return CreateEx(0, "ProgressHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 60, nullptr, 0); }
};

// Runs the download on a worker thread, as the download dialog does, while this
// (the bars') thread runs its events.
BOOL DownloadOnWorker(const std::function<BOOL()>& download)
{
    // result is written on the worker and read only after join, which orders the two threads. done
    // is atomic because the event loop polls it while the worker runs.
    std::atomic<bool> done{false};
    BOOL result = FALSE;
    std::thread worker([&] {
        result = download();
        done = true;
    });
    // Runs this thread's events for up to 60000 ms until the worker is done, so the bar, created
    // on this thread, can act on what the download tells it.
    const bool finished = Platform::RunEventsUntil([&] { return done.load(); }, 60000);
    worker.join();
    EXPECT_TRUE(finished);
    return result;
}

// Whether the process has the HTTP library loaded.
bool CurlLoaded()
{
    bool found = false;
    // dl_iterate_phdr calls the callback once for each loaded object. Returning 0 lets the walk go
    // on, and any name containing libcurl sets the flag.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name != nullptr && std::string(info->dlpi_name).find("libcurl") != std::string::npos)
                *static_cast<bool*>(data) = true;
            return 0;
        },
        &found);
    return found;
}

bool HasHeader(const LoopbackHttpServer::Request& r, const std::string& prefix)
{
    // rfind from position 0 can only match at the start, so this is a starts-with test.
    for (const std::string& h : r.headers)
        if (h.rfind(prefix, 0) == 0)
            return true;
    return false;
}

} // namespace

TEST_F(HttpClientTest, RequestCarriesOnlyTheGivenLineAndHeaders)
{
    server.SetBody("/checkupdate.php?q=13&lv=406", "version=407\n");
    struct Case {
        const char* name;
        std::string server;
        const char* object;
    };
    // All four address and path forms must produce the same request line and Host header.
    const Case cases[] = {
        {"object without a leading slash", server.Address(), "checkupdate.php?q=13&lv=406"},
        {"object with a leading slash", server.Address(), "/checkupdate.php?q=13&lv=406"},
        {"server with a trailing slash", server.Address() + "/", "checkupdate.php?q=13&lv=406"},
        {"server without a scheme", "127.0.0.1:" + std::to_string(server.Port()), "checkupdate.php?q=13&lv=406"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        CString text;
        EXPECT_TRUE(HttpGetText(c.server.c_str(), c.object, text));
        EXPECT_EQ(text, CString("version=407\n"));
        const auto requests = server.Requests();
        // The server keeps every request of the test, so after case i it holds i + 1.
        ASSERT_EQ(requests.size(), i + 1);
        const auto& r = requests.back();
        EXPECT_EQ(r.line, "GET /checkupdate.php?q=13&lv=406 HTTP/1.1");
        const std::vector<std::string> expected = {"Host: 127.0.0.1:" + std::to_string(server.Port()),
                                                   "User-Agent: orvatek/1.0", "Pragma: no-cache",
                                                   "Cache-Control: no-cache"};
        // The exact header list: nothing beyond these four is sent.
        EXPECT_EQ(r.headers, expected);
    }
}

// A process that makes no transfer never loads the HTTP library and what it
// needs (the program's start makes none); the first transfer loads it and works.
TEST_F(HttpClientTest, TheHttpLibraryIsLoadedAtTheFirstTransfer)
{
    EXPECT_FALSE(CurlLoaded());
    Reply version;
    version.body = "version=407";
    server.Set("/check.php", version);
    CString text;
    EXPECT_TRUE(HttpGetText(server.Address("http").c_str(), "check.php", text));
    EXPECT_EQ(text, "version=407");
    EXPECT_TRUE(CurlLoaded());
}

TEST_F(HttpClientTest, TextReplies)
{
    Reply nulBytes;
    // The body holds NUL bytes, and the expected text shows they are left out of the result.
    nulBytes.body = std::string("vers\0ion=4\0" "07\n\0", 15);
    Reply notFound;
    notFound.status = 404;
    notFound.reason = "Not Found";
    notFound.body = "<html><body>Seite fehlt</body></html>";
    Reply moved;
    moved.status = 302;
    moved.reason = "Found";
    moved.headers = {{"Location", "/new/check.php?q=1"}};
    moved.body = "moved";
    Reply atLimit;
    atLimit.body = std::string(kHttpTextLimit, 'x');
    Reply overLimit;
    overLimit.body = std::string(kHttpTextLimit + 1, 'x');
    Reply overLimitUnannounced = overLimit;
    overLimitUnannounced.announceLength = false;
    Reply halfBody;
    halfBody.body = "version=407\nsize=20480\n";
    // The connection is closed after 11 of the 23 body bytes.
    halfBody.closeAfter = halfBody.body.size() / 2;
    Reply empty;
    server.Set("/nul", nulBytes);
    server.Set("/missing", notFound);
    server.Set("/old", moved);
    server.SetBody("/new/check.php?q=1", "version=408\n");
    server.Set("/limit", atLimit);
    server.Set("/over", overLimit);
    server.Set("/over-unannounced", overLimitUnannounced);
    server.Set("/half", halfBody);
    server.Set("/empty", empty);

    struct Case {
        const char* object;
        BOOL ok;
        std::string text; // all the text, or its first bytes for a failure
    };
    const Case cases[] = {
        {"nul", TRUE, "version=407\n"},
        {"missing", TRUE, "<html><body>Seite fehlt</body></html>"},
        {"old", TRUE, "version=408\n"},
        {"limit", TRUE, std::string(kHttpTextLimit, 'x')},
        {"over", FALSE, ""},
        {"over-unannounced", FALSE, ""},
        {"half", FALSE, "version=40"},
        {"empty", TRUE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        // The text starts as "vorher:" (7 characters) to show that replies are appended. A failure
        // may leave part of the reply after it, so only the expected prefix is compared.
        CString text = "vorher:";
        EXPECT_EQ(HttpGetText(Server(), c.object, text), c.ok);
        if (c.ok)
            EXPECT_EQ(text.str(), "vorher:" + c.text);
        else
            EXPECT_EQ(text.str().substr(0, 7 + c.text.size()), "vorher:" + c.text);
        // Whatever the case, no result grows more than kHttpTextLimit beyond the 7 starting
        // characters.
        EXPECT_LE(text.GetLength(), 7 + kHttpTextLimit);
    }
}

TEST_F(HttpClientTest, NoServerAndNoTlsOnAPlainListener)
{
    CString text;
    // TLS to a plain HTTP listener: the handshake is refused, nothing is read as a reply.
    EXPECT_FALSE(HttpGetText(server.Address("https").c_str(), "check.php", text));
    EXPECT_TRUE(text.IsEmpty());
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // An empty request line with a recorded TLS hello means the client spoke TLS and sent no HTTP
    // request.
    EXPECT_TRUE(requests[0].line.empty());
    ASSERT_FALSE(requests[0].tlsHello.empty());

    // A port nobody listens on.
    int port = 0;
    {
        // A server that starts and is destroyed right away leaves a port with no listener.
        LoopbackHttpServer gone;
        port = gone.Port();
    }
    EXPECT_FALSE(HttpGetText(("http://127.0.0.1:" + std::to_string(port)).c_str(), "x", text));
    // No host at all.
    EXPECT_FALSE(HttpGetText("http://", "x", text));
    EXPECT_FALSE(HttpGetText("", "x", text));
}

// The hello offers TLS 1.2 and 1.3 only: never SSL 3.0, TLS 1.0 or 1.1.
TEST_F(HttpClientTest, TlsHelloOffersTls12OrLaterOnly)
{
    CString text;
    EXPECT_FALSE(HttpGetText(server.Address("https").c_str(), "x", text));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& h = requests[0].tlsHello;
    // Bytes past the end read as 0, so a short hello cannot send the walk out of range.
    auto byte = [&](size_t i) -> unsigned { return i < h.size() ? static_cast<unsigned char>(h[i]) : 0u; };
    auto word = [&](size_t i) -> unsigned { return byte(i) << 8 | byte(i + 1); };
    ASSERT_GT(h.size(), 50u);
    ASSERT_EQ(byte(5), 1u); // ClientHello
    EXPECT_GE(word(9), 0x0303u); // its own version field: TLS 1.2
    // Skip random, session id, cipher suites and compression to the extensions.
    size_t at = 43;
    // Offset 43 is the session id length: 5 bytes of record header, 4 of handshake header, 2 of
    // version and 32 of random. Each field is skipped by its length prefix: one byte for the
    // session id, two for the cipher suites and one for compression.
    at += 1 + byte(at);
    at += 2 + word(at);
    at += 1 + byte(at);
    // The extensions block ends after its two-byte length. Each extension is a two-byte type and a
    // two-byte length, followed by its data.
    const size_t end = at + 2 + word(at);
    at += 2;
    std::vector<unsigned> versions;
    while (at + 4 <= end && at + 4 <= h.size()) {
        // In supported_versions a one-byte list length follows the header, so the versions start
        // at at + 5, two bytes each.
        const unsigned type = word(at), length = word(at + 2);
        if (type == 0x002B) // supported_versions
            for (size_t v = at + 5; v + 1 < at + 4 + length; v += 2)
                versions.push_back(word(v));
        at += 4 + length;
    }
    ASSERT_FALSE(versions.empty());
    for (unsigned v : versions)
        if ((v & 0x0F0F) == 0x0A0A) // GREASE values stand for nothing
            continue;
        else
            EXPECT_GE(v, 0x0303u) << std::hex << v;
}

TEST_F(HttpClientTest, EnvironmentProxyIsUsedWhenNamed)
{
    // Through a proxy the request line carries the whole URL, so the body is registered under that
    // URL.
    server.SetBody("http://update.example.invalid/check.php", "version=407\n");
    ::setenv("http_proxy", server.Address().c_str(), 1);
    CString text;
    EXPECT_TRUE(HttpGetText("http://update.example.invalid/", "check.php", text));
    EXPECT_EQ(text, CString("version=407\n"));
    ::setenv("no_proxy", "update.example.invalid", 1);
    // With the host in no_proxy the client goes direct to a .invalid name, which does not resolve,
    // so the server saw only the first request.
    EXPECT_FALSE(HttpGetText("http://update.example.invalid/", "check.php", text));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].line, "GET http://update.example.invalid/check.php HTTP/1.1");
}

// The start-up check gives up after seconds on a server that does not answer;
// without its short limits it would wait for the reply.
TEST_F(HttpClientTest, StartupLimitsEndAWaitForASilentServer)
{
    Reply late;
    // The reply waits 30 s, and the start-up limits must end the request before 20 s.
    late.delayMs = 30000;
    late.body = "version=407\n";
    server.Set("/check.php", late);
    const auto start = std::chrono::steady_clock::now();
    CString text;
    EXPECT_FALSE(HttpGetText(Server(), "check.php", text, kHttpStartupTimeouts));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_LE(kHttpStartupTimeouts.totalMs, 10000u);
    // The manual limits allow at least four times as long as the start-up ones.
    EXPECT_GE(kHttpManualTimeouts.totalMs, 4 * kHttpStartupTimeouts.totalMs);
}

TEST_F(HttpClientTest, DownloadWritesTheWholeBodyWithProgress)
{
    const std::string body = Pattern(3 * 1024 * 1024);
    server.SetBody("/download/tolv4.run", body);
    ProgressHost host;
    ASSERT_TRUE(host.CreateHost());
    RecordingProgress bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), &host, 1));
    const std::string file = temp.File("tolv4.run");
    HWND h = bar.GetSafeHwnd();
    // The size is passed in KiB: the 3 MiB body is 3 × 1024 × 1024 / 1024 = 3072, which becomes
    // the bar's range.
    EXPECT_TRUE(DownloadOnWorker([&] {
        return HttpDownloadToFile(Server(), "download/tolv4.run", file.c_str(), h, 3072, nullptr);
    }));
    EXPECT_EQ(ReadFile(file), body);
    EXPECT_EQ(bar.ranges, (std::vector<std::pair<int, int>>{{0, 3072}}));
    ASSERT_FALSE(bar.positions.empty());
    // Positions only go up, start below the end and finish at the full 3072.
    EXPECT_TRUE(std::is_sorted(bar.positions.begin(), bar.positions.end()));
    EXPECT_EQ(bar.positions.back(), 3072);
    EXPECT_LT(bar.positions.front(), 3072);
    EXPECT_EQ(bar.GetPos(), 3072);
    EXPECT_EQ(server.Requests()[0].line, "GET /download/tolv4.run HTTP/1.1");
}

TEST_F(HttpClientTest, CancelAfterTheFirstChunkStopsAndRemovesTheFile)
{
    server.SetBody("/download/tolv4.run", Pattern(3 * 1024 * 1024));
    ProgressHost host;
    ASSERT_TRUE(host.CreateHost());
    RecordingProgress bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), &host, 1));
    std::atomic<int> cancel{0};
    // The first position sets the flag, so the download stops after its first reported chunk.
    bar.cancelOnFirstPosition = &cancel;
    const std::string file = temp.File("tolv4.run");
    HWND h = bar.GetSafeHwnd();
    EXPECT_FALSE(DownloadOnWorker([&] {
        return HttpDownloadToFile(Server(), "download/tolv4.run", file.c_str(), h, 3072, &cancel);
    }));
    // Exactly one position was reported before the cancel took effect.
    EXPECT_EQ(bar.positions.size(), 1u);
    EXPECT_LT(bar.positions.front(), 3072);
    EXPECT_FALSE(CFile::Exists(file.c_str()));
}

// While the server sends nothing, the flag still ends the transfer.
TEST_F(HttpClientTest, CancelEndsADownloadThatWaits)
{
    Reply slow;
    slow.body = Pattern(64 * 1024);
    // The reply comes in slow pieces (trickleBytes 1024, trickleDelayMs 20000). The flag, set
    // after 300 ms, must end the download in under 10 s.
    slow.trickleBytes = 1024;
    slow.trickleDelayMs = 20000;
    server.Set("/download/tolv4.run", slow);
    std::atomic<int> cancel{0};
    const std::string file = temp.File("tolv4.run");
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel = 1;
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(HttpDownloadToFile(Server(), "download/tolv4.run", file.c_str(), nullptr, 64, &cancel));
    canceller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_FALSE(CFile::Exists(file.c_str()));
}

TEST_F(HttpClientTest, FailedDownloadsLeaveNoFile)
{
    Reply half;
    half.body = Pattern(1024 * 1024);
    half.closeAfter = half.body.size() / 2;
    Reply notFound;
    notFound.status = 404;
    notFound.reason = "Not Found";
    notFound.body = "<html><body>Seite fehlt</body></html>";
    Reply chunkedCut;
    chunkedCut.headers = {{"Transfer-Encoding", "chunked"}};
    chunkedCut.announceLength = false;
    // Hex 10 announces 16 bytes. The first chunk is complete, the second ends after 4 of its 16
    // bytes, and the closing zero chunk never comes.
    chunkedCut.body = "10\r\n0123456789abcdef\r\n10\r\n0123";
    Reply loop;
    loop.status = 302;
    loop.reason = "Found";
    // Redirects to itself, so the download never reaches a body.
    loop.headers = {{"Location", "/loop"}};
    server.Set("/half", half);
    server.Set("/missing", notFound);
    server.Set("/chunked", chunkedCut);
    server.Set("/loop", loop);
    Reply moved;
    moved.status = 301;
    moved.reason = "Moved Permanently";
    moved.headers = {{"Location", "/half"}};
    server.Set("/moved-to-half", moved);

    for (const char* object : {"half", "missing", "chunked", "loop", "moved-to-half"}) {
        SCOPED_TRACE(object);
        // Each case starts with an older file at the target, which the failed download must
        // remove.
        const std::string file = temp.File("tolv4.run");
        { std::ofstream(file) << "an older download"; }
        EXPECT_FALSE(HttpDownloadToFile(Server(), object, file.c_str(), nullptr, 1024, nullptr));
        EXPECT_FALSE(CFile::Exists(file.c_str()));
    }
}

TEST_F(HttpClientTest, DownloadFollowsARedirect)
{
    const std::string body = Pattern(200 * 1024);
    Reply moved;
    moved.status = 302;
    moved.reason = "Found";
    // An absolute Location on the same server, so the client makes a second request for its path.
    moved.headers = {{"Location", server.Address() + "/files/tolv4.run"}};
    server.Set("/download/tolv4.run", moved);
    server.SetBody("/files/tolv4.run", body);
    const std::string file = temp.File("tolv4.run");
    EXPECT_TRUE(HttpDownloadToFile(Server(), "download/tolv4.run", file.c_str(), nullptr, 200, nullptr));
    EXPECT_EQ(ReadFile(file), body);
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[1].line, "GET /files/tolv4.run HTTP/1.1");
}

TEST_F(HttpClientTest, DownloadIntoAMissingFolderMakesNoConnection)
{
    server.SetBody("/download/tolv4.run", "installer");
    const std::string file = temp.File("fehlt/tolv4.run");
    EXPECT_FALSE(HttpDownloadToFile(Server(), "download/tolv4.run", file.c_str(), nullptr, 1, nullptr));
    EXPECT_FALSE(HttpsDownloadToFile((server.Address() + "/download/tolv4.run").c_str(), file.c_str(), nullptr,
                                     nullptr));
    // Neither entry point connected: the missing folder is found before any request is made.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpClientTest, FullDiskFailsTheDownload)
{
    server.SetBody("/download/tolv4.run", Pattern(3 * 1024 * 1024));
    SmallFileSystem disk(temp.File("disk"), 1024 * 1024);
    // When the 1 MiB file system cannot be mounted, a 1 MiB FileSizeLimit is used instead, so the
    // 3 MiB download runs out of room either way.
    std::optional<FileSizeLimit> limit;
    if (!disk.Mounted())
        limit.emplace(1024 * 1024);
    const std::string file = disk.File("tolv4.run");
    EXPECT_FALSE(HttpDownloadToFile(Server(), "download/tolv4.run", file.c_str(), nullptr, 3072, nullptr));
    EXPECT_FALSE(CFile::Exists(file.c_str()));
    // A device that refuses every write fails the download too, and is not removed as a partial file.
    if (disk.Mounted() && disk.MakeFullDevice("full")) {
        EXPECT_FALSE(HttpDownloadToFile(Server(), "download/tolv4.run", disk.File("full").c_str(), nullptr, 3072,
                                        nullptr));
        EXPECT_TRUE(CFile::Exists(disk.File("full").c_str()));
    }
}

// The whole-address mode takes its range from the announced length and keeps the scheme.
TEST_F(HttpClientTest, WholeAddressModeTakesTheRangeFromTheReply)
{
    const std::string body = Pattern(500 * 1024);
    server.SetBody("/download/tolv4.run", body);
    ProgressHost host;
    ASSERT_TRUE(host.CreateHost());
    RecordingProgress bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), &host, 1));
    const std::string file = temp.File("tolv4.run");
    HWND h = bar.GetSafeHwnd();
    EXPECT_TRUE(DownloadOnWorker([&] {
        return HttpsDownloadToFile((server.Address() + "/download/tolv4.run").c_str(), file.c_str(), h, nullptr);
    }));
    EXPECT_EQ(ReadFile(file), body);
    // No size is passed, so the 500 KiB range comes from the length the server announced.
    EXPECT_EQ(bar.ranges, (std::vector<std::pair<int, int>>{{0, 500}}));
    EXPECT_EQ(bar.positions.back(), 500);

    // Over https against the plain listener, the download fails, leaves no file, and the server
    // records a TLS hello.
    EXPECT_FALSE(HttpsDownloadToFile((server.Address("https") + "/download/tolv4.run").c_str(), file.c_str(),
                                     nullptr, nullptr));
    EXPECT_FALSE(CFile::Exists(file.c_str()));
    EXPECT_FALSE(server.Requests().back().tlsHello.empty());
}

// An https server keeps https for the download.
TEST_F(HttpClientTest, SecureServerKeepsTheSchemeForTheDownload)
{
    struct Case {
        const char* name;
        std::string server;
        std::string expected;
    };
    const Case cases[] = {
        {"https server", "https://update.example.de/", "https://update.example.de/download/tolv4.run"},
        {"http server", "http://update.example.de/", "http://update.example.de/download/tolv4.run"},
        {"bare host", "update.example.de", "http://update.example.de/download/tolv4.run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A bare host gets http, and a scheme that is given is kept for the download address.
        EXPECT_EQ(HttpRequestUrl(c.server.c_str(), "download/tolv4.run"), CString(c.expected.c_str()));
    }
    // Against the plain listener, an https server's download is a TLS handshake, never plain HTTP.
    const std::string file = temp.File("tolv4.run");
    EXPECT_FALSE(HttpDownloadToFile(server.Address("https").c_str(), "download/tolv4.run", file.c_str(), nullptr,
                                    1, nullptr));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_FALSE(server.Requests()[0].tlsHello.empty());
    EXPECT_TRUE(server.Requests()[0].line.empty());
    // Only the TLS hello arrived: no request line and no Host header went out in plain text.
    EXPECT_FALSE(HasHeader(server.Requests()[0], "Host:"));
}

TEST_F(HttpClientTest, SecureServerIsReadWhenItsCertificateIsTrusted)
{
    LoopbackHttpsServer secure(temp.File("server.pem"));
    ASSERT_TRUE(secure.Running());
    const std::string body = Pattern(300 * 1024);
    secure.Http().SetBody("/checkupdate.php?q=13", "version=407\n");
    secure.Http().SetBody("/download/tolv4.run", body);
    // Trusts the server's own certificate file as an authority for this test, and TearDown resets
    // it.
    Platform::SetHttpTrustedAuthoritiesForTesting(temp.File("server.pem").c_str());
    CString text;
    EXPECT_TRUE(HttpGetText(secure.Address().c_str(), "checkupdate.php?q=13", text));
    EXPECT_EQ(text, CString("version=407\n"));
    const std::string file = temp.File("tolv4.run");
    EXPECT_TRUE(HttpDownloadToFile(secure.Address().c_str(), "download/tolv4.run", file.c_str(), nullptr, 300,
                                   nullptr));
    EXPECT_EQ(ReadFile(file), body);
    const auto requests = secure.Http().Requests();
    // Both the text request and the download reached the server through TLS, in that order.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].line, "GET /checkupdate.php?q=13 HTTP/1.1");
    EXPECT_EQ(requests[1].line, "GET /download/tolv4.run HTTP/1.1");
}

TEST_F(HttpClientTest, CertificatesAreChecked)
{
    struct Case {
        const char* name;
        const char* altNames;
        bool trustItsCertificate;
        bool trustAnother;
    };
    const Case cases[] = {
        {"trusted", "IP:127.0.0.1", true, false},
        {"not trusted: the system's authorities", "IP:127.0.0.1", false, false},
        {"not trusted: another authority", "IP:127.0.0.1", false, true},
        {"trusted, but for another name", "DNS:update.example.invalid", true, false},
    };
    LoopbackHttpsServer other(temp.File("other.pem"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpsServer secure(temp.File("server.pem"), c.altNames);
        ASSERT_TRUE(secure.Running());
        secure.Http().SetBody("/check.php", "version=407\n");
        Platform::SetHttpTrustedAuthoritiesForTesting(
            c.trustItsCertificate ? temp.File("server.pem").c_str() : c.trustAnother ? temp.File("other.pem").c_str() : "");
        CString text;
        const bool trusted = c.trustItsCertificate && std::string(c.altNames) == "IP:127.0.0.1";
        EXPECT_EQ(HttpGetText(secure.Address().c_str(), "check.php", text), trusted ? TRUE : FALSE);
        EXPECT_EQ(text, CString(trusted ? "version=407\n" : ""));
        EXPECT_EQ(secure.Http().Requests().size(), trusted ? 1u : 0u);
    }
}

// A secure download never follows a redirect to plain HTTP; one to https it follows.
TEST_F(HttpClientTest, SecureDownloadRefusesARedirectToPlainHttp)
{
    LoopbackHttpsServer secure(temp.File("server.pem"));
    ASSERT_TRUE(secure.Running());
    Platform::SetHttpTrustedAuthoritiesForTesting(temp.File("server.pem").c_str());
    server.SetBody("/tolv4.run", "plain installer");
    secure.Http().SetBody("/files/tolv4.run", "secure installer");
    Reply toPlain;
    toPlain.status = 302;
    toPlain.reason = "Found";
    toPlain.headers = {{"Location", server.Address() + "/tolv4.run"}};
    Reply toSecure = toPlain;
    toSecure.headers = {{"Location", secure.Address() + "/files/tolv4.run"}};
    secure.Http().Set("/download/to-plain.run", toPlain);
    secure.Http().Set("/download/to-secure.run", toSecure);

    const std::string file = temp.File("tolv4.run");
    EXPECT_FALSE(HttpDownloadToFile(secure.Address().c_str(), "download/to-plain.run", file.c_str(), nullptr, 1,
                                    nullptr));
    EXPECT_FALSE(CFile::Exists(file.c_str()));
    // The plain server never saw a request: the redirect was refused before it was followed.
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(HttpDownloadToFile(secure.Address().c_str(), "download/to-secure.run", file.c_str(), nullptr, 1,
                                   nullptr));
    EXPECT_EQ(ReadFile(file), std::string("secure installer"));
}

// Into a file the caller holds open: the body lands there, and on failure the
// file stays for the caller to remove.
TEST_F(HttpClientTest, DownloadIntoAnOpenFileLeavesTheFileToTheCaller)
{
    const std::string body = Pattern(256 * 1024);
    server.SetBody("/download/tolv4.run", body);
    Reply half;
    half.body = body;
    half.closeAfter = body.size() / 2;
    server.Set("/download/half.run", half);
    const std::string path = temp.File("tolv4.run.part");
    {
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite));
        // The body goes into the caller's open file, and the file's length must match the body.
        EXPECT_TRUE(HttpDownloadToOpenFile(Server(), "download/tolv4.run", file, nullptr, 256, nullptr));
        EXPECT_EQ(file.GetLength(), static_cast<LONGLONG>(body.size()));
        EXPECT_TRUE(file.Close());
    }
    EXPECT_EQ(ReadFile(path), body);
    {
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite));
        // After a cut-off reply the call fails, but the file stays open and on disk for the
        // caller.
        EXPECT_FALSE(HttpDownloadToOpenFile(Server(), "download/half.run", file, nullptr, 256, nullptr));
        EXPECT_TRUE(file.IsOpen());
        EXPECT_TRUE(file.Close());
    }
    EXPECT_TRUE(CFile::Exists(path.c_str()));
}
