/*
 * Extends CData with a fixed 40-byte name that ends at its first zero and two 16-bit numbers, in
 * the same field order for serializing, checking, repairing and describing. TextOf and SetText
 * convert between the raw name field and text, never reading or writing past the field's size.
 */
#include "records/DataSet.h"

#include "records/LegacyFieldBuffer.h"

#include <cstring>

CString CDataSet::TextOf(const char* field, int size)
{
    const void* zero = std::memchr(field, 0, static_cast<size_t>(size));
    // Without a zero the whole field is the text: a name whose 40 bytes are all letters gives 40
    // characters.
    const size_t n = zero ? static_cast<size_t>(static_cast<const char*>(zero) - field) : static_cast<size_t>(size);
    CString text;
    text.str().assign(field, n);
    return text;
}

void CDataSet::SetText(char* field, int size, const char* text)
{
    std::memset(field, 0, static_cast<size_t>(size));
    const size_t n = text ? std::strlen(text) : 0;
    // At most size-1 bytes are copied, so a zero written by the memset always stays as the
    // terminator: a 50-character name keeps 39.
    const size_t kept = n < static_cast<size_t>(size - 1) ? n : static_cast<size_t>(size - 1);
    if (kept > 0)
        std::memcpy(field, text, kept);
}

void CDataSet::Clear()
{
    CData::Clear();
    std::memset(m_name, 0, sizeof m_name);
    m_typ = 0;
    m_symbol = -1;
}

void CDataSet::Serialize(CLegacyFieldBuffer& buffer)
{
    CData::Serialize(buffer);
    // The name goes as its raw 40 bytes, then Typ and Symbol as 16 bits each; together with
    // CData's bytes this makes the 53 of kSerializedSize.
    buffer.ExchangeField(m_name, kNameSize);
    buffer.ExchangeShort(m_typ);
    buffer.ExchangeShort(m_symbol);
}

BOOL CDataSet::IsValid() const
{
    return CData::IsValid() && std::memchr(m_name, 0, sizeof m_name) != nullptr && m_typ >= 0 && m_symbol >= -1
        && m_symbol <= 999;
}

void CDataSet::Repair()
{
    CData::Repair();
    // Only a name without a zero is changed: its last byte is overwritten, so a 40-letter name
    // keeps its first 39.
    if (std::memchr(m_name, 0, sizeof m_name) == nullptr)
        m_name[kNameSize - 1] = '\0';
    if (m_typ < 0)
        m_typ = 0;
    if (m_symbol < -1 || m_symbol > 999)
        m_symbol = -1;
}

void CDataSet::DescribeFields(CLegacyFieldList& fields)
{
    CData::DescribeFields(fields);
    fields.push_back({"Name", CLegacyField::text, nullptr, m_name, kNameSize});
    fields.push_back({"Typ", CLegacyField::integer, &m_typ, nullptr, 0});
    fields.push_back({"Symbol", CLegacyField::integer, &m_symbol, nullptr, 0});
}

CString CDataSet::GetName() const
{
    return TextOf(m_name, kNameSize);
}

void CDataSet::SetName(const char* name)
{
    SetText(m_name, kNameSize, name);
}
