/*
 * Implements menus as in-memory HMENU__ trees of items, plus a Qt popup that shows one level at a
 * time. Each live handle is kept in the LiveMenus set, which IsMenu checks before any use. A CMenu
 * either attaches to a handle, which its destructor then destroys, or is a wrapper that FromHandle
 * creates and the handle owns. Find locates items by position within one level or by command ID
 * through nested levels, and the editing methods build on it. TrackPopupMenu runs CCmdUI updates
 * and shows a PopupWidget in a nested event loop, keeping g_tracking set for owner-draw messages.
 * It then returns or sends the chosen command.
 */
#include "platform/gui/CMenu.h"

#include "platform/core/Resources.h"
#include "platform/core/System.h"
#include "platform/gui/CDC.h"
#include "platform/gui/WindowImpl.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <set>
#include <vector>

// One menu level. A popup item owns its sub handle, which the destructor destroys recursively.
struct HMENU__ {
    struct Item {
        UINT flags = 0;
        UINT id = 0;
        CString text;
        UINT_PTR data = 0;
        HMENU sub = nullptr;
    };
    std::vector<Item> items;
    // False for the menu-bar handles made by CreateMenu and by LoadMenu's root.
    bool popup = true;
    // wrapper is the CMenu that FromHandle made for an unattached handle and is freed with the
    // handle. attached is the CMenu that called Attach; DestroyMenu clears that object's m_hMenu.
    std::unique_ptr<CMenu> wrapper;
    CMenu* attached = nullptr;
    ~HMENU__()
    {
        for (Item& i : items)
            if (i.sub)
                DestroyMenu(i.sub);
    }
};

