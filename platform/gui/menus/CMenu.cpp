/*
 * Implements Windows-style menus on top of Qt. Menu handles are heap objects holding ordered item
 * vectors, and each one is registered in a set of live handles that every entry point checks
 * before touching it. A CMenu reaches a handle either through Attach, in which case it destroys
 * the handle when it goes, or through FromHandle's wrapper, which the handle itself owns.
 * TrackPopupMenu builds a MenuTracking that shows one MenuLevel popup window per open submenu
 * level. Mouse, key and hover-timer events from those windows are routed back into the tracking,
 * which notifies the owner window and runs a nested event loop until End records the chosen
 * command. The Platform::OpenMenu functions let tests inspect and drive the single menu being
 * tracked through the global g_menu.
 */
#include "platform/gui/menus/CMenu.h"

#include "platform/core/Resources.h"
#include "platform/core/System.h"
#include "platform/gui/kernel/WindowImpl_p.h"
#include "platform/gui/painting/CDC.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QtTest/QTest>

#include <algorithm>
#include <memory>

#include <set>
#include <vector>

// The object behind an HMENU: its items in order, and whether it was created as a popup. attached
// is a CMenu that took the handle with Attach; wrapper is a CMenu made on demand by FromHandle and
// owned here, so it is freed together with the handle.
struct HMENU__ {
    // For a popup item, sub holds the submenu and MakeItem sets id to -1. For an owner-drawn item,
    // data holds the value the caller passed in the text argument, and text stays empty.
    struct Item {
        UINT flags = 0;
        UINT id = 0;
        CString text;
        UINT_PTR data = 0;
        HMENU sub = nullptr;
    };
    std::vector<Item> items;
    bool popup = true;
    std::unique_ptr<CMenu> wrapper;
    CMenu* attached = nullptr;
    // Each item's submenu is destroyed through DestroyMenu, which also drops it from the live set,
    // so deleting a menu takes its whole tree of submenus with it.
    ~HMENU__()
    {
        for (Item& i : items)
            if (i.sub)
                DestroyMenu(i.sub);
    }
};

namespace {

// A function-local static is built on first use, so it exists before any menu is created whatever
// the order of static initialisation. NewMenu adds every handle it makes and DestroyMenu removes
// it.
std::set<HMENU>& LiveMenus()
{
    static std::set<HMENU> menus;
    return menus;
}

// A handle counts only while it is in the live set. The lookup compares pointer values, so a
// destroyed handle is refused without being dereferenced.
bool IsMenu(HMENU h) { return h != nullptr && LiveMenus().count(h) != 0; }

HMENU NewMenu(bool popup)
{
    auto* h = new HMENU__;
    h->popup = popup;
    LiveMenus().insert(h);
    return h;
}

// By position only the given menu is looked at. By command the search is depth first: each item's
// id is compared before its submenu is searched, and popups and separators never match by id.
// owner and position report the menu that holds the match and its index there, which InsertMenu
// and DeleteMenu need to edit the right vector. Example: for a root [A id 5, popup {B id 7}], a
// search for 7 by command returns B, with owner set to the submenu and position set to 0.
HMENU__::Item* Find(HMENU h, UINT item, UINT flags, HMENU* owner = nullptr, int* position = nullptr)
{
    if (!IsMenu(h))
        return nullptr;
    if (flags & MF_BYPOSITION) {
        if (item >= h->items.size())
            return nullptr;
        if (owner)
            *owner = h;
        if (position)
            *position = static_cast<int>(item);
        return &h->items[item];
    }
    for (size_t i = 0; i < h->items.size(); ++i) {
        HMENU__::Item& it = h->items[i];
        if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == item) {
            if (owner)
                *owner = h;
            if (position)
                *position = static_cast<int>(i);
            return &it;
        }
        if (it.sub)
            if (HMENU__::Item* found = Find(it.sub, item, flags, owner, position))
                return found;
    }
    return nullptr;
}

// MF_BYPOSITION only says how a call addresses an item, so it is not stored. MF_DEFAULT is
// stripped as well, so the default mark can only be set through SetDefaultItem. The text argument
// doubles as the owner-draw data, separators carry no text, and a null text becomes an empty
// string.
HMENU__::Item MakeItem(UINT flags, UINT_PTR idOrPopup, LPCTSTR text)
{
    HMENU__::Item it;
    it.flags = flags & ~(MF_BYPOSITION | MF_DEFAULT);
    if (flags & MF_POPUP) {
        it.sub = reinterpret_cast<HMENU>(idOrPopup);
        it.id = static_cast<UINT>(-1);
    } else {
        it.id = static_cast<UINT>(idOrPopup);
    }
    if (flags & MF_OWNERDRAW)
        it.data = reinterpret_cast<UINT_PTR>(text);
    else if (!(flags & MF_SEPARATOR))
        it.text = text ? text : "";
    return it;
}

// The menu GetTrackingMenu reports. TrackPopupMenu sets it to the tracked menu, and OwnerDraw
// switches it to the drawing menu around each call; both save and restore the previous value so
// nested uses unwind correctly.
CMenu* g_tracking = nullptr;
// When set, TrackPopupMenu calls it once the menu is shown and chooses the position it returns, so
// a menu can be answered without user input.
CMenu::TrackHook g_trackHook;

using namespace Platform::Win;
using Platform::ToQString;

// Width in pixels of the margin around the rows. OpenSubmenu also lifts a submenu by this amount
// so that its first row lines up with the row it hangs from.
constexpr int kBorder = 2;
// The system's menu show delay: how long the pointer rests on a submenu item
// before the submenu opens (or another one closes).
constexpr int kShowDelayMs = 400;
// Colours for the built-in drawing only; owner-drawn items paint their rows themselves.
const QColor kBack(250, 250, 250);
const QColor kHotBack(204, 228, 247);
const QColor kFrame(160, 160, 160);
const QColor kGreyText(160, 160, 160);
const QColor kSeparator(200, 200, 200);

// Both grayed and disabled items can't be chosen, and Step and the mnemonic search skip them.
bool IsGrey(const HMENU__::Item& it) { return (it.flags & (MF_GRAYED | MF_DISABLED)) != 0; }
bool IsSeparator(const HMENU__::Item& it) { return (it.flags & MF_SEPARATOR) != 0; }
// A popup item opens only if it is enabled and its submenu is still live and has at least one
// item; otherwise Open would have nothing to show.
bool CanOpen(const HMENU__::Item& it) { return (it.flags & MF_POPUP) && !IsGrey(it) && IsMenu(it.sub) && !it.sub->items.empty(); }

// The text as shown: "&&" is an ampersand, a single "&" marks the mnemonic.
QString Shown(const CString& text)
{
    // Each "&" is dropped and the character after it is kept, so "&File" gives "File" and "A&&B"
    // gives "A&B". A single "&" at the very end is kept, because there is no character after it.
    QString t = ToQString(text);
    QString out;
    for (int i = 0; i < t.size(); ++i) {
        if (t[i] == '&' && i + 1 < t.size())
            ++i;
        out += t[i];
    }
    return out;
}

