// Rows coloured by their item data, and the plain list's own row drawing (theme
// setting 1 at 0): group, subgroup and line rows, indent, colours, repeated
// cell images and percentage bars.
#include "ListTestSupport.h"

#include "foundation/WinHelpers.h"
#include "foundation/XFont.h"

#include <algorithm>

using namespace listtest;

namespace {

class ReportListRows : public ListTest {};

// An empty cell shows only its background where its padding fits; an empty
// struck-out cell still shows its line and a column too narrow for the padding
// its dots, as any text there would.
TEST_F(ReportListRows, EmptyCellsShowTheirBackgroundTheirStrikeLineOrTheirDots)
{
    Fill({{"Text", LVCFMT_LEFT, 0}, {"Leer", LVCFMT_LEFT, 0}, {"Schmal", LVCFMT_LEFT, 0}},
         {{"eins", "", ""}, {"zwei", "<strike>", "<b>"}, {"drei", "<b>", "x"}, {"vier", "Text", ""}});
    list->SetColumnWidth(0, 80);
    list->SetColumnWidth(1, 80);
    list->SetColumnWidth(2, 8);
    driver.WaitUntilIdle();
    ASSERT_TRUE(Platform::GuiDriver::GrabWindow(&dlg, Platform::GuiDriver::PictureFolder() + "/report-list-empty-cells.png"));
    // The pixels of a cell's inner area that differ from its column's background.
    auto marks = [&](int row, int column) {
        CRect cell;
        list->GetSubItemRect(row, column, LVIR_LABEL, cell);
        const COLORREF background = list->GetColumnBackground(column);
        int n = 0;
        for (int y = cell.top + 1; y < cell.bottom - 1; ++y)
            for (int x = cell.left + 1; x < std::min(cell.right - 1, cell.left + 10); ++x)
                n += Platform::GrabPixel(list, x, y) != background;
        return n;
    };
    const struct {
        const char* name;
        int row, column;
        bool marked;
    } cases[] = {
        {"empty", 0, 1, false},
        {"empty and bold", 2, 1, false},
        {"empty and struck out", 1, 1, true},
        {"empty in a narrow column", 0, 2, true},
        {"empty and bold in a narrow column", 1, 2, true},
        {"text", 3, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(marks(c.row, c.column) > 0, c.marked);
    }
}

TEST_F(ReportListRows, ARowTakesTheBackgroundOfItsItemDatasColour)
{
    Fill({{"Text", LVCFMT_LEFT, 0}, {"Betrag", LVCFMT_RIGHT, 0}},
         {{"eins", "1"}, {"zwei", "2"}, {"drei", "3"}, {"vier", "4"}, {"fuenf", "5"}});
    for (int r = 0; r < 5; ++r)
        list->SetItemData(r, static_cast<DWORD_PTR>(r + 1));
    list->SetColumnWidthsInChars(-1, std::vector<int>{12, 10}.data());
    list->SetRowColor(1, 1);
    list->SetRowColor(2, 7);
    list->SetRowColor(3, 9);  // beyond the palette
    list->SetRowColor(4, 2);
    list->SetRowColor(4, -1); // taken away again
    list->SetRowColor(2, 3);  // a key set twice keeps the last colour
    struct Row {
        const char* name;
        int row;
        COLORREF fixed;    // the list's own palette
        COLORREF palette;  // GetRowPaletteColor with the palette flag
    } rows[] = {
        {"index 1", 0, 0xFFCCAA, GetRowPaletteColor(1)},
        {"index 3, set twice", 1, 0xAAF5F5, GetRowPaletteColor(3)},
        {"index 9 is beyond the eight", 2, 0xFFFFFF, GetRowPaletteColor(9)},
        {"colour taken away", 3, 0xFFFFFF, 0xFFFFFF},
        {"never coloured", 4, 0xFFFFFF, 0xFFFFFF},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(list->GetRowBackground(r.row), r.fixed);
    }
    driver.WaitUntilIdle();
    auto pixel = [&](int row, int column) {
        CRect cell;
        list->GetSubItemRect(row, column, LVIR_LABEL, cell);
        return Platform::GrabPixel(list, cell.right - 4, cell.top + 2);
    };
    // Every column of the row shows it; a selected row shows the selection.
    EXPECT_EQ(pixel(0, 0), 0xFFCCAAu);
    EXPECT_EQ(pixel(0, 1), 0xFFCCAAu);
    list->SelectOnlyRow(1);
    driver.WaitUntilIdle();
    EXPECT_EQ(pixel(1, 1), GetThemeColor(51));
    ASSERT_TRUE(Platform::GuiDriver::GrabWindow(&dlg, Platform::GuiDriver::PictureFolder() + "/report-list-row-colours.png"));

    list->UseRowPalette(TRUE);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(list->GetRowBackground(r.row), r.palette);
    }
}

// Theme setting 1 at 0 gives the plain list, which draws its rows itself.
class PlainListRows : public ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        SetThemeValue(THEME_VALUE_LIST_STYLE, 0);
        ASSERT_TRUE(classic.Create(IDD_LIST_PROBE));
        classic.ShowWindow(SW_SHOW);
        plain = dynamic_cast<CNewListCtrl3*>(classic.GetDlgItem(IDC_LIST));
        ASSERT_NE(plain, nullptr);
        ASSERT_EQ(dynamic_cast<CNewListCtrl5*>(plain), nullptr);
    }
    void TearDown() override
    {
        classic.DestroyWindow();
        ListTest::TearDown();
    }
    CRect Cell(int row, int column)
    {
        CRect cell;
        plain->GetSubItemRect(row, column, LVIR_LABEL, cell);
        return cell;
    }
    // The leftmost pixel of the cell's middle rows that is not the background
    // (a window picture per pixel: the rows are few).
    int FirstInk(int row, int column, COLORREF background = 0xFFFFFF)
    {
        const CRect cell = Cell(row, column);
        const int y = cell.CenterPoint().y;
        for (int x = cell.left; x < cell.right; ++x)
            for (int dy : {-1, 0, 1})
                if (Platform::GrabPixel(plain, x, y + dy) != background)
                    return x;
        return -1;
    }
    ListDialog classic;
    CNewListCtrl3* plain = nullptr;
};

