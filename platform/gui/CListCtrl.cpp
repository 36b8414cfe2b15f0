/*
 * Implements a report-style list view on a QTreeWidget that uses only top-level items.
 * ListViewWindow is the window object: MakeWidget builds the tree and connects its Qt signals to
 * parent notifications. The CListCtrl methods find that object through View and act on the tree
 * directly. lastStates holds the selected and focused bits last reported for each row. The quiet
 * flag mutes reporting while rows are inserted or removed, which keeps the indices in lastStates
 * lined up with the tree's rows.
 */
#include "platform/gui/CListCtrl.h"

#include "platform/gui/OwnerDrawDelegate.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {

using namespace Platform::Win;

struct ListViewWindow : HWND__ {
    // Extended style bits as last set by SetExtendedStyle and returned by GetExtendedStyle.
    DWORD extended = 0;
    // True while CListCtrl is adding or removing rows, so ReportStates returns early and the Qt
    // signals those changes fire produce no LVN_ITEMCHANGED.
    bool quiet = false;
    // One LVIS_ value per row as last reported, indexed like the tree's top-level items.
    std::vector<UINT> lastStates;

    bool QtPaints() const override { return true; }
    CWnd* MakeWrapper() override { return new CListCtrl; }
    QTreeWidget* Tree() const { return static_cast<QTreeWidget*>(widget); }

    UINT StateOf(int row) const
    {
        // A missing row has state 0. Otherwise LVIS_SELECTED comes from Qt's selection and
        // LVIS_FOCUSED from the tree's current item.
        QTreeWidgetItem* it = Tree()->topLevelItem(row);
        if (it == nullptr)
            return 0;
        UINT s = it->isSelected() ? LVIS_SELECTED : 0;
        if (Tree()->currentItem() == it)
            s |= LVIS_FOCUSED;
        return s;
    }

    // Tells the parent of every item whose state changed since the last look.
    void ReportStates()
    {
        if (quiet)
            return;
        int n = Tree()->topLevelItemCount();
        // Resizing pads new rows with 0, so a row that is selected before it was ever seen reports
        // an old state of 0.
        lastStates.resize(static_cast<size_t>(n), 0);
        HWND self = this;
        // The parent's handler may destroy the control, so liveness is checked again before each
        // row.
        for (int i = 0; i < n && IsLive(self); ++i) {
            UINT now = StateOf(i);
            UINT before = lastStates[static_cast<size_t>(i)];
            if (now == before)
                continue;
            // The new state is stored before notifying, so a ReportStates call nested inside the
            // handler does not report the same change twice.
            lastStates[static_cast<size_t>(i)] = now;
            NMLISTVIEW nm;
            nm.iItem = i;
            nm.uNewState = now;
            nm.uOldState = before;
            nm.uChanged = LVIF_STATE;
            // The item data set by SetItemData is kept in column 0 under Qt::UserRole.
            nm.lParam = static_cast<LPARAM>(Tree()->topLevelItem(i)->data(0, Qt::UserRole).toULongLong());
            NotifyParent(self, &nm.hdr, LVN_ITEMCHANGED);
        }
    }

    void Activate(QTreeWidgetItem* item, int column, UINT code)
    {
        NMITEMACTIVATE nm;
        // A null item gives iItem -1.
        nm.iItem = item ? Tree()->indexOfTopLevelItem(item) : -1;
        nm.iSubItem = column;
        NotifyParent(this, &nm.hdr, code);
    }

