#include "records/Tolvane.h"

#include "records/AmountText.h"
#include "records/Amounts.h"
#include "records/ImportFile.h"
#include "records/ReceiptEditor.h"
#include "records/Stammdaten.h"
#include "records/Titel.h"
#include "records/VarBuffer.h"

#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/MessageBox.h"
#include "foundation/TextHelpers.h"
#include "platform/core/CodePage.h"
#include "platform/core/File.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <experimental/simd>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Where the texts start in a receipt's payload (after number, date, rate and
// gross), and so in its block.
constexpr int kRestStart = 16;
constexpr int kRestOffset = CVarBuffer::kPayloadOffset + kRestStart;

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

// Whether the m bytes at h, lower-cased, are the m lower-cased bytes at p.
bool LoweredEquals(const unsigned char* h, const unsigned char* p, size_t m, const CaseTables& t)
{
    size_t j = 0;
    while (j < m && t.lower[h[j]] == p[j])
        ++j;
    return j == m;
}

// Whether the text, lower-cased, contains the already lower-cased part. The
// candidates come from memchr over each byte that lowers to the part's byte at
// anchor (a rare one where it has such); only those places are compared byte by byte.
bool ContainsLowered(std::string_view s, std::string_view part, size_t anchor, const CaseTables& t)
{
    const size_t m = part.size();
    if (m == 0)
        return true;
    if (s.size() < m)
        return false;
    const auto* h = reinterpret_cast<const unsigned char*>(s.data());
    const auto* p = reinterpret_cast<const unsigned char*>(part.data());
    // Candidate starts are 0 to end - 1.
    const size_t end = s.size() - m + 1;
    auto matchesAt = [&](size_t i) { return LoweredEquals(h + i, p, m, t); };
    const unsigned char a = p[anchor];
    const int forms = t.formCount[a];
    if (forms == 0)
        return false; // an upper-case byte that no lowered text contains
    if (forms > CaseTables::kMaxForms) {
        for (size_t i = 0; i < end; ++i)
            if (matchesAt(i))
                return true;
        return false;
    }
    // The next start whose anchor byte is the form, from the start from on.
    auto find = [&](int form, size_t from) -> size_t {
        const void* q = from < end ? std::memchr(h + anchor + from, t.forms[a][form], end - from) : nullptr;
        return q ? static_cast<size_t>(static_cast<const unsigned char*>(q) - h) - anchor : end;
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
        if (matchesAt(i))
            return true;
        next[f] = find(f, i + 1);
    }
}

// How many bytes of a receipt text are likely to be candidates for a part's
// byte: more for one with several forms, and for letters and blanks.
int AnchorCost(unsigned char c, const CaseTables& t)
{
    const int common = (c >= 'a' && c <= 'z') || c == ' ' || c >= 0xC0 ? 8 : c >= '0' && c <= '9' ? 3 : 1;
    return std::max(t.formCount[c], 1) * common;
}

// The byte of the part the candidates are looked for by: the rarest.
size_t ChooseAnchor(std::string_view part, const CaseTables& t)
{
    size_t best = 0;
    for (size_t j = 1; j < part.size(); ++j)
        if (AnchorCost(static_cast<unsigned char>(part[j]), t) < AnchorCost(static_cast<unsigned char>(part[best]), t))
            best = j;
    return best;
}

// A byte of the part as one compare: the bytes that lower to it are all x with
// (x | fold) == value, when they differ in one bit at most (all 1252 pairs but
// \xFF and \x9F); usable is false otherwise.
struct FoldedByte {
    bool usable = false;
    unsigned char fold = 0;
    unsigned char value = 0;

    FoldedByte() = default;
    FoldedByte(unsigned char lowered, const CaseTables& t)
    {
        const int forms = t.formCount[lowered];
        if (forms == 1) {
            usable = true;
            value = t.forms[lowered][0];
        } else if (forms == 2) {
            fold = t.forms[lowered][0] ^ t.forms[lowered][1];
            usable = (fold & (fold - 1)) == 0;
            value = t.forms[lowered][0] | fold;
        }
    }
};

