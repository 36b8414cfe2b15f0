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
