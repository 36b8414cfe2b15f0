#include "platform/core/Desktop.h"

#include "platform/core/File.h"
#include "platform/core/Process.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include <unistd.h>

namespace Platform {

namespace {

// The opener's full path by the search path, found before anything is forked.
std::string FindOnSearchPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr && *path != '\0' ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const size_t colon = folders.find(':');
        std::string folder(folders.substr(0, colon));
        if (folder.empty())
            folder = ".";
        const std::string candidate = folder + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string_view::npos)
            return {};
        folders.remove_prefix(colon + 1);
    }
}

} // namespace

bool OpenWithDesktop(const CString& target)
{
    if (target.IsEmpty())
        return false;
    // A leading "-" would be read as an option of the opener; a relative file name
    // keeps its meaning with "./" in front. Addresses never start with "-".
    const CString arg = target[0] == '-' ? CString("./") + target : target;
    const std::string opener = FindOnSearchPath("xdg-open");
    if (opener.empty())
        return false;
    // The opener may run the browser in the foreground until it ends: it runs
    // detached in a session of its own and nobody waits for it here.
    return StartDetachedProgram(FromNativePath(opener), {arg}, CString());
}

} // namespace Platform
