// The exchange buffer of the predecessor's record-file engine: the fields of a
// fixed-size record go into it (storing) or come out of it (loading) one after
// the other, each at its fixed size. Integers are little-endian.
//
// Byte substitution: a file may keep its records scrambled. Every byte of a
// serialized record is then replaced through one of eight substitution tables
// of 256 values (table = byte position modulo 8); reading restores it through
// the inverse tables. The tables are the engine's own; changing them makes the
// scrambled files written before unreadable.
#pragma once

#include "foundation/DateValue.h"
#include "platform/core/CString.h"

#include <memory>

class CLegacyFieldBuffer {
public:
    enum : int { kTableCount = 8 };

    // A zeroed data block of the capacity; lack of memory leaves it empty
    // (capacity 0, so nothing is exchanged).
    CLegacyFieldBuffer(int capacity, BOOL storing);
    CLegacyFieldBuffer(const CLegacyFieldBuffer&) = delete;
    CLegacyFieldBuffer& operator=(const CLegacyFieldBuffer&) = delete;

    BOOL IsStoring() const { return m_storing; }
    // Changes the direction and puts the cursor back to the start.
    void SetStoring(BOOL storing);
    void Rewind() { m_cursor = 0; }

    // Each item is exchanged only when it fits in the capacity; an item that
    // does not fit is left as it is and the cursor stays.
    void ExchangeByte(int& value);
    // 16 bits, sign-extended when loading.
    void ExchangeShort(int& value);
    void ExchangeInt(int& value);
    // The packed date year << 16 | month << 8 | day (CDateValue::ToPacked).
    void ExchangeDate(CDateValue& date);
    // A fixed-size byte field, copied as it is.
    void ExchangeField(char* field, int size);

    // Replaces the content by n bytes (cut to the capacity, zeros after them)
    // for loading; the read length is n.
    void Load(const BYTE* bytes, int n);

    BYTE* GetData() { return m_data.get(); }
    const BYTE* GetData() const { return m_data.get(); }
    int GetCapacity() const { return m_capacity; }
    // Bytes exchanged so far (the cursor's furthest point).
    int GetUsedLength() const { return m_used; }
    int GetCursor() const { return m_cursor; }
    int GetReadLength() const { return m_readLength; }

    // Substitutes the first n bytes of the block in place; the flag tells
    // whether the block is scrambled now.
    void Scramble(int n);
    void Unscramble(int n);
    BOOL IsScrambled() const { return m_scrambled; }

    // The substitution of one byte at a position, and its inverse.
    static BYTE ScrambleByte(int position, BYTE value);
    static BYTE UnscrambleByte(int position, BYTE value);

private:
    bool Fits(int n) const { return m_cursor + n <= m_capacity; }
    void Advance(int n);

    std::unique_ptr<BYTE[]> m_data;
    int m_cursor = 0;
    int m_capacity = 0;
    int m_used = 0;
    BOOL m_storing = FALSE;
    int m_readLength = 0;
    BOOL m_scrambled = FALSE;
};