// Returns the lowercased character after the first single "&", stepping over "&&" pairs; for
// example "A&&B&c" gives 'c'. Without a mnemonic the result is a null QChar.
QChar Mnemonic(const CString& text)
{
    QString t = ToQString(text);
    for (int i = 0; i + 1 < t.size(); ++i) {
        if (t[i] != '&')
            continue;
        if (t[i + 1] != '&')
            return t[i + 1].toLower();
        ++i;
    }
    return QChar();
}

// The default item is bold, both when it is measured and when it is drawn, so its row is wide
// enough for the bold text.
QFont ItemFont(const QFont& base, const HMENU__::Item& it)
{
    QFont f = base;
    if (it.flags & MF_DEFAULT)
        f.setBold(true);
    return f;
}

// Where a popup of the given size goes for the point and flags of TrackPopupMenu.
QPoint Place(QSize size, QPoint at, UINT flags, const QRect* keepFree)
{
    // First the alignment flags move the origin. Then a menu that would overflow the work area is
    // flipped to the other side of the point and clamped into the work area. Last, a menu that
    // overlaps keepFree is moved beside that rectangle. Example: with a work area 1920 wide, w =
    // 200 and at.x = 1800, left alignment gives x + w = 2000, which is more than 1920, so x
    // becomes 1600.
    QScreen* screen = QGuiApplication::screenAt(at);
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    // Without any screen, a 32768-pixel square work area is assumed, which in practice leaves the
    // position alone.
    QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 15, 1 << 15);
    int w = size.width(), h = size.height();
    int x = at.x(), y = at.y();
    if (flags & TPM_RIGHTALIGN)
        x -= w;
    else if (flags & TPM_CENTERALIGN)
        x -= w / 2;
    if (flags & TPM_BOTTOMALIGN)
        y -= h;
    else if (flags & TPM_VCENTERALIGN)
        y -= h / 2;
    // A menu that would leave the work area opens on the other side of the point.
    if (x + w > work.right() + 1)
        x = at.x() - w;
    if (x < work.left())
        x = at.x();
    if (y + h > work.bottom() + 1)
        y = at.y() - h;
    if (y < work.top())
        y = at.y();
    // Clamps the menu fully into the work area. A menu larger than the work area ends at its left
    // or top edge, because max is applied after min.
    x = std::max(work.left(), std::min(x, work.right() + 1 - w));
    y = std::max(work.top(), std::min(y, work.bottom() + 1 - h));
    // A rectangle given to TrackPopupMenu, or the parent row for a submenu, must stay uncovered.
    // TPM_VERTICAL tries above or below it, otherwise right or left of it, and the alignment flag
    // picks which side is tried first.
    if (keepFree != nullptr && !keepFree->isEmpty() && QRect(x, y, w, h).intersects(*keepFree)) {
        auto fits = [&](int nx, int ny) { return work.contains(QRect(nx, ny, w, h)); };
        if (flags & TPM_VERTICAL) {
            int below = keepFree->bottom() + 1, above = keepFree->top() - h;
            bool aboveFirst = (flags & TPM_BOTTOMALIGN) != 0;
            int first = aboveFirst ? above : below, second = aboveFirst ? below : above;
            // The preferred side is taken if it fits, and also if neither side fits; the second
            // side is used only when it fits and the first does not. The result is clamped again.
            y = fits(x, first) || !fits(x, second) ? first : second;
            y = std::max(work.top(), std::min(y, work.bottom() + 1 - h));
        } else {
            int right = keepFree->right() + 1, left = keepFree->left() - w;
            bool leftFirst = (flags & TPM_RIGHTALIGN) != 0;
            int first = leftFirst ? left : right, second = leftFirst ? right : left;
            x = fits(first, y) || !fits(second, y) ? first : second;
            x = std::max(work.left(), std::min(x, work.right() + 1 - w));
        }
    }
    return QPoint(x, y);
}

class MenuTracking;

// The popup window of one menu level. It keeps its picture in an image, so that
// owner-drawn items can be redrawn one at a time (ODA_SELECT) as on Windows.
class MenuLevel : public QWidget {
public:
    // Qt::Popup gives the window the input grab of a popup. Delete-on-close is off because
    // MenuTracking's unique_ptrs own the window. Mouse tracking delivers moves with no button
    // pressed, which hover highlighting needs.
    MenuLevel(MenuTracking& tracking, HMENU menu, int parentPosition)
        : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), m_tracking(tracking), m_menu(menu), m_parentPosition(parentPosition)
    {
        setAttribute(Qt::WA_DeleteOnClose, false);
        setMouseTracking(true);
    }

    HMENU Handle() const { return m_menu; }
    int ParentPosition() const { return m_parentPosition; }
    // This is the number of measured rows, not the live item count. Intact compares the two to
    // notice a handler that added or removed items after Measure.
    int Count() const { return static_cast<int>(m_rows.size()); }
    int Hot() const { return m_hot; }
    // Reads the live item vector by index, so callers check Intact first when a handler may have
    // changed the menu.
    const HMENU__::Item& ItemAt(int i) const { return m_menu->items[static_cast<size_t>(i)]; }
    QRect Row(int i) const { return m_rows[static_cast<size_t>(i)]; }
    QRect GlobalRow(int i) const { return QRect(mapToGlobal(Row(i).topLeft()), Row(i).size()); }
    QRect GlobalRect() const { return QRect(mapToGlobal(QPoint(0, 0)), size()); }
    const QImage& Picture() const { return m_canvas; }

    // Returns -1 for points on the border or outside every row. Rows are in widget coordinates,
    // hence the mapping from global coordinates.
    int RowAt(QPoint global) const
    {
        QPoint p = mapFromGlobal(global);
        for (int i = 0; i < Count(); ++i)
            if (Row(i).contains(p))
                return i;
        return -1;
    }

    void Measure();
    void Render();
    // Moves the highlight; the old and the new item are redrawn for their selection.
    void SetHot(int index);

