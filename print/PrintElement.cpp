/*
 * Resets an element to the defaults a new one starts from: no kind, zero coordinates, 10-point
 * Arial, pen width 1, no link page and output everywhere.
 */
#include "print/PrintElement.h"

void CPrintElement::Clear()
{
    m_kind = elementNone;
    m_x1 = m_y1 = m_x2 = m_y2 = 0;
    m_x3 = m_y3 = m_x4 = m_y4 = 0;
    m_color = 0;
    m_text.Empty();
    m_fontName = "Arial";
    m_fontSize = 10;
    m_bold = 0;
    m_decoration = 0;
    m_escapement = 0;
    m_format = 0;
    m_imageId = 0;
    m_penWidth = 1;
    m_rasterOp = SRCCOPY;
    m_fileName.Empty();
    m_pageNumber = 0;
    m_linkPage = -1;
    m_webLink.Empty();
    m_outputMode = outputEverywhere;
    m_modules.RemoveAll();
}
