// The receipt list page: its texts, the rows it shows, and what the user does
// with them through the keyboard, the mouse and the title line.
#include "ListPageTestSupport.h"

using namespace listpagetest;
using Platform::MouseButton;

namespace {

// --- the texts -----------------------------------------------------------------------

TEST(ListPageTexts, TheTitleNamesThePeriodOrTheSearch)
{
    // Checks the receipt list page in two layers. The static helpers for the title, the footer
    // count and PDF file names are called directly under language 0. Fixture tests store receipts,
    // open the page and read its cells and footers. The last test writes raw store blocks, some of
    // them malformed, and requires the page to list the same receipts that a full load finds in
    // March.
    SetLanguage(0);
    struct Case {
        const char* name;
        const char* search;
        const char* period;
        const char* title;
    } cases[] = {
        {"the period as its link", "", "M\xE4rz 2024", "<h1>Tolvaneen   <link>M\xE4rz 2024</link>"},
        {"a search with the link that ends it", "Miete", "M\xE4rz 2024",
         "<h1>Suchen nach: 'Miete'   <link>Suchen beenden</link>"},
        {"an amount searched for", "119,00", "2024", "<h1>Suchen nach: '119,00'   <link>Suchen beenden</link>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A non-empty search replaces the period: the third case passes period 2024, but the title
        // shows only the search and the link that ends it.
        EXPECT_STREQ(CListenDlg::FormatTitle(c.search, c.period).GetString(), c.title);
    }
}

TEST(ListPageTexts, TheFooterCountsRowsOrTheSelection)
{
    SetLanguage(0);
    struct Case {
        const char* name;
        int rows;
        int selected;
        const char* text;
    } cases[] = {
        {"no rows", 0, 0, "0 Tolvaneen"},
        {"one row", 1, 0, "1 Tolvane"},
        {"one row, selected", 1, 1, "1 Tolvane"},
        {"several rows", 7, 0, "7 Tolvaneen"},
        {"several rows, one selected", 7, 1, "7 Tolvaneen"},
        {"two selected", 7, 2, "2 Tolvaneen gew\xE4hlt"},
        {"all selected", 7, 7, "7 Tolvaneen gew\xE4hlt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With at most one selected row the footer counts all rows; from two selected rows on it
        // counts the selection and adds the selected suffix. Only a count of 1 takes the singular.
        EXPECT_STREQ(CListenDlg::FormatCount(c.rows, c.selected).GetString(), c.text);
    }
}

TEST(ListPageTexts, PdfNamesFollowTheReceiptNumber)
{
    SetLanguage(0);
    // A number of zero or below gives the plain name, while a positive number is appended, e.g.
    // 17.
    EXPECT_STREQ(CTolvane::PdfFileName(0).GetString(), "tolvane.pdf");
    EXPECT_STREQ(CTolvane::PdfFileName(-3).GetString(), "tolvane.pdf");
    EXPECT_STREQ(CTolvane::PdfFileName(17).GetString(), "Tolvane17.pdf");
}

// --- the rows --------------------------------------------------------------------------

TEST_F(ListPageTest, CellsShowEveryFieldOnOneLine)
{
    struct Case {
        const char* name;
        int useNumber;
        int number;
        const char* purpose;
        const char* notes;
        int gross;
        std::vector<std::string> cells;
    } cases[] = {
        {"plain", 1, 12, "Miete", "bar", 11900, {"04.03.2024", "12", "Anna Berg", "Miete", "119,00 EUR", "bar"}},
        {"line feeds become blanks", 1, 3, "Miete\r\nM\xE4rz\r\nNebenkosten", "Konto\r\n4711", 123456,
         {"04.03.2024", "3", "Anna Berg", "Miete M\xE4rz Nebenkosten", "1234,56 EUR", "Konto 4711"}},
        {"a bare line feed too", 1, 0, "a\nb", "", 5, {"04.03.2024", "0", "Anna Berg", "a b", "0,05 EUR", ""}},
        {"without numbers", 0, 12, "Miete", "", 100, {"04.03.2024", "", "Anna Berg", "Miete", "1,00 EUR", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty store, so its one receipt is row 0.
        g_VarBase.RemoveFile();
        // With this setting at 0 the number cell stays blank although number 12 is stored.
        CStammdaten().WriteInt(CStammdaten::kUseNumber, c.useNumber);
        const int id = Store(4, 3, 2024, c.number, "Anna Berg", c.gross, c.purpose, c.notes);
        OpenPage();
        ASSERT_EQ(list->GetItemCount(), 1);
        // Gross is in cents: 11900 gives 119,00 EUR and 5 gives 0,05 EUR. Each CR LF pair or bare
        // LF becomes one blank.
        EXPECT_EQ(Row(0), c.cells);
        // Item data carries the record id that Store returned, which links each row to its stored
        // receipt.
        EXPECT_EQ(static_cast<int>(list->GetItemData(0)), id);
        EXPECT_EQ(list->GetItemImage(0), LIST_RECEIPT_IMAGE);
        EXPECT_EQ(page->m_showNumbers, c.useNumber);
        ClosePage();
    }
}

TEST_F(ListPageTest, ThePageShowsTheCurrentMonthSortedByDate)
{
    Store(31, 3, 2024, 3, "Clara", 300);
    Store(1, 3, 2024, 1, "Anna", 100);
    // 29 February and 1 April lie just outside March and must not be listed.
    Store(29, 2, 2024, 9, "Februar", 900);
    Store(1, 4, 2024, 8, "April", 800);
    Store(15, 3, 2024, 2, "Bert", 200);
    OpenPage();
    EXPECT_EQ(g_Period.GetFrom(), CDateValue(1, 3, 2024));
    EXPECT_EQ(g_Period.GetEnd(), CDateValue(31, 3, 2024));
    EXPECT_FALSE(g_Period.IsOpenEnd());
    EXPECT_TRUE(g_Period.GetEndTracking());
    // Stored out of order, the rows come back sorted by date: the 1st, the 15th, the 31st.
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Anna", "Bert", "Clara"}));
    EXPECT_STREQ(FooterText(2).GetString(), "<h1>3 Tolvaneen");
    // The total adds the listed amounts in cents: 100 + 200 + 300 = 600, shown as 6,00 EUR.
    EXPECT_STREQ(FooterText(4).GetString(), "<h1>6,00 EUR");
    EXPECT_TRUE(TitleShown(IDC_LIST_TITLE));
    EXPECT_FALSE(TitleShown(IDC_SEARCH_TITLE));
    EXPECT_STREQ(Title(IDC_LIST_TITLE).GetString(), CListenDlg::FormatTitle("", g_Period.Format()).GetString());
    // The hidden search title holds the same text as the list title.
    EXPECT_STREQ(Title(IDC_SEARCH_TITLE).GetString(), Title(IDC_LIST_TITLE).GetString());

    // A later page keeps the period the user chose.
    ClosePage();
    // The period is set while the page is closed, so the reopened page starts on February 2024,
    // where only the 29 February receipt lies.
    SetMonthOfPeriod(2, 2024);
    OpenPage();
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Februar"}));
    EXPECT_STREQ(FooterText(2).GetString(), "<h1>1 Tolvane");
}

// Receipts written into the file as it holds them, among them two-block and
// damaged ones: the page lists those whose loaded date lies in the month, as a
// full load of every receipt finds them.
TEST_F(ListPageTest, ThePageListsTheReceiptsAFullLoadFindsInTheMonth)
{
    // Little-endian 32-bit word, e.g. 0x01020304 gives the bytes 04 03 02 01.
    auto word = [](DWORD v) {
        std::string b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
        return b;
    };
    // Texts are stored zero-terminated.
    auto text = [](const std::string& t) { return t + std::string(1, '\0'); };
    // Builds a receipt as 256-byte blocks. Byte 0 holds inUse, byte 1 the block index, byte 2 the
    // block count, byte 3 the record type and bytes 4 to 7 the id, followed by up to 248 payload
    // bytes, padded with zeros.
    auto receipt = [&](DWORD id, DWORD date, const std::string& payer, int inUse = 1) {
        const std::string payload = word(id) + word(date) + word(1900) + word(100 * id) + text(payer) + text("Miete")
            + text("Berlin") + text("") + word(date) + word(0) + text("");
        // Ceiling division by the 248 payload bytes per block. A four-letter payer gives a 44-byte
        // payload and one block; "Zwei " plus the 300-letter name gives 345 bytes, and (345 + 247)
        // / 248 = 2 blocks.
        const int count = static_cast<int>((payload.size() + 247) / 248);
        std::string blocks;
        for (int i = 0; i < count; ++i) {
            std::string b(256, '\0');
            b[0] = static_cast<char>(inUse);
            b[1] = static_cast<char>(i);
            b[2] = static_cast<char>(count);
            b[3] = static_cast<char>(CVarData::typeReceipt);
            b.replace(4, 4, word(id));
            // Block i takes the payload from byte i * 248; the last block takes the remainder, and
            // the rest of its 256 bytes stays zero.
            const std::string part = payload.substr(std::min(payload.size(), static_cast<size_t>(i) * 248), 248);
            b.replace(8, part.size(), part);
            blocks += b;
        }
        return blocks;
    };
    // Packs the date into one word, e.g. 4 March 2024 is 4 | 3 << 8 | 2024 << 16.
    auto date = [](int day, int month, int year) { return static_cast<DWORD>(day | month << 8 | year << 16); };
    const std::string longName(300, 'L');
    // A zeroed 256-byte header block with the words 1 and 100 at its start comes before the
    // receipts.
    std::string file = std::string(256, '\0');
    file.replace(0, 4, word(1));
    file.replace(4, 4, word(100));
    file += receipt(1, date(4, 3, 2024), "Anna");
    file += receipt(2, date(4, 2, 2024), "Februar");
    file += receipt(3, date(20, 3, 2024), "Zwei " + longName);
    file += receipt(4, date(21, 4, 2024), "April " + longName);
    // Month 13 and the all-ones word are not listed, while day 32 in month 3 is, as the final
    // expectation shows.
    file += receipt(5, date(6, 13, 2024), "Monat 13");
    file += receipt(6, date(32, 3, 2024), "Tag 32");
    file += receipt(7, 0xFFFFFFFFu, "Alles gesetzt");
    // A moved receipt twice: the first copy is the one loads give.
    file += receipt(8, date(1, 2, 2024), "Verschoben Februar");
    file += receipt(8, date(7, 3, 2024), "Verschoben M\xE4rz " + longName);
    // The count of a block that nothing continues, and a file cut inside the last date.
    std::string counted = receipt(9, date(8, 3, 2024), "Gez\xE4hlt");
    // This single block claims a count of 3 although no further block of this receipt follows; the
    // receipt after it must still load.
    counted[2] = 3;
    file += counted + receipt(10, date(9, 3, 2024), "Danach");
    // 8 + 4 + 3 keeps the block header, the first payload word and three of the four date bytes.
    file += receipt(11, date(10, 3, 2024), "Abgeschnitten").substr(0, 8 + 4 + 3);
    std::ofstream(StorePath(), std::ios::binary | std::ios::trunc) << file;

    std::vector<std::string> expected;
    {
        CZeitraum march;
        march.SetFrom(CDateValue(1, 3, 2024));
        march.SetEndDate(CDateValue(31, 3, 2024));
        CTolvane r;
        // The expected payers come from loading every receipt with Next and keeping those whose
        // date the March period contains, without using the page.
        while (r.Next())
            if (march.Contains(r.GetDate()))
                expected.push_back(r.GetPayer().str());
    }
    // The file is removed and the same bytes are written again before the page opens, so the page
    // reads exactly what the full load read.
    g_VarBase.RemoveFile();
    std::ofstream(StorePath(), std::ios::binary | std::ios::trunc) << file;
    OpenPage();
    std::vector<std::string> listed = Column(2);
    // Both sides are sorted because this test compares which receipts are listed, not their order.
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    // Receipt 8 is absent because its first copy, dated 1 February, is the one loads give, and the
    // cut receipt 11 is absent as well.
    EXPECT_EQ(listed, (std::vector<std::string>{"Anna", "Danach", "Gez\xE4hlt", "Tag 32", "Zwei " + longName}));
}

} // namespace
