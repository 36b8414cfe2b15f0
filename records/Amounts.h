// Net, gross and VAT of a receipt, and its amount written out in words. A receipt
// keeps only the gross amount in cents and the rate in hundredths of a percent;
// everything else is derived here so that every screen rounds the same way.
#pragma once

#include "platform/core/CString.h"

#include <cstdint>

// Gross cents for net cents at a rate in hundredths of a percent, rounded half
// away from zero. A result beyond the int range is cut to it.
int GrossFromNet(int netCents, int rate);
// The same gross before it is cut to the int range, for the check that refuses
// a net amount whose gross would not fit.
std::int64_t GrossFromNetUncut(int netCents, int rate);
// Net cents for gross cents; the VAT is always gross minus this. A rate whose
// divisor is 0 (-100 %) gives the gross itself.
int NetFromGross(int grossCents, int rate);

// The whole units of the amount in words in the current language (English,
// French, Spanish, else German); "/" when there is no whole unit.
CString AmountInWords(int cents);
// A number 0 to 999 in words in the current language; empty for 0 and for a
// number outside that range.
CString NumberInWords(int n);
