// The start of a screen test: a fresh base folder (its data folder and, when
// asked for, its image folder) made the current directory, the record store in
// it and empty, German without a language file, and the theme's defaults. End
// puts back what came before and removes the folder.
#pragma once

#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/LanguageTable.h"
#include "platform/core/CString.h"
#include "records/VarBase.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class FreshBaseFolder {
public:
    // name goes into the folder's name, for a folder left behind by a crash.
    void Begin(const char* name, bool withImages)
    {
        std::string tmpl = std::string("/tmp/") + name + "-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        std::filesystem::create_directory(dir + "/daten");
        if (withImages)
            std::filesystem::create_directory(dir + "/bilder");
        m_oldCwd = std::filesystem::current_path().string();
        std::filesystem::current_path(dir);
        ResetBaseFolderForTests();
        SetLanguage(0);
        GetLanguageTable().RemoveAll();
        m_previousStore = g_VarBase.GetFileName();
        g_VarBase.SetFileName((dir + "/daten/tolvane.vdt").c_str());
        g_VarBase.RemoveFile();
        ResetThemeTables();
        InitThemeColors(0, 0);
        SetThemeValue(THEME_VALUE_UI_MODE, 1);
        m_begun = true;
    }

    void End()
    {
        if (!m_begun)
            return;
        m_begun = false;
        g_VarBase.RemoveFile();
        g_VarBase.SetFileName(m_previousStore);
        ResetThemeTables();
        SetLanguage(0);
        std::filesystem::current_path(m_oldCwd);
        ResetBaseFolderForTests();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::string dir;

private:
    std::string m_oldCwd;
    CString m_previousStore;
    bool m_begun = false;
};
