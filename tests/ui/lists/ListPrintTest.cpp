// Printing a report list into a print document: the page header with its page
// number on every page, the totals row of the strip, the percentage bars, colours
// and the fitting of wide lists to the page width.
#include "ListTestSupport.h"

#include "print/PrintDocument.h"
#include "ui/lists/ListPrint.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace listtest;

namespace {

// Saves the global minimum font size before each test and restores it afterwards, so a test may
// lower or raise it freely.
class ListPrint : public ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        m_savedMinimum = g_PrintListMinFontSize;
        // With the floor at 7, the shrink cases can tell the minimum size apart from a size
        // between 7 and 12.
        g_PrintListMinFontSize = 7;
    }
    void TearDown() override
    {
        g_PrintListMinFontSize = m_savedMinimum;
        ListTest::TearDown();
    }

    // Four columns like the receipt list; rows numbered from 1.
    void FillReceipts(int rows)
    {
        // Clears the list first, so repeated calls inside a case loop start from exactly the
        // requested row count.
        list->DeleteAllItems();
        list->SetColumnCount(4);
        list->SetColumn(0, "Nr.", LVCFMT_RIGHT, 1);
        list->SetColumn(1, "Datum", 0, 2);
        list->SetColumn(2, "Betrag", LVCFMT_RIGHT, 7);
        list->SetColumn(3, "Zweck", 0, 0);
        for (int r = 0; r < rows; ++r) {
            // AddRow returns the new row's index, which the SetCellText calls use. Only the first
            // column differs between rows, so a text element reading "5" is the fifth row's
            // number.
            const int row = list->AddRow(std::to_string(r + 1).c_str(), -1);
            list->SetCellText(row, 1, "12.03.2024");
            list->SetCellText(row, 2, "1.234,50");
            list->SetCellText(row, 3, "Reparatur");
        }
    }

    // The margins are 10 on each side. Since the page is measured in tenths of a millimetre, they
    // show as 100 units: the title sits at (100, 100) and the printable area ends at 2000. The
    // default stretch of 3 names the "Zweck" column of FillReceipts. PrintList returns 1 when it
    // printed and 0 for an empty list.
    int Print(CPrintDocument& doc, int colors = 1, int lines = 1, int stretch = 3)
    {
        return list->PrintList(doc, "Quittungen 2024", 10, 10, 10, 10, colors, lines, stretch, 0);
    }

    // Collects the elements of one kind in document order. The tests rely on that order to pair
    // bars in row order and to find the last separator.
    static std::vector<CPrintElement*> Elements(const CPrintDocument& doc, int kind)
    {
        std::vector<CPrintElement*> found;
        for (int i = 0; i < doc.GetElementCount(); ++i)
            if (doc.GetElement(i)->m_kind == kind)
                found.push_back(doc.GetElement(i));
        return found;
    }
    // Returns the first text element with exactly this text, or nullptr. For a text printed on
    // several pages, that is the earliest copy.
    static CPrintElement* FindText(const CPrintDocument& doc, const char* text)
    {
        for (CPrintElement* element : Elements(doc, elementText))
            if (element->m_text == text)
                return element;
        return nullptr;
    }
    // Page of every element, counted by the breaks before it.
    static std::vector<int> PageNumbers(const CPrintDocument& doc)
    {
        std::vector<int> pages;
        int page = 1;
        for (int i = 0; i < doc.GetElementCount(); ++i) {
            if (doc.GetElement(i)->m_kind == elementPageBreak)
                ++page;
            pages.push_back(page);
        }
        return pages;
    }

private:
    // SetUp overwrites this value before TearDown reads it.
    int m_savedMinimum = 6;
};

TEST_F(ListPrint, EmptyListAddsNothing)
{
    FillReceipts(0);
    CPrintDocument doc;
    // An empty list returns 0 and adds no element at all, not even the title or a page number.
    EXPECT_EQ(Print(doc), 0);
    EXPECT_EQ(doc.GetElementCount(), 0);
}

