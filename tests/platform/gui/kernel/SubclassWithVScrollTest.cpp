#include "platform/gui/WindowTestSupport.h"

#include "platform/gui/kernel/CWnd.h"
#include "platform/gui/widgets/CButton.h"

using namespace wintest;

namespace {

// A library control standing in for the one that takes the item over.
class Taker : public CButton {
public:
    int sizes = 0;
    void OnSize(UINT type, int cx, int cy) override
    {
        ++sizes;
        CButton::OnSize(type, cx, cy);
    }
};

TEST(SubclassDlgItemWithVScroll, TakesTheItemOverAndGivesItAVerticalBar)
{
    CDialog dlg(IDD_TEST);
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    CWnd* item = dlg.GetDlgItem(IDC_OWNER);
    ASSERT_NE(item, nullptr);
    ASSERT_FALSE(item->GetStyle() & WS_VSCROLL);
    CRect before;
    item->GetClientRect(&before);

    Taker taker;
    ASSERT_TRUE(taker.SubclassDlgItemWithVScroll(IDC_OWNER, &dlg));
    EXPECT_EQ(CWnd::FromHandlePermanent(taker.GetSafeHwnd()), &taker);
    EXPECT_TRUE(taker.GetStyle() & WS_VSCROLL);
    // The frame changed at once: the client area made room for the bar.
    CRect after;
    taker.GetClientRect(&after);
    EXPECT_EQ(after.Width(), before.Width() - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(after.Height(), before.Height());
    EXPECT_GE(taker.sizes, 1);

    // No such item, or an item already taken: nothing is taken.
    Taker other;
    EXPECT_FALSE(other.SubclassDlgItemWithVScroll(4711, &dlg));
    EXPECT_FALSE(other.SubclassDlgItemWithVScroll(IDC_OWNER, &dlg));
    EXPECT_FALSE(other.SubclassDlgItemWithVScroll(IDC_OWNER, nullptr));
    EXPECT_EQ(other.GetSafeHwnd(), nullptr);
    taker.UnsubclassWindow();
    dlg.DestroyWindow();
}

} // namespace
