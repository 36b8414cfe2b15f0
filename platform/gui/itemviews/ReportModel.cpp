/*
 * Stores the rows of a report list (a text and an image per column, plus row data and state bits)
 * and presents them to Qt views as a table model. Each row's cells are packed into one compact
 * block inside a chunked arena. One row at a time is open: it is unpacked into m_openCells for
 * writing and repacked by CloseRow before another row is opened, or before rows are inserted,
 * deleted or reordered. Columns map to slots that are never reused, so deleting a column leaves
 * existing blocks valid. HoldChanges defers telling the views about appended rows and cell edits
 * until ShowHeldChanges, which most structural calls run first. In owner-data mode no rows are
 * stored; cells come from a CellSource callback, with the last answer cached.
 */
#include "platform/gui/itemviews/ReportModel.h"

#include "platform/gui/kernel/QtBridge_p.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace Platform::Win {

namespace {

// LVCFMT_RIGHT wins over LVCFMT_CENTER, and text is always centered vertically.
Qt::Alignment AlignmentOf(int format)
{
    Qt::Alignment a = (format & LVCFMT_RIGHT) ? Qt::AlignRight : (format & LVCFMT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
    return a | Qt::AlignVCenter;
}

// A block begins with its slot count (16 bits) and flags (8 bits); the ends
// of the texts follow as 8-bit offsets for short texts (most rows), 16-bit ones
// or, for long texts, 32-bit ones; then the
// images (none, the first slot's only, or one per slot); then the texts.
constexpr unsigned kWideEnds = 1, kFirstImage = 2, kAllImages = 4, kNarrowEnds = 8;
// Two bytes for the slot count and one for the flags.
constexpr size_t kHead = 3;

// The decoded header of a block, giving the width of each end offset, how many images are stored
// and where the texts begin. For 3 slots with narrow ends and only a first image, TextsAt is 3 +
// 3*1 + 1*4 = 10.
struct Layout {
    size_t count = 0;
    unsigned flags = 0;
    size_t EndBytes() const { return flags & kWideEnds ? 4 : flags & kNarrowEnds ? 1 : 2; }
    size_t ImageCount() const { return flags & kAllImages ? count : flags & kFirstImage ? 1 : 0; }
    size_t TextsAt() const { return kHead + count * EndBytes() + ImageCount() * 4; }
};

// A null block reads as zero slots, which is how a row whose slots are all empty is stored. The
// count is read with memcpy because a block need not be aligned.
Layout LayoutOf(const char* block)
{
    Layout l;
    if (block == nullptr)
        return l;
    uint16_t n;
    std::memcpy(&n, block, sizeof n);
    l.count = n;
    l.flags = static_cast<unsigned char>(block[2]);
    return l;
}

// Each entry holds the cumulative end of its slot's text within the text area, so slot i runs from
// the previous slot's end (or 0) to its own end.
uint32_t EndOf(const char* block, const Layout& l, size_t slot)
{
    const char* at = block + kHead + slot * l.EndBytes();
    if (l.flags & kNarrowEnds)
        return static_cast<unsigned char>(*at);
    if (l.flags & kWideEnds) {
        uint32_t v;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    uint16_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

} // namespace

// --- the blocks ---

char* ReportModel::BlockArena::Allocate(size_t bytes)
{
    // Shared chunks start at 256 KiB and grow to at most 4 MiB.
    constexpr size_t kFirstChunk = 256 * 1024;
    constexpr size_t kLargestChunk = 4 * 1024 * 1024;
    // m_used counts every byte handed out, including blocks that get a chunk of their own.
    m_used += bytes;
    // Blocks over 32 KiB do not use the shared chunk, so a huge row does not strand the space left
    // in it.
    if (bytes > kFirstChunk / 8) {
        // A large block gets a chunk of its own; the one being filled goes on.
        m_chunks.emplace_back(bytes);
        return m_chunks.back().get();
    }
    // When the block does not fit, the rest of the current chunk goes unused.
    if (bytes > m_free) {
        // The chunks grow with the list, so a long one is mostly in large
        // chunks, which the system makes present in fewer steps.
        const size_t chunk = std::clamp(m_chunkBytes, kFirstChunk, kLargestChunk);
        m_chunks.emplace_back(chunk);
        m_chunkBytes += chunk;
        m_next = m_chunks.back().get();
        m_free = chunk;
    }
    char* at = m_next;
    m_next += bytes;
    m_free -= bytes;
    return at;
}

void ReportModel::BlockArena::Clear()
{
    // Every block lives in these chunks, so each row's PackedCells must be cleared or repacked
    // along with this call.
    m_chunks.clear();
    m_chunkBytes = 0;
    m_free = 0;
    m_next = nullptr;
    m_used = m_givenUp = 0;
}

// --- a row's packed cells ---

int ReportModel::PackedCells::Slots() const { return static_cast<int>(LayoutOf(m_block).count); }

size_t ReportModel::PackedCells::Bytes() const
{
    const Layout l = LayoutOf(m_block);
    // The last slot's end equals the total text length, so this is header, ends, images and texts
    // together. A null block counts as 0 bytes.
    return l.count == 0 ? 0 : l.TextsAt() + EndOf(m_block, l, l.count - 1);
}

// Used when compacting: the row's block is copied into another arena and repointed there. An empty
// row stays null.
void ReportModel::PackedCells::CopyTo(BlockArena& arena)
{
    const size_t bytes = Bytes();
    if (bytes == 0)
        return;
    char* block = arena.Allocate(bytes);
    std::memcpy(block, m_block, bytes);
    m_block = block;
}

std::string_view ReportModel::PackedCells::Text(int slot) const
{
    const Layout l = LayoutOf(m_block);
    // Slots past the stored count read as empty, which matches PackSlots dropping empty trailing
    // slots. The view is not null-terminated.
    if (slot < 0 || static_cast<size_t>(slot) >= l.count)
        return {};
    const uint32_t begin = slot == 0 ? 0 : EndOf(m_block, l, static_cast<size_t>(slot) - 1);
    const uint32_t end = EndOf(m_block, l, static_cast<size_t>(slot));
    return std::string_view(m_block + l.TextsAt() + begin, end - begin);
}

int ReportModel::PackedCells::Image(int slot) const
{
    const Layout l = LayoutOf(m_block);
    // Slots past ImageCount read as -1; with only a first image stored, only slot 0 has one.
    if (slot < 0 || static_cast<size_t>(slot) >= l.count || static_cast<size_t>(slot) >= l.ImageCount())
        return -1;
    int32_t image;
    // The images lie directly after the end offsets.
    std::memcpy(&image, m_block + kHead + l.count * l.EndBytes() + static_cast<size_t>(slot) * 4, sizeof image);
    return image;
}

namespace {

// Packs n slots, text(i) and image(i) giving each, into one block of the arena;
// null when every slot is empty. Empty slots at the end take no room: a missing
// slot reads as empty.
template <class TextOf, class ImageOf>
char* PackSlots(size_t n, TextOf text, ImageOf image, char* (*allocate)(void*, size_t), void* arena)
{
    // Empty trailing slots are dropped. With five slots whose last two have no text and image -1,
    // n becomes 3.
    while (n > 0 && text(n - 1).empty() && image(n - 1) == -1)
        --n;
    if (n == 0)
        return nullptr;
    Layout l;
    l.count = n;
    // One pass over the slots: their bytes, their images, and whether the texts
    // lie one after the other (a row handed in whole), to be copied in one go.
    size_t textBytes = 0;
    // An image in any slot after the first forces one image per slot; otherwise at most the first
    // slot's image is stored.
    bool otherImages = false;
    const char* first = nullptr;
    const char* end = nullptr;
    // Stays true only while each non-empty text starts where the previous one ended. Empty texts
    // are skipped because their pointer may point anywhere.
    bool adjacent = true;
    for (size_t i = 0; i < n; ++i) {
        const std::string_view t = text(i);
        textBytes += t.size();
        otherImages = otherImages || (i > 0 && image(i) != -1);
        if (t.empty())
            continue;
        if (first == nullptr)
            first = end = t.data();
        adjacent = adjacent && t.data() == end;
        end = t.data() + t.size();
    }
    // The last end equals textBytes, so its size picks the offset width: up to 255 takes one byte,
    // up to 65535 two, and more takes four. Three 100-byte texts total 300 and get 2-byte ends.
    if (textBytes > 0xFFFF)
        l.flags |= kWideEnds;
    else if (textBytes <= 0xFF)
        l.flags |= kNarrowEnds;
    if (otherImages)
        l.flags |= kAllImages;
    else if (image(0) != -1)
        l.flags |= kFirstImage;
    // This size is exactly what Bytes() recomputes later from the header and the last end.
    char* block = allocate(arena, l.TextsAt() + textBytes);
    const uint16_t count = static_cast<uint16_t>(n);
    std::memcpy(block, &count, sizeof count);
    block[2] = static_cast<char>(l.flags);
    char* ends = block + kHead;
    char* images = ends + n * l.EndBytes();
    char* texts = block + l.TextsAt();
    // Texts lying one after the other are copied with a single memcpy starting at the first one.
    if (adjacent) {
        if (first != nullptr)
            std::memcpy(texts, first, textBytes);
    } else {
        uint32_t at = 0;
        for (size_t i = 0; i < n; ++i) {
            const std::string_view t = text(i);
            if (!t.empty()) // an empty one may have no bytes at all
                std::memcpy(texts + at, t.data(), t.size());
            at += static_cast<uint32_t>(t.size());
        }
    }
    // Ends are written cumulatively. The texts "ab", "" and "xyz" give ends 2, 2 and 5.
    uint32_t at = 0;
    if (l.flags & kNarrowEnds) {
        for (size_t i = 0; i < n; ++i) {
            at += static_cast<uint32_t>(text(i).size());
            ends[i] = static_cast<char>(static_cast<unsigned char>(at));
        }
    } else if (l.flags & kWideEnds) {
        for (size_t i = 0; i < n; ++i) {
            at += static_cast<uint32_t>(text(i).size());
            std::memcpy(ends + i * 4, &at, 4);
        }
    } else {
        for (size_t i = 0; i < n; ++i) {
            at += static_cast<uint32_t>(text(i).size());
            const uint16_t shortEnd = static_cast<uint16_t>(at);
            std::memcpy(ends + i * 2, &shortEnd, 2);
        }
    }
    // Writes 0, 1 or n images, matching the flags chosen above.
    for (size_t i = 0; i < l.ImageCount(); ++i) {
        const int32_t picture = image(i);
        std::memcpy(images + i * 4, &picture, 4);
    }
    return block;
}

} // namespace

// Adapts a plain function pointer, so PackSlots can allocate without depending on the arena type.
char* ReportModel::BlockArena::AllocateIn(void* arena, size_t bytes)
{
    return static_cast<BlockArena*>(arena)->Allocate(bytes);
}

void ReportModel::PackedCells::Pack(const std::vector<Cell>& cells, BlockArena& arena)
{
    // Packs the open row's cells, each cell's index serving as its slot.
    m_block = PackSlots(
        cells.size(), [&](size_t i) { return std::string_view(cells[i].text.str()); },
        [&](size_t i) { return cells[i].image; }, &BlockArena::AllocateIn, &arena);
}

void ReportModel::PackedCells::Pack(const std::string_view* texts, size_t count, size_t imageSlot, int image,
                                    BlockArena& arena)
{
    // Only imageSlot carries the image; every other slot is given -1.
    m_block = PackSlots(
        count, [&](size_t i) { return texts[i]; }, [&](size_t i) { return i == imageSlot ? image : -1; },
        &BlockArena::AllocateIn, &arena);
}

void ReportModel::PackedCells::Unpack(std::vector<Cell>& cells) const
{
    const int n = Slots();
    // Grows cells to the stored slot count but never shrinks them. Cells beyond that count keep
    // their contents, so callers pass cells that CloseRow has already emptied.
    if (cells.size() < static_cast<size_t>(n))
        cells.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        cells[static_cast<size_t>(i)].text.str().assign(Text(i));
        cells[static_cast<size_t>(i)].image = Image(i);
    }
}

// --- the model ---

ReportModel::ReportModel(QObject* parent) : QAbstractTableModel(parent) {}

int ReportModel::InsertColumn(int at, const CString& title, int format)
{
    // Held rows are announced first, while the views still have the old column set.
    ShowHeldChanges();
    // An out-of-range position is clamped, and the clamped position is returned.
    at = std::clamp(at, 0, ColumnCount());
    beginInsertColumns(QModelIndex(), at, at);
    // The new column gets a fresh slot. Existing blocks have no such slot, so the column reads as
    // empty in every existing row.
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
    // The column's slot stays in every row's block; nothing is repacked.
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
    // In owner-data mode rows are not stored, and -1 is returned.
    if (m_ownerData)
        return -1;
    int n = RowCount();
    if (at < 0 || at > n)
        at = n;
    // m_open is a row index, so the open row is repacked before insertion shifts the rows.
    CloseRow();
    Row row;
    row.data = data;
    // The new row stays open: the texts of its other columns follow at once.
    auto open = [&] {
        m_open = at;
        // Column 0's text belongs to the item even before the list has columns.
        const int slot = m_columns.empty() ? 0 : m_columns.front().slot;
        if (m_openCells.size() <= static_cast<size_t>(slot))
            m_openCells.resize(static_cast<size_t>(slot) + 1);
        m_openCells[static_cast<size_t>(slot)].text.str().assign(text.str());
        m_openCells[static_cast<size_t>(slot)].image = image;
    };
    // m_states is allocated only once some row has a state. While it is empty every state reads 0,
    // so it stays in step with m_rows only when present.
    if (!m_states.empty())
        m_states.insert(m_states.begin() + at, 0);
    // While held, an append only grows newRows; the views learn of it in ShowHeldChanges. An
    // insertion anywhere else shows the held changes first.
    if (m_held.on && at == n) {
        m_rows.push_back(std::move(row));
        ++m_held.newRows;
        open();
        return at;
    }
    ShowHeldChanges();
    beginInsertRows(QModelIndex(), at, at);
    m_rows.insert(m_rows.begin() + at, std::move(row));
    open();
    endInsertRows();
    return at;
}

int ReportModel::InsertRow(int at, const char* const* texts, int count, int image, LPARAM data)
{
    // lengths is null, so each text is read up to its terminating NUL.
    return InsertRows(at, texts, nullptr, 1, count, image, &data);
}

int ReportModel::InsertRows(int at, const char* const* texts, const int* lengths, int rows, int count, int image,
                            LPARAM const* data)
{
    // texts holds rows*count pointers, row after row. lengths and data are optional, and a null
    // text is an empty cell.
    if (m_ownerData || count < 0 || rows < 0 || (rows > 0 && count > 0 && texts == nullptr))
        return -1;
    const int n = RowCount();
    // Refuses insertions that would push the row count past INT_MAX.
    if (rows > INT_MAX - n)
        return -1;
    if (at < 0 || at > n)
        at = n;
    CloseRow();
    // The rows are at hand whole: each packed at once, with no open row in between.
    const size_t slotCount = m_columns.empty() ? 1 : static_cast<size_t>(m_nextSlot);
    // These scratch vectors are members, so repeated insertions reuse their memory.
    std::vector<int>& columnSlots = m_insertSlots;
    columnSlots.resize(static_cast<size_t>(count));
    for (int column = 0; column < count; ++column)
        columnSlots[static_cast<size_t>(column)] = SlotOf(column);
    // The image goes to column 0's slot, or to slot 0 when there are no columns.
    const size_t imageSlot = static_cast<size_t>(std::max(SlotOf(0), 0));
    std::vector<Row>& made = m_madeRows;
    made.assign(static_cast<size_t>(rows), Row());
    // Every slot written by its own column: no row needs its slots emptied first.
    bool everySlot = static_cast<size_t>(count) == slotCount;
    for (int column = 0; column < count && everySlot; ++column)
        everySlot = columnSlots[static_cast<size_t>(column)] == column;
    m_slotTexts.assign(slotCount, std::string_view());
    for (int r = 0; r < rows; ++r) {
        if (!everySlot)
            m_slotTexts.assign(slotCount, std::string_view());
        const size_t first = static_cast<size_t>(r) * static_cast<size_t>(count);
        for (int column = 0; column < count; ++column) {
            const int slot = columnSlots[static_cast<size_t>(column)];
            const char* text = texts[first + static_cast<size_t>(column)];
            if (slot < 0)
                continue;
            // A null text is empty and a negative length counts as 0; without lengths the text is
            // measured up to its NUL.
            m_slotTexts[static_cast<size_t>(slot)] = text == nullptr ? std::string_view()
                : lengths != nullptr ? std::string_view(text, static_cast<size_t>(std::max(lengths[first + static_cast<size_t>(column)], 0)))
                                   : std::string_view(text);
        }
        Row& row = made[static_cast<size_t>(r)];
        row.data = data != nullptr ? data[r] : 0;
        // Each row is packed at once. When a row's texts sit back to back in the caller's buffer,
        // they are copied in one memcpy.
        row.cells.Pack(m_slotTexts.data(), slotCount, imageSlot, image, m_arena);
    }
    // A large insertion does not keep its room.
    auto release = [&made] {
        if (made.capacity() > 4096)
            std::vector<Row>().swap(made);
    };
    // Nothing is inserted, but the clamped position is still returned.
    if (rows == 0)
        return at;
    if (!m_states.empty())
        m_states.insert(m_states.begin() + at, static_cast<size_t>(rows), 0);
    if (m_held.on && at == n) {
        m_rows.insert(m_rows.end(), made.begin(), made.end());
        m_held.newRows += rows;
        release();
        return at;
    }
    ShowHeldChanges();
    beginInsertRows(QModelIndex(), at, at + rows - 1);
    m_rows.insert(m_rows.begin() + at, made.begin(), made.end());
    release();
    endInsertRows();
    return at;
}

bool ReportModel::DeleteRow(int row)
{
    if (m_ownerData || row < 0 || row >= RowCount())
        return false;
    ShowHeldChanges();
    // The open row is repacked before the rows shift under m_open.
    CloseRow();
    beginRemoveRows(QModelIndex(), row, row);
    // The block's memory is only counted as given up; CloseRow compacts the arena once waste
    // exceeds the live bytes.
    m_arena.GiveUp(m_rows[static_cast<size_t>(row)].cells.Bytes());
    m_rows.erase(m_rows.begin() + row);
    if (!m_states.empty())
        m_states.erase(m_states.begin() + row);
    endRemoveRows();
    return true;
}

void ReportModel::DeleteAllRows()
{
    // Hold mode stays as it was, but its counters restart because every row is gone.
    beginResetModel();
    CloseRow();
    m_rows.clear();
    m_states.clear();
    // Clearing m_rows first means no row still points into the freed chunks.
    m_arena.Clear();
    m_virtualRows = 0;
    m_held.newRows = 0;
    m_held.firstChanged = m_held.lastChanged = -1;
    ForgetCachedCell();
    endResetModel();
}

int ReportModel::SlotOf(int column) const
{
    // Without columns the item's own text sits in the first slot.
    return m_columns.empty() ? (column == 0 ? 0 : -1)
           : column >= 0 && column < ColumnCount() ? m_columns[static_cast<size_t>(column)].slot
                                                     : -1;
}

// The open row is read from m_openCells, because its packed block is null while it is open.
std::string_view ReportModel::StoredText(int row, int slot) const
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || slot < 0)
        return {};
    if (row == m_open)
        return static_cast<size_t>(slot) < m_openCells.size() ? std::string_view(m_openCells[static_cast<size_t>(slot)].text.str())
                                                              : std::string_view();
    return m_rows[static_cast<size_t>(row)].cells.Text(slot);
}

