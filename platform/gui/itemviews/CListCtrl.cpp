/*
 * The report-mode list view on a QTableView over a ReportModel, with its SysHeader32 header window
 * and the CListCtrl front. CListCtrl calls become LVM_ messages; ListViewWindow::ClassProc passes
 * them to ListMessage, which edits the model, the view's selection model and the header. The
 * view's input and Qt's selection, current-index, header and scroll-bar signals flow back to the
 * parent as notifications. Selection and focus changes are gathered in ChangeBatch scopes and told
 * once per row, while the quiet flag keeps structural changes untold. Held model changes are shown
 * to the view before any message that needs every row.
 */
#include "platform/gui/itemviews/CListCtrl.h"

#include "platform/gui/itemviews/OwnerDrawDelegate_p.h"
#include "platform/gui/itemviews/ReportModel.h"
#include "platform/gui/painting/CDC.h"
#include "platform/gui/widgets/CScrollBar.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>
#include <unordered_map>
#include <vector>

namespace {

using namespace Platform::Win;

// The class registered for the header window on first need; Header() creates the window by this
// name.
constexpr char kHeaderClass[] = "SysHeader32";

struct ListViewWindow;
ListViewWindow* View(HWND h);

// A flag set for the life of a scope and restored after it.
class FlagScope {
public:
    // The old value is remembered so nested scopes restore it: an inner scope ending does not
    // clear a flag an outer one still holds.
    explicit FlagScope(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~FlagScope() { m_flag = m_was; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

// The table the list shows: Qt's own view on our model, with the list's input
// turned into its notifications and owner-drawn rows painted one call per row.
class ReportView final : public WndWidget<QTableView> {
public:
    ReportView(HWND h, QWidget* parent) : WndWidget<QTableView>(h, parent) {}
    // Brings the scroll ranges up to date with the model before a geometry question
    // (Qt itself lays out later, from the event loop).
    void SyncGeometry()
    {
        // Only a stale layout costs updateGeometries, so repeated geometry questions between model
        // changes stay cheap.
        if (m_layoutStale) {
            m_layoutStale = false;
            updateGeometries();
        }
    }
    // Called on the model's row, column, reset and layout signals, on section resizes and on
    // WM_SIZE; the next SyncGeometry then recomputes.
    void LayoutStale() { m_layoutStale = true; }
    int ContentWidth(int column) const { return sizeHintForColumn(column); }

protected:
    // Whatever reaches the view from Qt sees every row the list holds.
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void PaintOwnerRows(QPaintEvent* e);
    // Set by a double click, so the release that follows tells no NM_CLICK.
    bool m_skipNextClick = false;
    // The buttons pressed on the rows: a release whose press the list kept from the view is no click.
    Qt::MouseButtons m_pressed;
    // Starts stale, so the first geometry question lays the view out.
    bool m_layoutStale = true;
};

// Watches the header's own mouse presses, which tell a divider drag from a resize by the program.
class HeaderWatch : public QObject {
public:
    HeaderWatch(HWND list, QObject* parent) : QObject(parent), m_list(list) {}
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    HWND m_list;
};

// The pointer over the rows reaches the list as over any window: WM_SETCURSOR,
// the mouse messages in the list's client coordinates, and the wheel. The view
// selects, tells NM_CLICK and scrolls only when the list leaves the message to
// the default processing.
class ViewportInput : public QObject {
public:
    ViewportInput(HWND list, QTableView* view) : QObject(view), m_list(list), m_view(view) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // A list that is gone leaves the event to normal processing.
        if (!IsLive(m_list))
            return QObject::eventFilter(watched, e);
        switch (e->type()) {
        // The wheel goes to the list unchanged; a true result from HandleEvent keeps it from the
        // viewport.
        case QEvent::Wheel: return HandleEvent(m_list, e);
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            // The position moves from viewport to table coordinates, which are the list's client
            // coordinates; the rest of the event and its timestamp are copied.
            QMouseEvent inList(me->type(), m_view->viewport()->mapTo(m_view, me->position()), me->scenePosition(),
                               me->globalPosition(), me->button(), me->buttons(), me->modifiers(), me->pointingDevice());
            inList.setTimestamp(me->timestamp());
            return HandleEvent(m_list, &inList);
        }
        default: return QObject::eventFilter(watched, e);
        }
    }

private:
    HWND m_list;
    QTableView* m_view;
};

// The header's window: the list's QHeaderView does the work; this names it for
// notifications and answers the header's messages.
struct HeaderWindow : HWND__ {
    CWnd* MakeWrapper() override { return new CHeaderCtrl; }
    QWidget* MakeWidget(QWidget* parentWidget) override
    {
        // A hidden placeholder: what the user sees is the table's own horizontal header.
        auto* w = new QWidget(parentWidget);
        w->hide();
        return w;
    }
    QHeaderView* Header() const
    {
        // Null when the list is gone or its widget is no QTableView; every header message then
        // answers 0.
        auto* table = IsLive(parent) ? qobject_cast<QTableView*>(parent->widget) : nullptr;
        return table ? table->horizontalHeader() : nullptr;
    }
    LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
};

HWND__* NewHeaderWindow() { return new HeaderWindow; }

struct ListViewWindow : HWND__ {
    // Made in MakeWidget with the view as its QObject parent.
    ReportModel* model = nullptr;
    // The LVS_EX_ bits, changed only through LVM_SETEXTENDEDLISTVIEWSTYLE.
    DWORD extended = 0;
    // The image lists and their handles when set: a list whose handle is gone is not touched.
    CImageList* images[3] = {nullptr, nullptr, nullptr};
    HIMAGELIST imageHandles[3] = {nullptr, nullptr, nullptr};
    std::map<int, QPixmap> pixmaps; // of the small images, made when first shown
    // The image count the cache was built for; a different count clears the cache.
    int pixmapsOfCount = 0;
    // Made on first need and made again if it has been destroyed.
    HWND header = nullptr;
    // The row of the last press without Shift, or the value LVM_SETSELECTIONMARK gave; -1 after
    // LVM_DELETEALLITEMS.
    int selectionMark = -1;
    // Whether the parent has been asked WM_MEASUREITEM; it is asked only once per list.
    bool measured = false;
    // Selection and focus changes are gathered while one user action or call runs,
    // then told once per row whose state differs from before.
    int batchDepth = 0;
    // Rows in the order first touched; touchedBefore holds each row's state from its first touch
    // in the batch.
    std::vector<int> touchedOrder;
    std::unordered_map<int, UINT> touchedBefore;
    QPersistentModelIndex focusTold; // moves with its row through inserts, deletes and sorts
    bool quiet = false;       // structural changes: the list tells nothing
    // Set while the list sends itself a scroll report, so its own WM_HSCROLL/WM_VSCROLL handler
    // does not scroll again.
    bool scrollReport = false; // WM_HSCROLL/WM_VSCROLL we send ourselves
    // The slider action last triggered on each bar, used up by the next value change to pick the
    // SB_ code; -1 gives SB_THUMBPOSITION.
    int pendingHAction = -1, pendingVAction = -1;
    // Divider drags.
    bool headerPressed = false, tracking = false, trackVetoed = false, resizingBack = false;
    // The section the drag began on, which HDN_ENDTRACK reports.
    int trackSection = -1;
    // Owner-drawn rows whose selection changed since they were last painted.
    std::vector<int> selectChanged;
    // The header's sort arrow (HDF_SORTUP or HDF_SORTDOWN on one item): the
    // column, -1 for none, and its direction. Qt's header draws it, but the list
    // alone decides where it is: a click flips Qt's own indicator, never ours.
    int sortArrowColumn = -1;
    int sortArrowFormat = 0;
    // Guards ApplySortArrow against re-entry from sortIndicatorChanged, which its own
    // setSortIndicator emits.
    bool applyingSortArrow = false;

    bool QtPaints() const override { return true; }
    CWnd* MakeWrapper() override { return new CListCtrl; }
    // The ReportView MakeWidget made; null before it.
    ReportView* Table() const { return static_cast<ReportView*>(widget); }
    bool OwnerDrawn() const { return (style & LVS_OWNERDRAWFIXED) != 0; }
    int Rows() const { return model->RowCount(); }
    QPoint ViewportOrigin() const { return Table()->viewport()->geometry().topLeft(); }
    // Column 0 stands for the whole row in selection and focus questions.
    QModelIndex Index(int row) const { return model->index(row, 0); }

    class ChangeBatch {
    public:
        // Counts itself into batchDepth and holds the list by handle, so a list destroyed in
        // between is noticed.
        explicit ChangeBatch(ListViewWindow* v) : m_self(v) { ++v->batchDepth; }
        ~ChangeBatch()
        {
            // A list destroyed inside the batch is not touched, not even to lower its depth.
            if (!IsLive(m_self))
                return;
            auto* v = static_cast<ListViewWindow*>(m_self);
            if (--v->batchDepth == 0)
                v->TellChanges();
        }
        ChangeBatch(const ChangeBatch&) = delete;
        ChangeBatch& operator=(const ChangeBatch&) = delete;

    private:
        HWND m_self;
    };

    bool IsSelected(int row) const
    {
        QItemSelectionModel* s = Table()->selectionModel();
        // With no columns no index is valid, so no row counts as selected.
        return s != nullptr && model->ColumnCount() > 0 && s->isSelected(Index(row));
    }
    int FocusedRow() const
    {
        QItemSelectionModel* s = Table()->selectionModel();
        return s && s->currentIndex().isValid() ? s->currentIndex().row() : -1;
    }
    UINT StateOf(int row) const
    {
        // Rows out of range, -1 among them, have no state.
        if (row < 0 || row >= Rows())
            return 0;
        // The model's own bits, such as the state image, plus selection and focus as the view has
        // them.
        UINT s = model->RowState(row);
        if (IsSelected(row))
            s |= LVIS_SELECTED;
        if (FocusedRow() == row)
            s |= LVIS_FOCUSED;
        return s;
    }

    void Touch(int row, UINT before)
    {
        // While quiet is set (inserts, deletes, sorts, column changes) nothing is recorded or
        // told.
        if (quiet || row < 0)
            return;
        // A list that is not painted forgets them: those rows are then drawn entire.
        if (OwnerDrawn() && ((before ^ StateOf(row)) & LVIS_SELECTED) && selectChanged.size() < 4096)
            selectChanged.push_back(row);
        // Outside any batch a one-row batch is opened and the touch replayed in it, so the row is
        // told as soon as that batch closes.
        if (batchDepth == 0) {
            ChangeBatch batch(this);
            Touch(row, before);
            return;
        }
        // Only the first touch records the before state; a row selected and then deselected in one
        // batch ends where it began and is told nothing.
        if (touchedBefore.emplace(row, before).second)
            touchedOrder.push_back(row);
    }