namespace {

std::set<HMENU>& LiveMenus()
{
    // A function-local static, so the set exists whenever the first menu is made.
    static std::set<HMENU> menus;
    return menus;
}

bool IsMenu(HMENU h) { return h != nullptr && LiveMenus().count(h) != 0; }

HMENU NewMenu(bool popup)
{
    auto* h = new HMENU__;
    h->popup = popup;
    LiveMenus().insert(h);
    return h;
}

HMENU__::Item* Find(HMENU h, UINT item, UINT flags, HMENU* owner = nullptr, int* position = nullptr)
{
    if (!IsMenu(h))
        return nullptr;
    // MF_BYPOSITION looks only at this level. Lookup by ID is depth-first and skips popup and
    // separator items, so the first matching command wins. owner and position then name the level
    // that holds it, which may be a submenu.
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

HMENU__::Item MakeItem(UINT flags, UINT_PTR idOrPopup, LPCTSTR text)
{
    HMENU__::Item it;
    // MF_BYPOSITION only says how an item is found, so it is not stored.
    it.flags = flags & ~MF_BYPOSITION;
    if (flags & MF_POPUP) {
        it.sub = reinterpret_cast<HMENU>(idOrPopup);
        // Popup items get ID -1, which GetMenuItemID reports as well.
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

// g_tracking is the menu currently being measured, drawn or tracked, and GetTrackingMenu returns
// it. g_trackHook, when set, picks an item by index in place of the user.
CMenu* g_tracking = nullptr;
CMenu::TrackHook g_trackHook;

using namespace Platform::Win;
using Platform::ToQString;

// The popup window of one menu level.
class PopupWidget : public QWidget {
public:
    PopupWidget(CMenu* menu, HWND owner) : QWidget(nullptr, Qt::Popup), m_menu(menu), m_owner(owner)
    {
        setAttribute(Qt::WA_DeleteOnClose, false);
        setMouseTracking(true);
        HMENU h = menu->m_hMenu;
        QFontMetrics fm(font());
        // Rows are sized once, here. Text rows are the font height plus 6 tall and the text width
        // plus 40 wide, separators are 7 tall, and owner-drawn rows take what the owner writes
        // back to WM_MEASUREITEM. All rows share the widest width (at least 80), with a 2-pixel
        // margin around them.
        int y = 2, width = 80;
        for (size_t i = 0; i < h->items.size(); ++i) {
            const HMENU__::Item& it = h->items[i];
            int height = fm.height() + 6, w = fm.horizontalAdvance(ToQString(it.text)) + 40;
            if (it.flags & MF_SEPARATOR) {
                height = 7;
                w = 0;
            } else if (it.flags & MF_OWNERDRAW) {
                MEASUREITEMSTRUCT mis;
                mis.CtlType = ODT_MENU;
                mis.itemID = it.id;
                mis.itemData = it.data;
                mis.itemHeight = static_cast<UINT>(height);
                mis.itemWidth = static_cast<UINT>(w);
                // Saving and restoring the old value lets nested popups leave the outer tracking
                // menu intact.
                CMenu* was = g_tracking;
                g_tracking = menu;
                Send(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
                g_tracking = was;
                height = static_cast<int>(mis.itemHeight);
                w = static_cast<int>(mis.itemWidth);
            }
            m_rows.push_back(QRect(2, y, 0, height));
            y += height;
            width = std::max(width, w);
        }
        for (QRect& r : m_rows)
            r.setWidth(width);
        resize(width + 4, y + 2);
    }

    int Chosen() const { return m_chosen; }
    int Count() const { return static_cast<int>(m_rows.size()); }

    // The user's choice of an item, from a click, the keyboard or a test.
    void Activate(int index)
    {
        HMENU h = m_menu->m_hMenu;
        // An index out of range, such as -1 from Enter with no hot row, closes the popup with no
        // choice. Disabled items and separators leave it open.
        if (index < 0 || index >= Count()) {
            close();
            return;
        }
        const HMENU__::Item& it = h->items[static_cast<size_t>(index)];
        if (it.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED))
            return;
        if (it.flags & MF_POPUP) {
            // A popup item opens its submenu at the row's top-right corner, in a nested
            // TrackPopupMenu call. This level closes only if something was chosen there.
            if (CMenu* sub = CMenu::FromHandle(it.sub)) {
                QPoint at = mapToGlobal(m_rows[static_cast<size_t>(index)].topRight());
                CWnd* owner = CWnd::FromHandle(m_owner);
                // TPM_NONOTIFY skips the CCmdUI pass for the submenu, and TPM_RETURNCMD returns
                // the ID instead of sending WM_COMMAND.
                UINT id = static_cast<UINT>(sub->TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, at.x(), at.y(), owner));
                if (id != 0) {
                    m_chosenId = id;
                    m_chosen = index;
                    close();
                }
            }
            return;
        }
        m_chosen = index;
        m_chosenId = it.id;
        close();
    }
    UINT ChosenId() const { return m_chosenId; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(250, 250, 250));
        p.setPen(QColor(160, 160, 160));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        HMENU h = m_menu->m_hMenu;
        std::vector<size_t> ownerDrawn;
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const HMENU__::Item& it = h->items[i];
            QRect r = m_rows[i];
            if (it.flags & MF_OWNERDRAW) {
                ownerDrawn.push_back(i);
                continue;
            }
            if (it.flags & MF_SEPARATOR) {
                p.setPen(QColor(200, 200, 200));
                p.drawLine(r.left() + 2, r.center().y(), r.right() - 2, r.center().y());
                continue;
            }
            bool grey = it.flags & (MF_GRAYED | MF_DISABLED);
            if (static_cast<int>(i) == m_hot && !grey)
                p.fillRect(r, QColor(204, 228, 247));
            p.setPen(grey ? QColor(160, 160, 160) : QColor(0, 0, 0));
            QString t = ToQString(it.text);
            // Single ampersands (mnemonic markers) are removed, while a doubled one survives as a
            // literal '&': "Save && E&xit" shows as "Save & Exit".
            t.replace("&&", "\x01").remove('&').replace("\x01", "&");
            // Text after a tab is the accelerator, drawn right-aligned on the same row.
            QString label = t.section('\t', 0, 0), accel = t.section('\t', 1);
            p.drawText(r.adjusted(22, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, label);
            if (!accel.isEmpty())
                p.drawText(r.adjusted(22, 0, -8, 0), Qt::AlignVCenter | Qt::AlignRight, accel);
            if (it.flags & MF_CHECKED)
                p.drawText(QRect(r.left() + 4, r.top(), 16, r.height()), Qt::AlignCenter, QString(QChar(0x2713)));
            if (it.flags & MF_POPUP)
                p.drawText(QRect(r.right() - 14, r.top(), 12, r.height()), Qt::AlignCenter, QString(QChar(0x25B8)));
        }
        // The first painter is ended before a second QPainter is opened on the widget for the
        // owner-drawn rows.
        p.end();
        if (ownerDrawn.empty())
            return;
        // Owner-drawn items: the owner paints them on a DC over this popup.
        QImage image(size(), QImage::Format_RGB32);
        // The off-screen image starts in the popup's background colour, so pixels the owner leaves
        // untouched match the other rows.
        image.fill(QColor(250, 250, 250));
        HDC dc = Platform::CreateImageDC(&image, Platform::GetScreenDpi(), Platform::GetScreenDpi());
        CMenu* was = g_tracking;
        g_tracking = m_menu;
        for (size_t i : ownerDrawn) {
            const HMENU__::Item& it = h->items[i];
            DRAWITEMSTRUCT dis;
            dis.CtlType = ODT_MENU;
            dis.itemID = it.id;
            dis.itemAction = ODA_DRAWENTIRE;
            // The hot row maps to ODS_SELECTED; the grey and checked flags map to ODS_GRAYED and
            // ODS_CHECKED.
            dis.itemState = (static_cast<int>(i) == m_hot ? ODS_SELECTED : 0) |
                            ((it.flags & MF_GRAYED) ? ODS_GRAYED : 0) | ((it.flags & MF_CHECKED) ? ODS_CHECKED : 0);
            dis.hDC = dc;
            QRect r = m_rows[i];
            // RECT right and bottom are exclusive, hence +1 over QRect's inclusive edges.
            dis.rcItem = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
            dis.itemData = it.data;
            Send(m_owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        }
        g_tracking = was;
        Platform::DeleteDC(dc);
        QPainter again(this);
        for (size_t i : ownerDrawn)
            again.drawImage(m_rows[i], image, m_rows[i]);
    }

    void mouseMoveEvent(QMouseEvent* e) override
    {
        // Hovering sets the hot row, or -1 when the pointer is over no row, and repaints only when
        // it changes.
        int hot = RowAt(e->position().toPoint());
        if (hot != m_hot) {
            m_hot = hot;
            update();
        }
    }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // A release outside the popup closes it; a release inside but between rows, such as on the
        // border, does nothing.
        int row = RowAt(e->position().toPoint());
        if (row >= 0)
            Activate(row);
        else if (!rect().contains(e->position().toPoint()))
            close();
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        switch (e->key()) {
        case Qt::Key_Escape: close(); return;
        case Qt::Key_Return:
        case Qt::Key_Enter: Activate(m_hot); return;
        case Qt::Key_Down: Step(1); return;
        case Qt::Key_Up: Step(-1); return;
        default: QWidget::keyPressEvent(e);
        }
    }

private:
    int RowAt(QPoint p) const
    {
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].contains(p))
                return static_cast<int>(i);
        return -1;
    }