    QWidget* MakeWidget(QWidget* parentWidget) override
    {
        // The tree starts with zero columns. InsertColumn adds columns, and InsertItem adds one if
        // none exist.
        auto* tree = new WndWidget<QTreeWidget>(this, parentWidget);
        tree->setRootIsDecorated(false);
        tree->setUniformRowHeights(true);
        tree->setColumnCount(0);
        tree->setAllColumnsShowFocus(true);
        tree->setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
        tree->setHeaderHidden((style & LVS_NOCOLUMNHEADER) != 0);
        tree->header()->setSectionsClickable(!(style & LVS_NOSORTHEADER));
        tree->header()->setStretchLastSection(false);
        tree->setFrameStyle((style & WS_BORDER) || (exStyle & WS_EX_CLIENTEDGE) ? QFrame::StyledPanel : QFrame::NoFrame);
        // The lambdas capture the handle, not a pointer they would use blindly, and check IsLive
        // first. Signals that arrive after the window is gone therefore do nothing.
        HWND self = this;
        // Selection changes and current-item changes both rescan every row, because one Qt signal
        // can change the state of several items.
        QObject::connect(tree, &QTreeWidget::itemSelectionChanged, tree, [self] {
            if (IsLive(self))
                static_cast<ListViewWindow*>(self)->ReportStates();
        });
        QObject::connect(tree, &QTreeWidget::currentItemChanged, tree, [self](QTreeWidgetItem*, QTreeWidgetItem*) {
            if (IsLive(self))
                static_cast<ListViewWindow*>(self)->ReportStates();
        });
        QObject::connect(tree, &QTreeWidget::itemClicked, tree, [self](QTreeWidgetItem* it, int col) {
            if (IsLive(self))
                static_cast<ListViewWindow*>(self)->Activate(it, col, NM_CLICK);
        });
        QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [self](QTreeWidgetItem* it, int col) {
            if (IsLive(self))
                static_cast<ListViewWindow*>(self)->Activate(it, col, NM_DBLCLK);
        });
        // Column clicks reach the parent only when the header is clickable, which means
        // LVS_NOSORTHEADER was not set above.
        QObject::connect(tree->header(), &QHeaderView::sectionClicked, tree, [self](int col) {
            if (!IsLive(self))
                return;
            NMLISTVIEW nm;
            nm.iItem = -1;
            nm.iSubItem = col;
            NotifyParent(self, &nm.hdr, LVN_COLUMNCLICK);
        });
        if (style & LVS_OWNERDRAWFIXED) {
            // With LVS_OWNERDRAWFIXED, a delegate paints whole rows through the owner-draw path
            // with ODT_LISTVIEW.
            auto* d = new OwnerDrawDelegate(this, ODT_LISTVIEW, tree);
            d->wholeRow = true;
            tree->setItemDelegate(d);
        }
        return tree;
    }
};

// Returns null for a dead or null handle, so each CListCtrl method below returns its failure value
// when there is no window.
ListViewWindow* View(HWND h) { return IsLive(h) ? static_cast<ListViewWindow*>(h) : nullptr; }

} // namespace

// Allocates the ListViewWindow that stands behind a list-view handle.
HWND__* Platform::Win::NewListViewWindow() { return new ListViewWindow; }

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_LISTVIEW, "", style, rect, parent, id);
}

int CListCtrl::InsertColumn(int column, LPCTSTR heading, int format, int width, int)
{
    // The whole header is rebuilt. Titles, widths and alignments are copied out, the new column's
    // entries are inserted, the column count grows, each row's texts shift right, and everything
    // is applied again. A column past the end is clamped, so with 2 columns, column 5 becomes 2
    // and 2 is returned.
    ListViewWindow* v = View(m_hWnd);
    if (v == nullptr || column < 0)
        return -1;
    QTreeWidget* t = v->Tree();
    int n = t->columnCount();
    column = std::min(column, n);
    QTreeWidgetItem* header = t->headerItem();
    QStringList titles;
    std::vector<int> widths;
    std::vector<Qt::Alignment> aligns;
    for (int i = 0; i < n; ++i) {
        titles << header->text(i);
        widths.push_back(t->columnWidth(i));
        aligns.push_back(Qt::Alignment(header->textAlignment(i)));
    }
    titles.insert(column, Platform::ToQString(heading ? heading : ""));
    Qt::Alignment a = format == LVCFMT_RIGHT ? Qt::AlignRight : format == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
    // A negative width, such as the default -1, means 100 pixels.
    widths.insert(widths.begin() + column, width < 0 ? 100 : width);
    // AlignVCenter is always added. The same alignment is also set on each row's new cell so that
    // cells follow their header.
    aligns.insert(aligns.begin() + column, a | Qt::AlignVCenter);
    t->setColumnCount(n + 1);
    // Existing items move their texts right of the new column.
    for (int r = 0; r < t->topLevelItemCount(); ++r) {
        QTreeWidgetItem* it = t->topLevelItem(r);
        // The loop walks from the right so that each text is copied before it is overwritten. With
        // n=3 and column 1, c=3 takes text 2, then c=2 takes text 1.
        for (int c = n; c > column; --c) {
            it->setText(c, it->text(c - 1));
            it->setTextAlignment(c, Qt::Alignment(it->textAlignment(c - 1)));
        }
        it->setText(column, QString());
        it->setTextAlignment(column, aligns[static_cast<size_t>(column)]);
    }
    // setHeaderLabels replaces the header texts, so the widths and alignments are applied after
    // it.
    t->setHeaderLabels(titles);
    for (int i = 0; i <= n; ++i) {
        t->setColumnWidth(i, widths[static_cast<size_t>(i)]);
        header->setTextAlignment(i, aligns[static_cast<size_t>(i)]);
    }
    return column;
}

