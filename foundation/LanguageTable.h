// The pairs of German texts and their translations, one column per language slot.
#pragma once

#include "foundation/Collections.h"
#include "foundation/Language.h"

#include "platform/core/CString.h"

class CLanguageTable {
public:
    CLanguageTable();

    // Reads a language file; true when the file was read. A name carrying "_de"
    // selects the file of the current language in the two-column form.
    BOOL LoadFile(const char* fileName);
    // The translation of a German text, or the text itself when there is none.
    CString Translate(const CString& text, int language) const;
    // Empties every column; the loaded flag keeps its value.
    void RemoveAll();

    BOOL IsLoaded() const { return m_loaded; }
    int GetRowCount() const { return static_cast<int>(m_columns[0].GetSize()); }
    // Text of a row in a column; empty outside the table.
    CString GetText(int row, int language) const;
    // Rows of one column; every column has GetRowCount() rows.
    int GetColumnLength(int language) const
    {
        return language >= 0 && language < LANGUAGE_COUNT ? static_cast<int>(m_columns[language].GetSize()) : 0;
    }

    // Which languages the language dialog offers.
    int GetAvailable(int language) const;
    void SetAvailable(int language, int available);
    const int* GetAvailableFlags() const { return m_available; }

private:
    enum class FileForm { Application, Library };
    void AddRow(const CStringArray& fields, FileForm form, int target, bool convertUtf8, bool decodeRefsOnly);

    BOOL m_loaded = FALSE;
    CMyStringArray m_columns[LANGUAGE_COUNT];
    int m_available[LANGUAGE_COUNT];
};
