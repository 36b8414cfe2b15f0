/*
 * Encodes bytes in ASCII base-85 by writing into a buffer sized for the worst case, then trimming
 * it to the characters actually written.
 */
#include "print/Ascii85.h"

#include <cstdint>

size_t Ascii85EncodedSizeBound(size_t length)
{
    // Five characters per started four-byte group plus two for "~>". For example, length 5 gives
    // 12, while the actual output is 9.
    return (length + 3) / 4 * 5 + 2;
}

void EncodeAscii85(std::string& out, const void* data, size_t length)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    out.resize(Ascii85EncodedSizeBound(length));
    char* p = out.data();
    size_t i = 0;
    for (; i + 4 <= length; i += 4) {
        uint32_t v = (uint32_t(bytes[i]) << 24) | (uint32_t(bytes[i + 1]) << 16) | (uint32_t(bytes[i + 2]) << 8) |
                     uint32_t(bytes[i + 3]);
        if (v == 0) {
            *p++ = 'z';
            continue;
        }
        // Fills the group's five digits from the last one backward, so the most significant digit
        // comes first.
        for (int d = 4; d >= 0; --d) {
            p[d] = static_cast<char>('!' + v % 85);
            v /= 85;
        }
        p += 5;
    }
    size_t rest = length - i;
    if (rest > 0) {
        // A short last group is padded with zeros and gives one digit more than its bytes.
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k)
            v = (v << 8) | (k < rest ? uint32_t(bytes[i + k]) : 0u);
        char digits[5];
        for (int d = 4; d >= 0; --d) {
            digits[d] = static_cast<char>('!' + v % 85);
            v /= 85;
        }
        for (size_t k = 0; k <= rest; ++k)
            *p++ = digits[k];
    }
    *p++ = '~';
    *p++ = '>';
    // Trims the unused space that 'z' groups and short tails leave in the worst-case size.
    out.resize(static_cast<size_t>(p - out.data()));
}
