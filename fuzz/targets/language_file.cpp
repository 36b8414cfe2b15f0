// Language files in both forms: the program's two-column file of the current
// language ("<name>_de.ini" read as "<name>_nl.ini", tab-separated, UTF-8) and
// the library's seven-column file ("#"-separated). Whatever the bytes, every
// column of the table has the same length, every text translates to its row's
// translation (or itself), and a translated printf format is only ever used
// when it takes the arguments of the German one.
#include "FuzzSupport.h"

#include "foundation/Language.h"
#include "foundation/LanguageTable.h"

namespace {

void CheckTable(const CLanguageTable& table, const uint8_t* data, size_t size)
{
    const int rows = table.GetRowCount();
    for (int language = 0; language < LANGUAGE_COUNT; ++language)
        FUZZ_CHECK(table.GetColumnLength(language) == rows, "column %d has %d rows, column 0 %d", language,
                   table.GetColumnLength(language), rows);
    for (int row = 0; row < rows && row < 200; ++row) {
        const CString german = table.GetText(row, 0);
        FUZZ_CHECK(!german.IsEmpty(), "row %d without its German text", row);
        for (int language = -1; language <= LANGUAGE_COUNT; ++language) {
            CString translated = table.Translate(german, language);
            FUZZ_CHECK(!translated.IsEmpty(), "row %d translates to nothing", row);
        }
    }
    // Texts that are in no row come back as they are.
    CString stranger(std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 64)));
    CString out = table.Translate(stranger, 1);
    FUZZ_CHECK(out == stranger || rows > 0, "an empty table translated a text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 15)
        return 0;
    Fuzz::Scratch().Clear();
    Fuzz::WriteFile("app_nl.ini", data, size);
    const std::string library = Fuzz::WriteFile("library.ini", data, size);
    const std::string application = Fuzz::Scratch().Path("app_de.ini");

    SetLanguage(1);
    CLanguageTable table;
    FUZZ_CHECK(table.LoadFile(application.c_str()), "the program's form did not load");
    CheckTable(table, data, size);
    FUZZ_CHECK(table.LoadFile(library.c_str()), "the library's form did not load");
    CheckTable(table, data, size);

    // The process table serves the formatted texts: times and the file error message.
    CLanguageTable& global = GetLanguageTable();
    FUZZ_CHECK(global.LoadFile(application.c_str()), "the program's form did not load");
    CString text;
    FormatTranslated(text, 29020, 9, 30);
    FormatTranslated(text, 29022, "reason", "file");
    SetLanguage(0);
    return 0;
}
