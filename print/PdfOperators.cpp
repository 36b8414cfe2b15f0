/*
 * Formats numbers, colours and text as PDF content-stream operators appended to a byte string,
 * each operator ending in CR LF. Colour bytes become two-decimal components through integer
 * arithmetic only.
 */
#include "print/PdfOperators.h"

#include <charconv>

int PdfColorHundredths(int colorByte)
{
    // Integer rounding to hundredths: 64 gives 250 thousandths and 25 hundredths, while 1 gives 3
    // thousandths and 0.
    const int thousandths = colorByte * 1000 / 256;
    return (thousandths + 5) / 10;
}

void AppendPdfComponent(std::string& out, int colorByte)
{
    const int v = PdfColorHundredths(colorByte & 0xFF);
    out += static_cast<char>('0' + v / 100);
    out += '.';
    // Three digits with a point after the first: 25 becomes 0.25 and 100 becomes 1.00.
    out += static_cast<char>('0' + v / 10 % 10);
    out += static_cast<char>('0' + v % 10);
}

void AppendPdfColor(std::string& out, COLORREF color, const char* op)
{
    AppendPdfComponent(out, GetRValue(color));
    out += ' ';
    AppendPdfComponent(out, GetGValue(color));
    out += ' ';
    AppendPdfComponent(out, GetBValue(color));
    out += ' ';
    out += op;
    out += "\r\n";
}

void AppendPdfInt(std::string& out, long long value)
{
    char buffer[24];
    // 24 chars hold any long long in decimal, sign included, so to_chars always fits.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendPdfInts(std::string& out, std::initializer_list<int> values, const char* op)
{
    for (int v : values) {
        AppendPdfInt(out, v);
        out += ' ';
    }
    out += op;
    out += "\r\n";
}

void AppendPdfEscaped(std::string& out, const CString& text)
{
    for (char ch : text.str()) {
        if (ch == '\\' || ch == '(' || ch == ')')
            out += '\\';
        out += ch;
    }
}

void AppendPdfTextLine(std::string& out, int fontIndex, int fontSize, int x, int y, const CString& text)
{
    out += "BT\r\n/F";
    AppendPdfInt(out, fontIndex);
    out += ' ';
    AppendPdfInt(out, fontSize);
    out += " Tf\r\n";
    // For example, {10, 20} with Td gives "10 20 Td", and the text a(b) comes out as "(a\(b\))
    // Tj".
    AppendPdfInts(out, {x, y}, "Td");
    out += '(';
    AppendPdfEscaped(out, text);
    out += ") Tj\r\nET\r\n";
}
