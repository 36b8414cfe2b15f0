#include "foundation/LanguageTable.h"

#include "foundation/Folders.h"
#include "foundation/TextHelpers.h"
#include "foundation/Tokenizer.h"
#include "foundation/ZalStdioFile.h"

#include "platform/core/File.h"

namespace {

void ApplyEscapes(CString& field)
{
    field.Replace("\\n", "\n");
    field.Replace("\\t", "\t");
}

} // namespace

CLanguageTable::CLanguageTable()
    : m_available{1, 1, 1, 1, 0, 0, 0}
{
}

void CLanguageTable::RemoveAll()
{
    for (CMyStringArray& column : m_columns)
        column.RemoveAll();
}

CString CLanguageTable::GetText(int row, int language) const
{
    if (language < 0 || language >= LANGUAGE_COUNT)
        return CString();
    return m_columns[language].GetAt(row);
}

int CLanguageTable::GetAvailable(int language) const
{
    return language >= 0 && language < LANGUAGE_COUNT ? m_available[language] : 0;
}

void CLanguageTable::SetAvailable(int language, int available)
{
    if (language >= 0 && language < LANGUAGE_COUNT)
        m_available[language] = available;
}

CString CLanguageTable::Translate(const CString& text, int language) const
{
    if (language < 1 || language >= LANGUAGE_COUNT)
        return text;
    const CMyStringArray& german = m_columns[0];
    for (INT_PTR row = 0; row < german.GetSize(); ++row) {
        if (german.ElementAt(row) == text) {
            const CString& translation = m_columns[language].ElementAt(row);
            return translation.IsEmpty() ? text : translation;
        }
    }
    return text;
}

void CLanguageTable::AddRow(const CStringArray& fields, FileForm form, int target, bool convertUtf8, bool decodeRefsOnly)
{
    auto prepare = [&](CString field) {
        if (field.IsEmpty())
            return field;
        ApplyEscapes(field);
        if (convertUtf8) {
            if (decodeRefsOnly) {
                // The reader has already turned the line into ANSI; only the
                // references are left, and they decode through UTF-8 as well.
                field = AnsiToUtf8(field);
            }
            DecodeCharRefsToUtf8(field);
            Utf8ToAnsiInPlace(field);
        }
        return field;
    };

    CString row[LANGUAGE_COUNT];
    if (form == FileForm::Application) {
        row[0] = prepare(fields.GetAt(0));
        if (target > 0 && target < LANGUAGE_COUNT)
            row[target] = prepare(fields.GetAt(1));
    } else {
        for (int i = 0; i < LANGUAGE_COUNT; ++i)
            row[i] = prepare(fields.GetAt(i));
    }
    // A row whose German text comes out empty could never be looked up.
    if (row[0].IsEmpty())
        return;
    for (int i = 0; i < LANGUAGE_COUNT; ++i)
        m_columns[i].Add(row[i]);
}

BOOL CLanguageTable::LoadFile(const char* fileName)
{
    RemoveAll();
    CString name = fileName ? fileName : "";

    FileForm form = FileForm::Library;
    int target = 0;
    if (GetLanguageFromFileName(name) == 0) {
        CString localized;
        localized.Format("_%s.ini", GetLanguageCode(g_CurrentLanguage).GetString());
        name.Replace("_de.ini", localized);
        form = FileForm::Application;
        target = g_CurrentLanguage;
    }

    // A bare name is one of the program's own files, which lie in its folder and
    // never in whatever folder the program was started from.
    const CString path = name.FindOneOf("/\\") >= 0 ? name : GetProgramFilePath(name);
    if (!CFile::Exists(path))
        return FALSE;

    // A folder of that name counts as no file. A file that exists but does not
    // open (no read permission, a socket, removed in between) is a file error the
    // user is told about; the caller then stays with German.
    CZalStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) {
        ShowFileError(fileName ? fileName : "");
        return FALSE;
    }
    // With a byte-order mark the reader already hands out ANSI lines.
    const bool linesAreAnsi = file.GetReadEncoding() != CZalStdioFile::encodingAnsi;

    bool utf8 = form == FileForm::Application;
    CString line;
    CTokenizer tokenizer("", "#");
    while (file.ReadString(line)) {
        int eq = line.Find('=');
        if (eq < 0)
            continue;
        CString key = line.Left(eq);
        CString value = line.Mid(eq + 1);
        if (key == "utf8") {
            if (TextToInt(value) > 0)
                utf8 = true;
        } else if (key == "item") {
            value.Remove('\r');
            if (value.IsEmpty())
                continue;
            tokenizer.Split(value, utf8 ? "\t" : "#");
            CStringArray fields;
            for (int i = 0; i < tokenizer.GetCount() && i < LANGUAGE_COUNT; ++i)
                fields.Add(tokenizer.GetAt(i));
            if (fields.GetAt(0).IsEmpty())
                continue;
            AddRow(fields, form, target, utf8, linesAreAnsi);
        }
    }
    // The lines stopped at a read error, not at the end: a file error as above.
    if (file.HasReadError()) {
        ShowFileError(fileName ? fileName : "");
        RemoveAll();
        return FALSE;
    }
    file.Close();
    m_loaded = TRUE;
    return TRUE;
}