    void TellChanges()
    {
        // The lists are taken out before telling, so touches caused by a parent's handling start a
        // fresh set.
        std::vector<int> order = std::move(touchedOrder);
        std::unordered_map<int, UINT> before = std::move(touchedBefore);
        // Moved-from containers are only valid but unspecified, hence the explicit clears.
        touchedOrder.clear();
        touchedBefore.clear();
        // The handle is kept to notice a parent that destroys the list from inside a notification.
        HWND self = this;
        // Rows that lost the selection or the focus go first, as when the selection moves.
        for (int pass = 0; pass < 2; ++pass)
            for (int row : order) {
                if (!IsLive(self))
                    return;
                // Every row in order has an entry in before, so operator[] inserts nothing.
                UINT was = before[row];
                UINT now = StateOf(row);
                bool lost = (was & ~now & (LVIS_SELECTED | LVIS_FOCUSED)) != 0;
                // Rows whose state ended where it began are skipped in both passes.
                if (now == was || lost != (pass == 0))
                    continue;
                NMLISTVIEW nm;
                nm.iItem = row;
                nm.uNewState = now;
                nm.uOldState = was;
                nm.uChanged = LVIF_STATE;
                nm.lParam = model->RowData(row);
                NotifyParent(self, &nm.hdr, LVN_ITEMCHANGED);
            }
    }

    // Qt moves the current index before it tells the selection, so the state a row
    // had is built from the focus the parent was last told of, not from the view.
    UINT StateBefore(int row, bool selected) const
    {
        // focusTold is a persistent index, so after inserts, deletes or sorts it still names the
        // row that had the focus.
        bool focused = focusTold.isValid() && focusTold.row() == row;
        return model->RowState(row) | (selected ? LVIS_SELECTED : 0u) | (focused ? LVIS_FOCUSED : 0u);
    }

    void SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
    {
        // Deselected rows were selected before the change, and newly selected rows were not.
        for (const QItemSelectionRange& r : deselected)
            for (int row = r.top(); row <= r.bottom(); ++row)
                Touch(row, StateBefore(row, true));
        for (const QItemSelectionRange& r : selected)
            for (int row = r.top(); row <= r.bottom(); ++row)
                Touch(row, StateBefore(row, false));
    }

    void CurrentChanged(const QModelIndex& now, const QModelIndex& previous)
    {
        // Both rows keep their present selection in the before state; a row the selection already
        // touched in this batch keeps its first record.
        if (previous.isValid())
            Touch(previous.row(), StateBefore(previous.row(), IsSelected(previous.row())));
        if (now.isValid())
            Touch(now.row(), StateBefore(now.row(), IsSelected(now.row())));
        // Recorded after the touches, so StateBefore above still saw the previous focus.
        focusTold = now;
    }

    // Owner data: the parent fills the cell through LVN_GETDISPINFO.
    void AskOwner(int row, int column, bool wantImage, ReportModel::Cell* cell)
    {
        // Zeroed, so text the parent leaves unfilled reads as empty.
        char buffer[1024] = {};
        NMLVDISPINFO di;
        di.item.mask = LVIF_TEXT | (wantImage ? LVIF_IMAGE : 0u);
        di.item.iItem = row;
        di.item.iSubItem = column;
        di.item.pszText = buffer;
        di.item.cchTextMax = static_cast<int>(sizeof buffer);
        // -1 stands for no image unless the parent sets one.
        di.item.iImage = -1;
        NotifyParent(this, &di.hdr, LVN_GETDISPINFO);
        // The parent may fill the buffer or point at text of its own.
        if (di.item.pszText != nullptr && di.item.pszText != LPSTR_TEXTCALLBACK) {
            const char* t = di.item.pszText;
            // In the list's own buffer the length stops one short of its size, so unterminated
            // text is cut there; text of the parent's own is read to its terminator.
            size_t len = t == buffer ? strnlen(buffer, sizeof buffer - 1) : std::strlen(t);
            cell->text = CString(t, static_cast<int>(len));
        }
        // A cell asked without an image gets -1 whatever the parent wrote.
        cell->image = wantImage ? di.item.iImage : -1;
    }

    CImageList* SmallImages(CSize* size = nullptr) const
    {
        int cx = 0, cy = 0;
        // No small image list, or a handle whose icon size cannot be read, counts as none.
        if (images[LVSIL_SMALL] == nullptr || !ImageList_GetIconSize(imageHandles[LVSIL_SMALL], &cx, &cy))
            return nullptr;
        if (size != nullptr)
            *size = CSize(cx, cy);
        return images[LVSIL_SMALL];
    }

    QPixmap ImagePixmap(int image)
    {
        CSize size;
        CImageList* list = SmallImages(&size);
        int count = list ? ImageList_GetImageCount(imageHandles[LVSIL_SMALL]) : 0;
        if (list == nullptr || image < 0 || image >= count)
            return {};
        // Images added since are drawn afresh.
        if (count != pixmapsOfCount) {
            pixmaps.clear();
            pixmapsOfCount = count;
        }
        auto it = pixmaps.find(image);
        if (it != pixmaps.end())
            return it->second;
        // At least 1×1, so a zero-sized icon still gives a valid image; transparent, so
        // ILD_TRANSPARENT leaves the background clear.
        QImage pixels(std::max<int>(size.cx, 1), std::max<int>(size.cy, 1), QImage::Format_ARGB32_Premultiplied);
        pixels.fill(Qt::transparent);
        // If no DC can be made, the transparent pixmap is still cached.
        if (HDC dc = Platform::CreateImageDC(&pixels, 0, 0)) {
            list->Draw(CDC::FromHandle(dc), image, POINT{0, 0}, ILD_TRANSPARENT);
            Platform::DeleteDC(dc);
        }
        return pixmaps[image] = QPixmap::fromImage(pixels);
    }

    void ImagesChanged()
    {
        // The cache is dropped on every image-list change and every change of
        // LVS_EX_SUBITEMIMAGES.
        pixmaps.clear();
        HWND self = this;
        ReportModel::ImageSource source;
        if (SmallImages() != nullptr)
            source = [self](int image) {
                return IsLive(self) ? static_cast<ListViewWindow*>(self)->ImagePixmap(image) : QPixmap();
            };
        model->SetImages(source, (extended & LVS_EX_SUBITEMIMAGES) ? ReportModel::SubItemImages::Shown
                                                                   : ReportModel::SubItemImages::Hidden);
        // The row height depends on the small images' height.
        UpdateRowHeight();
    }

    bool CheckBoxes() const { return (extended & LVS_EX_CHECKBOXES) != 0; }
    // The room of the check box left of column 0's image: the state image list's
    // width when the program gave one, else a small icon's.
    int StateImageWidth() const
    {
        if (!CheckBoxes())
            return 0;
        int cx = 0, cy = 0;
        if (images[LVSIL_STATE] != nullptr && ImageList_GetIconSize(imageHandles[LVSIL_STATE], &cx, &cy) && cx > 0)
            return cx;
        // 16 when there is no usable state image list.
        return 16;
    }
    // A check box toggles between its two state images, as the user's click does.
    void ToggleCheck(int row)
    {
        // Owner-data rows keep no state here, so they are not toggled.
        if (row < 0 || row >= Rows() || model->IsOwnerData())
            return;
        // State image 2 counts as checked and 1 as unchecked; any other index is taken as
        // unchecked and becomes checked.
        const bool checked = (model->RowState(row) & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
        // SetState tells the parent LVN_ITEMCHANGED for the new box.
        SetState(row, INDEXTOSTATEIMAGEMASK(checked ? 1 : 2), LVIS_STATEIMAGEMASK);
    }
    void CheckBoxesChanged()
    {
        model->SetCheckBoxes(CheckBoxes());
        if (!CheckBoxes() || model->IsOwnerData())
            return;
        // Rows without a state image get the unchecked box.
        FlagScope q(quiet);
        for (int r = 0; r < Rows(); ++r)
            if ((model->RowState(r) & LVIS_STATEIMAGEMASK) == 0)
                model->SetRowState(r, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK);
    }

    int ImageWidth() const
    {
        CSize size;
        return SmallImages(&size) ? static_cast<int>(size.cx) : 0;
    }

    void UpdateRowHeight()
    {
        int height = 0;
        if (OwnerDrawn()) {
            // The parent is asked once and only while it is live; later calls reuse
            // measuredHeight.
            if (!measured && IsLive(parent)) {
                measured = true;
                MEASUREITEMSTRUCT mis;
                mis.CtlType = ODT_LISTVIEW;
                mis.CtlID = static_cast<UINT>(id);
                // The proposal is the font's height plus 4, which the parent may change.
                mis.itemHeight = static_cast<UINT>(QFontMetrics(FontOf(this)).height() + 4);
                HWND self = this;
                Send(parent, WM_MEASUREITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&mis));
                // The parent may destroy the list while handling WM_MEASUREITEM.
                if (!IsLive(self))
                    return;
                measuredHeight = static_cast<int>(mis.itemHeight);
            }
            height = measuredHeight;
        }
        // Not owner-drawn, or a parent answering 0: the taller of font and small image, plus 4; a
        // 13-pixel font with 16-pixel images gives 20.
        if (height <= 0) {
            CSize size;
            int image = SmallImages(&size) ? static_cast<int>(size.cy) : 0;
            height = std::max(QFontMetrics(FontOf(this)).height(), image) + 4;
        }
        QHeaderView* rows = Table()->verticalHeader();
        // A minimum of 1, so a small measured height is not raised to Qt's default minimum section
        // size.
        rows->setMinimumSectionSize(1);
        rows->setDefaultSectionSize(height);
        // The scroll ranges follow at the next SyncGeometry.
        Table()->LayoutStale();
    }
    int measuredHeight = 0;

    int RowHeight() const { return Table()->verticalHeader()->defaultSectionSize(); }

    void ApplySortArrow()
    {
        if (applyingSortArrow)
            return;
        FlagScope busy(applyingSortArrow);
        QHeaderView* h = Table()->horizontalHeader();
        // An arrow column past the last column hides the arrow.
        const bool shown = sortArrowColumn >= 0 && sortArrowColumn < model->ColumnCount();
        // Qt names its orders by the rows, its styles draw ascending as an arrow
        // pointing down; Windows points the arrow up for ascending.
        const Qt::SortOrder order = sortArrowFormat == HDF_SORTUP ? Qt::DescendingOrder : Qt::AscendingOrder;
        if (h->isSortIndicatorShown() != shown)
            h->setSortIndicatorShown(shown);
        // Only what differs is set, so a header that already matches emits no
        // sortIndicatorChanged.
        if (h->sortIndicatorSection() != (shown ? sortArrowColumn : -1) || h->sortIndicatorOrder() != order)
            h->setSortIndicator(shown ? sortArrowColumn : -1, order);
    }
    // Only the arrow's column reports sort bits.
    int SortBitsOf(int column) const { return column == sortArrowColumn ? sortArrowFormat : 0; }
    void SetSortBits(int column, int format)
    {
        // Both bits or neither clears the arrow only from this column: SORTUP with SORTDOWN on the
        // arrow's column removes it, and on another column leaves it where it is.
        const int bits = format & (HDF_SORTUP | HDF_SORTDOWN);
        if (bits == HDF_SORTUP || bits == HDF_SORTDOWN) {
            sortArrowColumn = column;
            sortArrowFormat = bits;
        } else if (column == sortArrowColumn) {
            sortArrowColumn = -1;
            sortArrowFormat = 0;
        }
        ApplySortArrow();
    }

