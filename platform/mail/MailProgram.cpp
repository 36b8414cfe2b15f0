#include "MailProgram.h"

#include "platform/core/CodePage.h"
#include "platform/core/File.h"
#include "platform/gui/kernel/ModalWait.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <strings.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Platform {
namespace {

// xdg-email's documented exit status for "a required tool could not be found",
// which it gives when no mail program is configured.
constexpr int kXdgToolMissing = 3;

std::string ToUtf8Text(const CString& text)
{
    std::string utf8 = CodePage::AnsiToUtf8(text.str());
    // Mail programs on this system expect "\n" line ends.
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')
            continue;
        out += utf8[i];
    }
    return out;
}

// The addressee as xdg-email gets it: a bare address. A "mailto:" link's query
// ("?subject=..&attach=/some/file") would otherwise reach the mail program as
// fields of the message, attachments included; nothing of it is decoded into
// other fields. False for an address that is then empty or would read as an option.
bool BareAddress(const CString& recipient, std::string& address)
{
    address = recipient.str();
    constexpr char kScheme[] = "mailto:";
    constexpr size_t kSchemeLength = sizeof kScheme - 1;
    if (address.size() >= kSchemeLength && ::strncasecmp(address.c_str(), kScheme, kSchemeLength) == 0)
        address.erase(0, kSchemeLength);
    const size_t query = address.find('?');
    if (query != std::string::npos)
        address.erase(query);
    return !address.empty() && address[0] != '-';
}

std::vector<std::string> BuildArguments(const MailMessage& message, const std::string& address)
{
    std::vector<std::string> args{"xdg-email", "--utf8"};
    // xdg-email refuses an empty option value, so empty texts are left out.
    if (!message.subject.IsEmpty()) {
        args.push_back("--subject");
        args.push_back(ToUtf8Text(message.subject));
    }
    if (!message.body.IsEmpty()) {
        args.push_back("--body");
        args.push_back(ToUtf8Text(message.body));
    }
    for (const CString& path : message.attachments) {
        // An empty path names no file; passing it would fail the whole message.
        if (path.IsEmpty())
            continue;
        args.push_back("--attach");
        args.push_back(ToNativePath(path));
    }
    // Passed without the scheme, xdg-email encodes the address into its own link.
    if (!address.empty())
        args.push_back(CodePage::AnsiToUtf8(address));
    return args;
}

// Spawns the tool; returns its pid, or -1 when it cannot be started.
pid_t Spawn(std::vector<std::string>& args)
{
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    if (posix_spawnattr_init(&attr) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    // The tool reads nothing; it must not take over the program's input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Signal settings of the program (ignored SIGPIPE, a blocked mask) are not the tool's.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        SetLastError(rc);
        return -1;
    }
    return pid;
}

void ReapLater(pid_t pid)
{
    try {
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (...) {
        // Without a thread the finished tool stays a zombie until the program ends.
    }
}

int MapExitStatus(int status)
{
    if (!WIFEXITED(status))
        return MAIL_PROGRAM_FAILED;
    switch (WEXITSTATUS(status)) {
    case 0:
        return MAIL_PROGRAM_OK;
    case kXdgToolMissing:
        return MAIL_PROGRAM_NONE;
    default:
        return MAIL_PROGRAM_FAILED;
    }
}

} // namespace

int SendMailThroughMailProgram(const MailMessage& message, bool /*dialog*/, DWORD waitLimitMs)
{
    std::string address;
    if (!message.recipient.IsEmpty() && !BareAddress(message.recipient, address))
        return MAIL_PROGRAM_FAILED;
    std::vector<std::string> args = BuildArguments(message, address);
    pid_t pid = Spawn(args);
    if (pid < 0)
        return MAIL_PROGRAM_NOT_STARTED;

    int result = MAIL_PROGRAM_OK;
    auto ended = [&] {
        for (;;) {
            int status = 0;
            pid_t done = ::waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                result = MapExitStatus(status);
                return true;
            }
            if (done == 0)
                return false;
            if (errno != EINTR) {
                // Someone else reaped it (SIGCHLD ignored): the outcome is unknown,
                // the hand-over itself did start.
                result = MAIL_PROGRAM_OK;
                return true;
            }
        }
    };
    // The windows keep painting meanwhile; the mail program may take a while to start.
    if (!WaitProcessingEvents(ended, waitLimitMs, 5)) {
        // Still running: a mail program started in the foreground. It has the
        // message; killing it would close the user's mail program.
        ReapLater(pid);
        return MAIL_PROGRAM_OK;
    }
    return result;
}

} // namespace Platform
