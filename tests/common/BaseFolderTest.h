// A test with a base folder of its own: a fresh temporary folder with an empty
// data folder "daten", made the current directory for the test; the previous
// current directory and base folder come back afterwards.
#pragma once

#include "foundation/Folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class BaseFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/basefolder-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        m_oldCwd = std::filesystem::current_path().string();
        std::filesystem::create_directory(m_dir + "/daten");
        std::filesystem::current_path(m_dir);
        ResetBaseFolderForTests();
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_oldCwd);
        ResetBaseFolderForTests();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    std::string IniPath() const { return m_dir + "/daten/data.ini"; }
    std::string ReadIni() const
    {
        std::ifstream in(IniPath(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void WriteIni(const std::string& bytes) const { std::ofstream(IniPath(), std::ios::binary) << bytes; }

    std::string m_dir;
    std::string m_oldCwd;
};
