// A receipt: number, date, amount and rate, who paid for what, where, the
// booking notes, the stamp and the title. Net, VAT and the amount in words are
// derived from gross and rate (Amounts.h) and never stored.
#pragma once

#include "records/VarData.h"

#include "foundation/DateValue.h"
#include "platform/core/CString.h"

#include <string_view>

class CWnd;

class CTolvane : public CVarData {
public:
    CTolvane();
    // A copy holds its own texts, also of a receipt a scan just loaded.
    CTolvane(const CTolvane& other);
    CTolvane& operator=(const CTolvane& other);

    // Number, rate, gross and stamp 0, texts empty, both dates today.
    void Clear() override;
    void Serialize(CVarBuffer& buffer) override;
    void DetachFromScanWindow() override { TakeTexts(); }

    CDateValue GetDate() const { return m_date; }
    void SetDate(const CDateValue& date) { m_date = date; }
    CString GetPayer() const { TakeTexts(); return m_payer; }
    void SetPayer(const char* payer) { TakeTexts(); m_payer = payer; }
    // Lines separated by CR LF.
    CString GetPurpose() const { TakeTexts(); return m_purpose; }
    void SetPurpose(const char* purpose) { TakeTexts(); m_purpose = purpose; }
    CString GetPlace() const { TakeTexts(); return m_place; }
    void SetPlace(const char* place) { TakeTexts(); m_place = place; }
    // Lines separated by CR LF.
    CString GetNotes() const { TakeTexts(); return m_notes; }
    void SetNotes(const char* notes) { TakeTexts(); m_notes = notes; }
    CString GetTitle() const { TakeTexts(); return m_title; }
    void SetTitle(const char* title) { TakeTexts(); m_title = title; }
    // Set to today by Clear and kept in the file; nothing else reads it.
    CDateValue GetSecondDate() const { return m_secondDate; }

    // The receipt editor. A new receipt gets the next number from the settings,
    // made unique, and with useDefaults also place, rate, purpose, stamp and
    // title from the settings. On OK the edited fields are taken over and, for a
    // new receipt with "AUTO" set, the next receipt's defaults are stored. The
    // caller inserts or updates the receipt. TRUE when the editor was confirmed;
    // on cancel the receipt and the settings stay as they were.
    BOOL Edit(CWnd* parent, BOOL useDefaults);
    // When another stored receipt has this number (numbers of 0 or less count
    // as equal too), takes one above the highest number in use; 1 when it changed.
    int MakeNumberUnique();
    // The search of the receipt list: payer, purpose, notes, place and title
    // ignoring case, then gross, net and VAT as FormatAmount shows them.
    BOOL Matches(const CString& text) const;

    // Receipt number; 0 or less means none.
    int m_number = 0;
    // Hundredths of a percent.
    int m_vatRate = 0;
    // Cents.
    int m_gross = 0;
    // Record id of the stamp printed on the receipt; 0 for none.
    int m_stampId = 0;

private:
    struct NumberOnly {};
    // A receipt that loads only its number: the number check reads every
    // stored receipt and needs nothing else.
    explicit CTolvane(NumberOnly);

    // The texts of a receipt that a scan loaded stay where they lie in the
    // scan window until they are asked for: the list's search reads them
    // there, and most receipts it looks at are never shown.
    struct KeptText {
        const char* text = nullptr;
        int length = -1; // -1: the field holds the text
    };
    enum { kPayer, kPurpose, kPlace, kNotes, kTitle, kTextCount };
    void TakeTexts() const
    {
        if (m_textsKept)
            CopyKeptTexts();
    }
    void CopyKeptTexts() const;
    // The text where it lies, kept or in its field.
    std::string_view ViewOf(int text, const CString& field) const;
    void ExchangeText(CVarBuffer& buffer, CString& field, KeptText& kept);
    void CopyFields(const CTolvane& other);

    bool m_numberOnly = false;
    mutable bool m_textsKept = false;
    KeptText m_kept[kTextCount];
    CDateValue m_date;
    mutable CString m_payer;
    mutable CString m_purpose;
    mutable CString m_place;
    mutable CString m_notes;
    CDateValue m_secondDate;
    mutable CString m_title;
};
