// The record store and SQLite side by side on the same receipt-sized records:
// inserts one by one, a scan over one record type, and loads by random id.
// SQLite runs twice: with its default rollback journal, which creates and
// deletes a journal file on every commit, and in WAL mode, which a user who
// cares for speed would pick. Prints the ratios record store time / SQLite time at the end.
#include "records/VarBase.h"
#include "records/VarBuffer.h"
#include "records/VarData.h"

#include "foundation/DateValue.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Each insert iteration writes this many receipts from InsertData into an empty file, and the
// items processed are iterations times this count.
constexpr int kInsertCount = 10000;
// The receipts in the shared scan files; both scans check their row count against this number, so
// ScanData must keep inserting exactly this many receipts.
constexpr int kScanCount = 100000;
// ScanData adds a stamp every kScanCount / kOtherTypeCount = 10 receipts, giving 110,000 records
// in all; this count must not exceed kScanCount, or the integer divisor there becomes zero.
constexpr int kOtherTypeCount = 10000; // stamps between the receipts
// The length of ScanData's loadOrder, so each load iteration does this many lookups.
constexpr int kLoadCount = 10000;

// A receipt of about 200 serialized bytes, with the field kinds of the real one.
struct Receipt {
    // The field order here is the order of both CBenchReceipt::Serialize and SqliteStore's column
    // and parameter lists; a new field has to go into all three.
    int number = 0;
    CDateValue date;
    int vatRate = 0;
    int gross = 0;
    CString payer, purpose, place, notes;
    CDateValue secondDate;
    int stampId = 0;
    CString title;
};

// Deterministic in i, so the record store and both SQLite files get identical rows; gross binds as
// 1000 + (i * 7) % 100000, e.g. i = 20000 gives 140000 % 100000 = 40000 and a gross of 41000.
Receipt MakeReceipt(int i)
{
    Receipt r;
    r.number = i + 1;
    // A day of 1 + i % 28 stays at or below 28, so every month gets a valid date; i = 30 gives the
    // 3rd of July.
    r.date = CDateValue(1 + i % 28, 1 + i % 12, 2024);
    r.vatRate = 1900;
    r.gross = 1000 + i * 7 % 100000;
    r.payer = CString("Firma Beispiel Handel GmbH Nr. ") + CString(std::to_string(i));
    r.purpose = "B\xFCromaterial und Porto\r\nRechnung vom Lieferanten";
    r.place = "Berlin";
    r.notes = "Gebucht auf Konto 4930, Kostenstelle Verwaltung, Beleg gepr\xFC" "ft und abgelegt";
    r.secondDate = CDateValue(15, 6, 2024);
    r.stampId = i % 5;
    r.title = "Beleg";
    return r;
}

// Binds each record to the CVarBase given at construction, so ScanData and every benchmark can
// point records at their own file.
class CBenchReceipt : public CVarData {
public:
    // The type defaults to typeReceipt; ScanData passes typeStamp for the stamps, which share the
    // file and the field data and differ only in type.
    CBenchReceipt(CVarBase& store, int type = typeReceipt) : CVarData(type), m_store(&store) {}
    void Serialize(CVarBuffer& b) override
    {
        // The base's fields come first and the receipt's follow in a fixed order, which must stay
        // the same between writing the scan file and loading from it.
        CVarData::Serialize(b);
        b.ExchangeInt(m.number);
        b.ExchangeDate(m.date);
        b.ExchangeInt(m.vatRate);
        b.ExchangeInt(m.gross);
        b.ExchangeString(m.payer);
        b.ExchangeString(m.purpose);
        b.ExchangeString(m.place);
        b.ExchangeString(m.notes);
        b.ExchangeDate(m.secondDate);
        b.ExchangeInt(m.stampId);
        b.ExchangeString(m.title);
    }
    CVarBase& GetStore() override { return *m_store; }
    Receipt m;

private:
    // Not owned: every caller creates the record inside the scope of the store it passes, so the
    // store outlives the record.
    CVarBase* m_store;
};

std::string TempFolder()
{
    static std::string folder = [] {
        char tmpl[] = "/tmp/record-bench-XXXXXX";
        return std::string(mkdtemp(tmpl) ? tmpl : "/tmp");
    }();
    return folder;
}

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "benchmark step failed: %s\n", what);
        std::exit(1);
    }
}

// --- SQLite side -----------------------------------------------------------

