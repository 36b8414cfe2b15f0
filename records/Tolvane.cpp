#include "records/Tolvane.h"

#include "records/AmountText.h"
#include "records/Amounts.h"
#include "records/ReceiptEditor.h"
#include "records/Stammdaten.h"
#include "records/VarBuffer.h"

#include "foundation/TextHelpers.h"
#include "platform/core/CodePage.h"

#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The case tables of the 1252 bytes, so that the search lowers each byte as it
// compares instead of copying and lowering every field of every receipt.
struct CaseTables {
    // The lower-case form of every byte.
    unsigned char lower[256];
    // For a lower-case byte, the bytes that lower to it (1252 has at most two).
    static constexpr int kMaxForms = 4;
    unsigned char forms[256][kMaxForms];
    int formCount[256];
};

const CaseTables& GetCaseTables()
{
    static const CaseTables tables = [] {
        CaseTables t {};
        for (int c = 0; c < 256; ++c)
            t.lower[c] = static_cast<unsigned char>(CodePage::ToLower(static_cast<char>(c)));
        for (int c = 0; c < 256; ++c) {
            const unsigned char l = t.lower[c];
            // More forms than kept make the search fall back to every position.
            if (t.formCount[l] < CaseTables::kMaxForms)
                t.forms[l][t.formCount[l]] = static_cast<unsigned char>(c);
            ++t.formCount[l];
        }
        return t;
    }();
    return tables;
}

// Whether the text, lower-cased, contains the already lower-cased part. The
// candidates for the part's first byte come from memchr over each byte that
// lowers to it; only those positions are compared byte by byte.
bool ContainsLowered(const CString& text, std::string_view part, const CaseTables& t)
{
    const std::string& s = text.str();
    const size_t m = part.size();
    if (m == 0)
        return true;
    if (s.size() < m)
        return false;
    const auto* h = reinterpret_cast<const unsigned char*>(s.data());
    const auto* p = reinterpret_cast<const unsigned char*>(part.data());
    // Candidate starts are 0 to end - 1.
    const size_t end = s.size() - m + 1;
    const int forms = t.formCount[p[0]];
    if (forms == 0)
        return false; // an upper-case byte that no lowered text contains
    if (forms > CaseTables::kMaxForms) {
        for (size_t i = 0; i < end; ++i) {
            size_t j = 0;
            while (j < m && t.lower[h[i + j]] == p[j])
                ++j;
            if (j == m)
                return true;
        }
        return false;
    }
    auto find = [&](int form, size_t from) -> size_t {
        const void* q = from < end ? std::memchr(h + from, t.forms[p[0]][form], end - from) : nullptr;
        return q ? static_cast<size_t>(static_cast<const unsigned char*>(q) - h) : end;
    };
    size_t next[CaseTables::kMaxForms];
    for (int f = 0; f < forms; ++f)
        next[f] = find(f, 0);
    for (;;) {
        int f = 0;
        for (int g = 1; g < forms; ++g)
            if (next[g] < next[f])
                f = g;
        const size_t i = next[f];
        if (i >= end)
            return false;
        size_t j = 1;
        while (j < m && t.lower[h[i + j]] == p[j])
            ++j;
        if (j == m)
            return true;
        next[f] = find(f, i + 1);
    }
}

// Horspool's search over lowered bytes: the byte under the end of the part
// tells how far the part can move on, so a longer text skips most of a field
// instead of stopping at each of its first byte's places.
struct SkipTable {
    // For short texts memchr over the first byte is faster; the shifts fit a byte.
    static constexpr size_t kMinLength = 4;
    static constexpr size_t kMaxLength = 255;
    unsigned char shift[256];

    void Prepare(std::string_view part, const CaseTables& t)
    {
        const size_t m = part.size();
        unsigned char lowered[256];
        std::memset(lowered, static_cast<int>(m), sizeof(lowered));
        for (size_t j = 0; j + 1 < m; ++j)
            lowered[static_cast<unsigned char>(part[j])] = static_cast<unsigned char>(m - 1 - j);
        for (int c = 0; c < 256; ++c)
            shift[c] = lowered[t.lower[c]];
    }
};

