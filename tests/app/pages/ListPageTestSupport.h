// The receipt list page in a plain frame of the tests: a data folder of its own
// with the record file in it, a fixed today (5 March 2024), German, the list
// style of the program, an editor that fills in what the test says, and the
// search box opened by the frame as the main window opens it.
#pragma once

#include "app/pages/ListenDlg.h"
#include "app/pages/SuchenDlg.h"
#include "foundation/DateValue.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/LanguageTable.h"
#include "foundation/TextHelpers.h"
#include "platform/core/System.h"
#include "platform/gui/kernel/SystemInfo.h"
#include "platform/gui/testing/GuiDriver.h"
#include "platform/gui/testing/GuiTesting.h"
#include "platform/gui/widgets/CFrameWnd.h"
#include "records/ReceiptEditor.h"
#include "records/Stammdaten.h"
#include "records/Tolvane.h"
#include "records/VarBase.h"
#include "ui/ReportRowHeight.h"
#include "ui/Theme.h"
#include "ui/lists/ColumnWnd.h"
#include "ui/lists/NewListCtrl3.h"
#include "ui/markup/HtmlTextCtrl.h"

#include "common/OutputFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace listpagetest {

using namespace outputfiles;

// Failures go to gtest as non-fatal ones, so a test keeps running after a driver complaint and
// reports every complaint it meets.
inline void ReportToTest(const std::string& message) { ADD_FAILURE() << message; }

// The frame the page lives in: commands reach the page first, as in the
// program's child frame; the search command opens the search box below the
// frame's top left corner and refreshes the page after OK.
class HostFrame : public CFrameWnd {
public:
    // Set by OpenPage only after the page's window exists, and cleared by ClosePage before the
    // frame is destroyed.
    CListenDlg* page = nullptr;
    std::vector<UINT> commands; // the ones the page left to the frame
    // The value DoModal returned for the last search box; stays 0 until OpenSearchBox has run.
    int searchResult = 0;

    // Every command message goes to the page first, update-UI probes included. The frame handles
    // the search command or records the command only when the page declines it.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override
    {
        // The IsWindow check keeps messages away from a page object whose window has already been
        // destroyed.
        if (page != nullptr && ::IsWindow(page->GetSafeHwnd()) && page->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
        // A null pHandlerInfo means a real dispatch rather than a handler lookup. The search
        // command stops here, so it never reaches the base class and is never recorded.
        if (nCode == CN_COMMAND && pHandlerInfo == nullptr && nID == ID_SEARCH) {
            OpenSearchBox();
            return TRUE;
        }
        // Only declined commands with IDs of 0x8000 and up are recorded. The base class still gets
        // them afterwards.
        if (nCode == CN_COMMAND && pHandlerInfo == nullptr && nID >= 0x8000)
            commands.push_back(nID);
        return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }

    void OpenSearchBox()
    {
        // The box lives on the stack, and DoModal runs its own message loop until the box closes.
        // Tests must therefore drive it through queued driver steps.
        CSuchenDlg box(this);
        CRect r;
        GetWindowRect(&r);
        // In screen coordinates: a frame whose top left corner is at (0, 0) puts the box at (40,
        // 60).
        box.m_position = CPoint(r.left + 40, r.top + 60);
        searchResult = static_cast<int>(box.DoModal());
        // Only OK refreshes the list, so a cancelled search leaves the rows as they were.
        if (searchResult == IDOK && page != nullptr)
            page->RefreshAfterSearch();
    }
};

// What the editor does: the fields it fills in on OK (payer, purpose, ...).
struct EditorScript {
    // False makes the hook report cancel without calling change.
    bool confirm = true;
    // May be left empty: OK is then reported with the fields unchanged.
    std::function<void(ReceiptEditorFields&)> change;
};

class ListPageTest : public ::testing::Test {
protected:
    // These are static constexpr, so SetUp's capture-less time override can use them.
    static constexpr int kTodayDay = 5;
    static constexpr int kTodayMonth = 3;
    static constexpr int kTodayYear = 2024;

