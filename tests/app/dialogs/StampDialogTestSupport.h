// A fresh base folder for the stamp and title dialogs: its data and image
// folders, a folder elsewhere that pictures come from, German, and the stamp,
// title and receipt editors installed; and stamps and titles stored for a test.
#pragma once

#include "app/dialogs/StempelDlg.h"
#include "app/dialogs/TitelDlg.h"
#include "app/editor/TolvaneDlg.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/LanguageTable.h"
#include "platform/core/System.h"
#include "platform/gui/menus/CMenu.h"
#include "platform/gui/widgets/CComboBox.h"
#include "platform/gui/painting/FontFamilies.h"
#include "platform/gui/testing/GuiDriver.h"
#include "platform/gui/testing/GuiTesting.h"
#include "print/PrintElement.h"
#include "print/ReceiptForm.h"
#include "records/ReceiptEditor.h"
#include "records/Stammdaten.h"
#include "records/StampEditor.h"
#include "records/TitleEditor.h"
#include "records/Stempel.h"
#include "records/Titel.h"
#include "records/Tolvane.h"
#include "records/VarBase.h"
#include "ui/Theme.h"
#include "ui/WindowDialogs.h"
#include "ui/lists/NewListCtrl3.h"
#include "ui/markup/HtmlTextCtrl.h"

#include "common/FreshBaseFolder.h"
#include "common/GuiInput.h"
#include "common/OutputFiles.h"
#include "common/SmallFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace stamptest {

using Platform::GuiDriver;
using outputfiles::ReadBytes;

using guiinput::ReportToTest;
using guiinput::TextOf;
using guiinput::ThenRetype;
using guiinput::ThenRetypeLines;

inline const std::string kPrintData = std::filesystem::path(TEST_DATA_DIR).parent_path().string() + "/print/data/";

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A stamp or title stored under the name or text given; its record id.
inline int StoreStamp(const char* name)
{
    CStempel s;
    s.SetName(name);
    EXPECT_TRUE(s.Insert());
    return s.GetRecordId();
}

inline int StoreTitle(const char* text, int resourceId = 0)
{
    CTitel t;
    t.SetText(text);
    t.SetResourceId(resourceId);
    EXPECT_TRUE(t.Insert());
    return t.GetRecordId();
}

class StampDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::ProcessEvents();
        m_folder.Begin("stamp-test", true);
        if (HasFatalFailure())
            return;
        m_dir = m_folder.dir;
        std::filesystem::create_directory(m_dir + "/anderswo");
        SetThemeValue(THEME_VALUE_LIST_STYLE, 1);
        SetThemeResourceId(3, 147);
        InstallWindowDialogs();
        InstallReceiptEditor();
        InstallStampEditor();
        InstallTitleEditor();
        Settings().WriteInt(CStammdaten::kVatRate, 1900);
    }

    void TearDown() override
    {
        SetReceiptEditorHook({});
        SetStampEditorHook({});
        SetTitleEditorHook({});
        Platform::SetFontFamiliesOverride({});
        m_folder.End();
    }

    static CStammdaten& Settings()
    {
        static CStammdaten settings;
        return settings;
    }

    std::string Image(const std::string& name) const { return m_dir + "/bilder/" + name; }
    std::string Elsewhere(const std::string& name) const { return m_dir + "/anderswo/" + name; }
    // A picture from the test data under a name of the test's choice.
    static void PlacePicture(const char* sample, const std::string& path)
    {
        WriteBytes(path, ReadBytes(kPrintData + sample));
    }

    static COptionStempelDlg* Editor(GuiDriver& d) { return dynamic_cast<COptionStempelDlg*>(d.ModalDialog()); }
    static int ImageElements(const CPrintDocument& doc)
    {
        int n = 0;
        for (int i = 0; i < doc.GetElementCount(); ++i)
            n += doc.GetElement(i)->m_kind == elementImage ? 1 : 0;
        return n;
    }

    // The picture chosen with button 1079 in the file dialog, as the user types its path.
    static void ThenChoosePicture(GuiDriver& d, const std::string& path)
    {
        d.Then([&d] { d.Click(d.FindControl(IDC_STAMP_CHOOSE)); });
        d.ThenWaitUntil([] { return Platform::IsFileDialogOpen(); }, "the picture dialog");
        d.Then([path] { EXPECT_TRUE(Platform::TypeIntoFileDialogAndAccept(path.c_str())); });
        const CString name(std::filesystem::path(path).filename().string().c_str());
        d.ThenWaitUntil([&d, name] { return !Platform::IsFileDialogOpen() && TextOf(d, IDC_STAMP_FILE_NAME) == name; },
                        "the chosen picture's name");
        d.ThenWaitUntilIdle();
    }

    // Lines typed into the stamp text dialog, Enter between them, confirmed with OK.
    static void ThenEnterStampText(GuiDriver& d, const std::vector<const char*>& lines)
    {
        d.Then([&d] { d.Click(d.FindControl(IDC_STAMP_CHOOSE)); });
        d.ThenWaitForDialog(IDD_STAMP_TEXT);
        d.ThenWaitUntilIdle();
        ThenRetypeLines(d, IDC_STAMP_TEXT, lines);
        d.Then([&d] { d.Click(d.FindControl(IDOK)); });
        d.ThenWaitForDialog(IDD_STAMP_EDIT);
        d.ThenWaitUntilIdle();
    }

    std::string m_dir;
    FreshBaseFolder m_folder;
};

} // namespace stamptest
