// Every text the program shows from its compiled resources (string table, dialog
// templates, menus) against the language files that come with the program, read
// the way the program reads them: by the German name from the program folder.
#include "LanguageTestSupport.h"

#include "platform/core/CodePage.h"
#include "platform/core/Resources.h"
#include "platform/gui/kernel/WinTypes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cwctype>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

namespace {

using testsupport::LanguageFixture;

// The dialog base takes this marker off the help panel's text before it translates it.
constexpr int kHelpPanelId = 0xC0A9;
// Menus translate at most this many characters of an item.
constexpr int kMenuTextLength = 199;

// String ids of the amounts in words (the number words and their compounds).
bool IsNumberWordId(UINT id) { return (id >= 138 && id <= 181) || (id >= 211 && id <= 228); }

// Strings the program loads untranslated: the language chooser names each
// language in itself, and the date format patterns are read as patterns.
bool IsNeverTranslatedId(UINT id) { return (id >= 29852 && id <= 29858) || (id >= 29500 && id <= 29505); }

struct Source {
    std::string where; // e.g. "string 183", "dialog 193 control 1106"
    bool numberWord = false;
};

// Every German text in order of first sight, with the places that show it.
struct ResourceTexts {
    std::vector<std::string> order;
    std::map<std::string, std::vector<Source>> places;

    void Add(const char* text, std::string where, bool numberWord = false)
    {
        if (text == nullptr || *text == 0)
            return;
        std::string t = text;
        auto [it, added] = places.try_emplace(t);
        if (added)
            order.push_back(t);
        it->second.push_back({std::move(where), numberWord});
    }
    bool OnlyNumberWord(const std::string& text) const
    {
        const auto& p = places.at(text);
        return std::all_of(p.begin(), p.end(), [](const Source& s) { return s.numberWord; });
    }
};

std::multiset<std::string> Markers(const std::string& text);

// A letter outside the markers and tags: something to translate.
bool HasLetter(std::string text)
{
    for (const std::string& marker : Markers(text))
        for (std::size_t at; (at = text.find(marker)) != std::string::npos;)
            text.erase(at, marker.size());
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return std::isalpha(u) || u >= 0xC0;
    });
}

ResourceTexts CollectResourceTexts()
{
    ResourceTexts texts;
    const Resources::ResourceTable table = Resources::GetResourceTable();
    for (std::size_t i = 0; i < table.strings.count; ++i) {
        const Resources::StringEntry& e = table.strings.entries[i];
        if (IsNeverTranslatedId(e.id))
            continue;
        texts.Add(e.text, "string " + std::to_string(e.id), IsNumberWordId(e.id));
    }
    for (std::size_t d = 0; d < table.dialogCount; ++d) {
        const Resources::DialogTemplate& dlg = table.dialogs[d];
        const std::string name = "dialog " + std::to_string(dlg.id);
        texts.Add(dlg.caption, name + " caption");
        for (std::size_t c = 0; c < dlg.count; ++c) {
            const Resources::DialogItem& item = dlg.items[c];
            if (item.text == nullptr)
                continue;
            const DWORD type = item.style & SS_TYPEMASK;
            const bool picture = std::string(item.className) == "Static" && (type == SS_BITMAP || type == SS_ICON);
            if (picture) // the caption names the picture's resource
                continue;
            if (item.cx <= 1 && item.cy <= 1 && !(item.style & WS_VISIBLE)) // a command carrier, never seen
                continue;
            std::string text = item.text;
            if (item.id == kHelpPanelId)
                for (std::size_t at; (at = text.find("<help>")) != std::string::npos;)
                    text.erase(at, 6);
            texts.Add(text.c_str(), name + " control " + std::to_string(item.id));
        }
    }
    for (std::size_t m = 0; m < table.menuCount; ++m) {
        const Resources::MenuTemplate& menu = table.menus[m];
        for (std::size_t i = 0; i < menu.count; ++i) {
            const Resources::MenuItem& item = menu.items[i];
            if (item.text == nullptr || (item.flags & MF_SEPARATOR))
                continue;
            const std::string text = std::string(item.text).substr(0, kMenuTextLength);
            texts.Add(text.c_str(), "menu " + std::to_string(menu.id) + " item " + std::to_string(item.id));
        }
    }
    return texts;
}