    void Step(int d)
    {
        HMENU h = m_menu->m_hMenu;
        int n = Count();
        for (int k = 0; k < n; ++k) {
            // The hot row moves by d with wrap-around, skipping separators. With no hot row, Down
            // lands on row 0 and Up on the last row: for n=4, (-1+1+4)%4=0 and (0-1+4)%4=3.
            // Capping the loop at n tries stops a menu made only of separators from spinning.
            m_hot = ((m_hot < 0 ? (d > 0 ? -1 : 0) : m_hot) + d + n) % n;
            if (!(h->items[static_cast<size_t>(m_hot)].flags & MF_SEPARATOR))
                break;
        }
        update();
    }

    CMenu* m_menu;
    HWND m_owner;
    std::vector<QRect> m_rows;
    int m_hot = -1;
    int m_chosen = -1;
    UINT m_chosenId = 0;
};

} // namespace

CMenu::~CMenu()
{
    // Wrappers made by FromHandle are marked m_ownedByMenu, so only a CMenu that created or
    // attached its handle destroys it.
    if (IsMenu(m_hMenu) && !m_ownedByMenu)
        DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU h)
{
    if (!IsMenu(h))
        return nullptr;
    // An attached CMenu is preferred over a wrapper. Repeated calls return the same object, and
    // the wrapper is made only once.
    if (h->attached)
        return h->attached;
    if (!h->wrapper) {
        h->wrapper = std::make_unique<CMenu>();
        h->wrapper->m_hMenu = h;
        h->wrapper->m_ownedByMenu = true;
    }
    return h->wrapper.get();
}

