// The word-wrap walk shared by the print document and the PDF output: words close
// at blanks and line feeds, a word that does not fit starts a new line, and line
// feeds always end a line, so blank lines survive. A word wider than the width is
// not split.
#pragma once

#include "platform/core/Collections.h"

#include <functional>

struct TextWrapRules {
    // Blanks break lines; without it only line feeds do.
    bool wordWrap = true;
    // Carriage returns are dropped instead of becoming part of a word.
    bool dropCarriageReturns = false;
};

// Fills lines and returns their number. width measures a text; blank is the width
// that stands for the blank between line and word.
int WrapTextLines(const CString& text, int maxWidth, int blank, const std::function<int(const CString&)>& width,
                  CStringArray& lines, TextWrapRules rules);
