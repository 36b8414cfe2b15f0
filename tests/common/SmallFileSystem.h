// A small tmpfs that a test mounts over a folder of its own, to meet a full disk
// or a read-only folder as a user does. The tests run as root, and root ignores
// permission bits, so a read-only folder has to be a read-only mount. Where the
// system does not let the test mount, Mounted() is false and the test falls back
// (FileSizeLimit below stands in for a full disk) or skips.
#pragma once

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class SmallFileSystem {
public:
    // Mounts a tmpfs of the given size over folder (made when missing). The files
    // the folder held stay hidden below the mount until it goes.
    SmallFileSystem(const std::string& folder, size_t bytes) : m_folder(folder)
    {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const std::string options = "size=" + std::to_string(bytes);
        m_mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::string& Folder() const { return m_folder; }
    std::string File(const std::string& name) const { return m_folder + "/" + name; }

    // Writes a filler file until no byte more fits.
    void Fill() const
    {
        std::FILE* f = std::fopen(File(".filler").c_str(), "wb");
        if (f == nullptr)
            return;
        std::setvbuf(f, nullptr, _IONBF, 0);
        const std::vector<char> block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
        }
        while (std::fputc('x', f) != EOF) {
        }
        std::fclose(f);
    }
    // Frees the disk again.
    void Unfill() const { std::remove(File(".filler").c_str()); }

    // Remounts the file system read-only, or writable again.
    bool SetReadOnly(bool readOnly) const
    {
        const unsigned long flags = static_cast<unsigned long>(MS_REMOUNT) | (readOnly ? static_cast<unsigned long>(MS_RDONLY) : 0UL);
        return m_mounted && ::mount("tmpfs", m_folder.c_str(), "tmpfs", flags, nullptr) == 0;
    }

    // A device node that answers every write with "no space left", as /dev/full.
    bool MakeFullDevice(const std::string& name) const
    {
        return ::mknod(File(name).c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    }

private:
    std::string m_folder;
    bool m_mounted = false;
};

// While it lives, no file of the process grows beyond the given size, and a
// write past it fails as on a full disk (SIGXFSZ ignored). For where mounting fails.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldSignal)(int) = nullptr;
};