int ReportModel::StoredImage(int row, int slot) const
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || slot < 0)
        return -1;
    if (row == m_open)
        return static_cast<size_t>(slot) < m_openCells.size() ? m_openCells[static_cast<size_t>(slot)].image : -1;
    return m_rows[static_cast<size_t>(row)].cells.Image(slot);
}

// The returned pointer addresses m_openCells, so it is valid only until the next call that opens,
// closes or inserts a row.
ReportModel::Cell* ReportModel::CellToWrite(int row, int column)
{
    if (m_ownerData || row < 0 || row >= RowCount())
        return nullptr;
    const int slot = SlotOf(column);
    if (slot < 0)
        return nullptr;
    OpenRow(row);
    if (static_cast<size_t>(slot) >= m_openCells.size())
        m_openCells.resize(static_cast<size_t>(slot) + 1);
    return &m_openCells[static_cast<size_t>(slot)];
}

void ReportModel::OpenRow(int row)
{
    if (row == m_open)
        return;
    CloseRow();
    Row& r = m_rows[static_cast<size_t>(row)];
    // Unpacking into the emptied cells gives exactly this row's slots.
    r.cells.Unpack(m_openCells);
    // The block is given up and cleared, so only m_openCells holds the row until CloseRow packs it
    // again.
    m_arena.GiveUp(r.cells.Bytes());
    r.cells = PackedCells();
    m_open = row;
}