protected:
    // All drawing goes into m_canvas, in Render and DrawItem; painting only copies the damaged
    // part of the canvas to the screen.
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        p.drawImage(e->rect(), m_canvas, e->rect());
    }
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // A double click is handled as another press, so a fast second click is not lost.
    void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }
    void keyPressEvent(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    // Translates the item's MF flags into the ODS state flags an owner-draw handler expects; the
    // hot row reports ODS_SELECTED.
    UINT State(int i) const
    {
        const HMENU__::Item& it = ItemAt(i);
        return (i == m_hot ? ODS_SELECTED : 0u) | ((it.flags & MF_GRAYED) ? ODS_GRAYED : 0u) |
               ((it.flags & MF_DISABLED) ? ODS_DISABLED : 0u) | ((it.flags & MF_CHECKED) ? ODS_CHECKED : 0u) |
               ((it.flags & MF_DEFAULT) ? ODS_DEFAULT : 0u);
    }
    void DrawItem(int i, UINT action);
    void DrawOwn(QPainter& p, int i);

    MenuTracking& m_tracking;
    HMENU m_menu;
    // Row in the parent level this level hangs from; 0 for the root level.
    int m_parentPosition;
    // One rectangle per item in widget coordinates, stacked from top to bottom; Measure gives them
    // all the widest row's width.
    std::vector<QRect> m_rows;
    QImage m_canvas;
    // Index of the highlighted row, or -1 when no row is highlighted.
    int m_hot = -1;
};

// One call of TrackPopupMenu: the stack of open levels and the choice.
class MenuTracking {
public:
    // The owner hears notifications only if there is one and TPM_NONOTIFY is absent. The hover
    // timer fires once per start, and MouseMove restarts it.
    MenuTracking(CMenu* root, UINT flags, HWND owner)
        : m_root(root), m_flags(flags), m_owner(owner), m_notify(owner != nullptr && !(flags & TPM_NONOTIFY))
    {
        m_hoverTimer.setSingleShot(true);
        QObject::connect(&m_hoverTimer, &QTimer::timeout, [this] { HoverSettled(); });
    }
    // m_closing is raised first, so a level hidden while it is being destroyed does not read its
    // hide as the system closing the menu.
    ~MenuTracking()
    {
        m_closing = true;
        m_levels.clear();
        m_closed.clear();
    }

    CMenu* Root() const { return m_root; }
    // The timer serves as the context object for TrackPopupMenu's singleShot, so Qt drops that
    // callback if the tracking is destroyed before it runs.
    QObject* Context() { return &m_hoverTimer; }
    bool Ended() const { return m_ended; }
    UINT Chosen() const { return m_chosen; }
    int Levels() const { return static_cast<int>(m_levels.size()); }
    MenuLevel* Level(int i) const { return i >= 0 && i < Levels() ? m_levels[static_cast<size_t>(i)].get() : nullptr; }
    MenuLevel* Innermost() const { return m_levels.empty() ? nullptr : m_levels.back().get(); }
    int Depth(const MenuLevel* level) const
    {
        for (int i = 0; i < Levels(); ++i)
            if (Level(i) == level)
                return i;
        return -1;
    }

    // A QEventLoop that is exited before exec has started ignores the exit, so if End already ran
    // during Open's notifications, starting the loop would never return.
    void Run()
    {
        if (!m_ended)
            m_loop.exec();
    }

    // Opens a level: the owner hears of it first and may still change the items.
    bool Open(HMENU menu, int parentPosition, QPoint at, UINT flags, const QRect* keepFree)
    {
        if (m_notify) {
            Send(m_owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(static_cast<WORD>(parentPosition), FALSE));
            UpdateCommandUI(menu);
        }
        if (m_ended || !IsMenu(menu) || menu->items.empty())
            return false;
        auto level = std::make_unique<MenuLevel>(*this, menu, parentPosition);
        level->Measure();
        level->move(Place(level->size(), at, flags, keepFree));
        level->Render();
        MenuLevel* shown = level.get();
        m_levels.push_back(std::move(level));
        shown->show();
        return true;
    }

    // Opens the submenu of an item beside it; from the keyboard its first item is highlighted.
    bool OpenSubmenu(int depth, int position, bool selectFirst)
    {
        MenuLevel* level = Level(depth);
        if (level == nullptr || position < 0 || position >= level->Count())
            return false;
        m_hoverTimer.stop();
        if (IsOpenFrom(depth, position))
            return true;
        CloseFrom(depth + 1);
        const HMENU__::Item& it = level->ItemAt(position);
        if (!CanOpen(it))
            return false;
        QRect row = level->GlobalRow(position);
        QRect beside(level->GlobalRect().left(), row.top(), level->width(), row.height());
        if (!Open(it.sub, position, QPoint(beside.right() + 1, row.top() - kBorder), TPM_LEFTALIGN | TPM_TOPALIGN, &beside))
            return false;
        if (selectFirst)
            Step(+1);
        return true;
    }

    // The position >= 0 test keeps a level with no highlight (-1) from counting as the origin of
    // an open submenu.
    bool IsOpenFrom(int depth, int position) const
    {
        return depth + 1 < Levels() && Level(depth + 1)->ParentPosition() == position && position >= 0;
    }

    // Levels are hidden and moved to m_closed rather than deleted, because the call may come from
    // an event handler of a level being closed. A pending hover switch for any closed depth is
    // cancelled. m_closing stops hideEvent from ending the whole menu.
    void CloseFrom(int depth)
    {
        if (m_hoverDepth >= depth)
            m_hoverTimer.stop();
        m_closing = true;
        while (Levels() > std::max(depth, 0)) {
            m_levels.back()->hide();
            m_closed.push_back(std::move(m_levels.back()));
            m_levels.pop_back();
        }
        m_closing = false;
    }
    bool Closing() const { return m_closing; }

    // Runs only once. chosen 0 means no command was chosen. Every level is closed before the
    // nested loop is told to exit.
    void End(UINT chosen)
    {
        if (m_ended)
            return;
        m_ended = true;
        m_chosen = chosen;
        CloseFrom(0);
        m_loop.exit(0);
    }

    // A choice at an item: a command ends the menu, a submenu opens; grey items
    // and separators choose nothing.
    void Choose(int depth, int position, bool fromKeyboard)
    {
        MenuLevel* level = Level(depth);
        if (level == nullptr || position < 0 || position >= level->Count())
            return;
        const HMENU__::Item& it = level->ItemAt(position);
        if (IsSeparator(it) || IsGrey(it))
            return;
        if (it.flags & MF_POPUP) {
            OpenSubmenu(depth, position, fromKeyboard);
            return;
        }
        End(it.id);
    }