    // Qt's grid keeps a pixel at the right and bottom of each cell out of the
    // cell's rectangle and so out of the repaint when a row's selection or focus
    // changes. Owner-drawn rows fill that pixel too and draw no grid of Qt's, so
    // there the grid stays off or the old row keeps a stale edge.
    void ApplyGrid() { Table()->setShowGrid((extended & LVS_EX_GRIDLINES) != 0 && !OwnerDrawn()); }

    // The rectangles of an item in client coordinates.
    QRect RowRect(int row) const
    {
        // The viewport origin turns viewport positions into client coordinates, past the frame and
        // the header.
        QPoint o = ViewportOrigin();
        int x = Table()->columnViewportPosition(0);
        // With no columns there is no column position, so x follows the horizontal scroll.
        if (model->ColumnCount() == 0)
            x = -Table()->horizontalScrollBar()->value();
        // A row spans every column, so its width is the header's total length.
        return QRect(x + o.x(), Table()->rowViewportPosition(row) + o.y(), Table()->horizontalHeader()->length(),
                     Table()->rowHeight(row));
    }
    QRect CellRect(int row, int column) const
    {
        QRect r = RowRect(row);
        // A column out of range gives an empty rectangle at the row's left.
        if (column < 0 || column >= model->ColumnCount())
            return QRect(r.left(), r.top(), 0, r.height());
        return QRect(Table()->columnViewportPosition(column) + ViewportOrigin().x(), r.top(), Table()->columnWidth(column),
                     r.height());
    }
    bool ItemRect(int row, int column, UINT code, QRect* out) const
    {
        // Column 0 is accepted for any valid row, even when the list has no columns.
        if (row < 0 || row >= Rows() || column < 0 || (column > 0 && column >= model->ColumnCount()))
            return false;
        QRect cell = CellRect(row, column);
        // Only column 0 has the check box, and other columns show images only with
        // LVS_EX_SUBITEMIMAGES. Widths are capped by the cell: a 20-pixel cell with a 16-pixel box
        // and 16-pixel images gives sw 16 and iw 4.
        bool imageHere = column == 0 || (extended & LVS_EX_SUBITEMIMAGES);
        int sw = column == 0 ? std::min(StateImageWidth(), cell.width()) : 0;
        int iw = imageHere ? std::min(ImageWidth(), cell.width() - sw) : 0;
        switch (code) {
        // LVIR_BOUNDS for column 0 is the whole row, for other columns the cell.
        case LVIR_BOUNDS: *out = column == 0 ? RowRect(row) : cell; return true;
        case LVIR_ICON: *out = QRect(cell.left() + sw, cell.top(), iw, cell.height()); return true;
        case LVIR_LABEL: *out = column == 0 ? cell.adjusted(sw + iw, 0, 0, 0) : cell; return true;
        case LVIR_SELECTBOUNDS:
            *out = column == 0 && (extended & LVS_EX_FULLROWSELECT) ? RowRect(row) : cell;
            return true;
        default: return false;
        }
    }

    int HitTest(LVHITTESTINFO* info, bool subItems) const
    {
        info->flags = 0;
        info->iItem = -1;
        info->iSubItem = 0;
        QPoint p(info->pt.x, info->pt.y);
        QRect client = Table()->rect();
        // Outside the client area only direction flags are set and the answer is -1; a point above
        // and left gets both LVHT_ABOVE and LVHT_TOLEFT.
        if (!client.contains(p)) {
            if (p.y() < 0)
                info->flags |= LVHT_ABOVE;
            else if (p.y() >= client.height())
                info->flags |= LVHT_BELOW;
            if (p.x() < 0)
                info->flags |= LVHT_TOLEFT;
            else if (p.x() >= client.width())
                info->flags |= LVHT_TORIGHT;
            return -1;
        }
        QPoint v = p - ViewportOrigin();
        int row = v.y() >= 0 ? Table()->rowAt(v.y()) : -1;
        // With no columns any x at or right of the viewport's left counts as column 0.
        int column = model->ColumnCount() > 0 ? Table()->columnAt(v.x()) : (v.x() < 0 ? -1 : 0);
        // Without sub-item testing, a point right of column 0 hits only under full-row select.
        if (row < 0 || column < 0 || (!subItems && column > 0 && !(extended & LVS_EX_FULLROWSELECT))) {
            info->flags = LVHT_NOWHERE;
            return -1;
        }
        QRect icon;
        // ItemRect's result is not needed: row and column were just checked.
        ItemRect(row, column, LVIR_ICON, &icon);
        info->flags = icon.contains(p) ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
        if (column == 0 && CheckBoxes()) {
            QRect cell = CellRect(row, 0);
            // The check box lies between the cell's left edge and the icon.
            if (p.x() >= cell.left() && p.x() < icon.left())
                info->flags = LVHT_ONITEMSTATEICON;
        }
        info->iItem = row;
        // LVM_HITTEST reports sub-item 0 even over another column.
        info->iSubItem = subItems ? column : 0;
        return row;
    }

    int TopIndex() const
    {
        Table()->SyncGeometry();
        // rowAt(0) is -1 when no row is at the viewport's top; the max keeps 0.
        return Rows() == 0 ? 0 : std::max(0, Table()->rowAt(0));
    }
    // Whole rows only, at least 1: a 100-pixel viewport with 20-pixel rows gives 5.
    int CountPerPage() const { return std::max(1, Table()->viewport()->height() / std::max(1, RowHeight())); }

    bool EnsureVisible(int row, bool partialOK)
    {
        if (row < 0 || row >= Rows())
            return false;
        Table()->SyncGeometry();
        QScrollBar* bar = Table()->verticalScrollBar();
        int top = TopIndex(), per = CountPerPage();
        // Vertical scrolling is per item, so the bar's value is a row index. A row above scrolls
        // to the top, and one below becomes the last whole row: row 12 with 5 per page puts row 8
        // at the top.
        if (row < top) {
            bar->setValue(row);
        } else if (row >= top + per) {
            // With partialOK, a row whose top is already inside the viewport is left where it is.
            bool partlyShown = Table()->rowViewportPosition(row) < Table()->viewport()->height();
            if (!(partialOK && partlyShown))
                bar->setValue(row - per + 1);
        }
        return true;
    }

    LRESULT NotifyClick(UINT code, const QMouseEvent* me)
    {
        NMITEMACTIVATE nm;
        // The viewport position becomes client coordinates for the hit test and ptAction.
        QPoint p = me->position().toPoint() + ViewportOrigin();
        LVHITTESTINFO hit;
        hit.pt = POINT{p.x(), p.y()};
        HitTest(&hit, true);
        nm.iItem = hit.iItem;
        nm.iSubItem = hit.iSubItem;
        nm.ptAction = POINT{p.x(), p.y()};
        Qt::KeyboardModifiers m = me->modifiers();
        nm.uKeyFlags = ((m & Qt::AltModifier) ? LVKF_ALT : 0u) | ((m & Qt::ControlModifier) ? LVKF_CONTROL : 0u) |
                       ((m & Qt::ShiftModifier) ? LVKF_SHIFT : 0u);
        // A click on no row reports iItem -1 and leaves lParam at its default.
        if (hit.iItem >= 0)
            nm.lParam = model->RowData(hit.iItem);
        return NotifyParent(this, &nm.hdr, code);
    }

    HWND Header()
    {
        // A header that was destroyed is made again.
        if (!IsLive(header)) {
            RegisterWindowClass(kHeaderClass, &NewHeaderWindow);
            // Zero-sized and without WS_VISIBLE: the window only names the header, and the table's
            // QHeaderView is what is drawn.
            header = CreateWindowEx(0, kHeaderClass, "", WS_CHILD, 0, 0, 0, 0, this, 0);
        }
        return header;
    }

    LRESULT NotifyHeader(UINT code, int section, int button, int width)
    {
        HWND h = Header();
        // If the header cannot be made, nothing is told and the answer is 0.
        if (!IsLive(h))
            return 0;
        HDITEM item;
        item.mask = HDI_WIDTH;
        item.cxy = width;
        NMHEADER nm;
        nm.iItem = section;
        nm.iButton = button;
        nm.pitem = &item;
        return NotifyParent(h, &nm.hdr, code);
    }

    void SectionResized(int section, int oldSize, int newSize)
    {
        // Only a user's drag between a header press and release is tracked; widths set by the
        // program or restored after a veto are not.
        if (!headerPressed || resizingBack)
            return;
        if (!tracking) {
            tracking = true;
            trackSection = section;
            // The first resize of a drag tells HDN_BEGINTRACK with the old width; a nonzero answer
            // vetoes the whole drag.
            trackVetoed = NotifyHeader(HDN_BEGINTRACK, section, 0, oldSize) != 0;
        }
        if (trackVetoed) {
            FlagScope back(resizingBack);
            // Each further resize of a vetoed drag is undone at once; resizingBack keeps the undo
            // from coming back here.
            Table()->horizontalHeader()->resizeSection(section, oldSize);
            return;
        }
        NotifyHeader(HDN_TRACK, section, 0, newSize);
    }

    void HeaderReleased()
    {
        headerPressed = false;
        if (!tracking)
            return;
        tracking = false;
        // A vetoed drag ends without HDN_ENDTRACK.
        if (!trackVetoed)
            NotifyHeader(HDN_ENDTRACK, trackSection, 0, Table()->horizontalHeader()->sectionSize(trackSection));
        trackVetoed = false;
    }

    // A scroll position changed: the list tells itself, as its own scroll bar would.
    void ReportScroll(UINT message, int& pendingAction, int value)
    {
        // With no pending action, for example after a setValue from code, the change is reported
        // as SB_THUMBPOSITION.
        UINT code = SB_THUMBPOSITION;
        switch (pendingAction) {
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
        case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
        case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
        case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
        default: break;
        }
        pendingAction = -1;
        FlagScope own(scrollReport);
        // The position is clamped to 0..65535 to fit the high word; scrollReport makes the list's
        // own handler ignore this message.
        Send(this, message, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(std::clamp(value, 0, 0xFFFF))), 0);
    }

    // WM_HSCROLL/WM_VSCROLL the program sends: the list scrolls.
    void ScrollBy(QScrollBar* bar, UINT code, int pos, int line)
    {
        switch (code) {
        // The caller gives the line step; QScrollBar keeps every resulting value inside its range.
        case SB_LINEUP: bar->setValue(bar->value() - line); break;
        case SB_LINEDOWN: bar->setValue(bar->value() + line); break;
        case SB_PAGEUP: bar->setValue(bar->value() - bar->pageStep()); break;
        case SB_PAGEDOWN: bar->setValue(bar->value() + bar->pageStep()); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: bar->setValue(pos); break;
        case SB_TOP: bar->setValue(bar->minimum()); break;
        case SB_BOTTOM: bar->setValue(bar->maximum()); break;
        default: break;
        }
    }

    QWidget* MakeWidget(QWidget* parentWidget) override;
    LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT ListMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    void StyleChanged() override;

