// Resource compiler for the program's small resource-script language (a subset
// of the Windows .rc syntax). The script is UTF-8; texts are stored as
// Windows-1252 so the program loads them as its own 8-bit strings.
//
//   #define IDC_NAME 1001                       (numbers or expressions of known names)
//   STRINGTABLE BEGIN 29001, "Januar" END
//   24682 DIALOGEX 0, 0, 200, 80
//   STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION
//   CAPTION "Title"
//   FONT 8, "MS Shell Dlg", 400, 0, 0x1
//   BEGIN
//       CONTROL "text", id, "Button", BS_PUSHBUTTON | WS_TABSTOP, x, y, cx, cy[, exstyle]
//       LTEXT / RTEXT / CTEXT / PUSHBUTTON / DEFPUSHBUTTON / GROUPBOX / CHECKBOX /
//       AUTOCHECKBOX / RADIOBUTTON / AUTORADIOBUTTON "text", id, x, y, cx, cy[, style[, exstyle]]
//       EDITTEXT / COMBOBOX / LISTBOX id, x, y, cx, cy[, style[, exstyle]]
//   END
//   100 MENU BEGIN POPUP "&File" BEGIN MENUITEM "&Open", 101  MENUITEM SEPARATOR END END
//   300 BITMAP "file.bmp"                       (path relative to the script; bytes embedded)
//   128 ICON "file.png"                         (a PNG picture; the lowest id is the program's icon)
//   #include "other.rc"                         (a script beside this one, read in its place)
//
// With --skin-markers <file> (the dialog skinner's table, ui/skin/SkinMarkers.def)
// a "Button" control whose caption begins with a marker whose control is not built
// yet fails the build: the skinner would leave it a plain button.
//
// Strings use the .rc escapes: "" for a quote, \n, \t, \\ and \" .
// Any error (bad id, duplicate id, unknown name, unmappable character, a broken
// template) fails the build.
//
// The output named "res_resources.cpp" is the program's own table; any other
// output registers its table at start-up (a test's script), so link it whole.
#include "platform/core/CodePage.h"
#include "platform/gui/kernel/WinTypes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::map<std::string, long long>& KnownNames()
{
    static const std::map<std::string, long long> names = {
#define N(x) {#x, static_cast<long long>(x)}
        N(IDOK), N(IDCANCEL), N(IDABORT), N(IDRETRY), N(IDIGNORE), N(IDYES), N(IDNO), N(IDC_STATIC),
        N(WS_OVERLAPPED), N(WS_POPUP), N(WS_CHILD), N(WS_MINIMIZE), N(WS_VISIBLE), N(WS_DISABLED),
        N(WS_CLIPSIBLINGS), N(WS_CLIPCHILDREN), N(WS_MAXIMIZE), N(WS_CAPTION), N(WS_BORDER), N(WS_DLGFRAME),
        N(WS_VSCROLL), N(WS_HSCROLL), N(WS_SYSMENU), N(WS_THICKFRAME), N(WS_GROUP), N(WS_TABSTOP),
        N(WS_MINIMIZEBOX), N(WS_MAXIMIZEBOX), N(WS_OVERLAPPEDWINDOW), N(WS_POPUPWINDOW),
        N(WS_EX_DLGMODALFRAME), N(WS_EX_TOPMOST), N(WS_EX_TRANSPARENT), N(WS_EX_TOOLWINDOW),
        N(WS_EX_WINDOWEDGE), N(WS_EX_CLIENTEDGE), N(WS_EX_CONTROLPARENT), N(WS_EX_STATICEDGE), N(WS_EX_LAYERED),
        N(DS_SETFONT), N(DS_MODALFRAME), N(DS_FIXEDSYS), N(DS_CENTER), N(DS_SHELLFONT), N(DS_3DLOOK),
        N(BS_PUSHBUTTON), N(BS_DEFPUSHBUTTON), N(BS_CHECKBOX), N(BS_AUTOCHECKBOX), N(BS_RADIOBUTTON),
        N(BS_3STATE), N(BS_AUTO3STATE), N(BS_GROUPBOX), N(BS_AUTORADIOBUTTON), N(BS_OWNERDRAW),
        N(BS_LEFTTEXT), N(BS_BITMAP), N(BS_LEFT), N(BS_RIGHT), N(BS_CENTER), N(BS_MULTILINE), N(BS_NOTIFY),
        N(BS_FLAT),
        N(SS_LEFT), N(SS_CENTER), N(SS_RIGHT), N(SS_ICON), N(SS_BLACKRECT), N(SS_GRAYRECT), N(SS_WHITERECT),
        N(SS_BLACKFRAME), N(SS_GRAYFRAME), N(SS_WHITEFRAME), N(SS_SIMPLE), N(SS_LEFTNOWORDWRAP),
        N(SS_OWNERDRAW), N(SS_BITMAP), N(SS_ETCHEDHORZ), N(SS_ETCHEDVERT), N(SS_ETCHEDFRAME), N(SS_NOPREFIX),
        N(SS_NOTIFY), N(SS_CENTERIMAGE), N(SS_SUNKEN),
        N(ES_LEFT), N(ES_CENTER), N(ES_RIGHT), N(ES_MULTILINE), N(ES_UPPERCASE), N(ES_LOWERCASE),
        N(ES_PASSWORD), N(ES_AUTOVSCROLL), N(ES_AUTOHSCROLL), N(ES_NOHIDESEL), N(ES_READONLY),
        N(ES_WANTRETURN), N(ES_NUMBER),
        N(CBS_SIMPLE), N(CBS_DROPDOWN), N(CBS_DROPDOWNLIST), N(CBS_OWNERDRAWFIXED), N(CBS_OWNERDRAWVARIABLE),
        N(CBS_AUTOHSCROLL), N(CBS_SORT), N(CBS_HASSTRINGS), N(CBS_NOINTEGRALHEIGHT),
        N(LBS_NOTIFY), N(LBS_SORT), N(LBS_OWNERDRAWFIXED), N(LBS_HASSTRINGS), N(LBS_MULTIPLESEL),
        N(LBS_NOINTEGRALHEIGHT), N(LBS_EXTENDEDSEL), N(LBS_STANDARD),
        N(LVS_ICON), N(LVS_REPORT), N(LVS_SMALLICON), N(LVS_LIST), N(LVS_SINGLESEL), N(LVS_SHOWSELALWAYS),
        N(LVS_NOSORTHEADER), N(LVS_OWNERDRAWFIXED), N(LVS_NOCOLUMNHEADER),
        N(SBS_HORZ), N(SBS_VERT), N(PBS_SMOOTH), N(PBS_VERTICAL), N(MCS_NOTODAY),
        N(MF_STRING), N(MF_GRAYED), N(MF_DISABLED), N(MF_CHECKED), N(MF_POPUP), N(MF_MENUBARBREAK),
        N(MF_MENUBREAK), N(MF_OWNERDRAW), N(MF_SEPARATOR),
#undef N
    };
    return names;
}