bool ContainsSkipping(const CString& text, std::string_view part, const SkipTable& table, const CaseTables& t)
{
    const std::string& s = text.str();
    const size_t m = part.size();
    if (s.size() < m)
        return false;
    const auto* h = reinterpret_cast<const unsigned char*>(s.data());
    const auto* p = reinterpret_cast<const unsigned char*>(part.data());
    const unsigned char last = p[m - 1];
    for (size_t i = 0; i + m <= s.size(); i += table.shift[h[i + m - 1]]) {
        if (t.lower[h[i + m - 1]] != last)
            continue;
        size_t j = 0;
        while (j + 1 < m && t.lower[h[i + j]] == p[j])
            ++j;
        if (j + 1 == m)
            return true;
    }
    return false;
}

// The search text made ready for every receipt of one search of the list:
// lowered, its skip table, and the amounts it can be found in.
struct PreparedSearch {
    // What it was made from.
    std::string text;
    std::string separator;
    std::string currency;

    // Lowered with MakeLowerText's mapping, and as CString::Find reads a
    // search text: up to its first zero byte.
    std::string part;
    bool skipping = false;
    SkipTable table;
    std::optional<CAmountTextPattern> amounts;

    bool Contains(const CString& field, const CaseTables& t) const
    {
        return skipping ? ContainsSkipping(field, part, table, t) : ContainsLowered(field, part, t);
    }
};

// The list asks every stored receipt about the same text, so the last one
// prepared is kept for the next call (per thread, as each may search its own).
const PreparedSearch& PrepareSearch(const CString& text, const CaseTables& t)
{
    thread_local PreparedSearch prepared;
    thread_local bool made = false;
    const CString separator = GetDecimalSeparator();
    const CString currency = GetCurrencySymbol();
    if (made && prepared.text == text.str() && prepared.separator == separator.str()
        && prepared.currency == currency.str())
        return prepared;
    prepared.text = text.str();
    prepared.separator = separator.str();
    prepared.currency = currency.str();
    prepared.part.assign(text.str(), 0, text.str().find('\0'));
    for (char& c : prepared.part)
        c = static_cast<char>(t.lower[static_cast<unsigned char>(c)]);
    const size_t m = prepared.part.size();
    prepared.skipping = m >= SkipTable::kMinLength && m <= SkipTable::kMaxLength;
    if (prepared.skipping)
        prepared.table.Prepare(prepared.part, t);
    prepared.amounts.emplace(prepared.part, prepared.separator, prepared.currency);
    made = true;
    return prepared;
}

} // namespace

CTolvane::CTolvane()
    : CVarData(typeReceipt)
{
    CTolvane::Clear();
}

CTolvane::CTolvane(NumberOnly)
    : CTolvane()
{
    m_numberOnly = true;
}

void CTolvane::Clear()
{
    CVarData::Clear();
    m_number = 0;
    m_date.SetToToday();
    m_vatRate = 0;
    m_gross = 0;
    m_payer.Empty();
    m_purpose.Empty();
    m_place.Empty();
    m_notes.Empty();
    m_secondDate.SetToToday();
    m_stampId = 0;
    m_title.Empty();
}

void CTolvane::Serialize(CVarBuffer& buffer)
{
    CVarData::Serialize(buffer);
    buffer.ExchangeInt(m_number);
    if (m_numberOnly && !buffer.IsStoring())
        return;
    buffer.ExchangeDate(m_date);
    buffer.ExchangeInt(m_vatRate);
    buffer.ExchangeInt(m_gross);
    buffer.ExchangeString(m_payer);
    buffer.ExchangeString(m_purpose);
    buffer.ExchangeString(m_place);
    buffer.ExchangeString(m_notes);
    buffer.ExchangeDate(m_secondDate);
    buffer.ExchangeInt(m_stampId);
    buffer.ExchangeString(m_title);
}