    int InsertColumn(int at, const LVCOLUMN* c);
    BOOL SetColumn(int column, const LVCOLUMN* c);
    BOOL GetColumn(int column, LVCOLUMN* c) const;
    BOOL SetColumnWidth(int column, int width);
    int InsertItem(const LVITEM* item);
    int InsertRow(const LVROW* row);
    int InsertRows(const LVROWS* rows);
    BOOL SetItem(const LVITEM* item);
    BOOL GetItem(LVITEM* item) const;
    BOOL SetState(int row, UINT state, UINT mask);
    int NextItem(int start, UINT flags) const;
    std::vector<std::pair<int, int>> SelectedRanges() const;
    BOOL Sort(PFNLVCOMPARE compare, LPARAM data, bool byIndex);
    void RedrawRows(int first, int last);
};

ListViewWindow* View(HWND h) { return IsLive(h) ? dynamic_cast<ListViewWindow*>(h) : nullptr; }

// --- the view -----------------------------------------------------------------

bool ReportView::event(QEvent* e)
{
    // Each event first shows rows held back, so Qt never works on a model shorter than the list.
    if (ListViewWindow* v = View(m_h); v != nullptr && v->model != nullptr)
        v->model->ShowHeldChanges();
    return WndWidget<QTableView>::event(e);
}

bool ReportView::viewportEvent(QEvent* e)
{
    if (ListViewWindow* v = View(m_h); v != nullptr && v->model != nullptr)
        v->model->ShowHeldChanges();
    return WndWidget<QTableView>::viewportEvent(e);
}

void ReportView::paintEvent(QPaintEvent* e)
{
    ListViewWindow* v = View(m_h);
    if (v == nullptr) {
        QTableView::paintEvent(e);
        return;
    }
    // The model forgets its cached cell before painting and, if the list survived the paint, after
    // it.
    v->model->ForgetCachedCell();
    if (v->OwnerDrawn())
        PaintOwnerRows(e);
    else
        QTableView::paintEvent(e);
    // An owner-drawing parent may destroy the list during the paint.
    if (IsLive(m_h))
        v->model->ForgetCachedCell();
}

void ReportView::PaintOwnerRows(QPaintEvent* e)
{
    ListViewWindow* v = View(m_h);
    // A paint that comes before WM_MEASUREITEM has been asked asks now.
    if (!v->measured)
        v->UpdateRowHeight();
    QPainter painter(viewport());
    // The whole dirty area is filled with the base colour first, so space below the last row is
    // cleared.
    painter.fillRect(e->rect(), palette().brush(QPalette::Base));
    int rows = v->Rows();
    int first = rowAt(e->rect().top());
    if (first < 0 || rows == 0)
        return;
    int last = rowAt(e->rect().bottom());
    // A dirty area reaching below the last row paints down to the last row.
    if (last < 0)
        last = rows - 1;
    // The changed rows are taken at each paint; rows not among them are drawn with ODA_DRAWENTIRE.
    std::vector<int> selectChanged = std::move(v->selectChanged);
    v->selectChanged.clear();
    HWND self = m_h;
    // The focus state is drawn only while the view has the keyboard focus.
    int focused = hasFocus() ? v->FocusedRow() : -1;
    for (int row = first; row <= last && IsLive(self); ++row) {
        UINT state = 0;
        if (v->IsSelected(row))
            state |= ODS_SELECTED;
        if (row == focused)
            state |= ODS_FOCUS;
        if (!isEnabled())
            state |= ODS_DISABLED;
        UINT action = std::find(selectChanged.begin(), selectChanged.end(), row) != selectChanged.end() ? ODA_SELECT
                                                                                                          : ODA_DRAWENTIRE;
        DrawOwnerItem(self, ODT_LISTVIEW, &painter, v->RowRect(row), row, state,
                      static_cast<UINT_PTR>(v->model->RowData(row)), action, v->ViewportOrigin());
    }
}

void ReportView::mousePressEvent(QMouseEvent* e)
{
    ListViewWindow* v = View(m_h);
    // A gone or disabled list ignores the press, and Qt's view never sees it.
    if (v == nullptr || !AcceptsInput(m_h))
        return;
    HWND self = m_h;
    m_skipNextClick = false;
    // Recorded so the matching release knows its press reached the list.
    m_pressed |= e->button();
    if (e->button() == Qt::LeftButton && v->CheckBoxes()) {
        // A press on the check box toggles it and leaves the selection alone.
        LVHITTESTINFO hit;
        const QPoint p = e->position().toPoint() + v->ViewportOrigin();
        hit.pt = POINT{p.x(), p.y()};
        if (v->HitTest(&hit, false) >= 0 && hit.flags == LVHT_ONITEMSTATEICON) {
            v->ToggleCheck(hit.iItem);
            // Returning before QTableView sees the press leaves the selection unchanged.
            return;
        }
    }
    {
        // Selection and focus changes from Qt's handling are told once, after the press is done.
        ListViewWindow::ChangeBatch batch(v);
        QTableView::mousePressEvent(e);
    }
    // A notification in the batch may have destroyed the list. A Shift press extends from the mark
    // and leaves it in place.
    if (View(self) != nullptr && !(e->modifiers() & Qt::ShiftModifier)) {
        int row = rowAt(e->position().toPoint().y());
        if (row >= 0)
            v->selectionMark = row;
    }
}

void ReportView::mouseReleaseEvent(QMouseEvent* e)
{
    ListViewWindow* v = View(m_h);
    if (v == nullptr || !AcceptsInput(m_h))
        return;
    HWND self = m_h;
    // The button's bit is cleared, so each press pairs with one release.
    const bool pressed = (m_pressed & e->button()) != 0;
    m_pressed &= ~e->button();
    {
        ListViewWindow::ChangeBatch batch(v);
        QTableView::mouseReleaseEvent(e);
    }
    if (View(self) == nullptr || !pressed)
        return;
    // The release that ends a double click is no click of its own.
    if (m_skipNextClick) {
        m_skipNextClick = false;
        return;
    }
    // Only left and right releases are told.
    if (e->button() == Qt::LeftButton) {
        v->NotifyClick(NM_CLICK, e);
    } else if (e->button() == Qt::RightButton && v->NotifyClick(NM_RCLICK, e) == 0 && View(self) != nullptr) {
        // A right click the parent left alone asks for the context menu.
        const QPoint g = e->globalPosition().toPoint();
        // The screen position travels as two signed 16-bit values, and the list is its own WPARAM.
        Send(self, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(self),
             MAKELPARAM(static_cast<WORD>(static_cast<short>(g.x())), static_cast<WORD>(static_cast<short>(g.y()))));
    }
}

void ReportView::mouseDoubleClickEvent(QMouseEvent* e)
{
    ListViewWindow* v = View(m_h);
    if (v == nullptr || !AcceptsInput(m_h))
        return;
    HWND self = m_h;
    // The second press of a double click arrives here, not at mousePressEvent, so it is recorded
    // for its release.
    m_pressed |= e->button();
    {
        ListViewWindow::ChangeBatch batch(v);
        QTableView::mouseDoubleClickEvent(e);
    }
    if (View(self) == nullptr)
        return;
    // Set for any button, so the next release tells no click.
    m_skipNextClick = true;
    if (e->button() == Qt::LeftButton)
        v->NotifyClick(NM_DBLCLK, e);
}

void ReportView::mouseMoveEvent(QMouseEvent* e)
{
    ListViewWindow* v = View(m_h);
    if (v == nullptr || !AcceptsInput(m_h))
        return;
    ListViewWindow::ChangeBatch batch(v);
    QTableView::mouseMoveEvent(e);
}

void ReportView::keyPressEvent(QKeyEvent* e)
{
    ListViewWindow* v = View(m_h);
    if (v == nullptr)
        return;
    HWND self = m_h;
    NMLVKEYDOWN nm;
    // The parent hears LVN_KEYDOWN before the view moves, and may destroy the list while handling
    // it.
    nm.wVKey = static_cast<WORD>(VirtualKeyFromQt(e->key(), (e->modifiers() & Qt::KeypadModifier) != 0));
    NotifyParent(self, &nm.hdr, LVN_KEYDOWN);
    if (View(self) == nullptr)
        return;
    // Space toggles the focused row's box and never reaches the view; with no focused row
    // ToggleCheck does nothing.
    if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier && v->CheckBoxes()) {
        v->ToggleCheck(v->FocusedRow());
        return;
    }
    ListViewWindow::ChangeBatch batch(v);
    QTableView::keyPressEvent(e);
}

// The keys of a list, not of a spreadsheet: Home and End go to the first and last
// row, Left and Right scroll the columns.
QModelIndex ReportView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // An empty list or one with no columns moves nowhere.
    int rows = model() ? model()->rowCount() : 0;
    if (rows == 0 || model()->columnCount() == 0)
        return {};
    switch (action) {
    case MoveHome: return model()->index(0, 0);
    case MoveEnd: return model()->index(rows - 1, 0);
    case MoveLeft:
    case MoveRight:
        // Left and Right scroll by one line and keep the current index.
        horizontalScrollBar()->triggerAction(action == MoveLeft ? QAbstractSlider::SliderSingleStepSub
                                                                : QAbstractSlider::SliderSingleStepAdd);
        return currentIndex();
    default: return QTableView::moveCursor(action, modifiers);
    }
}

bool HeaderWatch::eventFilter(QObject* watched, QEvent* e)
{
    ListViewWindow* v = View(m_list);
    if (v != nullptr) {
        // Installed on the header's viewport, so only left presses and releases there feed the
        // drag tracking; the event is never consumed.
        if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            v->headerPressed = true;
        else if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            v->HeaderReleased();
    }
    return QObject::eventFilter(watched, e);
}

LRESULT HeaderWindow::ClassProc(UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    QHeaderView* h = Header();
    if (h == nullptr)
        return 0;
    // Every header message carries its section index in wParam.
    int section = static_cast<int>(wParam);
    switch (message) {
    case HDM_GETITEMCOUNT: handled = true; return h->count();
    case HDM_GETITEMRECT: {
        handled = true;
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (r == nullptr || section < 0 || section >= h->count())
            return FALSE;
        // In the header's coordinates, scrolled along with the columns.
        int x = h->sectionViewportPosition(section);
        *r = RECT{x, 0, x + h->sectionSize(section), h->height()};
        return TRUE;
    }
    case HDM_GETITEM: {
        handled = true;
        auto* item = reinterpret_cast<HDITEM*>(lParam);
        ListViewWindow* list = View(parent);
        if (item == nullptr || list == nullptr || section < 0 || section >= h->count())
            return FALSE;
        if (item->mask & HDI_WIDTH)
            item->cxy = h->sectionSize(section);
        if (item->mask & HDI_FORMAT)
            item->fmt = (list->model->ColumnFormat(section) & HDF_JUSTIFYMASK) | HDF_STRING | list->SortBitsOf(section);
        if ((item->mask & HDI_TEXT) && item->pszText != nullptr && item->cchTextMax > 0)
            CopyTextOut(list->model->ColumnTitle(section), static_cast<WPARAM>(item->cchTextMax),
                        reinterpret_cast<LPARAM>(item->pszText));
        return TRUE;
    }
    case HDM_SETITEM: {
        handled = true;
        auto* item = reinterpret_cast<const HDITEM*>(lParam);
        ListViewWindow* list = View(parent);
        if (item == nullptr || list == nullptr || section < 0 || section >= h->count())
            return FALSE;
        if ((item->mask & HDI_TEXT) && item->pszText != nullptr)
            list->model->SetColumnTitle(section, item->pszText);
        if (item->mask & HDI_FORMAT) {
            // Model format bits other than the alignment are kept, the alignment comes from the
            // item, and the sort bits go to the list's arrow.
            const int keep = list->model->ColumnFormat(section) & ~HDF_JUSTIFYMASK;
            list->model->SetColumnFormat(section, keep | (item->fmt & HDF_JUSTIFYMASK));
            list->SetSortBits(section, item->fmt);
        }
        // The width goes through the list's SetColumnWidth, so the autosize values work here too.
        if (item->mask & HDI_WIDTH)
            list->SetColumnWidth(section, item->cxy);
        return TRUE;
    }
    default: return 0;
    }
}