TEST_F(ListPrint, DocumentSettingsAndRowsInOrder)
{
    FillReceipts(3);
    CPrintDocument doc;
    ASSERT_EQ(Print(doc), 1);
    // The page spans 2100 by 2970 units, which is A4 in tenths of a millimetre.
    EXPECT_EQ(doc.m_extentRight, 2100);
    EXPECT_EQ(doc.m_extentBottom, 2970);
    EXPECT_EQ(doc.m_pdfTextFit, 1);
    EXPECT_EQ(doc.m_fontName, "Arial");
    EXPECT_EQ(doc.m_lineColor, 0xE6E6E6u);
    EXPECT_EQ(doc.m_penWidth, 4);

    CPrintElement* title = FindText(doc, "Quittungen 2024");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->m_fontSize, 14);
    EXPECT_TRUE(title->m_bold);
    EXPECT_EQ(title->m_x1, 100);
    EXPECT_EQ(title->m_y1, 100);
    CPrintElement* heading = FindText(doc, "Betrag");
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->m_bold);
    EXPECT_EQ(heading->m_format & DT_RIGHT, DT_RIGHT);
    const auto amounts = Elements(doc, elementText);
    int rows = 0;
    // Every row prints the same amount, so counting that text counts the rows. Each copy lies
    // below the heading and keeps its column's right alignment.
    for (CPrintElement* element : amounts)
        if (element->m_text == "1.234,50") {
            EXPECT_EQ(element->m_format, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            EXPECT_GT(element->m_y1, heading->m_y1);
            ++rows;
        }
    EXPECT_EQ(rows, 3);
    // A small list keeps the full size.
    EXPECT_EQ(heading->m_fontSize, 12);
}

TEST_F(ListPrint, PageNumberOfTheRealPageCountOnEveryPage)
{
    // Row counts around the page ends, where an estimate of the count goes wrong.
    for (int rows : {1, 40, 61, 62, 63, 122, 123, 250, 310, 316, 326, 340}) {
        SCOPED_TRACE("rows " + std::to_string(rows));
        FillReceipts(rows);
        CPrintDocument doc;
        ASSERT_EQ(Print(doc), 1);
        // The footer has to name the number of pages actually produced, and each page must carry
        // exactly one footer.
        const int pages = doc.GetPageCount();
        const std::vector<int> pageOf = PageNumbers(doc);
        // Index 0 stays unused so pages can be counted from 1.
        std::vector<int> seen(pages + 1, 0);
        for (int i = 0; i < doc.GetElementCount(); ++i) {
            const CPrintElement* element = doc.GetElement(i);
            if (element->m_kind != elementText || element->m_text.Left(6) != "Seite ")
                continue;
            const int page = pageOf[i];
            // Stops the case before a footer on a page beyond the count could index past the end
            // of seen.
            ASSERT_LE(page, pages);
            const std::string expected = "Seite " + std::to_string(page) + " von " + std::to_string(pages);
            EXPECT_EQ(std::string(element->m_text.GetString()), expected);
            // Footers sit at the right margin (x 2000), aligned to the bottom and in normal
            // weight.
            EXPECT_EQ(element->m_format, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
            EXPECT_EQ(element->m_x2, 2000);
            EXPECT_FALSE(element->m_bold);
            ++seen[page];
        }
        for (int page = 1; page <= pages; ++page)
            EXPECT_EQ(seen[page], 1) << "page " << page;
        // Every row lies above the bottom margin.
        for (CPrintElement* element : Elements(doc, elementText))
            EXPECT_LE(element->m_y2, 2870);
    }
}

TEST_F(ListPrint, TotalsRowOfTheStripAfterTheRows)
{
    FillReceipts(5);
    // Tags in strip titles are dropped from the printed text. "<b>" makes the total bold, while
    // "<big>" and "<h1>" leave plain text that is not bold.
    strip->SetTitle(0, "<big>Summe", FALSE);
    strip->SetTitle(2, "<b><h1>6.172,50", FALSE);
    CPrintDocument doc;
    ASSERT_EQ(Print(doc, 1, 0), 1);
    CPrintElement* label = FindText(doc, "Summe");
    CPrintElement* total = FindText(doc, "6.172,50");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(total->m_bold);
    EXPECT_FALSE(label->m_bold);
    EXPECT_EQ(label->m_y1, total->m_y1);
    // Below the last row, after an empty row and a separator line.
    int lastRow = 0;
    for (CPrintElement* element : Elements(doc, elementText))
        if (element->m_text == "5")
            lastRow = element->m_y1;
    // The row height is taken from the label's own box. The separator must lie more than two row
    // heights below the top of row five, which leaves room for that row and an empty row.
    const int rowHeight = label->m_y2 - label->m_y1;
    ASSERT_GT(lastRow, 0);
    const auto separators = Elements(doc, elementLine);
    ASSERT_FALSE(separators.empty());
    const CPrintElement* separator = separators.back();
    EXPECT_EQ(separator->m_x1, 100);
    EXPECT_EQ(separator->m_x2, 2000);
    EXPECT_GT(separator->m_y1, lastRow + 2 * rowHeight);
    EXPECT_LT(separator->m_y1, label->m_y1);
    // The total must be the very last element added to the document.
    EXPECT_EQ(doc.GetElement(doc.GetElementCount() - 1), total);
}

TEST_F(ListPrint, PercentageBarsInColour)
{
    list->DeleteAllItems();
    list->SetColumnCount(2);
    list->SetColumn(0, "Name", 0, 0);
    list->SetColumn(1, "Anteil", 0, 0);
    struct Case {
        const char* name;
        const char* cell;
        COLORREF color;
        int percent; // of the inner width; -1: full width less 2
    };
    const Case cases[] = {
        {"half", "<proz>50", 0x64E032, 50},
        {"negative beyond the cell", "<PROZ>-250", 0x5050E0, -1},
    };
    for (const Case& c : cases)
        list->SetCellText(list->AddRow(c.name, -1), 1, c.cell);
    CPrintDocument doc;
    ASSERT_EQ(Print(doc, 1, 0, -1), 1);
    std::vector<CPrintElement*> bars;
    // Filled rectangles in the grid colour 0xE6E6E6 are not bars; the rest are, in row order.
    for (CPrintElement* element : Elements(doc, elementFilledRectangle))
        if (element->m_color != 0xE6E6E6)
            bars.push_back(element);
    ASSERT_EQ(bars.size(), 2u);
    CPrintElement* heading = FindText(doc, "Anteil");
    ASSERT_NE(heading, nullptr);
    // The heading box is the cell's inner box.
    const int inner = heading->m_x2 - heading->m_x1;
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(bars[i]->m_color, cases[i].color);
        EXPECT_EQ(bars[i]->m_x1, heading->m_x1);
        // Example: with an inner width of 400, 50 percent gives 200, while -250 percent is capped
        // at 398, the inner width less 2. The sign shows only in the colour.
        const int expected = cases[i].percent < 0 ? inner - 2 : inner * cases[i].percent / 100;
        EXPECT_EQ(bars[i]->m_x2 - bars[i]->m_x1, expected);
        // The cell's own text, tag included, is never printed as text.
        EXPECT_EQ(FindText(doc, cases[i].cell), nullptr);
    }
}

