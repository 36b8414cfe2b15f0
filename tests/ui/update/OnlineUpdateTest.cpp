/*
 * Tests the online update from parsing the server's reply to starting the installer, using a
 * loopback HTTP server as the update server and a GuiDriver that answers message boxes and scripts
 * modal dialogs. The fixture points the product info at the loopback server, installs a test
 * public key and a popup as the application's main window, and puts all of it back afterwards.
 * Checks ask a fixed path built from product number and version. Downloads fetch the installer,
 * its version file and its signature. A signed newer installer is started in the program folder
 * while the main window receives ID_APP_EXIT.
 */
#include "ui/update/OnlineUpdate.h"

#include "common/BaseFolderTest.h"
#include "foundation/ProductInfo.h"
#include "foundation/WinHelpers.h"
#include "online/HttpClient.h"
#include "online/LoopbackHttpServer.h"
#include "online/UpdateReply.h"
#include "platform/core/Process.h"
#include "platform/gui/kernel/ModalWait.h"
#include "platform/gui/testing/GuiDriver.h"
#include "platform/gui/testing/GuiTesting.h"
#include "platform/core/File.h"
#include "platform/gui/kernel/CWinApp.h"
#include "ui/WindowDialogs.h"
#include "ui/ZalUpdateDlg.h"
#include "ui/skin/DialogSkinner.h"
#include "ui/update/ZalDownloadDlg.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

using Platform::GuiDriver;

namespace {

// Lets the GuiDriver report into the running test as a nonfatal failure.
void ReportToTest(const std::string& message) { ADD_FAILURE() << message; }

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Ed25519 over data with a PEM private key of the test data; hex digits.
std::string SignHex(const std::string& keyFile, const std::string& data)
{
    FILE* f = std::fopen(keyFile.c_str(), "r");
    if (f == nullptr)
        return std::string();
    EVP_PKEY* key = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
    std::fclose(f);
    if (key == nullptr)
        return std::string();
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char signature[64];
    size_t length = sizeof signature;
    const bool ok = EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key) == 1 &&
                    EVP_DigestSign(ctx, signature, &length, reinterpret_cast<const unsigned char*>(data.data()),
                                   data.size()) == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    if (!ok)
        return std::string();
    std::string hex;
    char two[3];
    for (size_t i = 0; i < length; ++i) {
        std::snprintf(two, sizeof two, "%02x", signature[i]);
        hex += two;
    }
    return hex + "\n";
}

// The test keys beside this layer's other test data (TEST_DATA_DIR is "<tests>/data").
std::string KeyPath(const char* name)
{
    const std::string data = TEST_DATA_DIR;
    return data.substr(0, data.rfind('/')) + "/ui/data/update/" + name;
}
const std::string kTestKey = KeyPath("test_signing_key.pem");
const std::string kOtherKey = KeyPath("other_key.pem");

// The test installer: writes its working folder and the update folder it was given.
const std::string kInstaller = "#!/bin/sh\npwd > installer-ran.txt\necho \"$OVUpdate\" >> installer-ran.txt\n";

class OnlineUpdateTest : public BaseFolderTest {
protected:
    // Saves the product info before overwriting it; the string ids give the version and product
    // number that form the check path, and the URL ends in a slash so request paths join onto it.
    void SetUp() override
    {
        BaseFolderTest::SetUp();
        Platform::ProcessEvents();
        InstallWindowDialogs();
        CProductInfo& product = GetProductInfo();
        m_saved = product;
        product.m_versionStringId = 100;      // "406"
        product.m_productNumberStringId = 101; // "13"
        product.m_installerFileName = "tolv4.exe";
        product.m_updateServerUrl = (server.Address() + "/").c_str();
        // Signs once to prove the private key reads before any case depends on a signature.
        ASSERT_FALSE(SignHex(kTestKey, "x").empty());
        SetUpdatePublicKeyForTesting(ReadFile(KeyPath("test_signing_key.pub.pem")).c_str());
        ASSERT_TRUE(server.Running());
        // Setting the application's main window lets an exit command posted by the update reach a
        // window the tests can spy on.
        ASSERT_TRUE(m_main.CreateEx(0, "MainStandIn", "Haupt", WS_POPUP | WS_VISIBLE, 20, 30, 500, 400, nullptr, 0));
        m_app.m_pMainWnd = &m_main;
    }
    // Undoes SetUp in reverse: the main window goes first, then the key is cleared and the saved
    // product info is put back.
    void TearDown() override
    {
        m_app.m_pMainWnd = nullptr;
        m_main.DestroyWindow();
        ASSERT_FALSE(SignHex(kTestKey, "x").empty());
        SetUpdatePublicKeyForTesting(CString());
        GetProductInfo() = m_saved;
        BaseFolderTest::TearDown();
    }