bool Reddish(COLORREF c) { return GetRValue(c) >= 140 && GetGValue(c) < 70 && GetBValue(c) < 70; }

TEST_F(PlainListRows, GroupSubgroupAndLineRowsBarsIndentAndRepeatedImages)
{
    plain->SetColumnCount(3);
    plain->SetColumn(0, "Text", LVCFMT_LEFT, 0);
    plain->SetColumn(1, "Anteil", LVCFMT_LEFT, 0);
    plain->SetColumn(2, "Betrag", LVCFMT_RIGHT, 0);
    static CXFont listFont;
    if (listFont.GetSafeHandle() == nullptr)
        listFont.CreateLocalizedPointFont(100, GetUiFontName());
    plain->SetFont(&listFont);
    struct Row {
        const char* cells[3];
        int image;
    } rows[] = {
        {{"<group>Mai 2024", "", "1.450,00"}, 1},
        {{"<tab>Miete", "<proz>150", "1.200,00"}, -1},
        {{"Strom", "<proz>-20", "<red>180,00"}, -1},
        {{"<subgroup>Nebenkosten", "", ""}, -1},
        {{"<line>", "", ""}, -1},
        {{"<b><green>Gutschrift", "<icon>3", "70,00"}, -1},
    };
    for (const Row& r : rows) {
        const int row = plain->AddRow(r.cells[0], r.image);
        for (int c = 1; c < 3; ++c)
            plain->SetCellText(row, c, r.cells[c]);
    }
    plain->SetCell(5, 1, "<icon>3", 2);
    plain->SetColumnWidthsInChars(-1, std::vector<int>{18, 12, 10}.data());
    driver.WaitUntilIdle();
    ASSERT_TRUE(Platform::GuiDriver::GrabWindow(&classic, Platform::GuiDriver::PictureFolder() + "/report-list-plain.png"));

    auto at = [&](int row, int column, double where, int dy = 0) {
        const CRect cell = Cell(row, column);
        return Platform::GrabPixel(plain, cell.left + static_cast<int>(cell.Width() * where), cell.CenterPoint().y + dy);
    };
    struct Probe {
        const char* name;
        int row, column;
        double where;
        int dy;
        COLORREF color;
    } probes[] = {
        {"the group band runs across the row", 0, 1, 0.5, 0, plain->GetGroupBackground()},
        {"into the last column", 0, 2, 0.1, -3, plain->GetGroupBackground()},
        {"a bar of 150 stops short of the edge", 1, 1, 0.97, 0, 0x64E032},
        {"a negative bar", 2, 1, 0.1, 0, 0x5050E0},
        {"ends at its 20 percent", 2, 1, 0.5, 0, 0xFFFFFF},
        {"the subgroup band is in the cells' colours", 3, 1, 0.5, 0, 0xFFFFFF},
        {"the line at half height", 4, 1, 0.5, 0, 0x808080},
        {"and nothing above it", 4, 1, 0.5, -3, 0xFFFFFF},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(at(p.row, p.column, p.where, p.dy), p.color);
    }
    const CRect bar = Cell(1, 1);
    EXPECT_EQ(Platform::GrabPixel(plain, bar.right - 1, bar.CenterPoint().y), 0xFFFFFFu);

    // "<tab>" indents by 20 pixels against a row without it.
    const int indented = FirstInk(1, 0), flush = FirstInk(2, 0);
    ASSERT_GT(flush, 0);
    EXPECT_NEAR(indented - flush, 20, 2);
    // "<red>" text shows red ink; the plain number beside it none.
    int red = 0, redPlain = 0;
    for (int row : {2, 1}) {
        const CRect cell = Cell(row, 2);
        for (int x = cell.CenterPoint().x; x < cell.right; ++x)
            (row == 2 ? red : redPlain) += Reddish(Platform::GrabPixel(plain, x, cell.CenterPoint().y)) ? 1 : 0;
    }
    EXPECT_GT(red, 2);
    EXPECT_EQ(redPlain, 0);
    // "<icon>3": the cell's image three times, 16 pixels apart, then nothing.
    const CRect icons = Cell(5, 1);
    auto inked = [&](int slot) {
        for (int x = icons.left + 2 + 16 * slot; x < icons.left + 2 + 16 * (slot + 1); ++x)
            if (Platform::GrabPixel(plain, x, icons.CenterPoint().y) != 0xFFFFFF)
                return true;
        return false;
    };
    EXPECT_TRUE(inked(0));
    EXPECT_TRUE(inked(1));
    EXPECT_TRUE(inked(2));
    EXPECT_FALSE(inked(3));
    // The readers see the group's title without its tag.
    EXPECT_STREQ(plain->GetCellText(0, 0).GetString(), "Mai 2024");
}

} // namespace
