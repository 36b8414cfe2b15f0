// One drawable item of a print document. Coordinates are tenths of a millimetre
// from the top left corner of the page.
#pragma once

#include "foundation/ZalArray.h"

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "platform/gui/painting/GdiTypes.h"

// What an element draws. Kinds 4 and 8 to 13 have renderers, but the program's
// layouts never create them.
enum ElementKind : int {
    elementNone = 0,
    elementLine = 1,
    elementRectangle = 2,
    elementFilledRectangle = 3,
    elementFramedFilledRectangle = 4,
    elementText = 5,
    elementImage = 6,
    elementPageBreak = 7,
    elementPdfPage = 8,
    elementEllipse = 9,
    elementFilledEllipse = 10,
    elementModuleMatrix = 11,
    elementFilledPie = 12,
    elementRoundedRectangle = 13,
};

// Which outputs draw an element: the screen skips outputPrinterOnly, printing
// draws 0, 1 and 3, PDF output draws 0 and 2.
enum OutputMode : int {
    outputEverywhere = 0,
    outputPrinterOnly = 1,
    outputScreenAndPdf = 2,
    outputScreenAndPrinter = 3,
};

// Lines and outlines of this colour show on screen only (in light grey).
constexpr COLORREF kScreenOnlyColor = 0x010101;

class CPrintElement {
public:
    CPrintElement() { Clear(); }

    // Restores every field to its default.
    void Clear();

    int m_kind;
    int m_x1;
    int m_y1;
    int m_x2;
    int m_y2;
    // Radial end points of a pie.
    int m_x3;
    int m_y3;
    int m_x4;
    int m_y4;
    COLORREF m_color;
    CString m_text;
    CString m_fontName;
    int m_fontSize;
    int m_bold;
    // 1 underlines and 3 strikes out on screen and paper.
    int m_decoration;
    // Degrees.
    int m_escapement;
    UINT m_format;
    int m_imageId;
    int m_penWidth;
    DWORD m_rasterOp;
    CString m_fileName;
    int m_pageNumber;
    // 0 or more makes the text a link to that page in PDF.
    int m_linkPage;
    CString m_webLink;
    int m_outputMode;
    // Module matrix: the number of modules per side, then the indexes of the dark modules.
    Zal::ArrayT<int> m_modules;
};
