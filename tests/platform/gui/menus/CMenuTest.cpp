/*
 * Exercises CMenu popups and menu item state. Owner records, in arrival order, the menu-loop
 * messages and commands sent to it. Choose and WhileOpen each install a CMenu track hook that runs
 * while a popup is up and put the previous hook back when destroyed. Choose answers an item
 * position at once; WhileOpen runs a script of OpenMenu key, hover and click calls and then
 * dismisses whatever is still open. Each test opens a popup with TrackPopupMenu and compares the
 * command it returns with rows of expected messages, placement, owner-draw calls or pixels.
 */
#include "platform/gui/WindowTestSupport.h"

#include "platform/gui/kernel/SystemInfo.h"
#include "platform/gui/menus/CMenu.h"
#include "platform/gui/painting/CDC.h"

#include <functional>
#include <string>
#include <vector>

using namespace wintest;

namespace {

struct Heard {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Lets whole message sequences be compared at once with EXPECT_EQ on vectors.
    bool operator==(const Heard& o) const { return message == o.message && wParam == o.wParam && lParam == o.lParam; }
};

class Owner : public CWnd {
public:
    std::vector<UINT> commands;
    // The menu messages in the order they came.
    std::vector<Heard> heard;
    // Reached through the message map for ids 100..299, which covers every command id used in this
    // file.
    void OnCommandRange(UINT id) { commands.push_back(id); }
    // Records the menu messages before passing them on, so heard keeps the order in which the
    // window received them.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_ENTERMENULOOP:
        case WM_EXITMENULOOP:
        case WM_INITMENU:
        case WM_INITMENUPOPUP:
        case WM_MENUSELECT:
        case WM_COMMAND: heard.push_back({message, wParam, lParam}); break;
        default: break;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Owner, CWnd)
    ON_COMMAND_RANGE(100, 299, OnCommandRange)
END_MESSAGE_MAP()

// Chooses an item position when the popup is up, for one test.
class Choose {
public:
    explicit Choose(int position)
    {
        // The hook notes how many items the shown menu has and answers the position as the chosen
        // item; -1 dismisses the menu.
        m_old = CMenu::SetTrackHook([this, position](CMenu* m) {
            shownItems = m->GetMenuItemCount();
            return position;
        });
    }
    ~Choose() { CMenu::SetTrackHook(m_old); }
    int shownItems = -1;

private:
    CMenu::TrackHook m_old;
};

// Runs a script of input inside the menu loop once the menu is up; whatever is
// still open afterwards is dismissed.
class WhileOpen {
public:
    explicit WhileOpen(std::function<void()> script)
    {
        // After the script the hook answers -1, which dismisses anything still open; a command
        // already chosen by the script's input is still returned.
        m_old = CMenu::SetTrackHook([script](CMenu*) {
            script();
            return -1;
        });
    }
    ~WhileOpen() { CMenu::SetTrackHook(m_old); }

private:
    CMenu::TrackHook m_old;
};

// Runs events until the number of open menu levels equals levels, within the limit of 3000 passed
// to RunEventsUntil.
bool WaitForLevels(int levels) { return Platform::RunEventsUntil([levels] { return Platform::OpenMenu::Levels() == levels; }, 3000); }

TEST(CMenuPopup, TheChosenCommandComesBack)
{
    Owner owner;
    ASSERT_TRUE(owner.CreateEx(0, "Owner", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0));
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(IDR_TEST_MENU));
    CMenu* popup = bar.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetMenuItemCount(), 4);
    EXPECT_EQ(popup->GetMenuItemID(1), 0u); // the separator
    EXPECT_EQ(popup->GetMenuState(102, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);

    struct Case {
        int position;
        UINT expected;
    } cases[] = {{0, 101}, {3, 103}, {2, 0} /* grey */, {1, 0} /* separator */, {-1, 0} /* dismissed */};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        Choose choose(c.position);
        EXPECT_EQ(static_cast<UINT>(popup->TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 10, 10, &owner)), c.expected);
        EXPECT_EQ(choose.shownItems, 4);
    }
    // With TPM_RETURNCMD the chosen id is only returned; the owner gets no WM_COMMAND.
    EXPECT_TRUE(owner.commands.empty()); // TPM_RETURNCMD sends nothing

    Choose choose(3);
    // Without TPM_RETURNCMD the call returns nonzero and the id reaches the owner through the
    // command range.
    EXPECT_TRUE(popup->TrackPopupMenu(TPM_NONOTIFY, 10, 10, &owner));
    EXPECT_EQ(owner.commands, (std::vector<UINT>{103}));
}

