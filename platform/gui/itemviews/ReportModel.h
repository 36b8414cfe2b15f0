// Platform-internal: the rows and columns of a report list as a Qt table model.
// It knows no windows: the list view asks it for cells and tells it changes,
// each one bracketed by the model's begin/end signals so that views and the
// selection follow without being rebuilt.
//
// Cells are kept by column slot, not by position: a column gets a slot that is
// never reused, so inserting or deleting a column touches no row.
//
// In owner-data mode the model keeps only a row count; cell texts and images
// come from the source when a view asks for them, so rows cost nothing until shown.
//
// While changes are held (a list whose redraw is off), rows appended at the end
// and changed cells are not told one by one: views go on seeing the rows they
// knew until the held changes are shown, then hear one insertion for the new
// rows and one change for the changed ones, as if each had been told.
#pragma once

#include "platform/core/BulkMemory.h"
#include "platform/core/CString.h"
#include "platform/gui/kernel/WinTypes.h"

#include <QAbstractTableModel>
#include <QPixmap>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace Platform::Win {

class ReportModel : public QAbstractTableModel {
public:
    // The item data of a row, for delegates.
    static constexpr int ItemDataRole = Qt::UserRole;

    struct Cell {
        CString text;
        int image = -1;
    };
    // Owner data: fills text and image of a cell; wantImage is false when no image is shown there.
    using CellSource = std::function<void(int row, int column, bool wantImage, Cell* cell)>;
    // The picture of an image index, a null pixmap for none.
    using ImageSource = std::function<QPixmap(int image)>;
    enum class SubItemImages { Hidden, Shown };

    explicit ReportModel(QObject* parent = nullptr);

    // Columns.
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    int InsertColumn(int at, const CString& title, int format);
    bool DeleteColumn(int at);
    bool SetColumnTitle(int column, const CString& title);
    bool SetColumnFormat(int column, int format);
    CString ColumnTitle(int column) const;
    int ColumnFormat(int column) const;

    // Rows kept by the model (not in owner-data mode).
    int RowCount() const { return m_ownerData ? m_virtualRows : static_cast<int>(m_rows.size()); }
    int InsertRow(int at, const CString& text, int image, LPARAM data);
    // A row with the texts of its first count columns (each up to its zero
    // byte, a null one empty), as InsertRow and SetCellText for each would leave it.
    int InsertRow(int at, const char* const* texts, int count, int image, LPARAM data);
    // rows such rows from at on (row r's texts from texts[r * count], lengths
    // as given or each up to its zero byte, data as given or 0); the first's index.
    int InsertRows(int at, const char* const* texts, const int* lengths, int rows, int count, int image,
                   const LPARAM* data);
    bool DeleteRow(int row);
    void DeleteAllRows();
    bool SetCellText(int row, int column, const char* text);
    bool SetCellText(int row, int column, const CString& text) { return SetCellText(row, column, text.GetString()); }
    CString CellText(int row, int column) const;
    // Hands every row's text of the column to visit in row order, each cut at
    // its first zero byte and after at most maxLength characters (owner data:
    // the owner is asked row by row).
    using TextVisitor = std::function<void(int row, const CString& text)>;
    void VisitColumnTexts(int column, int maxLength, const TextVisitor& visit) const;
    bool SetCellImage(int row, int column, int image);
    int CellImage(int row, int column) const;
    bool SetRowData(int row, LPARAM data);
    LPARAM RowData(int row) const;
    // The state bits a row keeps itself (selection and focus live in the view's selection).
    UINT RowState(int row) const;
    bool SetRowState(int row, UINT state, UINT mask);
    // Puts the rows in a new order: order[i] is the present index of the row that goes to i.
    // Persistent indexes (the selection, the current row) move with their rows.
    // False (nothing changes) unless order is a permutation of the rows.
    bool Reorder(const std::vector<int>& order);

    // Owner data.
    void SetOwnerData(CellSource source);
    bool IsOwnerData() const { return m_ownerData; }
    void SetVirtualRowCount(int count);
    // The owner's cells changed: views ask again (an empty range does nothing).
    void CellsChanged(int firstRow, int lastRow);
    // Forgets the one cell kept between the roles of one paint.
    void ForgetCachedCell() const { m_cached.row = -1; }

    // Holding changes: see the top of this file. Anything but appending rows,
    // changing cells and sorting rows nobody has seen shows the held changes first.
    void HoldChanges();
    // Tells the views what was held and goes on holding.
    void ShowHeldChanges();
    // Tells the views what was held and stops holding.
    void ReleaseChanges();
    bool HasHeldChanges() const { return m_held.newRows > 0 || m_held.firstChanged >= 0; }