// The printf conversions in order, each as written ("%02d", "%s", "%%"); a "%"
// that starts no conversion counts as itself.
std::vector<std::string> Conversions(const std::string& text)
{
    static const std::string kFlags = "-+ #0'";
    static const std::string kLetters = "diouxXeEfFgGaAcspn";
    std::vector<std::string> result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        if (i + 1 < text.size() && text[i + 1] == '%') {
            result.push_back("%%");
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < text.size() && (kFlags.find(text[j]) != std::string::npos))
            ++j;
        while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.' || text[j] == '*'))
            ++j;
        while (j < text.size() && std::string("hlLqjzt").find(text[j]) != std::string::npos)
            ++j;
        if (j < text.size() && kLetters.find(text[j]) != std::string::npos) {
            result.push_back(text.substr(i, j - i + 1));
            i = j;
        } else {
            result.push_back("%");
        }
    }
    return result;
}

// Every "<...>" tag and "[NAME]" placeholder, counted.
std::multiset<std::string> Markers(const std::string& text)
{
    std::multiset<std::string> result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char open = text[i];
        if (open != '<' && open != '[')
            continue;
        const char close = open == '<' ? '>' : ']';
        const std::size_t end = text.find(close, i + 1);
        if (end == std::string::npos)
            continue;
        const std::string inner = text.substr(i + 1, end - i - 1);
        const bool tag = open == '<' && !inner.empty() && inner.find_first_of("< \n") == std::string::npos;
        const bool placeholder = open == '[' && !inner.empty() &&
                                 std::all_of(inner.begin(), inner.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
        if (tag || placeholder)
            result.insert(text.substr(i, end - i + 1));
    }
    return result;
}

// The letters of the "&" mnemonics: each "&" before a character that is neither
// "&" nor white space.
std::string MnemonicLetters(const std::string& text)
{
    std::string letters;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&')
            ++i;
        else if (!std::isspace(static_cast<unsigned char>(text[i + 1])))
            letters += text[i + 1];
    }
    return letters;
}

int Mnemonics(const std::string& text) { return static_cast<int>(MnemonicLetters(text).size()); }

// The letter of the first mnemonic, lower-cased (umlauts too); 0 without one.
char MnemonicLetter(const std::string& text)
{
    const std::string letters = MnemonicLetters(text);
    if (letters.empty())
        return 0;
    const auto lower = static_cast<char16_t>(std::towlower(CodePage::AnsiToCodePoint(static_cast<unsigned char>(letters[0]))));
    return CodePage::Utf16ToAnsi(std::u16string(1, lower))[0];
}

long Count(const std::string& text, char c) { return std::count(text.begin(), text.end(), c); }

std::string Join(const std::vector<std::string>& items)
{
    std::string s;
    for (const std::string& i : items)
        s += (s.empty() ? "" : " ") + i;
    return s;
}

std::string Join(const std::multiset<std::string>& items) { return Join(std::vector<std::string>(items.begin(), items.end())); }

// For the messages: 1252 to UTF-8, line feeds shown as "\n".
std::string Shown(const std::string& ansi)
{
    std::string s = CodePage::AnsiToUtf8(ansi);
    for (std::size_t at; (at = s.find('\n')) != std::string::npos;)
        s.replace(at, 1, "\\n");
    return s;
}

// What is wrong with a translation of a German text; empty when nothing is.
std::string Mismatch(const std::string& german, const std::string& translated)
{
    std::ostringstream out;
    if (Conversions(german) != Conversions(translated))
        out << " \"%\" conversions [" << Join(Conversions(german)) << "] became [" << Join(Conversions(translated)) << "];";
    if (Markers(german) != Markers(translated))
        out << " markers and tags [" << Join(Markers(german)) << "] became [" << Join(Markers(translated)) << "];";
    if (Mnemonics(german) != Mnemonics(translated))
        out << " " << Mnemonics(german) << " \"&\" mnemonic(s) became " << Mnemonics(translated) << ";";
    if (Count(german, '\n') != Count(translated, '\n'))
        out << " " << Count(german, '\n') << " line break(s) became " << Count(translated, '\n') << ";";
    if (Count(german, '|') != Count(translated, '|'))
        out << " " << Count(german, '|') << " \"|\" separator(s) became " << Count(translated, '|') << ";";
    return out.str();
}