    // Does nothing when the row is already hot, so the owner hears one WM_MENUSELECT per change. A
    // popup row is reported by its position, a command by its id. Example: highlighting popup row
    // 2 sends item 2 with MF_HILITE and MF_POPUP, plus the level's handle.
    void Highlight(int depth, int position, bool byMouse)
    {
        MenuLevel* level = Level(depth);
        if (level == nullptr || level->Hot() == position)
            return;
        level->SetHot(position);
        if (!m_notify || position < 0)
            return;
        const HMENU__::Item& it = level->ItemAt(position);
        UINT fl = MF_HILITE | (it.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_OWNERDRAW)) |
                  (byMouse ? MF_MOUSESELECT : 0u);
        WORD item = static_cast<WORD>((it.flags & MF_POPUP) ? static_cast<UINT>(position) : it.id);
        Send(m_owner, WM_MENUSELECT, MAKEWPARAM(item, static_cast<WORD>(fl)), reinterpret_cast<LPARAM>(level->Handle()));
    }

    // Up and Down in the innermost level: wrapping, past separators and grey items.
    void Step(int direction)
    {
        MenuLevel* level = Innermost();
        if (level == nullptr)
            return;
        int n = level->Count(), at = level->Hot();
        if (at < 0)
            at = direction > 0 ? -1 : n;
        for (int k = 0; k < n; ++k) {
            at = ((at + direction) % n + n) % n;
            const HMENU__::Item& it = level->ItemAt(at);
            if (!IsSeparator(it) && !IsGrey(it)) {
                Highlight(Levels() - 1, at, false);
                return;
            }
        }
    }

    // A handler may have destroyed or emptied a shown menu; then the menu ends.
    bool Intact()
    {
        for (const auto& level : m_levels)
            if (!IsMenu(level->Handle()) || level->Handle()->items.size() != static_cast<size_t>(level->Count())) {
                End(0);
                return false;
            }
        return !m_ended;
    }

    // Right opens the hot row's submenu with its first item highlighted. Left closes only a nested
    // level. Escape closes a nested level, or ends the menu with no choice at the root. Other keys
    // with text are matched against mnemonics in the innermost level.
    void Key(QKeyEvent* e)
    {
        MenuLevel* level = Innermost();
        if (level == nullptr || !Intact())
            return;
        int depth = Levels() - 1;
        switch (e->key()) {
        case Qt::Key_Down: Step(+1); return;
        case Qt::Key_Up: Step(-1); return;
        case Qt::Key_Right:
            if (level->Hot() >= 0)
                OpenSubmenu(depth, level->Hot(), true);
            return;
        case Qt::Key_Left:
            if (depth > 0)
                CloseFrom(depth);
            return;
        case Qt::Key_Escape:
            if (depth > 0)
                CloseFrom(depth);
            else
                End(0);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (level->Hot() >= 0)
                Choose(depth, level->Hot(), true);
            return;
        default: break;
        }
        if (e->text().isEmpty())
            return;
        // Mnemonics: one match chooses (or opens), several take turns in the highlight.
        QChar c = e->text()[0].toLower();
        std::vector<int> matches;
        for (int i = 0; i < level->Count(); ++i) {
            const HMENU__::Item& it = level->ItemAt(i);
            if (!IsSeparator(it) && !IsGrey(it) && Mnemonic(it.text) == c)
                matches.push_back(i);
        }
        if (matches.empty())
            return;
        // The highlight sends WM_MENUSELECT first, and its handler may change the menu, so Intact
        // is checked before choosing.
        if (matches.size() == 1) {
            Highlight(depth, matches[0], false);
            if (Intact())
                Choose(depth, matches[0], true);
            return;
        }
        // The next match after the hot row, wrapping to the first. Example: with matches {1, 4,
        // 6}, hot 4 moves to 6, hot 6 moves to 1, and no highlight (-1) gives 1.
        auto next = std::upper_bound(matches.begin(), matches.end(), level->Hot());
        Highlight(depth, next == matches.end() ? matches.front() : *next, false);
    }

    // Searches from the innermost level outward, because a submenu may lie over its parent and
    // should get the point.
    int LevelAt(QPoint global) const
    {
        for (int i = Levels() - 1; i >= 0; --i)
            if (Level(i)->GlobalRect().contains(global))
                return i;
        return -1;
    }

    // Over a submenu, each parent keeps its originating row highlighted. A new row is highlighted
    // at once, while opening its submenu, or closing a deeper submenu that is already open, waits
    // for the hover timer, so the pointer can cross other rows on its way into a submenu.
    void MouseMove(QPoint global)
    {
        if (!Intact())
            return;
        int depth = LevelAt(global);
        if (depth < 0) {
            // Off the menu: the highlight goes, unless its submenu is open.
            int last = Levels() - 1;
            if (MenuLevel* level = Level(last); level != nullptr && !IsOpenFrom(last, level->Hot()))
                Highlight(last, -1, true);
            return;
        }
        MenuLevel* level = Level(depth);
        // Inside a submenu, the items it hangs from stay highlighted and pending switches are off.
        if (m_hoverDepth < depth)
            m_hoverTimer.stop();
        for (int d = depth; d > 0; --d)
            Highlight(d - 1, Level(d)->ParentPosition(), true);
        if (!Intact())
            return;
        int row = level->RowAt(global);
        if (row >= 0 && IsSeparator(level->ItemAt(row)))
            row = -1;
        if (row == level->Hot())
            return;
        if (row < 0) {
            if (!IsOpenFrom(depth, level->Hot()))
                Highlight(depth, -1, true);
            return;
        }
        Highlight(depth, row, true);
        if (depth + 1 < Levels() || CanOpen(level->ItemAt(row))) {
            m_hoverDepth = depth;
            m_hoverTimer.start(kShowDelayMs);
        }
    }

    // The pointer rested: the hovered item's submenu opens, any other one closes.
    void HoverSettled()
    {
        if (!Intact())
            return;
        MenuLevel* level = Level(m_hoverDepth);
        if (level == nullptr || IsOpenFrom(m_hoverDepth, level->Hot()))
            return;
        CloseFrom(m_hoverDepth + 1);
        if (level->Hot() >= 0 && CanOpen(level->ItemAt(level->Hot())))
            OpenSubmenu(m_hoverDepth, level->Hot(), false);
    }

    // A press outside every level ends the menu with no choice. A press inside does nothing,
    // because choosing happens on release.
    void MousePress(QPoint global)
    {
        if (LevelAt(global) < 0)
            End(0);
    }

    // The right button chooses only with TPM_RIGHTBUTTON. Releasing over a popup row opens its
    // submenu with no item highlighted inside it.
    void MouseRelease(QPoint global, Qt::MouseButton button)
    {
        if (!Intact())
            return;
        if (button != Qt::LeftButton && !(button == Qt::RightButton && (m_flags & TPM_RIGHTBUTTON)))
            return;
        int depth = LevelAt(global);
        if (depth < 0)
            return;
        int row = Level(depth)->RowAt(global);
        if (row >= 0)
            Choose(depth, row, false);
    }

    // Measuring and drawing go to the owner window, which passes them on to the
    // menu object: the level's own when it has one, else the tracked menu.
    void OwnerDraw(HMENU menu, UINT message, void* data)
    {
        CMenu* drawer = menu->attached != nullptr ? menu->attached : m_root;
        CMenu* was = g_tracking;
        g_tracking = drawer;
        if (IsLive(m_owner))
            Send(m_owner, message, 0, reinterpret_cast<LPARAM>(data));
        else if (message == WM_MEASUREITEM)
            drawer->MeasureItem(static_cast<LPMEASUREITEMSTRUCT>(data));
        else
            drawer->DrawItem(static_cast<LPDRAWITEMSTRUCT>(data));
        g_tracking = was;
    }

    // The command-update handlers of the owner set the items' states before they show.
    void UpdateCommandUI(HMENU menu)
    {
        CWnd* wnd = CWnd::FromHandle(m_owner);
        CMenu* wrapper = CMenu::FromHandle(menu);
        if (wnd == nullptr || wrapper == nullptr)
            return;
        for (size_t i = 0; IsMenu(menu) && i < menu->items.size(); ++i) {
            const HMENU__::Item& it = menu->items[i];
            if (it.flags & (MF_POPUP | MF_SEPARATOR))
                continue;
            CCmdUI ui;
            ui.m_nID = it.id;
            ui.m_nIndex = static_cast<UINT>(i);
            ui.m_pMenu = wrapper;
            ui.DoUpdate(wnd, FALSE);
        }
    }