    void SetUp() override
    {
        // mkdtemp rewrites the six X's in place, which is why the template is a writable array. A
        // null result fails the assertion and ends SetUp early.
        char tmpl[] = "/tmp/listpage-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        std::filesystem::create_directory(m_dir + "/daten");
        // The old working folder is restored in TearDown before the test folder is removed, so the
        // process never sits in a deleted folder.
        m_oldCwd = std::filesystem::current_path().string();
        std::filesystem::current_path(m_dir);
        ResetBaseFolderForTests();
        SetLanguage(0);
        GetLanguageTable().RemoveAll();
        g_DateFormat = 0;
        // The override returns the same moment on every call, so every date the page derives from
        // the current time is fixed.
        Platform::SetLocalTimeOverride([] {
            SYSTEMTIME st;
            st.wYear = kTodayYear;
            st.wMonth = kTodayMonth;
            st.wDay = kTodayDay;
            st.wHour = 10;
            return st;
        });
        // The earlier store name is kept for TearDown. The store is then pointed at the test
        // folder and any file there is removed, so each test starts without receipts.
        m_previousStore = g_VarBase.GetFileName();
        g_VarBase.SetFileName(StorePath().c_str());
        g_VarBase.RemoveFile();
        ResetThemeTables();
        SetThemeValue(THEME_VALUE_LIST_STYLE, 1);
        // TearDown sets these to -1 and 6, not to whatever they held before SetUp.
        g_ListFontSize = 100;
        g_ListRowPadding = 9;
        g_SearchText.Empty();
        ResetListPeriodForTests();
        // Each call records the fields as the page passed them, before change edits them, so
        // shownToEditor holds what the page offered. The return value stands for the editor's OK
        // or cancel.
        SetReceiptEditorHook([this](ReceiptEditorFields& fields, CWnd* /*parent*/) {
            shownToEditor.push_back(fields);
            if (editor.confirm && editor.change)
                editor.change(fields);
            return editor.confirm;
        });
    }