// A menu drawing its items itself.
class DrawnMenu : public CMenu {
public:
    std::vector<UINT_PTR> measured, drawn;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override
    {
        measured.push_back(mis->itemData);
        mis->itemHeight = 30;
        mis->itemWidth = 120;
    }
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        drawn.push_back(dis->itemData);
        EXPECT_EQ(dis->rcItem.bottom - dis->rcItem.top, 30);
        CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, RGB(0, 0, 255));
    }
};

TEST(CMenuPopup, OwnerDrawnItemsAreMeasuredAndDrawnThroughTheOwner)
{
    Owner owner;
    ASSERT_TRUE(owner.CreateEx(0, "Owner", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0));
    DrawnMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // With MF_OWNERDRAW the last argument is item data, 11 here, not a string.
    menu.AppendMenu(MF_OWNERDRAW, 201, reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(11)));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_OWNERDRAW, 202, reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(22)));
    // Position 2 is the second owner-drawn item, because the separator takes position 1.
    Choose choose(2);
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 202);
    // The separator is not measured, so only the two items' data appear, in menu order.
    EXPECT_EQ(menu.measured, (std::vector<UINT_PTR>{11, 22}));
    ASSERT_GE(menu.drawn.size(), 2u);
    EXPECT_EQ(menu.drawn[0], 11u);
    EXPECT_EQ(menu.drawn[1], 22u);
}

