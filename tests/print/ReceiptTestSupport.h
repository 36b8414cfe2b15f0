// A fixture for the receipt form tests: a base folder of its own with a data
// folder, an image folder and the record store, German, a fixed today, widths
// from the built-in table (so sizes and boxes do not depend on the screen's
// fonts), and a few helpers to write settings, store stamps and read elements.
#pragma once

#include "records/StoredRecordTestSupport.h"

#include "print/PdfWriter.h"
#include "print/PrintDocument.h"
#include "print/TextMeasure.h"

#include "records/Stammdaten.h"
#include "records/Stempel.h"
#include "records/Tolvane.h"

#include "foundation/DateValue.h"
#include "foundation/TextHelpers.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace receipttest {

// One element as a test expects it; boxes are absolute page coordinates.
struct Element {
    int kind;
    int x1, y1, x2, y2;
    std::string text;
    int size = 0;
    int bold = 0;
    COLORREF color = 0;
    UINT format = 0;
};

inline std::ostream& operator<<(std::ostream& out, const Element& e)
{
    return out << "{kind " << e.kind << ", (" << e.x1 << ", " << e.y1 << ")-(" << e.x2 << ", " << e.y2 << "), \""
               << e.text << "\", size " << e.size << ", bold " << e.bold << ", colour 0x" << std::hex << e.color
               << ", format 0x" << e.format << std::dec << "}";
}

inline bool operator==(const Element& a, const Element& b)
{
    return a.kind == b.kind && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.text == b.text &&
           a.size == b.size && a.bold == b.bold && a.color == b.color && a.format == b.format;
}

// An element that is not a text: kind, box and colour.
inline Element Shape(int kind, int x1, int y1, int x2, int y2, COLORREF color = 0)
{
    return Element{kind, x1, y1, x2, y2, std::string(), 0, 0, color, 0};
}

// Texts carry size, boldness and format; other kinds only kind, box and colour.
inline Element Seen(const CPrintElement& e)
{
    Element out = Shape(e.m_kind, e.m_x1, e.m_y1, e.m_x2, e.m_y2, e.m_color);
    if (e.m_kind == elementText) {
        out.text = e.m_text.str();
        out.size = e.m_fontSize;
        out.bold = e.m_bold;
        out.format = e.m_format;
    }
    return out;
}

inline std::vector<Element> Elements(const CPrintDocument& doc)
{
    std::vector<Element> out;
    for (int i = 0; i < doc.GetElementCount(); ++i)
        out.push_back(Seen(*doc.GetElement(i)));
    return out;
}

// The elements of the given kind and text, in document order.
inline std::vector<Element> Find(const CPrintDocument& doc, int kind, const std::string& text = std::string())
{
    std::vector<Element> out;
    for (const Element& e : Elements(doc))
        if (e.kind == kind && (kind != elementText || e.text == text))
            out.push_back(e);
    return out;
}

class ReceiptTest : public RecordTest::StoredRecordTest {
protected:
    void SetUp() override
    {
        RecordTest::StoredRecordTest::SetUp();
        std::filesystem::create_directory(m_dir + "/bilder");
        SetMeasureWithoutDeviceForTests(true);
        m_previousDateFormat = g_DateFormat;
        g_DateFormat = 0;
        GetCurrencySymbol("EUR");
    }
    void TearDown() override
    {
        CPdfWriter::SetForceOwnWriterForTests(false);
        SetMeasureWithoutDeviceForTests(false);
        g_DateFormat = m_previousDateFormat;
        RecordTest::StoredRecordTest::TearDown();
    }

    static void Set(const char* key, int value) { CStammdaten().WriteInt(key, value); }

    // Number 42, 100,00 at 19 %, from a payer, for a purpose, in a place, dated today.
    static CTolvane SampleReceipt()
    {
        CTolvane receipt;
        receipt.m_number = 42;
        receipt.m_vatRate = 1900;
        receipt.m_gross = 10000;
        receipt.SetPayer("Anna Muster");
        receipt.SetPurpose("Gartenarbeit");
        receipt.SetPlace("Bern");
        receipt.SetNotes("Konto 4711");
        return receipt;
    }

    // Copies the fixture into the image folder and stores an image stamp of it.
    int StoreImageStamp(const char* fixture, int autoSize = 1)
    {
        // The fixtures of the print tests live in print/data beside the tests.
        std::filesystem::copy_file(std::filesystem::path(TEST_DATA_DIR).parent_path() / "print" / "data" / fixture,
                                   std::filesystem::path(m_dir) / "bilder" / fixture,
                                   std::filesystem::copy_options::overwrite_existing);
        CStempel stamp;
        stamp.SetKind(CStempel::kindImage);
        stamp.SetName("Firmenstempel");
        stamp.SetImageFile(fixture);
        stamp.SetAutoSize(autoSize);
        EXPECT_TRUE(stamp.Insert());
        return stamp.GetRecordId();
    }

    static int StoreTextStamp(const char* text, const char* fontName = "Times New Roman", int size = 10,
                              COLORREF color = 0x8B0000)
    {
        CStempel stamp;
        stamp.SetKind(CStempel::kindText);
        stamp.SetName("Textstempel");
        stamp.SetText(text);
        stamp.SetFontName(fontName);
        stamp.SetFontSize(size);
        stamp.SetTextColor(static_cast<int>(color));
        EXPECT_TRUE(stamp.Insert());
        return stamp.GetRecordId();
    }

    std::string ImagePath(const char* name) const { return m_dir + "/bilder/" + name; }

    int m_previousDateFormat = 0;
};

} // namespace receipttest
