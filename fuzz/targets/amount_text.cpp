// Numbers typed or stored as text, and the amounts made of them: the leading
// number of a text (TextToInt) saturates like a reference reading, the number at
// the end of a name (GetTrailingNumber) is found behind any text, the settings
// store's typed values read back as written and take any text, net, gross and
// the amount in words work for every amount, and the receipt search's matcher of
// a typed text in an amount says what the amount's text says.
#include "FuzzSupport.h"

#include "records/AmountText.h"
#include "records/Amounts.h"

#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/TextHelpers.h"
#include "foundation/ZalStammdaten.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstdint>

namespace {

// Blanks, a sign and decimal digits, cut to the int range.
int ReferenceTextToInt(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    int64_t value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (s[i] - '0'), int64_t(1) << 40);
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

std::string DataFolderFile()
{
    static bool once = [] { return chdir(Fuzz::Scratch().Path("").c_str()) == 0; }();
    (void)once;
    std::filesystem::create_directories(GetDataFilePath("").str());
    return GetDataFilePath("data.ini").str();
}

// The matcher against the text itself, for a few amounts near the number.
void CheckSearch(const std::string& typed, int number)
{
    const CAmountTextPattern pattern(typed, ",", "EUR");
    auto clamp = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); };
    const int amounts[] = {number, number / 10, number / 100, clamp(-int64_t(number)), clamp(int64_t(number) + 1),
                           0, 5, -5, INT_MIN, INT_MAX};
    for (int cents : amounts) {
        std::string text;
        FormatAmountTo(text, cents, ",", "EUR");
        const bool found = text.find(typed) != std::string::npos;
        FUZZ_CHECK(pattern.IsFoundIn(cents) == found, "'%s' in %s: matcher says %d", typed.c_str(), text.c_str(),
                   pattern.IsFoundIn(cents) ? 1 : 0);
        FUZZ_CHECK(!found || !pattern.IsNeverFound(), "'%s' is in %s, but never found", typed.c_str(), text.c_str());
        FUZZ_CHECK(!found || CAmountTextPattern::Magnitude(cents) >= pattern.GetSmallestMagnitude(),
                   "'%s' is in %s, below the smallest magnitude", typed.c_str(), text.c_str());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 512)
        return 0;
    FuzzedDataProvider input(data, size);
    const int rate = input.ConsumeIntegralInRange<int>(-20000, 20000);
    const int language = input.ConsumeIntegralInRange<int>(0, LANGUAGE_COUNT - 1);
    const uint32_t suffix = input.ConsumeIntegralInRange<uint32_t>(0, 999999999);
    const bool viaSettings = input.ConsumeBool();
    const std::string raw = input.ConsumeRemainingBytesAsString();
    const std::string text = raw.substr(0, raw.find('\0'));

    const int number = TextToInt(text.c_str());
    FUZZ_CHECK(number == ReferenceTextToInt(text), "TextToInt('%s') = %d, expected %d", text.c_str(), number,
               ReferenceTextToInt(text));
    (void)GetTrailingNumber(CString(text));

    // "<any name> <number>": the number comes back, whatever the name ends in.
    std::string name = text;
    while (!name.empty() && ((name.back() >= '0' && name.back() <= '9') || name.back() == ' '))
        name.pop_back();
    const std::string numbered = name + " " + std::to_string(suffix);
    FUZZ_CHECK(GetTrailingNumber(CString(numbered)) == static_cast<int>(suffix), "GetTrailingNumber('%s') = %d",
               numbered.c_str(), GetTrailingNumber(CString(numbered)));

    if (viaSettings) {
        Fuzz::Scratch().Clear();
        DataFolderFile();
        CZalStammdaten settings;
        settings.WriteInt("Int", number);
        FUZZ_CHECK(settings.GetInt("Int", 0) == number, "WriteInt(%d) reads back %d", number, settings.GetInt("Int", 0));
        settings.WriteLong("Long", number);
        FUZZ_CHECK(settings.GetLong("Long", 0) == number, "WriteLong(%d) reads back %d", number, settings.GetLong("Long", 0));
        if (settings.WriteString("Text", text.c_str())) {
            (void)settings.GetInt("Text", 5);
            (void)settings.GetLong("Text", 5);
        }
    }

    // What a user searches for: the text as typed, and a piece of an amount's own text.
    CheckSearch(text, number);
    std::string own;
    FormatAmountTo(own, number, ",", "EUR");
    FUZZ_CHECK(CString(own) == FormatAmount(number), "FormatAmountTo(%d) = '%s', FormatAmount '%s'", number,
               own.c_str(), FormatAmount(number).GetString());
    CheckSearch(own.substr(static_cast<size_t>(rate & 0xFF) % own.size(), suffix % 7), number);

    SetLanguage(language);
    (void)FormatAmount(number);
    (void)FormatHundredths(number, "%");
    (void)AmountInWords(number);
    (void)NumberInWords(number % 1000);
    const int gross = GrossFromNet(number, rate);
    const int net = NetFromGross(gross, rate);
    // Away from the edges of the int range, net to gross and back is the net again.
    if (rate >= 0 && rate <= 10000 && number > -100000000 && number < 100000000)
        FUZZ_CHECK(net >= number - 1 && net <= number + 1, "net %d at rate %d gives gross %d and net %d", number, rate,
                   gross, net);
    (void)NetFromGross(number, rate);
    SetLanguage(0);
    return 0;
}
