/*
 * Binds the record's two numbers to the exchange buffer after the base fields, and routes every
 * file operation through GetFile. GetFile returns null here, so each operation gives FALSE and
 * ReadFailed gives TRUE until a subclass supplies a file. Serialize and DescribeFields add their
 * fields in the same order after the base class, and that order is the record's byte layout.
 */
#include "records/Data.h"

#include "records/Base.h"
#include "records/LegacyFieldBuffer.h"

void CData::Clear()
{
    CBasicData::Clear();
    m_nummer = 0;
    m_extern = 0;
}

void CData::Serialize(CLegacyFieldBuffer& buffer)
{
    CBasicData::Serialize(buffer);
    // Base fields come first, then Nummer and Extern as 4 bytes each; changing this order shifts
    // every later field of every subclass.
    buffer.ExchangeInt(m_nummer);
    buffer.ExchangeInt(m_extern);
}

BOOL CData::IsValid() const
{
    return CBasicData::IsValid() && m_nummer >= 0;
}

void CData::Repair()
{
    CBasicData::Repair();
    if (m_nummer < -1)
        m_nummer = 0;
}

void CData::DescribeFields(CLegacyFieldList& fields)
{
    CBasicData::DescribeFields(fields);
    fields.push_back({"Nummer", CLegacyField::integer, &m_nummer, nullptr, 0});
    fields.push_back({"Extern", CLegacyField::integer, &m_extern, nullptr, 0});
}

CBase* CData::GetFile()
{
    return nullptr;
}

void CData::LoadFromStream(CLegacyFieldBuffer& buffer, int dnr)
{
    // The buffer is switched to loading and its cursor reset before Serialize, so the fields are
    // read from the buffer's start whatever it was last used for.
    buffer.SetStoring(FALSE);
    m_dnr = dnr;
    Serialize(buffer);
}

BOOL CData::EmptyFile()
{
    CBase* file = GetFile();
    return file ? file->EmptyFile() : FALSE;
}

BOOL CData::Pack()
{
    CBase* file = GetFile();
    return file ? file->Pack(*this) : FALSE;
}

BOOL CData::Write()
{
    CBase* file = GetFile();
    return file ? file->WriteRecord(*this) : FALSE;
}

BOOL CData::Add()
{
    CBase* file = GetFile();
    return file ? file->AddRecord(*this) : FALSE;
}

BOOL CData::Delete()
{
    CBase* file = GetFile();
    // A record that has no place in the file (negative dnr) cannot be freed in place.
    if (!file || m_dnr < 0)
        return FALSE;
    // The record is freed by clearing its occupied flag and rewriting it; if the write fails, the
    // flag is restored so that the record in memory still matches the file.
    const int kept = m_belegt;
    m_belegt = 0;
    if (!file->WriteRecord(*this)) {
        m_belegt = kept;
        return FALSE;
    }
    return TRUE;
}

BOOL CData::ReadNext(const CDataFilter* filter, BOOL all)
{
    CBase* file = GetFile();
    return file ? file->ReadNext(*this, filter, all) : FALSE;
}

void CData::StopReading()
{
    if (CBase* file = GetFile())
        file->StopReading();
}

BOOL CData::ReadFailed()
{
    CBase* file = GetFile();
    // Without a file the reading counts as failed, so a ReadNext loop reports an error rather than
    // a normal end.
    return file ? file->GetReadEnd() == CBase::ReadEnd::error : TRUE;
}