struct Parser {
    std::string text;
    size_t pos = 0;
    int line = 1;
    std::string file;
    std::map<std::string, long long> defines;
    // The scripts that include the one being read, with where to go on in them.
    struct Outer {
        std::string text;
        size_t pos;
        int line;
        std::string file;
    };
    std::vector<Outer> outer;

    [[noreturn]] void Fail(const std::string& why)
    {
        std::cerr << file << ":" << line << ": error: " << why << "\n";
        std::exit(1);
    }

    void Directive()
    {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string d = text.substr(pos, end - pos);
        pos = end;
        std::istringstream in(d);
        std::string hash, name, rest;
        in >> hash;
        if (hash == "#include") {
            std::string name;
            in >> name;
            if (name.size() > 5 && name.front() == '"' && name.back() == '"' && name.ends_with(".rc\""))
                Include(name.substr(1, name.size() - 2));
            return; // an #include of a header is ignored
        }
        if (hash != "#define")
            return; // other preprocessor lines are ignored
        in >> name;
        std::getline(in, rest);
        Parser sub;
        sub.text = rest;
        sub.file = file;
        sub.line = line;
        sub.defines = defines;
        if (name.empty() || sub.AtEnd())
            Fail("#define needs a name and a value");
        long long v = sub.Expression();
        if (!sub.AtEnd())
            Fail("unexpected text after #define " + name);
        defines[name] = v;
    }