// The bar is as long in every column, measured on the inner width; it starts
// at the left of the cell's text box, which centred and right-aligned columns
// widen to the cell's own left edge.
TEST_F(ListPrint, PercentageBarsStartAtTheTextBoxLeftOfTheirColumn)
{
    struct Case {
        const char* name;
        int format;
        bool fromCellEdge;
    };
    const Case cases[] = {
        {"left", LVCFMT_LEFT, false},
        {"centred", LVCFMT_CENTER, true},
        {"right", LVCFMT_RIGHT, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->DeleteAllItems();
        list->SetColumnCount(2);
        list->SetColumn(0, "Anteil", c.format, 0);
        list->SetColumn(1, "Name", 0, 0);
        list->SetCellText(list->AddRow("<proz>50", -1), 1, "Miete");
        CPrintDocument doc;
        ASSERT_EQ(Print(doc, 1, 0, -1), 1);
        std::vector<CPrintElement*> bars;
        for (CPrintElement* element : Elements(doc, elementFilledRectangle))
            if (element->m_color == 0x64E032)
                bars.push_back(element);
        ASSERT_EQ(bars.size(), 1u);
        // The heading stands in the inner box (the cell less the margin on each side).
        CPrintElement* heading = FindText(doc, "Anteil");
        ASSERT_NE(heading, nullptr);
        const int cellLeft = 100; // the left print margin
        // The margin is the gap between the cell edge and the heading's text box, measured from
        // the printed heading rather than taken as a constant.
        const int margin = heading->m_x1 - cellLeft;
        ASSERT_GT(margin, 0);
        const int inner = heading->m_x2 - heading->m_x1;
        EXPECT_EQ(bars[0]->m_x1, c.fromCellEdge ? cellLeft : cellLeft + margin);
        EXPECT_EQ(bars[0]->m_x2 - bars[0]->m_x1, inner / 2);
    }
}

TEST_F(ListPrint, BarWidthNeverNegative)
{
    struct Case {
        const char* name;
        int percent;
        int inner;
        int width;
    };
    // Read from the cases: the width is inner times the absolute percent over 100, raised to at
    // least 5, then capped at inner less 2, and never below 0. So 50 percent of 4 gives 2, not 5,
    // and an inner width of 2 or less gives 0. The lowest int, written as a sum because 2147483648
    // does not fit an int, still ends at the cap of 98.
    const Case cases[] = {
        {"ordinary", 40, 500, 200},     {"at least 5", 0, 500, 5},     {"at most inner less 2", 300, 500, 498},
        {"negative value", -30, 100, 30}, {"narrow cell", 50, 4, 2},   {"two units", 50, 2, 0},
        {"no room", 50, 0, 0},          {"inner below 0", 80, -37, 0}, {"lowest int", -2147483647 - 1, 100, 98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ListPrintBarWidth(c.percent, c.inner), c.width);
    }
}

TEST_F(ListPrint, VeryNarrowBarColumnDrawsNoInvertedBar)
{
    // So many columns that each is squeezed below its own margins.
    constexpr int kColumns = 60;
    list->DeleteAllItems();
    // Sixty columns with long titles leave each column narrower than its own margins.
    list->SetColumnCount(kColumns);
    for (int i = 0; i < kColumns; ++i)
        list->SetColumn(i, "Spalte mit langem Titel", 0, 0);
    const int row = list->AddRow("<proz>90", -1);
    for (int i = 1; i < kColumns; ++i)
        list->SetCellText(row, i, "<proz>90");
    CPrintDocument doc;
    ASSERT_EQ(Print(doc, 1, 0, -1), 1);
    // Every filled rectangle, bar or background, must have a positive width.
    for (CPrintElement* element : Elements(doc, elementFilledRectangle))
        EXPECT_GT(element->m_x2, element->m_x1);
}

TEST_F(ListPrint, ColourTagsAndTheColourFlag)
{
    list->DeleteAllItems();
    list->SetColumnCount(1);
    list->SetColumn(0, "Text", 0, 0);
    list->AddRow("<red>rot", -1);
    list->AddRow("<b><strike><green>gestrichen", -1);
    // With colours off, every text prints black (0); the bold weight and the strike-out line stay.
    for (int colors : {1, 0}) {
        SCOPED_TRACE("colours " + std::to_string(colors));
        CPrintDocument doc;
        ASSERT_EQ(Print(doc, colors, 0, -1), 1);
        CPrintElement* red = FindText(doc, "rot");
        CPrintElement* struck = FindText(doc, "gestrichen");
        ASSERT_NE(red, nullptr);
        ASSERT_NE(struck, nullptr);
        // COLORREF keeps red in its low byte, so 0x000078 is the red tag's colour and 0x008100 the
        // green tag's.
        EXPECT_EQ(red->m_color, colors ? 0x000078u : 0u);
        EXPECT_EQ(struck->m_color, colors ? 0x008100u : 0u);
        EXPECT_TRUE(struck->m_bold);
        // The strike-out line follows its text, in its colour, across its width.
        const CPrintElement* line = nullptr;
        // The strike-out line must be the element directly after its text.
        for (int i = 0; i + 1 < doc.GetElementCount(); ++i)
            if (doc.GetElement(i) == struck)
                line = doc.GetElement(i + 1);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->m_kind, elementLine);
        EXPECT_EQ(line->m_color, struck->m_color);
        EXPECT_EQ(line->m_y1, (struck->m_y1 + struck->m_y2) / 2);
        EXPECT_EQ(line->m_x1, struck->m_x1);
        // The line's length equals the text's width at 12 points in bold, since "<b>" made the
        // text bold.
        EXPECT_EQ(line->m_x2 - line->m_x1, doc.GetTextWidth("gestrichen", 12, TRUE).cx);
        // Drawing coloured strike-out lines leaves the document's line colour at the grid grey.
        EXPECT_EQ(doc.m_lineColor, 0xE6E6E6u);
    }
}

