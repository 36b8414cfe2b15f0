// The predecessor's receipt file: whatever its bytes, the sequential reading
// ends at the end of the file (never on an error, never beyond it), gives only
// records in use in file order with every text within its field, leaves the
// file no longer than it was, and a second reading of the repaired file gives
// the same records again.
#include "FuzzSupport.h"

#include "records/PredecessorFolder.h"
#include "records/Tolvane1.h"
#include "records/Tolvane1Base.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The values of one record that came back; the defaulted == compares every field, so two readings
// match only if each record agrees in all of them, texts joined with "|".
struct Seen {
    int dnr;
    int nummer;
    int externNumber;
    int typ;
    int symbol;
    int vat;
    int gross;
    int date;
    std::string texts;
    bool operator==(const Seen&) const = default;
};

// Reads records until ReadNext returns false and checks each one; records is the upper bound on
// places, so a Dnr must lie below it.
std::vector<Seen> ReadAll(LONGLONG records)
{
    std::vector<Seen> seen;
    CTolvane1 record;
    // Starting at -1 lets the first Dnr be 0; each later Dnr must be strictly greater, which rules
    // out repeats and out-of-order records.
    int last = -1;
    while (record.ReadNext()) {
        FUZZ_CHECK(record.GetBelegt() == 1, "a record not in use came back (Belegt %d)", record.GetBelegt());
        FUZZ_CHECK(record.GetDnr() > last && record.GetDnr() < records, "place %d after %d of %lld", record.GetDnr(),
            last, static_cast<long long>(records));
        last = record.GetDnr();
        // The name must be strictly shorter than its size, while the other texts may fill their
        // field.
        FUZZ_CHECK(record.GetName().GetLength() < CDataSet::kNameSize, "the name was not repaired");
        FUZZ_CHECK(record.GetPayer().GetLength() <= CTolvane1::kPayerSize, "payer beyond its field");
        FUZZ_CHECK(record.GetPurpose().GetLength() <= CTolvane1::kPurposeSize, "purpose beyond its field");
        FUZZ_CHECK(record.GetPlace().GetLength() <= CTolvane1::kPlaceSize, "place beyond its field");
        FUZZ_CHECK(record.GetNotes().GetLength() <= CTolvane1::kNotesSize, "notes beyond their field");
        FUZZ_CHECK(record.GetLastText().GetLength() <= CTolvane1::kLastTextSize, "last text beyond its field");
        FUZZ_CHECK(!record.GetSecondDate().IsEmpty(), "an empty second date came back");
        FUZZ_CHECK(record.GetNummer() >= -1, "a Nummer below -1 came back");
        FUZZ_CHECK(record.GetSymbol() >= -1 && record.GetSymbol() <= 999 && record.GetTyp() >= 0, "Typ or Symbol not repaired");
        seen.push_back({record.GetDnr(), record.GetNummer(), record.GetExtern(), record.GetTyp(), record.GetSymbol(),
            record.GetVatRate(), record.GetGross(), record.GetDate().ToPacked(),
            (record.GetName() + "|" + record.GetPayer() + "|" + record.GetPurpose() + "|" + record.GetPlace() + "|"
                + record.GetNotes() + "|" + record.GetLastText()).str()});
    }
    // The loop may stop only because the file ended, and the shared file object must be closed
    // again, so the next ReadAll starts from the beginning.
    FUZZ_CHECK(g_TolvaneLegacyFile.GetReadEnd() == CBase::ReadEnd::endOfFile, "the reading ended with error kind %d",
        static_cast<int>(g_TolvaneLegacyFile.GetErrorKind()));
    FUZZ_CHECK(!g_TolvaneLegacyFile.IsOpen(), "the file stayed open");
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    Fuzz::Scratch().Clear();
    std::filesystem::create_directories(Fuzz::Scratch().Path("daten"));
    const std::string path = Fuzz::WriteFile("daten/tolvane.dat", data, size);
    // The folder is the scratch folder, under which daten/tolvane.dat was just written.
    SetPredecessorFolder(Fuzz::Scratch().Path("").c_str());
    // The file size divided by 400 and rounded up: 401 bytes give 2, 0 bytes give 0.
    const LONGLONG records = (static_cast<LONGLONG>(size) + 399) / 400;

    const std::vector<Seen> first = ReadAll(records);
    FUZZ_CHECK(static_cast<LONGLONG>(first.size()) <= records, "more records than the file holds");
    // The repairs of the first reading may rewrite bytes but not change the file's length.
    FUZZ_CHECK(Fuzz::ReadFile(path).size() == size, "the repairs changed the file's length");
    const std::vector<Seen> second = ReadAll(records);
    FUZZ_CHECK(first == second, "a second reading of the repaired file differs (%zu, %zu records)", first.size(),
        second.size());
    return 0;
}