    void Include(const std::string& name)
    {
        std::filesystem::path path = std::filesystem::path(file).parent_path() / name;
        for (const Outer& o : outer)
            if (o.file == path.string())
                Fail("script includes itself: " + name);
        std::ifstream in(path, std::ios::binary);
        if (!in)
            Fail("cannot open " + path.string());
        std::stringstream ss;
        ss << in.rdbuf();
        outer.push_back({std::move(text), pos, line, file});
        text = ss.str();
        pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
        line = 1;
        file = path.string();
    }

    void SkipSpace()
    {
        for (;;) {
            while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) {
                if (text[pos] == '\n')
                    ++line;
                ++pos;
            }
            if (pos >= text.size() && !outer.empty()) {
                // The end of an included script: back to the one that included it.
                Outer o = std::move(outer.back());
                outer.pop_back();
                text = std::move(o.text);
                pos = o.pos;
                line = o.line;
                file = std::move(o.file);
                continue;
            }
            if (text.compare(pos, 2, "//") == 0) {
                while (pos < text.size() && text[pos] != '\n')
                    ++pos;
                continue;
            }
            if (text.compare(pos, 2, "/*") == 0) {
                size_t e = text.find("*/", pos + 2);
                if (e == std::string::npos)
                    Fail("unterminated comment");
                for (size_t i = pos; i < e; ++i)
                    if (text[i] == '\n')
                        ++line;
                pos = e + 2;
                continue;
            }
            if (pos < text.size() && text[pos] == '#') {
                Directive();
                continue;
            }
            break;
        }
    }

    bool AtEnd()
    {
        SkipSpace();
        return pos >= text.size();
    }

    bool IsWordChar(char c) const { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

    std::string Word()
    {
        SkipSpace();
        size_t start = pos;
        while (pos < text.size() && IsWordChar(text[pos]))
            ++pos;
        if (start == pos)
            Fail("expected a word");
        return text.substr(start, pos - start);
    }

    std::string PeekWord()
    {
        // Space and directives are passed for good: an #include switches scripts.
        SkipSpace();
        size_t p = pos;
        int l = line;
        size_t start = pos;
        while (pos < text.size() && IsWordChar(text[pos]))
            ++pos;
        std::string w = text.substr(start, pos - start);
        pos = p;
        line = l;
        return w;
    }

    bool Peek(char c)
    {
        SkipSpace();
        return pos < text.size() && text[pos] == c;
    }

    void Expect(char c)
    {
        if (!Peek(c))
            Fail(std::string("expected '") + c + "'");
        ++pos;
    }

    bool Accept(char c)
    {
        if (!Peek(c))
            return false;
        ++pos;
        return true;
    }

    long long Term()
    {
        SkipSpace();
        if (Accept('(')) {
            long long v = Expression();
            Expect(')');
            return v;
        }
        if (Accept('-'))
            return -Term();
        if (Accept('~'))
            return ~Term();
        if (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
            std::string w = Word();
            if (!w.empty() && (w.back() == 'L' || w.back() == 'l'))
                w.pop_back();
            size_t used = 0;
            long long v = 0;
            try {
                v = std::stoll(w, &used, 0);
            } catch (...) {
                Fail("bad number " + w);
            }
            if (used != w.size())
                Fail("bad number " + w);
            return v;
        }
        std::string w = Word();
        if (auto it = defines.find(w); it != defines.end())
            return it->second;
        if (auto it = KnownNames().find(w); it != KnownNames().end())
            return it->second;
        Fail("unknown name " + w);
    }

    // a | b | NOT c | d + e: NOT removes the bits from what is on its left.
    long long Expression()
    {
        long long v = 0;
        bool first = true;
        for (;;) {
            bool negate = false;
            if (PeekWord() == "NOT") {
                Word();
                negate = true;
            }
            long long t = Term();
            if (negate)
                v &= ~t;
            else if (first)
                v = t;
            else
                v |= t;
            first = false;
            if (Accept('|'))
                continue;
            if (Accept('+')) {
                v += Term();
                if (Accept('|'))
                    continue;
            }
            break;
        }
        return v;
    }

    std::string String()
    {
        SkipSpace();
        if (pos >= text.size() || text[pos] != '"')
            Fail("expected a string");
        ++pos;
        std::string out;
        for (;;) {
            if (pos >= text.size() || text[pos] == '\n')
                Fail("unterminated string");
            char c = text[pos++];
            if (c == '"') {
                if (pos < text.size() && text[pos] == '"') {
                    out += '"';
                    ++pos;
                    continue;
                }
                break;
            }
            if (c == '\\' && pos < text.size()) {
                char e = text[pos++];
                switch (e) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case '\\': out += '\\'; break;
                case '"': out += '"'; break;
                default: Fail(std::string("unknown escape \\") + e);
                }
                continue;
            }
            out += c;
        }
        return out;
    }

    std::string ToAnsi(const std::string& utf8)
    {
        std::u16string wide = CodePage::Utf8ToUtf16(utf8);
        std::string out;
        for (char16_t u : wide) {
            int b = CodePage::CodePointToAnsi(u);
            if (b == 0 && u != 0)
                Fail("character outside Windows-1252 in a text");
            out += static_cast<char>(b);
        }
        return out;
    }

    void Begin()
    {
        if (Accept('{'))
            return;
        if (Word() != "BEGIN")
            Fail("expected BEGIN");
    }

    bool AtBlockEnd()
    {
        if (Peek('}')) {
            ++pos;
            return true;
        }
        if (PeekWord() == "END") {
            Word();
            return true;
        }
        if (AtEnd())
            Fail("missing END");
        return false;
    }

    int Id(long long lo, long long hi, const char* what)
    {
        long long v = Expression();
        if (v < lo || v > hi)
            Fail(std::string(what) + " out of range: " + std::to_string(v));
        return static_cast<int>(v);
    }
};