TEST_F(ListPrint, WideListShrinksToThePageWidth)
{
    struct Case {
        const char* name;
        int columns;
        bool smaller;
        bool minimum;
    };
    // Three columns fit at 12 points and five need a smaller size. Forty columns reach the floor
    // of 7 set in SetUp and must then squeeze their columns as well.
    const Case cases[] = {
        {"fits at 12 points", 3, false, false},
        {"smaller font", 5, true, false},
        {"columns squeezed at the minimum", 40, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->DeleteAllItems();
        list->SetColumnCount(c.columns);
        for (int i = 0; i < c.columns; ++i)
            list->SetColumn(i, "Rechnungsbetrag", LVCFMT_RIGHT, 0);
        const int row = list->AddRow("1.234.567,89", -1);
        for (int i = 1; i < c.columns; ++i)
            list->SetCellText(row, i, "1.234.567,89");
        CPrintDocument doc;
        ASSERT_EQ(Print(doc, 1, 0, 1), 1);
        int size = 0;
        int right = 0;
        for (CPrintElement* element : Elements(doc, elementText))
            if (element->m_text == "Rechnungsbetrag") {
                size = element->m_fontSize;
                right = std::max(right, element->m_x2);
            }
        if (!c.smaller)
            EXPECT_EQ(size, 12);
        else if (c.minimum)
            EXPECT_EQ(size, 7);
        else {
            EXPECT_LT(size, 12);
            EXPECT_GT(size, 7);
        }
        // The last column ends inside the printable width (its title box stops a margin short).
        EXPECT_LE(right, 2000);
        // The lower bound shows the list still spreads over more than half the page instead of
        // collapsing.
        EXPECT_GT(right, 1000);
    }
}

// At a fixed font size: a list too wide for the page takes the excess from its
// stretch column; when that column is narrower than the excess it falls back to
// its title's width and every column then shrinks by one factor.
TEST_F(ListPrint, TheStretchColumnGivesWayBeforeEveryColumnShrinks)
{
    // A floor of 12 points keeps the font from shrinking, so only the column widths can make the
    // list fit.
    g_PrintListMinFontSize = 12;
    enum Fit { Natural, StretchTakesExcess, StretchToTitleThenFactor, Factor };
    struct Case {
        const char* name;
        int zeros[3]; // each column's cell: that many "0"
        int stretch;
        Fit fit;
    };
    // A stretch index of 3 lies past the last of the three columns, so that list prints as if it
    // had no stretch column.
    const Case cases[] = {
        {"fits: nothing gives way", {10, 10, 10}, 1, Natural},
        {"the stretch column takes the excess", {30, 30, 30}, 1, StretchTakesExcess},
        {"a stretch column narrower than the excess", {40, 10, 40}, 1, StretchToTitleThenFactor},
        {"without a stretch column", {30, 30, 30}, -1, Factor},
        {"a stretch column outside the list is none", {30, 30, 30}, 3, Factor},
    };
    const char* titles[] = {"Nr", "Zweck", "Ort"};
    constexpr int kPrintable = 1900; // 210 mm less two margins of 10 mm
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->DeleteAllItems();
        list->SetColumnCount(3);
        std::vector<std::string> cells;
        for (int i = 0; i < 3; ++i) {
            list->SetColumn(i, titles[i], 0, 0);
            cells.emplace_back(static_cast<size_t>(c.zeros[i]), '0');
        }
        const int row = list->AddRow(cells[0].c_str(), -1);
        for (int i = 1; i < 3; ++i)
            list->SetCellText(row, i, cells[i].c_str());
        CPrintDocument doc;
        ASSERT_EQ(Print(doc, 1, 0, c.stretch), 1);

        // The widths by the rules: the widest of title and cell in bold, plus a "0" each side.
        auto width = [&](const CString& text, BOOL bold) { return static_cast<int>(doc.GetTextWidth(text, 12, bold).cx); };
        const int z = width("0", FALSE);
        // The width of one "0" is held back from the printable width.
        const int available = kPrintable - z;
        std::vector<int> expected;
        for (int i = 0; i < 3; ++i)
            expected.push_back(std::max(width(titles[i], TRUE), width(cells[static_cast<size_t>(i)].c_str(), TRUE)) + 2 * z);
        int sum = expected[0] + expected[1] + expected[2];
        switch (c.fit) {
        case Natural: ASSERT_LE(sum, available); break;
        case StretchTakesExcess:
            ASSERT_GT(sum, available);
            ASSERT_LT(sum - available, expected[1]);
            // The whole excess comes out of the stretch column alone.
            expected[1] -= sum - available;
            break;
        case StretchToTitleThenFactor:
            ASSERT_GE(sum - available, expected[1]);
            // The stretch column falls back to its title's width in normal weight; whatever excess
            // remains is shared out in the Factor case.
            expected[1] = width(titles[1], FALSE);
            sum = expected[0] + expected[1] + expected[2];
            [[fallthrough]];
        case Factor:
            ASSERT_GT(sum, available);
            for (int& w : expected)
                w = static_cast<int>(w * (static_cast<double>(available) / sum));
            break;
        }

        // Each column title stands in its column less a "0" at each side.
        std::vector<int> widths;
        for (const char* title : titles) {
            const CPrintElement* heading = FindText(doc, title);
            ASSERT_NE(heading, nullptr) << title;
            EXPECT_EQ(heading->m_fontSize, 12);
            // The heading box is the column less one "0" on each side, so adding 2z gives back the
            // column width.
            widths.push_back(heading->m_x2 - heading->m_x1 + 2 * z);
        }
        EXPECT_EQ(widths, expected);
    }
}