TEST(CMenu, ItemsCanBeChangedByCommandOrPosition)
{
    CMenu m;
    ASSERT_TRUE(m.CreatePopupMenu());
    m.AppendMenu(MF_STRING, 1, "Eins");
    m.AppendMenu(MF_STRING, 2, "Zwei");
    // EnableMenuItem and CheckMenuItem return the earlier state, which is 0 for an enabled,
    // unchecked item.
    EXPECT_EQ(m.EnableMenuItem(2, MF_BYCOMMAND | MF_GRAYED), 0u);
    EXPECT_EQ(m.CheckMenuItem(0, MF_BYPOSITION | MF_CHECKED), 0u);
    EXPECT_EQ(m.GetMenuState(1, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    CString text;
    m.GetMenuString(2, text, MF_BYCOMMAND);
    EXPECT_EQ(text, CString("Zwei"));
    EXPECT_TRUE(m.DeleteMenu(0, MF_BYPOSITION));
    EXPECT_EQ(m.GetMenuItemCount(), 1);
    // An unknown command gives (UINT)-1, and loading an unknown menu id fails.
    EXPECT_EQ(m.EnableMenuItem(99, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_FALSE(CMenu().LoadMenu(4711));
}

namespace OM = Platform::OpenMenu;

constexpr UINT ID_NEW = 201, ID_GREY = 202, ID_END = 203, ID_EXPORT = 204, ID_ALPHA = 211, ID_BETA = 212;
constexpr int kSubmenuPosition = 3;

// 0 "&Neu", 1 separator, 2 "&Grau" (grey), 3 "&Mehr" > {"&Alpha", "&Beta"}, 4 "&Ende", 5 "&Export".
void BuildMenu(CMenu& menu)
{
    ASSERT_TRUE(menu.CreatePopupMenu());
    CMenu sub;
    ASSERT_TRUE(sub.CreatePopupMenu());
    sub.AppendMenu(MF_STRING, ID_ALPHA, "&Alpha");
    sub.AppendMenu(MF_STRING, ID_BETA, "&Beta");
    menu.AppendMenu(MF_STRING, ID_NEW, "&Neu\tStrg+N");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_GRAYED, ID_GREY, "&Grau");
    // Detach hands the submenu's handle over to the parent item, so the local sub no longer holds
    // it when it leaves scope.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), "&Mehr");
    menu.AppendMenu(MF_STRING, ID_END, "&Ende");
    menu.AppendMenu(MF_STRING, ID_EXPORT, "&Export");
}

TEST(CMenu, OwnerDrawnItemsKeepTheirTextAndStringItemsTheirData)
{
    CMenu m;
    ASSERT_TRUE(m.CreatePopupMenu());
    m.AppendMenu(MF_STRING, 1, "&Eins");
    // Turning the item owner-drawn with data 0x300 keeps its text: GetMenuString still reads
    // "&Eins", which is 5 characters.
    ASSERT_TRUE(m.ModifyMenu(0, MF_BYPOSITION | MF_OWNERDRAW, 1, reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(0x300))));
    CString text;
    EXPECT_EQ(m.GetMenuString(1, text, MF_BYCOMMAND), 5);
    EXPECT_EQ(text, CString("&Eins"));
    EXPECT_EQ(m.GetItemData(0), 0x300u);
    EXPECT_TRUE(m.GetMenuState(1, MF_BYCOMMAND) & MF_OWNERDRAW);
    // Turning it back into a string item changes the text but keeps the data 0x300.
    ASSERT_TRUE(m.ModifyMenu(1, MF_BYCOMMAND | MF_STRING, 1, "Zwei"));
    m.GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(text, CString("Zwei"));
    EXPECT_EQ(m.GetItemData(0), 0x300u);
}

TEST(CMenu, OneItemOfAMenuIsTheDefault)
{
    CMenu m;
    BuildMenu(m);
    struct Row {
        const char* name;
        std::function<BOOL(CMenu&)> change;
        BOOL changed;
        UINT byCommand, byPosition, usingDisabled;
    } rows[] = {
        {"none at first", [](CMenu&) { return TRUE; }, TRUE, UINT(-1), UINT(-1), UINT(-1)},
        {"by command", [](CMenu& c) { return c.SetDefaultItem(ID_END); }, TRUE, ID_END, 4, ID_END},
        {"by position, the old one cleared", [](CMenu& c) { return c.SetDefaultItem(0, TRUE); }, TRUE, ID_NEW, 0, ID_NEW},
        {"an unknown item changes nothing", [](CMenu& c) { return c.SetDefaultItem(999); }, FALSE, ID_NEW, 0, ID_NEW},
        {"a grey one only with GMDI_USEDISABLED", [](CMenu& c) { return c.SetDefaultItem(ID_GREY); }, TRUE, UINT(-1), UINT(-1), ID_GREY},
        {"cleared", [](CMenu& c) { return c.SetDefaultItem(UINT(-1)); }, TRUE, UINT(-1), UINT(-1), UINT(-1)},
    };
    // The rows share one menu, so each row starts from the default left by the row before.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.change(m), row.changed);
        EXPECT_EQ(m.GetDefaultItem(0), row.byCommand);
        EXPECT_EQ(m.GetDefaultItem(0, TRUE), row.byPosition);
        // A grey default is reported only with GMDI_USEDISABLED; without that flag the "a grey
        // one" row reads -1.
        EXPECT_EQ(m.GetDefaultItem(GMDI_USEDISABLED), row.usingDisabled);
        int defaults = 0;
        for (int i = 0; i < m.GetMenuItemCount(); ++i)
            defaults += (m.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_DEFAULT) ? 1 : 0;
        // At most one item carries MF_DEFAULT at any time; setting a new default clears the old
        // mark.
        EXPECT_EQ(defaults, row.usingDisabled == UINT(-1) ? 0 : 1);
    }
}

TEST(CMenuPopup, OpensWhereTheFlagsAndTheWorkAreaAllow)
{
    Owner owner;
    ASSERT_TRUE(owner.CreateEx(0, "Owner", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0));
    CMenu menu;
    BuildMenu(menu);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    CRect shown;
    // The script reads the rectangle of the root menu while it is open and then dismisses it, so
    // the placement is known without choosing anything.
    auto track = [&](UINT flags, int x, int y, const RECT* keepFree) {
        WhileOpen look([&] { shown = OM::WindowRect(0); });
        menu.TrackPopupMenu(flags | TPM_RETURNCMD | TPM_NONOTIFY, x, y, &owner, keepFree);
        return shown;
    };
    // A first opening away from the edges gives the menu's size, w by h, which every row below
    // uses.
    CRect plain = track(0, 300, 300, nullptr);
    const int w = plain.Width(), h = plain.Height();
    ASSERT_GT(w, 20);
    ASSERT_LT(h, 250);
    const int cx = (work.left + work.right) / 2, cy = (work.top + work.bottom) / 2;
    // A button near the bottom of the screen the menu drops from.
    const RECT button{cx - 50, work.bottom - 30, cx + 50, work.bottom - 10};
    struct Row {
        const char* name;
        UINT flags;
        int x, y;
        const RECT* keepFree;
        CPoint topLeft;
    } rows[] = {
        {"left and top", 0, cx, cy, nullptr, {cx, cy}},
        {"right aligned", TPM_RIGHTALIGN, cx, cy, nullptr, {cx - w, cy}},
        {"centred", TPM_CENTERALIGN, cx, cy, nullptr, {cx - w / 2, cy}},
        {"bottom aligned", TPM_BOTTOMALIGN, cx, cy, nullptr, {cx, cy - h}},
        {"centred vertically", TPM_VCENTERALIGN, cx, cy, nullptr, {cx, cy - h / 2}},
        {"at the right edge it opens to the left", 0, work.right - 5, cy, nullptr, {work.right - 5 - w, cy}},
        {"at the bottom it opens upwards", 0, cx, work.bottom - 5, nullptr, {cx, work.bottom - 5 - h}},
        {"right aligned at the left edge opens to the right", TPM_RIGHTALIGN, work.left + 5, cy, nullptr, {work.left + 5, cy}},
        {"bottom aligned at the top opens downwards", TPM_BOTTOMALIGN, cx, work.top + 5, nullptr, {cx, work.top + 5}},
        {"vertical: above a button it would cover", TPM_VERTICAL, button.left, button.bottom, &button, {button.left, button.top - h}},
        {"horizontal: beside a button it would cover", TPM_HORIZONTAL, button.left, button.bottom, &button, {button.right, work.bottom - 10 - h}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CRect r = track(row.flags, row.x, row.y, row.keepFree);
        EXPECT_EQ(r.TopLeft(), row.topLeft);
        EXPECT_EQ(r.Size(), CSize(w, h));
    }
}

TEST(CMenuPopup, KeysMoveChooseAndLeave)
{
    Owner owner;
    ASSERT_TRUE(owner.CreateEx(0, "Owner", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0));
    CMenu menu;
    BuildMenu(menu);
    struct Row {
        const char* name;
        std::vector<UINT> keys;
        UINT chosen;
    } rows[] = {
        {"down highlights the first", {VK_DOWN, VK_RETURN}, ID_NEW},
        {"down skips separators and grey items, enter opens", {VK_DOWN, VK_DOWN, VK_RETURN, VK_RETURN}, ID_ALPHA},
        {"up wraps to the last", {VK_UP, VK_RETURN}, ID_EXPORT},
        {"down wraps to the first", {VK_UP, VK_DOWN, VK_RETURN}, ID_NEW},
        {"right opens, left closes", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_LEFT, VK_DOWN, VK_RETURN}, ID_END},
        {"right on a command does nothing", {VK_DOWN, VK_RIGHT, VK_RETURN}, ID_NEW},
        {"escape leaves only the submenu", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_ESCAPE, VK_UP, VK_RETURN}, ID_NEW},
        {"escape closes the menu", {VK_ESCAPE, VK_DOWN, VK_RETURN}, 0},
        {"enter without a highlight chooses nothing", {VK_RETURN}, 0},
        {"a mnemonic chooses", {'N'}, ID_NEW},
        {"a mnemonic opens a submenu", {'M', 'B'}, ID_BETA},
        {"a grey item's mnemonic does nothing", {'G', VK_RETURN}, 0},
        {"a shared mnemonic takes turns", {'E', 'E', VK_RETURN}, ID_EXPORT},
        {"a shared mnemonic highlights first", {'E', VK_RETURN}, ID_END},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string sent;
        WhileOpen script([&] {
            for (UINT vk : row.keys)
                sent += OM::Key(vk) ? "k" : "-";
        });
        EXPECT_EQ(static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD, 300, 300, &owner)), row.chosen);
        // Each key reached the open menu until one closed it.
        size_t taken = std::min(sent.find('-'), sent.size());
        EXPECT_GT(taken, 0u) << sent;
        EXPECT_EQ(sent.find('k', taken), std::string::npos) << sent;
    }
    // No menu level is left open after all the rows.
    EXPECT_EQ(OM::Levels(), 0);
}