enum class Journal { rollback, wal };

// Owns one connection and three statements prepared once in the constructor and finalized in the
// destructor; copying is deleted so they are never finalized twice.
class SqliteStore {
public:
    SqliteStore(const std::string& path, Journal journal)
    {
        Check(sqlite3_open(path.c_str(), &m_db) == SQLITE_OK, "sqlite open");
        // Each open sets the mode again, so ScanSqlite and LoadSqlite must reopen a file with the
        // same Journal value it was built with.
        if (journal == Journal::wal)
            Exec("PRAGMA journal_mode=WAL");
        // Without disk syncs on either side, the comparison measures journaling and storage work
        // rather than how fast the disk flushes.
        Exec("PRAGMA synchronous=OFF");
        // IF NOT EXISTS lets the scan and load benchmarks reopen ScanData's files without losing
        // their rows.
        Exec("CREATE TABLE IF NOT EXISTS receipts (id INTEGER PRIMARY KEY, type INTEGER, number INTEGER, date INTEGER,"
             " vat INTEGER, gross INTEGER, payer TEXT, purpose TEXT, place TEXT, notes TEXT, date2 INTEGER, stamp INTEGER,"
             " title TEXT)");
        // Parameters 1 to 12 follow the column list, which Insert's bind indexes must match.
        m_insert = Prepare("INSERT INTO receipts (type, number, date, vat, gross, payer, purpose, place, notes, date2, stamp,"
                           " title) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
        m_scan = Prepare("SELECT id, number, date, vat, gross, payer, purpose, place, notes, date2, stamp, title FROM receipts"
                         " WHERE type = ?");
        // The id is the INTEGER PRIMARY KEY, so this is a rowid lookup; the type condition makes a
        // stamp's id return no row.
        m_load = Prepare("SELECT id, number, date, vat, gross, payer, purpose, place, notes, date2, stamp, title FROM receipts"
                         " WHERE id = ? AND type = ?");
    }
    ~SqliteStore()
    {
        sqlite3_finalize(m_insert);
        sqlite3_finalize(m_scan);
        sqlite3_finalize(m_load);
        sqlite3_close(m_db);
    }
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // One transaction per record, as the record store writes one record per call;
    // the bulk load of the test data passes FALSE inside its own transaction.
    sqlite3_int64 Insert(int type, const Receipt& r, bool ownTransaction = true)
    {
        if (ownTransaction)
            Exec("BEGIN");
        sqlite3_bind_int(m_insert, 1, type);
        sqlite3_bind_int(m_insert, 2, r.number);
        // Dates go in as packed integers and come back through FromPacked in Read.
        sqlite3_bind_int(m_insert, 3, r.date.ToPacked());
        sqlite3_bind_int(m_insert, 4, r.vatRate);
        sqlite3_bind_int(m_insert, 5, r.gross);
        BindText(6, r.payer);
        BindText(7, r.purpose);
        BindText(8, r.place);
        BindText(9, r.notes);
        sqlite3_bind_int(m_insert, 10, r.secondDate.ToPacked());
        sqlite3_bind_int(m_insert, 11, r.stampId);
        BindText(12, r.title);
        Check(sqlite3_step(m_insert) == SQLITE_DONE, "sqlite insert");
        // Resetting lets the next Insert bind and step the same statement again; all twelve
        // parameters are rebound each call, so no old value leaks through.
        sqlite3_reset(m_insert);
        if (ownTransaction)
            Exec("COMMIT");
        // ScanData compares these ids between the rollback and WAL files; they agree because both
        // received the same insert sequence.
        return sqlite3_last_insert_rowid(m_db);
    }

    // Every matching row is read into the same r, so afterwards r holds the last row; the count is
    // what the caller checks against kScanCount.
    int Scan(int type, Receipt& r)
    {
        int count = 0;
        sqlite3_bind_int(m_scan, 1, type);
        while (sqlite3_step(m_scan) == SQLITE_ROW) {
            Read(m_scan, r);
            ++count;
        }
        // Without the reset the next Scan would continue the finished statement instead of
        // starting from the first row.
        sqlite3_reset(m_scan);
        return count;
    }

    bool Load(sqlite3_int64 id, int type, Receipt& r)
    {
        sqlite3_bind_int64(m_load, 1, id);
        sqlite3_bind_int(m_load, 2, type);
        // At most one row can match, since id is unique.
        bool found = sqlite3_step(m_load) == SQLITE_ROW;
        if (found)
            Read(m_load, r);
        sqlite3_reset(m_load);
        return found;
    }

    // The SQL text itself becomes the failure message, and Check ends the process on any error.
    void Exec(const char* sql) { Check(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }

private:
    // A length of -1 makes SQLite read the text up to its terminating zero.
    sqlite3_stmt* Prepare(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        Check(sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr) == SQLITE_OK, sql);
        return s;
    }
    void BindText(int column, const CString& text)
    {
        // SQLITE_STATIC means SQLite keeps the pointer instead of copying, so the CString must
        // stay alive and unchanged until the step; in Insert the receipt is held by reference
        // across it.
        sqlite3_bind_text(m_insert, column, text.GetString(), text.GetLength(), SQLITE_STATIC);
    }
    static CString Text(sqlite3_stmt* s, int column)
    {
        // column_text is called before column_bytes so the byte count refers to the text form; a
        // NULL column would give a null pointer here.
        return CString(reinterpret_cast<const char*>(sqlite3_column_text(s, column)), sqlite3_column_bytes(s, column));
    }
    // The same work as the record store's loading: every field into the record.
    static void Read(sqlite3_stmt* s, Receipt& r)
    {
        r.number = sqlite3_column_int(s, 1);
        r.date.FromPacked(sqlite3_column_int(s, 2));
        r.vatRate = sqlite3_column_int(s, 3);
        r.gross = sqlite3_column_int(s, 4);
        r.payer = Text(s, 5);
        r.purpose = Text(s, 6);
        r.place = Text(s, 7);
        r.notes = Text(s, 8);
        r.secondDate.FromPacked(sqlite3_column_int(s, 9));
        r.stampId = sqlite3_column_int(s, 10);
        r.title = Text(s, 11);
    }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_scan = nullptr;
    sqlite3_stmt* m_load = nullptr;
};

// --- shared data -------------------------------------------------------------

const std::vector<Receipt>& InsertData()
{
    // A function-local static built on first use; both insert benchmarks call this before their
    // loop, so the 10,000 receipts are made outside timing.
    static const std::vector<Receipt> data = [] {
        std::vector<Receipt> v;
        for (int i = 0; i < kInsertCount; ++i)
            v.push_back(MakeReceipt(i));
        return v;
    }();
    return data;
}

std::string SqlitePath(const char* stem, Journal journal)
{
    // For example, stem "scan" with WAL gives TempFolder()/scan-wal.sqlite, whose own WAL
    // companion is then scan-wal.sqlite-wal.
    return TempFolder() + "/" + stem + (journal == Journal::wal ? "-wal.sqlite" : ".sqlite");
}

// 100,000 receipts with a stamp after every tenth, in the record store and in
// both SQLite files (the same rows and ids); built once.
struct ScanData {
    std::string storePath = TempFolder() + "/scan.vdt";
    std::vector<int> storeIds;            // of the receipts
    std::vector<sqlite3_int64> sqliteIds; // of the same receipts
    std::vector<size_t> loadOrder;        // random indexes into the id lists