    void TearDown() override
    {
        // The page and frame go first, so no window is left using the editor hook or the store
        // while they are reset.
        ClosePage();
        SetReceiptEditorHook({});
        EXPECT_EQ(g_VarBase.GetOpenCount(), 0) << "a scan was left running";
        std::error_code ec;
        // Owner read and write are added back in case a test removed them, so RemoveFile can
        // delete the file. The error_code overload does not throw when the file is missing.
        std::filesystem::permissions(StorePath(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, ec);
        g_VarBase.RemoveFile();
        g_VarBase.SetFileName(m_previousStore);
        Platform::SetLocalTimeOverride({});
        g_SearchText.Empty();
        ResetListPeriodForTests();
        ResetThemeTables();
        g_ListFontSize = -1;
        g_ListRowPadding = 6;
        std::filesystem::current_path(m_oldCwd);
        ResetBaseFolderForTests();
        // With an error_code, a failed removal does not throw out of TearDown.
        std::filesystem::remove_all(m_dir, ec);
    }

    // A stored receipt.
    int Store(int day, int month, int year, int number, const char* payer, int gross, const char* purpose = "Miete",
              const char* notes = "")
    {
        // Clear first, so every field not set below starts from its cleared value. The VAT rate
        // and the place are the same for every receipt. The record id returned lets tests refer to
        // the receipt later.
        CTolvane r;
        r.Clear();
        r.SetDate(CDateValue(day, month, year));
        r.m_number = number;
        r.SetPayer(payer);
        r.m_gross = gross;
        r.m_vatRate = 1900;
        r.SetPurpose(purpose);
        r.SetNotes(notes);
        r.SetPlace("Berlin");
        EXPECT_TRUE(r.Insert());
        return r.GetRecordId();
    }

    // The page in its frame, shown.
    void OpenPage(int width = 1000, int height = 620)
    {
        // With m_bAutoDelete off the frame does not delete itself when its window is destroyed,
        // because the unique_ptr owns it.
        frame = std::make_unique<HostFrame>();
        frame->m_bAutoDelete = false;
        ASSERT_TRUE(frame->Create(nullptr, "Tolvaneen", WS_OVERLAPPEDWINDOW, CRect(0, 0, width, height)));
        // The page is created with new and deleted in ClosePage; the frame does not own it.
        page = new CListenDlg(frame.get());
        ASSERT_TRUE(page->Create(IDD_RECEIPT_LIST, frame.get()));
        // Until this assignment the frame handles commands on its own, so nothing reaches a page
        // that is still being created.
        frame->page = page;
        frame->SetChild(page);
        frame->ShowWindow(SW_SHOW);
        frame->RecalcLayout();
        // Both pointers point into the page and stay valid only until ClosePage nulls them.
        list = page->GetList();
        footer = page->GetFooter();
        ASSERT_NE(list, nullptr);
        ASSERT_NE(footer, nullptr);
        // Pending messages are processed first, so the first layout and fill are done before a
        // test reads the list.
        driver.WaitUntilIdle();
    }
    void ClosePage()
    {
        if (frame) {
            if (page != nullptr && ::IsWindow(page->GetSafeHwnd()))
                page->DestroyWindow();
            // Cleared before the frame is destroyed, so messages sent while the frame is being
            // destroyed are not routed to the page object.
            frame->page = nullptr;
            if (::IsWindow(frame->GetSafeHwnd()))
                frame->DestroyWindow();
            frame.reset();
        }
        // Deleting null is harmless, and every pointer is nulled, so ClosePage may run twice: once
        // from a test and again from TearDown.
        delete page;
        page = nullptr;
        list = nullptr;
        footer = nullptr;
    }

    // Texts as the list shows them now, one per row from the top.
    std::vector<std::string> Column(int column) const
    {
        std::vector<std::string> texts;
        for (int r = 0; r < list->GetItemCount(); ++r)
            texts.emplace_back(list->GetItemText(r, column).GetString());
        return texts;
    }
    std::vector<std::string> Row(int row) const
    {
        std::vector<std::string> texts;
        // Always the first six columns, whatever the list's column count.
        for (int c = 0; c < 6; ++c)
            texts.emplace_back(list->GetItemText(row, c).GetString());
        return texts;
    }
    std::vector<int> SelectedRows() const
    {
        std::vector<int> rows;
        // Starting from -1 searches from the top; GetNextItem returns -1 after the last selected
        // row.
        for (int r = list->GetNextItem(-1, LVNI_SELECTED); r >= 0; r = list->GetNextItem(r, LVNI_SELECTED))
            rows.push_back(r);
        return rows;
    }
    CPoint CellPoint(int row, int column) const
    {
        CRect cell;
        list->GetSubItemRect(row, column, LVIR_BOUNDS, cell);
        // 12 pixels inside the cell's left edge, halfway down: a cell starting at x = 100 gives x
        // = 112.
        return CPoint(cell.left + 12, cell.CenterPoint().y);
    }
    CString Title(int id) const
    {
        CString text;
        page->GetTitle(id)->GetWindowText(text);
        return text;
    }
    // IsWindowVisible returns a BOOL, which is compared with FALSE to give a bool.
    bool TitleShown(int id) const { return page->GetTitle(id)->IsWindowVisible() != FALSE; }
    CString FooterText(int column) const { return footer->GetTitle(column); }
    // Stored receipts, payer names in store order.
    std::vector<std::string> StoredPayers() const
    {
        std::vector<std::string> payers;
        CTolvane r;
        // Reads the store itself, not the list, so the current period and search do not affect the
        // result.
        while (r.Next())
            payers.emplace_back(r.GetPayer().GetString());
        return payers;
    }
    void SelectRows(const std::vector<int>& rows)
    {
        // The first click is plain and replaces the selection; later clicks hold Control and add
        // to it. All clicks land in column 2.
        for (size_t i = 0; i < rows.size(); ++i)
            ASSERT_TRUE(driver.Click(list, CellPoint(rows[i], 2), Platform::MouseButton::Left,
                                     i == 0 ? Platform::kNoModifier : Platform::kControl));
        // Returns only once the selected count equals the rows asked for, or the driver reports a
        // timeout.
        driver.WaitUntil([&] { return SelectedRows().size() == rows.size(); }, "the rows selected");
    }

    static void SetMonthOfPeriod(int month, int year)
    {
        // The period always ends on day 31, whatever the month.
        g_Period.SetFrom(CDateValue(1, month, year));
        g_Period.SetEndDate(CDateValue(31, month, year));
    }

    // Inside the daten folder that SetUp creates, so the store lives and dies with the test
    // folder.
    std::string StorePath() const { return m_dir + "/daten/tolvane.vdt"; }
    std::string DataPath(const char* name) const { return m_dir + "/daten/" + name; }
    std::string Path(const char* name) const { return m_dir + "/" + name; }

    // Driver complaints reach the test through ReportToTest.
    Platform::GuiDriver driver{ReportToTest};
    EditorScript editor;
    std::vector<ReceiptEditorFields> shownToEditor;
    std::unique_ptr<HostFrame> frame;
    CListenDlg* page = nullptr;
    CNewListCtrl5* list = nullptr;
    CColumnWnd* footer = nullptr;
    std::string m_dir;

private:
    std::string m_oldCwd;
    CString m_previousStore;
};

} // namespace listpagetest