TEST(CMenuPopup, TheMouseHighlightsChoosesAndOpensSubmenusAfterADelay)
{
    Owner owner;
    ASSERT_TRUE(owner.CreateEx(0, "Owner", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0));
    CMenu menu;
    BuildMenu(menu);
    // openedAtOnce starts true, so the expectation that it is false passes only if the script
    // really found one level right after hovering.
    bool openedAtOnce = true, opened = false, parentKept = false, closed = false;
    WhileOpen script([&] {
        OM::Hover(0, kSubmenuPosition);
        // Checked straight after the hover: the submenu opens only after a delay, not at once.
        openedAtOnce = OM::Levels() == 2;
        opened = WaitForLevels(2);
        OM::Hover(1, 1);
        // Moving into the submenu keeps the parent's highlight on the submenu item.
        parentKept = OM::HotItem(0) == kSubmenuPosition && OM::HotItem(1) == 1;
        // Hovering another root item closes the submenu, again after the delay.
        OM::Hover(0, 0);
        closed = WaitForLevels(1);
        OM::Hover(0, kSubmenuPosition);
        if (WaitForLevels(2))
            OM::Click(1, 1);
    });
    EXPECT_EQ(static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD, 300, 300, &owner)), ID_BETA);
    EXPECT_FALSE(openedAtOnce);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(parentKept);
    EXPECT_TRUE(closed);

    struct Row {
        const char* name;
        UINT flags;
        int position;
        OM::Button button;
        UINT chosen;
        int levelsAfterClick;
    } rows[] = {
        {"left click chooses", 0, 0, OM::Button::Left, ID_NEW, 0},
        {"right click does not without TPM_RIGHTBUTTON", 0, 0, OM::Button::Right, 0, 1},
        {"right click chooses with TPM_RIGHTBUTTON", TPM_RIGHTBUTTON, 0, OM::Button::Right, ID_NEW, 0},
        {"a grey item keeps the menu open", 0, 2, OM::Button::Left, 0, 1},
        {"a separator keeps the menu open", 0, 1, OM::Button::Left, 0, 1},
        {"a submenu item opens it at once", 0, kSubmenuPosition, OM::Button::Left, 0, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int levels = -1;
        WhileOpen click([&] {
            // A click that chooses nothing leaves the menu open; WhileOpen then dismisses it, so
            // such rows return 0.
            OM::Click(0, row.position, row.button);
            levels = OM::Levels();
        });
        EXPECT_EQ(static_cast<UINT>(menu.TrackPopupMenu(row.flags | TPM_RETURNCMD, 300, 300, &owner)), row.chosen);
        EXPECT_EQ(levels, row.levelsAfterClick);
    }

    // ChooseCommand also finds ids inside the submenu, and it reports false for an id the menu
    // lacks.
    WhileOpen byCommand([] { EXPECT_TRUE(OM::ChooseCommand(ID_BETA)); });
    EXPECT_EQ(static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD, 300, 300, &owner)), ID_BETA);
    WhileOpen unknown([] { EXPECT_FALSE(OM::ChooseCommand(999)); });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 300, 300, &owner), 0);

    int levels = -1;
    WhileOpen outside([&] {
        CRect r = OM::WindowRect(0);
        // A click 20 pixels beyond the menu's bottom-right corner is outside it and closes every
        // level.
        OM::ClickAt(POINT{r.right + 20, r.bottom + 20});
        levels = OM::Levels();
    });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 300, 300, &owner), 0);
    EXPECT_EQ(levels, 0); // a click beside the menu dismisses it
}