std::string CppLiteral(const std::string& s)
{
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F && c != '?') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
    }
    return out + "\"";
}

struct Item {
    std::string text;
    int id = -1;
    std::string cls;
    unsigned long style = 0;
    unsigned long exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string file; // where the statement stands
    int line = 0;
};

struct Dialog {
    unsigned id = 0;
    unsigned long style = 0, exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    int pointSize = 0;
    std::string face;
    int weight = 0, italic = 0, charset = 1;
    std::vector<Item> items;
};

struct MenuEntry {
    std::string text;
    bool separator = false;
    unsigned id = 0;
    unsigned flags = 0;
    int level = 0;
};

struct Menu {
    unsigned id = 0;
    std::vector<MenuEntry> items;
};

struct Bitmap {
    unsigned id = 0;
    std::vector<unsigned char> bytes;
};

struct ShortForm {
    const char* word;
    bool hasText;
    const char* cls;
    unsigned long style;
};

const ShortForm kShortForms[] = {
    {"LTEXT", true, "Static", SS_LEFT | WS_GROUP},
    {"RTEXT", true, "Static", SS_RIGHT | WS_GROUP},
    {"CTEXT", true, "Static", SS_CENTER | WS_GROUP},
    {"PUSHBUTTON", true, "Button", BS_PUSHBUTTON | WS_TABSTOP},
    {"DEFPUSHBUTTON", true, "Button", BS_DEFPUSHBUTTON | WS_TABSTOP},
    {"GROUPBOX", true, "Button", BS_GROUPBOX},
    {"CHECKBOX", true, "Button", BS_CHECKBOX | WS_TABSTOP},
    {"AUTOCHECKBOX", true, "Button", BS_AUTOCHECKBOX | WS_TABSTOP},
    {"RADIOBUTTON", true, "Button", BS_RADIOBUTTON},
    {"AUTORADIOBUTTON", true, "Button", BS_AUTORADIOBUTTON},
    {"EDITTEXT", false, "Edit", ES_LEFT | WS_BORDER | WS_TABSTOP},
    {"COMBOBOX", false, "ComboBox", CBS_SIMPLE | WS_TABSTOP},
    {"LISTBOX", false, "ListBox", LBS_NOTIFY | WS_BORDER},
};

void Rect(Parser& p, Item& it)
{
    it.x = p.Id(-32768, 32767, "x");
    p.Expect(',');
    it.y = p.Id(-32768, 32767, "y");
    p.Expect(',');
    it.cx = p.Id(0, 32767, "width");
    p.Expect(',');
    it.cy = p.Id(0, 32767, "height");
}

// A style added to the statement's defaults; NOT removes default bits.
unsigned long StyleOnto(Parser& p, unsigned long style)
{
    do {
        if (p.PeekWord() == "NOT") {
            p.Word();
            style &= ~static_cast<unsigned long>(p.Term());
        } else {
            style |= static_cast<unsigned long>(p.Term());
        }
    } while (p.Accept('|'));
    return style;
}