QWidget* ListViewWindow::MakeWidget(QWidget* parentWidget)
{
    auto* view = new ReportView(this, parentWidget);
    // The model is parented to the view and goes with it.
    model = new ReportModel(view);
    HWND self = this;
    // LVS_OWNERDATA is looked at only here, when the widget is made.
    if (style & LVS_OWNERDATA)
        model->SetOwnerData([self](int row, int column, bool wantImage, ReportModel::Cell* cell) {
            if (ListViewWindow* v = View(self))
                v->AskOwner(row, column, wantImage, cell);
        });
    view->setModel(model);
    // Every structural change marks the layout stale, so the next geometry question recomputes the
    // scroll ranges.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved,
                        &QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
        QObject::connect(model, signal, view, [view] { view->LayoutStale(); });
    QObject::connect(model, &QAbstractItemModel::modelReset, view, [view] { view->LayoutStale(); });
    QObject::connect(model, &QAbstractItemModel::layoutChanged, view, [view] { view->LayoutStale(); });
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->setCornerButtonEnabled(false);
    view->setTabKeyNavigation(false);
    view->setTextElideMode(Qt::ElideRight);
    // Rows scroll one by one and columns by the pixel, as a report list does.
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* columns = view->horizontalHeader();
    columns->setStretchLastSection(false);
    columns->setHighlightSections(false);
    columns->setSectionsMovable(false);
    columns->setMinimumSectionSize(0);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The watcher and the input filter are parented to the header and the view, so they go with
    // them.
    columns->viewport()->installEventFilter(new HeaderWatch(this, columns));
    view->viewport()->installEventFilter(new ViewportInput(this, view));
    view->viewport()->setMouseTracking(true); // hover reaches the list as WM_MOUSEMOVE
    widget = view; // the styles and the row height reach the view through the window
    StyleChanged();
    UpdateRowHeight();

    // The selection model exists only after setModel, so these connections come after it; each
    // lambda finds the list by handle and does nothing once it is gone.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view,
                     [self](const QItemSelection& selected, const QItemSelection& deselected) {
                         if (ListViewWindow* v = View(self))
                             v->SelectionChanged(selected, deselected);
                     });
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view,
                     [self](const QModelIndex& now, const QModelIndex& previous) {
                         if (ListViewWindow* v = View(self))
                             v->CurrentChanged(now, previous);
                     });
    QObject::connect(columns, &QHeaderView::sectionClicked, view, [self](int section) {
        if (ListViewWindow* v = View(self))
            v->NotifyHeader(HDN_ITEMCLICK, section, 0, v->Table()->columnWidth(section));
    });
    // Qt flips its indicator on a click; the arrow stays where the program put it.
    QObject::connect(columns, &QHeaderView::sortIndicatorChanged, view, [self] {
        if (ListViewWindow* v = View(self))
            v->ApplySortArrow();
    });
    QObject::connect(columns, &QHeaderView::sectionHandleDoubleClicked, view, [self](int section) {
        if (ListViewWindow* v = View(self))
            v->NotifyHeader(HDN_DIVIDERDBLCLICK, section, 0, v->Table()->columnWidth(section));
    });
    QObject::connect(columns, &QHeaderView::sectionResized, view, [self, view](int section, int oldSize, int newSize) {
        view->LayoutStale();
        if (ListViewWindow* v = View(self))
            v->SectionResized(section, oldSize, newSize);
    });
    QScrollBar* hbar = view->horizontalScrollBar();
    QScrollBar* vbar = view->verticalScrollBar();
    // actionTriggered comes before the value changes, so the action is known when valueChanged is
    // reported.
    QObject::connect(hbar, &QAbstractSlider::actionTriggered, view, [self](int action) {
        if (ListViewWindow* v = View(self))
            v->pendingHAction = action;
    });
    QObject::connect(vbar, &QAbstractSlider::actionTriggered, view, [self](int action) {
        if (ListViewWindow* v = View(self))
            v->pendingVAction = action;
    });
    QObject::connect(hbar, &QAbstractSlider::valueChanged, view, [self](int value) {
        if (ListViewWindow* v = View(self))
            v->ReportScroll(WM_HSCROLL, v->pendingHAction, value);
    });
    QObject::connect(vbar, &QAbstractSlider::valueChanged, view, [self](int value) {
        if (ListViewWindow* v = View(self))
            v->ReportScroll(WM_VSCROLL, v->pendingVAction, value);
    });
    // Only the horizontal bar tells SB_ENDSCROLL when its slider is released.
    QObject::connect(hbar, &QAbstractSlider::sliderReleased, view, [self] {
        if (ListViewWindow* v = View(self)) {
            FlagScope own(v->scrollReport);
            Send(self, WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(SB_ENDSCROLL), 0), 0);
        }
    });
    return view;
}

void ListViewWindow::StyleChanged()
{
    ReportView* view = Table();
    if (view == nullptr)
        return;
    // Runs when the widget is made and whenever the style changes.
    view->setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                   : QAbstractItemView::ExtendedSelection);
    view->horizontalHeader()->setVisible(!(style & LVS_NOCOLUMNHEADER));
    view->horizontalHeader()->setSectionsClickable(!(style & LVS_NOSORTHEADER));
    view->setFrameStyle((style & WS_BORDER) || (exStyle & WS_EX_CLIENTEDGE) ? QFrame::StyledPanel : QFrame::NoFrame);
    // LVS_NOSCROLL hides both bars; code can still scroll the list.
    Qt::ScrollBarPolicy bars = (style & LVS_NOSCROLL) ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    view->setHorizontalScrollBarPolicy(bars);
    view->setVerticalScrollBarPolicy(bars);
    ApplyGrid();
}

int ListViewWindow::InsertColumn(int at, const LVCOLUMN* c)
{
    // Negative positions are refused.
    if (c == nullptr || at < 0)
        return -1;
    // A new column is told as no row change.
    FlagScope q(quiet);
    CString title = (c->mask & LVCF_TEXT) && c->pszText ? CString(c->pszText) : CString();
    int column = model->InsertColumn(at, title, (c->mask & LVCF_FMT) ? c->fmt : LVCFMT_LEFT);
    // An arrow at or after the new column moves right with its column: with the arrow on 2,
    // inserting at 1 moves it to 3.
    if (column >= 0 && sortArrowColumn >= column)
        ++sortArrowColumn;
    ApplySortArrow();
    // A missing or negative width gives 100 pixels.
    Table()->horizontalHeader()->resizeSection(column, (c->mask & LVCF_WIDTH) && c->cx >= 0 ? c->cx : 100);
    Table()->SyncGeometry();
    return column;
}

BOOL ListViewWindow::SetColumn(int column, const LVCOLUMN* c)
{
    if (c == nullptr || column < 0 || column >= model->ColumnCount())
        return FALSE;
    if ((c->mask & LVCF_TEXT) && c->pszText)
        model->SetColumnTitle(column, c->pszText);
    if (c->mask & LVCF_FMT)
        model->SetColumnFormat(column, c->fmt);
    if (c->mask & LVCF_WIDTH)
        SetColumnWidth(column, c->cx);
    return TRUE;
}

BOOL ListViewWindow::GetColumn(int column, LVCOLUMN* c) const
{
    if (c == nullptr || column < 0 || column >= model->ColumnCount())
        return FALSE;
    if (c->mask & LVCF_FMT)
        c->fmt = model->ColumnFormat(column);
    if (c->mask & LVCF_WIDTH)
        c->cx = Table()->columnWidth(column);
    if (c->mask & LVCF_SUBITEM)
        c->iSubItem = column;
    if ((c->mask & LVCF_TEXT) && c->pszText && c->cchTextMax > 0)
        CopyTextOut(model->ColumnTitle(column), static_cast<WPARAM>(c->cchTextMax), reinterpret_cast<LPARAM>(c->pszText));
    return TRUE;
}

BOOL ListViewWindow::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= model->ColumnCount())
        return FALSE;
    model->ShowHeldChanges(); // the widths of the rows in view
    QHeaderView* h = Table()->horizontalHeader();
    if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
        // The widest shown text (the rows in view, as Qt measures), with the title when asked.
        int content = Table()->ContentWidth(column);
        if (width == LVSCW_AUTOSIZE_USEHEADER) {
            // 12 pixels of room beside the title's text.
            int title = QFontMetrics(h->font()).horizontalAdvance(Platform::ToQString(model->ColumnTitle(column))) + 12;
            content = std::max(content, title);
            // The last column takes what is left of the list's width.
            if (column == model->ColumnCount() - 1) {
                int left = h->sectionPosition(column);
                content = std::max(content, Table()->viewport()->width() - left);
            }
        }
        width = content;
    }
    // Negative widths other than the two autosize values become 0.
    h->resizeSection(column, std::max(width, 0));
    // The scroll range follows at once, as the user may scroll before the next layout.
    Table()->SyncGeometry();
    return TRUE;
}

int ListViewWindow::InsertItem(const LVITEM* item)
{
    // Owner-data lists have no rows of their own to insert into.
    if (item == nullptr || model->IsOwnerData())
        return -1;
    int at;
    {
        FlagScope q(quiet);
        // LPSTR_TEXTCALLBACK stores empty text.
        CString text = (item->mask & LVIF_TEXT) && item->pszText && item->pszText != LPSTR_TEXTCALLBACK ? CString(item->pszText)
                                                                                                          : CString();
        at = model->InsertRow(item->iItem, text, (item->mask & LVIF_IMAGE) ? item->iImage : -1,
                              (item->mask & LVIF_PARAM) ? item->lParam : 0);
        // A new row of a list with check boxes starts unchecked unless it brings its own box.
        if (at >= 0 && CheckBoxes() && !((item->mask & LVIF_STATE) && (item->stateMask & LVIS_STATEIMAGEMASK)))
            model->SetRowState(at, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK);
    }
    // The state is set after the quiet scope, so selection or focus given on insert is told.
    if (at >= 0 && (item->mask & LVIF_STATE))
        SetState(at, item->state, item->stateMask);
    return at;
}

int ListViewWindow::InsertRow(const LVROW* row)
{
    // A negative count, or cells promised without an array, is refused.
    if (row == nullptr || row->cCells < 0 || (row->cCells > 0 && row->pszCells == nullptr) || model->IsOwnerData())
        return -1;
    FlagScope q(quiet);
    const int at = model->InsertRow(row->iItem, row->pszCells, row->cCells, row->iImage, row->lParam);
    // Rows from InsertRow always start unchecked in a list with check boxes.
    if (at >= 0 && CheckBoxes())
        model->SetRowState(at, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK);
    return at;
}