// French sets a no-break space (U+00A0) before ":", "?", ";" and "!".
std::string FrenchSpacing(const std::string& text)
{
    for (std::size_t i = 1; i < text.size(); ++i)
        if (std::string(":?;!").find(text[i]) != std::string::npos && text[i - 1] == ' ')
            return " a plain space before \"" + std::string(1, text[i]) + "\" (French takes a no-break space);";
    return {};
}

const char* const kCodes[] = {"de", "nl", "com", "fr", "es"};
const char* const kLanguageNames[] = {"", "nl (Dutch)", "com (English)", "fr (French)", "es (Spanish)"};

class LanguageFilesTest : public LanguageFixture {
protected:
    // The first row of each German text, as the lookup takes it.
    static std::unordered_map<std::string, std::string> LoadRows(int language)
    {
        SetLanguage(language);
        GetLanguageTable().RemoveAll();
        // The program's folder is the executable's, where the build puts the files
        // beside the tests; the current directory (the base folder) holds none.
        SetProgramFolder(Platform::GetExecutableFolder());
        EXPECT_TRUE(GetLanguageTable().LoadFile("lang_tolvane4_de.ini")) << kLanguageNames[language];
        std::unordered_map<std::string, std::string> rows;
        const CLanguageTable& table = GetLanguageTable();
        for (int r = 0; r < table.GetRowCount(); ++r)
            rows.try_emplace(table.GetText(r, 0).GetString(), table.GetText(r, language).GetString());
        return rows;
    }
};

TEST_F(LanguageFilesTest, TheCheckersSeeEveryKindOfMismatch)
{
    struct Case {
        const char* german;
        const char* translated;
        bool ok;
    };
    const Case cases[] = {
        {"%02d:%02d Uhr", "%02d:%02d", true},
        {"%02d:%02d Uhr", "%d:%02d", false},
        {"%s von %d", "%d of %s", false},
        {"100%% %s", "%s 100%%", false},
        {"19 % MwSt.", "19 % VAT", true},
        {"<h1>Titel</h1><br>Text", "<h1>Title</h1><br>Text", true},
        {"<h1>Titel</h1><br>Text", "<h1>Title<h1><br>Text", false},
        {"<htext><link>Monat</link>", "<htext>Month", false},
        {"Warte [SEKUNDEN] s", "Wait s", false},
        {"&Drucken", "&Print", true},
        {"&Drucken", "Print", false},
        {"Drucken", "&Print", false},
        {"A && B", "A and B", true},
        {"Optionen & Einstellungen", "Options and settings", true},
        {"Neu\nNeu", "New", false},
        {"<tab>Handbuch|Updates", "<tab>Manual|Updates", true},
        {"<tab>Handbuch|Updates", "<tab>Manual Updates", false},
        {"a < b", "a < b", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mismatch(c.german, c.translated).empty(), c.ok) << c.german << " -> " << c.translated;

    EXPECT_FALSE(FrenchSpacing("Montant :").empty());
    EXPECT_TRUE(FrenchSpacing("Montant\xA0: %s ; voir http://x").size() > 0); // the " ;" is plain
    EXPECT_TRUE(FrenchSpacing("Montant\xA0:\xA0%s\xA0?").empty());
}

// One test per language file, so a failure names the language in its title too.
class EveryResourceText : public LanguageFilesTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryResourceText, HasAFaithfulTranslation)
{
    const int language = GetParam();
    const char* name = kLanguageNames[language];
    const ResourceTexts texts = CollectResourceTexts();
    ASSERT_GT(texts.order.size(), 100u);
    const auto rows = LoadRows(language);
    ASSERT_FALSE(rows.empty()) << name << ": the language file holds no rows";

    // The program keeps its texts in Windows-1252: a character beyond it would
    // show as "?".
    const std::string path = GetProgramFilePath((std::string("lang_tolvane4_") + kCodes[language] + ".ini").c_str()).GetString();
    const std::u16string wide = CodePage::Utf8ToUtf16(testsupport::ReadBytes(path));
    int line = 1;
    for (char16_t ch : wide) {
        line += ch == u'\n' ? 1 : 0;
        if (ch >= 0x80 && CodePage::CodePointToAnsi(ch) == 0)
            ADD_FAILURE() << name << ": line " << line << " holds U+" << std::hex << static_cast<int>(ch) << std::dec
                          << ", which the program's code page lacks";
    }

