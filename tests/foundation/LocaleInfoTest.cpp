/*
 * Checks how CLocaleInfo turns the platform's date pattern and ISO language code into a language
 * index and a date-format index. Each case installs a locale override, reads it into a fresh
 * object and compares the return value and both indexes. The override is removed at the end so
 * later tests see the real locale again.
 */
#include "foundation/LocaleInfo.h"

#include "platform/core/System.h"

#include <gtest/gtest.h>

namespace {

struct LocaleCase {
    const char* pattern;
    const char* iso;
    BOOL read;
    int language;
    int dateFormat;
};

// Language codes match regardless of case, so "EN" gives the same 2 as "en"; an empty code leaves
// language 0.
const LocaleCase kCases[] = {
    {"dd.MM.yyyy", "de", TRUE, 0, 0},
    {"M/d/yyyy", "en", TRUE, 2, 3},
    {"MM-dd-yyyy", "EN", TRUE, 2, 4},
    {"M.d.yyyy", "nl", TRUE, 1, 0},
    {"yyyy-MM-dd", "pl", TRUE, 6, 5},
    {"Y/m/d", "fr", TRUE, 3, 5},
    {"dd-MM-yyyy", "es", TRUE, 4, 1},
    {"dd/MM/yyyy", "it", TRUE, 5, 2},
    {"d/M-y", "pt", TRUE, 0, 2}, // "/" wins over "-"
    {"d M y", "", TRUE, 0, 0},
    {"d.M", "fr", TRUE, 3, 0},   // three characters are enough
    {"dM", "fr", FALSE, 0, 0},   // too short: nothing is taken
    {"", "en", FALSE, 0, 0},
};

TEST(LocaleInfoTest, ReadsLanguageAndDateFormatFromTheLocale)
{
    for (const LocaleCase& c : kCases) {
        CString pattern = c.pattern;
        CString iso = c.iso;
        Platform::SetLocaleOverride([pattern] { return pattern; }, [iso] { return iso; });
        // A fresh object per case, so no value carries over from the previous pattern.
        CLocaleInfo info;
        EXPECT_EQ(info.ReadSystemLocale(), c.read) << c.pattern;
        EXPECT_EQ(info.GetLanguage(), c.language) << c.pattern << " " << c.iso;
        EXPECT_EQ(info.GetDateFormat(), c.dateFormat) << c.pattern;
    }
    Platform::SetLocaleOverride(nullptr, nullptr);
}

} // namespace
