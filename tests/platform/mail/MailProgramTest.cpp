/*
 * Tests how a mail message is handed to an outside mail program. MailRecorder installs a script,
 * xdg-email in its directory, whose arguments and whether it ran can be read back. InstallWithTail
 * sets how the script ends. Each case reinstalls the script, calls SendMailThroughMailProgram,
 * then checks the result code and what the script saw. The cases cover converting 1252 texts to
 * UTF-8 arguments, how the recipient is handled and refused, how exit status maps to result codes,
 * and that windows keep getting events during the call while input is held back.
 */
#include "platform/mail/MailProgram.h"

#include "MailRecorderSupport.h"

#include "platform/gui/kernel/CWnd.h"
#include "platform/gui/testing/GuiTesting.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <filesystem>
#include <gtest/gtest.h>

using Args = std::vector<std::string>;
using Platform::MailMessage;

namespace {

// Empty strings in files are passed on unchanged, so a test can check that the program skips them.
MailMessage Message(const char* recipient, const char* subject, const char* body, std::vector<CString> files = {})
{
    MailMessage m;
    m.recipient = recipient;
    m.subject = subject;
    m.body = body;
    m.attachments = std::move(files);
    return m;
}

// Children of this process, finished or not (an unreaped one stays listed).
int ChildProcesses()
{
    int count = 0;
    const std::string self = std::to_string(getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // A process that ends between listing and reading gives no line and is skipped.
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        std::string state, parent;
        rest >> state >> parent;
        count += parent == self;
    }
    return count;
}

// Counts timer ticks and left clicks, so a test can tell which messages were dispatched while the
// mail call blocked.
class OwnerWnd : public CWnd {
public:
    int ticks = 0;
    int clicks = 0;
    void OnTimer(UINT_PTR) override { ++ticks; }
    void OnLButtonDown(UINT, CPoint) override { ++clicks; }
};

} // namespace