BOOL CMenu::Attach(HMENU h)
{
    // A CMenu holds at most one handle, so attaching while one is held fails.
    if (!IsMenu(h) || m_hMenu != nullptr)
        return FALSE;
    m_hMenu = h;
    h->attached = this;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    if (IsMenu(h) && h->attached == this)
        h->attached = nullptr;
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::CreateMenu() { return m_hMenu == nullptr && Attach(NewMenu(false)); }
BOOL CMenu::CreatePopupMenu() { return m_hMenu == nullptr && Attach(NewMenu(true)); }

BOOL CMenu::LoadMenu(UINT id)
{
    // Template items come flat, each with a nesting level; stack[k] is the menu that receives
    // level-k items. Each popup pushes its submenu, and resizing to level+1 pops back when the
    // level drops. For levels 0 (popup), 1, 1, 0, the two level-1 items go into the submenu and
    // the last item into the root.
    const Resources::MenuTemplate* t = Resources::FindMenu(id);
    // The checks run before NewMenu, so a failed load creates no handle.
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

BOOL CMenu::DestroyMenu()
{
    // Detaching first unlinks this object, so the free DestroyMenu does not reach back into it
    // through attached.
    HMENU h = Detach();
    return ::DestroyMenu(h);
}

BOOL DestroyMenu(HMENU h)
{
    if (!IsMenu(h))
        return FALSE;
    // The handle leaves the live set before it is deleted, so it fails IsMenu from then on,
    // including while its submenus are destroyed.
    LiveMenus().erase(h);
    if (h->attached)
        h->attached->m_hMenu = nullptr;
    delete h;
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, LPCTSTR text)
{
    if (!IsMenu(m_hMenu))
        return FALSE;
    m_hMenu->items.push_back(MakeItem(flags, idOrPopup, text));
    return TRUE;
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup, LPCTSTR text)
{
    if (!IsMenu(m_hMenu))
        return FALSE;
    HMENU owner = m_hMenu;
    int pos = static_cast<int>(m_hMenu->items.size());
    // Position -1 appends. Otherwise the new item goes before the found one in whichever level
    // holds it, so inserting by ID can land in a submenu.
    if (position != static_cast<UINT>(-1) && !Find(m_hMenu, position, flags, &owner, &pos))
        return FALSE;
    owner->items.insert(owner->items.begin() + pos, MakeItem(flags, idOrPopup, text));
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup, LPCTSTR text)
{
    HMENU__::Item* it = Find(m_hMenu, position, flags);
    if (it == nullptr)
        return FALSE;
    // The old submenu is destroyed unless the new item reuses the same handle.
    HMENU keepSub = it->sub;
    *it = MakeItem(flags, idOrPopup, text);
    if (keepSub && keepSub != it->sub)
        ::DestroyMenu(keepSub);
    return TRUE;
}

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

int CMenu::GetMenuItemCount() const { return IsMenu(m_hMenu) ? static_cast<int>(m_hMenu->items.size()) : -1; }

UINT CMenu::GetMenuItemID(int position) const
{
    if (!IsMenu(m_hMenu) || position < 0 || static_cast<size_t>(position) >= m_hMenu->items.size())
        return 0;
    const HMENU__::Item& it = m_hMenu->items[static_cast<size_t>(position)];
    return (it.flags & MF_POPUP) ? static_cast<UINT>(-1) : (it.flags & MF_SEPARATOR) ? 0 : it.id;
}

CMenu* CMenu::GetSubMenu(int position) const
{
    if (!IsMenu(m_hMenu) || position < 0 || static_cast<size_t>(position) >= m_hMenu->items.size())
        return nullptr;
    return FromHandle(m_hMenu->items[static_cast<size_t>(position)].sub);
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const
{
    const HMENU__::Item* it = Find(m_hMenu, item, flags);
    text = it ? it->text : CString();
    return text.GetLength();
}

UINT CMenu::EnableMenuItem(UINT item, UINT enable)
{
    // enable carries both MF_BYPOSITION for the lookup and the MF_GRAYED/MF_DISABLED bits to set.
    // The previous bits are returned, or -1 if no item is found.
    HMENU__::Item* it = Find(m_hMenu, item, enable);
    if (it == nullptr)
        return static_cast<UINT>(-1);
    UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return old;
}

UINT CMenu::CheckMenuItem(UINT item, UINT check)
{
    // check both selects how to look the item up and gives the new MF_CHECKED bit; the old bit or
    // -1 is returned.
    HMENU__::Item* it = Find(m_hMenu, item, check);
    if (it == nullptr)
        return static_cast<UINT>(-1);
    UINT old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return old;
}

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

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, LPCRECT)
{
    if (!IsMenu(m_hMenu) || m_hMenu->items.empty())
        return FALSE;
    Platform::EnsureGuiApplication();
    HWND owner = wnd ? wnd->m_hWnd : nullptr;
    // Updates of the items' states come first, as the system's WM_INITMENUPOPUP does.
    if (wnd != nullptr && !(flags & TPM_NONOTIFY)) {
        for (size_t i = 0; i < m_hMenu->items.size(); ++i) {
            const HMENU__::Item& it = m_hMenu->items[i];
            if (it.flags & (MF_POPUP | MF_SEPARATOR))
                continue;
            // Each command item gets a CCmdUI carrying its ID, index and this menu, which is
            // passed through DoUpdate on wnd before the popup measures its rows.
            CCmdUI ui;
            ui.m_nID = it.id;
            ui.m_nIndex = static_cast<UINT>(i);
            ui.m_pMenu = this;
            ui.DoUpdate(wnd, FALSE);
        }
    }
    PopupWidget popup(this, owner);
    QSize size = popup.size();
    // The alignment flags shift x by the popup's measured width; y is used as given.
    if (flags & TPM_RIGHTALIGN)
        x -= size.width();
    else if (flags & TPM_CENTERALIGN)
        x -= size.width() / 2;
    popup.move(x, y);
    QEventLoop loop;
    QPointer<PopupWidget> guard(&popup);
    // The event filter ends the nested loop when the popup hides, whatever closed it.
    struct Closer : QObject {
        QEventLoop* loop;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Hide)
                loop->exit(0);
            return false;
        }
    } closer;
    closer.loop = &loop;
    popup.installEventFilter(&closer);
    popup.show();
    CMenu* wasTracking = g_tracking;
    g_tracking = this;
    if (g_trackHook) {
        TrackHook hook = g_trackHook;
        // The zero-time timer runs the hook once the loop is running, so the choice happens inside
        // the same modal flow as a user's.
        QTimer::singleShot(0, &popup, [&popup, hook, this] {
            popup.grab(); // paints, so owner-drawn items have been drawn once
            popup.Activate(hook(this));
            if (popup.isVisible())
                popup.close(); // a grey item or a separator chooses nothing
        });
    }
    // The loop starts only while the popup is shown, since a popup already hidden would never send
    // the Hide event that ends it.
    if (popup.isVisible())
        loop.exec();
    g_tracking = wasTracking;
    popup.removeEventFilter(&closer);
    UINT id = popup.ChosenId();
    // With TPM_RETURNCMD, the chosen ID is returned (0 if nothing was chosen) and no command is
    // sent.
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(id);
    // Otherwise the choice goes to the owner as WM_COMMAND, but only if the owner window still
    // exists.
    if (id != 0 && IsLive(owner))
        Send(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
    return id != 0;
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}

CMenu* CMenu::GetTrackingMenu() { return g_tracking; }

CMenu::TrackHook CMenu::SetTrackHook(TrackHook hook)
{
    // The previous hook is returned so that a caller can put it back.
    TrackHook old = std::move(g_trackHook);
    g_trackHook = std::move(hook);
    return old;
}
