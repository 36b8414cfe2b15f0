// The receipts the benchmarks fill their stores with: one shape for all, so
// that their figures can be set side by side.
#pragma once

#include "foundation/DateValue.h"
#include "platform/core/CString.h"
#include "records/Tolvane.h"

// Receipt i of a benchmark's store, dated date; stored by the caller.
inline void FillSampleReceipt(CTolvane& r, int i, const CDateValue& date)
{
    r.m_number = i + 1;
    r.SetDate(date);
    r.m_vatRate = i % 3 == 0 ? 700 : 1900;
    r.m_gross = 100 + (i * 7919) % 500000;
    CString payer;
    payer.Format("Kunde %d, M\xFCller B\xFCrobedarf GmbH", 10000 + i);
    r.SetPayer(payer);
    r.SetPurpose("B\xFCromaterial und Porto");
    r.SetPlace("K\xF6ln");
    r.SetNotes("Gebucht auf Konto 4930");
    r.SetTitle("Tolvane");
}
