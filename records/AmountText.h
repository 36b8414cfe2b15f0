// FormatAmount's text built without its general formatting, for loops that
// format three amounts of every stored receipt.
#pragma once

#include <string>
#include <string_view>

// Replaces out by the text FormatAmount gives for the cents ("-0,05 EUR"),
// with the decimal separator and currency text passed in.
void FormatAmountTo(std::string& out, int cents, std::string_view separator, std::string_view currency);