// Records what the owner is asked to draw.
class RecordingMenu : public CMenu {
public:
    // One owner-draw call: the item's data, the drawing action and the item's state flags.
    struct Draw {
        UINT_PTR data;
        UINT action;
        UINT state;
        bool operator==(const Draw& o) const { return data == o.data && action == o.action && state == o.state; }
    };
    std::vector<Draw> draws;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override
    {
        mis->itemHeight = 24;
        mis->itemWidth = 100;
    }
    void DrawItem(LPDRAWITEMSTRUCT dis) override { draws.push_back({dis->itemData, dis->itemAction, dis->itemState}); }
};

TEST(CMenuPopup, OwnerDrawingHearsOfEachHighlightAndTheDefault)
{
    Owner owner;
    ASSERT_TRUE(owner.CreateEx(0, "Owner", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0));
    RecordingMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 301, "&Eins");
    menu.AppendMenu(MF_STRING, 302, "&Zwei");
    menu.AppendMenu(MF_STRING | MF_GRAYED, 303, "&Drei");
    // Each item becomes owner-drawn with data i + 1, that is 1, 2 and 3, and the third keeps
    // MF_GRAYED.
    for (UINT i = 0; i < 3; ++i)
        menu.ModifyMenu(i, MF_BYPOSITION | MF_OWNERDRAW | (i == 2 ? MF_GRAYED : 0), 301 + i,
                        reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(i + 1)));
    // Item 302, with data 2, carries ODS_DEFAULT in every draw.
    menu.SetDefaultItem(302);
    using D = RecordingMenu::Draw;
    struct Row {
        const char* name;
        std::function<void()> act;
        std::vector<D> draws;
    } rows[] = {
        {"opening draws all, the default marked", [] {},
         {{1, ODA_DRAWENTIRE, 0}, {2, ODA_DRAWENTIRE, ODS_DEFAULT}, {3, ODA_DRAWENTIRE, ODS_GRAYED}}},
        {"the pointer highlights", [] { OM::Hover(0, 0); }, {{1, ODA_SELECT, ODS_SELECTED}}},
        {"the highlight moves", [] { OM::Hover(0, 1); }, {{1, ODA_SELECT, 0}, {2, ODA_SELECT, ODS_SELECTED | ODS_DEFAULT}}},
        {"a grey item is highlighted by the pointer", [] { OM::Hover(0, 2); },
         {{2, ODA_SELECT, ODS_DEFAULT}, {3, ODA_SELECT, ODS_SELECTED | ODS_GRAYED}}},
        {"the keyboard moves it too", [] { OM::Key(VK_DOWN); }, {{3, ODA_SELECT, ODS_GRAYED}, {1, ODA_SELECT, ODS_SELECTED}}},
        {"the same item again draws nothing", [] { OM::Hover(0, 0); }, {}},
    };
    std::vector<std::vector<D>> seen;
    WhileOpen script([&] {
        for (const Row& row : rows) {
            size_t before = menu.draws.size();
            row.act();
            // The draws made by this step alone: those added since the step began.
            seen.emplace_back(menu.draws.begin() + static_cast<std::ptrdiff_t>(before), menu.draws.end());
        }
        // Owner-drawn items keep their text, so their mnemonics still choose.
        OM::Key('Z');
    });
    // Cleared before tracking so that the first three entries are the draws made when the menu
    // opens.
    menu.draws.clear();
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 300, 300, &owner), 302);
    ASSERT_EQ(seen.size(), std::size(rows));
    // The first row's step does nothing, so its expected opening draws are the three made before
    // the script ran.
    seen[0].insert(seen[0].begin(), menu.draws.begin(), menu.draws.begin() + 3); // drawn before the script ran
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(seen[i], rows[i].draws);
    }
}