    // The query matches the ids set in SetUp, q=13 and lv=406; this helper sets a body for no
    // other path.
    void ServeVersion(const std::string& body) { server.SetBody("/check/update.php?q=13&lv=406", body); }
    // The installer with its version and a signature made with keyFile over signedBytes + version.
    void ServeInstaller(const std::string& bytes, const std::string& version, const std::string& keyFile,
                        const std::string& signedBytes)
    {
        server.SetBody("/download/tolv4.run", bytes);
        server.SetBody("/download/tolv4.run.version", version + "\n");
        if (!keyFile.empty())
            server.SetBody("/download/tolv4.run.sig", SignHex(keyFile, signedBytes + version));
    }
    std::string Marker() const { return m_dir + "/installer-ran.txt"; }
    // Files the download left in the program folder, besides the data folder.
    std::vector<std::string> LeftFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir))
            if (entry.path().filename() != "daten")
                names.push_back(entry.path().filename().string());
        return names;
    }

    // An installer that arrives slowly: 256 KiB in pieces of 4 KiB every 50 ms.
    void ServeSlowInstaller()
    {
        LoopbackHttpServer::Reply slow;
        // The test installer padded with 256 KiB makes 64 full pieces and a short one, so arriving
        // takes at least about 3.2 s and a test can act while it loads.
        slow.body = kInstaller + std::string(256 * 1024, '#');
        slow.trickleBytes = 4096;
        slow.trickleDelayMs = 50;
        server.Set("/download/tolv4.run", slow);
        server.SetBody("/download/tolv4.run.version", "407\n");
        server.SetBody("/download/tolv4.run.sig", SignHex(kTestKey, slow.body + "407"));
    }
    // -1 when no progress bar can be found, so a wait for a position keeps waiting.
    static int ProgressPos(GuiDriver& driver)
    {
        CWnd* bar = driver.FindControl(IDC_DOWNLOAD_PROGRESS);
        return bar != nullptr ? static_cast<int>(bar->SendMessage(PBM_GETPOS)) : -1;
    }

    LoopbackHttpServer server;
    CProductInfo m_saved;
    CWinApp m_app;
    CWnd m_main;
};

// A missing version reads -1 and a missing size 0; no digits after "version=" give 0. A value
// counts by its leading digits, a leading space is skipped and the key must be lower case.
// Negatives, overflow and a version of 1000000 fall back to -1 and 0. A reply inside a body tag is
// read, but an unclosed body tag gives nothing.
TEST(UpdateReplyTest, ReadsVersionAndSizeWithBounds)
{
    struct Case {
        const char* reply;
        int version;
        int size;
    } cases[] = {
        {"version=407\nsize=2048\n", 407, 2048},
        {"<html><body bgcolor=\"#fff\">\nversion=407\nsize=12\n</body></html>", 407, 12},
        {"size=12\n", -1, 12},
        {"version=abc\n", 0, 0},
        {"version=407=9\r\nsize= 12kb\r\n", 407, 12},
        {"Version=407\n", -1, 0},
        {"version=99999999999999999999999\nsize=99999999999999999\n", -1, 0},
        {"version=-5\nsize=-1\n", -1, 0},
        {"version=1000000\n", -1, 0},
        {"<body version=407\n", -1, 0}, // a body tag that never closes: nothing
        {"", -1, 0},
    };
    for (const Case& c : cases) {
        const UpdateReply reply = ParseUpdateReply(c.reply);
        EXPECT_EQ(reply.version, c.version) << c.reply;
        EXPECT_EQ(reply.size, c.size) << c.reply;
    }
}