Item ParseControl(Parser& p, const std::string& kw)
{
    Item it;
    if (kw == "CONTROL") {
        it.text = p.Peek('"') ? p.ToAnsi(p.String()) : std::to_string(p.Id(0, 65535, "resource id"));
        p.Expect(',');
        it.id = p.Id(-1, 65535, "control id");
        p.Expect(',');
        it.cls = p.String();
        p.Expect(',');
        // Like the system's compiler: a child, visible unless the style says NOT WS_VISIBLE.
        it.style = StyleOnto(p, WS_CHILD | WS_VISIBLE);
        p.Expect(',');
        Rect(p, it);
        if (p.Accept(','))
            it.exStyle = static_cast<unsigned long>(p.Expression());
        return it;
    }
    for (const ShortForm& f : kShortForms) {
        if (kw != f.word)
            continue;
        if (f.hasText) {
            it.text = p.ToAnsi(p.String());
            p.Expect(',');
        }
        it.id = p.Id(-1, 65535, "control id");
        p.Expect(',');
        it.cls = f.cls;
        it.style = f.style | WS_CHILD | WS_VISIBLE;
        Rect(p, it);
        if (p.Accept(',')) {
            it.style = StyleOnto(p, it.style);
            if (p.Accept(','))
                it.exStyle = static_cast<unsigned long>(p.Expression());
        }
        return it;
    }
    p.Fail("unknown control statement " + kw);
}

Dialog ParseDialog(Parser& p, unsigned id)
{
    Dialog d;
    d.id = id;
    d.x = p.Id(-32768, 32767, "x");
    p.Expect(',');
    d.y = p.Id(-32768, 32767, "y");
    p.Expect(',');
    d.cx = p.Id(0, 32767, "width");
    p.Expect(',');
    d.cy = p.Id(0, 32767, "height");
    if (p.Accept(','))
        p.Expression(); // help id
    d.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
    for (;;) {
        std::string w = p.PeekWord();
        if (w == "STYLE") {
            p.Word();
            d.style = static_cast<unsigned long>(p.Expression());
        } else if (w == "EXSTYLE") {
            p.Word();
            d.exStyle = static_cast<unsigned long>(p.Expression());
        } else if (w == "CAPTION") {
            p.Word();
            d.caption = p.ToAnsi(p.String());
            d.style |= WS_CAPTION;
        } else if (w == "FONT") {
            p.Word();
            d.pointSize = p.Id(1, 200, "font size");
            p.Expect(',');
            d.face = p.ToAnsi(p.String());
            if (d.face.empty())
                p.Fail("empty font face");
            if (p.Accept(',')) {
                d.weight = p.Id(0, 1000, "font weight");
                if (p.Accept(',')) {
                    d.italic = p.Id(0, 1, "italic flag");
                    if (p.Accept(','))
                        d.charset = p.Id(0, 255, "character set");
                }
            }
            d.style |= DS_SETFONT;
        } else if (w == "LANGUAGE" || w == "CHARACTERISTICS" || w == "VERSION") {
            p.Word();
            p.Expression();
            if (p.Accept(','))
                p.Expression();
        } else {
            break;
        }
    }
    p.Begin();
    std::set<int> ids;
    while (!p.AtBlockEnd()) {
        int line = p.line;
        std::string file = p.file;
        Item it = ParseControl(p, p.Word());
        it.file = file;
        it.line = line;
        if (it.id != -1 && !ids.insert(it.id).second) {
            p.line = line;
            p.Fail("duplicate control id " + std::to_string(it.id) + " in dialog " + std::to_string(id));
        }
        if (it.cls.empty())
            p.Fail("empty window class");
        d.items.push_back(std::move(it));
    }
    return d;
}

