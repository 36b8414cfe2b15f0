/*
 * Moves record fields into or out of a zeroed byte block through a cursor, and substitutes bytes
 * through eight fixed permutation tables that are built at compile time. The inverse tables are
 * derived at first use, under call_once. Callers set the direction (SetStoring, or Load for
 * reading) and then exchange the fields in the record's order. Around file I/O they scramble or
 * unscramble the first n bytes. m_used keeps the cursor's furthest point and m_readLength the
 * number of bytes last loaded.
 */
#include "records/LegacyFieldBuffer.h"

#include <array>
#include <cstring>
#include <mutex>
#include <new>

namespace {

using Table = std::array<BYTE, 256>;
using Tables = std::array<Table, CLegacyFieldBuffer::kTableCount>;

// The substitution tables: eight shuffles of the byte values, each drawn from
// its own fixed seed, so that they are the same in every build. They are
// permutations by construction, which the inverse tables need.
constexpr Tables MakeTables()
{
    constexpr std::array<unsigned, CLegacyFieldBuffer::kTableCount> seeds = {
        0x2F6B1A3Du, 0x91C4E705u, 0x5D0382B9u, 0xC7A95E13u, 0x0E4FD671u, 0x73B2094Fu, 0xA81C6DE7u, 0x3659F0CBu,
    };
    Tables tables{};
    // Each table starts as the identity and is then shuffled by swaps driven by xorshift32, so
    // each result stays a permutation of 0..255.
    for (size_t t = 0; t < tables.size(); ++t) {
        Table& table = tables[t];
        for (int i = 0; i < 256; ++i)
            table[static_cast<size_t>(i)] = static_cast<BYTE>(i);
        unsigned state = seeds[t];
        for (int i = 255; i > 0; --i) {
            // xorshift32
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // j lies in 0..i, so each swap partner comes from the part of the table that is not
            // yet fixed.
            const size_t j = state % static_cast<unsigned>(i + 1);
            const BYTE kept = table[static_cast<size_t>(i)];
            table[static_cast<size_t>(i)] = table[j];
            table[j] = kept;
        }
    }
    return tables;
}

constexpr Tables kTables = MakeTables();

// Filled only by DeriveInverseTables; until that runs, every entry is zero.
Tables g_inverse{};
std::once_flag g_inverseOnce;

void DeriveInverseTables()
{
    // call_once makes concurrent first uses wait for one single fill of the tables.
    std::call_once(g_inverseOnce, [] {
        for (size_t t = 0; t < kTables.size(); ++t)
            for (size_t v = 0; v < 256; ++v)
                g_inverse[t][kTables[t][v]] = static_cast<BYTE>(v);
    });
}

} // namespace

CLegacyFieldBuffer::CLegacyFieldBuffer(int capacity, BOOL storing)
    : m_storing(storing)
{
    // The inverse tables are derived here as well as in UnscrambleByte, so they are ready once any
    // buffer exists.
    DeriveInverseTables();
    if (capacity > 0) {
        // Value-initialized nothrow allocation: if it fails, m_data stays null and m_capacity
        // stays 0, so Fits rejects every exchange.
        m_data.reset(new (std::nothrow) BYTE[static_cast<size_t>(capacity)]());
        if (m_data)
            m_capacity = capacity;
    }
}

void CLegacyFieldBuffer::SetStoring(BOOL storing)
{
    m_storing = storing;
    m_cursor = 0;
}

void CLegacyFieldBuffer::Advance(int n)
{
    // Rewind and SetStoring move the cursor back but keep m_used; only Load resets it.
    m_cursor += n;
    if (m_cursor > m_used)
        m_used = m_cursor;
}

void CLegacyFieldBuffer::ExchangeByte(int& value)
{
    if (!Fits(1))
        return;
    if (m_storing)
        m_data[static_cast<size_t>(m_cursor)] = static_cast<BYTE>(value);
    else
        value = m_data[static_cast<size_t>(m_cursor)];
    Advance(1);
}

void CLegacyFieldBuffer::ExchangeShort(int& value)
{
    if (!Fits(2))
        return;
    BYTE* p = m_data.get() + m_cursor;
    if (m_storing) {
        p[0] = static_cast<BYTE>(value);
        p[1] = static_cast<BYTE>(static_cast<unsigned>(value) >> 8);
    } else {
        // Sign extension through short: the bytes FF FF load as -1, and 34 12 loads as 0x1234.
        value = static_cast<short>(static_cast<unsigned short>(p[0] | p[1] << 8));
    }
    Advance(2);
}

void CLegacyFieldBuffer::ExchangeInt(int& value)
{
    if (!Fits(4))
        return;
    BYTE* p = m_data.get() + m_cursor;
    if (m_storing) {
        const DWORD v = static_cast<DWORD>(value);
        for (int i = 0; i < 4; ++i)
            p[i] = static_cast<BYTE>(v >> (8 * i));
    } else {
        // Little-endian: the bytes 01 00 00 00 load as 1.
        value = static_cast<int>(static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8
            | static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24);
    }
    Advance(4);
}

void CLegacyFieldBuffer::ExchangeDate(CDateValue& date)
{
    // The size check comes before ToPacked, so a date that does not fit leaves both the date and
    // the cursor unchanged.
    if (!Fits(4))
        return;
    int packed = m_storing ? date.ToPacked() : 0;
    ExchangeInt(packed);
    if (!m_storing)
        date.FromPacked(packed);
}

void CLegacyFieldBuffer::ExchangeField(char* field, int size)
{
    if (size <= 0 || !Fits(size))
        return;
    if (m_storing)
        std::memcpy(m_data.get() + m_cursor, field, static_cast<size_t>(size));
    else
        std::memcpy(field, m_data.get() + m_cursor, static_cast<size_t>(size));
    Advance(size);
}

void CLegacyFieldBuffer::Load(const BYTE* bytes, int n)
{
    if (m_capacity > 0)
        std::memset(m_data.get(), 0, static_cast<size_t>(m_capacity));
    // A negative n loads nothing, and an n above the capacity is cut: 60 bytes into a 53-byte
    // buffer keep 53, and the read length becomes 53.
    const int taken = n < 0 ? 0 : (n > m_capacity ? m_capacity : n);
    if (taken > 0)
        std::memcpy(m_data.get(), bytes, static_cast<size_t>(taken));
    m_readLength = taken;
    m_storing = FALSE;
    m_cursor = 0;
    m_used = 0;
    m_scrambled = FALSE;
}

void CLegacyFieldBuffer::Scramble(int n)
{
    // n is capped only at the capacity; a negative n runs no iterations but still sets the flag.
    const int count = n > m_capacity ? m_capacity : n;
    for (int i = 0; i < count; ++i)
        m_data[static_cast<size_t>(i)] = ScrambleByte(i, m_data[static_cast<size_t>(i)]);
    m_scrambled = TRUE;
}

void CLegacyFieldBuffer::Unscramble(int n)
{
    const int count = n > m_capacity ? m_capacity : n;
    for (int i = 0; i < count; ++i)
        m_data[static_cast<size_t>(i)] = UnscrambleByte(i, m_data[static_cast<size_t>(i)]);
    m_scrambled = FALSE;
}

BYTE CLegacyFieldBuffer::ScrambleByte(int position, BYTE value)
{
    // Byte i goes through table i mod 8, so position 9 uses the same table as position 1.
    return kTables[static_cast<size_t>(position) % kTables.size()][value];
}

BYTE CLegacyFieldBuffer::UnscrambleByte(int position, BYTE value)
{
    DeriveInverseTables();
    return g_inverse[static_cast<size_t>(position) % g_inverse.size()][value];
}
