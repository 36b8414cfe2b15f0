// The date, amount, number and one-line texts that lists build per row are
// written digit by digit; they must stay byte for byte what the general
// formatting gave. The printf forms below are that reference. The writers that
// put a text into a row's bytes write it into a heap block of exactly the room
// they promise, so that a write beyond it is caught.
#include "foundation/DateValue.h"
#include "foundation/TextHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// What a writer puts into a block of exactly room bytes.
template <class Write>
std::string Written(size_t room, Write write)
{
    // The block has exactly room bytes and no space for a terminator, so the writer must not rely
    // on a trailing zero.
    std::unique_ptr<char[]> block(new char[room]);
    // Each writer returns the number of bytes it wrote, and only that many are read back.
    const size_t length = write(block.get());
    // A length above the room becomes a marker text that no reference can equal, so the assertion
    // fails instead of reading past the block.
    return length <= room ? std::string(block.get(), length) : std::string("<beyond its room>");
}

// Pads to at least three digits, or four with a minus sign, so there are always two decimals and
// at least one digit before the comma. The comma then goes in ahead of the last two digits before
// the tail. For example, 5 with tail " " gives "005 ", and inserting at 4-1-2=1 yields "0,05 ".
CString ReferenceWithSeparator(long long value, const char* tail)
{
    CString text;
    // The width counts the minus sign, so -1 becomes "-001", and the comma at 4-0-2=2 gives
    // "-0,01".
    if (value < 0)
        text.Format("%04lld%s", value, tail);
    else
        text.Format("%03lld%s", value, tail);
    const int tailLength = static_cast<int>(std::char_traits<char>::length(tail));
    text.Insert(text.GetLength() - tailLength - 2, ",");
    return text;
}

// Cents, comma, a blank, then the currency text: 123456 with "EUR" gives "1234,56 EUR".
CString ReferenceAmount(long long cents, const CString& currency)
{
    return ReferenceWithSeparator(cents, " ") + currency;
}

CString ReferenceHundredths(int value, const char* unit)
{
    CString text = ReferenceWithSeparator(value, "");
    // The blank and unit follow only for a non-null, non-empty unit, so -5 with "%" gives "-0,05
    // %" and a null unit gives "-0,05".
    if (unit && *unit) {
        text += ' ';
        text += unit;
    }
    return text;
}

// Codes 1 to 5 pick an order and separator; every other code, negative or above 5, falls back to
// day.month.year.
CString ReferenceFormat(const CDateValue& date, int code)
{
    CString text;
    // An empty date gives empty text under every code.
    if (date.IsEmpty())
        return text;
    // The fields may hold any int. The widths only pad and never cut, so the raw day 7, month -3,
    // year 12345 under code 5 gives "12345--3-07".
    const int d = date.Day(), m = date.GetMonth(), y = date.GetYear();
    switch (code) {
    case 1: text.Format("%02d-%02d-%04d", d, m, y); break;
    case 2: text.Format("%02d/%02d/%04d", d, m, y); break;
    case 3: text.Format("%02d/%02d/%04d", m, d, y); break;
    case 4: text.Format("%02d-%02d-%04d", m, d, y); break;
    case 5: text.Format("%04d-%02d-%02d", y, m, d); break;
    default: text.Format("%02d.%02d.%04d", d, m, y); break;
    }
    return text;
}

// Codes 4 and 5 share the month-day form with a dash, since the short form has no year to lead
// with.
CString ReferenceFormatShort(const CDateValue& date, int code)
{
    CString text;
    if (date.IsEmpty())
        return text;
    const int d = date.Day(), m = date.GetMonth();
    switch (code) {
    case 1: text.Format("%02d-%02d", d, m); break;
    case 2: text.Format("%02d/%02d", d, m); break;
    case 3: text.Format("%02d/%02d", m, d); break;
    case 4:
    case 5: text.Format("%02d-%02d", m, d); break;
    default: text.Format("%02d.%02d", d, m); break;
    }
    return text;
}

// The German form ignores the format code.
CString ReferenceFormatGerman(const CDateValue& date)
{
    CString text;
    if (!date.IsEmpty())
        text.Format("%02d.%02d.%04d", date.Day(), date.GetMonth(), date.GetYear());
    return text;
}

// Carriage returns are dropped and line feeds become blanks, so "\r\n" turns into one blank and a
// lone "\r" vanishes.
CString ReferenceOneLine(const CString& text)
{
    CString line = text;
    line.Remove('\r');
    line.Replace('\n', ' ');
    return line;
}

CString ReferenceInteger(long long value)
{
    CString text;
    text.Format("%lld", value);
    return text;
}

class DirectFormattingTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // m_dateFormat was read when the fixture was built, before the test body changed the
        // global.
        g_DateFormat = m_dateFormat;
        // The tests choose the currency through GetCurrencySymbol, so "EUR" is set again for the
        // tests that expect it.
        GetCurrencySymbol("EUR");
    }

    // Every form of the date under every format code, the codes beyond 0-5 included.
    static void ExpectDateForms(const CDateValue& date)
    {
        // The codes beyond 0-5, including -1, 6 and 100, check the fallback to the dot form.
        for (int code : {-1, 0, 1, 2, 3, 4, 5, 6, 100}) {
            g_DateFormat = code;
            // An ASSERT in this helper returns only from the helper, so each caller checks
            // HasFatalFailure to stop.
            ASSERT_EQ(date.Format(), ReferenceFormat(date, code))
                << code << ": " << date.GetStoredDay() << " " << date.GetMonth() << " " << date.GetYear();
            ASSERT_EQ(date.FormatShort(), ReferenceFormatShort(date, code))
                << code << ": " << date.GetStoredDay() << " " << date.GetMonth() << " " << date.GetYear();
            ASSERT_EQ(date.FormatGerman(), ReferenceFormatGerman(date))
                << code << ": " << date.GetStoredDay() << " " << date.GetMonth() << " " << date.GetYear();
            // FormatTo gets exactly kFormatRoom bytes; the reference is compared as std::string.
            ASSERT_EQ(Written(CDateValue::kFormatRoom, [&](char* out) { return date.FormatTo(out); }),
                      ReferenceFormat(date, code).str())
                << code << ": " << date.GetStoredDay() << " " << date.GetMonth() << " " << date.GetYear();
        }
    }

    static void ExpectAmounts(long long value)
    {
        ASSERT_EQ(FormatAmount(value), ReferenceAmount(value, GetCurrencySymbolRef())) << value;
        ASSERT_EQ(FormatInteger(value), ReferenceInteger(value)) << value;
        // AmountTextRoom is asked again on each call, so the room follows the currency set at that
        // moment.
        ASSERT_EQ(Written(AmountTextRoom(), [&](char* out) { return WriteAmount(out, value); }),
                  ReferenceAmount(value, GetCurrencySymbolRef()).str())
            << value;
        ASSERT_EQ(Written(kIntegerRoom, [&](char* out) { return WriteInteger(out, value); }),
                  ReferenceInteger(value).str())
            << value;
        // FormatHundredths takes an int, so only values inside int range are compared.
        if (value >= INT_MIN && value <= INT_MAX) {
            const int v = static_cast<int>(value);
            // A null unit, an empty unit, a short unit and a long unit cover each branch of the
            // blank-and-unit rule.
            for (const char* unit : {static_cast<const char*>(nullptr), "", "%", "Prozent vom Hundert und mehr"})
                ASSERT_EQ(FormatHundredths(v, unit), ReferenceHundredths(v, unit)) << v << " " << (unit ? unit : "-");
        }
    }

    static void ExpectOneLine(const std::string& text)
    {
        // The CString is built with an explicit length so embedded zero bytes stay in the text.
        CString line(text.data(), static_cast<int>(text.size()));
        MakeOneLine(line);
        // Both sides are compared as std::string so zero bytes and everything after them count.
        ASSERT_EQ(line.str(), ReferenceOneLine(CString(text.data(), static_cast<int>(text.size()))).str())
            << testing::PrintToString(text);
    }

private:
    int m_dateFormat = g_DateFormat;
};

TEST_F(DirectFormattingTest, KnownTextsOfDatesAmountsAndLines)
{
    const CDateValue christmas(24, 12, 2024);
    const struct {
        int code;
        const char* full;
        const char* shortForm;
    } dates[] = {
        {0, "24.12.2024", "24.12"}, {1, "24-12-2024", "24-12"}, {2, "24/12/2024", "24/12"},
        {3, "12/24/2024", "12/24"}, {4, "12-24-2024", "12-24"}, {5, "2024-12-24", "12-24"},
        {9, "24.12.2024", "24.12"},
    };
    for (const auto& d : dates) {
        // Code 9 checks that an unknown code prints like code 0.
        g_DateFormat = d.code;
        EXPECT_EQ(christmas.Format(), d.full) << d.code;
        EXPECT_EQ(christmas.FormatShort(), d.shortForm) << d.code;
        EXPECT_EQ(christmas.FormatGerman(), "24.12.2024") << d.code;
        EXPECT_EQ(CDateValue().Format(), "") << d.code;
    }
    g_DateFormat = 5;
    EXPECT_EQ(CDateValue(5, 3, 7).Format(), "2007-03-05");
    CDateValue raw;
    // SetRaw stores the fields as given, so a negative month is printed with its sign.
    raw.SetRaw(7, -3, 12345);
    EXPECT_EQ(raw.Format(), "12345--3-07");

    EXPECT_EQ(FormatAmount(123456), "1234,56 EUR");
    EXPECT_EQ(FormatAmount(-1), "-0,01 EUR");
    EXPECT_EQ(FormatHundredths(-5, "%"), "-0,05 %");
    EXPECT_EQ(FormatInteger(LLONG_MIN), "-9223372036854775808");
    EXPECT_EQ(FormatInteger(0), "0");

    // The byte 0xE4 passes through unchanged. "\r\n" and the final "\n" each become a blank, and
    // the lone "\r" is dropped.
    CString line("Miete\r\nM\xE4rz\rApril\n");
    MakeOneLine(line);
    EXPECT_EQ(line, "Miete M\xE4rzApril ");
}