// Sixteen places of the part at a time, by its first and its last byte: only
// where both fit is a place compared in full. A field takes a few steps of a
// vector compare where a memchr per form or a byte-wise search take many.
bool ContainsFiltered(std::string_view s, std::string_view part, const FoldedByte& first, const FoldedByte& last,
    const CaseTables& t)
{
    namespace stdx = std::experimental;
    using Bytes16 = stdx::fixed_size_simd<unsigned char, 16>;
    const size_t m = part.size();
    if (s.size() < m)
        return false;
    const auto* h = reinterpret_cast<const unsigned char*>(s.data());
    const auto* p = reinterpret_cast<const unsigned char*>(part.data());
    // Candidate starts are 0 to end - 1.
    const size_t end = s.size() - m + 1;
    auto matchesAt = [&](size_t i) { return LoweredEquals(h + i, p, m, t); };
    if (end < 16) {
        for (size_t i = 0; i < end; ++i)
            if ((h[i] | first.fold) == first.value && matchesAt(i))
                return true;
        return false;
    }
    const Bytes16 firstFold(first.fold), firstValue(first.value), lastFold(last.fold), lastValue(last.value);
    // The starts i to i + 15; both loads stay inside the text (the last byte
    // read is h[i + 15 + m - 1]). The last step goes back to end - 16 and may
    // look at some starts twice.
    for (size_t i = 0;; i += 16) {
        i = std::min(i, end - 16);
        const Bytes16 heads(h + i, stdx::element_aligned);
        const Bytes16 tails(h + i + m - 1, stdx::element_aligned);
        const auto fits = ((heads | firstFold) == firstValue) && ((tails | lastFold) == lastValue);
        if (stdx::any_of(fits))
            for (int k = stdx::find_first_set(fits), lastFit = stdx::find_last_set(fits); k <= lastFit; ++k)
                if (fits[k] && matchesAt(i + static_cast<size_t>(k)))
                    return true;
        if (i + 16 >= end)
            return false;
    }
}

// The bytes up to the last 16 that are not all zero (a receipt's zero padding,
// in which no search text can be found), for a length of at least 16.
size_t UsedLength(const char* bytes, size_t length)
{
    namespace stdx = std::experimental;
    using Bytes16 = stdx::fixed_size_simd<unsigned char, 16>;
    while (length >= 16
           && stdx::all_of(Bytes16(reinterpret_cast<const unsigned char*>(bytes) + length - 16, stdx::element_aligned) == 0))
        length -= 16;
    return length;
}

// The search text made ready for every receipt of one search of the list:
// lowered, the bytes its places are looked for by, and the amounts it can be
// found in.
struct PreparedSearch {
    // What it was made from.
    std::string text;
    std::string separator;
    std::string currency;

    // Lowered with MakeLowerText's mapping, and as CString::Find reads a
    // search text: up to its first zero byte.
    std::string part;
    size_t anchor = 0;
    // The part's first and last byte for ContainsFiltered, when both are usable.
    bool filtered = false;
    FoldedByte first;
    FoldedByte last;
    std::optional<CAmountTextPattern> amounts;

    bool Contains(std::string_view field, const CaseTables& t) const
    {
        return filtered ? ContainsFiltered(field, part, first, last, t) : ContainsLowered(field, part, anchor, t);
    }
};