BOOL CListCtrl::DeleteColumn(int column)
{
    ListViewWindow* v = View(m_hWnd);
    // Row texts shift left over the removed column and the titles are rebuilt without it;
    // setColumnCount then drops the last column.
    if (v == nullptr || column < 0 || column >= v->Tree()->columnCount())
        return FALSE;
    QTreeWidget* t = v->Tree();
    int n = t->columnCount();
    QStringList titles;
    for (int i = 0; i < n; ++i)
        if (i != column)
            titles << t->headerItem()->text(i);
    for (int r = 0; r < t->topLevelItemCount(); ++r) {
        QTreeWidgetItem* it = t->topLevelItem(r);
        for (int c = column; c + 1 < n; ++c)
            it->setText(c, it->text(c + 1));
    }
    t->setColumnCount(n - 1);
    t->setHeaderLabels(titles);
    return TRUE;
}

int CListCtrl::GetColumnCount() const
{
    ListViewWindow* v = View(m_hWnd);
    return v ? v->Tree()->columnCount() : 0;
}

BOOL CListCtrl::SetColumnWidth(int column, int width)
{
    ListViewWindow* v = View(m_hWnd);
    if (v == nullptr || column < 0 || column >= v->Tree()->columnCount())
        return FALSE;
    v->Tree()->setColumnWidth(column, std::max(width, 0));
    return TRUE;
}

int CListCtrl::GetColumnWidth(int column) const
{
    ListViewWindow* v = View(m_hWnd);
    return v && column >= 0 && column < v->Tree()->columnCount() ? v->Tree()->columnWidth(column) : 0;
}

int CListCtrl::InsertItem(int item, LPCTSTR text)
{
    ListViewWindow* v = View(m_hWnd);
    if (v == nullptr)
        return -1;
    QTreeWidget* t = v->Tree();
    // An item needs a column to hold its text, so an empty list gets one untitled column.
    if (t->columnCount() == 0)
        t->setColumnCount(1);
    int n = t->topLevelItemCount();
    // Positions out of range append: -1 or 99 on a 3-row list both insert at row 3.
    if (item < 0 || item > n)
        item = n;
    auto* it = new QTreeWidgetItem;
    it->setText(0, Platform::ToQString(text ? text : ""));
    // Item data starts at 0, so GetItemData on a new row returns 0.
    it->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(0));
    for (int c = 0; c < t->columnCount(); ++c)
        it->setTextAlignment(c, Qt::Alignment(t->headerItem()->textAlignment(c)));
    // Muting keeps ReportStates from resizing lastStates before the matching slot has been
    // inserted at the same index.
    v->quiet = true;
    t->insertTopLevelItem(item, it);
    // min guards against lastStates being shorter than the tree, since it only grows when
    // ReportStates runs.
    v->lastStates.insert(v->lastStates.begin() + std::min<size_t>(static_cast<size_t>(item), v->lastStates.size()), 0);
    v->quiet = false;
    return item;
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCTSTR text)
{
    ListViewWindow* v = View(m_hWnd);
    QTreeWidgetItem* it = v ? v->Tree()->topLevelItem(item) : nullptr;
    // Sub-item 0 is accepted even when the tree has no columns, through max(1, ...).
    if (it == nullptr || subItem < 0 || subItem >= std::max(1, v->Tree()->columnCount()))
        return FALSE;
    it->setText(subItem, Platform::ToQString(text ? text : ""));
    return TRUE;
}

CString CListCtrl::GetItemText(int item, int subItem) const
{
    ListViewWindow* v = View(m_hWnd);
    QTreeWidgetItem* it = v ? v->Tree()->topLevelItem(item) : nullptr;
    return it ? Platform::FromQString(it->text(subItem)) : CString();
}

int CListCtrl::GetItemCount() const
{
    ListViewWindow* v = View(m_hWnd);
    return v ? v->Tree()->topLevelItemCount() : 0;
}

