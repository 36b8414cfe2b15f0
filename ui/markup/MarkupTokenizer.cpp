/*
 * Splits markup text into words and tags against one tag table and tests points against link areas
 * that the text controls have laid out. NextMarkupToken takes one token off the front of the text
 * per call, so a caller loops until it returns 0. The tag count it is given lets a control accept
 * only the first part of the table.
 */
#include "ui/markup/MarkupTokenizer.h"

#include <cstring>

namespace {

// Index 0 is the empty entry for words, so each tag's id is its index and the lookup starts at 1.
const char* const kTags[MARKUP_TAG_COUNT + 1] = {
    "",         "<b>",       "</b>",     "<u>",      "</u>",     "<link>",    "</link>",   "<big>",
    "</big>",   "<br>",      "<line>",   "<blue>",   "</blue>",  "<red>",     "</red>",    "<h1>",
    "</h1>",    "<green>",   "</green>", "<iblue>",  "<igreen>", "<iyellow>", "<ired>",    "<iwhite>",
    "<right>",  "<grayline>", "<iview>", "<igear>",  "<itablet>", "<gray>",   "</gray>",   "<mark>",
    "</mark>",  "<tab>",     "<br.5>",
};

} // namespace

const char* GetMarkupTagName(int id) { return id >= 1 && id <= MARKUP_TAG_COUNT ? kTags[id] : ""; }

int NextMarkupToken(CString& text, CString& token, int& id, int tagCount)
{
    token.Empty();
    id = MARKUP_WORD;
    const int length = text.GetLength();
    if (length == 0)
        return 0;
    const char* s = text.GetString();
    int i = 0;
    while (i < length && s[i] != '<' && s[i] != ' ')
        ++i;
    int consumed = i;
    if (i < length && s[i] == ' ')
        consumed = i + 1;
    if (consumed > 0) {
        token = text.Left(consumed);
    } else {
        // A tag: from "<" up to ">" or a blank.
        i = 1;
        while (i < length && s[i] != '>' && s[i] != ' ')
            ++i;
        token = text.Left(i);
        consumed = i;
        if (i >= length || s[i] != ' ') {
            token += '>';
            if (i < length)
                consumed = i + 1;
            // With tagCount 16, "<green>" is never looked up and comes back as the word "<green".
            const int count = tagCount < MARKUP_TAG_COUNT ? tagCount : MARKUP_TAG_COUNT;
            for (int t = 1; t <= count; ++t)
                if (std::strcmp(token.GetString(), kTags[t]) == 0) {
                    id = t;
                    break;
                }
            if (id == MARKUP_WORD)
                token = token.Left(token.GetLength() - 1);
        }
    }
    text = text.Mid(consumed);
    return 1;
}

bool MarkupAreaContains(const RECT& r, POINT p, int lineHeight, const RECT& client)
{
    // E.g. line height 20 and area (300,20,80,60): rows 20..39 are hot from x 300 to the client's
    // right edge, and rows 40..59 from its left edge up to x 80.
    const bool wrapped = r.right < r.left || r.bottom - r.top > lineHeight;
    if (!wrapped)
        return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
    if (p.y < r.top || p.y >= r.bottom)
        return false;
    if (p.y < r.top + lineHeight)
        return p.x >= r.left && p.x < client.right;
    if (p.y >= r.bottom - lineHeight)
        return p.x >= client.left && p.x < r.right;
    return p.x >= client.left && p.x < client.right;
}
