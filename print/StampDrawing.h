// Drawing a company stamp into a print document: an image from the image folder
// fitted into the stamp box or at its own size, or lines of text in the stamp's
// font sitting on the bottom of the box.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

class CPrintDocument;
class CStempel;

// The box every stamp is drawn into, in tenths of a millimetre.
constexpr int kStampBoxWidth = 690;
constexpr int kStampBoxHeight = 280;

// Draws the stamp into the box at (x, y): an image stamp with an image file
// name, a text stamp with a text; FALSE (nothing drawn) for any other stamp.
BOOL DrawStamp(const CStempel& stamp, CPrintDocument& doc, int x, int y);

// The image of the file in the box at (x, y), fitted and centred when the
// stamp's auto size is set, else at 300 dots per inch in the box's bottom right
// corner. FALSE when the path is empty or the image cannot be loaded.
BOOL DrawStampImage(const CStempel& stamp, CPrintDocument& doc, int x, int y, const CString& path);

// The lines of the text (line feeds) as one block on the bottom of the box, its
// widest line centred. The block is measured in the document's font before the
// font name (when not empty) becomes the document's font, which stays so. Each
// line is given at least the height a PDF needs to keep it. FALSE for an empty text.
BOOL DrawStampText(CPrintDocument& doc, int x, int y, const CString& text, int size, const CString& fontName,
                   COLORREF color);
