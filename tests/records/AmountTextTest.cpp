#include "records/AmountText.h"

#include "foundation/TextHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// The fast form must never drift from the one the lists show.
TEST(AmountTextTest, EqualsFormatAmountForEveryKindOfValue)
{
    const CString previous = GetCurrencySymbol();
    std::vector<int> values = {0, 1, 5, 9, 10, 99, 100, 101, 999, 1000, 11900, 123456, -1, -5, -10, -99, -100, -101,
        -123456, INT_MAX, INT_MIN, INT_MIN + 1, INT_MAX - 1};
    for (int v = -20000; v <= 20000; v += 37)
        values.push_back(v);
    std::string text;
    for (const char* currency : {"EUR", "", "Fr.", "\x80", "a currency text longer than any short string"}) {
        GetCurrencySymbol(currency);
        for (int v : values) {
            FormatAmountTo(text, v, GetDecimalSeparator().str(), currency);
            ASSERT_EQ(text, FormatAmount(v).str()) << v << " " << currency;
        }
    }
    GetCurrencySymbol(previous);
}

} // namespace
