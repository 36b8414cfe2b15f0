// The whole program in a test: the application object started as the program
// starts it, on a base folder, a profile and a runtime folder of the test's
// own, with a fixed today (15 June 2026). The test's script drives it through
// the GUI driver; RunProgram returns the program's exit code.
#pragma once

#include "app/TolvaneApp.h"
#include "app/frame/MainChildDlg.h"
#include "app/frame/MainFrame.h"
#include "app/frame/MetroBar.h"
#include "app/pages/ListenDlg.h"
#include "foundation/Folders.h"
#include "foundation/ProductInfo.h"
#include "online/LoopbackHttpServer.h"
#include "platform/core/File.h"
#include "platform/core/System.h"
#include "platform/core/UserProfile.h"
#include "platform/gui/itemviews/CListCtrl.h"
#include "platform/gui/kernel/CWinApp.h"
#include "platform/gui/kernel/InstanceChannel.h"
#include "platform/gui/menus/CMenu.h"
#include "platform/gui/testing/GuiDriver.h"
#include "platform/gui/testing/GuiTesting.h"
#include "records/Tolvane.h"
#include "records/VarBase.h"
#include "ui/lists/ColumnWnd.h"

#include "common/OutputFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace programtest {

using namespace outputfiles;

inline void ReportToTest(const std::string& message) { ADD_FAILURE() << message; }

// The program with its restart counted instead of a new process started.
class RestartCountingApp : public CtolvaneApp {
public:
    void RestartProgram() override { ++restarts; }
    int restarts = 0;
};

class ProgramTest : public ::testing::Test {
protected:
    // The update server the start-up check asks: on loopback, answering 404
    // unless a test sets a reply, so no start reaches out of the machine.
    LoopbackHttpServer m_updateServer;
    CString m_savedUpdateServer;
    size_t UpdateQueries() const
    {
        size_t n = 0;
        for (const auto& r : m_updateServer.Requests())
            n += r.line == "GET /check/update.php?q=13&lv=406 HTTP/1.1" ? 1 : 0;
        return n;
    }

    static constexpr int kTodayDay = 15;
    static constexpr int kTodayMonth = 6;
    static constexpr int kTodayYear = 2026;