void ReportModel::CloseRow()
{
    if (m_open < 0)
        return;
    // The open row is packed before compaction, so its new block is among those copied.
    if (static_cast<size_t>(m_open) < m_rows.size())
        m_rows[static_cast<size_t>(m_open)].cells.Pack(m_openCells, m_arena);
    m_open = -1;
    // Compaction copies every live block into a fresh arena and drops the old chunks.
    if (m_arena.Wasteful()) {
        // Rewritten and deleted rows left more given-up blocks than live ones.
        BlockArena packed;
        for (Row& r : m_rows)
            r.cells.CopyTo(packed);
        m_arena = std::move(packed);
    }
    // Emptied, the strings keep their room for the next row.
    for (Cell& c : m_openCells) {
        c.text.Empty();
        c.image = -1;
    }
}

void ReportModel::CellChanged(int row, int column)
{
    // Changes to columns beyond the current count are ignored.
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
    return CString(StoredText(row, SlotOf(column)));
}

void ReportModel::VisitColumnTexts(int column, int maxLength, const TextVisitor& visit) const
{
    const size_t limit = static_cast<size_t>(std::max(maxLength, 0));
    // Most texts go out as stored; only a text to cut is copied.
    auto hand = [&](int row, const CString& text) {
        // A text is cut at its first NUL or at maxLength, whichever comes first. "abc\0de" with
        // maxLength 10 goes out as "abc"; a maxLength of 0 or less sends every text empty. find
        // gives npos when there is no NUL, so min picks the limit.
        const size_t length = std::min(limit, text.str().find('\0'));
        if (length >= text.str().size())
            visit(row, text);
        else
            visit(row, CString(std::string_view(text.str()).substr(0, length)));
    };
    if (m_ownerData) {
        const int n = RowCount();
        for (int row = 0; row < n; ++row) {
            // Forgetting the cache before each row makes the source answer for every row, not from
            // a cached cell.
            ForgetCachedCell();
            hand(row, OwnerCell(row, column).text);
        }
        ForgetCachedCell();
        return;
    }
    const int slot = SlotOf(column);
    // Each row's cells lie in their own block: the loop would wait for memory
    // on every row, so the block some rows ahead is fetched early.
    constexpr size_t kAhead = 16;
    const size_t n = m_rows.size();
    for (size_t row = 0; row < n; ++row) {
        if (row + kAhead < n)
            m_rows[row + kAhead].cells.Prefetch();
        // One string for every row: the visitor's text lives for its call only.
        m_scratch.str().assign(StoredText(static_cast<int>(row), slot));
        hand(static_cast<int>(row), m_scratch);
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
    return StoredImage(row, SlotOf(column));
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
    return !m_ownerData && row >= 0 && row < RowCount() && !m_states.empty() ? m_states[static_cast<size_t>(row)] : 0;
}

bool ReportModel::SetRowState(int row, UINT state, UINT mask)
{
    if (m_ownerData || row < 0 || row >= RowCount())
        return false;
    // m_states is allocated only when a state bit is being set; clearing bits on an all-zero list
    // changes nothing.
    if (m_states.empty()) {
        if ((state & mask) == 0)
            return true;
        m_states.assign(m_rows.size(), 0);
    }
    UINT& s = m_states[static_cast<size_t>(row)];
    // Only the bits in mask change. With s 0x3, mask 0x1 and state 0, the result is 0x2.
    UINT now = (s & ~mask) | (state & mask);
    if (now != s) {
        s = now;
        // While held, the row is recorded as changed; otherwise the whole row is repainted.
        if (ColumnCount() > 0 && m_held.on)
            CellChanged(row, 0);
        else if (ColumnCount() > 0)
            emit dataChanged(index(row, 0), index(row, ColumnCount() - 1));
    }
    return true;
}

bool ReportModel::Reorder(const std::vector<int>& order)
{
    // order[i] is the old index of the row that moves to position i.
    if (m_ownerData || order.size() != m_rows.size())
        return false;
    // A permutation: every row once. The bits stay in the cache where a table
    // of new places would be written all over memory for a long list.
    std::vector<bool> placed(order.size(), false);
    // Refuses any index out of range or repeated, so order must be a permutation.
    for (const int from : order) {
        if (from < 0 || static_cast<size_t>(from) >= order.size() || placed[static_cast<size_t>(from)])
            return false;
        placed[static_cast<size_t>(from)] = true;
    }
    // m_open refers to a row position, so the open row is packed before rows move.
    CloseRow();
    // Rows no view has seen yet move without a word: nothing refers to them.
    const bool unseen = m_held.on && ShownRows() == 0;
    if (!unseen) {
        ShowHeldChanges();
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    }
    // In place along the permutation's cycles: no second copy of the rows.
    placed.assign(order.size(), false);
    for (size_t start = 0; start < order.size(); ++start) {
        if (placed[start])
            continue;
        // Walks one cycle. For order {2,0,1}, row 0 is held, position 0 takes old row 2, position
        // 2 takes old row 1, and the held row lands at position 1, giving old rows 2, 0, 1.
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
    if (!m_states.empty()) {
        std::vector<UINT> states(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            states[i] = m_states[static_cast<size_t>(order[i])];
        m_states.swap(states);
    }
    if (unseen)
        return true;
    // The inverse permutation maps each old row to its new position, so selections and other
    // persistent indexes follow their rows.
    std::vector<int> newIndexOf(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        newIndexOf[static_cast<size_t>(order[i])] = static_cast<int>(i);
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
    // Held changes are released first, because hold mode is refused in owner-data mode.
    ReleaseChanges();
    beginResetModel();
    m_ownerData = true;
    m_source = std::move(source);
    CloseRow();
    m_rows.clear();
    m_states.clear();
    m_arena.Clear();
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
    // The cache is dropped so the repaint asks the source again. The range is clamped to the
    // existing rows.
    ForgetCachedCell();
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, RowCount() - 1);
    if (firstRow > lastRow || ColumnCount() == 0)
        return;
    emit dataChanged(index(firstRow, 0), index(lastRow, ColumnCount() - 1));
}

ReportModel::Cell ReportModel::OwnerCell(int row, int column) const
{
    // A one-cell cache: data() asks for the display and decoration roles of the same cell in turn,
    // and only the first call reaches the source. Callers forget the cache whenever the source's
    // answers may change.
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
    // No holding in owner-data mode, and a second HoldChanges keeps the counts already gathered.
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
    // Every cell's decoration may change with the new source.
    if (RowCount() > 0 && ColumnCount() > 0)
        emit dataChanged(index(0, 0), index(RowCount() - 1, ColumnCount() - 1), {Qt::DecorationRole});
}

void ReportModel::SetCheckBoxes(bool on)
{
    if (m_checkBoxes == on)
        return;
    ShowHeldChanges();
    m_checkBoxes = on;
    // Only column 0 carries check boxes.
    if (RowCount() > 0 && ColumnCount() > 0)
        emit dataChanged(index(0, 0), index(RowCount() - 1, 0), {Qt::CheckStateRole});
}

bool ReportModel::ImageShown(int column) const
{
    // Needs an image source. Columns after the first show images only when sub-item images are
    // turned on.
    return m_images && (column == 0 || m_subItemImages == SubItemImages::Shown);
}

// Held appends are not counted until they are shown.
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
        const std::string_view text = StoredText(row, SlotOf(column));
        // An empty view may have a null pointer, so "" is passed in its place.
        return Platform::ToQString(text.empty() ? "" : text.data(), static_cast<int>(text.size()));
    }
    case Qt::TextAlignmentRole: return QVariant::fromValue(AlignmentOf(ColumnFormat(column)));
    case Qt::CheckStateRole:
        if (!m_checkBoxes || column != 0 || m_ownerData)
            return {};
        // The state image index sits in bits 12 to 15, and index 2 means checked: state 0x2000 is
        // checked, 0x1000 unchecked.
        return (RowState(row) & 0xF000u) == (2u << 12) ? Qt::Checked : Qt::Unchecked; // state image 2: checked
    case Qt::DecorationRole: {
        if (!ImageShown(column))
            return {};
        int image = m_ownerData ? OwnerCell(row, column).image : StoredImage(row, SlotOf(column));
        if (image < 0)
            return {};
        QPixmap p = m_images(image);
        return p.isNull() ? QVariant() : QVariant(p);
    }
    // The row's LPARAM is returned as qulonglong; owner-data rows give 0.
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
    // Items are never editable or checkable through the flags.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace Platform::Win
