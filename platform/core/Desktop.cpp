#include "platform/core/Desktop.h"

#include "platform/core/CodePage.h"

#include <cerrno>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace Platform {

bool OpenWithDesktop(const CString& target)
{
    if (target.IsEmpty())
        return false;
    std::string arg =
        CodePage::AnsiToNative(std::string_view(target.GetString(), static_cast<size_t>(target.GetLength())));
    // A leading "-" would be read as an option of the opener; a relative file name
    // keeps its meaning with "./" in front. Addresses never start with "-".
    if (arg[0] == '-')
        arg = "./" + arg;
    std::string program = "xdg-open";
    char* argv[] = {program.data(), arg.data(), nullptr};
    // The opener may run the browser in the foreground until it ends: it gets a
    // session of its own (no signal of our terminal reaches it) and nobody waits
    // for it here.
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0)
        return false;
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (spawned != 0)
        return false;
    // Reaped when it ends, so no zombie stays behind.
    std::thread([pid] {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace Platform
