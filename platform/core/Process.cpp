/*
 * Reads and sets environment variables, derives the user's data and application folders from them,
 * and builds absolute paths and folder chains. StartDetachedProgram launches a program through a
 * double fork. A close-on-exec pipe carries back the errno of a failed chdir or exec, so the
 * caller gets a result without waiting for the program. Errors go to the shared last-error slot of
 * the file layer.
 */
#include "platform/core/Process.h"

#include "platform/core/File.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Platform {

CString GetEnvironmentVariable(const char* name)
{
    // A null name, like an unset variable, gives an empty string.
    const char* value = name != nullptr ? std::getenv(name) : nullptr;
    return value != nullptr ? FromNativePath(value) : CString();
}

bool SetEnvironmentVariable(const char* name, const char* value)
{
    // The last argument 1 replaces an existing value.
    return name != nullptr && value != nullptr && ::setenv(name, ToNativePath(value).c_str(), 1) == 0;
}

CString GetUserDataFolder()
{
    CString data = GetEnvironmentVariable("XDG_DATA_HOME");
    // A relative value is invalid by the desktop's rules and is ignored.
    if (!data.IsEmpty() && data[0] == '/')
        return data;
    CString home = GetEnvironmentVariable("HOME");
    if (home.IsEmpty())
        return CString();
    // Trailing slashes are trimmed, so "/home/u/" gives "/home/u/.local/share".
    while (home.GetLength() > 1 && home[home.GetLength() - 1] == '/')
        home = home.Left(home.GetLength() - 1);
    return home + "/.local/share";
}

CString GetUserApplicationsFolder()
{
    const CString data = GetUserDataFolder();
    return data.IsEmpty() ? CString() : data + "/applications";
}

CString GetExecutablePath()
{
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return CString();
    return FromNativePath(std::string(buf, static_cast<size_t>(n)));
}

CString MakeAbsolutePath(const char* path)
{
    CString p = path != nullptr ? path : "";
    // A relative path gets the current directory in front; when that cannot be read, the path
    // comes back unchanged.
    if (!p.IsEmpty() && p[0] == '/')
        return p;
    CString cwd = GetCurrentDirectory();
    if (!cwd.IsEmpty() && cwd[cwd.GetLength() - 1] != '/')
        cwd += "/";
    return cwd + p;
}

bool CreateFolderTree(const char* path)
{
    const std::string native = ToNativePath(path);
    if (native.empty())
        return false;
    // Starting at 1 keeps the root "/" from being a part of its own. "/a/b" checks "/a", then
    // "/a/b".
    for (size_t pos = 1; pos <= native.size(); ++pos) {
        if (pos != native.size() && native[pos] != '/')
            continue;
        const std::string part = native.substr(0, pos);
        struct stat st {};
        if (::stat(part.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                SetLastError(ENOTDIR);
                return false;
            }
            continue;
        }
        // EEXIST is accepted when another process creates the folder between stat and mkdir. New
        // folders get mode 0700.
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            SetLastError(errno);
            return false;
        }
    }
    return true;
}

bool StartDetachedProgram(const CString& program, const std::vector<CString>& args, const CString& workingFolder)
{
    // Everything the child needs is prepared before the fork: after it only
    // calls that are safe in a copy of a threaded process run.
    const std::string path = ToNativePath(program);
    const std::string folder = ToNativePath(workingFolder);
    std::vector<std::string> native;
    native.reserve(args.size() + 1);
    native.push_back(path);
    for (const CString& a : args)
        native.push_back(ToNativePath(a));
    std::vector<char*> argv;
    for (std::string& s : native)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    // Both ends are close-on-exec, so a successful execv closes the write end without a word.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        SetLastError(errno);
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        SetLastError(errno);
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        // The middle process ends at once, so the program is nobody's zombie.
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
                const int e = errno;
                (void)!::write(report[1], &e, sizeof e);
                ::_exit(127);
            }
            ::execv(path.c_str(), argv.data());
            const int e = errno;
            (void)!::write(report[1], &e, sizeof e);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(report[1]);
    int status = 0;
    // Reaps the middle process, retrying when a signal interrupts the wait.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes without a word when exec succeeded (close-on-exec).
    int error = 0;
    ssize_t got;
    do {
        // Blocks until the grandchild execs (end of file, got 0) or writes an errno of sizeof
        // error bytes.
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        SetLastError(EAGAIN);
        return false;
    }
    if (got == static_cast<ssize_t>(sizeof error)) {
        SetLastError(error);
        return false;
    }
    return true;
}

} // namespace Platform
