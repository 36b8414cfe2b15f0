/*
 * Checks ParseCommandLine against a table: each row names a case and gives the arguments with the
 * expected version flag, import flag, import file and base folder. The rows cover option names in
 * any case, matched only as whole words or before a colon, file and folder names keeping their
 * case, and import names that come quoted, in the next argument, or split over several unquoted
 * arguments rejoined with blanks until the next option.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, OptionsAreWholeArgumentsOrPrefixesInAnyCaseAndNamesKeepTheirCase)
{
    // Expected values for a row; an empty importFile or base means the parser leaves that field
    // empty.
    const struct {
        const char* name;
        std::vector<CString> args;
        bool version;
        bool import;
        const char* importFile;
        const char* base;
    } rows[] = {
        {"nothing", {}, false, false, "", ""},
        {"version", {"/version"}, true, false, "", ""},
        {"version in capitals", {"/VERSION"}, true, false, "", ""},
        {"a path holding /version is no option", {"/home/anna/version/x"}, false, false, "", ""},
        {"/versions is another word", {"/versions"}, false, false, "", ""},
        {"import keeps the file's case", {"/import:/home/anna/Imp/Q.txt"}, false, true, "/home/anna/Imp/Q.txt", ""},
        {"import option in any case", {"/IMPORT:/tmp/A.txt"}, false, true, "/tmp/A.txt", ""},
        {"import without a colon", {"/import"}, false, true, "", ""},
        {"import with nothing after the colon", {"/import:"}, false, true, "", ""},
        {"quotes and blanks after the colon", {"/import: \"/tmp/My File.txt\""}, false, true, "/tmp/My File.txt", ""},
        {"the name as the next argument", {"/import:", "/tmp/My File.txt"}, false, true, "/tmp/My File.txt", ""},
        {"a blank after the colon, then the name", {"/import: ", "\"/tmp/Q.txt\""}, false, true, "/tmp/Q.txt", ""},
        {"an option after the colon is no name", {"/import:", "/base:/srv/b"}, false, true, "", "/srv/b"},
        {"an unquoted name with blanks arrives in pieces", {"/import:/home/a", "b.txt"}, false, true, "/home/a b.txt", ""},
        {"its pieces end at the next option", {"/import:/home/Von", "Kasse/B", "1.txt", "/base:/srv/b"}, false, true,
         "/home/Von Kasse/B 1.txt", "/srv/b"},
        {"a quoted name ends at its quote", {"/import:\"/tmp/a b.txt\"", "rest"}, false, true, "/tmp/a b.txt", ""},
        {"one trailing backslash goes", {"/import:C:\\imp\\"}, false, true, "C:\\imp", ""},
        {"version and import", {"/import:/tmp/a", "/version"}, true, true, "/tmp/a", ""},
        {"base folder", {"/base:/srv/Beleg Daten"}, false, false, "", "/srv/Beleg Daten"},
        {"base folder in capitals", {"/BASE:rel/Folder"}, false, false, "", "rel/Folder"},
    };
    // SCOPED_TRACE puts the row's name on every failure inside the loop, and EXPECT rather than
    // ASSERT lets one row report all four fields and the later rows still run.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const CommandLine line = ParseCommandLine(row.args);
        EXPECT_EQ(line.version, row.version);
        EXPECT_EQ(line.import, row.import);
        EXPECT_EQ(line.importFile, row.importFile);
        EXPECT_EQ(line.baseFolder, row.base);
    }
}
