// Resource compiler for the program's small resource-script language (a subset
// of the Windows .rc syntax). The script is UTF-8; texts are stored as
// Windows-1252 so the program loads them as its own 8-bit strings.
//
//   STRINGTABLE
//   BEGIN
//       29001, "Januar"
//       29002  "Februar"
//   END
//
// Strings use the .rc escapes: "" for a quote, \n, \t, \\ and \" .
// Any error (bad id, duplicate id, unmappable character) fails the build.
#include "../../platform/core/CodePage.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

struct Parser {
    std::string text;
    size_t pos = 0;
    int line = 1;
    std::string file;

    [[noreturn]] void Fail(const std::string& why)
    {
        std::cerr << file << ":" << line << ": error: " << why << "\n";
        std::exit(1);
    }

    void SkipSpace()
    {
        for (;;) {
            while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) {
                if (text[pos] == '\n')
                    ++line;
                ++pos;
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
            if (pos < text.size() && text[pos] == '#') { // preprocessor lines are ignored
                while (pos < text.size() && text[pos] != '\n')
                    ++pos;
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

    std::string Word()
    {
        SkipSpace();
        size_t start = pos;
        while (pos < text.size() && (std::isalnum(static_cast<unsigned char>(text[pos])) || text[pos] == '_'))
            ++pos;
        if (start == pos)
            Fail("expected a word");
        return text.substr(start, pos - start);
    }

    bool Peek(char c)
    {
        SkipSpace();
        return pos < text.size() && text[pos] == c;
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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: rcc script.rc output.cpp\n";
        return 2;
    }
    Parser p;
    p.file = argv[1];
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot open\n";
        return 1;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    p.text = ss.str();
    if (p.text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        p.pos = 3;

    std::map<unsigned, std::string> strings;
    while (!p.AtEnd()) {
        std::string kw = p.Word();
        if (kw != "STRINGTABLE")
            p.Fail("unknown resource statement " + kw);
        std::string begin = p.Word();
        if (begin != "BEGIN")
            p.Fail("expected BEGIN");
        for (;;) {
            std::string w = p.Word();
            if (w == "END")
                break;
            for (char c : w)
                if (!std::isdigit(static_cast<unsigned char>(c)))
                    p.Fail("string id must be a number: " + w);
            unsigned long id = std::stoul(w);
            if (id == 0 || id > 65535)
                p.Fail("string id out of range: " + w);
            if (p.Peek(','))
                ++p.pos;
            std::string s = p.ToAnsi(p.String());
            if (!strings.emplace(static_cast<unsigned>(id), s).second)
                p.Fail("duplicate string id " + w);
        }
    }

    std::ofstream out(argv[2], std::ios::binary);
    out << "// Generated from " << argv[1] << " by rcc. Do not edit.\n";
    out << "#include \"platform/core/Resources.h\"\n\nnamespace {\n";
    out << "const Resources::StringEntry kStrings[] = {\n";
    for (const auto& [id, s] : strings)
        out << "    {" << id << "u, " << CppLiteral(s) << "},\n";
    if (strings.empty())
        out << "    {0u, \"\"},\n";
    out << "};\n} // namespace\n\n";
    out << "Resources::StringTable Resources::GetStringTable()\n{\n    return {kStrings, "
        << strings.size() << "u};\n}\n";
    return out ? 0 : 1;
}
