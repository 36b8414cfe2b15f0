// The build's check of the templates against the skinner's table: the resource
// compiler, run as the build runs it, refuses a button whose marker has no
// control yet.
#include "platform/core/File.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One marker the skinner builds, one still pending, and a pending CheckBox slot; the cases show a
// pending marker fails only on a push button whose id is not IDC_STATIC and whose caption begins
// with it, in any letter case.
const char kTable[] = "// test table\n"
                      "SKIN_MARKER(\"<text>\", MakeTextLabel)\n"
                      "SKIN_MARKER_PENDING(\"<tab>\")\n"
                      "SKIN_SLOT_PENDING(CheckBox)\n";

// Wraps the controls into a one-dialog script that also defines IDC_TABS; the fixed head lines are
// what the expected "script.rc:7" and ":8" positions rely on.
std::string Dialog(const std::string& controls)
{
    return "#define IDC_TABS 1001\n"
           "31999 DIALOGEX 0, 0, 100, 60\n"
           "CAPTION \"Probe\"\n"
           "FONT 8, \"MS Shell Dlg\"\n"
           "BEGIN\n"
           "    DEFPUSHBUTTON \"OK\", IDOK, 10, 40, 40, 14\n" +
           controls + "END\n"; // the controls start on line 7
}

void Write(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Single quotes for the shell, with no escaping inside: the test asserts its folder holds no quote
// character, so every path stays one argument.
std::string Quoted(const std::string& s) { return "'" + s + "'"; }

struct Outcome {
    int status;
    std::string errors;
};

// The compiler with the arguments, its error output collected.
Outcome Compile(const TempFolder& dir, const std::vector<std::string>& args)
{
    // Runs rcc from the test executable's folder through the shell, with standard error written to
    // errors.txt and read back; the status is what std::system returns, nonzero on failure.
    const std::string rcc = Platform::GetExecutableFolder().str() + "rcc";
    std::string command = Quoted(rcc);
    for (const std::string& a : args)
        command += " " + Quoted(a);
    command += " 2> " + Quoted(dir.File("errors.txt"));
    // A newline would end the shell command early, so no argument may hold one.
    for (char c : command)
        EXPECT_NE(c, '\n');
    const int status = std::system(command.c_str());
    return {status, Read(dir.File("errors.txt"))};
}

TEST(SkinMarkerCheck, AButtonWithAMarkerNotBuiltFailsTheBuild)
{
    TempFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    ASSERT_EQ(dir.Path().find('\''), std::string::npos);
    ASSERT_TRUE(std::filesystem::exists(Platform::GetExecutableFolder().str() + "rcc"));
    Write(dir.File("table.def"), kTable);
    struct Case {
        const char* name;
        std::string controls;
        bool fails;
        const char* where; // the start of the error line
    } cases[] = {
        {"PendingMarker", "    PUSHBUTTON \"<tab>Eins|Zwei\", IDC_TABS, 10, 10, 80, 14\n", true, "script.rc:7: error:"},
        {"PendingMarkerInCapitals",
         "    LTEXT \"davor\", IDC_STATIC, 0, 0, 10, 8\n"
         "    CONTROL \"<TAB>Eins\", 1002, \"button\", BS_PUSHBUTTON, 10, 10, 80, 14\n",
         true, "script.rc:8: error:"},
        {"BuiltMarker", "    CONTROL \"<text>Hallo\", 1002, \"Button\", BS_PUSHBUTTON, 10, 10, 80, 14\n", false, ""},
        {"CheckBoxGoesByItsStyle", "    AUTOCHECKBOX \"<tab>Kasten\", 1002, 10, 10, 80, 10\n", false, ""},
        {"IdMinusOneIsLeftAlone", "    CONTROL \"<tab>Eins\", IDC_STATIC, \"Button\", BS_PUSHBUTTON, 10, 10, 80, 14\n",
         false, ""},
        {"StaticsHaveNoMarkers", "    LTEXT \"<tab>Eins\", IDC_STATIC, 10, 10, 80, 8\n", false, ""},
        {"MarkerNotAtTheStart", "    PUSHBUTTON \"Eins <tab>\", 1002, 10, 10, 80, 14\n", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(dir.File("script.rc"), Dialog(c.controls));
        // Removed first so the existence checks show what this run wrote, not an earlier case.
        std::filesystem::remove(dir.File("out.cpp"));
        Outcome run = Compile(dir, {"--skin-markers", dir.File("table.def"), dir.File("script.rc"), dir.File("out.cpp")});
        EXPECT_EQ(run.status != 0, c.fails) << run.errors;
        if (c.fails) {
            // dir.File makes the expected start the full script path, so the error must name the
            // file with its folder and the control's line; it must also name the marker in lower
            // case, even for the capitals case.
            EXPECT_NE(run.errors.find(dir.File(c.where)), std::string::npos) << run.errors;
            EXPECT_NE(run.errors.find("<tab>"), std::string::npos) << run.errors;
            // A failing check leaves no output file behind.
            EXPECT_FALSE(std::filesystem::exists(dir.File("out.cpp")));
        } else {
            EXPECT_TRUE(std::filesystem::exists(dir.File("out.cpp")));
        }
        // Without the table nothing is checked.
        EXPECT_EQ(Compile(dir, {dir.File("script.rc"), dir.File("out.cpp")}).status, 0);
    }
}

// The error names the included file and the line inside it, not the script given on the command
// line.
TEST(SkinMarkerCheck, AnIncludedScriptIsNamedInTheError)
{
    TempFolder dir;
    Write(dir.File("table.def"), kTable);
    Write(dir.File("main.rc"), "// the program's script\n#include \"tabs.rc\"\n");
    Write(dir.File("tabs.rc"), Dialog("    PUSHBUTTON \"<tab>Eins\", IDC_TABS, 10, 10, 80, 14\n"));
    Outcome run = Compile(dir, {"--skin-markers", dir.File("table.def"), dir.File("main.rc"), dir.File("out.cpp")});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.errors.find(dir.File("tabs.rc:7: error:")), std::string::npos) << run.errors;
}

// A table that is missing, or that holds no SKIN_MARKER at all, fails even for a script without
// markers, and the error names the table's path.
TEST(SkinMarkerCheck, ATableThatCannotBeReadFailsTheBuild)
{
    TempFolder dir;
    Write(dir.File("script.rc"), Dialog(""));
    Write(dir.File("empty.def"), "// nothing\nSKIN_SLOT_PENDING(CheckBox)\n");
    struct Case {
        const char* name;
        std::string table;
    } cases[] = {{"Missing", dir.File("missing.def")}, {"WithoutMarkers", dir.File("empty.def")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome run = Compile(dir, {"--skin-markers", c.table, dir.File("script.rc"), dir.File("out.cpp")});
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.errors.find(c.table), std::string::npos) << run.errors;
    }
}

// The project's own table reads as the build reads it.
TEST(SkinMarkerCheck, TheProjectTableAcceptsItsBuiltMarkers)
{
    TempFolder dir;
    // The test data folder lies in tests/ of the source tree.
    const std::string table =
        (std::filesystem::path(TEST_DATA_DIR) / "../../ui/skin/SkinMarkers.def").lexically_normal().string();
    // Both markers in this script must be built in the project's table, or the compile fails.
    Write(dir.File("script.rc"),
          Dialog("    CONTROL \"<text>Hallo\", 1002, \"Button\", BS_PUSHBUTTON, 10, 10, 80, 14\n"
                 "    CONTROL \"<head>Titel\", 1003, \"Button\", BS_PUSHBUTTON, 10, 10, 80, 14\n"));
    Outcome run = Compile(dir, {"--skin-markers", table, dir.File("script.rc"), dir.File("out.cpp")});
    EXPECT_EQ(run.status, 0) << run.errors;
}

} // namespace