int ListViewWindow::InsertRows(const LVROWS* rows)
{
    if (rows == nullptr || rows->cRows < 0 || rows->cCells < 0 ||
        (rows->cRows > 0 && rows->cCells > 0 && rows->pszCells == nullptr) || model->IsOwnerData())
        return -1;
    FlagScope q(quiet);
    const int at = model->InsertRows(rows->iItem, rows->pszCells, rows->pcchCells, rows->cRows, rows->cCells,
                                     rows->iImage, rows->plParams);
    if (at >= 0 && CheckBoxes())
        for (int r = 0; r < rows->cRows; ++r)
            model->SetRowState(at + r, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK);
    return at;
}

BOOL ListViewWindow::SetItem(const LVITEM* item)
{
    if (item == nullptr || item->iItem < 0 || item->iItem >= Rows())
        return FALSE;
    int row = item->iItem, column = item->iSubItem;
    // Owner data keeps no text, images or data here, only the state, and only through column 0.
    if (model->IsOwnerData())
        return (item->mask & LVIF_STATE) && column == 0 ? SetState(row, item->state, item->stateMask) : FALSE;
    if (column < 0 || (column > 0 && column >= model->ColumnCount()))
        return FALSE;
    // A null text clears the cell; LPSTR_TEXTCALLBACK leaves it as it was.
    if ((item->mask & LVIF_TEXT) && item->pszText != LPSTR_TEXTCALLBACK)
        model->SetCellText(row, column, item->pszText ? item->pszText : "");
    if (item->mask & LVIF_IMAGE)
        model->SetCellImage(row, column, item->iImage);
    // Row data and state belong to column 0; on a sub-item they are ignored.
    if (column == 0) {
        if (item->mask & LVIF_PARAM)
            model->SetRowData(row, item->lParam);
        if (item->mask & LVIF_STATE)
            SetState(row, item->state, item->stateMask);
    }
    return TRUE;
}

BOOL ListViewWindow::GetItem(LVITEM* item) const
{
    if (item == nullptr || item->iItem < 0 || item->iItem >= Rows())
        return FALSE;
    int row = item->iItem, column = item->iSubItem;
    if (column < 0 || (column > 0 && column >= model->ColumnCount()))
        return FALSE;
    if ((item->mask & LVIF_TEXT) && item->pszText && item->cchTextMax > 0)
        CopyTextOut(model->CellText(row, column), static_cast<WPARAM>(item->cchTextMax), reinterpret_cast<LPARAM>(item->pszText));
    if (item->mask & LVIF_IMAGE)
        item->iImage = model->CellImage(row, column);
    if (item->mask & LVIF_PARAM)
        item->lParam = model->RowData(row);
    // Only the bits asked for in stateMask are returned.
    if (item->mask & LVIF_STATE)
        item->state = StateOf(row) & item->stateMask;
    return TRUE;
}

BOOL ListViewWindow::SetState(int row, UINT state, UINT mask)
{
    // Row -1 means every row.
    if (row < -1 || row >= Rows())
        return FALSE;
    model->ShowHeldChanges(); // the selection and the focus live in the view
    // Every change below is told once, when this batch closes.
    ChangeBatch batch(this);
    QItemSelectionModel* sel = Table()->selectionModel();
    int first = row < 0 ? 0 : row, last = row < 0 ? Rows() - 1 : row;
    // Row -1 on an empty list gives first 0 and last -1: nothing to do, yet TRUE.
    if (first > last)
        return TRUE;
    // Bits other than selection and focus live in the model; each row's prior state is taken so
    // Touch can compare.
    if (UINT kept = mask & ~(LVIS_SELECTED | LVIS_FOCUSED))
        for (int r = first; r <= last; ++r) {
            UINT before = StateOf(r);
            model->SetRowState(r, state, kept);
            Touch(r, before);
        }
    // The focus belongs to one row, so row -1 neither sets nor clears it, and clearing acts only
    // on the row that has it.
    if ((mask & LVIS_FOCUSED) && row >= 0) {
        if (state & LVIS_FOCUSED)
            sel->setCurrentIndex(Index(row), QItemSelectionModel::NoUpdate);
        else if (FocusedRow() == row)
            sel->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    if ((mask & LVIS_SELECTED) && model->ColumnCount() > 0) {
        auto how = (state & LVIS_SELECTED) ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
        // One range from first to last, as whole rows; SetState(-1, 0, LVIS_SELECTED) deselects
        // every row.
        sel->select(QItemSelection(Index(first), Index(last)), how | QItemSelectionModel::Rows);
    }
    return TRUE;
}

std::vector<std::pair<int, int>> ListViewWindow::SelectedRanges() const
{
    std::vector<std::pair<int, int>> ranges;
    if (QItemSelectionModel* sel = Table()->selectionModel())
        for (const QItemSelectionRange& r : sel->selection())
            ranges.emplace_back(r.top(), r.bottom());
    // Qt's ranges are sorted and adjacent or overlapping ones merged: 3..4, 0..1 and 2..2 become
    // 0..4.
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<int, int>> merged;
    for (auto r : ranges) {
        if (!merged.empty() && r.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, r.second);
        else
            merged.push_back(r);
    }
    return merged;
}

int ListViewWindow::NextItem(int start, UINT flags) const
{
    int n = Rows();
    // The search starts after start, so -1 begins at row 0.
    int from = std::max(start + 1, 0);
    if (from >= n)
        return -1;
    // With LVNI_FOCUSED only the focused row can answer, and only at or after from (and selected,
    // when LVNI_SELECTED is also given).
    if (flags & LVNI_FOCUSED) {
        int f = FocusedRow();
        return f >= from && (!(flags & LVNI_SELECTED) || IsSelected(f)) ? f : -1;
    }
    if (flags & LVNI_SELECTED) {
        // The first merged range reaching from gives the first selected row at or after it.
        for (auto [top, bottom] : SelectedRanges())
            if (bottom >= from)
                return std::max(top, from);
        return -1;
    }
    // Without LVNI_FOCUSED or LVNI_SELECTED the next row is the answer.
    return from;
}

BOOL ListViewWindow::Sort(PFNLVCOMPARE compare, LPARAM data, bool byIndex)
{
    if (compare == nullptr || model->IsOwnerData())
        return FALSE;
    int n = Rows();
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::vector<LPARAM> keys;
    // SortItems compares the rows' data values and SortItemsEx their indexes; the data values are
    // read once, before sorting.
    if (!byIndex) {
        keys.resize(order.size());
        for (int i = 0; i < n; ++i)
            keys[static_cast<size_t>(i)] = model->RowData(i);
    }
    // The rows stay where they are while the callback reads them; a stable sort
    // keeps equal rows in their order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        LPARAM x = byIndex ? a : keys[static_cast<size_t>(a)];
        LPARAM y = byIndex ? b : keys[static_cast<size_t>(b)];
        // A negative answer from the callback puts a before b.
        return compare(x, y, data) < 0;
    });
    // The callback may destroy the list.
    if (!IsLive(this))
        return FALSE;
    FlagScope q(quiet);
    // The new order is applied in one step, without notifications.
    model->Reorder(order);
    return TRUE;
}

void ListViewWindow::RedrawRows(int first, int last)
{
    first = std::max(first, 0);
    // Clamped to the rows there are: RedrawItems(-5, 100) on 10 rows redraws rows 0 to 9.
    last = std::min(last, Rows() - 1);
    if (first > last)
        return;
    model->CellsChanged(first, last);
    QRect a = RowRect(first), b = RowRect(last);
    // Row rectangles are in client coordinates; moving them by the viewport origin gives viewport
    // coordinates.
    Table()->viewport()->update(QRect(a.topLeft(), b.bottomRight()).translated(-ViewportOrigin()));
}

// Messages that fill the list or read what it holds without its view: rows
// appended under them may stay untold to the view (the model itself tells them
// before any change that needs the view to know every row).
static bool FillsOrReads(UINT message)
{
    switch (message) {
    case WM_SETREDRAW:
    case LVM_INSERTITEM:
    case LVM_INSERTROW:
    case LVM_INSERTROWS:
    case LVM_SETITEM:
    case LVM_SETITEMTEXT:
    case LVM_GETITEM:
    case LVM_GETITEMTEXT:
    case LVM_GETITEMCOUNT:
    case LVM_GETITEMSTATE:
    case LVM_GETNEXTITEM:
    case LVM_GETSELECTEDCOUNT:
    case LVM_GETCOLUMNTEXTS:
    case LVM_SETITEMORDER:
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX:
    case LVM_DELETEITEM:
    case LVM_DELETEALLITEMS:
    case LVM_GETHEADER: return true;
    default: return false;
    }
}

LRESULT ListViewWindow::ClassProc(UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    // Any message outside FillsOrReads first shows held rows to the view.
    if (model != nullptr && model->HasHeldChanges() && !FillsOrReads(message))
        model->ShowHeldChanges();
    switch (message) {
    case WM_SIZE:
        // handled stays false, so default processing still runs.
        Table()->LayoutStale(); // and the default processing goes on
        return 0;
    case WM_RBUTTONUP:
        // The view's release tells NM_RCLICK, and the context menu comes after it.
        handled = true;
        // Default processing is skipped; if the Qt event under way is this release, it is passed
        // to the view instead.
        if (qtEvent.active && qtEvent.message == message)
            qtEvent.passToQt = true;
        return 0;
    case WM_SETREDRAW: {
        handled = true;
        bool on = wParam != 0;
        // A list filled while it is not drawn tells its view of the new rows once.
        if (on) {
            // Redraw on releases the held rows to the view and lays them out at once; redraw off
            // holds changes until it comes back on.
            model->ReleaseChanges();
            // Laid out now, not when the view next asks for it: a paint that
            // lays it out would leave it to be drawn once more.
            Table()->doItemsLayout();
        } else {
            model->HoldChanges();
        }
        Table()->setUpdatesEnabled(on);
        if (on)
            Table()->viewport()->update();
        return 0;
    }
    case WM_SETFONT:
        handled = true;
        // The font is stored before ApplyFont, and the row height follows it; a nonzero lParam
        // repaints the rows.
        font = reinterpret_cast<HFONT>(wParam);
        ApplyFont(this);
        UpdateRowHeight();
        if (lParam)
            Table()->viewport()->update();
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        handled = true;
        // A message the list sent itself to report its scrolling is not acted on again.
        if (scrollReport)
            return 0;
        bool horizontal = message == WM_HSCROLL;
        QScrollBar* bar = horizontal ? Table()->horizontalScrollBar() : Table()->verticalScrollBar();
        Table()->SyncGeometry();
        // HIWORD carries the thumb position for SB_THUMBPOSITION and SB_THUMBTRACK; lines are 16
        // pixels across and one row down.
        ScrollBy(bar, LOWORD(wParam), HIWORD(wParam), horizontal ? 16 : 1);
        return 0;
    }
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        // Only notifications from the list's own header are taken; others go to default
        // processing.
        if (hdr == nullptr || hdr->hwndFrom != header || !IsLive(header))
            return 0;
        handled = true;
        // The header's click becomes the list's column click.
        if (hdr->code == HDN_ITEMCLICK) {
            NMLISTVIEW nm;
            nm.iItem = -1;
            nm.iSubItem = reinterpret_cast<NMHEADER*>(hdr)->iItem;
            NotifyParent(this, &nm.hdr, LVN_COLUMNCLICK);
        }
        return 0;
    }
    default: break;
    }
    // Past LVM_SORTITEMSEX only the list's own extra messages count as list messages; anything
    // else goes to default processing.
    if (message < LVM_FIRST || (message > LVM_SORTITEMSEX && message != LVM_GETCOLUMNTEXTS && message != LVM_SETITEMORDER &&
                                  message != LVM_INSERTROW && message != LVM_INSERTROWS))
        return 0;
    handled = true;
    return ListMessage(message, wParam, lParam, handled);
}