    int missing = 0;
    int wrong = 0;
    int numberWordsHeld = 0;
    std::vector<std::string> numberWordsLeftOut;
    for (const std::string& german : texts.order) {
        if (!HasLetter(german))
            continue; // digits, signs and markers: nothing to translate
        const auto row = rows.find(german);
        const bool found = row != rows.end() && !row->second.empty();
        const std::string& where = texts.places.at(german).front().where;
        // Dutch amounts in words follow the German grammar, so the Dutch file
        // leaves the number words out: all of them, or none.
        if (language == 1 && texts.OnlyNumberWord(german)) {
            if (found)
                ++numberWordsHeld;
            else
                numberWordsLeftOut.push_back(german);
            continue;
        }
        if (!found) {
            ++missing;
            ADD_FAILURE() << name << ": " << where << " has no translation: \"" << Shown(german) << "\"";
            continue;
        }
        std::string problem = Mismatch(german, row->second);
        if (language == 3)
            problem += FrenchSpacing(row->second);
        if (!problem.empty()) {
            ++wrong;
            ADD_FAILURE() << name << ": " << where << ":" << problem << "\n  German:      \"" << Shown(german)
                          << "\"\n  translation: \"" << Shown(row->second) << "\"";
        }
    }
    if (language == 1) {
        EXPECT_TRUE(numberWordsHeld == 0 || numberWordsLeftOut.empty())
            << name << ": the file holds " << numberWordsHeld << " number words but not "
            << numberWordsLeftOut.size() << " others (first: \"" << Shown(numberWordsLeftOut.front())
            << "\"), so an amount in words would mix two languages";
    }
    EXPECT_EQ(missing + wrong, 0) << name << ": " << missing << " text(s) without a translation, " << wrong
                                  << " with a mismatch";

    // Rows whose German text the resources no longer hold: told, not failed
    // (a text may also come from the code itself).
    const CLanguageTable& table = GetLanguageTable();
    std::set<std::string> told;
    for (int r = 0; r < table.GetRowCount(); ++r) {
        const std::string german = table.GetText(r, 0).GetString();
        if (texts.places.count(german) == 0 && told.insert(german).second)
            std::printf("warning: %s: row %d is not a text of the resources: \"%s\"\n", name, r + 1,
                        Shown(german).c_str());
    }
}

// The items of one menu level keep their mnemonics apart, as they are in German:
// a letter two items share would only pick the first.
TEST_P(EveryResourceText, KeepsTheMnemonicsOfAMenuApart)
{
    const int language = GetParam();
    const auto rows = LoadRows(language);
    const Resources::ResourceTable table = Resources::GetResourceTable();
    for (std::size_t m = 0; m < table.menuCount; ++m) {
        const Resources::MenuTemplate& menu = table.menus[m];
        // Each item's level and the position of the popup it sits in.
        std::map<std::pair<int, std::size_t>, std::map<char, std::string>> seen; // (level, parent) -> letter
        std::vector<std::size_t> parents(16, static_cast<std::size_t>(-1));
        for (std::size_t i = 0; i < menu.count; ++i) {
            const Resources::MenuItem& item = menu.items[i];
            const int level = std::clamp(item.level, 0, 15);
            if (level + 1 < 16)
                parents[static_cast<std::size_t>(level + 1)] = i;
            if (item.text == nullptr || (item.flags & MF_SEPARATOR))
                continue;
            const std::string german = item.text;
            const auto row = rows.find(german);
            const std::string shown = row != rows.end() && !row->second.empty() ? row->second : german;
            const char letter = MnemonicLetter(shown);
            if (letter == 0 || MnemonicLetter(german) == 0)
                continue;
            auto& letters = seen[{level, parents[static_cast<std::size_t>(level)]}];
            const auto [other, added] = letters.try_emplace(letter, shown);
            EXPECT_TRUE(added) << kLanguageNames[language] << ": menu " << menu.id << ": \"" << Shown(shown)
                               << "\" and \"" << Shown(other->second) << "\" share the mnemonic \"" << letter << "\"";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LanguageFiles, EveryResourceText, ::testing::Values(1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(kCodes[info.param]); });

} // namespace
