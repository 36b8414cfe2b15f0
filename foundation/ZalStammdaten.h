// The settings store over "data.ini" in the data folder: section "GLOBAL" for the
// whole installation and one section per computer. Nothing is kept in memory, so
// an object is made wherever a setting is needed, and a write by another object or
// another running copy of the program is seen by the next read.
#pragma once

#include "foundation/DateValue.h"
#include "platform/core/CString.h"

#include <functional>

class CZalStammdaten {
public:
    // Longest value a read returns is one less than this.
    static constexpr int kReadBufferSize = 8096;

    CZalStammdaten();
    virtual ~CZalStammdaten();

    // The value of the key, or the default when the key is absent.
    virtual CString GetSectionString(const char* section, const char* key, const char* defaultValue) const;
    // The profile write's result. A null value removes the key; a null key is refused.
    virtual BOOL WriteSectionString(const char* section, const char* key, const char* value) const;
    virtual CString GetString(const char* key, const char* defaultValue) const;
    virtual BOOL WriteString(const char* key, const char* value) const;
    virtual CString GetComputerString(const char* key, const char* defaultValue) const;
    virtual BOOL WriteComputerString(const char* key, const char* value) const;
    // Removes a key of "GLOBAL".
    virtual BOOL DeleteKey(const char* key) const;

    // Typed accessors on "GLOBAL". An empty or absent value gives the default, any
    // other text its leading decimal number (0 when there is none). Most callers
    // ignore the write's result: without a data folder they fail silently.
    int GetInt(const char* key, int defaultValue) const;
    BOOL WriteInt(const char* key, int value) const;
    // Written as unsigned ("%lu"); such a value reads back as the same 32-bit long.
    LONG GetLong(const char* key, LONG defaultValue) const;
    BOOL WriteLong(const char* key, LONG value) const;
    // Dates are kept as dd.mm.yyyy whatever the user's date format; a text that
    // does not parse gives the default.
    CDateValue GetDate(const char* key, const CDateValue& defaultValue) const;
    void WriteDate(const char* key, const CDateValue& value) const;

    // Runs a dialog's writes all or none: the writes made in writes are only
    // collected (each gives TRUE) and go to the file at the end in one
    // replacement, so the file holds all of them or none. A refused replacement
    // is told with the file error at every run (a full disk too, not only the
    // first read-only refusal of the run) and returns false; so does writes
    // returning false, which writes nothing. Reads inside writes see the file
    // as it was before the group.
    static bool WriteAllOrNone(const std::function<bool()>& writes);

    const CString& GetFilePath() const { return m_filePath; }
    const CString& GetCommonSection() const { return m_commonSection; }
    const CString& GetComputerSection() const { return m_computerSection; }

private:
    CString m_filePath;
    CString m_commonSection;
    CString m_computerSection;
};
