// Amounts in cents (and rates in hundredths) as the amount fields of the dialogs
// show and read them: "16,34 EUR" out, whatever the user typed back in.
#pragma once

#include "platform/core/CString.h"

#include <cstdint>

// "%03d " of the cents ("%04d " when negative), the decimal separator before the
// last two digits, the unit directly after the blank (none for null): 1634 with
// "EUR" gives "16,34 EUR", 5 without a unit "0,05 ".
CString FormatMoneyText(int cents, const char* unit);

// Both readers first keep only digits, ",", ".", "-" and "+" (a unit or blanks do
// not disturb), and read dots that group thousands as such: a "." with a ","
// after it, or dots between groups of exactly three digits ("1.234.567").
// Results are 64-bit so that the caller can refuse what an int cannot hold.
CString KeepAmountCharacters(const CString& text);
CString RemoveThousandsDots(const CString& kept);

// The reader of the editor's amounts: split at "." when there is one, else at
// ","; whole units and at most two digits of cents (one digit counts tens).
std::int64_t ParseMoneyText(const CString& text);
// The reader of amounts with a unit: the decimal position is the first decimal
// separator, else the first of the other one (",", "."); a text starting with it
// is cents only.
std::int64_t ParseMoneyTextWithUnit(const CString& text);

// Whether an amount read fits the int fields of the records (at most INT_MAX
// cents either way).
bool FitsInCents(std::int64_t amount);