TEST(CMenuPopup, TheOwnerHearsOfTheMenuLoop)
{
    Owner owner;
    ASSERT_TRUE(owner.CreateEx(0, "Owner", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0));
    CMenu menu;
    BuildMenu(menu);
    const LPARAM root = reinterpret_cast<LPARAM>(menu.GetSafeHmenu());
    const LPARAM sub = reinterpret_cast<LPARAM>(menu.GetSubMenu(kSubmenuPosition)->GetSafeHmenu());
    // none is a WM_MENUSELECT with flags 0xFFFF and no menu handle, sent as the menu closes and
    // before WM_EXITMENULOOP.
    const Heard enter{WM_ENTERMENULOOP, TRUE, 0}, init{WM_INITMENU, static_cast<WPARAM>(root), 0},
        initRoot{WM_INITMENUPOPUP, static_cast<WPARAM>(root), MAKELPARAM(0, FALSE)},
        initSub{WM_INITMENUPOPUP, static_cast<WPARAM>(sub), MAKELPARAM(kSubmenuPosition, FALSE)},
        none{WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0}, exit{WM_EXITMENULOOP, TRUE, 0};
    auto select = [](UINT item, UINT flags, LPARAM menuHandle) {
        // A popup item is reported by its position (3) with MF_POPUP; a command item is reported
        // by its id.
        return Heard{WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(item), static_cast<WORD>(MF_HILITE | flags)), menuHandle};
    };
    auto command = [](UINT id) { return Heard{WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0}; };
    // Down highlights Neu, a second Down skips the separator and the grey item to reach Mehr,
    // Right opens the submenu, and Return chooses Alpha.
    const std::vector<UINT> keys{VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN};
    struct Row {
        const char* name;
        UINT flags;
        bool byMouse;
        std::vector<Heard> heard;
    } rows[] = {
        {"keys", 0, false,
         {enter, init, initRoot, select(ID_NEW, 0, root), select(kSubmenuPosition, MF_POPUP, root), initSub,
          select(ID_ALPHA, 0, sub), none, exit, command(ID_ALPHA)}},
        {"the mouse", 0, true,
         {enter, init, initRoot, select(kSubmenuPosition, MF_POPUP | MF_MOUSESELECT, root), initSub,
          select(ID_ALPHA, MF_MOUSESELECT, sub), none, exit, command(ID_ALPHA)}},
        {"TPM_NONOTIFY tells only the command", TPM_NONOTIFY, false, {command(ID_ALPHA)}},
        {"TPM_RETURNCMD sends no command", TPM_NONOTIFY | TPM_RETURNCMD, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        owner.heard.clear();
        WhileOpen script([&] {
            if (row.byMouse) {
                OM::Click(0, kSubmenuPosition);
                OM::Click(1, 0);
            } else {
                for (UINT vk : keys)
                    OM::Key(vk);
            }
        });
        BOOL result = menu.TrackPopupMenu(row.flags, 300, 300, &owner);
        // Without TPM_RETURNCMD the call returns 1; with it, the chosen id is returned.
        EXPECT_EQ(static_cast<UINT>(result), (row.flags & TPM_RETURNCMD) ? ID_ALPHA : 1u);
        // In the first two rows the WM_COMMAND comes after WM_EXITMENULOOP.
        EXPECT_EQ(owner.heard, row.heard);
    }
}

