#include "platform/gui/itemviews/ReportModel.h"

#include "platform/gui/kernel/QtBridge_p.h"

#include <algorithm>
#include <string_view>

namespace Platform::Win {

namespace {

Qt::Alignment AlignmentOf(int format)
{
    Qt::Alignment a = (format & LVCFMT_RIGHT) ? Qt::AlignRight : (format & LVCFMT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
    return a | Qt::AlignVCenter;
}

} // namespace

ReportModel::ReportModel(QObject* parent) : QAbstractTableModel(parent) {}

int ReportModel::InsertColumn(int at, const CString& title, int format)
{
    ShowHeldChanges();
    at = std::clamp(at, 0, ColumnCount());
    beginInsertColumns(QModelIndex(), at, at);
    m_columns.insert(m_columns.begin() + at, Column{title, format, m_nextSlot++});
    endInsertColumns();
    return at;
}

bool ReportModel::DeleteColumn(int at)
{
    if (at < 0 || at >= ColumnCount())
        return false;
    ShowHeldChanges();
    beginRemoveColumns(QModelIndex(), at, at);
    m_columns.erase(m_columns.begin() + at);
    endRemoveColumns();
    return true;
}

bool ReportModel::SetColumnTitle(int column, const CString& title)
{
    if (column < 0 || column >= ColumnCount())
        return false;
    m_columns[static_cast<size_t>(column)].title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
    return true;
}

bool ReportModel::SetColumnFormat(int column, int format)
{
    if (column < 0 || column >= ColumnCount())
        return false;
    m_columns[static_cast<size_t>(column)].format = format;
    emit headerDataChanged(Qt::Horizontal, column, column);
    // Held rows are told with their insertion.
    if (ShownRows() > 0)
        emit dataChanged(index(0, column), index(ShownRows() - 1, column), {Qt::TextAlignmentRole});
    return true;
}

CString ReportModel::ColumnTitle(int column) const
{
    return column >= 0 && column < ColumnCount() ? m_columns[static_cast<size_t>(column)].title : CString();
}

int ReportModel::ColumnFormat(int column) const
{
    return column >= 0 && column < ColumnCount() ? m_columns[static_cast<size_t>(column)].format : LVCFMT_LEFT;
}

int ReportModel::InsertRow(int at, const CString& text, int image, LPARAM data)
{
    if (m_ownerData)
        return -1;
    int n = RowCount();
    if (at < 0 || at > n)
        at = n;
    Row row;
    row.data = data;
    // Column 0's text belongs to the item even before the list has columns.
    // Room for every column at once: the texts that follow need no regrowing.
    int slot = m_columns.empty() ? 0 : m_columns.front().slot;
    row.cells.resize(static_cast<size_t>(std::max(slot + 1, m_nextSlot)));
    row.cells[static_cast<size_t>(slot)] = Cell{text, image};
    if (m_held.on && at == n) {
        m_rows.push_back(std::move(row));
        ++m_held.newRows;
        return at;
    }
    ShowHeldChanges();
    beginInsertRows(QModelIndex(), at, at);
    m_rows.insert(m_rows.begin() + at, std::move(row));
    endInsertRows();
    return at;
}

bool ReportModel::DeleteRow(int row)
{
    if (m_ownerData || row < 0 || row >= RowCount())
        return false;
    ShowHeldChanges();
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    return true;
}

void ReportModel::DeleteAllRows()
{
    beginResetModel();
    m_rows.clear();
    m_virtualRows = 0;
    m_held.newRows = 0;
    m_held.firstChanged = m_held.lastChanged = -1;
    ForgetCachedCell();
    endResetModel();
}

const ReportModel::Cell* ReportModel::StoredCell(int row, int column) const
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return nullptr;
    // Without columns the item's own text sits in the first slot.
    int slot = m_columns.empty() ? (column == 0 ? 0 : -1)
               : column >= 0 && column < ColumnCount() ? m_columns[static_cast<size_t>(column)].slot
                                                         : -1;
    const Row& r = m_rows[static_cast<size_t>(row)];
    if (slot < 0 || static_cast<size_t>(slot) >= r.cells.size())
        return nullptr;
    return &r.cells[static_cast<size_t>(slot)];
}

ReportModel::Cell* ReportModel::CellToWrite(int row, int column)
{
    if (m_ownerData || row < 0 || row >= RowCount())
        return nullptr;
    int slot = m_columns.empty() ? (column == 0 ? 0 : -1)
               : column >= 0 && column < ColumnCount() ? m_columns[static_cast<size_t>(column)].slot
                                                         : -1;
    if (slot < 0)
        return nullptr;
    Row& r = m_rows[static_cast<size_t>(row)];
    if (static_cast<size_t>(slot) >= r.cells.size())
        r.cells.resize(static_cast<size_t>(slot) + 1);
    return &r.cells[static_cast<size_t>(slot)];
}

void ReportModel::CellChanged(int row, int column)
{
    if (column >= ColumnCount())
        return;
    if (m_held.on) {
        // A held row is told whole with its insertion.
        if (row < ShownRows()) {
            m_held.firstChanged = m_held.firstChanged < 0 ? row : std::min(m_held.firstChanged, row);
            m_held.lastChanged = std::max(m_held.lastChanged, row);
        }
        return;
    }
    emit dataChanged(index(row, column), index(row, column));
}

bool ReportModel::SetCellText(int row, int column, const char* text)
{
    Cell* c = CellToWrite(row, column);
    if (c == nullptr)
        return false;
    // Straight into the cell, keeping its room: no text in between.
    c->text.str().assign(text != nullptr ? text : "");
    CellChanged(row, column);
    return true;
}

CString ReportModel::CellText(int row, int column) const
{
    if (m_ownerData) {
        // The program's own question is answered fresh, not from a paint's cell.
        ForgetCachedCell();
        return row >= 0 && row < RowCount() ? OwnerCell(row, column).text : CString();
    }
    const Cell* c = StoredCell(row, column);
    return c ? c->text : CString();
}

void ReportModel::VisitColumnTexts(int column, int maxLength, const TextVisitor& visit) const
{
    const size_t limit = static_cast<size_t>(std::max(maxLength, 0));
    // Most texts go out as stored; only a text to cut is copied.
    auto hand = [&](int row, const CString& text) {
        const size_t length = std::min(limit, text.str().find('\0'));
        if (length >= text.str().size())
            visit(row, text);
        else
            visit(row, CString(std::string_view(text.str()).substr(0, length)));
    };
    if (m_ownerData) {
        const int n = RowCount();
        for (int row = 0; row < n; ++row) {
            ForgetCachedCell();
            hand(row, OwnerCell(row, column).text);
        }
        ForgetCachedCell();
        return;
    }
    // The same slot rule as StoredCell, taken once for the column.
    const int slot = m_columns.empty() ? (column == 0 ? 0 : -1)
                     : column >= 0 && column < ColumnCount() ? m_columns[static_cast<size_t>(column)].slot
                                                               : -1;
    static const CString empty;
    auto cellOf = [&](const Row& r) -> const Cell* {
        return slot >= 0 && static_cast<size_t>(slot) < r.cells.size() ? &r.cells[static_cast<size_t>(slot)] : nullptr;
    };
    // Each row's cells lie in their own block: the loop would wait for memory
    // on every row, so the cell some rows ahead is fetched early.
    constexpr size_t kAhead = 16;
    const size_t n = m_rows.size();
    for (size_t row = 0; row < n; ++row) {
        if (row + kAhead < n)
            if (const Cell* ahead = cellOf(m_rows[row + kAhead]))
                __builtin_prefetch(ahead);
        const Cell* c = cellOf(m_rows[row]);
        hand(static_cast<int>(row), c != nullptr ? c->text : empty);
    }
}

bool ReportModel::SetCellImage(int row, int column, int image)
{
    Cell* c = CellToWrite(row, column);
    if (c == nullptr)
        return false;
    c->image = image;
    CellChanged(row, column);
    return true;
}

int ReportModel::CellImage(int row, int column) const
{
    if (m_ownerData) {
        ForgetCachedCell();
        return row >= 0 && row < RowCount() ? OwnerCell(row, column).image : -1;
    }
    const Cell* c = StoredCell(row, column);
    return c ? c->image : -1;
}

bool ReportModel::SetRowData(int row, LPARAM data)
{
    if (m_ownerData || row < 0 || row >= RowCount())
        return false;
    m_rows[static_cast<size_t>(row)].data = data;
    return true;
}

LPARAM ReportModel::RowData(int row) const
{
    return !m_ownerData && row >= 0 && row < RowCount() ? m_rows[static_cast<size_t>(row)].data : 0;
}

UINT ReportModel::RowState(int row) const
{
    return !m_ownerData && row >= 0 && row < RowCount() ? m_rows[static_cast<size_t>(row)].state : 0;
}

bool ReportModel::SetRowState(int row, UINT state, UINT mask)
{
    if (m_ownerData || row < 0 || row >= RowCount())
        return false;
    UINT& s = m_rows[static_cast<size_t>(row)].state;
    UINT now = (s & ~mask) | (state & mask);
    if (now != s) {
        s = now;
        if (ColumnCount() > 0 && m_held.on)
            CellChanged(row, 0);
        else if (ColumnCount() > 0)
            emit dataChanged(index(row, 0), index(row, ColumnCount() - 1));
    }
    return true;
}

bool ReportModel::Reorder(const std::vector<int>& order)
{
    if (m_ownerData || order.size() != m_rows.size())
        return false;
    std::vector<int> newIndexOf(order.size(), -1);
    for (size_t i = 0; i < order.size(); ++i) {
        const int from = order[i];
        if (from < 0 || static_cast<size_t>(from) >= order.size() || newIndexOf[static_cast<size_t>(from)] >= 0)
            return false;
        newIndexOf[static_cast<size_t>(from)] = static_cast<int>(i);
    }
    // Rows no view has seen yet move without a word: nothing refers to them.
    const bool unseen = m_held.on && ShownRows() == 0;
    if (!unseen) {
        ShowHeldChanges();
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    }
    // In place along the permutation's cycles: no second copy of the rows.
    std::vector<bool> placed(order.size(), false);
    for (size_t start = 0; start < order.size(); ++start) {
        if (placed[start])
            continue;
        Row held = std::move(m_rows[start]);
        size_t to = start;
        for (;;) {
            placed[to] = true;
            const size_t from = static_cast<size_t>(order[to]);
            if (from == start)
                break;
            m_rows[to] = std::move(m_rows[from]);
            to = from;
        }
        m_rows[to] = std::move(held);
    }
    if (unseen)
        return true;
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.push_back(index(newIndexOf[static_cast<size_t>(i.row())], i.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return true;
}

void ReportModel::SetOwnerData(CellSource source)
{
    ReleaseChanges();
    beginResetModel();
    m_ownerData = true;
    m_source = std::move(source);
    m_rows.clear();
    m_virtualRows = 0;
    ForgetCachedCell();
    endResetModel();
}

void ReportModel::SetVirtualRowCount(int count)
{
    if (!m_ownerData)
        return;
    count = std::max(count, 0);
    ForgetCachedCell();
    // Growing and shrinking keep the rows in place (and the selection of those that stay).
    if (count > m_virtualRows) {
        beginInsertRows(QModelIndex(), m_virtualRows, count - 1);
        m_virtualRows = count;
        endInsertRows();
    } else if (count < m_virtualRows) {
        beginRemoveRows(QModelIndex(), count, m_virtualRows - 1);
        m_virtualRows = count;
        endRemoveRows();
    }
}

void ReportModel::CellsChanged(int firstRow, int lastRow)
{
    ShowHeldChanges();
    ForgetCachedCell();
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, RowCount() - 1);
    if (firstRow > lastRow || ColumnCount() == 0)
        return;
    emit dataChanged(index(firstRow, 0), index(lastRow, ColumnCount() - 1));
}

ReportModel::Cell ReportModel::OwnerCell(int row, int column) const
{
    if (m_cached.row == row && m_cached.column == column)
        return m_cached.cell;
    Cell cell;
    if (m_source)
        m_source(row, column, ImageShown(column), &cell);
    m_cached.row = row;
    m_cached.column = column;
    m_cached.cell = cell;
    return cell;
}

void ReportModel::HoldChanges()
{
    if (m_ownerData || m_held.on)
        return;
    m_held.on = true;
    m_held.newRows = 0;
    m_held.firstChanged = m_held.lastChanged = -1;
}

void ReportModel::ShowHeldChanges()
{
    if (!HasHeldChanges())
        return;
    // The changed rows first, while the views' rows are still those they knew.
    const int first = m_held.firstChanged, last = m_held.lastChanged;
    m_held.firstChanged = m_held.lastChanged = -1;
    if (first >= 0 && ColumnCount() > 0)
        emit dataChanged(index(first, 0), index(last, ColumnCount() - 1));
    if (m_held.newRows > 0) {
        // The rows are in place already; the views learn of them in one step.
        beginInsertRows(QModelIndex(), ShownRows(), RowCount() - 1);
        m_held.newRows = 0;
        endInsertRows();
    }
}

void ReportModel::ReleaseChanges()
{
    ShowHeldChanges();
    m_held.on = false;
}

void ReportModel::SetImages(ImageSource source, SubItemImages subItems)
{
    ShowHeldChanges();
    m_images = std::move(source);
    m_subItemImages = subItems;
    ForgetCachedCell();
    if (RowCount() > 0 && ColumnCount() > 0)
        emit dataChanged(index(0, 0), index(RowCount() - 1, ColumnCount() - 1), {Qt::DecorationRole});
}

void ReportModel::SetCheckBoxes(bool on)
{
    if (m_checkBoxes == on)
        return;
    ShowHeldChanges();
    m_checkBoxes = on;
    if (RowCount() > 0 && ColumnCount() > 0)
        emit dataChanged(index(0, 0), index(RowCount() - 1, 0), {Qt::CheckStateRole});
}

bool ReportModel::ImageShown(int column) const
{
    return m_images && (column == 0 || m_subItemImages == SubItemImages::Shown);
}

int ReportModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ShownRows(); }

int ReportModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount(); }