private:
    CMenu* m_root;
    UINT m_flags;
    HWND m_owner;
    bool m_notify;
    std::vector<std::unique_ptr<MenuLevel>> m_levels;
    // Closed levels live on until the tracking ends: a level may close from its own event handler.
    std::vector<std::unique_ptr<MenuLevel>> m_closed;
    QEventLoop m_loop;
    QTimer m_hoverTimer;
    // The level whose hot row the pending hover timer belongs to.
    int m_hoverDepth = -1;
    bool m_ended = false;
    bool m_closing = false;
    // The command id End recorded; 0 when nothing was chosen.
    UINT m_chosen = 0;
};

// The one tracking in progress. TrackPopupMenu refuses to start a second while it is set, and the
// OpenMenu functions read it.
MenuTracking* g_menu = nullptr;

// Ordinary rows are the base font's height plus 6; separators are 7. Width is 22 + label + 22,
// plus 24 + accelerator when there is text after a tab. Example: a 50-pixel label and a 40-pixel
// accelerator give 22 + 50 + 24 + 40 + 22 = 158. Owner-drawn rows start from these values and keep
// whatever the handler writes back. The popup is at least 80 wide, plus kBorder on each side.
void MenuLevel::Measure()
{
    QFontMetrics base(font());
    int y = kBorder, width = 80;
    m_rows.clear();
    for (size_t i = 0; i < m_menu->items.size(); ++i) {
        const HMENU__::Item& it = m_menu->items[i];
        QFontMetrics fm(ItemFont(font(), it));
        QString t = Shown(it.text);
        QString label = t.section('\t', 0, 0), accel = t.section('\t', 1);
        int height = base.height() + 6;
        int w = 22 + fm.horizontalAdvance(label) + (accel.isEmpty() ? 0 : 24 + fm.horizontalAdvance(accel)) + 22;
        if (it.flags & MF_OWNERDRAW) {
            MEASUREITEMSTRUCT mis;
            mis.CtlType = ODT_MENU;
            mis.itemID = it.id;
            mis.itemData = it.data;
            mis.itemHeight = static_cast<UINT>(height);
            mis.itemWidth = static_cast<UINT>(w);
            m_tracking.OwnerDraw(m_menu, WM_MEASUREITEM, &mis);
            height = static_cast<int>(mis.itemHeight);
            w = static_cast<int>(mis.itemWidth);
        } else if (it.flags & MF_SEPARATOR) {
            height = 7;
            w = 0;
        }
        m_rows.push_back(QRect(kBorder, y, 0, height));
        y += height;
        width = std::max(width, w);
    }
    for (QRect& r : m_rows)
        r.setWidth(width);
    resize(width + 2 * kBorder, y + kBorder);
}

// Repaints the whole canvas. The frame rectangle is shrunk by one pixel because drawRect with a
// one-pixel pen covers the right and bottom edges one pixel beyond the rectangle.
void MenuLevel::Render()
{
    m_canvas = QImage(size(), QImage::Format_RGB32);
    m_canvas.fill(kBack);
    {
        QPainter p(&m_canvas);
        p.setPen(kFrame);
        p.drawRect(m_canvas.rect().adjusted(0, 0, -1, -1));
    }
    for (int i = 0; i < Count(); ++i)
        DrawItem(i, ODA_DRAWENTIRE);
    update();
}

// The old row is redrawn after m_hot changes, so it is drawn unselected; both redraws use
// ODA_SELECT, as on Windows.
void MenuLevel::SetHot(int index)
{
    int old = m_hot;
    m_hot = index;
    if (old >= 0 && old < Count())
        DrawItem(old, ODA_SELECT);
    if (index >= 0 && index < Count())
        DrawItem(index, ODA_SELECT);
}

// An owner-drawn row gets a DC over the canvas at the screen DPI, and the DC is deleted after the
// handler returns. rcItem follows RECT, whose right and bottom are exclusive, hence the +1 on
// QRect's inclusive edges. update repaints only this row.
void MenuLevel::DrawItem(int i, UINT action)
{
    const HMENU__::Item& it = ItemAt(i);
    QRect r = Row(i);
    if (it.flags & MF_OWNERDRAW) {
        HDC dc = Platform::CreateImageDC(&m_canvas, Platform::GetScreenDpi(), Platform::GetScreenDpi());
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_MENU;
        dis.itemID = it.id;
        dis.itemAction = action;
        dis.itemState = State(i);
        dis.hDC = dc;
        dis.rcItem = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        dis.itemData = it.data;
        m_tracking.OwnerDraw(m_menu, WM_DRAWITEM, &dis);
        Platform::DeleteDC(dc);
    } else {
        QPainter p(&m_canvas);
        DrawOwn(p, i);
    }
    update(r);
}

// The row is cleared first because rows are redrawn in place when the highlight moves. Text is
// inset 22 pixels on each side, matching Measure. The check glyph goes in a 16-pixel column near
// the left edge, and the submenu glyph goes in the right margin.
void MenuLevel::DrawOwn(QPainter& p, int i)
{
    const HMENU__::Item& it = ItemAt(i);
    QRect r = Row(i);
    p.fillRect(r, kBack);
    if (IsSeparator(it)) {
        p.setPen(kSeparator);
        p.drawLine(r.left() + 2, r.center().y(), r.right() - 2, r.center().y());
        return;
    }
    bool grey = IsGrey(it);
    if (i == m_hot)
        p.fillRect(r, kHotBack);
    p.setPen(grey ? kGreyText : QColor(0, 0, 0));
    p.setFont(ItemFont(font(), it));
    QString t = Shown(it.text);
    QString label = t.section('\t', 0, 0), accel = t.section('\t', 1);
    QRect text = r.adjusted(22, 0, -22, 0);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, label);
    if (!accel.isEmpty())
        p.drawText(text, Qt::AlignVCenter | Qt::AlignRight, accel);
    p.setFont(font());
    if (it.flags & MF_CHECKED)
        p.drawText(QRect(r.left() + 4, r.top(), 16, r.height()), Qt::AlignCenter, QString(QChar(0x2713)));
    if (it.flags & MF_POPUP)
        p.drawText(QRect(r.right() - 14, r.top(), 12, r.height()), Qt::AlignCenter, QString(QChar(0x25B8)));
}

