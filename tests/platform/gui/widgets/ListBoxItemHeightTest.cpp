/*
 * Checks two owner-drawn controls through a host window that records what each draw request
 * carries. A list box must draw its rows at the height set with SetItemHeight, not the one the
 * host gives when measuring. A disabled combo box must draw its field with both the disabled and
 * the edit-field flags. Each test creates the host first, then the control as its child, then runs
 * events for up to three seconds until a draw request arrives.
 */
#include "platform/gui/WindowTestSupport.h"

#include "platform/gui/widgets/CComboBox.h"
#include "platform/gui/widgets/CListBox.h"

#include <vector>

using namespace wintest;

namespace {

constexpr int IDC_DRAWN_LIST = 2101;
constexpr int IDC_DRAWN_COMBO = 2102;

// A parent that writes down the rows its owner-drawn controls ask it to draw.
class RowHost : public CWnd {
public:
    std::vector<int> listRowHeights;
    std::vector<UINT> comboStates;
    BOOL CreateHost() { return CreateEx(0, "Host", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, 0); }
    // Only requests from the two known ids are recorded, in the order they arrive, so back() is
    // the latest drawing.
    void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) override
    {
        if (id == IDC_DRAWN_LIST)
            listRowHeights.push_back(dis->rcItem.bottom - dis->rcItem.top);
        if (id == IDC_DRAWN_COMBO)
            comboStates.push_back(dis->itemState);
    }
    // Answers 14 for every control, so a row drawn 25 high can only come from the later
    // SetItemHeight call.
    void OnMeasureItem(int, LPMEASUREITEMSTRUCT mis) override { mis->itemHeight = 14; }
};

TEST(ListBoxItemHeight, AnOwnerDrawnListTakesTheHeightItIsGiven)
{
    RowHost host;
    ASSERT_TRUE(host.CreateHost());
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(0, 0, 200, 150), &host,
                            IDC_DRAWN_LIST));
    list.AddString("eins");
    list.AddString("zwei");
    EXPECT_EQ(list.SetItemHeight(0, 25), 0);
    EXPECT_EQ(list.GetItemHeight(0), 25);
    ASSERT_TRUE(Platform::RunEventsUntil([&] { return host.listRowHeights.size() >= 2; }, 3000));
    for (int h : host.listRowHeights)
        EXPECT_EQ(h, 25);
    host.DestroyWindow();
}

TEST(ListBoxItemHeight, ADisabledOwnerDrawnComboDrawsItsFieldDisabled)
{
    RowHost host;
    ASSERT_TRUE(host.CreateHost());
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                             CRect(0, 0, 200, 150), &host, IDC_DRAWN_COMBO));
    combo.AddString("eins");
    combo.SetCurSel(0);
    combo.EnableWindow(FALSE);
    combo.Invalidate();
    ASSERT_TRUE(Platform::RunEventsUntil([&] { return !host.comboStates.empty(); }, 3000));
    // The latest request comes after EnableWindow(FALSE) and Invalidate, so it must show the
    // disabled state.
    EXPECT_TRUE(host.comboStates.back() & ODS_DISABLED);
    EXPECT_TRUE(host.comboStates.back() & ODS_COMBOBOXEDIT);
    host.DestroyWindow();
}

} // namespace
