// The root of the predecessor engine's record classes: the in-use flag and the
// record's place in its file, with the field description and the filters that
// every record class shares.
#pragma once

#include "platform/core/CString.h"

#include <vector>

class CLegacyFieldBuffer;

// One field of a record as the field description names it: an integer or a
// fixed-size text (zero-terminated within its size).
struct CLegacyField {
    enum Kind { integer, text };
    CString name;
    Kind kind = integer;
    int* number = nullptr; // integer fields
    char* chars = nullptr; // text fields
    int size = 0;          // text fields: bytes of the field
};
using CLegacyFieldList = std::vector<CLegacyField>;

// Up to 100 conditions, all of which a record must meet: a field (by its name
// in the field description) equal to a value, or within a range (both ends
// included). Integer fields compare as numbers, texts byte by byte.
class CDataFilter {
public:
    enum : int { kMaxConditions = 100 };
    struct Condition {
        CString field;
        bool range = false;
        bool isText = false;
        int low = 0;
        int high = 0;
        CString textLow;
        CString textHigh;
    };

    // FALSE (and nothing added) when the filter already holds 100 conditions.
    BOOL AddEqual(const char* field, int value);
    BOOL AddRange(const char* field, int low, int high);
    BOOL AddEqualText(const char* field, const char* value);
    BOOL AddRangeText(const char* field, const char* low, const char* high);
    void RemoveAll() { m_conditions.clear(); }
    int GetCount() const { return static_cast<int>(m_conditions.size()); }
    const Condition& GetAt(int i) const { return m_conditions[static_cast<size_t>(i)]; }

private:
    BOOL Add(Condition condition);
    std::vector<Condition> m_conditions;
};

class CBasicData {
public:
    CBasicData() = default;
    virtual ~CBasicData() = default;
    CBasicData(const CBasicData&) = default;
    CBasicData& operator=(const CBasicData&) = default;

    // Not in use, no place.
    virtual void Clear();
    // Belegt as one byte.
    virtual void Serialize(CLegacyFieldBuffer& buffer);
    // Belegt is 0 or 1.
    virtual BOOL IsValid() const;
    // Belegt := 1 when it is not 0.
    virtual void Repair();
    // Every condition of the filter holds; a condition on a field the record
    // does not describe never holds.
    virtual BOOL MatchesFilter(const CDataFilter& filter);
    // Appends the record's fields ("Belegt", "Dnr" here) to the list.
    virtual void DescribeFields(CLegacyFieldList& fields);

    // A field by its description name as text (a number in decimal); FALSE for
    // a name the record does not describe.
    BOOL GetFieldText(const char* name, CString& text);
    // Sets a field from text: a number must be decimal digits with an optional
    // sign, a text is cut to its field size less its terminating zero. FALSE
    // (field unchanged) for an unknown name or a number that is none.
    BOOL SetFieldText(const char* name, const char* text);

    int GetBelegt() const { return m_belegt; }
    void SetBelegt(int belegt) { m_belegt = belegt; }
    BOOL IsInUse() const { return m_belegt == 1; }
    int GetDnr() const { return m_dnr; }
    void SetDnr(int dnr) { m_dnr = dnr; }

protected:
    int m_belegt = 0;
    int m_dnr = -1;
};