    void SetImages(ImageSource source, SubItemImages subItems);
    // Check boxes (LVS_EX_CHECKBOXES): column 0 shows the check of the row's
    // state image (2 checked, anything else unchecked); the list toggles it.
    void SetCheckBoxes(bool on);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Column {
        CString title;
        int format = LVCFMT_LEFT;
        int slot = 0;
    };
    // The rows' cell blocks, cut one after the other from large chunks: a row
    // costs no allocation of its own. A block given up (its row rewritten or
    // deleted) stays until the model packs its blocks anew.
    class BlockArena {
    public:
        char* Allocate(size_t bytes);
        static char* AllocateIn(void* arena, size_t bytes);
        void GiveUp(size_t bytes) { m_givenUp += bytes; }
        // Mostly blocks given up: worth packing anew.
        bool Wasteful() const { return m_givenUp > (1u << 20) && m_givenUp * 2 > m_used; }
        void Clear();

    private:
        std::vector<Platform::BulkBlock> m_chunks;
        size_t m_chunkBytes = 0; // of all chunks
        size_t m_free = 0; // bytes left in the last chunk
        char* m_next = nullptr;
        size_t m_used = 0;
        size_t m_givenUp = 0;
    };
    // A row's cells by column slot in one block: a short head, the ends of the
    // texts, the images the row has, then the texts (see the .cpp file).
    class PackedCells {
    public:
        int Slots() const;
        std::string_view Text(int slot) const;
        int Image(int slot) const;
        size_t Bytes() const;
        // Packs the cells anew (missing slots empty, without an image).
        void Pack(const std::vector<Cell>& cells, BlockArena& arena);
        // The same from texts by slot, with one slot's image.
        void Pack(const std::string_view* texts, size_t count, size_t imageSlot, int image, BlockArena& arena);
        void Unpack(std::vector<Cell>& cells) const;
        void CopyTo(BlockArena& arena);
        void Prefetch() const { __builtin_prefetch(m_block); }

    private:
        char* m_block = nullptr; // in the model's arena
    };
    struct Row {
        PackedCells cells; // empty while the row is the open one
        LPARAM data = 0;
    };
    int SlotOf(int column) const;
    // The cell's text and image; missing ones are empty, without an image.
    std::string_view StoredText(int row, int slot) const;
    int StoredImage(int row, int slot) const;
    // The cell to change, unpacked into the open row's cells first.
    Cell* CellToWrite(int row, int column);
    // Makes the row the open one: its cells are kept unpacked, so the texts
    // that follow its insertion cost no new block each.
    void OpenRow(int row);
    // Packs the open row into its block.
    void CloseRow();
    Cell OwnerCell(int row, int column) const;
    bool ImageShown(int column) const;
    void CellChanged(int row, int column);
    // The rows the views know of.
    int ShownRows() const { return RowCount() - m_held.newRows; }

    std::vector<Column> m_columns;
    std::vector<Row, Platform::BulkAllocator<Row>> m_rows;
    // The rows' own state bits, row by row; empty while every row's are 0, as in
    // most lists: a row then costs 16 bytes here.
    std::vector<UINT> m_states;
    // The row last inserted or written, kept unpacked; -1 for none. Its cells'
    // strings keep their room from row to row.
    int m_open = -1;
    std::vector<Cell> m_openCells;
    std::vector<std::string_view> m_slotTexts; // a whole row's texts by slot, while it is packed
    std::vector<Row> m_madeRows;               // the rows of an insertion, packed before they go in
    std::vector<int> m_insertSlots;            // and the slots of its columns
    BlockArena m_arena;
    mutable CString m_scratch;
    int m_nextSlot = 0;
    bool m_ownerData = false;
    int m_virtualRows = 0;
    CellSource m_source;
    ImageSource m_images;
    SubItemImages m_subItemImages = SubItemImages::Hidden;
    bool m_checkBoxes = false;
    struct {
        bool on = false;
        int newRows = 0;       // appended at the end, not yet told
        int firstChanged = -1; // the rows told before whose cells changed since
        int lastChanged = -1;
    } m_held;
    // The owner is asked once per cell and paint, not once per role.
    mutable struct {
        int row = -1;
        int column = -1;
        Cell cell;
    } m_cached;
};

} // namespace Platform::Win
