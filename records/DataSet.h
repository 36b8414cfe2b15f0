// A predecessor record with a name, a type and a symbol: the 53 bytes that the
// engine's index files keep of every record.
#pragma once

#include "records/Data.h"

class CDataSet : public CData {
public:
    enum : int { kNameSize = 40, kSerializedSize = 53 };

    CDataSet() { CDataSet::Clear(); }

    // Also the name zeroed, Typ 0, Symbol -1.
    void Clear() override;
    // Adds Name (40 bytes), Typ and Symbol (16 bits each): 53 bytes in all.
    void Serialize(CLegacyFieldBuffer& buffer) override;
    // Also a zero within the 40 name bytes, Typ at least 0, Symbol -1 to 999.
    BOOL IsValid() const override;
    // Also a name without a zero gets one in its last byte, a Typ below 0
    // becomes 0, a Symbol outside -1..999 becomes -1.
    void Repair() override;
    // Adds "Name", "Typ" and "Symbol".
    void DescribeFields(CLegacyFieldList& fields) override;

    int GetSymbol() const { return m_symbol; }
    void SetSymbol(int symbol) { m_symbol = symbol; }
    int GetTyp() const { return m_typ; }
    void SetTyp(int typ) { m_typ = typ; }
    // The name up to its first zero, never more than its 40 bytes.
    CString GetName() const;
    // Cut to 39 bytes, so that the zero fits.
    void SetName(const char* name);

protected:
    // A fixed-size text up to its first zero, at most size bytes.
    static CString TextOf(const char* field, int size);
    static void SetText(char* field, int size, const char* text);

    char m_name[kNameSize] = {};
    int m_typ = 0;
    int m_symbol = -1;
};
