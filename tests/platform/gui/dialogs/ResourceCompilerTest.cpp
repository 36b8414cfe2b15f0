/*
 * Runs the build's resource compiler, rcc, as a child process on small scripts and checks its exit
 * code and messages. Broken scripts must fail with a stated reason, and a good one must compile.
 * The last test reads the resources compiled into the test program itself through Resources: a
 * dialog template with the defaults each control statement implies, a string, a bitmap and a menu.
 * Compile writes the script into a temporary folder, finds rcc beside the running test binary, and
 * captures everything it prints.
 */
#include "platform/gui/WindowTestSupport.h"

#include "platform/gui/GuiTestSupport.h"
#include "platform/core/Resources.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace wintest;

namespace {

// Runs the build's resource compiler on a script; the exit code and what it said.
struct Compiled {
    // The exit code of rcc, or -1 when it could not be started or did not exit normally.
    int code;
    std::string output;
};

// Every call overwrites t.rc and t_resources.cpp in the same folder, so one folder serves any
// number of cases one after another.
Compiled Compile(const guitest::TempFolder& dir, const std::string& script)
{
    std::ofstream(dir.File("t.rc"), std::ios::binary) << script;
    // /proc/self/exe is the running test binary on Linux, so rcc is looked for in the same build
    // folder.
    std::filesystem::path rcc = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "rcc";
    // Paths are quoted for the shell, and "2>&1" puts the compiler's error output into what is
    // read back.
    std::string cmd = "'" + rcc.string() + "' '" + dir.File("t.rc") + "' '" + dir.File("t_resources.cpp") + "' 2>&1";
    Compiled c{-1, ""};
    FILE* f = ::popen(cmd.c_str(), "r");
    if (f == nullptr)
        return c;
    char buf[512];
    while (std::fgets(buf, sizeof buf, f))
        c.output += buf;
    int status = ::pclose(f);
    // WEXITSTATUS is valid only after a normal exit, hence -1 for a child ended by a signal.
    c.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return c;
}

// A dialog with id 1 that is opened but not closed; each case appends its controls and, where
// wanted, END.
const char* kDialogHead = "1 DIALOGEX 0, 0, 100, 50\nSTYLE WS_POPUP\nBEGIN\n";

// Each broken script must end rcc with exit code 1 and a message containing the reason.
// DuplicateDialog repeats the whole dialog with id 1. MissingEnd leaves the dialog open at the end
// of the file. MenuWithoutCommand gives a MENUITEM without its comma and command id.
TEST(ResourceCompiler, BrokenTemplatesFailTheBuildWithTheReason)
{
    struct Case {
        const char* name;
        std::string script;
        const char* reason;
    } cases[] = {
        {"DuplicateControlId", std::string(kDialogHead) + "PUSHBUTTON \"a\", 5, 0,0,10,10\nPUSHBUTTON \"b\", 5, 0,20,10,10\nEND\n",
         "duplicate control id 5"},
        {"UnknownStyleName", std::string(kDialogHead) + "CONTROL \"a\", 5, \"Button\", BS_NOSUCH, 0,0,10,10\nEND\n",
         "unknown name BS_NOSUCH"},
        {"ControlIdOutOfRange", std::string(kDialogHead) + "LTEXT \"a\", 70000, 0,0,10,10\nEND\n", "control id out of range"},
        {"MissingEnd", std::string(kDialogHead) + "LTEXT \"a\", 1, 0,0,10,10\n", "missing END"},
        {"MissingCoordinate", std::string(kDialogHead) + "LTEXT \"a\", 1, 0,0,10\nEND\n", "expected ','"},
        {"UnknownControlStatement", std::string(kDialogHead) + "SLIDER \"a\", 1, 0,0,10,10\nEND\n", "unknown control statement"},
        {"DuplicateDialog", std::string(kDialogHead) + "END\n" + kDialogHead + "END\n", "duplicate dialog id 1"},
        {"TextOutside1252", "STRINGTABLE\nBEGIN\n1, \"\xE2\x82\xAC ok \xE2\x98\x83\"\nEND\n", "outside Windows-1252"},
        {"MissingBitmap", "3 BITMAP \"nowhere.bmp\"\n", "cannot open bitmap"},
        {"MenuWithoutCommand", "2 MENU\nBEGIN\nPOPUP \"x\"\nBEGIN\nMENUITEM \"a\"\nEND\nEND\n", "expected ','"},
        {"UnknownStatement", "4 TOOLBAR 16, 15\n", "unknown resource statement TOOLBAR"},
    };
    guitest::TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Compiled r = Compile(dir, c.script);
        // Exit code 1 exactly: a crash would give -1 from Compile and fail here.
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.output.find(c.reason), std::string::npos) << r.output;
    }
}

TEST(ResourceCompiler, AGoodScriptCompiles)
{
    guitest::TempFolder dir;
    // The control id is an expression using a #define, and both style lists clear a bit with NOT.
    Compiled r = Compile(dir, "#define IDC_X 10\n1 DIALOGEX 0,0,10,10\nSTYLE WS_POPUP | NOT WS_VISIBLE\nBEGIN\n"
                              "CONTROL \"\", IDC_X + 1, \"Edit\", WS_TABSTOP | NOT WS_VISIBLE, 0,0,5,5, WS_EX_CLIENTEDGE\nEND\n");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir.File("t_resources.cpp")));
}

// IDD_TEST is compiled into the program. Its font, its ten controls, and the window class and
// style that each statement gives by default are read back. Index 0 must also carry IDC_STATIC as
// its id.
TEST(ResourceCompiler, TheTestTemplateCarriesTheStatementsDefaults)
{
    const Resources::DialogTemplate* t = Resources::FindDialog(IDD_TEST);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pointSize, 8);
    EXPECT_STREQ(t->faceName, "MS Shell Dlg");
    ASSERT_EQ(t->count, 10u);
    struct Expect {
        size_t index;
        const char* cls;
        DWORD style;
    } expected[] = {
        {0, "Static", WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT},
        {1, "Edit", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
        {2, "Button", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
        {4, "Button", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW},
        {8, "Button", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.index);
        EXPECT_STREQ(t->items[e.index].className, e.cls);
        EXPECT_EQ(t->items[e.index].style, e.style);
    }
    EXPECT_EQ(t->items[0].id, IDC_STATIC);
    // The literal is split because a hexadecimal escape would otherwise also consume the following
    // "f", which is a hex digit.
    EXPECT_STREQ(Resources::FindString(9100), "Pr\xFC" "ftext");
    EXPECT_NE(Resources::FindString(138), nullptr); // the program's own table is still there
    const Resources::BitmapResource* b = Resources::FindBitmap(IDB_TEST);
    ASSERT_NE(b, nullptr);
    // A BMP file begins with the byte 'B', so the stored data is the file as read.
    EXPECT_EQ(b->data[0], 'B');
    const Resources::MenuTemplate* m = Resources::FindMenu(IDR_TEST_MENU);
    ASSERT_NE(m, nullptr);
    // Menu items are stored as one flat array, with nesting given by "level": item 0 opens a
    // popup, item 2 is a separator and item 3 sits one level down.
    ASSERT_EQ(m->count, 5u);
    EXPECT_EQ(m->items[0].flags & MF_POPUP, MF_POPUP);
    EXPECT_EQ(m->items[2].flags, MF_SEPARATOR);
    EXPECT_EQ(m->items[3].level, 1);
}

} // namespace
