// What every fuzz target shares: a scratch folder of its own process, files
// written from the input, quiet message boxes and invariant checks that abort
// (so that libFuzzer keeps the input as a finding).
#pragma once

#include "platform/core/MessageBoxHook.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#define FUZZ_CHECK(condition, ...)                                                     \
    do {                                                                               \
        if (!(condition)) {                                                            \
            std::fprintf(stderr, "invariant broken at %s:%d: %s\n", __FILE__, __LINE__, #condition); \
            std::fprintf(stderr, "  " __VA_ARGS__);                                    \
            std::fprintf(stderr, "\n");                                                \
            std::abort();                                                              \
        }                                                                              \
    } while (0)

namespace Fuzz {

class ScratchFolder {
public:
    ScratchFolder()
    {
        // FUZZ_SCRATCH when set (scripts/fuzz.sh removes it afterwards: libFuzzer
        // ends without running destructors), else memory-backed when the machine
        // has it, since every input becomes a file.
        const char* given = std::getenv("FUZZ_SCRATCH");
        std::string base = given && *given ? given
            : std::filesystem::is_directory("/dev/shm") && access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string tmpl = base + "/receipts-fuzz-XXXXXX";
        if (mkdtemp(tmpl.data()))
            m_path = tmpl;
        Platform::SetMessageBoxHandler([](const CString&, UINT, int) { return 1; });
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string Path(const std::string& name) const { return m_path + "/" + name; }

    // Removes whatever the last input left behind (lock and temporary files too).
    void Clear() const
    {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(m_path, ec))
            std::filesystem::remove_all(entry.path(), ec);
    }

private:
    std::string m_path;
};

inline ScratchFolder& Scratch()
{
    static ScratchFolder folder;
    return folder;
}

inline std::string WriteFile(const std::string& name, const void* data, size_t size)
{
    std::string path = Scratch().Path(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace Fuzz
