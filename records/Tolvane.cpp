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

// Whether every character of the search text can occur in FormatAmount's
// output (sign, digits, separator, blank, currency); when not, no amount can match.
bool CouldBeAmountText(std::string_view part, const CString& separator, const CString& currency)
{
    for (char c : part) {
        if ((c >= '0' && c <= '9') || c == '-' || c == ' ')
            continue;
        if (separator.Find(c) >= 0 || currency.Find(c) >= 0)
            continue;
        return false;
    }
    return true;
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
    // Lowered with MakeLowerText's mapping, and as CString::Find reads a
    // search text: up to its first zero byte.
    const std::string& raw = text.str();
    std::string search(raw, 0, raw.find('\0'));
    for (char& c : search)
        c = static_cast<char>(tables.lower[static_cast<unsigned char>(c)]);
    const std::string_view part(search);
    for (const CString* field : {&m_payer, &m_purpose, &m_notes, &m_place, &m_title})
        if (ContainsLowered(*field, part, tables))
            return TRUE;

    const CString separator = GetDecimalSeparator();
    const CString currency = GetCurrencySymbol();
    if (!CouldBeAmountText(part, separator, currency))
        return FALSE;
    const int net = NetFromGross(m_gross, m_vatRate);
    // Gross minus net in 64 bits: damaged amounts near the int limits must not overflow.
    const long long vat = static_cast<long long>(m_gross) - net;
    const int vatCents = vat > INT_MAX ? INT_MAX : vat < INT_MIN ? INT_MIN : static_cast<int>(vat);
    std::string amount;
    for (int cents : {m_gross, net, vatCents}) {
        FormatAmountTo(amount, cents, separator.str(), currency.str());
        if (amount.find(part) != std::string::npos)
            return TRUE;
    }
    return FALSE;
}