// std::string's == without a library call: the texts compared for every
// receipt are a few bytes long.
bool SameBytes(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// The list asks every stored receipt about the same text, so the last one
// prepared is kept for the next call (per thread, as each may search its own).
const PreparedSearch& PrepareSearch(const CString& text, const CaseTables& t)
{
    thread_local PreparedSearch prepared;
    thread_local bool made = false;
    // The separator never changes; the currency can, with the settings.
    const CString& currency = GetCurrencySymbolRef();
    if (made && SameBytes(prepared.text, text.str()) && SameBytes(prepared.currency, currency.str()))
        return prepared;
    const CString separator = GetDecimalSeparator();
    prepared.text = text.str();
    prepared.separator = separator.str();
    prepared.currency = currency.str();
    prepared.part.assign(text.str(), 0, text.str().find('\0'));
    for (char& c : prepared.part)
        c = static_cast<char>(t.lower[static_cast<unsigned char>(c)]);
    prepared.anchor = ChooseAnchor(prepared.part, t);
    prepared.filtered = false;
    if (!prepared.part.empty()) {
        prepared.first = FoldedByte(static_cast<unsigned char>(prepared.part.front()), t);
        prepared.last = FoldedByte(static_cast<unsigned char>(prepared.part.back()), t);
        prepared.filtered = prepared.first.usable && prepared.last.usable;
    }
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

CTolvane::CTolvane(const CTolvane& other)
    : CVarData(other)
{
    CopyFields(other);
}

CTolvane& CTolvane::operator=(const CTolvane& other)
{
    if (this != &other) {
        CVarData::operator=(other);
        CopyFields(other);
    }
    return *this;
}

void CTolvane::CopyFields(const CTolvane& other)
{
    other.TakeRest();
    m_keptBlock = nullptr;
    m_numberOnly = other.m_numberOnly;
    m_number = other.m_number;
    m_vatRate = other.m_vatRate;
    m_gross = other.m_gross;
    m_date = other.m_date;
    m_payer = other.m_payer;
    m_purpose = other.m_purpose;
    m_place = other.m_place;
    m_notes = other.m_notes;
    m_secondDate = other.m_secondDate;
    m_stampId = other.m_stampId;
    m_title = other.m_title;
}

void CTolvane::LoadRest() const
{
    CVarBuffer buffer(CVarBuffer::load);
    buffer.LoadBlocks(m_keptBlock, 1);
    m_keptBlock = nullptr;
    // Past the fields loaded already, which may have been changed since.
    int skipped = 0;
    CDateValue skippedDate;
    buffer.ExchangeInt(skipped);
    buffer.ExchangeDate(skippedDate);
    buffer.ExchangeInt(skipped);
    buffer.ExchangeInt(skipped);
    // The receipt itself was never const: only its loading was put off.
    const_cast<CTolvane*>(this)->SerializeRest(buffer);
}

void CTolvane::Clear()
{
    m_keptBlock = nullptr;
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
    if (buffer.IsStoring())
        TakeRest();
    else
        m_keptBlock = nullptr;
    buffer.ExchangeInt(m_number);
    if (m_numberOnly && !buffer.IsStoring())
        return;
    buffer.ExchangeDate(m_date);
    buffer.ExchangeInt(m_vatRate);
    buffer.ExchangeInt(m_gross);
    if (!buffer.IsStoring() && buffer.GetKeptBlock()) {
        m_keptBlock = buffer.GetKeptBlock();
        return;
    }
    SerializeRest(buffer);
}

BOOL CTolvane::ReadStoredDate(const BYTE* firstBlock, CDateValue& date)
{
    // The items in front of it as Serialize lists them.
    CVarPeek peek(firstBlock);
    int number = 0;
    return peek.ReadInt(number) && peek.ReadDate(date);
}

bool CTolvane::SkipsInScan(const BYTE* firstBlock, int /*blockCount*/) const
{
    if (!m_scanDateFilter)
        return false;
    CDateValue date;
    return ReadStoredDate(firstBlock, date) && !m_scanDateFilter(date);
}

void CTolvane::SerializeRest(CVarBuffer& buffer)
{
    buffer.ExchangeString(m_payer);
    buffer.ExchangeString(m_purpose);
    buffer.ExchangeString(m_place);
    buffer.ExchangeString(m_notes);
    buffer.ExchangeDate(m_secondDate);
    buffer.ExchangeInt(m_stampId);
    buffer.ExchangeString(m_title);
}

namespace {

void TakeEditedFields(CTolvane& receipt, const ReceiptEditorFields& fields)
{
    receipt.m_number = fields.number;
    receipt.SetPayer(fields.payer);
    receipt.SetPurpose(fields.purpose);
    receipt.SetPlace(fields.place);
    receipt.SetDate(fields.date);
    receipt.m_gross = fields.gross;
    receipt.m_vatRate = fields.vatRate;
    receipt.SetNotes(fields.notes);
    receipt.SetStampId(fields.stampId);
    receipt.SetTitle(fields.title);
}

// After a new receipt was stored with "AUTO" on: the next one starts from it.
void KeepNextDefaults(const CStammdaten& settings, const CTolvane& receipt, LONG titleId)
{
    settings.WriteInt(CStammdaten::kNumber, receipt.m_number < INT_MAX ? receipt.m_number + 1 : receipt.m_number);
    settings.WriteString(CStammdaten::kPlace, receipt.GetPlace());
    settings.WriteInt(CStammdaten::kVatRate, receipt.m_vatRate);
    settings.SetDefaultPurpose(receipt.GetPurpose());
    settings.WriteLong(CStammdaten::kStampId, receipt.GetStampId());
    settings.WriteLong(CStammdaten::kTitleId, titleId);
}

constexpr UINT kPdfNameString = 200;       // "tolvane.pdf"
constexpr UINT kPdfNumberNameString = 205; // "Tolvane%d.pdf"
constexpr UINT kImportPdfFailedMessage = 30150;

// The imported receipt's PDF in the data folder, under a name not yet taken.
CString ImportPdfPath(int number) { return MakeUniquePath(GetDataFilePath(CTolvane::PdfFileName(number))); }

} // namespace

CString CTolvane::PdfFileName(int number)
{
    CString name;
    if (number > 0)
        FormatTranslated(name, kPdfNumberNameString, number);
    else
        LoadTranslatedString(name, kPdfNameString);
    return name;
}

BOOL CTolvane::Edit(CWnd* parent, BOOL useDefaults, const std::function<BOOL(CTolvane&)>& store)
{
    TakeRest();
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

    // Every try stores a copy of the receipt as it came, so that a refused one
    // leaves nothing of itself (an id, a block) in the receipt.
    bool stored = false;
    auto storeEdited = [&](const ReceiptEditorFields& edited) {
        CTolvane candidate(*this);
        TakeEditedFields(candidate, edited);
        if (!store(candidate))
            return false;
        *this = candidate;
        stored = true;
        return true;
    };
    if (store)
        fields.store = storeEdited;

    if (!RunReceiptEditor(fields, parent))
        return FALSE;
    // An editor that closed without storing is stored for here.
    if (store && !stored && !storeEdited(fields))
        return FALSE;
    if (!store)
        TakeEditedFields(*this, fields);

    // Only for a receipt that is stored: a refused one leaves no gap in the numbers.
    if (isNew && settings.GetInt(CStammdaten::kAuto, 1) != 0)
        KeepNextDefaults(settings, *this, fields.titleId);
    return TRUE;
}

BOOL CTolvane::ImportFromFile(const CString& file, CWnd* parent, const std::function<BOOL(CTolvane&)>& store,
                              const PdfWriter& writePdf)
{
    TakeRest();
    CStammdaten settings;

    // The default title goes to the editor as its choice too, so that the
    // defaults kept after the import name it again.
    const LONG titleId = settings.GetLong(CStammdaten::kTitleId, 0);
    CString titleText;
    if (titleId != 0) {
        CTitel title;
        if (title.Load(static_cast<int>(titleId)))
            titleText = title.GetText();
    }
    CTolvane proposal(*this);
    proposal.m_number = settings.GetInt(CStammdaten::kNumber, CStammdaten::kDefaultNumber);
    proposal.MakeNumberUnique();

    ImportValues values;
    values.vatRate = settings.GetVatRate();
    values.gross = m_gross;
    values.purpose = settings.GetDefaultPurpose();
    values.payer = m_payer;
    values.place = settings.GetDefaultPlace();
    values.date = m_date;
    if (!ReadImportFile(file, values))
        return FALSE;

    ReceiptEditorFields fields;
    fields.recordId = 0;
    fields.number = proposal.m_number;
    // The number proposed passes as it is.
    fields.uncheckedNumber = proposal.m_number;
    fields.title = titleText;
    fields.titleId = titleId;
    fields.stampId = static_cast<int>(settings.GetLong(CStammdaten::kStampId, 0));
    fields.payer = values.payer;
    fields.purpose = values.purpose;
    fields.place = values.place;
    fields.date = values.date;
    fields.gross = values.gross;
    fields.vatRate = values.vatRate;
    fields.notes = m_notes;
    if (!RunReceiptEditor(fields, parent))
        return FALSE;

    // The caller learns of a PDF only once it and the receipt exist.
    CTolvane candidate(*this);
    TakeEditedFields(candidate, fields);
    CString pdfPath;
    bool pdfWasThere = false;
    if (values.pdf) {
        pdfPath = ImportPdfPath(candidate.m_number);
        // A file that appeared under that name meanwhile is not this run's to remove.
        pdfWasThere = CFile::Exists(pdfPath);
        if (!writePdf || !writePdf(candidate, pdfPath)) {
            if (!pdfWasThere)
                DeleteFileQuietly(pdfPath);
            ShowMessageBoxId(kImportPdfFailedMessage, MB_ICONEXCLAMATION);
            (void)WriteImportAnswer(file, CString());
            return FALSE;
        }
    }
    if (!(store ? store(candidate) : candidate.Insert())) {
        // The store has said why.
        if (values.pdf) {
            if (!pdfWasThere)
                DeleteFileQuietly(pdfPath);
            (void)WriteImportAnswer(file, CString());
        }
        return FALSE;
    }
    *this = candidate;
    if (settings.GetInt(CStammdaten::kAuto, 1) != 0)
        KeepNextDefaults(settings, *this, fields.titleId);
    // A file that cannot be written again keeps its lines: the caller finds no answer there.
    if (values.pdf)
        (void)WriteImportAnswer(file, pdfPath);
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
    if (m_keptBlock) {
        // Every text lies inside the stored bytes after the amounts: where the
        // search does not find it there, no text has it. Found, the texts are
        // loaded and searched one by one (the bytes between them are no text).
        const char* rest = reinterpret_cast<const char*>(m_keptBlock) + kRestOffset;
        if (search.Contains(std::string_view(rest, UsedLength(rest, CVarBuffer::kPayloadSize - kRestStart)), tables))
            TakeRest();
    }
    if (!m_keptBlock)
        for (const CString* field : {&m_payer, &m_purpose, &m_notes, &m_place, &m_title})
            if (search.Contains(field->str(), tables))
                return TRUE;

    // The amounts as FormatAmount shows them, decided from their digits.
    const CAmountTextPattern& amounts = *search.amounts;
    if (amounts.IsNeverFound())
        return FALSE;
    if (amounts.IsFoundIn(m_gross))
        return TRUE;
    // With a rate of 0 or more, net and VAT are no larger than gross: a gross
    // too small for the text saves working them out.
    if (m_vatRate >= 0 && CAmountTextPattern::Magnitude(m_gross) < amounts.GetSmallestMagnitude())
        return FALSE;
    const int net = NetFromGross(m_gross, m_vatRate);
    if (amounts.IsFoundIn(net))
        return TRUE;
    // Gross minus net in 64 bits: damaged amounts near the int limits must not overflow.
    const long long vat = static_cast<long long>(m_gross) - net;
    const int vatCents = vat > INT_MAX ? INT_MAX : vat < INT_MIN ? INT_MIN : static_cast<int>(vat);
    return amounts.IsFoundIn(vatCents) ? TRUE : FALSE;
}