QVariant ReportModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    int row = index.row(), column = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        if (m_ownerData)
            return Platform::ToQString(OwnerCell(row, column).text);
        const Cell* c = StoredCell(row, column);
        return c ? Platform::ToQString(c->text) : QString();
    }
    case Qt::TextAlignmentRole: return QVariant::fromValue(AlignmentOf(ColumnFormat(column)));
    case Qt::CheckStateRole:
        if (!m_checkBoxes || column != 0 || m_ownerData)
            return {};
        return (RowState(row) & 0xF000u) == (2u << 12) ? Qt::Checked : Qt::Unchecked; // state image 2: checked
    case Qt::DecorationRole: {
        if (!ImageShown(column))
            return {};
        const Cell* c = m_ownerData ? nullptr : StoredCell(row, column);
        int image = m_ownerData ? OwnerCell(row, column).image : c ? c->image : -1;
        if (image < 0)
            return {};
        QPixmap p = m_images(image);
        return p.isNull() ? QVariant() : QVariant(p);
    }
    case ItemDataRole: return QVariant::fromValue<qulonglong>(static_cast<qulonglong>(RowData(row)));
    default: return {};
    }
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole: return Platform::ToQString(m_columns[static_cast<size_t>(section)].title);
    case Qt::TextAlignmentRole: return QVariant::fromValue(AlignmentOf(m_columns[static_cast<size_t>(section)].format));
    default: return {};
    }
}

Qt::ItemFlags ReportModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace Platform::Win
