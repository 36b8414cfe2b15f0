// The texts a list row formats: a date under the user's format, an amount with
// its currency, a receipt number and a purpose on one line, each against the
// general printf formatting that built them before, over the same 4096 values.
#include "foundation/DateValue.h"
#include "foundation/TextHelpers.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Every value list holds this many entries, and each benchmark loops over them with i++ % kValues,
// so any pair of benchmarks formats the same sequence.
constexpr int kValues = 4096;

// The fixed seed gives both date benchmarks the same dates; days stop at 28 so every date exists
// in every month, and years run from 2000 to 2029.
std::vector<CDateValue> Dates()
{
    std::mt19937 random(17);
    std::vector<CDateValue> dates;
    for (int i = 0; i < kValues; ++i)
        dates.emplace_back(static_cast<int>(random() % 28 + 1), static_cast<int>(random() % 12 + 1),
                           static_cast<int>(random() % 30 + 2000));
    return dates;
}

// Values run from -range/10 to range - range/10 - 1, so about a tenth are negative; for 2000000
// that is -200000 to 1799999.
std::vector<int> Numbers(int range)
{
    std::mt19937 random(18);
    std::vector<int> values;
    for (int i = 0; i < kValues; ++i)
        values.push_back(static_cast<int>(random() % static_cast<unsigned>(range)) - range / 10);
    return values;
}

std::vector<CString> Purposes()
{
    // Two of the five texts hold line breaks, one as \r\n and one as \n, so both ways of making
    // one line have work to do.
    static const char* const texts[] = {"Miete", "Nebenkosten Januar und Februar", "Spende f\xFCr den Verein",
                                        "Reparatur\r\nK\xFC" "che und Bad", "Beratung\nzwei Stunden"};
    std::vector<CString> purposes;
    for (int i = 0; i < kValues; ++i)
        purposes.emplace_back(texts[i % 5]);
    return purposes;
}

CString PrintfDate(const CDateValue& date)
{
    CString text;
    // An empty date gives an empty text.
    if (!date.IsEmpty())
        text.Format("%02d.%02d.%04d", date.Day(), date.GetMonth(), date.GetYear());
    return text;
}

CString PrintfAmount(long long cents)
{
    CString text;
    // The width counts the minus sign, so both branches keep at least three digits: -5 gives "-005
    // " and 5 gives "005 ".
    if (cents < 0)
        text.Format("%04lld ", cents);
    else
        text.Format("%03lld ", cents);
    // Three places before the end is before the last two digits and the trailing space: "-005 "
    // becomes "-0", the separator, then "05 ".
    text.Insert(text.GetLength() - 3, GetDecimalSeparator());
    return text + GetCurrencySymbol();
}

CString CopyingOneLine(const CString& text)
{
    CString line = text;
    // Removing each \r before turning each \n into a space makes \r\n one space.
    line.Remove('\r');
    line.Replace('\n', ' ');
    return line;
}

void DateFormat(benchmark::State& state)
{
    // Set once before the loop, so every Format call runs under the same format setting.
    g_DateFormat = 0;
    const auto dates = Dates();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(dates[i++ % kValues].Format());
}

void DatePrintf(benchmark::State& state)
{
    const auto dates = Dates();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(PrintfDate(dates[i++ % kValues]));
}

void AmountDirect(benchmark::State& state)
{
    const auto values = Numbers(2000000);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatAmount(values[i++ % kValues]));
}

void AmountPrintf(benchmark::State& state)
{
    const auto values = Numbers(2000000);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(PrintfAmount(values[i++ % kValues]));
}

void NumberDirect(benchmark::State& state)
{
    const auto values = Numbers(100000);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatInteger(values[i++ % kValues]));
}

void NumberPrintf(benchmark::State& state)
{
    const auto values = Numbers(100000);
    size_t i = 0;
    for (auto _ : state) {
        CString number;
        number.Format("%ld", static_cast<long>(values[i++ % kValues]));
        benchmark::DoNotOptimize(number);
    }
}

// As the list row gets it: a temporary copy of the stored text, made one line.
void OneLineInPlace(benchmark::State& state)
{
    const auto purposes = Purposes();
    size_t i = 0;
    for (auto _ : state) {
        // The copy is made inside the loop like OneLineInPlace, so the copying function's own
        // second copy is the only difference.
        CString line = purposes[i++ % kValues];
        MakeOneLine(line);
        benchmark::DoNotOptimize(line);
    }
}

void OneLineCopying(benchmark::State& state)
{
    const auto purposes = Purposes();
    size_t i = 0;
    for (auto _ : state) {
        CString line = purposes[i++ % kValues];
        benchmark::DoNotOptimize(CopyingOneLine(line));
    }
}

BENCHMARK(DateFormat);
BENCHMARK(DatePrintf);
BENCHMARK(AmountDirect);
BENCHMARK(AmountPrintf);
BENCHMARK(NumberDirect);
BENCHMARK(NumberPrintf);
BENCHMARK(OneLineInPlace);
BENCHMARK(OneLineCopying);

} // namespace

BENCHMARK_MAIN();
