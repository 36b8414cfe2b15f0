// Dates as a user types them, under every date format code: a text that parses
// gives a valid date, and that date kept the settings store's way (FormatGerman)
// reads back as the same date. The first byte chooses the format code.
#include "FuzzSupport.h"

#include "foundation/DateValue.h"

#include "platform/core/System.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 256)
        return 0;
    // A fixed day, so that a finding reproduces on another day.
    static const bool clock = [] {
        Platform::SetLocalTimeOverride([] {
            SYSTEMTIME st;
            st.wYear = 2024;
            st.wMonth = 2;
            st.wDay = 29;
            return st;
        });
        return true;
    }();
    (void)clock;

    const int codes[] = {0, 1, 2, 3, 4, 5, 6, -1};
    g_DateFormat = codes[data[0] % 8];
    const CString text(std::string(reinterpret_cast<const char*>(data + 1), size - 1));

    struct Parser {
        const char* name;
        BOOL (CDateValue::*parse)(const CString&);
    };
    const Parser parsers[] = {
        {"Parse", &CDateValue::Parse},
        {"ParseOtherFormat", &CDateValue::ParseOtherFormat},
        {"ParseDotted", &CDateValue::ParseDotted},
        {"ParseIso", &CDateValue::ParseIso},
    };
    for (const Parser& p : parsers) {
        CDateValue date;
        if (!(date.*p.parse)(text))
            continue;
        FUZZ_CHECK(date.IsValid(), "%s (format %d) of '%s' gives an invalid date", p.name, g_DateFormat, text.GetString());
        if (date.IsEmpty())
            continue;
        const CString stored = date.FormatGerman();
        CDateValue back;
        FUZZ_CHECK(back.ParseDotted(stored), "%s (format %d) of '%s' gives %s, which does not read back", p.name,
                   g_DateFormat, text.GetString(), stored.GetString());
        FUZZ_CHECK(back == date, "%s (format %d) of '%s' gives %s, which reads back as %s", p.name, g_DateFormat,
                   text.GetString(), stored.GetString(), back.FormatGerman().GetString());
        // Every text form of the date comes out.
        (void)date.Format();
        (void)date.FormatShort();
        (void)date.FormatLong();
        (void)date.ToNumber();
        CDateValue packed;
        packed.FromPacked(date.ToPacked());
        FUZZ_CHECK(packed == date, "%s of '%s' does not survive packing", p.name, text.GetString());
    }
    g_DateFormat = 0;
    return 0;
}
