/*
 * Splits text into lines using the caller's width measure. Characters collect into a word, and
 * each blank or line feed closes it, either appending it to the current line or first emitting
 * that line. Without word wrap, blanks stay inside words and only line feeds close them.
 */
#include "print/TextWrap.h"

int WrapTextLines(const CString& text, int maxWidth, int blank, const std::function<int(const CString&)>& width,
                  CStringArray& lines, TextWrapRules rules)
{
    lines.RemoveAll();
    CString line;
    CString word;
    auto closeWord = [&](bool lineFeed) {
        // The blank is counted even for an empty line: with character counts, blank 1 and maxWidth
        // 10, line "abc" plus word "defgh" gives 3+5+1 = 9, which fits.
        const bool fits =
            !rules.wordWrap || static_cast<long long>(width(line)) + width(word) + blank <= maxWidth;
        if (!fits) {
            if (!line.IsEmpty())
                lines.Add(line);
            if (lineFeed) {
                lines.Add(word);
                line.Empty();
            } else {
                line = word;
            }
        } else {
            if (!line.IsEmpty())
                line += ' ';
            line += word;
            if (lineFeed) {
                // Emitted even when empty, so blank lines survive.
                lines.Add(line);
                line.Empty();
            }
        }
        word.Empty();
    };
    for (char ch : text.str()) {
        if (ch == '\r' && rules.dropCarriageReturns)
            continue;
        if (ch == ' ' && rules.wordWrap)
            closeWord(false);
        else if (ch == '\n')
            closeWord(true);
        else
            word += ch;
    }
    // Closes the last word, which has no blank or line feed after it.
    closeWord(false);
    if (!line.IsEmpty())
        lines.Add(line);
    return static_cast<int>(lines.GetSize());
}