TEST(MailProgramTest, ArgumentsReachTheMailProgramAsUtf8)
{
    MailRecorder rec;
    rec.Install();
    const std::string pdf = rec.MakeFile("Quittung; M\xC3\xA4rz 2024.pdf");
    // The same file as pdf, spelled in 1252 as the message carries it; the argument must come out
    // as the UTF-8 pdf path.
    const CString pdf1252 = (rec.Dir() + "/Quittung; M\xE4rz 2024.pdf").c_str();

    struct Case {
        const char* name;
        MailMessage message;
        Args expected;
    };
    // In every expected list --utf8 comes first, empty subject or body is left out, the recipient
    // comes last, CRLF becomes LF and 1252 becomes UTF-8, e.g. 0xFC to C3 BC and 0x80 to the euro
    // sign E2 82 AC.
    const Case cases[] = {
        {"1252 texts, CRLF body, path with ';' and blanks",
         Message("", "Ihre Tolvane f\xFCr M\xE4rz", "Zeile 1\r\nZeile 2\r\n\r\nGr\xFC\xDF" "e \x80", {pdf1252}),
         {"--utf8", "--subject", "Ihre Tolvane f\xC3\xBCr M\xC3\xA4rz", "--body",
          "Zeile 1\nZeile 2\n\nGr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC", "--attach", pdf}},
        {"recipient goes last, empty attachment skipped",
         Message("info@example.de", "S", "B", {"", pdf1252}),
         {"--utf8", "--subject", "S", "--body", "B", "--attach", pdf, "info@example.de"}},
        {"empty texts left out", Message("a@b.de", "", "", {}), {"--utf8", "a@b.de"}},
        {"mailto link: the bare address, its fields dropped",
         Message("mailto:a@b.de?subject=Hallo&body=x&attach=/etc/hostname", "", "", {}), {"--utf8", "a@b.de"}},
        {"mailto link in capitals, the message's own texts kept",
         Message("MAILTO:a@b.de?attach=/etc/hostname", "S", "B", {}), {"--utf8", "--subject", "S", "--body", "B", "a@b.de"}},
        {"bare address with a query", Message("a@b.de?cc=c@d.de", "", "", {}), {"--utf8", "a@b.de"}},
        {"shell characters stay literal",
         Message("", "$(echo > ran1); `echo > ran2` | ; & ' \" *", "$HOME\\n", {}),
         {"--utf8", "--subject", "$(echo > ran1); `echo > ran2` | ; & ' \" *", "--body", "$HOME\\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reinstalling before each case means Arguments holds only this call's arguments.
        rec.Install();
        EXPECT_EQ(Platform::SendMailThroughMailProgram(c.message, true), Platform::MAIL_PROGRAM_OK);
        EXPECT_EQ(rec.Arguments(), c.expected);
    }
    // Had a shell read the subject, the $( ) and backticks would have created ran1 or ran2.
    EXPECT_FALSE(std::filesystem::exists("ran1"));
    EXPECT_FALSE(std::filesystem::exists("ran2"));
    EXPECT_FALSE(std::filesystem::exists(rec.Dir() + "/ran1"));
}

TEST(MailProgramTest, ExitStatusBecomesResult)
{
    MailRecorder rec;
    struct Case {
        const char* tail; // nullptr: no mail tool on PATH
        int expected;
    };
    // Exit 0 maps to OK and exit 3 to NONE. Any other status, or a kill by signal, maps to FAILED.
    // No tool on PATH maps to NOT_STARTED.
    const Case cases[] = {
        {nullptr, Platform::MAIL_PROGRAM_NOT_STARTED},
        {"exit 0", Platform::MAIL_PROGRAM_OK},
        {"exit 1", Platform::MAIL_PROGRAM_FAILED},
        {"exit 2", Platform::MAIL_PROGRAM_FAILED},
        {"exit 3", Platform::MAIL_PROGRAM_NONE},
        {"exit 4", Platform::MAIL_PROGRAM_FAILED},
        {"exit 5", Platform::MAIL_PROGRAM_FAILED},
        {"kill -9 $$", Platform::MAIL_PROGRAM_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail ? c.tail : "missing");
        if (c.tail)
            rec.InstallWithTail(c.tail);
        else
            rec.Uninstall();
        EXPECT_EQ(Platform::SendMailThroughMailProgram(Message("", "S", "B"), true), c.expected);
    }
}

TEST(MailProgramTest, ScriptWithoutExecutePermissionCannotStart)
{
    MailRecorder rec;
    rec.Install();
    // Without execute bits the start fails, which must give NOT_STARTED, not FAILED.
    chmod((rec.Dir() + "/xdg-email").c_str(), 0644);
    EXPECT_EQ(Platform::SendMailThroughMailProgram(Message("", "S", "B"), true), Platform::MAIL_PROGRAM_NOT_STARTED);
    EXPECT_FALSE(rec.Ran());
}

TEST(MailProgramTest, AddressesThatAreNoAddressAreRefused)
{
    MailRecorder rec;
    // Each of these has no address left after mailto: and its query, or starts with '-' where it
    // could be read as an option.
    const char* const recipients[] = {"mailto:", "mailto:?attach=/etc/hostname", "?to=a@b.de", "-x@b.de",
                                      "mailto:--attach=/etc/hostname"};
    for (const char* recipient : recipients) {
        SCOPED_TRACE(recipient);
        rec.Install();
        EXPECT_EQ(Platform::SendMailThroughMailProgram(Message(recipient, "S", "B"), true), Platform::MAIL_PROGRAM_FAILED);
        EXPECT_FALSE(rec.Ran());
    }
}

TEST(MailProgramTest, WindowsKeepRunningWhileTheMailProgramStarts)
{
    MailRecorder rec;
    OwnerWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, "OwnerWnd", "Owner", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, nullptr, 0));
    struct Case {
        const char* name;
        const char* tail;
        DWORD limitMs;
        int expected;
    };
    const Case cases[] = {
        {"ends after a second", "/bin/sleep 1; exit 0", Platform::kMailProgramWaitMs, Platform::MAIL_PROGRAM_OK},
        {"its result after the wait", "/bin/sleep 1; exit 3", Platform::kMailProgramWaitMs, Platform::MAIL_PROGRAM_NONE},
        {"still running at the limit", "/bin/sleep 2", 300, Platform::MAIL_PROGRAM_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.InstallWithTail(c.tail);
        owner.ticks = owner.clicks = 0;
        // A 20 ms timer has to fire at least five times during the call, which proves events are
        // dispatched while it waits.
        owner.SetTimer(7, 20);
        // A click that arrives while the mail program starts is refused, as under a modal call.
        Platform::PostClick(&owner);
        const auto start = std::chrono::steady_clock::now();
        const int result = Platform::SendMailThroughMailProgram(Message("", "S", "B"), true, c.limitMs);
        const auto took = std::chrono::steady_clock::now() - start;
        const int ticksDuring = owner.ticks;
        owner.KillTimer(7);
        EXPECT_EQ(result, c.expected);
        EXPECT_GE(ticksDuring, 5);
        // The call may overrun its limit by less than a second.
        EXPECT_LT(took, std::chrono::milliseconds(c.limitMs) + std::chrono::milliseconds(1000));
        EXPECT_TRUE(owner.IsWindowEnabled());
        // Flushing events after the call still must not deliver the click posted before it.
        Platform::ProcessEvents();
        EXPECT_EQ(owner.clicks, 0);
        Platform::PostClick(&owner);
        // A click posted after the call must arrive, so the window is not left blocked.
        EXPECT_TRUE(Platform::RunEventsUntil([&] { return owner.clicks == 1; }));
    }
    // The one still running at the limit is reaped when it ends: no zombie stays.
    EXPECT_TRUE(Platform::RunEventsUntil([] { return ChildProcesses() == 0; }, 5000));
}