// Positions are passed in global coordinates because the tracking compares them against every
// level, not only the one receiving the event.
void MenuLevel::mouseMoveEvent(QMouseEvent* e) { m_tracking.MouseMove(e->globalPosition().toPoint()); }
// No base class call: Qt would close the popup on a press outside it, while the
// press may belong to another level of the menu.
void MenuLevel::mousePressEvent(QMouseEvent* e) { m_tracking.MousePress(e->globalPosition().toPoint()); }
void MenuLevel::mouseReleaseEvent(QMouseEvent* e) { m_tracking.MouseRelease(e->globalPosition().toPoint(), e->button()); }
void MenuLevel::keyPressEvent(QKeyEvent* e) { m_tracking.Key(e); }

void MenuLevel::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // Hidden by the system (another window took over): the whole menu ends.
    if (!m_tracking.Closing())
        m_tracking.End(0);
}

} // namespace

// A wrapper made by FromHandle is owned by its handle and leaves it alone. A CMenu that attached a
// live handle destroys it, together with its submenus.
CMenu::~CMenu()
{
    if (IsMenu(m_hMenu) && !m_ownedByMenu)
        DestroyMenu();
}

// An attached CMenu takes precedence. Otherwise a wrapper is made once and stored in the handle,
// so repeated calls return the same pointer until the handle is destroyed.
CMenu* CMenu::FromHandle(HMENU h)
{
    if (!IsMenu(h))
        return nullptr;
    if (h->attached)
        return h->attached;
    if (!h->wrapper) {
        h->wrapper = std::make_unique<CMenu>();
        h->wrapper->m_hMenu = h;
        h->wrapper->m_ownedByMenu = true;
    }
    return h->wrapper.get();
}

// Fails if this object already holds a handle. The back pointer lets DestroyMenu of the handle
// clear this object's m_hMenu.
BOOL CMenu::Attach(HMENU h)
{
    if (!IsMenu(h) || m_hMenu != nullptr)
        return FALSE;
    m_hMenu = h;
    h->attached = this;
    return TRUE;
}

// The back pointer is cleared only if it points to this object, so detaching does not undo another
// CMenu's Attach.
HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    if (IsMenu(h) && h->attached == this)
        h->attached = nullptr;
    m_hMenu = nullptr;
    return h;
}

// CreateMenu makes a non-popup (bar) menu and CreatePopupMenu a popup. Either fails if this object
// already holds a handle.
BOOL CMenu::CreateMenu() { return m_hMenu == nullptr && Attach(NewMenu(false)); }
BOOL CMenu::CreatePopupMenu() { return m_hMenu == nullptr && Attach(NewMenu(true)); }

// The template is a flat list in which each item carries its nesting level, and stack[level] is
// the menu that items of that level go into. Example: popup File at level 0, Open and Exit at
// level 1, popup Edit at level 0. File pushes its submenu, giving [root, File]; Open and Exit
// resize to 2 and go into File; Edit resizes to 1 and goes into root.
BOOL CMenu::LoadMenu(UINT id)
{
    const Resources::MenuTemplate* t = Resources::FindMenu(id);
    if (t == nullptr || m_hMenu != nullptr)
        return FALSE;
    HMENU root = NewMenu(false);
    std::vector<HMENU> stack{root};
    for (size_t i = 0; i < t->count; ++i) {
        const Resources::MenuItem& mi = t->items[i];
        stack.resize(static_cast<size_t>(mi.level) + 1);
        HMENU into = stack.back();
        if (mi.flags & MF_POPUP) {
            HMENU sub = NewMenu(true);
            into->items.push_back(MakeItem(mi.flags, reinterpret_cast<UINT_PTR>(sub), mi.text));
            stack.push_back(sub);
        } else {
            into->items.push_back(MakeItem(mi.flags, mi.id, mi.text));
        }
    }
    return Attach(root);
}

// Detaching first clears the back pointer. The result is FALSE if no live handle was held.
BOOL CMenu::DestroyMenu()
{
    HMENU h = Detach();
    return ::DestroyMenu(h);
}

// The handle leaves the live set before it is deleted, so its own destructor and any later IsMenu
// treat it as gone. An attached CMenu is cleared, while a FromHandle wrapper dies with the handle.
BOOL DestroyMenu(HMENU h)
{
    if (!IsMenu(h))
        return FALSE;
    LiveMenus().erase(h);
    if (h->attached)
        h->attached->m_hMenu = nullptr;
    delete h;
    return TRUE;
}

// A popup item takes over its submenu handle, which is then destroyed together with this menu.
BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, LPCTSTR text)
{
    if (!IsMenu(m_hMenu))
        return FALSE;
    m_hMenu->items.push_back(MakeItem(flags, idOrPopup, text));
    return TRUE;
}

// Position -1 appends. Otherwise the new item goes before the found item, in whichever menu holds
// it, which by command may be a submenu.
BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup, LPCTSTR text)
{
    if (!IsMenu(m_hMenu))
        return FALSE;
    HMENU owner = m_hMenu;
    int pos = static_cast<int>(m_hMenu->items.size());
    if (position != static_cast<UINT>(-1) && !Find(m_hMenu, position, flags, &owner, &pos))
        return FALSE;
    owner->items.insert(owner->items.begin() + pos, MakeItem(flags, idOrPopup, text));
    return TRUE;
}

// The old submenu is destroyed unless the new item points at the same handle.
BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup, LPCTSTR text)
{
    HMENU__::Item* it = Find(m_hMenu, position, flags);
    if (it == nullptr)
        return FALSE;
    HMENU keepSub = it->sub;
    HMENU__::Item was = *it;
    *it = MakeItem(flags, idOrPopup, text);
    // The new value fills only its own slot: owner-drawn items keep their text,
    // string items their data, and the default mark stays.
    if (flags & MF_OWNERDRAW)
        it->text = was.text;
    else if (!(flags & MF_SEPARATOR))
        it->data = was.data;
    it->flags |= was.flags & MF_DEFAULT;
    if (keepSub && keepSub != it->sub)
        ::DestroyMenu(keepSub);
    return TRUE;
}

// Removes the item from the menu that actually holds it, destroying any submenu it carries.
BOOL CMenu::DeleteMenu(UINT position, UINT flags)
{
    HMENU owner = nullptr;
    int pos = 0;
    HMENU__::Item* it = Find(m_hMenu, position, flags, &owner, &pos);
    if (it == nullptr)
        return FALSE;
    if (it->sub)
        ::DestroyMenu(it->sub);
    owner->items.erase(owner->items.begin() + pos);
    return TRUE;
}

