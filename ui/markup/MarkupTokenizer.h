// The markup language of the library's text controls: a text is a sequence of
// words (each with its trailing blank) and tags such as "<b>" or "<link>". The
// help panel knows the first 16 tags, the markup text control all 34, with the
// same ids.
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/kernel/CRect.h"

// Tag ids: the index in the tag table; 0 stands for a word.
enum MarkupTag : int {
    MARKUP_WORD = 0,
    MARKUP_BOLD = 1,
    MARKUP_BOLD_END,
    MARKUP_UNDERLINE,
    MARKUP_UNDERLINE_END,
    MARKUP_LINK,
    MARKUP_LINK_END,
    MARKUP_BIG,
    MARKUP_BIG_END,
    MARKUP_BREAK,
    MARKUP_LINE,
    MARKUP_BLUE,
    MARKUP_BLUE_END,
    MARKUP_RED,
    MARKUP_RED_END,
    MARKUP_HEADING,
    MARKUP_HEADING_END, // 16: the last of the help panel's tags
    MARKUP_GREEN,
    MARKUP_GREEN_END,
    MARKUP_BULLET_BLUE,
    MARKUP_BULLET_GREEN,
    MARKUP_BULLET_YELLOW,
    MARKUP_BULLET_RED,
    MARKUP_BULLET_WHITE,
    MARKUP_RIGHT,
    MARKUP_GRAY_LINE,
    MARKUP_PICTURE_VIEW,
    MARKUP_PICTURE_GEAR,
    MARKUP_PICTURE_TABLET,
    MARKUP_GRAY,
    MARKUP_GRAY_END,
    MARKUP_MARK,
    MARKUP_MARK_END,
    MARKUP_TAB,
    MARKUP_HALF_BREAK, // 34
};

constexpr int MARKUP_TAG_COUNT = 34;
constexpr int HELP_TAG_COUNT = 16;

// The tag of an id 1..MARKUP_TAG_COUNT; empty for any other.
const char* GetMarkupTagName(int id);

// Takes the next token off the front of text. A word runs up to a "<" or a blank;
// a blank that ends it belongs to it. A tag runs from "<" up to ">" (which is
// added when missing) and is looked up among the first tagCount tags: a known tag
// gives its id, an unknown one id 0 and loses its last character, so it shows as
// a word without its closing bracket. A "<" ended by a blank is a word. Returns 0
// (token empty) when the text is empty.
int NextMarkupToken(CString& text, CString& token, int& id, int tagCount);

// Whether a laid-out link area holds a point. An area over several lines (its
// start right of its end, or taller than one line) is hot from its start to the
// client's right edge on its first line, across the client on the middle lines
// and from the client's left edge up to its end on the last line.
bool MarkupAreaContains(const RECT& area, POINT point, int lineHeight, const RECT& client);