BOOL CListCtrl::DeleteItem(int item)
{
    ListViewWindow* v = View(m_hWnd);
    if (v == nullptr || item < 0 || item >= v->Tree()->topLevelItemCount())
        return FALSE;
    v->quiet = true;
    // takeTopLevelItem detaches the item without freeing it, so it is deleted here.
    delete v->Tree()->takeTopLevelItem(item);
    if (static_cast<size_t>(item) < v->lastStates.size())
        v->lastStates.erase(v->lastStates.begin() + item);
    v->quiet = false;
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems()
{
    ListViewWindow* v = View(m_hWnd);
    if (v == nullptr)
        return FALSE;
    v->quiet = true;
    v->Tree()->clear();
    v->lastStates.clear();
    v->quiet = false;
    return TRUE;
}

int CListCtrl::GetNextItem(int start, UINT flags) const
{
    ListViewWindow* v = View(m_hWnd);
    if (v == nullptr)
        return -1;
    int n = v->Tree()->topLevelItemCount();
    // The search starts after start, so -1 or any negative value scans from row 0. With neither
    // flag, any row matches: GetNextItem(-1, 0) returns 0 on a non-empty list.
    for (int i = std::max(start + 1, 0); i < n; ++i) {
        UINT s = v->StateOf(i);
        if ((flags & LVNI_SELECTED) && !(s & LVIS_SELECTED))
            continue;
        if ((flags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED))
            continue;
        return i;
    }
    return -1;
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask)
{
    ListViewWindow* v = View(m_hWnd);
    if (v == nullptr)
        return FALSE;
    QTreeWidget* t = v->Tree();
    int first = item, last = item;
    // Item -1 applies the state to every row, and on an empty list it does nothing and returns
    // TRUE. A single item outside the list returns FALSE.
    if (item == -1) {
        first = 0;
        last = t->topLevelItemCount() - 1;
    }
    for (int i = first; i <= last; ++i) {
        QTreeWidgetItem* it = t->topLevelItem(i);
        if (it == nullptr)
            return FALSE;
        if (mask & LVIS_FOCUSED) {
            if (state & LVIS_FOCUSED)
                t->setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
            else if (t->currentItem() == it)
                t->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
        }
        if (mask & LVIS_SELECTED)
            it->setSelected((state & LVIS_SELECTED) != 0);
    }
    return TRUE;
}

UINT CListCtrl::GetItemState(int item, UINT mask) const
{
    ListViewWindow* v = View(m_hWnd);
    // StateOf gives 0 for a missing row, so an invalid item yields 0 whatever the mask.
    return v ? v->StateOf(item) & mask : 0;
}

UINT CListCtrl::GetSelectedCount() const
{
    ListViewWindow* v = View(m_hWnd);
    return v ? static_cast<UINT>(v->Tree()->selectedItems().size()) : 0;
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data)
{
    ListViewWindow* v = View(m_hWnd);
    QTreeWidgetItem* it = v ? v->Tree()->topLevelItem(item) : nullptr;
    if (it == nullptr)
        return FALSE;
    it->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(data));
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int item) const
{
    ListViewWindow* v = View(m_hWnd);
    QTreeWidgetItem* it = v ? v->Tree()->topLevelItem(item) : nullptr;
    return it ? static_cast<DWORD_PTR>(it->data(0, Qt::UserRole).toULongLong()) : 0;
}

BOOL CListCtrl::EnsureVisible(int item, BOOL)
{
    ListViewWindow* v = View(m_hWnd);
    QTreeWidgetItem* it = v ? v->Tree()->topLevelItem(item) : nullptr;
    if (it == nullptr)
        return FALSE;
    v->Tree()->scrollToItem(it);
    return TRUE;
}

DWORD CListCtrl::SetExtendedStyle(DWORD exStyle)
{
    ListViewWindow* v = View(m_hWnd);
    if (v == nullptr)
        return 0;
    DWORD old = v->extended;
    v->extended = exStyle;
    return old;
}

DWORD CListCtrl::GetExtendedStyle() const
{
    ListViewWindow* v = View(m_hWnd);
    return v ? v->extended : 0;
}

BOOL CListCtrl::GetItemRect(int item, LPRECT rect, UINT) const
{
    ListViewWindow* v = View(m_hWnd);
    QTreeWidgetItem* it = v ? v->Tree()->topLevelItem(item) : nullptr;
    if (it == nullptr || rect == nullptr)
        return FALSE;
    // visualItemRect is in viewport coordinates, so the viewport's offset is added. Right and
    // bottom get +1 because QRect edges are inclusive while RECT's are exclusive.
    QRect r = v->Tree()->visualItemRect(it);
    QPoint o = v->Tree()->viewport()->pos();
    *rect = RECT{r.left() + o.x(), r.top() + o.y(), r.right() + 1 + o.x(), r.bottom() + 1 + o.y()};
    return TRUE;
}
