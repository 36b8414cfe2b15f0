// The own PDF writer's page-description operators, appended as bytes. Numbers are
// formatted without the C library, so a German locale cannot turn "0.50" into "0,50".
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <initializer_list>
#include <string>

// A colour byte as hundredths of the PDF component: 255 gives 100, 128 gives 50.
int PdfColorHundredths(int colorByte);
// "d.dd" of a colour byte.
void AppendPdfComponent(std::string& out, int colorByte);
// "r g b op\r\n" of a COLORREF.
void AppendPdfColor(std::string& out, COLORREF color, const char* op);
void AppendPdfInt(std::string& out, long long value);
// The numbers separated by blanks, then " op\r\n".
void AppendPdfInts(std::string& out, std::initializer_list<int> values, const char* op);
// A literal string body: backslash, "(" and ")" get a backslash before them; other
// bytes (Windows-1252) stay as they are.
void AppendPdfEscaped(std::string& out, const CString& text);
// "BT /Ffont size Tf x y Td (text) Tj ET", one operator a line.
void AppendPdfTextLine(std::string& out, int fontIndex, int fontSize, int x, int y, const CString& text);
