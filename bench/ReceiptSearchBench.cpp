// The receipt list's search and the number check of a new receipt over 100,000
// stored receipts, each against a plain read of the same record file: once with
// receipts of one block, once with longer notes that take two. The searches hit
// a few receipts (a payer, an amount) or a quarter of them (a place).
// Prints the ratios search time / plain read time at the end.
#include "records/Amounts.h"
#include "records/Tolvane.h"
#include "records/VarBase.h"

#include "foundation/TextHelpers.h"

#include "platform/core/File.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <utility>
#include <string>
#include <vector>

namespace {

constexpr int kReceiptCount = 100000;
// Every this many receipts has the payer the text search looks for.
constexpr int kMatchEvery = 1000;
constexpr size_t kChunk = 256 * 1024;

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "benchmark step failed: %s\n", what);
        std::exit(1);
    }
}

std::string TempFolder()
{
    static std::string folder = [] {
        char tmpl[] = "/tmp/receipt-search-bench-XXXXXX";
        return std::string(mkdtemp(tmpl) ? tmpl : "/tmp");
    }();
    return folder;
}

const char* const kPayers[] = {"M\xFCller B\xFCrobedarf GmbH", "Schmidt & S\xF6hne KG", "Gasthaus zur Linde",
    "Dr. med. Anna Wei\xDF", "Autohaus Becker e.K.", "Verein der Freunde des Stadtmuseums e.V."};
const char* const kPlaces[] = {"Berlin", "K\xF6ln", "M\xFCnchen", "Hamburg"};

const char* const kSearchTexts[] = {"ZIMMERMANN", "4711,", "K\xD6LN"};

// The search done the slow, obvious way: lowered copies and formatted amounts.
bool ReferenceMatches(const CTolvane& r, const char* text)
{
    CString search = text;
    MakeLowerText(search);
    for (CString field : {r.GetPayer(), r.GetPurpose(), r.GetNotes(), r.GetPlace(), r.GetTitle()}) {
        MakeLowerText(field);
        if (field.Find(search) >= 0)
            return true;
    }
    int net = NetFromGross(r.m_gross, r.m_vatRate);
    for (int amount : {r.m_gross, net, r.m_gross - net})
        if (FormatAmount(amount).Find(search) >= 0)
            return true;
    return false;
}

enum class Size { oneBlock, twoBlocks };

// A store file for the process store, filled once with receipts of the sizes
// the program writes: about 200 bytes (one block each), or with notes of a
// few lines more (two blocks each).
struct StoreData {
    std::string path;
    // Hits of each search text by the reference search.
    std::map<std::string, int> expectedHits;

    explicit StoreData(Size size)
        : path(TempFolder() + (size == Size::oneBlock ? "/tolvane.vdt" : "/tolvane-long.vdt"))
    {
        std::filesystem::remove(path);
        g_VarBase.SetFileName(path.c_str());
        Check(g_VarBase.Open(), "store open");
        for (int i = 0; i < kReceiptCount; ++i) {
            CTolvane r;
            r.m_number = i + 1;
            r.SetDate(CDateValue(1 + i % 28, 1 + i % 12, 2020 + i % 5));
            r.m_vatRate = i % 3 == 0 ? 700 : 1900;
            r.m_gross = 100 + (i * 7919) % 500000;
            CString payer = i % kMatchEvery == 0 ? CString("Schreinerei Zimmermann") : CString(kPayers[i % 6]);
            payer.AppendFormat(" Kd.-Nr. %d", 10000 + i);
            r.SetPayer(payer);
            r.SetPurpose("B\xFCromaterial und Porto\r\nRechnung vom Lieferanten");
            r.SetPlace(kPlaces[i % 4]);
            CString notes = "Gebucht auf Konto 4930, Kostenstelle Verwaltung\r\nBeleg gepr\xFC" "ft und abgelegt";
            if (size == Size::twoBlocks)
                notes += "\r\nR\xFC" "ckfrage beim Lieferanten am Telefon, Lieferschein liegt bei\r\n"
                         "Betrag mit der Monatsabrechnung verrechnet, Kopie an die Buchhaltung";
            r.SetNotes(notes);
            r.SetStampId(i % 5);
            r.SetTitle(i % 2 ? "Tolvane" : "Beleg");
            Check(r.Insert(), "store insert");
            for (const char* text : kSearchTexts)
                expectedHits[text] += ReferenceMatches(r, text) ? 1 : 0;
        }
        g_VarBase.Close();
        const long long blocks = static_cast<long long>(std::filesystem::file_size(path)) / 256 - 1;
        Check(blocks == (size == Size::oneBlock ? 1 : 2) * static_cast<long long>(kReceiptCount), "blocks per receipt");
    }
};

StoreData& Data(Size size)
{
    static StoreData one(Size::oneBlock), two(Size::twoBlocks);
    return size == Size::oneBlock ? one : two;
}

