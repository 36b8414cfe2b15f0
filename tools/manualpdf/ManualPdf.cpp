// Makes the manual's PDF from its source at build time, through the program's
// own PDF output, so the manual always comes from the sources of this build.
//
// Source (UTF-8): "= " the title, "# " a chapter (a new page and an outline
// entry), "## " a section, "- " a bullet, an empty line ends a paragraph; other
// lines are joined into the paragraph.
//
//     manualpdf <source.txt> <manual.pdf>
#include "foundation/TextHelpers.h"
#include "print/PrintDocument.h"
#include "print/QuickPdfBinding.h"

#include "platform/core/CString.h"
#include "platform/gui/painting/GdiTypes.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Page margins measured on a 2100-by-2970 page; every block is laid out between kLeft and kRight
// and moves to a new page once it would pass kBottom.
constexpr int kLeft = 220;
constexpr int kRight = 2100 - 220;
constexpr int kTop = 220;
constexpr int kBottom = 2970 - 250;
constexpr int kBodySize = 11;
constexpr COLORREF kHeadingColor = 0x7A4A1E;
constexpr COLORREF kTextColor = 0x1E1E1E;
constexpr COLORREF kRuleColor = 0xA0A0A0;

class ManualWriter {
public:
    // The font is set once, before any text is added, so every block on every page uses it.
    explicit ManualWriter(CPrintDocument& doc) : m_doc(doc) { m_doc.m_fontName = "Helvetica"; }

    void Title(const CString& text)
    {
        Block(text, 24, TRUE, kHeadingColor, 0, 60);
        Rule();
    }
    // A chapter starts a new page only when something is already on the current one, so a chapter
    // at the top of a page leaves no blank page.
    void Chapter(const CString& text)
    {
        if (m_y > kTop)
            NewPage();
        // The outline entry takes m_page after the possible page break, so it points at the
        // chapter's own page.
        m_doc.m_outlineTitles.Add(text);
        m_doc.m_outlinePages.Add(static_cast<DWORD>(m_page));
        Block(text, 18, TRUE, kHeadingColor, 0, 40);
        Rule();
    }
    void Section(const CString& text) { Block(text, 13, TRUE, kHeadingColor, 0, 20, 30); }
    void Paragraph(const CString& text) { Block(text, kBodySize, FALSE, kTextColor, 0, 25); }
    // The page check comes before the dot is drawn, so the dot and the first line of the text land
    // on the same page.
    void Bullet(const CString& text)
    {
        const int height = LineHeight(kBodySize);
        if (m_y + height > kBottom)
            NewPage();
        m_doc.SetTextColor(kTextColor);
        const RECT dot{kLeft + 20, m_y, kLeft + 60, m_y + height};
        m_doc.AddText("\x95", dot, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX, kBodySize, FALSE);
        // The text is indented by 70, past the dot at 20 to 60, and its wrapped lines keep that
        // indent.
        Block(text, kBodySize, FALSE, kTextColor, 70, 10);
    }

private:
    // A line is 120% of the height of "Ag" at that size; for example, a height of 40 gives lines
    // of 48.
    int LineHeight(int size) const { return m_doc.GetTextWidth("Ag", size, FALSE).cy * 12 / 10; }

    void NewPage()
    {
        m_doc.AddPageBreak();
        ++m_page;
        m_y = kTop;
    }

    void Rule()
    {
        m_doc.m_lineColor = kRuleColor;
        m_doc.m_penWidth = 2;
        // The line is drawn 15 above m_y, inside the gap left by the heading's "after" spacing.
        // For a title with after 60, it sits 45 below the title's last line.
        m_doc.AddLine(kLeft, m_y - 15, kRight, m_y - 15);
        m_y += 20;
    }

    void Block(const CString& text, int size, BOOL bold, COLORREF color, int indent, int after, int before = 0)
    {
        CStringArray lines;
        m_doc.WrapText(text, lines, kRight - kLeft - indent, size, bold);
        const int height = LineHeight(size);
        // The "before" spacing is skipped at the top of a page, so a section heading that opens a
        // page stays at kTop.
        if (m_y > kTop)
            m_y += before;
        // A heading keeps at least two lines of what follows on its page.
        const int keep = bold ? 3 * LineHeight(kBodySize) : 0;
        if (m_y + height + keep > kBottom)
            NewPage();
        m_doc.SetTextColor(color);
        // Each wrapped line checks the bottom again, so a long paragraph continues on the next
        // page instead of running off.
        for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
            if (m_y + height > kBottom)
                NewPage();
            const RECT box{kLeft + indent, m_y, kRight, m_y + height};
            m_doc.AddText(lines.GetAt(i), box, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX, size, bold);
            m_y += height;
        }
        m_y += after;
    }

    CPrintDocument& m_doc;
    int m_page = 1;
    // m_y is the top of the next free line on the current page.
    int m_y = kTop;
};

CString Trimmed(const std::string& s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    // '\r' is stripped only at the end, which removes the CR that CRLF line endings leave behind.
    // Leading blanks are also dropped, so an indented "# " line still counts as a chapter.
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return Utf8ToAnsi(CString(s.substr(b, e - b).c_str()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: manualpdf <source.txt> <manual.pdf>\n");
        return 2;
    }
    // With overwrite set to 0, a QT_QPA_PLATFORM already set by the caller is kept.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "manualpdf: cannot read %s\n", argv[1]);
        return 1;
    }
    // Without the engine the file would have no outline, and the contents list
    // of the manual page would stay empty.
    if (!GetQuickPdfBinding().IsUsable()) {
        std::fprintf(stderr, "manualpdf: the PDF engine cannot be loaded\n");
        return 1;
    }
    CPrintDocument doc;
    ManualWriter writer(doc);
    CString paragraph;
    // The paragraph is written only when it has text, so several blank lines in a row add nothing.
    auto flush = [&] {
        if (!paragraph.IsEmpty())
            writer.Paragraph(paragraph);
        paragraph.Empty();
    };
    std::string raw;
    while (std::getline(in, raw)) {
        const CString line = Trimmed(raw);
        if (line.IsEmpty()) {
            flush();
        } else if (line.Left(2) == "= ") {
            flush();
            writer.Title(line.Mid(2));
        } else if (line.Left(3) == "## ") {
            flush();
            writer.Section(line.Mid(3));
        } else if (line.Left(2) == "# ") {
            flush();
            writer.Chapter(line.Mid(2));
        } else if (line.Left(2) == "- ") {
            flush();
            writer.Bullet(line.Mid(2));
        } else {
            // Joined source lines are separated by a single space.
            if (!paragraph.IsEmpty())
                paragraph += " ";
            paragraph += line;
        }
    }
    // Writes a last paragraph that has no blank line after it.
    flush();
    // Exit code 1 is used for read, engine and write failures; 2 is kept for wrong usage.
    if (!doc.SaveAsPdf(FALSE, argv[2], FALSE, FALSE)) {
        std::fprintf(stderr, "manualpdf: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