// -1 marks an invalid handle, so it can be told apart from an empty menu.
int CMenu::GetMenuItemCount() const { return IsMenu(m_hMenu) ? static_cast<int>(m_hMenu->items.size()) : -1; }

// Popups give -1; separators and out-of-range positions give 0.
UINT CMenu::GetMenuItemID(int position) const
{
    if (!IsMenu(m_hMenu) || position < 0 || static_cast<size_t>(position) >= m_hMenu->items.size())
        return 0;
    const HMENU__::Item& it = m_hMenu->items[static_cast<size_t>(position)];
    return (it.flags & MF_POPUP) ? static_cast<UINT>(-1) : (it.flags & MF_SEPARATOR) ? 0 : it.id;
}

// A non-popup item has no sub, so FromHandle returns null for it.
CMenu* CMenu::GetSubMenu(int position) const
{
    if (!IsMenu(m_hMenu) || position < 0 || static_cast<size_t>(position) >= m_hMenu->items.size())
        return nullptr;
    return FromHandle(m_hMenu->items[static_cast<size_t>(position)].sub);
}

// An item that isn't found yields empty text and a length of 0.
int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const
{
    const HMENU__::Item* it = Find(m_hMenu, item, flags);
    text = it ? it->text : CString();
    return text.GetLength();
}

// The same argument both addresses the item (MF_BYPOSITION) and supplies the new grey and disabled
// bits. Returns the previous bits, or -1 when the item isn't found.
UINT CMenu::EnableMenuItem(UINT item, UINT enable)
{
    HMENU__::Item* it = Find(m_hMenu, item, enable);
    if (it == nullptr)
        return static_cast<UINT>(-1);
    UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return old;
}

// Like EnableMenuItem for the check bit: only MF_CHECKED is replaced, and the previous bit or -1
// is returned.
UINT CMenu::CheckMenuItem(UINT item, UINT check)
{
    HMENU__::Item* it = Find(m_hMenu, item, check);
    if (it == nullptr)
        return static_cast<UINT>(-1);
    UINT old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return old;
}

// Returns the item's stored flags as they are, or -1 when the item isn't found.
UINT CMenu::GetMenuState(UINT item, UINT flags) const
{
    const HMENU__::Item* it = Find(m_hMenu, item, flags);
    return it ? it->flags : static_cast<UINT>(-1);
}

UINT_PTR CMenu::GetItemData(int position) const
{
    if (!IsMenu(m_hMenu) || position < 0 || static_cast<size_t>(position) >= m_hMenu->items.size())
        return 0;
    return m_hMenu->items[static_cast<size_t>(position)].data;
}

// Item -1 clears every mark, because at then stays at size() and matches no index. Otherwise the
// first item matching by position or by command gets the mark and all others lose it, and an
// unknown item leaves the marks unchanged.
BOOL CMenu::SetDefaultItem(UINT item, BOOL byPosition)
{
    if (!IsMenu(m_hMenu))
        return FALSE;
    std::vector<HMENU__::Item>& items = m_hMenu->items;
    size_t at = items.size();
    if (item != static_cast<UINT>(-1)) {
        for (size_t i = 0; i < items.size() && at == items.size(); ++i)
            if (byPosition ? i == item : (!(items[i].flags & (MF_POPUP | MF_SEPARATOR)) && items[i].id == item))
                at = i;
        if (at == items.size())
            return FALSE;
    }
    for (size_t i = 0; i < items.size(); ++i)
        items[i].flags = (items[i].flags & ~MF_DEFAULT) | (i == at ? MF_DEFAULT : 0u);
    return TRUE;
}

// A grey default counts only with GMDI_USEDISABLED. With GMDI_GOINTOPOPUPS, and only by command, a
// default popup gives its submenu's default if that submenu has one, otherwise the item's own id.
UINT CMenu::GetDefaultItem(UINT gmdiFlags, BOOL byPosition) const
{
    if (!IsMenu(m_hMenu))
        return static_cast<UINT>(-1);
    for (size_t i = 0; i < m_hMenu->items.size(); ++i) {
        const HMENU__::Item& it = m_hMenu->items[i];
        if (!(it.flags & MF_DEFAULT))
            continue;
        if (IsGrey(it) && !(gmdiFlags & GMDI_USEDISABLED))
            return static_cast<UINT>(-1);
        if ((gmdiFlags & GMDI_GOINTOPOPUPS) && (it.flags & MF_POPUP) && !byPosition)
            if (CMenu* sub = FromHandle(it.sub)) {
                UINT inner = sub->GetDefaultItem(gmdiFlags, FALSE);
                if (inner != static_cast<UINT>(-1))
                    return inner;
            }
        return byPosition ? static_cast<UINT>(i) : it.id;
    }
    return static_cast<UINT>(-1);
}