    // Removes any earlier files first, then writes all three stores in one pass so their rows line
    // up index for index.
    ScanData()
    {
        std::filesystem::remove(storePath);
        CVarBase store(storePath.c_str());
        Check(store.Open(), "store open");
        std::filesystem::remove(SqlitePath("scan", Journal::rollback));
        std::filesystem::remove(SqlitePath("scan", Journal::wal));
        SqliteStore sqlite(SqlitePath("scan", Journal::rollback), Journal::rollback);
        SqliteStore wal(SqlitePath("scan", Journal::wal), Journal::wal);
        // One transaction per file around all 110,000 rows, which is why the inserts pass FALSE
        // for their own transaction.
        sqlite.Exec("BEGIN");
        wal.Exec("BEGIN");
        for (int i = 0; i < kScanCount; ++i) {
            CBenchReceipt r(store);
            r.m = MakeReceipt(i);
            Check(r.Insert(), "store insert");
            storeIds.push_back(r.GetRecordId());
            sqliteIds.push_back(sqlite.Insert(CVarData::typeReceipt, r.m, false));
            // One id list serves both SQLite files only because their ids match; this check stops
            // the build if they ever differ.
            Check(wal.Insert(CVarData::typeReceipt, r.m, false) == sqliteIds.back(), "sqlite ids");
            // True at i = 0, 10, 20, ..., so a stamp follows every tenth receipt.
            if (i % (kScanCount / kOtherTypeCount) == 0) {
                CBenchReceipt stamp(store, CVarData::typeStamp);
                stamp.m = MakeReceipt(i);
                Check(stamp.Insert(), "store insert");
                sqlite.Insert(CVarData::typeStamp, stamp.m, false);
                wal.Insert(CVarData::typeStamp, stamp.m, false);
            }
        }
        sqlite.Exec("COMMIT");
        wal.Exec("COMMIT");
        // The readers start from a file without pending WAL pages.
        wal.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
        store.Close();
        // The fixed seed gives every run the same lookup sequence; each index falls in 0 to
        // 99,999.
        std::mt19937 random(42);
        for (int i = 0; i < kLoadCount; ++i)
            loadOrder.push_back(random() % storeIds.size());
    }
};

// main calls this once before running, so the files are built outside every timed region.
ScanData& Data()
{
    static ScanData data;
    return data;
}

// heldOpen opens the store before timing; perOperation leaves it unopened, so each Insert or Load
// meets a closed store.
enum class Opening { perOperation, heldOpen };

// --- benchmarks ----------------------------------------------------------------

void InsertRecordStore(benchmark::State& state, Opening opening)
{
    const std::vector<Receipt>& data = InsertData();
    std::string path = TempFolder() + "/insert.vdt";
    for (auto _ : state) {
        // Removing the file and constructing the store are paused, so each iteration times only
        // 10,000 inserts into an empty file.
        state.PauseTiming();
        std::filesystem::remove(path);
        CVarBase store(path.c_str());
        if (opening == Opening::heldOpen)
            Check(store.Open(), "store open");
        state.ResumeTiming();
        for (const Receipt& receipt : data) {
            CBenchReceipt r(store);
            r.m = receipt;
            Check(r.Insert(), "store insert");
        }
        state.PauseTiming();
        store.Close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kInsertCount);
}

// Deletes the database with its journal, WAL and shared-memory files, so nothing left from an
// earlier iteration adds rows or pages to the next.
void RemoveSqlite(const std::string& path)
{
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        std::filesystem::remove(path + suffix);
}

void InsertSqlite(benchmark::State& state, Journal journal)
{
    const std::vector<Receipt>& data = InsertData();
    std::string path = SqlitePath("insert", journal);
    for (auto _ : state) {
        state.PauseTiming();
        RemoveSqlite(path);
        {
            SqliteStore sqlite(path, journal);
            state.ResumeTiming();
            for (const Receipt& receipt : data)
                sqlite.Insert(CVarData::typeReceipt, receipt);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kInsertCount);
}

// The file holds 110,000 records; the count check passes only if Next yields just the 100,000
// receipts and passes over the stamps.
void ScanRecordStore(benchmark::State& state)
{
    CVarBase store(Data().storePath.c_str());
    for (auto _ : state) {
        CBenchReceipt r(store);
        int count = 0;
        while (r.Next())
            ++count;
        Check(count == kScanCount, "store scan count");
    }
    state.SetItemsProcessed(state.iterations() * kScanCount);
}

void ScanSqlite(benchmark::State& state, Journal journal)
{
    SqliteStore sqlite(SqlitePath("scan", journal), journal);
    Receipt r;
    for (auto _ : state)
        Check(sqlite.Scan(CVarData::typeReceipt, r) == kScanCount, "sqlite scan count");
    state.SetItemsProcessed(state.iterations() * kScanCount);
}

void LoadRecordStore(benchmark::State& state, Opening opening)
{
    const ScanData& data = Data();
    CVarBase store(data.storePath.c_str());
    // The first lookup builds the block map; that belongs to start-up, not to a lookup.
    Check(store.BuildBlockMap(), "store map");
    if (opening == Opening::heldOpen)
        Check(store.Open(), "store open");
    for (auto _ : state) {
        // The same loadOrder drives LoadSqlite, so both sides look up identical receipts in
        // identical order.
        for (size_t index : data.loadOrder) {
            CBenchReceipt r(store);
            Check(r.Load(data.storeIds[index]), "store load");
            benchmark::DoNotOptimize(r.m.gross);
        }
    }
    // Close is also reached for a store that was never opened, in the perOperation case.
    store.Close();
    state.SetItemsProcessed(state.iterations() * kLoadCount);
}

void LoadSqlite(benchmark::State& state, Journal journal)
{
    const ScanData& data = Data();
    SqliteStore sqlite(SqlitePath("scan", journal), journal);
    Receipt r;
    for (auto _ : state) {
        for (size_t index : data.loadOrder) {
            Check(sqlite.Load(data.sqliteIds[index], CVarData::typeReceipt, r), "sqlite load");
            benchmark::DoNotOptimize(r.gross);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLoadCount);
}

// Times the block map build alone over all 110,000 records, the cost LoadRecordStore keeps out of
// its lookups.
void BuildMapRecordStore(benchmark::State& state)
{
    CVarBase store(Data().storePath.c_str());
    for (auto _ : state)
        Check(store.BuildBlockMap(), "store map");
}

} // namespace

int main(int argc, char** argv)
{
    using benchmark::RegisterBenchmark;
    // Each insert iteration rebuilds a whole file, so the iteration count is fixed at five instead
    // of left to the library.
    RegisterBenchmark("Insert10k/RecordStore/heldOpen", InsertRecordStore, Opening::heldOpen)->Unit(benchmark::kMillisecond)->Iterations(5);
    RegisterBenchmark("Insert10k/RecordStore/openPerOperation", InsertRecordStore, Opening::perOperation)->Unit(benchmark::kMillisecond)->Iterations(5);
    RegisterBenchmark("Insert10k/SQLite", InsertSqlite, Journal::rollback)->Unit(benchmark::kMillisecond)->Iterations(5);
    RegisterBenchmark("Insert10k/SQLiteWal", InsertSqlite, Journal::wal)->Unit(benchmark::kMillisecond)->Iterations(5);
    RegisterBenchmark("Scan100k/RecordStore", ScanRecordStore)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("Scan100k/SQLite", ScanSqlite, Journal::rollback)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("Scan100k/SQLiteWal", ScanSqlite, Journal::wal)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("Load10k/RecordStore/heldOpen", LoadRecordStore, Opening::heldOpen)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("Load10k/RecordStore/openPerOperation", LoadRecordStore, Opening::perOperation)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("Load10k/SQLite", LoadSqlite, Journal::rollback)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("Load10k/SQLiteWal", LoadSqlite, Journal::wal)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("BuildMap110k/RecordStore", BuildMapRecordStore)->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Data(); // the shared files are built before any timing
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // Prints nothing for a pair whose times are not both above zero; for example 12 ms against 8
    // ms gives 1.50, which meets a goal of 1.5.
    auto ratio = [&](const char* name, const char* store, const char* sqlite, double goal) {
        double s = reporter.Time(store), q = reporter.Time(sqlite);
        if (s <= 0 || q <= 0)
            return;
        std::printf("%-44s %6.2f  (goal <= %.2f: %s)\n", name, s / q, goal, s / q <= goal ? "met" : "missed");
    };
    std::printf("\nRecord store time / SQLite time\n");
    // Each record store time is printed twice, once against each journal mode.
    for (Journal journal : {Journal::rollback, Journal::wal}) {
        const std::string peer = journal == Journal::wal ? "SQLiteWal" : "SQLite";
        const std::string mode = journal == Journal::wal ? " (WAL)" : " (rollback journal)";
        auto line = [&](const char* name, const char* store, const char* kind, double goal) {
            // For example, kind "Insert10k" and WAL give the SQLite run name
            // "Insert10k/SQLiteWal".
            ratio((name + mode).c_str(), store, (std::string(kind) + "/" + peer).c_str(), goal);
        };
        line("insert, store held open", "Insert10k/RecordStore/heldOpen", "Insert10k", 1.5);
        line("insert, store opened per insert", "Insert10k/RecordStore/openPerOperation", "Insert10k", 1.5);
        line("scan of one type", "Scan100k/RecordStore", "Scan100k", 1.0);
        line("load by id, store held open", "Load10k/RecordStore/heldOpen", "Load10k", 1.0);
        line("load by id, store opened per load", "Load10k/RecordStore/openPerOperation", "Load10k", 1.0);
    }
    // The error_code form reports a failed removal instead of throwing at the end of main.
    std::error_code ec;
    std::filesystem::remove_all(TempFolder(), ec);
    return 0;
}