void ParseMenuBlock(Parser& p, Menu& m, int level)
{
    p.Begin();
    while (!p.AtBlockEnd()) {
        std::string w = p.Word();
        MenuEntry e;
        e.level = level;
        if (w == "MENUITEM") {
            if (p.PeekWord() == "SEPARATOR") {
                p.Word();
                e.separator = true;
                e.flags = MF_SEPARATOR;
                m.items.push_back(e);
                continue;
            }
            e.text = p.ToAnsi(p.String());
            if (e.text.empty() && !p.Peek(',')) {
                e.separator = true;
                e.flags = MF_SEPARATOR;
                m.items.push_back(e);
                continue;
            }
            p.Expect(',');
            e.id = static_cast<unsigned>(p.Id(0, 65535, "menu command id"));
            while (p.Accept(',')) {
                std::string opt = p.PeekWord();
                if (opt == "GRAYED") { p.Word(); e.flags |= MF_GRAYED; }
                else if (opt == "INACTIVE") { p.Word(); e.flags |= MF_DISABLED; }
                else if (opt == "CHECKED") { p.Word(); e.flags |= MF_CHECKED; }
                else if (opt == "MENUBREAK") { p.Word(); e.flags |= MF_MENUBREAK; }
                else if (opt == "MENUBARBREAK") { p.Word(); e.flags |= MF_MENUBARBREAK; }
                else e.flags |= static_cast<unsigned>(p.Expression());
            }
            m.items.push_back(e);
        } else if (w == "POPUP") {
            e.text = p.ToAnsi(p.String());
            e.flags = MF_POPUP;
            while (p.Accept(',')) {
                std::string opt = p.PeekWord();
                if (opt == "GRAYED") { p.Word(); e.flags |= MF_GRAYED; }
                else if (opt == "INACTIVE") { p.Word(); e.flags |= MF_DISABLED; }
                else p.Expression();
            }
            m.items.push_back(e);
            ParseMenuBlock(p, m, level + 1);
        } else {
            p.Fail("expected MENUITEM or POPUP, not " + w);
        }
    }
}

std::vector<unsigned char> ReadFile(Parser& p, const std::string& name)
{
    std::filesystem::path path = std::filesystem::path(p.file).parent_path() / name;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        p.Fail("cannot open bitmap " + path.string());
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bool bmp = bytes.size() > 2 && bytes[0] == 'B' && bytes[1] == 'M';
    bool png = bytes.size() > 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
    if (!bmp && !png)
        p.Fail("bitmap is neither BMP nor PNG: " + path.string());
    return bytes;
}