// The process store on the file of that size.
StoreData& Use(Size size)
{
    StoreData& data = Data(size);
    g_VarBase.SetFileName(data.path.c_str());
    return data;
}

// The baseline: the whole record file in 256 KB chunks, nothing unpacked.
void PlainRead(benchmark::State& state, Size size)
{
    const std::string path = Data(size).path;
    std::vector<char> buffer(kChunk);
    long long total = 0;
    for (auto _ : state) {
        CFile file;
        Check(file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone), "file open");
        total = 0;
        long long n;
        while ((n = file.Read(buffer.data(), kChunk)) > 0) {
            benchmark::DoNotOptimize(buffer.data());
            total += n;
        }
        file.Close();
    }
    Check(total >= static_cast<long long>(kReceiptCount) * 256, "file size");
    state.SetBytesProcessed(state.iterations() * total);
}

// The list's search: every receipt through Matches.
void Search(benchmark::State& state, const char* text, Size size)
{
    const int expected = Use(size).expectedHits[text];
    // As the list does: one search text for the whole run.
    const CString search(text);
    for (auto _ : state) {
        CTolvane r;
        int found = 0;
        while (r.Next())
            found += r.Matches(search) ? 1 : 0;
        Check(found == expected, "search hits");
    }
    state.SetItemsProcessed(state.iterations() * kReceiptCount);
}

// The number check of a new receipt proposed with a number in use.
void MakeNumberUnique(benchmark::State& state, Size size)
{
    Use(size);
    for (auto _ : state) {
        CTolvane r;
        r.m_number = 1;
        Check(r.MakeNumberUnique() == 1 && r.m_number == kReceiptCount + 1, "unique number");
    }
    state.SetItemsProcessed(state.iterations() * kReceiptCount);
}

// The scan alone, for reading the numbers above.
void ScanOnly(benchmark::State& state, Size size)
{
    Use(size);
    for (auto _ : state) {
        CTolvane r;
        int count = 0;
        while (r.Next())
            ++count;
        Check(count == kReceiptCount, "scan count");
    }
    state.SetItemsProcessed(state.iterations() * kReceiptCount);
}

} // namespace

int main(int argc, char** argv)
{
    // Five repetitions each: the ratios use the medians, which a busy machine disturbs least.
    auto add = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
    };
    using benchmark::RegisterBenchmark;
    const std::pair<Size, std::string> sizes[] = {{Size::oneBlock, "/oneBlock"}, {Size::twoBlocks, "/twoBlocks"}};
    for (const auto& [size, suffix] : sizes) {
        add(RegisterBenchmark(("PlainRead100k" + suffix).c_str(), PlainRead, size));
        add(RegisterBenchmark(("Search100k/text" + suffix).c_str(), Search, kSearchTexts[0], size));
        // Digits and separator: the amounts are formatted for every receipt.
        add(RegisterBenchmark(("Search100k/amount" + suffix).c_str(), Search, kSearchTexts[1], size));
        add(RegisterBenchmark(("Search100k/quarter" + suffix).c_str(), Search, kSearchTexts[2], size));
        add(RegisterBenchmark(("MakeNumberUnique100k" + suffix).c_str(), MakeNumberUnique, size));
        add(RegisterBenchmark(("Scan100k" + suffix).c_str(), ScanOnly, size));
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The stores are built before any timing.
    for (const auto& [size, suffix] : sizes)
        for (const auto& [text, hits] : Data(size).expectedHits)
            std::printf("%s: \"%s\" matches %d of %d receipts\n", suffix.c_str() + 1, text.c_str(), hits, kReceiptCount);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nTime / plain read of the record file\n");
    for (const auto& [size, suffix] : sizes) {
        const double plain = reporter.Time("PlainRead100k" + suffix);
        auto ratio = [&](const char* name, const std::string& run, double goal) {
            double t = reporter.Time(run + suffix);
            if (t <= 0 || plain <= 0)
                return;
            const std::string label = name + (", " + suffix.substr(1));
            std::printf("%-46s %6.2f  (goal <= %.2f: %s)\n", label.c_str(), t / plain, goal,
                        t / plain <= goal ? "met" : "missed");
        };
        ratio("search for a text", "Search100k/text", 5.0);
        ratio("search for an amount", "Search100k/amount", 5.0);
        ratio("search hitting a quarter", "Search100k/quarter", 5.0);
        ratio("number check of a new receipt", "MakeNumberUnique100k", 5.0);
        ratio("scan without search", "Scan100k", 5.0);
    }
    for (const auto& [size, suffix] : sizes) {
        Use(size);
        g_VarBase.RemoveFile();
    }
    std::error_code ec;
    std::filesystem::remove_all(TempFolder(), ec);
    return 0;
}
