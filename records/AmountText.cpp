#include "records/AmountText.h"

void FormatAmountTo(std::string& out, int cents, std::string_view separator, std::string_view currency)
{
    // As "%03d" or "%04d" give it: at least three digits after the sign, the
    // separator before the last two. Built backwards in a small buffer.
    unsigned int magnitude = cents < 0 ? 0u - static_cast<unsigned int>(cents) : static_cast<unsigned int>(cents);
    char digits[12];
    char* end = digits + sizeof(digits);
    char* p = end;
    int n = 0;
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++n;
    } while (magnitude != 0);
    while (n < 3) {
        *--p = '0';
        ++n;
    }
    if (cents < 0)
        *--p = '-';

    out.assign(p, static_cast<size_t>(end - p - 2));
    out += separator;
    out.append(end - 2, 2);
    out += ' ';
    out += currency;
}