TEST_F(DirectFormattingTest, DatesOfEveryFieldRangeMatchTheGeneralFormatting)
{
    // The 16 days, 14 months and 23 years make 5152 raw dates, each checked under 9 codes; they
    // include the padding edges at 9/10, 99/100 and 999/1000, and the int limits.
    const int days[] = {INT_MIN, -1, 0, 1, 5, 9, 10, 28, 29, 30, 31, 32, 99, 100, 1000, INT_MAX};
    const int months[] = {INT_MIN, -10, -1, 0, 1, 2, 4, 9, 10, 12, 13, 99, 100, INT_MAX};
    const int years[] = {INT_MIN, -1000, -1, 0, 1, 7, 9, 10, 49, 50, 99, 100, 999, 1000, 1900, 1999, 2000, 2024, 2100,
                         9999, 10000, 123456, INT_MAX};
    for (int day : days)
        for (int month : months)
            for (int year : years) {
                CDateValue date;
                date.SetRaw(day, month, year);
                ExpectDateForms(date);
                // The loops stop at the first fatal failure so one fault does not repeat thousands
                // of times.
                if (HasFatalFailure())
                    return;
            }
    // Every date the calendar keeps.
    for (int year : {0, 1, 50, 99, 1800, 1951, 2023, 2024, 2100})
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= 31; ++day) {
                // Day runs to 31 in every month, whatever the constructor makes of the days a
                // month lacks.
                ExpectDateForms(CDateValue(day, month, year));
                if (HasFatalFailure())
                    return;
            }
}

TEST_F(DirectFormattingTest, RandomDatesMatchTheGeneralFormatting)
{
    // A fixed seed keeps each run on the same dates.
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> any(INT_MIN, INT_MAX);
    std::uniform_int_distribution<int> near(-120, 12000);
    for (int i = 0; i < 20000; ++i) {
        CDateValue date;
        // About one field in four comes from the whole int range; the rest come from -120 to
        // 12000, where most real dates lie.
        auto pick = [&] { return random() % 4 == 0 ? any(random) : near(random); };
        date.SetRaw(pick(), pick(), pick());
        ExpectDateForms(date);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(DirectFormattingTest, AmountsAndNumbersMatchTheGeneralFormatting)
{
    std::vector<long long> values = {0, INT_MAX, INT_MIN, static_cast<long long>(INT_MAX) + 1,
                                     static_cast<long long>(INT_MIN) - 1, LLONG_MAX, LLONG_MIN, LLONG_MIN + 1,
                                     LLONG_MAX - 1};
    // For each power of ten up to 10^18, the values around it and 5p cover every digit count with
    // both signs. The bound p <= LLONG_MAX / 10 keeps p * 10 from overflowing.
    for (long long p = 1; p <= LLONG_MAX / 10; p *= 10)
        for (long long v : {p - 1, p, p + 1, 5 * p})
            for (long long sign : {1, -1})
                values.push_back(sign * v);
    std::mt19937_64 random(4711);
    for (int i = 0; i < 20000; ++i) {
        const unsigned long long bits = random();
        // Magnitudes of every digit count, the sign at random.
        const long long magnitude = static_cast<long long>((bits >> 1) >> (random() % 63));
        values.push_back(random() % 2 ? -magnitude : magnitude);
    }
    // An empty currency and a long one with a 0xE4 byte test that the room and the text follow the
    // currency.
    for (const char* currency : {"EUR", "", "CHF", "Schweizer Franken (\xE4lter)"}) {
        GetCurrencySymbol(currency);
        for (long long v : values) {
            ExpectAmounts(v);
            if (HasFatalFailure())
                return;
        }
    }
}

TEST_F(DirectFormattingTest, OneLineTextsMatchDroppingCrAndTurningLfIntoBlanks)
{
    const std::string texts[] = {
        "", "a", "Miete", "\r", "\n", "\r\n", "\n\r", "\r\n\r\n", "a\r\nb", "a\nb", "a\rb", "a\n", "a\r",
        "a\r\n", "\r\na", "\n\na", "a\n\rb", std::string("a\0\nb\0", 6), std::string("\0\r", 2),
        std::string(40, 'x') + "\r\n" + std::string(40, 'y'),
    };
    for (const std::string& text : texts) {
        ExpectOneLine(text);
        if (HasFatalFailure())
            return;
    }
    std::mt19937 random(1217);
    const char alphabet[] = {'a', 'Z', ' ', '\r', '\n', '\0', '\xE4', '\t'};
    for (int i = 0; i < 20000; ++i) {
        // The lengths run from 0 to 69, so empty texts are included.
        std::string text(random() % 70, ' ');
        for (char& c : text)
            c = alphabet[random() % sizeof(alphabet)];
        ExpectOneLine(text);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(DirectFormattingTest, OneLineLeavesATextWithoutBreaksWhereItIs)
{
    CString text(std::string(200, 'q').c_str());
    const char* const before = text.GetString();
    MakeOneLine(text);
    // An unchanged buffer pointer shows that a text without breaks is neither copied nor
    // reallocated.
    EXPECT_EQ(text.GetString(), before);
    EXPECT_EQ(text.GetLength(), 200);
}

} // namespace