BOOL CTolvane::Edit(CWnd* parent, BOOL useDefaults)
{
    CStammdaten settings;
    const bool isNew = GetRecordId() == 0;

    ReceiptEditorFields fields;
    fields.recordId = GetRecordId();
    fields.number = m_number;
    fields.uncheckedNumber = isNew ? -1 : m_number;
    fields.payer = m_payer;
    fields.purpose = m_purpose;
    fields.place = m_place;
    fields.date = m_date;
    fields.gross = m_gross;
    fields.vatRate = m_vatRate;
    fields.notes = m_notes;
    fields.stampId = m_stampId;
    fields.title = m_title;

    if (isNew) {
        // Worked out on a copy so that a cancelled editor leaves the receipt alone.
        CTolvane proposal(*this);
        proposal.m_number = settings.GetInt(CStammdaten::kNumber, CStammdaten::kDefaultNumber);
        proposal.MakeNumberUnique();
        fields.number = proposal.m_number;
        if (useDefaults) {
            fields.place = settings.GetDefaultPlace();
            fields.vatRate = settings.GetVatRate();
            fields.purpose = settings.GetDefaultPurpose();
            fields.stampId = static_cast<int>(settings.GetLong(CStammdaten::kStampId, 0));
            LONG titleId = settings.GetLong(CStammdaten::kTitleId, 0);
            if (titleId != 0)
                fields.titleId = titleId;
        }
    }

    if (!RunReceiptEditor(fields, parent))
        return FALSE;

    m_number = fields.number;
    m_payer = fields.payer;
    m_purpose = fields.purpose;
    m_place = fields.place;
    m_date = fields.date;
    m_gross = fields.gross;
    m_vatRate = fields.vatRate;
    m_notes = fields.notes;
    m_stampId = fields.stampId;
    m_title = fields.title;

    if (isNew && settings.GetInt(CStammdaten::kAuto, 1) != 0) {
        settings.WriteInt(CStammdaten::kNumber, m_number < INT_MAX ? m_number + 1 : m_number);
        settings.WriteString(CStammdaten::kPlace, m_place);
        settings.WriteInt(CStammdaten::kVatRate, m_vatRate);
        settings.SetDefaultPurpose(m_purpose);
        settings.WriteLong(CStammdaten::kStampId, m_stampId);
        settings.WriteLong(CStammdaten::kTitleId, fields.titleId);
    }
    return TRUE;
}

int CTolvane::MakeNumberUnique()
{
    bool taken = false;
    int highest = 0;
    CTolvane other {NumberOnly {}};
    while (other.Next()) {
        if (other.GetRecordId() == GetRecordId())
            continue;
        if (other.m_number == m_number)
            taken = true;
        if (other.m_number > highest)
            highest = other.m_number;
    }
    if (!taken)
        return 0;
    // With INT_MAX in use there is no number above it; keep the highest.
    m_number = highest < INT_MAX ? highest + 1 : highest;
    return 1;
}

BOOL CTolvane::Matches(const CString& text) const
{
    const CaseTables& tables = GetCaseTables();
    const PreparedSearch& search = PrepareSearch(text, tables);
    for (const CString* field : {&m_payer, &m_purpose, &m_notes, &m_place, &m_title})
        if (search.Contains(*field, tables))
            return TRUE;

    // The amounts as FormatAmount shows them, decided from their digits.
    const CAmountTextPattern& amounts = *search.amounts;
    if (amounts.IsNeverFound())
        return FALSE;
    if (amounts.IsFoundIn(m_gross))
        return TRUE;
    const int net = NetFromGross(m_gross, m_vatRate);
    if (amounts.IsFoundIn(net))
        return TRUE;
    // Gross minus net in 64 bits: damaged amounts near the int limits must not overflow.
    const long long vat = static_cast<long long>(m_gross) - net;
    const int vatCents = vat > INT_MAX ? INT_MAX : vat < INT_MIN ? INT_MIN : static_cast<int>(vat);
    return amounts.IsFoundIn(vatCents) ? TRUE : FALSE;
}