// Each reply maps to the string id its message box must start with; the box text is compared only
// up to the expected length, since more may follow it.
TEST_F(OnlineUpdateTest, ManualCheckAnswersEveryVersionWithItsMessage)
{
    GuiDriver driver(ReportToTest);
    struct Case {
        const char* what;
        const char* reply; // nullptr: the server refuses the connection
        UINT message;
    } cases[] = {
        {"the same version", "version=406\nsize=10\n", 29036},
        {"an older version", "version=405\n", 29036},
        {"newer in the same line", "version=407\nsize=10\n", 29038},
        {"the last of the line", "version=499\n", 29038},
        {"a new line", "version=500\n", 29037},
        {"no version key", "size=10\n", 29035},
        {"connection refused", nullptr, 29035},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.reply != nullptr) {
            ServeVersion(c.reply);
        } else {
            // A port nobody listens on.
            LoopbackHttpServer gone;
            GetProductInfo().m_updateServerUrl = (gone.Address() + "/").c_str();
        }
        // Counting requests before the check proves it sends exactly one, with the path built from
        // product number and version.
        const size_t requests = server.Requests().size();
        // The offer is declined: nothing is downloaded.
        driver.AnswerNextMessageBox(IDCANCEL);
        EXPECT_EQ(ManualUpdateCheck("tolv4.exe", nullptr), 0);
        ASSERT_FALSE(driver.MessageBoxes().empty());
        CString expected = LoadBrandedString(c.message);
        EXPECT_EQ(driver.MessageBoxes().back().text.Left(expected.GetLength()), expected);
        if (c.reply != nullptr) {
            const auto sent = server.Requests();
            ASSERT_EQ(sent.size(), requests + 1);
            EXPECT_EQ(sent.back().line, "GET /check/update.php?q=13&lv=406 HTTP/1.1");
        }
        // The URL is restored every round so a refused case does not leak into the next.
        GetProductInfo().m_updateServerUrl = (server.Address() + "/").c_str();
        EXPECT_TRUE(LeftFiles().empty());
    }
    // The settings dialog's "check now" reaches the check.
    InstallOnlineUpdate();
    ServeVersion("version=406\n");
    const size_t boxes = driver.MessageBoxes().size();
    // SetManualUpdateCheckHook(nullptr) hands back the hook InstallOnlineUpdate set, which is
    // called like the check itself and must show one box.
    ManualUpdateCheckHook hook = SetManualUpdateCheckHook(nullptr);
    ASSERT_TRUE(hook);
    EXPECT_EQ(hook("tolv4.exe", nullptr), 0);
    EXPECT_EQ(driver.MessageBoxes().size(), boxes + 1);
}

// "Jetzt prüfen..." of the update settings dialog, clicked as a user clicks it,
// asks the update server at once and tells what it answered.
TEST_F(OnlineUpdateTest, CheckNowInTheSettingsDialogAsksTheServer)
{
    GuiDriver driver(ReportToTest);
    InstallOnlineUpdate();
    ServeVersion("version=406\n");
    GetProductInfo().m_installerFileName = "tolv4.exe";
    const size_t requests = server.Requests().size();
    const size_t boxes = driver.MessageBoxes().size();
    // The script runs while ShowUpdateSettingsDialog is modal: wait for the dialog, then click its
    // check-now button; ScriptDone confirms both steps ran.
    driver.ThenWaitForDialog(IDD_UPDATE_SETTINGS);
    driver.Then([&] { EXPECT_TRUE(driver.Click(driver.FindControl(IDC_UPDATE_CHECK_NOW))); });
    EXPECT_EQ(ShowUpdateSettingsDialog(nullptr), 0); // the newest version runs already
    EXPECT_TRUE(driver.ScriptDone());
    const auto sent = server.Requests();
    ASSERT_EQ(sent.size(), requests + 1);
    EXPECT_EQ(sent.back().line, "GET /check/update.php?q=13&lv=406 HTTP/1.1");
    EXPECT_EQ(driver.MessageBoxes().size(), boxes + 1);
}

TEST_F(OnlineUpdateTest, AutomaticCheckIsSilentUnlessItOffersAVersion)
{
    GuiDriver driver(ReportToTest);
    struct Case {
        const char* reply;
        bool offered;
    } cases[] = {
        {"version=406\n", false}, {"version=500\n", false}, {"size=1\n", false}, {nullptr, false}, {"version=407\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply ? c.reply : "refused");
        LoopbackHttpServer gone;
        if (c.reply != nullptr)
            ServeVersion(c.reply);
        else
            GetProductInfo().m_updateServerUrl = (gone.Address() + "/").c_str();
        const size_t boxes = driver.MessageBoxes().size();
        EXPECT_EQ(AutoUpdateCheck("tolv4.exe", nullptr), 0); // the offer gets its default: No
        EXPECT_EQ(driver.MessageBoxes().size(), boxes + (c.offered ? 1 : 0));
        if (c.offered) {
            // The offer defaults to its second button, so a box left to its default declines.
            EXPECT_EQ(driver.MessageBoxes().back().flags & MB_DEFBUTTON2, static_cast<UINT>(MB_DEFBUTTON2));
        }
        GetProductInfo().m_updateServerUrl = (server.Address() + "/").c_str();
    }
}

// The check at start runs before the main window takes input: a server that
// keeps it waiting longer than the start-up's time-out is given up silently,
// while the check the user asked for waits for the same reply.
TEST_F(OnlineUpdateTest, TheStartupCheckGivesUpOnASlowServer)
{
    GuiDriver driver(ReportToTest);
    LoopbackHttpServer::Reply slow;
    slow.body = "version=407\n";
    // The reply waits 1.5 s past the start-up's total time-out, so the automatic check gives up
    // first, while the manual check waits it out and shows message 29038.
    slow.delayMs = static_cast<int>(kHttpStartupTimeouts.totalMs) + 1500;
    server.Set("/check/update.php?q=13&lv=406", slow);
    EXPECT_EQ(AutoUpdateCheck("tolv4.exe", nullptr), 0);
    EXPECT_TRUE(driver.MessageBoxes().empty()) << "the offer came although the start-up check should have given up";
    driver.AnswerNextMessageBox(IDCANCEL);
    EXPECT_EQ(ManualUpdateCheck("tolv4.exe", nullptr), 0);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes().back().text, LoadBrandedString(29038));
}