LRESULT ListViewWindow::ListMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    const int index = static_cast<int>(wParam);
    switch (message) {
    case LVM_GETITEMCOUNT: return Rows();
    case LVM_SETITEMCOUNT: {
        // A list that holds its own rows ignores the count and answers TRUE.
        if (!model->IsOwnerData())
            return TRUE; // room ahead of time; the rows come with LVM_INSERTITEM
        FlagScope q(quiet);
        // For owner data the count is the number of rows; quiet keeps the resize untold.
        model->SetVirtualRowCount(index);
        Table()->SyncGeometry();
        Table()->viewport()->update();
        return TRUE;
    }
    case LVM_INSERTITEM: return InsertItem(reinterpret_cast<const LVITEM*>(lParam));
    case LVM_INSERTROW: return InsertRow(reinterpret_cast<const LVROW*>(lParam));
    case LVM_INSERTROWS: return InsertRows(reinterpret_cast<const LVROWS*>(lParam));
    case LVM_SETITEM: return SetItem(reinterpret_cast<const LVITEM*>(lParam));
    case LVM_GETITEM: return GetItem(reinterpret_cast<LVITEM*>(lParam));
    case LVM_SETITEMTEXT: {
        auto* item = reinterpret_cast<const LVITEM*>(lParam);
        if (item == nullptr || index < 0 || index >= Rows() || model->IsOwnerData())
            return FALSE;
        // The model checks the sub-item, and its answer is returned.
        return model->SetCellText(index, item->iSubItem, item->pszText ? item->pszText : "");
    }
    case LVM_GETITEMTEXT: {
        auto* item = reinterpret_cast<LVITEM*>(lParam);
        if (item == nullptr || item->pszText == nullptr || item->cchTextMax <= 0)
            return 0;
        // The buffer is emptied first, so an out-of-range row reads as empty text with 0.
        item->pszText[0] = '\0';
        if (index < 0 || index >= Rows())
            return 0;
        return CopyTextOut(model->CellText(index, item->iSubItem), static_cast<WPARAM>(item->cchTextMax),
                           reinterpret_cast<LPARAM>(item->pszText));
    }
    case LVM_GETCOLUMNTEXTS: {
        const auto* request = reinterpret_cast<const LVCOLUMNTEXTS*>(lParam);
        if (request == nullptr || !request->visit || request->cchTextMax <= 0)
            return 0;
        // One less than the buffer, leaving room for a terminator; the answer is the row count.
        model->VisitColumnTexts(index, request->cchTextMax - 1, request->visit);
        return Rows();
    }
    case LVM_SETITEMORDER: {
        const auto* order = reinterpret_cast<const std::vector<int>*>(lParam);
        if (order == nullptr)
            return FALSE;
        FlagScope q(quiet);
        // lParam points at a std::vector<int>, as CListCtrl::SetItemOrder sends it.
        return model->Reorder(*order);
    }
    case LVM_DELETEITEM: {
        FlagScope q(quiet);
        return model->DeleteRow(index);
    }
    case LVM_DELETEALLITEMS: {
        FlagScope q(quiet);
        // The selection mark resets; the columns and the sort arrow stay.
        selectionMark = -1;
        if (model->IsOwnerData())
            model->SetVirtualRowCount(0);
        else
            model->DeleteAllRows();
        return TRUE;
    }
    case LVM_SETITEMSTATE: {
        auto* item = reinterpret_cast<const LVITEM*>(lParam);
        return item ? SetState(index, item->state, item->stateMask) : FALSE;
    }
    case LVM_GETITEMSTATE: return StateOf(index) & static_cast<UINT>(lParam);
    // Only the low word carries the LVNI_ flags.
    case LVM_GETNEXTITEM: return NextItem(index, static_cast<UINT>(LOWORD(static_cast<std::uintptr_t>(lParam))));
    case LVM_GETSELECTEDCOUNT: {
        LRESULT n = 0;
        for (auto [top, bottom] : SelectedRanges())
            n += bottom - top + 1;
        return n;
    }
    case LVM_GETSELECTIONMARK: return selectionMark;
    case LVM_SETSELECTIONMARK: {
        int old = selectionMark;
        // The new mark is not checked against the rows.
        selectionMark = static_cast<int>(lParam);
        return old;
    }
    case LVM_GETITEMRECT:
    case LVM_GETSUBITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (r == nullptr)
            return FALSE;
        Table()->SyncGeometry();
        // The RECT carries input: left holds the area code and, for LVM_GETSUBITEMRECT, top the
        // sub-item; LVM_GETITEMRECT always asks column 0.
        int column = message == LVM_GETSUBITEMRECT ? r->top : 0;
        QRect q;
        if (!ItemRect(index, column, static_cast<UINT>(r->left), &q))
            return FALSE;
        *r = RECT{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()};
        return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (info == nullptr)
            return -1;
        Table()->SyncGeometry();
        return HitTest(info, message == LVM_SUBITEMHITTEST);
    }
    case LVM_ENSUREVISIBLE: return EnsureVisible(index, lParam != 0);
    case LVM_SCROLL: {
        Table()->SyncGeometry();
        QScrollBar* h = Table()->horizontalScrollBar();
        QScrollBar* v = Table()->verticalScrollBar();
        h->setValue(h->value() + index);
        int dy = static_cast<int>(lParam);
        // The vertical bar counts rows, so dy is turned into whole rows toward zero: dy 50 with
        // 20-pixel rows scrolls 2 rows; dx moves the horizontal bar in pixels.
        int rows = dy / std::max(1, RowHeight());
        v->setValue(v->value() + rows);
        return TRUE;
    }
    case LVM_GETTOPINDEX: return TopIndex();
    case LVM_GETCOUNTPERPAGE: return CountPerPage();
    case LVM_REDRAWITEMS: RedrawRows(index, static_cast<int>(lParam)); return TRUE;
    case LVM_UPDATE: RedrawRows(index, index); return TRUE;
    case LVM_INSERTCOLUMN: return InsertColumn(index, reinterpret_cast<const LVCOLUMN*>(lParam));
    case LVM_DELETECOLUMN: {
        FlagScope q(quiet);
        BOOL done = model->DeleteColumn(index);
        // The arrow goes with its deleted column and moves left when a column before it goes.
        if (done && sortArrowColumn == index)
            sortArrowColumn = -1;
        else if (done && sortArrowColumn > index)
            --sortArrowColumn;
        ApplySortArrow();
        Table()->SyncGeometry();
        return done;
    }
    case LVM_SETCOLUMN: return SetColumn(index, reinterpret_cast<const LVCOLUMN*>(lParam));
    case LVM_GETCOLUMN: return GetColumn(index, reinterpret_cast<LVCOLUMN*>(lParam));
    case LVM_GETCOLUMNWIDTH: return index >= 0 && index < model->ColumnCount() ? Table()->columnWidth(index) : 0;
    // The width arrives as a signed 16-bit low word, so negative values such as the autosize codes
    // keep their sign.
    case LVM_SETCOLUMNWIDTH: return SetColumnWidth(index, static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))));
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(Header());
    // Both sorts take the compare function in lParam and its data in wParam.
    case LVM_SORTITEMS: return Sort(reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam), false);
    case LVM_SORTITEMSEX: return Sort(reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam), true);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD old = extended;
        // A zero mask changes every bit, so SetExtendedStyle replaces the whole style.
        DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        extended = (extended & ~mask) | (static_cast<DWORD>(lParam) & mask);
        ApplyGrid();
        // Only bits that changed set off the image or check-box updates.
        if ((old ^ extended) & LVS_EX_SUBITEMIMAGES)
            ImagesChanged();
        if ((old ^ extended) & LVS_EX_CHECKBOXES) {
            CheckBoxesChanged();
            Table()->viewport()->update();
        }
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return extended;
    case LVM_SETIMAGELIST:
    case LVM_GETIMAGELIST: {
        // Only slots 0 to LVSIL_STATE exist.
        if (index < 0 || index > LVSIL_STATE)
            return 0;
        CImageList* old = images[index];
        if (message == LVM_SETIMAGELIST) {
            images[index] = reinterpret_cast<CImageList*>(lParam);
            // The handle is kept so SmallImages can tell a list whose handle is gone.
            imageHandles[index] = images[index] ? images[index]->GetSafeHandle() : nullptr;
            ImagesChanged();
        }
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETSTRINGWIDTH: {
        auto* text = reinterpret_cast<LPCTSTR>(lParam);
        return text ? QFontMetrics(FontOf(this)).horizontalAdvance(Platform::ToQString(text)) : 0;
    }
    default: handled = false; return 0;
    }
}

} // namespace

HWND__* Platform::Win::NewListViewWindow() { return new ListViewWindow; }

// --- the MFC-shaped front: each call is the message a program could send -----------

LRESULT CListCtrl::Ask(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return Send(m_hWnd, message, wParam, lParam); // nothing for a window that is gone
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_LISTVIEW, "", style, rect, parent, id);
}

int CListCtrl::InsertColumn(int column, LPCTSTR heading, int format, int width, int subItem)
{
    LVCOLUMN c;
    // A negative width or sub-item leaves that field out of the mask.
    c.mask = LVCF_TEXT | LVCF_FMT | (width >= 0 ? LVCF_WIDTH : 0u) | (subItem >= 0 ? LVCF_SUBITEM : 0u);
    c.pszText = const_cast<LPSTR>(heading ? heading : "");
    c.fmt = format;
    c.cx = width;
    c.iSubItem = subItem;
    return InsertColumn(column, &c);
}

int CListCtrl::InsertColumn(int column, const LVCOLUMN* info)
{
    if (!IsLive(m_hWnd))
        return -1;
    // A gone window answers -1 instead of Send's result.
    return static_cast<int>(Ask(LVM_INSERTCOLUMN, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(info)));
}

BOOL CListCtrl::DeleteColumn(int column) { return static_cast<BOOL>(Ask(LVM_DELETECOLUMN, static_cast<WPARAM>(column))); }

int CListCtrl::GetColumnCount() const
{
    ListViewWindow* v = View(m_hWnd);
    // Read from the model directly, not by message; 0 for a gone list.
    return v ? v->model->ColumnCount() : 0;
}

BOOL CListCtrl::GetColumn(int column, LVCOLUMN* info) const
{
    return static_cast<BOOL>(Ask(LVM_GETCOLUMN, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(info)));
}

BOOL CListCtrl::SetColumn(int column, const LVCOLUMN* info)
{
    return static_cast<BOOL>(Ask(LVM_SETCOLUMN, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(info)));
}

