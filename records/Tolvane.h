// A receipt: number, date, amount and rate, who paid for what, where, the
// booking notes, the stamp and the title. Net, VAT and the amount in words are
// derived from gross and rate (Amounts.h) and never stored.
#pragma once

#include "records/VarData.h"

#include "foundation/DateValue.h"
#include "platform/core/CString.h"

#include <functional>
#include <utility>


class CWnd;

class CTolvane : public CVarData {
public:
    CTolvane();
    // A copy holds its own fields, also of a receipt a scan just loaded.
    CTolvane(const CTolvane& other);
    CTolvane& operator=(const CTolvane& other);

    // Number, rate, gross and stamp 0, texts empty, both dates today.
    void Clear() override;
    void Serialize(CVarBuffer& buffer) override;
    void DetachFromScanWindow() override { TakeRest(); }
    bool SkipsInScan(const BYTE* firstBlock, int blockCount) const override;

    // A scan (Next) of this receipt gives only the stored receipts whose date
    // the filter accepts, and passes over the others without loading them;
    // without a filter it gives every receipt. Not copied with the receipt.
    void SetScanDateFilter(std::function<bool(const CDateValue&)> filter) { m_scanDateFilter = std::move(filter); }
    // The date of a stored receipt as loading gives it, read from its first
    // block (the number, then the date); FALSE when it cannot be told there.
    static BOOL ReadStoredDate(const BYTE* firstBlock, CDateValue& date);
    // The name of a receipt's PDF file: "Tolvane<number>.pdf", or "tolvane.pdf"
    // for a receipt without a number.
    static CString PdfFileName(int number);

    CDateValue GetDate() const { return m_date; }
    void SetDate(const CDateValue& date) { m_date = date; }
    CString GetPayer() const { TakeRest(); return m_payer; }
    // The receipt's own texts, valid until it changes or loads another.
    const CString& PayerText() const { TakeRest(); return m_payer; }
    const CString& PurposeText() const { TakeRest(); return m_purpose; }
    const CString& NotesText() const { TakeRest(); return m_notes; }
    void SetPayer(const char* payer) { TakeRest(); m_payer = payer; }
    // Lines separated by CR LF.
    CString GetPurpose() const { TakeRest(); return m_purpose; }
    void SetPurpose(const char* purpose) { TakeRest(); m_purpose = purpose; }
    CString GetPlace() const { TakeRest(); return m_place; }
    void SetPlace(const char* place) { TakeRest(); m_place = place; }
    // Lines separated by CR LF.
    CString GetNotes() const { TakeRest(); return m_notes; }
    void SetNotes(const char* notes) { TakeRest(); m_notes = notes; }
    CString GetTitle() const { TakeRest(); return m_title; }
    void SetTitle(const char* title) { TakeRest(); m_title = title; }
    // Set to today by Clear and kept in the file; nothing else reads it.
    CDateValue GetSecondDate() const { TakeRest(); return m_secondDate; }
    // Record id of the stamp printed on the receipt; 0 for none.
    int GetStampId() const { TakeRest(); return m_stampId; }
    void SetStampId(int stampId) { TakeRest(); m_stampId = stampId; }

    // The receipt editor. A new receipt gets the next number from the settings,
    // made unique, and with useDefaults also place, rate, purpose, stamp and
    // title from the settings. On OK the edited fields are taken over and, for a
    // new receipt with "AUTO" set, the next receipt's defaults are stored. With
    // store (an insert or update of the receipt given) OK stores the receipt
    // while the editor is still open: when the store refuses it, the editor
    // stays open with the typed values and neither the receipt nor the next
    // defaults change. Without it the caller stores the receipt. TRUE when the
    // editor was confirmed (and the receipt stored); on cancel the receipt and
    // the settings stay as they were.
    BOOL Edit(CWnd* parent, BOOL useDefaults, const std::function<BOOL(CTolvane&)>& store = {});
    // Writes a receipt's page as a PDF file at the path; TRUE when it was written.
    using PdfWriter = std::function<BOOL(const CTolvane& receipt, const CString& path)>;
    // The receipt another program hands over in an import file (ImportFile.h):
    // this new receipt gets the next number, the title, place, rate, purpose and
    // stamp of the settings, then the file's values, and the editor shows it.
    // Confirmed, the receipt's PDF is written into the data folder when the file
    // asks for it, then store stores the receipt; only then are the next
    // receipt's defaults kept (with "AUTO") and the file answered with the PDF's
    // path. A PDF or a store that fails is said, removes the PDF written for it
    // and answers "PDF=" without a path. TRUE when the receipt was stored; a file
    // that cannot be read shows nothing, and a cancel leaves the file as it was.
    BOOL ImportFromFile(const CString& file, CWnd* parent, const std::function<BOOL(CTolvane&)>& store,
                        const PdfWriter& writePdf);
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

private:
    struct NumberOnly {};
    // A receipt that loads only its number: the number check reads every
    // stored receipt and needs nothing else.
    explicit CTolvane(NumberOnly);

    // What a receipt that a scan loaded stores after its amounts (texts,
    // second date, stamp, title) stays where it lies in the scan window until
    // it is asked for: the list's search looks at it there, and most receipts
    // it looks at are never shown.
    void TakeRest() const
    {
        if (m_keptBlock)
            LoadRest();
    }
    void LoadRest() const;
    void SerializeRest(CVarBuffer& buffer);
    void CopyFields(const CTolvane& other);

    bool m_numberOnly = false;
    std::function<bool(const CDateValue&)> m_scanDateFilter;
    // The record's one block in the scan window while the rest is kept there.
    mutable const BYTE* m_keptBlock = nullptr;
    CDateValue m_date;
    CString m_payer;
    CString m_purpose;
    CString m_place;
    CString m_notes;
    CDateValue m_secondDate;
    int m_stampId = 0;
    CString m_title;
};
