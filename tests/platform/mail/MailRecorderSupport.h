// A stand-in for xdg-email: a script first (and only) on PATH that writes its
// arguments, NUL-separated, to a file and exits with a chosen status.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

class MailRecorder {
public:
    MailRecorder()
    {
        char pattern[] = "/tmp/mailrec-XXXXXX";
        const char* made = mkdtemp(pattern);
        m_dir = made ? made : "";
        const char* path = std::getenv("PATH");
        m_hadPath = path != nullptr;
        m_oldPath = path ? path : "";
        // Only the recorder's folder: the real tool must never be reached.
        setenv("PATH", m_dir.c_str(), 1);
    }
    ~MailRecorder()
    {
        if (m_hadPath)
            setenv("PATH", m_oldPath.c_str(), 1);
        else
            unsetenv("PATH");
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    MailRecorder(const MailRecorder&) = delete;
    MailRecorder& operator=(const MailRecorder&) = delete;

    // The script body after recording; by default it exits with exitCode.
    void Install(int exitCode = 0) { InstallWithTail("exit " + std::to_string(exitCode)); }
    void InstallWithTail(const std::string& tail)
    {
        std::string script = Dir() + "/xdg-email";
        std::ofstream out(script, std::ios::trunc);
        out << "#!/bin/sh\n"
            << "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" << ArgsFile() << "'\n"
            << tail << "\n";
        out.close();
        chmod(script.c_str(), 0755);
        std::filesystem::remove(ArgsFile());
    }
    void Uninstall() { std::filesystem::remove(Dir() + "/xdg-email"); }

    bool Ran() const { return std::filesystem::exists(ArgsFile()); }
    // The arguments after the program name.
    std::vector<std::string> Arguments() const
    {
        std::ifstream in(ArgsFile(), std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> args;
        size_t start = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i] == '\0') {
                args.push_back(all.substr(start, i - start));
                start = i + 1;
            }
        }
        return args;
    }

    const std::string& Dir() const { return m_dir; }
    std::string MakeFile(const std::string& name) const
    {
        std::string path = m_dir + "/" + name;
        std::ofstream(path) << "%PDF-1.4\n";
        return path;
    }

private:
    std::string ArgsFile() const { return m_dir + "/args"; }

    std::string m_dir;
    std::string m_oldPath;
    bool m_hadPath = false;
};
