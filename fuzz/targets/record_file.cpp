// The record file: whatever the bytes, opening and scanning end, the scan's
// repair never adds a fault and leaves nothing for a second scan to repair, a
// load by id brings back that very record (and what its map build removes adds
// no fault either), and a record inserted into the file reads back as written,
// whole and alone with its id.
#include "FuzzSupport.h"

#include "records/RecordFileChecker.h"
#include "records/VarBase.h"
#include "records/VarBuffer.h"
#include "records/VarData.h"

#include "foundation/DateTimeValue.h"
#include "foundation/DateValue.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace {

// Every kind of item the record classes exchange. Titles carry a string array:
// a damaged count makes a load take up to 60,000 empty strings, and every
// type doing so would slow the fuzzing down for nothing.
class CFuzzRecord : public CVarData {
public:
    CFuzzRecord(CVarBase& store, int type) : CVarData(type), m_store(store) {}
    void Serialize(CVarBuffer& buffer) override
    {
        CVarData::Serialize(buffer);
        buffer.ExchangeInt(m_number);
        buffer.ExchangeString(m_text);
        buffer.ExchangeDate(m_date);
        if (GetRecordType() == typeTitle)
            buffer.ExchangeStringArray(m_lines);
        buffer.ExchangeDateTime(m_stamp);
        buffer.ExchangeString(m_tail);
    }
    CVarBase& GetStore() override { return m_store; }
    bool SameFields(const CFuzzRecord& other) const
    {
        if (m_number != other.m_number || m_text != other.m_text || m_tail != other.m_tail
            || !(m_date == other.m_date) || m_lines.GetSize() != other.m_lines.GetSize())
            return false;
        for (INT_PTR i = 0; i < m_lines.GetSize(); ++i)
            if (m_lines.GetAt(i) != other.m_lines.GetAt(i))
                return false;
        return true;
    }

    int m_number = 0;
    CString m_text;
    CDateValue m_date;
    CStringArray m_lines;
    CDateTimeValue m_stamp;
    CString m_tail;

private:
    CVarBase& m_store;
};

int Faults(const std::string& path)
{
    CRecordFileChecker checker;
    FUZZ_CHECK(checker.CheckFile(path.c_str()), "checker cannot read %s", path.c_str());
    return checker.GetFaultCount();
}

