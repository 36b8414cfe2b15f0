/*
 * Implements the field access by name and the filtering that all record classes share. Each lookup
 * builds a fresh field list through the virtual DescribeFields, finds a field by name, and reads
 * or writes through the pointers that list holds into the record. A filter keeps up to 100
 * conditions, and MatchesFilter requires each one to hold against the described field of that
 * name. The checks and repair of Belegt and its one-byte exchange are here too.
 */
#include "records/BasicData.h"

#include "records/LegacyFieldBuffer.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The text ends at the first zero within size bytes, or takes all size bytes when there is none,
// so a field that fills its whole size still yields its full text.
CString FieldText(const char* chars, int size)
{
    const void* zero = std::memchr(chars, 0, static_cast<size_t>(size));
    const size_t n = zero ? static_cast<size_t>(static_cast<const char*>(zero) - chars) : static_cast<size_t>(size);
    CString text;
    text.str().assign(chars, n);
    return text;
}

// Accepts only an optional sign followed by one or more digits: "+", "" and "12a" fail. The
// strtoll result is range-checked, so "3000000000" fails instead of wrapping.
bool ParseNumber(const char* text, int& value)
{
    if (text == nullptr || *text == '\0')
        return false;
    const char* p = text;
    if (*p == '-' || *p == '+')
        ++p;
    if (*p == '\0')
        return false;
    for (const char* q = p; *q; ++q)
        if (*q < '0' || *q > '9')
            return false;
    errno = 0;
    const long long v = std::strtoll(text, nullptr, 10);
    if (errno != 0 || v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

const CLegacyField* FindField(const CLegacyFieldList& fields, const CString& name)
{
    for (const CLegacyField& field : fields)
        if (field.name == name)
            return &field;
    return nullptr;
}

// A condition of the other kind, such as a text condition on an integer field, never holds. Ranges
// include both ends, so a range of 5 to 9 accepts both 5 and 9.
bool Holds(const CLegacyField& field, const CDataFilter::Condition& c)
{
    if (field.kind == CLegacyField::integer) {
        if (c.isText)
            return false;
        const int v = *field.number;
        return c.range ? v >= c.low && v <= c.high : v == c.low;
    }
    if (!c.isText)
        return false;
    const CString v = FieldText(field.chars, field.size);
    if (!c.range)
        return std::strcmp(v, c.textLow) == 0;
    return std::strcmp(v, c.textLow) >= 0 && std::strcmp(v, c.textHigh) <= 0;
}

} // namespace

BOOL CDataFilter::Add(Condition condition)
{
    if (GetCount() >= kMaxConditions)
        return FALSE;
    m_conditions.push_back(std::move(condition));
    return TRUE;
}

BOOL CDataFilter::AddEqual(const char* field, int value)
{
    Condition c;
    c.field = field;
    // Setting high as well keeps the condition consistent, though Holds reads only low when range
    // is false.
    c.low = c.high = value;
    return Add(std::move(c));
}

BOOL CDataFilter::AddRange(const char* field, int low, int high)
{
    Condition c;
    c.field = field;
    c.range = true;
    c.low = low;
    c.high = high;
    return Add(std::move(c));
}

BOOL CDataFilter::AddEqualText(const char* field, const char* value)
{
    Condition c;
    c.field = field;
    c.isText = true;
    c.textLow = c.textHigh = value;
    return Add(std::move(c));
}

BOOL CDataFilter::AddRangeText(const char* field, const char* low, const char* high)
{
    Condition c;
    c.field = field;
    c.isText = true;
    c.range = true;
    c.textLow = low;
    c.textHigh = high;
    return Add(std::move(c));
}

void CBasicData::Clear()
{
    m_belegt = 0;
    m_dnr = -1;
}

void CBasicData::Serialize(CLegacyFieldBuffer& buffer)
{
    buffer.ExchangeByte(m_belegt);
}

BOOL CBasicData::IsValid() const
{
    return m_belegt == 0 || m_belegt == 1;
}

void CBasicData::Repair()
{
    // Any nonzero Belegt, 7 for instance, becomes 1, and 0 stays 0, so IsValid holds afterwards.
    if (m_belegt != 0)
        m_belegt = 1;
}

BOOL CBasicData::MatchesFilter(const CDataFilter& filter)
{
    // An empty filter accepts every record without building the field list.
    if (filter.GetCount() == 0)
        return TRUE;
    CLegacyFieldList fields;
    DescribeFields(fields);
    for (int i = 0; i < filter.GetCount(); ++i) {
        const CDataFilter::Condition& c = filter.GetAt(i);
        const CLegacyField* field = FindField(fields, c.field);
        if (field == nullptr || !Holds(*field, c))
            return FALSE;
    }
    return TRUE;
}

void CBasicData::DescribeFields(CLegacyFieldList& fields)
{
    // The entries point into this object, so the list is valid only while the record lives.
    fields.push_back({"Belegt", CLegacyField::integer, &m_belegt, nullptr, 0});
    fields.push_back({"Dnr", CLegacyField::integer, &m_dnr, nullptr, 0});
}

BOOL CBasicData::GetFieldText(const char* name, CString& text)
{
    CLegacyFieldList fields;
    DescribeFields(fields);
    const CLegacyField* field = FindField(fields, name);
    if (field == nullptr)
        return FALSE;
    if (field->kind == CLegacyField::integer)
        text.Format("%d", *field->number);
    else
        text = FieldText(field->chars, field->size);
    return TRUE;
}

BOOL CBasicData::SetFieldText(const char* name, const char* text)
{
    CLegacyFieldList fields;
    DescribeFields(fields);
    const CLegacyField* field = FindField(fields, name);
    if (field == nullptr)
        return FALSE;
    if (field->kind == CLegacyField::integer) {
        int value = 0;
        // A bad number returns before any write, which leaves the field unchanged.
        if (!ParseNumber(text, value))
            return FALSE;
        *field->number = value;
        return TRUE;
    }
    // Clearing first removes leftover bytes of a longer earlier value. A null text leaves the
    // field all zeros.
    std::memset(field->chars, 0, static_cast<size_t>(field->size));
    const size_t n = text ? std::strlen(text) : 0;
    // At most size - 1 bytes are kept so a terminating zero remains. A 10-byte field given
    // "abcdefghijkl" stores "abcdefghi".
    const size_t kept = n < static_cast<size_t>(field->size - 1) ? n : static_cast<size_t>(field->size - 1);
    if (kept > 0)
        std::memcpy(field->chars, text, kept);
    return TRUE;
}
