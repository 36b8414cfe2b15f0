#include "StoredRecordTestSupport.h"

#include "records/Amounts.h"
#include "records/ReceiptEditor.h"
#include "records/Stammdaten.h"
#include "records/Tolvane.h"
#include "records/VarBase.h"

#include "foundation/TextHelpers.h"

#include <cstring>
#include <optional>
#include <random>
#include <vector>

using namespace RecordTest;

namespace {

class TolvaneTest : public StoredRecordTest {
protected:
    void TearDown() override
    {
        SetReceiptEditorHook({});
        StoredRecordTest::TearDown();
    }

    // Stores a receipt of that number and returns its record id.
    static int StoreReceipt(int number, const char* payer = "")
    {
        CTolvane r;
        r.m_number = number;
        r.SetPayer(payer);
        EXPECT_TRUE(r.Insert());
        return r.GetRecordId();
    }
};

// A receipt with every field set; the texts carry 1252 umlauts.
CTolvane FullReceipt()
{
    CTolvane r;
    r.m_number = 42;
    r.SetDate(CDateValue(24, 12, 2023));
    r.m_vatRate = 1900;
    r.m_gross = 11900;
    r.SetPayer("M\xFCller & S\xF6hne");
    r.SetPurpose("B\xFCromaterial\r\nPorto");
    r.SetPlace("K\xF6ln");
    r.SetNotes("Konto 4930\r\nKostenstelle 7");
    r.SetStampId(3);
    r.SetTitle("Quittung");
    return r;
}

Bytes FullReceiptPayload(const Bytes& secondDate)
{
    return Int(42) + Int(24 | 12 << 8 | 2023 << 16) + Int(1900) + Int(11900) + Str("M\xFCller & S\xF6hne")
        + Str("B\xFCromaterial\r\nPorto") + Str("K\xF6ln") + Str("Konto 4930\r\nKostenstelle 7") + secondDate + Int(3)
        + Str("Quittung");
}

void ExpectSameFields(const CTolvane& got, const CTolvane& expected)
{
    EXPECT_EQ(got.m_number, expected.m_number);
    EXPECT_EQ(got.GetDate(), expected.GetDate());
    EXPECT_EQ(got.m_vatRate, expected.m_vatRate);
    EXPECT_EQ(got.m_gross, expected.m_gross);
    EXPECT_EQ(got.GetPayer(), expected.GetPayer());
    EXPECT_EQ(got.GetPurpose(), expected.GetPurpose());
    EXPECT_EQ(got.GetPlace(), expected.GetPlace());
    EXPECT_EQ(got.GetNotes(), expected.GetNotes());
    EXPECT_EQ(got.GetSecondDate(), expected.GetSecondDate());
    EXPECT_EQ(got.GetStampId(), expected.GetStampId());
    EXPECT_EQ(got.GetTitle(), expected.GetTitle());
}

// --- fields and the file -----------------------------------------------------------

TEST_F(TolvaneTest, ClearSetsTodayAndEmptiesEverythingElse)
{
    CTolvane r = FullReceipt();
    ASSERT_TRUE(r.Insert());
    r.Clear();
    EXPECT_EQ(r.GetRecordType(), CVarData::typeReceipt);
    EXPECT_EQ(r.GetRecordId(), 0);
    EXPECT_EQ(r.GetDate(), CDateValue(kTodayDay, kTodayMonth, kTodayYear));
    EXPECT_EQ(r.GetSecondDate(), CDateValue(kTodayDay, kTodayMonth, kTodayYear));
    EXPECT_EQ(r.m_number, 0);
    EXPECT_EQ(r.m_vatRate, 0);
    EXPECT_EQ(r.m_gross, 0);
    EXPECT_EQ(r.GetStampId(), 0);
    for (const CString& text : {r.GetPayer(), r.GetPurpose(), r.GetPlace(), r.GetNotes(), r.GetTitle()})
        EXPECT_TRUE(text.IsEmpty()) << text.GetString();
}

TEST_F(TolvaneTest, StoredBytesAreTheFieldsInTableOrder)
{
    CTolvane r = FullReceipt();
    ASSERT_TRUE(r.Insert());
    EXPECT_EQ(r.GetRecordId(), 1);
    EXPECT_EQ(FirstDifference(StoreFile(), Header(2) + RecordBlocks(CVarData::typeReceipt, 1, FullReceiptPayload(Today()))), "");

    CTolvane loaded;
    loaded.SetPayer("left over");
    ASSERT_TRUE(loaded.Load(r.GetRecordId()));
    ExpectSameFields(loaded, r);

    // A changed receipt is rewritten in place with the new bytes.
    loaded.m_gross = -250;
    loaded.SetPayer("");
    ASSERT_TRUE(loaded.Update());
    CTolvane again;
    ASSERT_TRUE(again.Load(r.GetRecordId()));
    ExpectSameFields(again, loaded);
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(TolvaneTest, ReceiptsOfAnOlderShorterLayoutLoadWithTheRestEmpty)
{
    const Bytes full = FullReceiptPayload(PackedDate(1, 2, 2020));
    struct Case {
        const char* name;
        int fields; // leading fields the older layout wrote
    };
    const Case cases[] = {{"number only", 1}, {"amounts", 4}, {"texts up to the notes", 8}, {"up to the stamp", 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The byte length of the first c.fields items of the full payload.
        const size_t sizes[] = {4, 4, 4, 4, sizeof("M\xFCller & S\xF6hne"), sizeof("B\xFCromaterial\r\nPorto"),
            sizeof("K\xF6ln"), sizeof("Konto 4930\r\nKostenstelle 7"), 4, 4};
        size_t length = 0;
        for (int i = 0; i < c.fields; ++i)
            length += sizes[i];
        SetStoreFile(Header(8) + RecordBlocks(CVarData::typeReceipt, 7, full.substr(0, length)));
        g_VarBase.InvalidateMap();

        CTolvane r;
        ASSERT_TRUE(r.Load(7));
        EXPECT_EQ(r.m_number, 42);
        EXPECT_EQ(r.GetDate().IsEmpty(), c.fields < 2);
        EXPECT_EQ(r.m_gross, c.fields >= 4 ? 11900 : 0);
        EXPECT_EQ(r.GetPayer(), c.fields >= 5 ? "M\xFCller & S\xF6hne" : "");
        EXPECT_EQ(r.GetNotes(), c.fields >= 8 ? "Konto 4930\r\nKostenstelle 7" : "");
        EXPECT_EQ(r.GetSecondDate().IsEmpty(), c.fields < 9);
        EXPECT_EQ(r.GetStampId(), c.fields >= 10 ? 3 : 0);
        EXPECT_TRUE(r.GetTitle().IsEmpty());
    }
}

// --- number made unique ------------------------------------------------------------

TEST_F(TolvaneTest, MakeNumberUniqueTakesOneAboveTheHighestInUse)
{
    struct Case {
        const char* name;
        std::vector<int> stored;
        int proposed;
        int expected;
        int changed;
    };
    const Case cases[] = {
        {"empty store keeps the number", {}, 1, 1, 0},
        {"free number stays", {3, 7}, 5, 5, 0},
        {"taken number, no gap filled", {3, 7}, 3, 8, 1},
        {"the highest taken", {3, 7}, 7, 8, 1},
        {"only receipts without a number", {0, 0}, 0, 1, 1},
        {"no number counts as equal to a negative one", {-4}, -4, 1, 1},
        {"numbers of 0 or less are not collected", {-2, 0, 5}, 0, 6, 1},
        {"a proposed 0 stays while no receipt lacks a number", {2}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_VarBase.RemoveFile();
        for (int n : c.stored)
            StoreReceipt(n);
        CTolvane r;
        r.m_number = c.proposed;
        EXPECT_EQ(r.MakeNumberUnique(), c.changed);
        EXPECT_EQ(r.m_number, c.expected);
        EXPECT_EQ(g_VarBase.GetOpenCount(), 0);
    }
}

TEST_F(TolvaneTest, MakeNumberUniqueIgnoresTheReceiptItself)
{
    StoreReceipt(9);
    CTolvane own;
    ASSERT_TRUE(own.Load(StoreReceipt(3)));
    EXPECT_EQ(own.MakeNumberUnique(), 0);
    EXPECT_EQ(own.m_number, 3);

    StoreReceipt(3);
    EXPECT_EQ(own.MakeNumberUnique(), 1);
    EXPECT_EQ(own.m_number, 10);
}

TEST_F(TolvaneTest, MakeNumberUniqueSeesTheReceiptsBehindADamagedBlock)
{
    for (int number = 1; number <= 50; ++number)
        StoreReceipt(number);
    // Eight header bytes of the twelfth receipt's block overwritten: in use, a
    // start of 200 blocks, an id no store hands out.
    Bytes file = StoreFile();
    file.replace(12 * 256, 8, MakeBlock(1, 0, 200, 31, 0xDEADBEEF).substr(0, 8));
    SetStoreFile(file);
    g_VarBase.InvalidateMap();
    CTolvane r;
    r.m_number = 40;
    EXPECT_EQ(r.MakeNumberUnique(), 1);
    EXPECT_EQ(r.m_number, 51);
}

// The scan reads a one-block receipt where it lies in its window and copies
// longer ones; both must come back as a load by id gives them, also for a
// receipt that runs past the end of a window and for one that ends a block exactly.
TEST_F(TolvaneTest, ScanGivesTheReceiptsALoadByIdGives)
{
    auto receipt = [](int i, size_t notesLength) {
        CTolvane r = FullReceipt();
        r.m_number = i;
        r.m_gross = i * 101;
        r.SetNotes(CString(std::string(notesLength, static_cast<char>('a' + i % 26))));
        return r;
    };
    // One-block receipts up to just below the first window's end (block 1024),
    // then one of five blocks across it, one that fills its last block to the
    // byte, and more one-block receipts.
    const int before = CVarBase::kWindowBlocks - 3;
    const size_t fixed = FullReceiptPayload(Today()).size() - std::strlen("Konto 4930\r\nKostenstelle 7");
    std::vector<int> ids;
    for (int i = 0; i < before + 20; ++i) {
        size_t notes = i == before ? 1100 : i == before + 1 ? 2 * 248 - fixed : i % 7;
        CTolvane r = receipt(i, notes);
        ASSERT_TRUE(r.Insert()) << i;
        ids.push_back(r.GetRecordId());
    }
    CTolvane across;
    ASSERT_TRUE(across.Load(ids[before]));
    ASSERT_EQ(across.GetBlockCount(), 5);
    ASSERT_LT(across.GetFirstBlock(), CVarBase::kWindowBlocks);
    ASSERT_GT(across.GetFirstBlock() + across.GetBlockCount(), CVarBase::kWindowBlocks);
    CTolvane exact;
    ASSERT_TRUE(exact.Load(ids[before + 1]));
    ASSERT_EQ(exact.GetBlockCount(), 2);

    CTolvane scanned;
    size_t n = 0;
    while (scanned.Next()) {
        ASSERT_LT(n, ids.size());
        EXPECT_EQ(scanned.GetRecordId(), ids[n]);
        CTolvane loaded;
        ASSERT_TRUE(loaded.Load(scanned.GetRecordId()));
        ExpectSameFields(scanned, loaded);
        ExpectSameFields(scanned, receipt(static_cast<int>(n), loaded.GetNotes().GetLength()));
        EXPECT_EQ(scanned.GetBlockCount(), loaded.GetBlockCount());
        EXPECT_EQ(scanned.GetFirstBlock(), loaded.GetFirstBlock());
        ++n;
    }
    EXPECT_EQ(n, ids.size());
}

// --- search --------------------------------------------------------------------------

TEST_F(TolvaneTest, MatchesSearchesTextsIgnoringCaseAndAmountsAsShown)
{
    CTolvane r;
    r.SetPayer("m\xFCller gmbh");
    r.SetPurpose("B\xFCro\r\nPorto");
    r.SetNotes("Konto 4930");
    r.SetPlace("k\xF6ln");
    r.SetTitle("Beleg");
    r.m_gross = 11900;
    r.m_vatRate = 1900; // net 100,00, VAT 19,00
    ASSERT_EQ(FormatAmount(r.m_gross), "119,00 EUR");

    struct Case {
        const char* search;
        bool found;
    };
    const Case cases[] = {
        {"M\xDCLLER", true},      // capitals with umlaut find small letters
        {"\xFC" "ller GMBH", true},
        {"b\xDCro\r\nporto", true}, // across the lines of the purpose
        {"4930", true},            // notes
        {"K\xD6LN", true},         // place
        {"BELEG", true},           // title
        {"119,00", true},          // gross as the list shows it
        {"119,00 ", true},
        {"100,00", true},          // net
        {"19,00", true},           // VAT
        {"119.00", false},         // a decimal point is not the separator
        {"11900", false},          // cents are never shown
        {"119,00 eur", false},     // the currency keeps its capitals
        {"119,00 EUR", false},     // the search text is lowered, the amount is not
        {"schmidt", false},
        {"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.Matches(c.search) != FALSE, c.found) << c.search;
}

TEST_F(TolvaneTest, MatchesFindsAmountsInTheCurrentCurrency)
{
    CTolvane r;
    r.m_gross = -505;
    r.m_vatRate = 0;
    const CString previous = GetCurrencySymbol();
    GetCurrencySymbol("fr.");
    EXPECT_TRUE(r.Matches("-5,05 FR."));
    EXPECT_TRUE(r.Matches("0,00 fr")); // VAT of a zero rate
    EXPECT_FALSE(r.Matches("5,05 EUR"));
    GetCurrencySymbol(previous);
    EXPECT_FALSE(r.Matches("-5,05 fr."));
    EXPECT_TRUE(r.Matches("-5,05"));
    // The same search text again after the currency changed.
    EXPECT_FALSE(r.Matches("0,00 fr"));
    GetCurrencySymbol("fr.");
    EXPECT_TRUE(r.Matches("0,00 fr"));
    GetCurrencySymbol(previous);
}

// The search done the obvious way: lowered copies and formatted amounts.
bool ObviousMatches(const CTolvane& r, const CString& text)
{
    CString search = text;
    MakeLowerText(search);
    for (CString field : {r.GetPayer(), r.GetPurpose(), r.GetNotes(), r.GetPlace(), r.GetTitle()}) {
        MakeLowerText(field);
        if (field.Find(search) >= 0)
            return true;
    }
    const int net = NetFromGross(r.m_gross, r.m_vatRate);
    for (int amount : {r.m_gross, net, r.m_gross - net})
        if (FormatAmount(amount).Find(search) >= 0)
            return true;
    return false;
}

// Up to maxLength bytes of the alphabet.
CString RandomText(std::mt19937& random, const std::string& alphabet, size_t maxLength)
{
    std::string s(random() % (maxLength + 1), ' ');
    for (char& c : s)
        c = alphabet[random() % alphabet.size()];
    return CString(s);
}

TEST_F(TolvaneTest, MatchesAgreesWithTheObviousSearch)
{
    // Letters with and without a case partner (including the 1252 pairs
    // outside Latin-1), digits, the separator and the currency's letters.
    const std::string alphabet = "aAzZ\xE4\xC4\xFF\x9F\x9A\x8A\xDF\xB5 0147,-EeUuRr";
    std::mt19937 random(7);
    auto randomText = [&](size_t maxLength) { return RandomText(random, alphabet, maxLength); };
    int hits = 0;
    for (int round = 0; round < 3000; ++round) {
        CTolvane r;
        r.SetPayer(randomText(12));
        r.SetPurpose(randomText(20));
        r.SetNotes(randomText(20));
        r.SetPlace(randomText(6));
        r.SetTitle(randomText(6));
        r.m_gross = static_cast<int>(random() % 2000000) - 1000000;
        r.m_vatRate = static_cast<int>(random() % 3) * 700;
        // Half of the searches are pieces of a field or an amount, so that hits happen.
        CString search = randomText(4);
        if (round % 2 == 0) {
            const CString source = round % 4 == 0 ? r.GetPurpose() : FormatAmount(r.m_gross);
            const int from = source.IsEmpty() ? 0 : static_cast<int>(random() % static_cast<unsigned>(source.GetLength()));
            search = source.Mid(from, 1 + static_cast<int>(random() % 5));
            MakeUpperText(search);
            if (round % 8 == 0)
                MakeLowerText(search);
        }
        const bool expected = ObviousMatches(r, search);
        hits += expected ? 1 : 0;
        ASSERT_EQ(r.Matches(search) != FALSE, expected) << "round " << round << ": " << search.GetString();
    }
    EXPECT_GT(hits, 1000);
    EXPECT_LT(hits, 3000);
}

// A scan leaves a receipt's texts where they lie in its window until they are
// asked for; copies, changes, stores and the end of the scan must not notice.
TEST_F(TolvaneTest, ScannedReceiptsKeepTheirTextsThroughCopiesChangesAndTheEndOfTheScan)
{
    auto text = [](const char* field, int i) {
        CString s;
        s.Format("%s %d", field, i);
        return s;
    };
    auto expectTexts = [&](const CTolvane& r, int i, const char* place) {
        EXPECT_EQ(r.GetPayer(), text("payer", i));
        EXPECT_EQ(r.GetPurpose(), text("purpose", i));
        EXPECT_EQ(r.GetPlace(), place ? CString(place) : text("place", i));
        EXPECT_EQ(r.GetNotes(), text("notes", i));
        EXPECT_EQ(r.GetTitle(), text("title", i));
    };
    // More receipts than one scan window holds.
    const int count = CVarBase::kWindowBlocks + 10;
    for (int i = 0; i < count; ++i) {
        CTolvane r;
        r.m_number = i;
        r.SetPayer(text("payer", i));
        r.SetPurpose(text("purpose", i));
        r.SetPlace(text("place", i));
        r.SetNotes(text("notes", i));
        r.SetTitle(text("title", i));
        ASSERT_TRUE(r.Insert());
    }
    std::vector<CTolvane> copies;
    CTolvane assigned;
    CTolvane scanned;
    int n = 0;
    while (scanned.Next()) {
        ASSERT_EQ(scanned.m_number, n);
        if (n % 100 == 0 || n == CVarBase::kWindowBlocks - 2)
            copies.push_back(scanned);
        if (n == 5)
            assigned = scanned;
        if (n == 7) {
            scanned.SetPlace("changed");
            ASSERT_TRUE(scanned.Update());
        }
        ++n;
    }
    ASSERT_EQ(n, count);
    expectTexts(scanned, count - 1, nullptr);
    expectTexts(assigned, 5, nullptr);
    for (const CTolvane& copy : copies)
        expectTexts(copy, copy.m_number, nullptr);
    CTolvane changed;
    CTolvane probe;
    while (probe.Next())
        if (probe.m_number == 7)
            changed = probe;
    expectTexts(changed, 7, "changed");
}

// Matches reads the texts of a scanned receipt where they lie; it must find
// what it finds in the copied texts.
TEST_F(TolvaneTest, ScannedReceiptsMatchAsTheObviousSearch)
{
    const std::string alphabet = "aAzZ\xE4\xC4\xFF\x9F 0147,-";
    std::mt19937 random(11);
    auto randomText = [&](size_t maxLength) { return RandomText(random, alphabet, maxLength); };
    std::vector<CString> searches;
    for (int i = 0; i < 400; ++i) {
        CTolvane r;
        r.m_number = i;
        r.SetPayer(randomText(30));
        r.SetPurpose(randomText(30));
        r.SetNotes(randomText(30));
        r.SetPlace(randomText(6));
        r.SetTitle(randomText(6));
        ASSERT_TRUE(r.Insert());
        // Pieces across the borders of neighbouring texts must not be found.
        CString joined = r.GetPayer() + r.GetPurpose();
        const int from = std::max(0, r.GetPayer().GetLength() - 2);
        searches.push_back(i % 3 == 0 ? joined.Mid(from, 4) : randomText(3));
    }
    int hits = 0;
    CTolvane r;
    while (r.Next()) {
        const CString& search = searches[static_cast<size_t>(r.m_number)];
        const bool found = r.Matches(search) != FALSE; // before any text is copied
        const bool expected = ObviousMatches(r, search);
        hits += expected ? 1 : 0;
        EXPECT_EQ(found, expected) << r.m_number << ": " << search.GetString();
    }
    EXPECT_GT(hits, 20);
}

// Longer search texts take other ways through the fields than short ones
// (a skip table, or a rare byte to look for); all of them must find the same.
TEST_F(TolvaneTest, MatchesFindsLongerTextsAsTheObviousSearch)
{
    CTolvane r;
    r.SetPayer("Schreinerei Zimmermann Kd.-Nr. 10123");
    r.SetPurpose("B\xFCromaterial und Porto\r\nRechnung vom Lieferanten");
    r.SetNotes("Gebucht auf Konto 4930, Kostenstelle Verwaltung\r\nBeleg gepr\xFC" "ft, \xBDStra\xDF" "e\xFF");
    r.SetPlace("M\xFCnchen");
    r.SetTitle("Tolvane");
    r.m_gross = 471123;
    r.m_vatRate = 1900;
    const char* const searches[] = {"ZIMMERMANN", "zimmermannx", "KD.-NR. 10123", "kd.-nr. 10124", "4930, K",
        "4930,K", "R\xDC" "CK", "PR\xDC" "FT, \xBDSTRA\xDF" "E\x9F", "porto\r\nrechnung", "verwaltung\r\nbeleg",
        "MUENCHEN", "M\xDCNCHEN", "TOLVANE", "olvan", "4711,23", "4711,", "3959,", "752,", "-4711", "nn", "n K",
        "1,23 EUR", "schreinerei zimmermann kd.-nr. 10123 und mehr"};
    for (const char* search : searches)
        EXPECT_EQ(r.Matches(search) != FALSE, ObviousMatches(r, search)) << search;
    EXPECT_TRUE(r.Matches("ZIMMERMANN"));
    EXPECT_TRUE(r.Matches("4711,"));
    EXPECT_FALSE(r.Matches("kd.-nr. 10124"));
}

// Every piece of a long field is found wherever it starts (the search looks at
// sixteen starts at a time and at the last ones again), and a piece with one
// byte changed only where the obvious search finds it too.
TEST_F(TolvaneTest, MatchesFindsEveryPieceOfALongField)
{
    CTolvane r;
    const std::string notes = "Gebucht auf Konto 4930, Kostenstelle Verwaltung \xC4nderung";
    r.SetNotes(notes.c_str());
    for (size_t length = 1; length <= 20; ++length) {
        for (size_t from = 0; from + length <= notes.size(); ++from) {
            CString piece(notes.substr(from, length));
            MakeUpperText(piece);
            ASSERT_TRUE(r.Matches(piece)) << piece.GetString();
            piece.SetAt(static_cast<int>(length / 2), 'q');
            ASSERT_EQ(r.Matches(piece) != FALSE, ObviousMatches(r, piece)) << piece.GetString();
        }
    }
}

// --- the editor ------------------------------------------------------------------------

// An editor that records what it was shown and applies a change on OK.
class FakeEditor {
public:
    explicit FakeEditor(bool confirm, std::function<void(ReceiptEditorFields&)> change = {})
    {
        SetReceiptEditorHook([this, confirm, change](ReceiptEditorFields& fields, CWnd* parent) {
            shown = fields;
            parent_ = parent;
            ++calls;
            if (confirm && change)
                change(fields);
            return confirm;
        });
    }
    ~FakeEditor() { SetReceiptEditorHook({}); }
    FakeEditor(const FakeEditor&) = delete;
    FakeEditor& operator=(const FakeEditor&) = delete;

    std::optional<ReceiptEditorFields> shown;
    CWnd* parent_ = nullptr;
    int calls = 0;
};

void WriteDefaults(const CStammdaten& s)
{
    s.WriteInt(CStammdaten::kNumber, 5);
    s.WriteString(CStammdaten::kPlace, "Berlin");
    s.WriteInt(CStammdaten::kVatRate, 700);
    s.WriteString(CStammdaten::kPurpose, "Zeile 1<br>Zeile 2");
    s.WriteLong(CStammdaten::kStampId, 3);
    s.WriteLong(CStammdaten::kTitleId, 12);
}

void EditorChanges(ReceiptEditorFields& f)
{
    f.payer = "Kunde";
    f.purpose = "A\r\nB";
    f.place = "Hamburg";
    f.date = CDateValue(1, 4, 2024);
    f.gross = 2500;
    f.vatRate = 1900;
    f.notes = "gebucht";
    f.stampId = 4;
    f.title = "Beleg";
    f.titleId = 13;
}

TEST_F(TolvaneTest, NewReceiptGetsTheSettingsAndTheNextUniqueNumber)
{
    CStammdaten settings;
    WriteDefaults(settings);
    StoreReceipt(5);
    StoreReceipt(2);
    FakeEditor editor(false);
    CTolvane r;
    CWnd* parent = reinterpret_cast<CWnd*>(&r);
    EXPECT_FALSE(r.Edit(parent, TRUE));
    ASSERT_TRUE(editor.shown);
    const ReceiptEditorFields& f = *editor.shown;
    EXPECT_EQ(editor.parent_, parent);
    EXPECT_EQ(f.recordId, 0);
    EXPECT_EQ(f.number, 6);
    EXPECT_EQ(f.uncheckedNumber, -1);
    EXPECT_EQ(f.place, "Berlin");
    EXPECT_EQ(f.vatRate, 700);
    EXPECT_EQ(f.purpose, "Zeile 1\r\nZeile 2");
    EXPECT_EQ(f.stampId, 3);
    EXPECT_EQ(f.titleId, 12);
    EXPECT_EQ(f.date, CDateValue(kTodayDay, kTodayMonth, kTodayYear));
    // Cancelled: the receipt is as it was.
    EXPECT_EQ(r.m_number, 0);
    EXPECT_TRUE(r.GetPlace().IsEmpty());
}

TEST_F(TolvaneTest, NewReceiptWithoutStoredTitleLeavesTheEditorItsChoice)
{
    FakeEditor editor(false);
    CTolvane r;
    EXPECT_FALSE(r.Edit(nullptr, TRUE));
    ASSERT_TRUE(editor.shown);
    EXPECT_EQ(editor.shown->titleId, 0);
    EXPECT_EQ(editor.shown->number, CStammdaten::kDefaultNumber);
    EXPECT_EQ(editor.shown->stampId, 0);
}

TEST_F(TolvaneTest, CopiedReceiptKeepsItsFieldsButGetsAUniqueNumber)
{
    CStammdaten settings;
    WriteDefaults(settings);
    StoreReceipt(5);
    CTolvane source = FullReceipt();
    ASSERT_TRUE(source.Insert());
    // A copy is a new receipt with the source's fields.
    CTolvane copy = FullReceipt();
    FakeEditor editor(true);
    EXPECT_TRUE(copy.Edit(nullptr, FALSE));
    ASSERT_TRUE(editor.shown);
    const ReceiptEditorFields& f = *editor.shown;
    EXPECT_EQ(f.number, 43); // "NUMMER" 5 is taken, 42 is the highest
    EXPECT_EQ(f.uncheckedNumber, -1);
    EXPECT_EQ(f.place, source.GetPlace());
    EXPECT_EQ(f.purpose, source.GetPurpose());
    EXPECT_EQ(f.vatRate, source.m_vatRate);
    EXPECT_EQ(f.stampId, source.GetStampId());
    EXPECT_EQ(f.title, source.GetTitle());
    EXPECT_EQ(f.titleId, 0);
    EXPECT_EQ(copy.m_number, 43);
    CTolvane expected = FullReceipt();
    expected.m_number = 43;
    ExpectSameFields(copy, expected);
}

TEST_F(TolvaneTest, ConfirmedEditorStoresTheNextDefaultsOnlyForANewReceiptWithAuto)
{
    struct Case {
        const char* name;
        bool stored;     // an existing receipt
        const char* autoValue; // nullptr: not written
        bool confirm;
        bool defaultsStored;
    };
    const Case cases[] = {
        {"new, AUTO unset", false, nullptr, true, true},
        {"new, AUTO 1", false, "1", true, true},
        {"new, AUTO 0", false, "0", true, false},
        {"new, cancelled", false, "1", false, false},
        {"existing, AUTO 1", true, "1", true, false},
        {"existing, AUTO unset", true, nullptr, true, false},
        {"existing, cancelled", true, "1", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_VarBase.RemoveFile();
        std::filesystem::remove(IniPath());
        CStammdaten settings;
        WriteDefaults(settings);
        if (c.autoValue)
            settings.WriteString(CStammdaten::kAuto, c.autoValue);
        const Bytes iniBefore = Ini();

        CTolvane r;
        r.m_number = 20;
        r.SetPayer("vorher");
        if (c.stored) {
            ASSERT_TRUE(r.Insert());
        }
        const CTolvane before = r;
        FakeEditor editor(c.confirm, EditorChanges);
        EXPECT_EQ(r.Edit(nullptr, TRUE) != FALSE, c.confirm);
        ASSERT_TRUE(editor.shown);
        EXPECT_EQ(editor.shown->uncheckedNumber, c.stored ? 20 : -1);
        EXPECT_EQ(editor.shown->number, c.stored ? 20 : 5);

        if (c.confirm) {
            EXPECT_EQ(r.m_number, editor.shown->number);
            EXPECT_EQ(r.GetPayer(), "Kunde");
            EXPECT_EQ(r.GetPurpose(), "A\r\nB");
            EXPECT_EQ(r.GetPlace(), "Hamburg");
            EXPECT_EQ(r.GetDate(), CDateValue(1, 4, 2024));
            EXPECT_EQ(r.m_gross, 2500);
            EXPECT_EQ(r.m_vatRate, 1900);
            EXPECT_EQ(r.GetNotes(), "gebucht");
            EXPECT_EQ(r.GetStampId(), 4);
            EXPECT_EQ(r.GetTitle(), "Beleg");
        } else {
            ExpectSameFields(r, before);
        }
        EXPECT_EQ(r.GetRecordId(), before.GetRecordId());

        if (c.defaultsStored) {
            EXPECT_EQ(settings.GetInt(CStammdaten::kNumber, 0), 6);
            EXPECT_EQ(settings.GetDefaultPlace(), "Hamburg");
            EXPECT_EQ(settings.GetVatRate(), 1900);
            EXPECT_EQ(settings.GetString(CStammdaten::kPurpose, ""), "A<br>B");
            EXPECT_EQ(settings.GetLong(CStammdaten::kStampId, 0), 4);
            EXPECT_EQ(settings.GetLong(CStammdaten::kTitleId, 0), 13);
        } else {
            EXPECT_EQ(Ini(), iniBefore);
        }
        // The editor does not store the receipt; the caller does.
        CTolvane probe;
        int count = 0;
        while (probe.Next())
            ++count;
        EXPECT_EQ(count, c.stored ? 1 : 0);
    }
}

TEST_F(TolvaneTest, WithoutAnEditorEditCancels)
{
    CTolvane r;
    const Bytes iniBefore = Ini();
    EXPECT_FALSE(r.Edit(nullptr, TRUE));
    EXPECT_EQ(r.m_number, 0);
    EXPECT_EQ(Ini(), iniBefore);
}

} // namespace