void WriteOutput(std::ostream& out, const std::string& source, bool primary, const std::string& symbol,
                 const std::map<unsigned, std::string>& strings, const std::vector<Dialog>& dialogs,
                 const std::vector<Menu>& menus, const std::vector<Bitmap>& bitmaps, const std::vector<Bitmap>& icons)
{
    out << "// Generated from " << source << " by rcc. Do not edit.\n";
    out << "#include \"platform/core/Resources.h\"\n\nnamespace {\n";
    out << "const Resources::StringEntry kStrings[] = {\n";
    for (const auto& [id, s] : strings)
        out << "    {" << id << "u, " << CppLiteral(s) << "},\n";
    if (strings.empty())
        out << "    {0u, \"\"},\n";
    out << "};\n";
    for (const Dialog& d : dialogs) {
        out << "const Resources::DialogItem kDialog" << d.id << "Items[] = {\n";
        for (const Item& it : d.items)
            out << "    {" << CppLiteral(it.text) << ", " << it.id << ", " << CppLiteral(it.cls) << ", 0x" << std::hex
                << it.style << "u, 0x" << it.exStyle << std::dec << "u, " << it.x << ", " << it.y << ", " << it.cx
                << ", " << it.cy << "},\n";
        if (d.items.empty())
            out << "    {\"\", 0, \"\", 0u, 0u, 0, 0, 0, 0},\n";
        out << "};\n";
    }
    out << "const Resources::DialogTemplate kDialogs[] = {\n";
    for (const Dialog& d : dialogs)
        out << "    {" << d.id << "u, 0x" << std::hex << d.style << "u, 0x" << d.exStyle << std::dec << "u, " << d.x
            << ", " << d.y << ", " << d.cx << ", " << d.cy << ", " << CppLiteral(d.caption) << ", " << d.pointSize
            << ", " << CppLiteral(d.face) << ", " << d.weight << ", " << d.italic << ", " << d.charset
            << ", kDialog" << d.id << "Items, " << d.items.size() << "u},\n";
    if (dialogs.empty())
        out << "    {0u, 0u, 0u, 0, 0, 0, 0, \"\", 0, \"\", 0, 0, 0, nullptr, 0u},\n";
    out << "};\n";
    for (const Menu& m : menus) {
        out << "const Resources::MenuItem kMenu" << m.id << "Items[] = {\n";
        for (const MenuEntry& e : m.items)
            out << "    {" << (e.separator ? std::string("nullptr") : CppLiteral(e.text)) << ", " << e.id << "u, 0x"
                << std::hex << e.flags << std::dec << "u, " << e.level << "},\n";
        if (m.items.empty())
            out << "    {nullptr, 0u, 0u, 0},\n";
        out << "};\n";
    }
    out << "const Resources::MenuTemplate kMenus[] = {\n";
    for (const Menu& m : menus)
        out << "    {" << m.id << "u, kMenu" << m.id << "Items, " << m.items.size() << "u},\n";
    if (menus.empty())
        out << "    {0u, nullptr, 0u},\n";
    out << "};\n";
    for (const Bitmap& b : bitmaps) {
        out << "const unsigned char kBitmap" << b.id << "[] = {";
        for (size_t i = 0; i < b.bytes.size(); ++i)
            out << (i % 24 == 0 ? "\n    " : "") << static_cast<unsigned>(b.bytes[i]) << ",";
        out << "\n};\n";
    }
    out << "const Resources::BitmapResource kBitmaps[] = {\n";
    for (const Bitmap& b : bitmaps)
        out << "    {" << b.id << "u, kBitmap" << b.id << ", sizeof kBitmap" << b.id << "},\n";
    if (bitmaps.empty())
        out << "    {0u, nullptr, 0u},\n";
    out << "};\n";
    for (const Bitmap& b : icons) {
        out << "const unsigned char kIcon" << b.id << "[] = {";
        for (size_t i = 0; i < b.bytes.size(); ++i)
            out << (i % 24 == 0 ? "\n    " : "") << static_cast<unsigned>(b.bytes[i]) << ",";
        out << "\n};\n";
    }
    out << "const Resources::BitmapResource kIcons[] = {\n";
    for (const Bitmap& b : icons)
        out << "    {" << b.id << "u, kIcon" << b.id << ", sizeof kIcon" << b.id << "},\n";
    if (icons.empty())
        out << "    {0u, nullptr, 0u},\n";
    out << "};\n";
    out << "const Resources::ResourceTable kTable = {{kStrings, " << strings.size() << "u}, kDialogs, "
        << dialogs.size() << "u, kMenus, " << menus.size() << "u, kBitmaps, " << bitmaps.size() << "u, kIcons, "
        << icons.size() << "u};\n";
    if (primary) {
        out << "} // namespace\n\n";
        out << "Resources::StringTable Resources::GetStringTable() { return kTable.strings; }\n";
        out << "Resources::ResourceTable Resources::GetResourceTable() { return kTable; }\n";
    } else {
        out << "struct Registrar {\n    Registrar() { Resources::RegisterResourceTable(&kTable); }\n};\n";
        out << "const Registrar kRegistrar;\n} // namespace\n\n";
        out << "// Lets a program refer to the table so the linker keeps it.\n";
        out << "const Resources::ResourceTable* " << symbol << "ResourceTable() { return &kTable; }\n";
    }
}

// The markers of the skinner's table whose control is not built yet: the lines
// SKIN_MARKER_PENDING("<marker>"). The table must name at least one marker.
bool ReadPendingMarkers(const std::string& path, std::vector<std::string>& pending)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << path << ": error: cannot open the skinner's marker table\n";
        return false;
    }
    int markers = 0;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        line = line.substr(0, line.find("//"));
        size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos)
            continue;
        line = line.substr(start);
        bool isPending = line.starts_with("SKIN_MARKER_PENDING(");
        if (!isPending && !line.starts_with("SKIN_MARKER("))
            continue;
        size_t open = line.find('"');
        size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close == std::string::npos || close == open + 1) {
            std::cerr << path << ":" << number << ": error: a marker needs its text in quotes\n";
            return false;
        }
        ++markers;
        if (isPending)
            pending.push_back(line.substr(open + 1, close - open - 1));
    }
    if (markers == 0) {
        std::cerr << path << ": error: no SKIN_MARKER lines\n";
        return false;
    }
    return true;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

bool IsButtonClass(const std::string& cls) { return cls.size() == 6 && StartsWithNoCase(cls, "Button"); }