// Refused while another menu is tracked. The owner hears WM_ENTERMENULOOP and WM_INITMENU before
// anything shows. The tracking lives in an inner scope so its windows are gone before the closing
// messages. With TPM_RETURNCMD the id is returned; otherwise a chosen id reaches the owner as
// WM_COMMAND.
BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, LPCRECT rect)
{
    if (!IsMenu(m_hMenu) || m_hMenu->items.empty() || g_menu != nullptr)
        return FALSE;
    Platform::EnsureGuiApplication();
    HWND owner = wnd ? wnd->m_hWnd : nullptr;
    bool notify = owner != nullptr && !(flags & TPM_NONOTIFY);
    if (notify) {
        Send(owner, WM_ENTERMENULOOP, TRUE, 0);
        Send(owner, WM_INITMENU, reinterpret_cast<WPARAM>(m_hMenu), 0);
    }
    QRect keepFree;
    if (rect != nullptr)
        keepFree = Platform::HalfOpen(rect->left, rect->top, rect->right, rect->bottom);
    CMenu* wasTracking = g_tracking;
    g_tracking = this;
    UINT id = 0;
    {
        MenuTracking tracking(this, flags, owner);
        g_menu = &tracking;
        if (tracking.Open(m_hMenu, 0, QPoint(x, y), flags, rect != nullptr ? &keepFree : nullptr)) {
            if (g_trackHook) {
                TrackHook hook = g_trackHook;
                // The hook runs at zero delay inside the nested loop, after the menu is shown.
                // End(0) afterwards guarantees the loop exits even when the choice opened a
                // submenu or chose nothing; after a real choice End has already run and does
                // nothing.
                QTimer::singleShot(0, tracking.Context(), [&tracking, hook, this] {
                    int position = hook(this);
                    if (!tracking.Ended() && position >= 0)
                        tracking.Choose(0, position, true);
                    // A grey item, a separator or a submenu chooses nothing.
                    tracking.End(0);
                });
            }
            tracking.Run();
        }
        // 0 when nothing was chosen, or when Open refused to show the menu.
        id = tracking.Chosen();
        g_menu = nullptr;
    }
    g_tracking = wasTracking;
    // The closing WM_MENUSELECT and WM_EXITMENULOOP pair with the messages sent before tracking,
    // and are skipped if the owner window died meanwhile.
    if (notify && IsLive(owner)) {
        Send(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        Send(owner, WM_EXITMENULOOP, TRUE, 0);
    }
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(id);
    if (id != 0 && IsLive(owner))
        Send(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
    return id != 0;
}

// The base class measures and draws nothing; OwnerDraw calls these only when the owner window is
// no longer live.
void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}

CMenu* CMenu::GetTrackingMenu() { return g_tracking; }

// Returns the previous hook so a caller can put it back.
CMenu::TrackHook CMenu::SetTrackHook(TrackHook hook)
{
    TrackHook old = std::move(g_trackHook);
    g_trackHook = std::move(hook);
    return old;
}

namespace Platform::OpenMenu {

namespace {

// Null when no menu is tracked or the level index is out of range.
MenuLevel* LevelOf(int level) { return g_menu != nullptr ? g_menu->Level(level) : nullptr; }

// QTest events need a visible window with a native window handle.
bool Reachable(MenuLevel* level) { return level != nullptr && level->isVisible() && level->windowHandle() != nullptr; }

// QRect's right and bottom are inclusive, CRect's are exclusive.
CRect ToCRect(const QRect& r) { return CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1); }

Qt::Key QtKey(UINT vk)
{
    switch (vk) {
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    default: break;
    }
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return static_cast<Qt::Key>(vk); // Qt's codes for letters and digits are their characters
    return Qt::Key_unknown;
}

} // namespace

// 0 when no menu is tracked.
int Levels() { return g_menu != nullptr ? g_menu->Levels() : 0; }

// Returns the wrapper FromHandle gives for the level's handle, or the CMenu attached to it.
CMenu* Menu(int level)
{
    MenuLevel* l = LevelOf(level);
    return l != nullptr ? CMenu::FromHandle(l->Handle()) : nullptr;
}

CRect WindowRect(int level)
{
    MenuLevel* l = LevelOf(level);
    return l != nullptr ? ToCRect(l->GlobalRect()) : CRect();
}

CRect ItemRect(int level, int position)
{
    MenuLevel* l = LevelOf(level);
    return l != nullptr && position >= 0 && position < l->Count() ? ToCRect(l->GlobalRow(position)) : CRect();
}

int HotItem(int level)
{
    MenuLevel* l = LevelOf(level);
    return l != nullptr ? l->Hot() : -1;
}

// Reads the level's canvas rather than the screen, so the result shows what was drawn into the
// canvas even before Qt repaints. Points outside the canvas give CLR_INVALID.
COLORREF Pixel(int level, POINT screen)
{
    MenuLevel* l = LevelOf(level);
    if (l == nullptr)
        return CLR_INVALID;
    QPoint at = l->mapFromGlobal(QPoint(screen.x, screen.y));
    const QImage& picture = l->Picture();
    return picture.valid(at) ? Platform::FromQColor(picture.pixelColor(at)) : CLR_INVALID;
}

// Only moves the pointer to the row's centre. A submenu opens through the hover timer,
// kShowDelayMs later, so a caller must let events run before expecting it.
bool Hover(int level, int position)
{
    MenuLevel* l = LevelOf(level);
    if (!Reachable(l) || position < 0 || position >= l->Count())
        return false;
    QTest::mouseMove(l->windowHandle(), l->Row(position).center());
    return true;
}

// The move comes first so MouseMove highlights the row. The release then chooses it, and a popup
// row opens its submenu at once.
bool Click(int level, int position, Button button)
{
    MenuLevel* l = LevelOf(level);
    if (!Reachable(l) || position < 0 || position >= l->Count())
        return false;
    QPoint at = l->Row(position).center();
    QTest::mouseMove(l->windowHandle(), at);
    QTest::mouseClick(l->windowHandle(), button == Button::Right ? Qt::RightButton : Qt::LeftButton, Qt::NoModifier, at);
    return true;
}

bool ClickAt(POINT screen, Button button)
{
    MenuLevel* l = g_menu != nullptr ? g_menu->Innermost() : nullptr;
    if (!Reachable(l))
        return false;
    // Every press goes to the innermost popup while the menu is open, wherever it is.
    QPoint at = l->mapFromGlobal(QPoint(screen.x, screen.y));
    QTest::mouseClick(l->windowHandle(), button == Button::Right ? Qt::RightButton : Qt::LeftButton, Qt::NoModifier, at);
    return true;
}

// Letters are sent with lowercase text, matching the lowercase characters Mnemonic returns.
bool Key(UINT vk)
{
    MenuLevel* l = g_menu != nullptr ? g_menu->Innermost() : nullptr;
    Qt::Key key = QtKey(vk);
    if (!Reachable(l) || key == Qt::Key_unknown)
        return false;
    QString text;
    if (vk >= 'A' && vk <= 'Z')
        text = QString(QChar(static_cast<char16_t>(vk - 'A' + 'a')));
    else if (vk >= '0' && vk <= '9')
        text = QString(QChar(static_cast<char16_t>(vk)));
    QTest::sendKeyEvent(QTest::Click, l->windowHandle(), key, text, Qt::NoModifier);
    return true;
}

// Finds the item depth first from the root level, then opens each submenu on the way by clicking
// its row unless it is already open, and finally clicks the item. Example: path {2, 0} clicks row
// 2 of level 0, which opens level 1, then clicks row 0 of level 1.
bool ChooseCommand(UINT id)
{
    MenuLevel* root = LevelOf(0);
    if (root == nullptr)
        return false;
    // The positions leading to the item, level by level.
    std::vector<int> path;
    std::function<bool(HMENU)> find = [&](HMENU h) {
        for (size_t i = 0; i < h->items.size(); ++i) {
            const HMENU__::Item& it = h->items[i];
            path.push_back(static_cast<int>(i));
            // A popup row matches only through a command inside it, never by its own id; a
            // separator never matches.
            if (it.flags & MF_POPUP ? IsMenu(it.sub) && find(it.sub) : !IsSeparator(it) && it.id == id)
                return true;
            path.pop_back();
        }
        return false;
    };
    if (!find(root->Handle()))
        return false;
    for (size_t depth = 0; depth + 1 < path.size(); ++depth) {
        int d = static_cast<int>(depth);
        if (!g_menu->IsOpenFrom(d, path[depth]) && !Click(d, path[depth]))
            return false;
        // A click can leave the submenu shut, for example for a grey or empty popup, so the level
        // is checked again before going deeper.
        if (!g_menu->IsOpenFrom(d, path[depth]))
            return false;
    }
    return Click(static_cast<int>(path.size()) - 1, path.back());
}

} // namespace Platform::OpenMenu
