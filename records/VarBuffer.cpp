/*
 * CVarBuffer moves record fields between objects and a flat byte buffer, in the one direction
 * chosen at construction. Storing appends each item at the cursor and raises m_used with it.
 * PackBlocks then spreads the bytes over record blocks, one 248-byte payload per block. Loading
 * first points m_data at the payloads (UnpackBlocks or LoadBlocks), then reads the items in the
 * same order; every byte at or past m_used reads as zero, so missing trailing fields come back as
 * 0 or empty. An item that would pass kBufferSize sets the overflow flag and is skipped.
 */
#include "records/VarBuffer.h"

#include "foundation/DateTimeValue.h"
#include "foundation/DateValue.h"

#include <algorithm>
#include <cstring>

namespace {

// Day in the low byte, month in the next, year in the top 16 bits. For example, day 5, month 3,
// year 10 gives 5 + 3*256 + 10*65536 = 656133. A day of 0 or less always packs to 0, whatever the
// month and year.
int PackDate(int day, int month, int year)
{
    if (day <= 0)
        return 0;
    DWORD packed = static_cast<DWORD>(day & 0xFF) | static_cast<DWORD>(month & 0xFF) << 8
        | static_cast<DWORD>(year & 0xFFFF) << 16;
    return static_cast<int>(packed);
}

} // namespace

CVarBuffer::CVarBuffer(Direction direction)
    : m_storing(direction == store)
{
}

bool CVarBuffer::Fits(int n)
{
    // The overflow flag is never cleared here, only by the unpack and load calls. Callers that see
    // false leave the cursor where it was.
    if (n < 0 || m_cursor + n > kBufferSize) {
        m_overflow = TRUE;
        return false;
    }
    return true;
}

void CVarBuffer::ExchangeBytes(void* field, int n)
{
    if (!field || !Fits(n))
        return;
    if (m_storing) {
        std::memcpy(m_buffer + m_cursor, field, static_cast<size_t>(n));
        m_cursor += n;
        m_used = m_cursor;
        return;
    }
    // Only bytes below m_used are copied and the rest are zero-filled, yet the cursor still moves
    // by n. With m_used 248, cursor 246 and n 4, two bytes are read and two zeros are added.
    int present = std::clamp(m_used - m_cursor, 0, n);
    std::memcpy(field, m_data + m_cursor, static_cast<size_t>(present));
    std::memset(static_cast<BYTE*>(field) + present, 0, static_cast<size_t>(n - present));
    m_cursor += n;
}

void CVarBuffer::ExchangeOtherInt(int& value)
{
    // A whole int with space for it, without the general path's copies.
    if (m_storing && m_cursor + 4 <= kBufferSize) {
        BYTE* p = m_buffer + m_cursor;
        DWORD v = static_cast<DWORD>(value);
        p[0] = static_cast<BYTE>(v);
        p[1] = static_cast<BYTE>(v >> 8);
        p[2] = static_cast<BYTE>(v >> 16);
        p[3] = static_cast<BYTE>(v >> 24);
        m_cursor += 4;
        m_used = m_cursor;
        return;
    }
    BYTE bytes[4];
    DWORD v = static_cast<DWORD>(value);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<BYTE>(v >> (8 * i));
    int before = m_cursor;
    ExchangeBytes(bytes, 4);
    // An unmoved cursor means the item overflowed, so on load the value keeps what it held before.
    if (m_storing || m_cursor == before)
        return;
    v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<DWORD>(bytes[i]) << (8 * i);
    value = static_cast<int>(v);
}

void CVarBuffer::ExchangeOtherString(CString& text)
{
    if (m_storing) {
        int length = static_cast<int>(std::strlen(text.GetString()));
        if (!Fits(length + 1))
            return;
        std::memcpy(m_buffer + m_cursor, text.GetString(), static_cast<size_t>(length) + 1);
        m_cursor += length + 1;
        m_used = m_cursor;
        return;
    }
    // The terminator is the first zero at the cursor; past the loaded bytes
    // everything is zero, so a string can end there at the latest.
    int length = 0;
    // When no zero lies in the loaded bytes, the string takes all of them and ends at the zero
    // fill after m_used.
    int present = std::max(0, m_used - m_cursor);
    if (present > 0) {
        const void* zero = std::memchr(m_data + m_cursor, 0, static_cast<size_t>(present));
        length = zero ? static_cast<int>(static_cast<const BYTE*>(zero) - (m_data + m_cursor)) : present;
    }
    // On overflow the text is left as it was and the cursor stays put.
    if (!Fits(length + 1))
        return;
    // Assigned in place: a record reused over a scan keeps its strings' memory.
    text.str().assign(reinterpret_cast<const char*>(m_data + m_cursor), static_cast<size_t>(length));
    m_cursor += length + 1;
}