// Reports every button the skinner would look at (not id -1, not a check box, which
// goes by its style) whose caption begins with a pending marker. True when none.
bool CheckSkinMarkers(const std::vector<Dialog>& dialogs, const std::vector<std::string>& pending)
{
    bool clean = true;
    for (const Dialog& d : dialogs)
        for (const Item& it : d.items) {
            const unsigned long type = it.style & BS_TYPEMASK;
            if (!IsButtonClass(it.cls) || it.id == -1 || it.id == 0xFFFF || type == BS_CHECKBOX ||
                type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE)
                continue;
            for (const std::string& marker : pending)
                if (StartsWithNoCase(it.text, marker)) {
                    std::cerr << it.file << ":" << it.line << ": error: the marker " << marker << " of control "
                              << it.id << " in dialog " << d.id << " has no control built yet\n";
                    clean = false;
                    break;
                }
        }
    return clean;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string markerTable;
    if (args.size() == 4 && args[0] == "--skin-markers") {
        markerTable = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() != 2) {
        std::cerr << "usage: rcc [--skin-markers table.def] script.rc output.cpp\n";
        return 2;
    }
    std::vector<std::string> pendingMarkers;
    if (!markerTable.empty() && !ReadPendingMarkers(markerTable, pendingMarkers))
        return 1;
    const std::string script = args[0];
    const std::string output = args[1];
    Parser p;
    p.file = script;
    std::ifstream in(script, std::ios::binary);
    if (!in) {
        std::cerr << script << ": cannot open\n";
        return 1;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    p.text = ss.str();
    if (p.text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        p.pos = 3;

    std::map<unsigned, std::string> strings;
    std::vector<Dialog> dialogs;
    std::vector<Menu> menus;
    std::vector<Bitmap> bitmaps, icons;
    std::set<unsigned> dialogIds, menuIds, bitmapIds, iconIds;
    while (!p.AtEnd()) {
        if (p.PeekWord() == "STRINGTABLE") {
            p.Word();
            p.Begin();
            while (!p.AtBlockEnd()) {
                unsigned id = static_cast<unsigned>(p.Id(1, 65535, "string id"));
                p.Accept(',');
                std::string s = p.ToAnsi(p.String());
                if (!strings.emplace(id, s).second)
                    p.Fail("duplicate string id " + std::to_string(id));
            }
            continue;
        }
        unsigned id = static_cast<unsigned>(p.Id(1, 65535, "resource id"));
        std::string kind = p.Word();
        if (kind == "DIALOGEX" || kind == "DIALOG") {
            if (!dialogIds.insert(id).second)
                p.Fail("duplicate dialog id " + std::to_string(id));
            dialogs.push_back(ParseDialog(p, id));
        } else if (kind == "MENU" || kind == "MENUEX") {
            if (!menuIds.insert(id).second)
                p.Fail("duplicate menu id " + std::to_string(id));
            Menu m;
            m.id = id;
            ParseMenuBlock(p, m, 0);
            menus.push_back(std::move(m));
        } else if (kind == "BITMAP") {
            if (!bitmapIds.insert(id).second)
                p.Fail("duplicate bitmap id " + std::to_string(id));
            Bitmap b;
            b.id = id;
            b.bytes = ReadFile(p, p.String());
            bitmaps.push_back(std::move(b));
        } else if (kind == "ICON") {
            if (!iconIds.insert(id).second)
                p.Fail("duplicate icon id " + std::to_string(id));
            Bitmap b;
            b.id = id;
            b.bytes = ReadFile(p, p.String());
            if (b.bytes[0] != 0x89)
                p.Fail("an icon must be a PNG picture");
            icons.push_back(std::move(b));
        } else {
            p.Fail("unknown resource statement " + kind);
        }
    }

    if (!markerTable.empty() && !CheckSkinMarkers(dialogs, pendingMarkers))
        return 1;

    std::string stem = std::filesystem::path(output).stem().string();
    bool primary = stem == "res_resources";
    std::string symbol;
    for (char c : stem)
        symbol += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    std::ofstream out(output, std::ios::binary);
    // Searched by id, like the other tables.
    std::sort(icons.begin(), icons.end(), [](const Bitmap& a, const Bitmap& b) { return a.id < b.id; });
    WriteOutput(out, script, primary, symbol, strings, dialogs, menus, bitmaps, icons);
    return out ? 0 : 1;
}
