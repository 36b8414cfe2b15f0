#include "platform/core/Desktop.h"

#include "platform/core/CodePage.h"

#include <cerrno>
#include <string>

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
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace Platform
