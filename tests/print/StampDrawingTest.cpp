#include "print/StampDrawing.h"

#include "ReceiptTestSupport.h"

#include "print/PrintDocument.h"

#include "platform/gui/painting/CImage.h"
#include "platform/gui/painting/GdiTypes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace receipttest;

namespace {

class StampDrawingTest : public ReceiptTest {
protected:
    // A plain image of the size in the image folder.
    std::string MakeImage(const char* name, int width, int height)
    {
        CImage image;
        EXPECT_TRUE(image.Create(width, height, 24));
        const std::string path = ImagePath(name);
        EXPECT_EQ(image.Save(path.c_str()), S_OK);
        return path;
    }

    static CStempel ImageStamp(const char* file, int autoSize)
    {
        CStempel stamp;
        stamp.SetKind(CStempel::kindImage);
        stamp.SetImageFile(file);
        stamp.SetAutoSize(autoSize);
        return stamp;
    }
};

TEST_F(StampDrawingTest, ImageIsFittedAndCentredOrKeptAt300Dpi)
{
    struct Case {
        int width, height, autoSize;
        int x1, y1, x2, y2; // relative to the box at (1000, 2000)
    };
    const Case cases[] = {
        // Twice as wide as the box: half size, full width, centred vertically.
        {1380, 280, 1, 0, 70, 690, 210},
        // Tall: full height, centred horizontally.
        {100, 200, 1, 275, 0, 415, 280},
        // Small images grow to the box.
        {23, 28, 1, 230, 0, 460, 280},
        // At 300 dpi, in the box's bottom right corner.
        {300, 300, 0, 436, 26, 690, 280},
        // Larger than the box it reaches out beyond its top left.
        {1000, 600, 0, -156, -228, 690, 280},
    };
    for (const Case& c : cases) {
        const std::string path = MakeImage("bild.png", c.width, c.height);
        CPrintDocument doc;
        EXPECT_TRUE(DrawStampImage(ImageStamp("bild.png", c.autoSize), doc, 1000, 2000, path.c_str()));
        ASSERT_EQ(doc.GetElementCount(), 1);
        const CPrintElement& e = *doc.GetElement(0);
        EXPECT_EQ(Seen(e), Shape(elementImage, 1000 + c.x1, 2000 + c.y1, 1000 + c.x2, 2000 + c.y2))
            << c.width << " x " << c.height << " auto " << c.autoSize;
        EXPECT_EQ(e.m_rasterOp, static_cast<DWORD>(SRCCOPY));
        EXPECT_TRUE(e.m_webLink.IsEmpty());
        EXPECT_GT(e.m_imageId, 0);
    }
}

TEST_F(StampDrawingTest, ImageThatCannotBeLoadedDrawsNothing)
{
    {
        std::ofstream(ImagePath("kaputt.png"), std::ios::binary) << "not an image";
    }
    for (const std::string& path : {std::string(), ImagePath("fehlt.png"), ImagePath("kaputt.png")}) {
        CPrintDocument doc;
        EXPECT_FALSE(DrawStampImage(ImageStamp("x.png", 1), doc, 0, 0, path.c_str())) << path;
        EXPECT_EQ(doc.GetElementCount(), 0) << path;
    }
}

TEST_F(StampDrawingTest, StampDrawsByKindFromTheImageFolder)
{
    MakeImage("firma.png", 690, 280);
    CStempel image = ImageStamp("firma.png", 1);
    CPrintDocument doc;
    EXPECT_TRUE(DrawStamp(image, doc, 10, 20));
    ASSERT_EQ(doc.GetElementCount(), 1);
    EXPECT_EQ(Seen(*doc.GetElement(0)), Shape(elementImage, 10, 20, 700, 300));
    EXPECT_EQ(doc.GetImage(doc.GetElement(0)->m_imageId).m_fileName, CString(ImagePath("firma.png")));

    CStempel text;
    text.SetKind(CStempel::kindText);
    text.SetText("Muster GmbH");
    CPrintDocument textDoc;
    EXPECT_TRUE(DrawStamp(text, textDoc, 10, 20));
    ASSERT_EQ(textDoc.GetElementCount(), 1);
    EXPECT_EQ(textDoc.GetElement(0)->m_kind, elementText);

    // An image stamp's text and a text stamp's image do not count.
    CStempel imageWithText = ImageStamp("", 1);
    imageWithText.SetText("Muster GmbH");
    CStempel textWithImage = text;
    textWithImage.SetText("");
    textWithImage.SetImageFile("firma.png");
    CStempel otherKind = image;
    otherKind.SetKind(5);
    for (const CStempel* stamp : {&imageWithText, &textWithImage, &otherKind}) {
        CPrintDocument none;
        EXPECT_FALSE(DrawStamp(*stamp, none, 10, 20));
        EXPECT_EQ(none.GetElementCount(), 0);
    }
}

// Built-in widths: the widest line "Hauptstrasse 12" of 7725 thousandths is 273
// wide. A line is 46 high at size 10: the 42 of the built-in height (12 x 35.4 / 10)
// is less than the PDF's line of 12 points, which gets 13 points for its rounding.
TEST_F(StampDrawingTest, TextSitsOnTheBottomOfTheBoxWithItsWidestLineCentred)
{
    CPrintDocument doc;
    doc.SetTextColor(0x123456);
    EXPECT_TRUE(DrawStampText(doc, 1000, 2000, "Muster GmbH\r\nHauptstrasse 12\n3000 Bern", 10, "Courier New",
                              0x8B0000));
    ASSERT_EQ(doc.GetElementCount(), 1);
    const CPrintElement& e = *doc.GetElement(0);
    EXPECT_EQ(Seen(e), (Element{elementText, 1000 + (690 - 273) / 2, 2280 - 3 * 46, 1690, 2280,
                                "Muster GmbH\nHauptstrasse 12\n3000 Bern", 10, 0, 0x8B0000, DT_NOPREFIX}));
    EXPECT_EQ(e.m_fontName, "Courier New");
    EXPECT_EQ(doc.m_fontName, "Courier New");
    EXPECT_EQ(doc.m_textColor, 0x8B0000u);
}

TEST_F(StampDrawingTest, TextBoxEdges)
{
    struct Case {
        const char* text;
        const char* font;
        int left, top;
    };
    const Case cases[] = {
        // One narrow line counts at least 10 wide.
        {"i", "", 340, 234},
        // A line wider than the box starts at the box's left edge.
        {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "Arial", 0, 234},
        // Empty lines count in the height.
        {"A\n\n", "", 332, 142},
    };
    for (const Case& c : cases) {
        CPrintDocument doc;
        doc.m_fontName = "Times New Roman";
        EXPECT_TRUE(DrawStampText(doc, 0, 0, c.text, 10, c.font, 0));
        ASSERT_EQ(doc.GetElementCount(), 1) << c.text;
        const CPrintElement& e = *doc.GetElement(0);
        EXPECT_EQ(e.m_x1, c.left) << c.text;
        EXPECT_EQ(e.m_y1, c.top) << c.text;
        EXPECT_EQ(e.m_x2, 690) << c.text;
        EXPECT_EQ(e.m_y2, 280) << c.text;
        // Without a font name of its own the stamp keeps the document's.
        EXPECT_EQ(e.m_fontName, *c.font ? c.font : "Times New Roman") << c.text;
    }
    CPrintDocument doc;
    EXPECT_FALSE(DrawStampText(doc, 0, 0, "", 10, "Arial", 0));
    EXPECT_FALSE(DrawStampText(doc, 0, 0, "\r", 10, "Arial", 0));
    EXPECT_EQ(doc.GetElementCount(), 0);
}

// The block is measured in the font the document had, not in the stamp's font.
TEST_F(StampDrawingTest, TextIsMeasuredInTheDocumentsFont)
{
    SetMeasureWithoutDeviceForTests(false);
    const CString text = "Muster GmbH\nBern";
    auto leftWith = [&](const char* documentFont) {
        CPrintDocument doc;
        doc.m_fontName = documentFont;
        DrawStampText(doc, 0, 0, text, 14, "Arial", 0);
        return static_cast<int>(doc.GetElement(0)->m_x1);
    };
    CPrintDocument courier;
    courier.m_fontName = "Courier New";
    const int widest = courier.GetTextWidth("Muster GmbH", 14, FALSE).cx;
    EXPECT_EQ(leftWith("Courier New"), (690 - widest) / 2);
    EXPECT_NE(leftWith("Courier New"), leftWith("Arial"));
}

} // namespace