TEST_F(ListPrint, LineRowTakesNoHeightWithLines)
{
    list->DeleteAllItems();
    list->SetColumnCount(1);
    list->SetColumn(0, "Text", 0, 0);
    list->AddRow("eins", -1);
    list->AddRow("<line>", -1);
    list->AddRow("zwei", -1);
    for (int lines : {1, 0}) {
        SCOPED_TRACE("lines " + std::to_string(lines));
        CPrintDocument doc;
        ASSERT_EQ(Print(doc, 1, lines, -1), 1);
        CPrintElement* one = FindText(doc, "eins");
        CPrintElement* two = FindText(doc, "zwei");
        ASSERT_NE(one, nullptr);
        ASSERT_NE(two, nullptr);
        // With lines on, the "<line>" row adds no height and "zwei" sits exactly one row below
        // "eins"; with lines off, that row takes room of its own.
        const int rowHeight = one->m_y2 - one->m_y1;
        if (lines)
            EXPECT_EQ(two->m_y1 - one->m_y1, rowHeight);
        else
            EXPECT_GT(two->m_y1 - one->m_y1, rowHeight);
    }
}

TEST_F(ListPrint, PdfOfAPrintedList)
{
    list->DeleteAllItems();
    list->SetColumnCount(4);
    list->SetColumn(0, "Nr.", LVCFMT_RIGHT, 1);
    list->SetColumn(1, "Kunde", 0, 0);
    list->SetColumn(2, "Anteil", 0, 0);
    list->SetColumn(3, "Betrag", LVCFMT_RIGHT, 7);
    list->SetCellText(list->AddRow("<group>M\xE4rz 2024", -1), 1, "");
    // The rows mix colour, tab, strike and bold tags, positive and negative bars and a subgroup
    // row, so the PDF shows each kind of cell.
    const char* rows[][4] = {
        {"1", "M\xFCller AG", "<proz>60", "1.200,00"},
        {"2", "<red>Storniert", "<proz>-20", "<strike>400,00"},
        {"3", "<tab><gray>Nachtrag", "<proz>35", "700,00"},
        {"<subgroup>April 2024", "", "", ""},
        {"4", "<blue>B\xE4" "ckerei Frei", "<proz>100", "<b>2.000,00"},
    };
    for (const auto& cells : rows) {
        const int row = list->AddRow(cells[0], -1);
        for (int c = 1; c < 4; ++c)
            list->SetCellText(row, c, cells[c]);
    }
    strip->SetTitle(1, "<b>Summe", FALSE);
    strip->SetTitle(3, "<b>4.300,00", FALSE);
    CPrintDocument doc;
    ASSERT_EQ(list->PrintList(doc, "Quittungen M\xE4rz bis April 2024", 10, 10, 10, 10, 1, 1, 1, 0), 1);

    // The PDF goes to the driver's picture folder. An older copy is removed first, so the exists
    // check proves this save wrote the file.
    const std::string folder = Platform::GuiDriver::PictureFolder();
    std::filesystem::create_directories(folder);
    const std::string pdf = folder + "/list_print.pdf";
    std::filesystem::remove(pdf);
    ASSERT_TRUE(doc.SaveAsPdf(FALSE, pdf.c_str(), FALSE, TRUE));
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // Without pdftoppm on the PATH the test skips, but only after the PDF has been checked.
    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftoppm is missing";
    // -singlefile renders only the first page, at 80 dpi, into one image named list_print.png.
    const std::string command = "pdftoppm -png -r 80 -singlefile '" + pdf + "' '" + folder + "/list_print' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(folder + "/list_print.png"));
}

} // namespace