// Fills listed with the (type, id) of every record the scans gave.
void ScanAll(CVarBase& store, const std::set<int>& types, int blocks, std::set<std::pair<int, DWORD>>* listed = nullptr)
{
    for (int type : types) {
        CFuzzRecord r(store, type);
        int steps = 0;
        while (r.Next()) {
            if (listed)
                listed->emplace(type, static_cast<DWORD>(r.GetRecordId()));
            FUZZ_CHECK(++steps <= blocks, "scan of type %d returned more records than blocks", type);
            FUZZ_CHECK(r.GetFirstBlock() >= 1 && r.GetFirstBlock() < blocks, "record at block %d", r.GetFirstBlock());
        }
        FUZZ_CHECK(!r.IsScanning(), "scan state left after the end");
    }
    FUZZ_CHECK(store.GetOpenCount() == 0, "scan left the store open %d times", store.GetOpenCount());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // 64 blocks are enough for every shape of damage and keep the runs fast.
    if (size > 64 * 256)
        return 0;
    Fuzz::Scratch().Clear();
    const std::string path = Fuzz::WriteFile("tolvane.vdt", data, size);

    CRecordFileChecker before;
    FUZZ_CHECK(before.CheckFile(path.c_str()), "checker cannot read the input");
    const int blocks = before.GetBlockCount();
    std::set<int> types = {CVarData::typeReceipt, CVarData::typeStamp, CVarData::typeTitle};
    for (const CRecordFileChecker::Record& r : before.GetRecords())
        if (types.size() < 8)
            types.insert(r.type);

    CVarBase store(path.c_str());
    ScanAll(store, types, blocks);
    // A repair of damage first keeps the file as it was beside it, to its last
    // byte: repairs zero only bytes the file has and never lengthen it. Only
    // what a cut write leaves (blocks in use with a plausible id) goes without a
    // copy, and the map build may remove it before it meets the damage that
    // calls for the copy (a removed tail can leave a start without the blocks
    // its count claims), so it may already be zeroed in the copy as well.
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string firstScan = Fuzz::ReadFile(path);
    FUZZ_CHECK(firstScan.size() == input.size(), "the scan made the file %zu bytes, it was %zu", firstScan.size(), size);
    const bool copied = !store.GetRepairCopyPath().IsEmpty();
    const std::string kept = copied ? Fuzz::ReadFile(store.GetRepairCopyPath().str()) : firstScan;
    FUZZ_CHECK(!copied || kept.size() == input.size(), "the copy is %zu bytes, the file was %zu", kept.size(), size);
    constexpr size_t kBlock = CVarBase::kBlockSize;
    FUZZ_CHECK(!copied || input.compare(0, std::min(kBlock, size), kept, 0, std::min(kBlock, size)) == 0,
               "the copy's header is not the file's");
    // A last block the file holds only in part is read as its bytes and then zeros.
    for (size_t at = kBlock; at < std::min(input.size(), kept.size()); at += kBlock) {
        const size_t n = std::min(kBlock, input.size() - at);
        if (input.compare(at, n, kept, at, n) == 0)
            continue;
        std::string block = input.substr(at, n);
        block.resize(kBlock, '\0');
        DWORD id = 0;
        std::memcpy(&id, block.data() + CVarBase::kRecordId, sizeof id);
        FUZZ_CHECK(block[CVarBase::kInUse] == 1 && id <= CVarBase::kHighestPlausibleId,
                   "block %zu is no leftover, yet %s", at / kBlock, copied ? "differs in the copy" : "was repaired without a copy");
        FUZZ_CHECK(!copied || kept.compare(at, n, std::string(n, '\0')) == 0,
                   "block %zu of the copy is neither as it was nor zeroed", at / kBlock);
    }
    const int afterRepair = Faults(path);
    FUZZ_CHECK(afterRepair <= before.GetFaultCount(), "the repair added faults: %d before, %d after",
               before.GetFaultCount(), afterRepair);
    // Scans repair until nothing is left to: a copy removed when a scan ends
    // can open the way to a block the next scan's walk repairs. Every round
    // that changes the file zeroes a block, so it settles within the block count.
    std::string repaired = Fuzz::ReadFile(path);
    std::set<std::pair<int, DWORD>> listed;
    for (int round = 0;; ++round) {
        FUZZ_CHECK(round <= blocks, "scans still repair after %d rounds", round);
        listed.clear();
        ScanAll(store, types, blocks, &listed);
        const std::string again = Fuzz::ReadFile(path);
        const int faults = Faults(path);
        FUZZ_CHECK(faults <= afterRepair, "a later scan added faults: %d before, %d after", afterRepair, faults);
        if (again == repaired)
            break;
        repaired = again;
    }
    // Every whole record is listed: no damaged block hides those behind it.
    {
        CRecordFileChecker settled;
        settled.CheckFile(path.c_str());
        for (const CRecordFileChecker::Record& r : settled.GetRecords())
            FUZZ_CHECK(!r.complete || !types.count(r.type) || listed.count({r.type, r.id}),
                       "the whole record %u of type %d at block %d is not listed", r.id, r.type, r.firstBlock);
    }

    // Load by id: the record that comes back is the one asked for. The map
    // built for it removes second copies the scan did not reach; that never
    // adds a fault, and a second round finds nothing more to remove.
    CRecordFileChecker checker;
    checker.CheckFile(path.c_str());
    std::string loadedOnce;
    for (int round = 0; round < 2; ++round) {
        for (const CRecordFileChecker::Record& r : checker.GetRecords()) {
            if (r.id == 0 || r.id > 0x7FFFFFFF)
                continue;
            CFuzzRecord loaded(store, r.type);
            if (loaded.Load(static_cast<int>(r.id))) {
                FUZZ_CHECK(loaded.GetRecordId() == static_cast<int>(r.id), "asked for %u, got %d", r.id, loaded.GetRecordId());
                FUZZ_CHECK(loaded.GetBlockCount() >= 1, "loaded with %d blocks", loaded.GetBlockCount());
            }
            FUZZ_CHECK(store.GetOpenCount() == 0, "load left the store open");
        }
        store.InvalidateMap();
        if (round == 0)
            loadedOnce = Fuzz::ReadFile(path);
        else
            FUZZ_CHECK(Fuzz::ReadFile(path) == loadedOnce, "a second round of loads changed the file");
    }
    const int afterLoads = Faults(path);
    FUZZ_CHECK(afterLoads <= afterRepair, "loading added faults: %d before, %d after", afterRepair, afterLoads);

    // A new record goes into the damaged file and comes back whole.
    CFuzzRecord fresh(store, CVarData::typeStamp);
    fresh.m_number = static_cast<int>(size);
    fresh.m_text = CString(std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 600)));
    fresh.m_text = fresh.m_text.GetString(); // up to the first zero, as it is stored
    fresh.m_tail = "end";
    if (fresh.Insert()) {
        CFuzzRecord back(store, CVarData::typeStamp);
        FUZZ_CHECK(back.Load(fresh.GetRecordId()), "inserted record %d not found", fresh.GetRecordId());
        FUZZ_CHECK(back.GetFirstBlock() == fresh.GetFirstBlock(), "record %d found at block %d, written at %d",
                   fresh.GetRecordId(), back.GetFirstBlock(), fresh.GetFirstBlock());
        FUZZ_CHECK(back.SameFields(fresh), "inserted record %d reads back different", fresh.GetRecordId());
        // The new record is whole, alone with its id, and below the next id; the
        // faults of the rest of the file are not its business (a header that said
        // 0 starts to tell which damaged ids lie above it, for one).
        CRecordFileChecker after;
        after.CheckFile(path.c_str());
        int withId = 0;
        for (const CRecordFileChecker::Record& r : after.GetRecords())
            withId += r.id == static_cast<DWORD>(fresh.GetRecordId()) ? 1 : 0;
        FUZZ_CHECK(withId == 1 && after.CountRecords(fresh.GetRecordId()) == 1, "record %d is there %d times",
                   fresh.GetRecordId(), withId);
        for (const CRecordFileChecker::Fault& f : after.GetFaults())
            FUZZ_CHECK(f.block < fresh.GetFirstBlock() || f.block >= fresh.GetFirstBlock() + fresh.GetBlockCount(),
                       "the new record has a fault: %s", f.text.GetString());
        FUZZ_CHECK(after.GetNextId() > static_cast<DWORD>(fresh.GetRecordId()), "next id %u after the new record %d",
                   after.GetNextId(), fresh.GetRecordId());
    }
    FUZZ_CHECK(store.GetOpenCount() == 0 && store.GetHeaderHolderCount() == 0, "insert left the store open or locked");
    return 0;
}