    void SetUp() override
    {
        char tmpl[] = "/tmp/program-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_home = tmpl;
        m_base = m_home + "/Belege";
        m_oldCwd = std::filesystem::current_path().string();
        std::filesystem::create_directories(m_home + "/run");
        std::filesystem::permissions(m_home + "/run", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        ::setenv("XDG_RUNTIME_DIR", (m_home + "/run").c_str(), 1);
        Platform::Win::InstanceChannel::Stop();
        Platform::SetUserProfilePath((m_home + "/registry.ini").c_str());
        Platform::SetLocalTimeOverride([] {
            SYSTEMTIME st{};
            st.wYear = kTodayYear;
            st.wMonth = kTodayMonth;
            st.wDay = kTodayDay;
            st.wHour = 10;
            return st;
        });
        // A German desktop: the first start takes its language and date format from it.
        Platform::SetLocaleOverride([] { return CString("dd.MM.yyyy"); }, [] { return CString("de"); });
        Platform::ProcessEvents(); // the application exists before any window object
        m_savedUpdateServer = GetProductInfo().m_updateServerUrl;
        GetProductInfo().m_updateServerUrl = (m_updateServer.Address() + "/").c_str();
        // Every run starts on the current month without a search, as a new process does.
        ResetListPeriodForTests();
        g_SearchText.Empty();
    }

    void TearDown() override
    {
        GetProductInfo().m_updateServerUrl = m_savedUpdateServer;
        Platform::SetLocalTimeOverride({});
        Platform::SetLocaleOverride({}, {});
        ResetListPeriodForTests();
        g_SearchText.Empty();
        Platform::SetUserProfilePath("");
        Platform::Win::InstanceChannel::Stop();
        std::filesystem::current_path(m_oldCwd);
        ResetBaseFolderForTests();
        std::error_code ec;
        std::filesystem::remove_all(m_home, ec);
    }

    std::string StorePath() const { return m_base + "/daten/tolvane.vdt"; }

    // Receipts stored before the program starts.
    void StoreReceipts(const std::vector<std::tuple<int, int, int, int, const char*, int>>& receipts)
    {
        std::filesystem::create_directories(m_base + "/daten");
        g_VarBase.SetFileName(Platform::FromNativePath(StorePath()));
        for (const auto& [day, month, year, number, payer, gross] : receipts) {
            CTolvane r;
            r.SetDate(CDateValue(day, month, year));
            r.m_number = number;
            r.SetPayer(payer);
            r.SetPurpose("Miete");
            r.m_gross = gross;
            r.m_vatRate = 1900;
            ASSERT_TRUE(r.Insert());
        }
    }

    // Starts the program as its entry point does and runs it until it ends.
    int RunProgram(const std::function<void(Platform::GuiDriver&)>& script, std::vector<CString> extraArgs = {})
    {
        CtolvaneApp app;
        return RunProgramWith(app, script, std::move(extraArgs));
    }
    // The same with an application object of the test's (one that only counts
    // its restarts, say).
    int RunProgramWith(CtolvaneApp& app, const std::function<void(Platform::GuiDriver&)>& script,
                       std::vector<CString> extraArgs = {})
    {
        // The arguments as the entry point hands them over.
        std::vector<CString> args = {Platform::FromNativePath("/base:" + m_base)};
        for (CString& a : extraArgs)
            args.push_back(a);
        app.SetArguments(args);
        Platform::GuiDriver d(ReportToTest);
        d.ThenWaitUntil([] { return Frame() != nullptr && GetCurrentMainPage() != nullptr; }, "the main window");
        script(d);
        // A failed script is dropped with its Exit: end the program instead of hanging.
        auto endOnFailure = Platform::RepeatOnUiThread(
            [&d] {
                if (!d.Failed())
                    return false;
                if (Frame() != nullptr)
                    Frame()->PostMessage(WM_COMMAND, ID_APP_EXIT);
                return true;
            },
            std::numeric_limits<int>::max());
        const int code = AfxWinMain();
        m_boxes = d.MessageBoxes();
        EXPECT_TRUE(d.ScriptDone()) << "the program ended before its script did";
        return code;
    }

    static CMainFrame* Frame() { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }
    static CListenDlg* ListPage() { return dynamic_cast<CListenDlg*>(GetCurrentMainPage()); }
    static CWnd* List() { return ListPage() ? ListPage()->GetDlgItem(IDC_RECEIPT_LIST) : nullptr; }
    static CMetroBarCtrl& Tiles() { return Frame()->GetTileBar().GetBarCtrl(); }
    static CString FooterText(int column) { return ListPage()->GetFooter()->GetTitle(column); }

    static CPoint CellPoint(int row, int column)
    {
        CRect cell;
        static_cast<CListCtrl*>(List())->GetSubItemRect(row, column, LVIR_BOUNDS, cell);
        return CPoint(cell.left + 12, cell.CenterPoint().y);
    }

    // Clicks the rows with the mouse, the second and later ones with Ctrl held.
    static void SelectRows(Platform::GuiDriver& d, std::vector<int> rows)
    {
        d.Then([&d, rows] {
            for (size_t i = 0; i < rows.size(); ++i)
                d.Click(List(), CellPoint(rows[i], 2), Platform::MouseButton::Left,
                        i == 0 ? Platform::kNoModifier : Platform::kControl);
        });
        d.ThenWaitUntil([rows] { return static_cast<CListCtrl*>(List())->GetSelectedCount() == rows.size(); },
                        "the rows selected");
    }

    static void ChooseFromOutputMenu(Platform::GuiDriver& d, UINT command)
    {
        d.Then([&d] { EXPECT_TRUE(ClickTile(d, ID_OUTPUT_MENU)); });
        d.ThenWaitUntil([] { return Platform::OpenMenu::Levels() > 0; }, "the output menu");
        d.Then([command] { EXPECT_TRUE(Platform::OpenMenu::ChooseCommand(command)); });
    }

    // Replaces the text of a field of the open dialog: a click, Ctrl+A, the keys.
    static void TypeInto(Platform::GuiDriver& d, int id, const char* text)
    {
        d.Then([&d, id, text] {
            CWnd* edit = d.FindControl(id);
            d.Click(edit);
            d.Key(edit, 'A', Platform::kControl);
            d.Type(edit, text);
        });
        d.ThenWaitUntil([&d, id, text] { return Platform::GuiDriver::Text(d.FindControl(id)) == text; }, text);
    }

    // Clicks the tile of a command in the tile bar.
    static bool ClickTile(Platform::GuiDriver& d, UINT command)
    {
        CMetroBarItem* tile = Tiles().GetItem(command);
        if (tile->m_rect.IsRectEmpty())
            return false;
        return d.Click(&Tiles(), tile->m_rect.CenterPoint());
    }

    static void Exit(Platform::GuiDriver& d)
    {
        d.Then([] { Frame()->PostMessage(WM_COMMAND, ID_APP_EXIT); });
    }

    std::string m_home;
    std::string m_base;
    std::string m_oldCwd;
    std::vector<Platform::ShownMessageBox> m_boxes;
};

} // namespace programtest