// Only the last case passes every gate: a signature by the test key over these exact bytes and
// version, a version above 406, a complete download, and a file the system can start.
TEST_F(OnlineUpdateTest, OnlyASignedNewerCompleteInstallerRuns)
{
    GuiDriver driver(ReportToTest);
    const std::string other = "#!/bin/sh\ntouch installer-ran.txt\n";
    const std::string noProgram = "this is no program\n";
    struct Case {
        const char* what;
        std::string version;
        std::string bytes;
        std::string key;     // empty: no signature served
        std::string signedBytes;
        size_t closeAfter;   // the installer's connection drops after these bytes
        int result;
    } cases[] = {
        {"unsigned", "407", kInstaller, "", kInstaller, std::string::npos, 0},
        {"signed by another key", "407", kInstaller, kOtherKey, kInstaller, std::string::npos, 0},
        {"signed for other bytes", "407", kInstaller, kTestKey, other, std::string::npos, 0},
        {"truncated", "407", kInstaller, kTestKey, kInstaller, 10, 0},
        {"signed, but not newer", "406", kInstaller, kTestKey, kInstaller, std::string::npos, 0},
        {"signed, but the system cannot start it", "407", noProgram, kTestKey, noProgram, std::string::npos, 0},
        {"signed and newer", "407", kInstaller, kTestKey, kInstaller, std::string::npos, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServeVersion("version=407\nsize=1\n");
        ServeInstaller(c.bytes, c.version, c.key, c.signedBytes);
        // No signature was served, so the signature path answers 404 instead of keeping a body
        // from an earlier case.
        if (c.key.empty()) {
            LoopbackHttpServer::Reply missing;
            missing.status = 404;
            missing.reason = "Not Found";
            server.Set("/download/tolv4.run.sig", missing);
        }
        // The installer's connection drops after 10 bytes, so the download ends short.
        if (c.closeAfter != std::string::npos) {
            LoopbackHttpServer::Reply half;
            half.body = kInstaller;
            half.closeAfter = c.closeAfter;
            server.Set("/download/tolv4.run", half);
        }
        driver.AnswerNextMessageBox(IDOK);
        // Spying on the main window with a cleared log, then processing events after the check,
        // catches an ID_APP_EXIT posted to it; one is posted exactly when the installer runs.
        driver.Spy(&m_main);
        driver.ClearSpy();
        const int result = ManualUpdateCheck("tolv4.exe", nullptr);
        Platform::ProcessEvents();
        bool exitPosted = false;
        for (const Platform::SpiedMessage& m : driver.Spied())
            exitPosted = exitPosted || (m.message == WM_COMMAND && LOWORD(m.wParam) == ID_APP_EXIT);
        EXPECT_EQ(exitPosted, c.result == 1);
        EXPECT_EQ(result, c.result) << driver.MessageBoxes().back().text;
        if (c.result == 1) {
            // The installer runs as its own process, so the test waits up to 10 s until its marker
            // holds both lines, working folder and update folder, together longer than twice the
            // folder path.
            ASSERT_TRUE(Platform::WaitProcessingEvents([&] { return ReadFile(Marker()).find('\n') != std::string::npos &&
                                                                    ReadFile(Marker()).size() > m_dir.size() * 2; },
                                                       10000));
            EXPECT_EQ(ReadFile(Marker()), m_dir + "\n" + m_dir + "/\n");
            struct stat st {};
            ASSERT_EQ(::stat((m_dir + "/tolv4.run").c_str(), &st), 0);
            // The saved installer is readable, writable and executable by its owner only.
            EXPECT_EQ(st.st_mode & 0777, 0700u);
            EXPECT_EQ(LeftFiles(), std::vector<std::string>({"installer-ran.txt", "tolv4.run"}));
        } else {
            // A short pause gives a wrongly started installer time to write its marker before its
            // absence is checked.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            EXPECT_FALSE(std::filesystem::exists(Marker()));
            EXPECT_TRUE(LeftFiles().empty()) << (LeftFiles().empty() ? "" : LeftFiles().front());
            // Refused: says so; not started: says that; a broken download: says nothing.
            const UINT message = c.bytes == noProgram ? 29042 : 29041;
            if (c.closeAfter == std::string::npos) {
                EXPECT_EQ(driver.MessageBoxes().back().text, LoadBrandedString(message));
            } else {
                // After a broken download the last box is still the offer, so no further box was
                // shown.
                EXPECT_EQ(driver.MessageBoxes().back().text, LoadBrandedString(29038));
            }
        }
    }
}

TEST_F(OnlineUpdateTest, CancelDuringASlowDownloadStartsNothing)
{
    GuiDriver driver(ReportToTest);
    // Real skinning is hooked in so the saved picture shows the skinned dialog; the hook is
    // cleared at the end.
    SetDialogSkinnerHook([](CNewDialog* dialog, CSkinInfo& info) { SkinDialogControls(dialog, info); });
    ServeVersion("version=407\nsize=260\n");
    ServeSlowInstaller();
    driver.AnswerNextMessageBox(IDOK);
    // Pictures go into a screenshots folder beside the test binary's folder, read from
    // /proc/self/exe; the old picture is removed so the size check sees this run's file.
    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    const std::string picture = (folder / "download-dialog.png").string();
    std::filesystem::remove(picture);
    driver.ThenWaitForDialog(IDD_DOWNLOAD);
    // The bar must reach 40 and still be below 260 when cancel is clicked, so the cancel hits a
    // download under way.
    driver.ThenWaitUntil([&] { return ProgressPos(driver) >= 40; }, "the progress bar moved", 10000);
    driver.Then([&] {
        // A picture for people: the dialog with its bar part way.
        EXPECT_TRUE(Platform::GrabWindowToPng(driver.ModalDialog(), picture.c_str()));
        EXPECT_LT(ProgressPos(driver), 260);
        EXPECT_TRUE(driver.Click(driver.FindControl(IDCANCEL)));
    });
    const size_t boxes = driver.MessageBoxes().size();
    EXPECT_EQ(ManualUpdateCheck("tolv4.exe", nullptr), 0);
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_EQ(driver.MessageBoxes().size(), boxes + 1); // the offer only: a cancel says nothing
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(Marker()));
    EXPECT_TRUE(LeftFiles().empty());
    EXPECT_GT(std::filesystem::file_size(picture), 1000u);
    SetDialogSkinnerHook(nullptr);
}

