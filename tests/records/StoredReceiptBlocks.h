// Stored receipts as bytes, for the tests of the scans that read them.
#pragma once

#include "RecordTestSupport.h"

#include "foundation/DateValue.h"
#include "records/Tolvane.h"
#include "records/VarData.h"

#include <ostream>
#include <string>
#include <tuple>

namespace RecordTest {

constexpr int kReceipt = CVarData::typeReceipt;

// A date as the record file keeps it.
inline DWORD Packed(int day, int month, int year)
{
    return static_cast<DWORD>(day | month << 8 | year << 16);
}

// A receipt's stored form: number, date, rate, gross, payer and the rest empty.
inline Bytes ReceiptPayload(int number, DWORD date, const std::string& payer)
{
    return Int(static_cast<DWORD>(number)) + Int(date) + Int(1900) + Int(11900) + Str(payer) + Str("Miete") + Str("Berlin")
        + Str("") + Int(date) + Int(0) + Str("");
}

// Long enough for a second block.
inline std::string LongPayer(const std::string& name)
{
    return name + std::string(300, 'x');
}

inline Bytes Receipt(DWORD id, int number, DWORD date, const std::string& payer)
{
    return RecordBlocks(kReceipt, id, ReceiptPayload(number, date, payer));
}

// The bytes with one of them changed.
inline Bytes WithByte(Bytes bytes, size_t at, int value)
{
    bytes[at] = static_cast<char>(value);
    return bytes;
}

// Receipts the scan tests make their stores of: in March and in February, of
// one block and of two, and one to stand after the rest.
struct SampleReceipts {
    DWORD march = Packed(4, 3, 2024);
    DWORD february = Packed(28, 2, 2024);
    Bytes inMarch = Receipt(1, 11, march, "Anna");
    Bytes inFebruary = Receipt(2, 12, february, "Bert");
    Bytes twoBlocksMarch = Receipt(3, 13, march, LongPayer("Clara"));
    Bytes twoBlocksFebruary = Receipt(4, 14, february, LongPayer("Dora"));
    Bytes after = Receipt(9, 19, march, "Zeno");
    // A receipt's block whose header bytes a scan takes for damage and zeroes:
    // in use, index and count out of range, an implausible id, no next block
    // that continues it.
    Bytes damagedHeader = WithByte(
        WithByte(WithByte(MakeBlock(3, 4, 5, kReceipt, 0xF0000000u, ReceiptPayload(15, march, "E")), 0, 3), 1, 4), 2, 5);
};

// A receipt as a scan gave it.
struct Given {
    int id;
    int first;
    int number;
    CDateValue date;
    std::string payer;
    bool operator==(const Given& o) const
    {
        return std::tie(id, first, number, date, payer) == std::tie(o.id, o.first, o.number, o.date, o.payer);
    }
};

inline Given GivenOf(CTolvane& r)
{
    return {r.GetRecordId(), r.GetFirstBlock(), r.m_number, r.GetDate(), r.GetPayer().str()};
}

inline void PrintTo(const Given& g, std::ostream* os)
{
    *os << "{id " << g.id << ", block " << g.first << ", number " << g.number << ", " << g.date.GetStoredDay() << "."
        << g.date.GetMonth() << "." << g.date.GetYear() << ", " << g.payer.substr(0, 12) << "}";
}

} // namespace RecordTest
