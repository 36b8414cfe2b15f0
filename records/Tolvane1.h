// A receipt of the predecessor versions 1 to 3, as their record file
// "tolvane.dat" keeps it: 400 bytes, integers little-endian, texts in
// fixed-size fields (1252 bytes, zero-terminated within the field when
// shorter).
//
//   offset size  field
//     0     1    Belegt: 1 = in use, 0 = free or deleted
//     1     4    Nummer (receipt number)
//     5     4    Extern (second number)
//     9    40    Name
//    49     2    Typ
//    51     2    Symbol (-1 to 999)
//    53     4    date, packed year << 16 | month << 8 | day
//    57     4    VAT rate, hundredths of a percent
//    61     4    gross, cents
//    65    80    payer
//   145   100    purpose
//   245    40    place
//   285    60    notes
//   345     4    second date, packed as the first
//   349    51    last text
//
// Record n starts at byte n * 400; the file has no header, and its last
// partial record counts as a record (zeros after the file's last byte).
#pragma once

#include "records/DataSet.h"

#include "foundation/DateValue.h"

class CTolvane1 : public CDataSet {
public:
    enum : int {
        kRecordSize = 400,
        kPayerSize = 80,
        kPurposeSize = 100,
        kPlaceSize = 40,
        kNotesSize = 60,
        kLastTextSize = 51,
    };

    // A record of the predecessor's file (g_TolvaneLegacyFile), or of the given one.
    explicit CTolvane1(CBase* file = nullptr);

    // Both dates today, numbers 0, texts zeroed.
    void Clear() override;
    // The 400-byte layout. After each exchange, a second date that is empty or
    // invalid is set to today.
    void Serialize(CLegacyFieldBuffer& buffer) override;
    CBase* GetFile() override;

    // Each text up to its first zero and never beyond its field.
    CString GetPayer() const { return TextOf(m_payer, kPayerSize); }
    CString GetPurpose() const { return TextOf(m_purpose, kPurposeSize); }
    CString GetPlace() const { return TextOf(m_place, kPlaceSize); }
    CString GetNotes() const { return TextOf(m_notes, kNotesSize); }
    CString GetLastText() const { return TextOf(m_lastText, kLastTextSize); }
    // Texts are cut to their field size less the terminating zero.
    void SetPayer(const char* text) { SetText(m_payer, kPayerSize, text); }
    void SetPurpose(const char* text) { SetText(m_purpose, kPurposeSize, text); }
    void SetPlace(const char* text) { SetText(m_place, kPlaceSize, text); }
    void SetNotes(const char* text) { SetText(m_notes, kNotesSize, text); }
    void SetLastText(const char* text) { SetText(m_lastText, kLastTextSize, text); }

    const CDateValue& GetDate() const { return m_date; }
    void SetDate(const CDateValue& date) { m_date = date; }
    const CDateValue& GetSecondDate() const { return m_secondDate; }
    void SetSecondDate(const CDateValue& date) { m_secondDate = date; }
    int GetVatRate() const { return m_vatRate; }
    void SetVatRate(int rate) { m_vatRate = rate; }
    int GetGross() const { return m_gross; }
    void SetGross(int cents) { m_gross = cents; }

private:
    void KeepSecondDate();

    CBase* m_file;
    CDateValue m_date;
    int m_vatRate = 0;
    int m_gross = 0;
    char m_payer[kPayerSize] = {};
    char m_purpose[kPurposeSize] = {};
    char m_place[kPlaceSize] = {};
    char m_notes[kNotesSize] = {};
    CDateValue m_secondDate;
    char m_lastText[kLastTextSize] = {};
};