TEST_F(OnlineUpdateTest, DestroyingTheDialogWhileItLoadsReturnsInTime)
{
    GuiDriver driver(ReportToTest);
    ServeSlowInstaller();
    CFile file;
    // modePrivate creates the part file readable and writable by its owner only, as the 0600 check
    // below shows.
    ASSERT_TRUE(file.Open((m_dir + "/part").c_str(), CFile::modeReadWrite | CFile::modeCreateNew | CFile::modePrivate));
    struct stat st {};
    ASSERT_EQ(::stat((m_dir + "/part").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The dialog is set up by hand with the remote path, the open file to write into and the
    // progress range.
    CZalDownloadDlg dialog(&m_main);
    dialog.m_remotePath = "download/tolv4.run";
    dialog.m_file = &file;
    dialog.m_progressRange = 260;
    long long elapsedMs = -1;
    driver.ThenWaitForDialog(IDD_DOWNLOAD);
    driver.ThenWaitUntil([&] { return dialog.IsBusy() && ProgressPos(driver) > 0; }, "the download runs", 10000);
    driver.Then([&] {
        const auto start = std::chrono::steady_clock::now();
        dialog.DestroyWindow();
        elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    });
    // DoModal returns only after the script has destroyed the dialog mid-download, and then not
    // with IDOK.
    EXPECT_NE(dialog.DoModal(), IDOK);
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_GE(elapsedMs, 0);
    // At most the dialog's 4 s wait, with room for a loaded machine.
    EXPECT_LT(elapsedMs, 5500);
    EXPECT_FALSE(dialog.IsBusy());
    (void)file.Close();
}

} // namespace