void CVarBuffer::ExchangeOtherDate(CDateValue& date)
{
    // The room check comes first, so an overflow skips the date entirely on both load and store.
    if (!Fits(4))
        return;
    int packed = m_storing ? PackDate(date.GetStoredDay(), date.GetMonth(), date.GetYear()) : 0;
    ExchangeInt(packed);
    if (!m_storing)
        LoadPackedDate(date, packed);
}

void CVarBuffer::ExchangeDateTime(CDateTimeValue& value)
{
    int packedDate = 0;
    int packedTime = 0;
    // An empty day stores both ints as 0, which is the format's marker for an empty date and time.
    if (m_storing && value.GetDay() > 0) {
        packedDate = PackDate(value.GetDay(), value.GetMonth(), value.GetYear());
        packedTime = static_cast<int>(static_cast<DWORD>(value.GetHour() & 0xFF)
            | static_cast<DWORD>(value.GetMinute() & 0xFF) << 8 | static_cast<DWORD>(value.GetSecond() & 0xFF) << 16);
    }
    ExchangeInt(packedDate);
    ExchangeInt(packedTime);
    if (!m_storing)
        value = CDateTimeValue(packedDate, packedTime);
}

void CVarBuffer::ExchangeStringArray(CStringArray& strings)
{
    if (m_storing) {
        int count = static_cast<int>(strings.GetSize());
        ExchangeInt(count);
        for (INT_PTR i = 0; i < strings.GetSize(); ++i)
            ExchangeString(strings.ElementAt(i));
        return;
    }
    strings.RemoveAll();
    int count = 0;
    ExchangeInt(count);
    // A damaged count cannot run on past the end of the buffer.
    for (int i = 0; i < count && !m_overflow; ++i) {
        CString text;
        int before = m_cursor;
        ExchangeString(text);
        // A string that did not move the cursor has overflowed; the loop stops rather than adding
        // empty entries.
        if (m_cursor == before)
            break;
        strings.Add(text);
    }
}

int CVarBuffer::GetBlockCount() const
{
    // Always at least one block. m_used of 0 or 248 gives 1 block, and 249 gives 2.
    return std::max(1, (m_used + kPayloadSize - 1) / kPayloadSize);
}

void CVarBuffer::PackBlocks(BYTE* blocks) const
{
    int count = GetBlockCount();
    std::memset(blocks, 0, static_cast<size_t>(count) * kBlockSize);
    int rest = m_used;
    for (int i = 0; i < count; ++i) {
        BYTE* block = blocks + static_cast<size_t>(i) * kBlockSize;
        // Only the index and count bytes are filled here; the in-use, type and id bytes stay zero.
        // The index fits in one byte because a record has at most 242 blocks.
        block[1] = static_cast<BYTE>(i);
        block[2] = static_cast<BYTE>(count);
        int n = std::min(rest, static_cast<int>(kPayloadSize));
        if (n > 0)
            std::memcpy(block + kPayloadOffset, m_buffer + i * kPayloadSize, static_cast<size_t>(n));
        rest -= n;
    }
}

void CVarBuffer::UnpackBlocks(const BYTE* blocks, int n)
{
    m_data = m_buffer;
    m_used = 0;
    m_cursor = 0;
    m_overflow = FALSE;
    m_kept = false;
    // Whole payloads are copied until kUnpackLimit is reached; null blocks leave an empty buffer
    // that reads as all zeros.
    for (int i = 0; blocks && i < n && m_used < kUnpackLimit; ++i) {
        std::memcpy(m_buffer + m_used, blocks + static_cast<size_t>(i) * kBlockSize + kPayloadOffset, kPayloadSize);
        m_used += kPayloadSize;
    }
}

void CVarBuffer::LoadBlocks(const BYTE* blocks, int n)
{
    if (!blocks || n != 1) {
        UnpackBlocks(blocks, n);
        return;
    }
    // One payload is whole in its block; what UnpackBlocks would copy is
    // exactly these 248 bytes.
    m_data = blocks + kPayloadOffset;
    m_used = kPayloadSize;
    m_cursor = 0;
    m_overflow = FALSE;
    m_kept = false;
}