// Dark pixels of an item as shown, for telling a bold text from a regular one.
int Ink(int position)
{
    // Counts pixels whose green part is below 128 in the item's rectangle of the root menu.
    CRect r = OM::ItemRect(0, position);
    int dark = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            dark += GetGValue(OM::Pixel(0, POINT{x, y})) < 128 ? 1 : 0;
    return dark;
}

TEST(CMenuPopup, TheDefaultItemIsBold)
{
    Owner owner;
    ASSERT_TRUE(owner.CreateEx(0, "Owner", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0));
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // Both items have the same text, so a difference in dark pixels can only come from the bold
    // default.
    menu.AppendMenu(MF_STRING, 1, "Gleicher Text");
    menu.AppendMenu(MF_STRING, 2, "Gleicher Text");
    menu.SetDefaultItem(2);
    int regular = 0, bold = 0;
    WhileOpen look([&] {
        regular = Ink(0);
        bold = Ink(1);
    });
    menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 300, 300, &owner);
    EXPECT_GT(regular, 20);
    // The bold item must have over 20% more dark pixels: for 100 regular ones, more than 120.
    EXPECT_GT(bold, regular * 6 / 5);
}

// A picture for people: a menu with its submenu open, a default and a grey item.
TEST(CMenuPopup, AScreenshotShowsAnOpenMenuWithItsSubmenu)
{
    GuardedDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    dlg.ShowWindow(SW_SHOW);
    CMenu menu;
    BuildMenu(menu);
    menu.SetDefaultItem(ID_NEW);
    menu.CheckMenuItem(ID_EXPORT, MF_CHECKED);
    CRect at;
    dlg.GetWindowRect(&at);
    std::string path = ScreenshotFolder() + "/menu-open.png";
    // The old picture is removed first, so the size check below can only pass with a file written
    // by this run.
    std::filesystem::remove(path);
    bool grabbed = false;
    WhileOpen script([&] {
        OM::Hover(0, kSubmenuPosition);
        // The picture is taken only once the submenu is open, with its second item highlighted.
        if (WaitForLevels(2)) {
            OM::Hover(1, 1);
            grabbed = Platform::GuiDriver::GrabScreen(path);
        }
    });
    menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, at.left + 40, at.top + 40, &dlg);
    EXPECT_TRUE(grabbed);
    // A file over 1000 bytes is taken as a real picture rather than an empty one.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    dlg.DestroyWindow();
}
} // namespace
