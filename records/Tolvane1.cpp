/*
 * Loads and stores one receipt of the predecessor's file by exchanging each field in turn through
 * the legacy field buffer, in the byte order of the 400-byte layout, and picks the file it belongs
 * to. The second date is kept valid on either side of its exchange.
 */
#include "records/Tolvane1.h"

#include "records/LegacyFieldBuffer.h"
#include "records/Tolvane1Base.h"

#include <cstring>

CTolvane1::CTolvane1(CBase* file)
    : m_file(file)
{
    CTolvane1::Clear();
}

void CTolvane1::Clear()
{
    CDataSet::Clear();
    m_date.SetToday();
    m_secondDate.SetToday();
    m_vatRate = 0;
    m_gross = 0;
    std::memset(m_payer, 0, sizeof m_payer);
    std::memset(m_purpose, 0, sizeof m_purpose);
    std::memset(m_place, 0, sizeof m_place);
    std::memset(m_notes, 0, sizeof m_notes);
    std::memset(m_lastText, 0, sizeof m_lastText);
}

void CTolvane1::KeepSecondDate()
{
    if (m_secondDate.IsEmpty() || !m_secondDate.IsValid())
        m_secondDate.SetToday();
}

void CTolvane1::Serialize(CLegacyFieldBuffer& buffer)
{
    CDataSet::Serialize(buffer);
    buffer.ExchangeDate(m_date);
    buffer.ExchangeInt(m_vatRate);
    buffer.ExchangeInt(m_gross);
    buffer.ExchangeField(m_payer, kPayerSize);
    buffer.ExchangeField(m_purpose, kPurposeSize);
    buffer.ExchangeField(m_place, kPlaceSize);
    buffer.ExchangeField(m_notes, kNotesSize);
    // Before the exchange, so that a store never writes an empty or invalid second date. After it,
    // so that a load that read one ends up with today.
    KeepSecondDate();
    buffer.ExchangeDate(m_secondDate);
    KeepSecondDate();
    buffer.ExchangeField(m_lastText, kLastTextSize);
}

CBase* CTolvane1::GetFile()
{
    // Without a file given at construction, the record belongs to the process's legacy receipt
    // file.
    return m_file ? m_file : &g_TolvaneLegacyFile;
}
