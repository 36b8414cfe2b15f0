// The serialized form of one record and its packing into record blocks. The
// byte layout is described in VarBase.h.
#pragma once

#include "foundation/DateValue.h"
#include "platform/core/Collections.h"
#include "platform/core/CString.h"

#include <cstring>

class CDateTimeValue;
class CVarPeek;

class CVarBuffer {
public:
    enum : int {
        kBufferSize = 60000,
        kBlockSize = 256,
        kPayloadSize = 248,
        kPayloadOffset = 8,
        // Loading takes payloads only while fewer than this many bytes came in.
        kUnpackLimit = kBufferSize - kPayloadSize,
        // 241 payloads: the most that loading ever brings back.
        kMaxLoadedSize = 59768,
        kMaxBlocks = (kBufferSize + kPayloadSize - 1) / kPayloadSize,
    };
    enum Direction { load = 0, store = 1 };

    explicit CVarBuffer(Direction direction);
    CVarBuffer(const CVarBuffer&) = delete;
    CVarBuffer& operator=(const CVarBuffer&) = delete;

    BOOL IsStoring() const { return m_storing; }

    // Copies n bytes between the field and the buffer in the buffer's direction.
    // An item that would pass the end of the buffer is not exchanged and marks
    // the buffer as overflowed.
    void ExchangeBytes(void* field, int n);
    // 4 bytes, little-endian.
    void ExchangeInt(int& value)
    {
        // Inline for an int inside the loaded bytes, as ExchangeString.
        if (!m_storing && m_cursor + 4 <= m_used) {
            const BYTE* p = m_data + m_cursor;
            value = static_cast<int>(static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8
                | static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24);
            m_cursor += 4;
            return;
        }
        ExchangeOtherInt(value);
    }
    // The bytes up to the first zero, then one zero byte.
    void ExchangeString(CString& text)
    {
        // Inline for a text that ends inside the loaded bytes: a scan loads
        // several of them for every record it gives.
        if (!m_storing && m_cursor < m_used) {
            const char* start = reinterpret_cast<const char*>(m_data + m_cursor);
            if (const void* zero = std::memchr(start, 0, static_cast<size_t>(m_used - m_cursor))) {
                const size_t length = static_cast<size_t>(static_cast<const char*>(zero) - start);
                text.str().assign(start, length);
                m_cursor += static_cast<int>(length) + 1;
                return;
            }
        }
        ExchangeOtherString(text);
    }
    // day | month << 8 | year << 16, 0 for an empty date.
    void ExchangeDate(CDateValue& date)
    {
        // Inline for a date inside the loaded bytes, as ExchangeInt.
        if (!m_storing && m_cursor + 4 <= m_used) {
            int packed;
            ExchangeInt(packed);
            LoadPackedDate(date, packed);
            return;
        }
        ExchangeOtherDate(date);
    }
    // The packed date and the packed time hour | minute << 8 | second << 16.
    void ExchangeDateTime(CDateTimeValue& value);
    // A count and that many strings.
    void ExchangeStringArray(CStringArray& strings);

    // Storing: bytes exchanged so far. Loading: bytes that came in from the blocks.
    int GetUsedLength() const { return m_used; }
    int GetCursor() const { return m_cursor; }
    // The bytes exchanged so far (storing) or being loaded.
    const BYTE* GetData() const { return m_data; }
    // An item was not exchanged because it did not fit.
    BOOL HasOverflowed() const { return m_overflow; }
    // The form can be stored and will come back whole: nothing was skipped and
    // it is no longer than loading returns.
    BOOL IsComplete() const { return !m_overflow && m_used <= kMaxLoadedSize; }

    // Blocks the stored form occupies: ceil(used / 248), at least 1 so that a
    // record without fields still owns a block.
    int GetBlockCount() const;
    // Fills GetBlockCount() blocks of 256 bytes: zeros, the block index in byte 1,
    // the block count in byte 2 and the next payload bytes from byte 8.
    void PackBlocks(BYTE* blocks) const;
    // Replaces the content by the payloads of blocks 0, 1, ... of n blocks,
    // while fewer than kUnpackLimit bytes came in. The cursor goes back to 0.
    void UnpackBlocks(const BYTE* blocks, int n);
    // As UnpackBlocks, except that the payload of a single block is read where
    // it lies instead of being copied: the scan loads every record from its
    // window, and nearly all records fit one block. The blocks must stay
    // unchanged until loading is done.
    void LoadBlocks(const BYTE* blocks, int n);
    // As LoadBlocks, from blocks that stay unchanged after loading ends until
    // the record is told otherwise (the scan window, see
    // CVarData::DetachFromScanWindow): a record may then keep fields where
    // they lie instead of loading them.
    void LoadKeptBlocks(const BYTE* blocks, int n)
    {
        LoadBlocks(blocks, n);
        m_kept = m_data != m_buffer;
    }
    // The one block loaded where it lies, while the bytes are kept; null otherwise.
    const BYTE* GetKeptBlock() const { return m_kept ? m_data - kPayloadOffset : nullptr; }

private:
    friend class CVarPeek;
    bool Fits(int n);
    // The cases of ExchangeInt and ExchangeString but the one each handles inline.
    void ExchangeOtherInt(int& value);
    void ExchangeOtherString(CString& text);
    void ExchangeOtherDate(CDateValue& date);
    static void LoadPackedDate(CDateValue& date, int packed)
    {
        const DWORD v = static_cast<DWORD>(packed);
        const int day = static_cast<int>(v & 0xFF);
        const int month = static_cast<int>((v >> 8) & 0xFF);
        const int year = static_cast<int>(v >> 16);
        // Day 32 passes on purpose: stored dates have always been read that way.
        if (day >= 1 && day <= 32 && month >= 1 && month <= 12 && year >= 1 && year <= 2999)
            date.SetRaw(day, month, year);
        else
            date.SetRaw(0, 0, 0);
    }

    // Reads beyond m_used see zeros, as if the buffer had been zeroed; only the
    // bytes below m_used are ever touched, so no 60,000-byte clearing per record.
    int m_cursor = 0;
    // What loading reads: m_buffer, or the payload of a block loaded in place.
    const BYTE* m_data = m_buffer;
    BYTE m_buffer[kBufferSize];
    int m_used = 0;
    BOOL m_storing = FALSE;
    BOOL m_overflow = FALSE;
    bool m_kept = false;
};

// The leading items of a stored record, read where they lie in its first block
// without loading the record: a scan passes over the records it does not want
// by them. Loading puts the first block's payload first, so an item that lies
// whole in it reads as loading reads it; one that does not is not read, and the
// peek cannot tell.
class CVarPeek {
public:
    explicit CVarPeek(const BYTE* firstBlock)
        : m_payload(firstBlock ? firstBlock + CVarBuffer::kPayloadOffset : nullptr)
    {
    }

    // FALSE when the item does not lie in the first block; nothing read then.
    BOOL ReadInt(int& value)
    {
        if (!m_payload || m_cursor + 4 > CVarBuffer::kPayloadSize)
            return FALSE;
        const BYTE* p = m_payload + m_cursor;
        value = static_cast<int>(static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8
            | static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24);
        m_cursor += 4;
        return TRUE;
    }
    BOOL ReadDate(CDateValue& date)
    {
        int packed = 0;
        if (!ReadInt(packed))
            return FALSE;
        CVarBuffer::LoadPackedDate(date, packed);
        return TRUE;
    }

private:
    const BYTE* m_payload;
    int m_cursor = 0;
};
