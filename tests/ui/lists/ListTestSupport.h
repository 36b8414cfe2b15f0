// The report list tests' window: the template of tests/ui/data/lists.rc (a list
// with its totals strip below), skinned as the program skins it, in a dialog that
// writes down the commands and list messages it hears.
#pragma once

#include "foundation/DateValue.h"
#include "platform/gui/testing/GuiDriver.h"
#include "platform/gui/testing/GuiTesting.h"
#include "ui/NewDialog.h"
#include "ui/ReportRowHeight.h"
#include "ui/Theme.h"
#include "ui/lists/ColumnWnd.h"
#include "ui/lists/NewListCtrl3.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace listtest {

constexpr UINT IDD_LIST_PROBE = 31900;
constexpr int IDC_LIST = 31901;
constexpr int IDC_STRIP = 31902;
constexpr UINT IDR_LIST_MENU = 31903;
constexpr UINT IDB_ICONS16 = 31904; // four 16-pixel row images
constexpr UINT IDB_ICONS32 = 31905; // the same four at 32 pixels
constexpr UINT ID_EDIT_ROW = 31910;
constexpr UINT ID_DELETE_ROW = 31911;

// Reporter handed to the GUI driver: each message it passes becomes a non-fatal gtest failure, so
// the test goes on after it.
inline void ReportToTest(const std::string& message) { ADD_FAILURE() << message; }

// Dialog built from IDD_LIST_PROBE that records what reaches it, so tests can assert on commands
// and list messages after driving input.
class ListDialog : public CNewDialog {
public:
    ListDialog() : CNewDialog(IDD_LIST_PROBE) {}

    // One recorded message; the defaulted equality lets tests look for an exact message with
    // std::find or compare whole vectors.
    struct Posted {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool operator==(const Posted&) const = default;
    };
    // Command ids in the order OnCommand took them.
    std::vector<UINT> commands;
    std::vector<Posted> posted;
    // The delete command removes the selected rows, as a page does.
    bool deleteRows = false;
    // The delete command's update handler greys it, and counts its runs.
    bool greyDelete = false;
    int deleteUpdates = 0;

    // Null when the control at IDC_LIST is not a CNewListCtrl5; SetUp asserts against that, so the
    // tests can use the pointer directly.
    CNewListCtrl5* List() const { return dynamic_cast<CNewListCtrl5*>(GetDlgItem(IDC_LIST)); }
    CColumnWnd* Strip() const { return dynamic_cast<CColumnWnd*>(GetDlgItem(IDC_STRIP)); }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const UINT id = LOWORD(wParam);
        // lParam 0 marks a WM_COMMAND from a menu or accelerator, not a control notification; only
        // such commands with ids from 31000 up, which covers every command id declared here, are
        // recorded.
        if (lParam == 0 && id >= 31000) {
            commands.push_back(id);
            // Rows are walked from the last down, so deleting one never shifts the index of a row
            // still to be visited.
            if (id == ID_DELETE_ROW && deleteRows)
                for (int row = List()->GetItemCount() - 1; row >= 0; --row)
                    if (List()->GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)
                        List()->DeleteItem(row);
            // Recorded commands are consumed here and never reach the base dialog.
            return TRUE;
        }
        return CNewDialog::OnCommand(wParam, lParam);
    }
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override
    {
        // A null handlerInfo means MFC is dispatching, not just asking whether a handler exists;
        // only then is extra the CCmdUI of the update pass.
        if (greyDelete && id == ID_DELETE_ROW && code == CN_UPDATE_COMMAND_UI && handlerInfo == nullptr) {
            static_cast<CCmdUI*>(extra)->Enable(FALSE);
            ++deleteUpdates;
            return TRUE;
        }
        return CNewDialog::OnCmdMsg(id, code, extra, handlerInfo);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Messages are only noted, then passed on, so the dialog's own handling is unchanged.
        if (message == WM_LIST_SELECTION_CHANGED || message == WM_LIST_ITEM_STATE_CHANGED)
            posted.push_back({message, wParam, lParam});
        return CNewDialog::WindowProc(message, wParam, lParam);
    }
};

// One column for Fill: format is an LVCFMT_ value, sortType a LIST_SORT_ value or any other
// number.
struct Column {
    const char* title;
    int format;
    int sortType;
};

class ListTest : public ::testing::Test {
protected:
    // The theme tables and list globals are set before Create, so the dialog and its controls are
    // built under them.
    void SetUp() override
    {
        ResetThemeTables();
        InitThemeColors(0x8A5A2B, 0);
        SetThemeValue(THEME_VALUE_LIST_STYLE, 1);
        SetThemeResourceId(3, static_cast<int>(IDB_ICONS16));
        SetThemeResourceId(8, static_cast<int>(IDB_ICONS32));
        g_ListFontSize = 100;
        g_ListRowPadding = 9;
        g_DateFormat = 0;
        // Kept so TearDown destroys only a dialog that exists, also when an assertion below ends
        // SetUp early.
        m_created = dlg.Create(IDD_LIST_PROBE);
        ASSERT_TRUE(m_created);
        dlg.ShowWindow(SW_SHOW);
        list = dlg.List();
        strip = dlg.Strip();
        ASSERT_NE(list, nullptr);
        ASSERT_NE(strip, nullptr);
        // The list must be tied to the strip from the template, or the strip tests would measure
        // an unrelated window.
        ASSERT_EQ(list->GetColumnStrip(), strip);
        driver.WaitUntilIdle();
    }
    void TearDown() override
    {
        if (m_created)
            dlg.DestroyWindow();
        // The list globals SetUp changed are set back; g_DateFormat is left as it is.
        ResetThemeTables();
        g_ListFontSize = -1;
        g_ListRowPadding = 6;
    }

    // Replaces rows and columns: the first cell goes through AddRow with no image (-1), the others
    // through SetCellText; an empty cell vector still adds a row with empty text.
    void Fill(const std::vector<Column>& columns, const std::vector<std::vector<const char*>>& rows)
    {
        list->DeleteAllItems();
        list->SetColumnCount(static_cast<int>(columns.size()));
        for (int c = 0; c < static_cast<int>(columns.size()); ++c)
            list->SetColumn(c, columns[c].title, columns[c].format, columns[c].sortType);
        for (const auto& cells : rows) {
            const int row = list->AddRow(cells.empty() ? "" : cells[0], -1);
            for (int c = 1; c < static_cast<int>(cells.size()); ++c)
                list->SetCellText(row, c, cells[c]);
        }
    }
    // One text per row, in the list's present display order, so it shows the effect of a sort.
    std::vector<std::string> ColumnTexts(int column)
    {
        std::vector<std::string> texts;
        for (int r = 0; r < list->GetItemCount(); ++r)
            texts.emplace_back(list->GetItemText(r, column).GetString());
        return texts;
    }
    // A client point of the list in the middle of a cell.
    CPoint CellPoint(int row, int column)
    {
        CRect cell;
        list->GetSubItemRect(row, column, LVIR_BOUNDS, cell);
        // x lies 12 pixels right of the cell's left edge, y at its vertical centre.
        return CPoint(cell.left + 12, cell.CenterPoint().y);
    }

    Platform::GuiDriver driver{ReportToTest};
    ListDialog dlg;
    CNewListCtrl5* list = nullptr;
    CColumnWnd* strip = nullptr;

private:
    // Create's result, read by TearDown.
    BOOL m_created = FALSE;
};

} // namespace listtest
