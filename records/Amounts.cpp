/*
 * Derives gross and net cents from a rate in hundredths of a percent, and writes the whole units
 * of an amount out in words in four languages. The words come from a table of translated strings
 * loaded by id. NumberInWordsFor builds 1..999 from a hundreds word and RestInWords for the part
 * below 100. AmountInWords splits the units into millions, thousands and rest, and joins the
 * groups that are not empty with the language's joiner. The language is read from the global
 * setting on every call, and all rounding goes half away from zero.
 */
#include "records/Amounts.h"

#include "foundation/Language.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The languages the word rules know; every other language setting is written as German.
enum class Tongue { German, English, French, Spanish };

// String ids of the word table.
constexpr UINT kNumberBase = 137;     // + 1..20
constexpr UINT kTensBase = 157;       // + 1..9
constexpr UINT kUnitBase = 166;       // + 1..9, inside compounds and before "hundert"
constexpr UINT kAnd = 176;
constexpr UINT kHundred = 177;
constexpr UINT kOneMillion = 178;
constexpr UINT kMillions = 179;
constexpr UINT kThousand = 180;
constexpr UINT kOneBeforeNoun = 181;
constexpr UINT kSpanishTwentiesBase = 190; // + 21..29
constexpr UINT kSpanishHundredsBase = 219; // + 1..9

// Settings 2, 3 and 4 pick English, French and Spanish; every other value, including an unknown
// one, gives German.
Tongue CurrentTongue()
{
    switch (g_CurrentLanguage) {
    case 2:
        return Tongue::English;
    case 3:
        return Tongue::French;
    case 4:
        return Tongue::Spanish;
    default:
        return Tongue::German;
    }
}

// A failed load gives an empty word, so a missing table entry drops out of the text instead of
// stopping it.
CString Word(UINT id)
{
    CString s;
    if (!LoadTranslatedString(s, id))
        s.Empty();
    return s;
}

// The range check keeps an index inside its own table: Number(21) gives empty rather than loading
// id 158, which is kTensBase + 1.
CString WordInRange(UINT base, int n, int low, int high)
{
    return n >= low && n <= high ? Word(base + static_cast<UINT>(n)) : CString();
}

CString Number(int n) { return WordInRange(kNumberBase, n, 1, 20); }
CString Tens(int n) { return WordInRange(kTensBase, n, 1, 9); }
CString Unit(int n) { return WordInRange(kUnitBase, n, 1, 9); }

// "veintiuno" before a noun loses its "o" and takes the stress mark: "veintiún".
CString SpanishTwentyOneBeforeNoun()
{
    // Only a stored form ending in "uno" is shortened; any other form is returned as it is.
    CString w = Word(kSpanishTwentiesBase + 21);
    if (w.Right(3) == "uno")
        w = w.Left(w.GetLength() - 3) + "\xFAn";
    return w;
}

// The rest below 100. beforeNoun: the number is followed by "tausend" or
// "millionen", where a final one takes its short form in German and Spanish.
CString RestInWords(int rest, Tongue tongue, bool beforeNoun)
{
    // Zero gives empty, so 300 or 5000 gets no trailing rest word.
    if (rest <= 0)
        return CString();
    // For 47: tens 4, unit 7.
    const int tens = rest / 10;
    const int unit = rest % 10;
    switch (tongue) {
    case Tongue::German:
        if (rest == 1 && beforeNoun)
            return Word(kOneBeforeNoun);
        if (rest <= 20)
            return Number(rest);
        // German puts the unit first with the "and" word between: 47 is Unit(7) + and + Tens(4),
        // while a round 40 is Tens(4) alone.
        return (unit > 0 ? Unit(unit) + Word(kAnd) : CString()) + Tens(tens);
    case Tongue::English:
        if (rest <= 20)
            return Number(rest);
        // English: 47 is Tens(4) + "-" + Unit(7).
        return Tens(tens) + (unit > 0 ? "-" + Unit(unit) : CString());
    case Tongue::French:
        if (rest <= 20)
            return Number(rest);
        // French 71..79 are sixty plus 11..19: 71 is Tens(6) "-" and "-" Number(11), 75 is Tens(6)
        // "-" Number(15); 91..99 are Tens(8) "-" Number(11..19), while 80..89 go through the
        // general case.
        if (rest >= 71 && rest <= 79)
            return Tens(6) + "-" + (rest == 71 ? Word(kAnd) + "-" : CString()) + Number(rest - 60);
        if (rest >= 91)
            return Tens(8) + "-" + Number(rest - 80);
        {
            CString s = Tens(tens);
            // Only 21, 31, 41, 51 and 61 take "-and" before the one; 81 gets a plain hyphen, and
            // 71 was handled above.
            if (unit == 1 && rest <= 71)
                s += "-" + Word(kAnd);
            if (unit > 0)
                s += "-" + Unit(unit);
            return s;
        }
    case Tongue::Spanish:
        if (beforeNoun && rest == 1)
            return Word(kOneBeforeNoun);
        if (rest <= 20)
            return Number(rest);
        // 21..29 each have a word of their own; before a noun 21 takes its short form.
        if (rest <= 29)
            return beforeNoun && rest == 21 ? SpanishTwentyOneBeforeNoun() : Word(kSpanishTwentiesBase + static_cast<UINT>(rest));
        if (unit == 0)
            return Tens(tens);
        // 31..99 that are not round: tens, and, unit, with blanks; before a noun a final one takes
        // its short form.
        return Tens(tens) + " " + Word(kAnd) + " " + (beforeNoun && unit == 1 ? Word(kOneBeforeNoun) : Number(unit));
    }
    return CString();
}