BOOL CListCtrl::SetColumnWidth(int column, int width)
{
    // Only the low 16 bits of the width travel, and they are read back as signed, so -1 arrives as
    // -1.
    return static_cast<BOOL>(Ask(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(static_cast<WORD>(width), 0)));
}

int CListCtrl::GetColumnWidth(int column) const { return static_cast<int>(Ask(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column))); }

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const
{
    HWND h = reinterpret_cast<HWND>(Ask(LVM_GETHEADER));
    // The header window's wrapper is a CHeaderCtrl, made by HeaderWindow::MakeWrapper, which is
    // what the cast relies on.
    return IsLive(h) ? static_cast<CHeaderCtrl*>(CWnd::FromHandle(h)) : nullptr;
}

int CListCtrl::InsertItem(int item, LPCTSTR text)
{
    LVITEM i;
    i.mask = LVIF_TEXT;
    i.iItem = item;
    i.pszText = const_cast<LPSTR>(text ? text : "");
    return InsertItem(&i);
}

int CListCtrl::InsertItem(int item, LPCTSTR text, int image)
{
    LVITEM i;
    i.mask = LVIF_TEXT | LVIF_IMAGE;
    i.iItem = item;
    i.iImage = image;
    i.pszText = const_cast<LPSTR>(text ? text : "");
    return InsertItem(&i);
}

int CListCtrl::InsertItem(const LVITEM* item)
{
    if (!IsLive(m_hWnd))
        return -1;
    return static_cast<int>(Ask(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(item)));
}

BOOL CListCtrl::GetItem(LVITEM* item) const { return static_cast<BOOL>(Ask(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(item))); }

BOOL CListCtrl::SetItem(const LVITEM* item) { return static_cast<BOOL>(Ask(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(item))); }

BOOL CListCtrl::SetItem(int item, int subItem, UINT mask, LPCTSTR text, int image, UINT state, UINT stateMask, LPARAM data)
{
    LVITEM i;
    i.mask = mask;
    i.iItem = item;
    i.iSubItem = subItem;
    i.pszText = const_cast<LPSTR>(text);
    i.iImage = image;
    i.state = state;
    i.stateMask = stateMask;
    i.lParam = data;
    return SetItem(&i);
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCTSTR text)
{
    LVITEM i;
    i.iSubItem = subItem;
    i.pszText = const_cast<LPSTR>(text ? text : "");
    return static_cast<BOOL>(Ask(LVM_SETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&i)));
}

int CListCtrl::GetItemText(int item, int subItem, LPTSTR text, int length) const
{
    LVITEM i;
    i.iSubItem = subItem;
    i.pszText = text;
    i.cchTextMax = length;
    return static_cast<int>(Ask(LVM_GETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&i)));
}

CString CListCtrl::GetItemText(int item, int subItem) const
{
    // Grows the buffer until the text fits, as a caller of the message must.
    std::vector<char> buffer(256);
    for (;;) {
        int n = GetItemText(item, subItem, buffer.data(), static_cast<int>(buffer.size()));
        // An answer reaching size - 1 may have been cut, so the buffer grows fourfold: a
        // 300-character cell reads 255 characters first and then fits in 1024.
        if (n < static_cast<int>(buffer.size()) - 1)
            return CString(buffer.data(), n);
        buffer.resize(buffer.size() * 4);
    }
}

int CListCtrl::VisitColumnTexts(int subItem, int length, const std::function<void(int row, const CString& text)>& visit) const
{
    LVCOLUMNTEXTS request;
    request.cchTextMax = length;
    // The model calls visit once per row with text cut to length; the answer is the row count.
    request.visit = visit;
    return static_cast<int>(Ask(LVM_GETCOLUMNTEXTS, static_cast<WPARAM>(subItem), reinterpret_cast<LPARAM>(&request)));
}

int CListCtrl::GetItemCount() const { return static_cast<int>(Ask(LVM_GETITEMCOUNT)); }

BOOL CListCtrl::SetItemCount(int count) { return SetItemCountEx(count, 0); }

BOOL CListCtrl::SetItemCountEx(int count, DWORD flags)
{
    return static_cast<BOOL>(Ask(LVM_SETITEMCOUNT, static_cast<WPARAM>(count), static_cast<LPARAM>(flags)));
}

BOOL CListCtrl::DeleteItem(int item) { return static_cast<BOOL>(Ask(LVM_DELETEITEM, static_cast<WPARAM>(item))); }

BOOL CListCtrl::DeleteAllItems() { return static_cast<BOOL>(Ask(LVM_DELETEALLITEMS)); }

int CListCtrl::GetNextItem(int start, UINT flags) const
{
    if (!IsLive(m_hWnd))
        return -1;
    // Only the low 16 bits of the flags are sent.
    return static_cast<int>(Ask(LVM_GETNEXTITEM, static_cast<WPARAM>(start), MAKELPARAM(static_cast<WORD>(flags), 0)));
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask)
{
    LVITEM i;
    i.state = state;
    i.stateMask = mask;
    return static_cast<BOOL>(Ask(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&i)));
}

UINT CListCtrl::GetItemState(int item, UINT mask) const
{
    return static_cast<UINT>(Ask(LVM_GETITEMSTATE, static_cast<WPARAM>(item), static_cast<LPARAM>(mask)));
}

UINT CListCtrl::GetSelectedCount() const { return static_cast<UINT>(Ask(LVM_GETSELECTEDCOUNT)); }

int CListCtrl::GetSelectionMark() const { return IsLive(m_hWnd) ? static_cast<int>(Ask(LVM_GETSELECTIONMARK)) : -1; }

int CListCtrl::SetSelectionMark(int item) { return static_cast<int>(Ask(LVM_SETSELECTIONMARK, 0, item)); }

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data)
{
    LVITEM i;
    i.mask = LVIF_PARAM;
    i.iItem = item;
    i.lParam = static_cast<LPARAM>(data);
    return SetItem(&i);
}

BOOL CListCtrl::GetCheck(int item) const
{
    // The state image index sits from bit 12 up; 2 means checked and anything else unchecked.
    return static_cast<BOOL>((GetItemState(item, LVIS_STATEIMAGEMASK) >> 12) == 2);
}

BOOL CListCtrl::SetCheck(int item, BOOL check)
{
    return SetItemState(item, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK);
}

DWORD_PTR CListCtrl::GetItemData(int item) const
{
    LVITEM i;
    i.mask = LVIF_PARAM;
    i.iItem = item;
    // 0 when the row does not exist.
    return GetItem(&i) ? static_cast<DWORD_PTR>(i.lParam) : 0;
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, DWORD_PTR data)
{
    return static_cast<BOOL>(Ask(LVM_SORTITEMS, static_cast<WPARAM>(data), reinterpret_cast<LPARAM>(compare)));
}

BOOL CListCtrl::SortItemsEx(PFNLVCOMPARE compare, DWORD_PTR data)
{
    return static_cast<BOOL>(Ask(LVM_SORTITEMSEX, static_cast<WPARAM>(data), reinterpret_cast<LPARAM>(compare)));
}

int CListCtrl::InsertRow(int item, const LPCTSTR* texts, int count, int image, LPARAM data)
{
    LVROW row;
    row.iItem = item;
    row.iImage = image;
    row.lParam = data;
    row.cCells = count;
    row.pszCells = texts;
    return static_cast<int>(Ask(LVM_INSERTROW, 0, reinterpret_cast<LPARAM>(&row)));
}

int CListCtrl::InsertRows(int item, const LPCTSTR* texts, const int* lengths, int rows, int count, int image,
                          const LPARAM* data)
{
    LVROWS batch;
    batch.iItem = item;
    batch.iImage = image;
    batch.cRows = rows;
    batch.cCells = count;
    batch.pszCells = texts;
    batch.pcchCells = lengths;
    batch.plParams = data;
    return static_cast<int>(Ask(LVM_INSERTROWS, 0, reinterpret_cast<LPARAM>(&batch)));
}

BOOL CListCtrl::SetItemOrder(const std::vector<int>& order)
{
    return static_cast<BOOL>(Ask(LVM_SETITEMORDER, 0, reinterpret_cast<LPARAM>(&order)));
}

BOOL CListCtrl::EnsureVisible(int item, BOOL partialOK)
{
    return static_cast<BOOL>(Ask(LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), partialOK));
}

BOOL CListCtrl::Scroll(CSize size) { return static_cast<BOOL>(Ask(LVM_SCROLL, static_cast<WPARAM>(size.cx), size.cy)); }

int CListCtrl::GetTopIndex() const { return static_cast<int>(Ask(LVM_GETTOPINDEX)); }

int CListCtrl::GetCountPerPage() const { return static_cast<int>(Ask(LVM_GETCOUNTPERPAGE)); }

BOOL CListCtrl::GetItemRect(int item, LPRECT rect, UINT code) const
{
    if (rect == nullptr)
        return FALSE;
    // The area code travels in the rect's left field, where the message reads it.
    rect->left = static_cast<LONG>(code);
    return static_cast<BOOL>(Ask(LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(rect)));
}

BOOL CListCtrl::GetSubItemRect(int item, int subItem, int area, CRect& rect) const
{
    rect.left = area;
    // The sub-item travels in top and the area in left, where LVM_GETSUBITEMRECT reads them.
    rect.top = subItem;
    return static_cast<BOOL>(Ask(LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&rect)));
}

int CListCtrl::HitTest(LVHITTESTINFO* info) const
{
    if (!IsLive(m_hWnd))
        return -1;
    return static_cast<int>(Ask(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
}

int CListCtrl::HitTest(CPoint point, UINT* flags) const
{
    LVHITTESTINFO info;
    // The flags are copied out whatever the result.
    info.pt = point;
    int item = HitTest(&info);
    if (flags != nullptr)
        *flags = info.flags;
    return item;
}

int CListCtrl::SubItemHitTest(LVHITTESTINFO* info)
{
    if (!IsLive(m_hWnd))
        return -1;
    return static_cast<int>(Ask(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(info)));
}

BOOL CListCtrl::Update(int item) { return static_cast<BOOL>(Ask(LVM_UPDATE, static_cast<WPARAM>(item))); }

BOOL CListCtrl::RedrawItems(int first, int last)
{
    return static_cast<BOOL>(Ask(LVM_REDRAWITEMS, static_cast<WPARAM>(first), static_cast<LPARAM>(last)));
}

int CListCtrl::GetStringWidth(LPCTSTR text) const { return static_cast<int>(Ask(LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>(text))); }

DWORD CListCtrl::SetExtendedStyle(DWORD exStyle) { return static_cast<DWORD>(Ask(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, exStyle)); }

DWORD CListCtrl::GetExtendedStyle() const { return static_cast<DWORD>(Ask(LVM_GETEXTENDEDLISTVIEWSTYLE)); }

CImageList* CListCtrl::SetImageList(CImageList* images, int type)
{
    return reinterpret_cast<CImageList*>(Ask(LVM_SETIMAGELIST, static_cast<WPARAM>(type), reinterpret_cast<LPARAM>(images)));
}

CImageList* CListCtrl::GetImageList(int type) const
{
    return reinterpret_cast<CImageList*>(Ask(LVM_GETIMAGELIST, static_cast<WPARAM>(type)));
}