CString NumberInWordsFor(int n, Tongue tongue, bool beforeNoun)
{
    // Outside 1..999 the result is empty, which AppendGroup then leaves out.
    if (n <= 0 || n > 999)
        return CString();
    const int hundreds = n / 100;
    const CString rest = RestInWords(n % 100, tongue, beforeNoun);
    if (hundreds == 0)
        return rest;
    switch (tongue) {
    case Tongue::German:
        // German writes it solid: 347 is Unit(3) + hundred + rest, with no blanks.
        return Unit(hundreds) + Word(kHundred) + rest;
    case Tongue::English:
        return Unit(hundreds) + " " + Word(kHundred) + (rest.IsEmpty() ? CString() : " " + rest);
    case Tongue::French:
        // French uses the hundred word alone for 100..199; for 200 and up, the unit and a hyphen
        // come first.
        return (hundreds > 1 ? Unit(hundreds) + "-" : CString()) + Word(kHundred) + (rest.IsEmpty() ? CString() : "-" + rest);
    case Tongue::Spanish:
        // Exactly 100 is the plain hundred word; 101..199 and all other hundreds take their word
        // from the Spanish hundreds table.
        if (n == 100)
            return Word(kHundred);
        return Word(kSpanishHundredsBase + static_cast<UINT>(hundreds)) + (rest.IsEmpty() ? CString() : " " + rest);
    }
    return CString();
}

// Appends a group, putting the joiner only between groups that are not empty.
void AppendGroup(CString& text, const CString& group, const char* joiner)
{
    if (group.IsEmpty())
        return;
    if (!text.IsEmpty())
        text += joiner;
    text += group;
}

// The millions or thousands group: the one alone has its own form, any other
// count is the number before the noun, with the language's separator.
CString CountedGroup(int count, Tongue tongue, const CString& one, UINT noun, const char* separator)
{
    // A count of zero gives empty, so the whole group disappears.
    if (count <= 0)
        return CString();
    if (count == 1)
        return one;
    // German 21 thousand: NumberInWordsFor(21, German, true) gives the short one inside it, then
    // the empty separator and the thousand word.
    return NumberInWordsFor(count, tongue, true) + separator + Word(noun);
}

int RoundedToInt(double value)
{
    // Half away from zero: 2.5 gives 3 and -2.5 gives -3; results beyond int are clamped.
    double rounded = value >= 0 ? std::floor(value + 0.5) : std::ceil(value - 0.5);
    if (rounded >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (rounded <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(rounded);
}

} // namespace

// gross = net * (100 + rate / 100) / 100; net 1000 at rate 1900 (19 %) gives 119 * 1000 / 100 =
// 1190.
std::int64_t GrossFromNetUncut(int netCents, int rate)
{
    // Int inputs give at most about 4.6e14 cents, well inside the 64 bits.
    const double gross = ((rate / 100.0 + 100.0) * netCents) / 100.0;
    return static_cast<std::int64_t>(gross >= 0 ? std::floor(gross + 0.5) : std::ceil(gross - 0.5));
}

int GrossFromNet(int netCents, int rate)
{
    return static_cast<int>(std::clamp<std::int64_t>(GrossFromNetUncut(netCents, rate), INT_MIN, INT_MAX));
}

// net = gross * 100 / (100 + rate / 100); gross 1190 at rate 1900 gives 119000 / 119 = 1000.
int NetFromGross(int grossCents, int rate)
{
    const double divisor = rate / 100.0 + 100.0;
    // At -100 % there is no net that the rate could turn into this gross.
    if (divisor == 0.0)
        return grossCents;
    return RoundedToInt((grossCents * 100.0) / divisor);
}

CString NumberInWords(int n)
{
    return NumberInWordsFor(n, CurrentTongue(), false);
}

CString AmountInWords(int cents)
{
    // Cents are cut toward zero: 199 cents is 1 unit, and 99 cents or any negative amount gives
    // "/".
    const int units = cents / 100;
    if (units <= 0)
        return "/";
    const Tongue tongue = CurrentTongue();
    if (units < 1000)
        return NumberInWordsFor(units, tongue, false);

    // With int cents the units stay below 21474837, so millions is at most 21; 1234567 units
    // splits into 1, 234 and 567.
    const int millions = (units / 1000000) % 1000;
    const int thousands = (units / 1000) % 1000;
    const int rest = units % 1000;

    const char* separator = " ";
    const char* joiner = " ";
    CString oneThousand = Word(kThousand);
    // separator goes between a count and its noun, joiner between groups; German writes everything
    // solid, French uses hyphens, and English and Spanish use blanks.
    switch (tongue) {
    case Tongue::German:
        separator = "";
        joiner = "";
        oneThousand = Word(kOneBeforeNoun) + Word(kThousand);
        break;
    case Tongue::English:
        oneThousand = Word(kOneBeforeNoun) + " " + Word(kThousand);
        break;
    case Tongue::French:
        separator = "-";
        joiner = "-";
        break;
    case Tongue::Spanish:
        break;
    }

    CString text;
    // A group of zero adds nothing, so 2000005 units gives the millions group and the rest with
    // one joiner between them.
    AppendGroup(text, CountedGroup(millions, tongue, Word(kOneMillion), kMillions, separator), joiner);
    AppendGroup(text, CountedGroup(thousands, tongue, oneThousand, kThousand, separator), joiner);
    AppendGroup(text, NumberInWordsFor(rest, tongue, false), joiner);
    return text;
}
