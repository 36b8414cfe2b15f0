/*
 * Checks the element lists that DrawReceiptForm, DrawReceiptPage, DrawReceiptHalfPage and
 * AddFittedText put into a CPrintDocument. The expected complete form for the sample receipt is
 * three lists (frame, labels, values) whose concatenation is the whole form in drawing order.
 * Tests compare documents element by element against these lists, against each other, or search
 * them for chosen elements and texts. A parameterised suite changes one setting or receipt field
 * per case and checks present elements, absent texts and the element count. Every test starts with
 * cents printed, because the fixture's SetUp writes that setting first.
 */
#include "print/ReceiptForm.h"

#include "ReceiptTestSupport.h"

#include "print/PrintDocument.h"

#include "platform/gui/painting/GdiTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace receipttest;

namespace {

constexpr COLORREF kLine = 0x747474;
constexpr COLORREF kShade = 0xE0E0E0;
constexpr COLORREF kGrey = 0x7F7F7F;
constexpr COLORREF kCurrencyGrey = 0x646464;

// Builds an expected text element. The arguments put colour before bold, while Element stores
// size, bold, colour and format, so the aggregate below reorders them.
Element Text(int x1, int y1, int x2, int y2, const char* text, int size, UINT format, COLORREF color = 0,
             int bold = 0)
{
    return Element{elementText, x1, y1, x2, y2, text, size, bold, color, format};
}

// Frame, shading and lines of a form at (320, 220).
std::vector<Element> FrameAt320x220()
{
    // Fifteen shapes: the outer rectangle, two shaded fields and twelve rule lines. Because no
    // colour setting is written, they use kLine for lines and rectangles and kShade for filled
    // rectangles.
    std::vector<Element> e = {
        Shape(elementRectangle, 320, 220, 1720, 1270, kLine),
        Shape(elementFilledRectangle, 1110, 310, 1640, 510, kShade),
        Shape(elementFilledRectangle, 650, 540, 1640, 610, kShade),
        Shape(elementLine, 650, 540, 1640, 540, kLine),
        Shape(elementLine, 650, 610, 1640, 610, kLine),
        Shape(elementLine, 1110, 370, 1640, 370, kLine),
        Shape(elementLine, 1110, 440, 1640, 440, kLine),
        Shape(elementLine, 1110, 510, 1640, 510, kLine),
        Shape(elementLine, 420, 510, 1070, 510, kLine),
        Shape(elementLine, 420, 690, 1640, 690, kLine),
        Shape(elementLine, 420, 780, 1640, 780, kLine),
        Shape(elementLine, 420, 860, 1640, 860, kLine),
        Shape(elementLine, 420, 970, 1640, 970, kLine),
        Shape(elementLine, 900, 970, 900, 1230, kLine),
        Shape(elementLine, 810, 420, 930, 420, kLine),
    };
    return e;
}

// Title and labels of a form at (320, 220) with numbering and cents in words.
std::vector<Element> LabelsAt320x220()
{
    // Thirteen grey labels. Only the title is bold and at 18 points. The last label has this text
    // only while cents are printed; WithoutCents expects it with a third line instead.
    return {
        Text(420, 310, 770, 470, "Tolvane", 18, 0x800, kGrey, 1),
        Text(820, 330, 1060, 380, "Nettobetrag", 8, 0x822, kGrey),
        Text(790, 390, 1060, 460, "+", 8, 0x820, kGrey),
        Text(820, 390, 1060, 460, "% MwSt.", 8, 0x822, kGrey),
        Text(820, 460, 1060, 520, "Gesamtbetrag", 8, 0x822, kGrey),
        Text(420, 460, 1060, 520, "Nr.", 8, 0x820, kGrey),
        Text(420, 660, 620, 770, "von", 8, 0x820, kGrey),
        Text(420, 750, 620, 820, "f\xFCr", 8, 0x820, kGrey),
        Text(420, 870, 820, 970, "dankend erhalten", 8, 0x820, kGrey),
        Text(420, 920, 820, 1020, "Ort, Datum", 8, 0x820, kGrey),
        Text(420, 980, 820, 1070, "Buchungsvermerke", 8, 0x820, kGrey),
        Text(930, 980, 1620, 1070, "Firmenstempel - Unterschrift Empf\xE4nger", 8, 0x820, kGrey),
        Text(420, 530, 620, 620, "Gesamtbetrag\nin Worten", 6, 0x800, kGrey),
    };
}

// The values of the sample receipt.
std::vector<Element> ValuesAt320x220()
{
    // Fourteen value elements for SampleReceipt. Rate 1900 prints as "19", and gross 10000 splits
    // into 84,03 net and 15,97 VAT (100 / 1,19 = 84,03). With cents on, the words box ends at 1510
    // and a line at 1520 separates the cent digits "00". The small EUR and Cent captions share
    // those boxes, starting two units lower.
    return {
        Text(810, 380, 930, 460, "19", 10, 0x821),
        Text(1110, 310, 1620, 370, "84,03 EUR", 11, 0x826),
        Text(1110, 370, 1620, 440, "15,97 EUR", 11, 0x826),
        Text(1110, 440, 1620, 510, "100,00 EUR", 11, 0x826),
        Text(480, 440, 820, 510, "42", 11, 0x824),
        Text(660, 540, 1510, 610, "  einhundert", 11, 0x824),
        Shape(elementLine, 1520, 540, 1520, 610, kLine),
        Text(660, 542, 1510, 610, "EUR", 6, 0x822, kCurrencyGrey),
        Text(1520, 542, 1630, 610, "Cent", 6, 0x822, kCurrencyGrey),
        Text(1520, 540, 1620, 610, "00", 11, 0x825),
        Text(660, 620, 1620, 690, "Anna Muster", 11, 0x824),
        Text(420, 1040, 890, 1250, "Konto 4711", 11, 0x810),
        Text(660, 890, 1620, 970, "Bern, 05.03.2024", 11, 0x824),
        Text(660, 700, 1620, 790, "Gartenarbeit", 11, 0x824),
    };
}

// The first list is taken by value, so the caller's list is not changed and the result is a fresh
// vector.
std::vector<Element> Concat(std::vector<Element> a, const std::vector<Element>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void ExpectElements(const std::vector<Element>& expected, const std::vector<Element>& seen)
{
    // ASSERT stops the test on a size mismatch, before the loop could index past the shorter list.
    ASSERT_EQ(expected.size(), seen.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], seen[i]) << "element " << i;
}

class ReceiptFormTest : public ReceiptTest {
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        // With cents on, the complete form has 42 elements; the frame, label and value lists above
        // assume this.
        Set(CStammdaten::kPrintCents, 1);
    }
};

TEST_F(ReceiptFormTest, CompleteFormHasEveryElementInDrawingOrder)
{
    CPrintDocument doc;
    DrawReceiptForm(SampleReceipt(), doc, 320, 220, formComplete, FALSE);

    // 15 frame shapes, 13 labels and 14 values, in exactly this order.
    ExpectElements(Concat(Concat(FrameAt320x220(), LabelsAt320x220()), ValuesAt320x220()), Elements(doc));
    // Besides boxes, each element must use Arial, and each non-text element must have pen width 4.
    for (int i = 0; i < doc.GetElementCount(); ++i) {
        const CPrintElement& e = *doc.GetElement(i);
        EXPECT_EQ(e.m_fontName, "Arial") << i;
        if (e.m_kind != elementText) {
            EXPECT_EQ(e.m_penWidth, 4) << i;
        }
    }
    EXPECT_EQ(doc.m_fontName, "Arial");
    // Drawing the sample receipt must not raise any message.
    EXPECT_EQ(m_messages.Count(), 0u);
}

// With the PDF flag and modes 2, 7 and -1, only frame and labels (28 elements) appear. A stored
// text stamp is not drawn either.
TEST_F(ReceiptFormTest, EmptyFormHasFrameTitleAndLabelsOnly)
{
    const int stamp = StoreTextStamp("Muster GmbH");
    CTolvane receipt = SampleReceipt();
    receipt.SetStampId(stamp);
    for (int mode : {2, 7, -1}) {
        CPrintDocument doc;
        DrawReceiptForm(receipt, doc, 320, 220, mode, TRUE);
        ExpectElements(Concat(FrameAt320x220(), LabelsAt320x220()), Elements(doc));
    }
}

// The two colour settings replace kLine on lines and rectangles and kShade on filled rectangles.
// Texts are not checked here.
TEST_F(ReceiptFormTest, SettingsColourTheLinesAndFields)
{
    Set(CStammdaten::kLineColor, 0x112233);
    Set(CStammdaten::kBackgroundColor, 0x445566);
    CPrintDocument doc;
    DrawReceiptForm(SampleReceipt(), doc, 0, 0, formComplete, FALSE);
    for (const Element& e : Elements(doc)) {
        if (e.kind == elementLine || e.kind == elementRectangle) {
            EXPECT_EQ(e.color, 0x112233u) << e;
        }
        if (e.kind == elementFilledRectangle) {
            EXPECT_EQ(e.color, 0x445566u) << e;
        }
    }
}

// The cases of the form that change a few elements of the sample receipt's form
// at (320, 220): what must be there, which texts must be missing, how many
// elements the form has.
struct FormCase {
    const char* name;
    // Runs after the fixture's SetUp, so it can override the cents setting or change the receipt
    // before drawing.
    std::function<void(CTolvane&)> setUp;
    int mode;
    std::vector<Element> present;
    std::vector<std::string> absent;
    // Expected total. The unchanged complete form has 42. No numbering removes two (40). No cents
    // removes the separator line, EUR, Cent and 00 (38). A line-feed purpose adds one line (43).
    // formDefaultsOnly keeps only rate, place and purpose on top of the 28 frame and label
    // elements (31, or 30 without a rate).
    int count;
};

// gtest uses this to print a case by its name in failure messages instead of dumping its bytes.
void PrintTo(const FormCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReceiptFormCaseTest : public ReceiptFormTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(ReceiptFormCaseTest, ShowsTheCasesElements)
{
    const FormCase& c = GetParam();
    CTolvane receipt = SampleReceipt();
    c.setUp(receipt);
    CPrintDocument doc;
    DrawReceiptForm(receipt, doc, 320, 220, c.mode, FALSE);

    const std::vector<Element> seen = Elements(doc);
    // Present elements may be anywhere in the document; only their existence is checked, not their
    // order.
    for (const Element& e : c.present) {
        bool found = false;
        for (const Element& s : seen)
            found = found || s == e;
        EXPECT_TRUE(found) << "missing " << e;
    }
    // Find matches whole texts exactly, so "7" is absent while "7,50" is present.
    for (const std::string& text : c.absent)
        EXPECT_TRUE(Find(doc, elementText, text).empty()) << "unexpected \"" << text << "\"";
    EXPECT_EQ(static_cast<int>(seen.size()), c.count);
}

// Worked values: rate 750 prints as "7,50", and 100 / 1,075 gives 93,02 net and 6,98 VAT. Rate 0
// shows "0" with net equal to gross. Gross 123405 spells 1234 in words with cents 05. Gross 99 has
// no whole units and prints "/". Titles start at 18 in a box 350 wide (420 to 770) and shrink
// until they fit, stopping at 11. A blank purpose draws nothing, and a trailing line feed adds no
// empty line.
const FormCase kFormCases[] = {
    {"WithoutNumbering",
     [](CTolvane&) { CStammdaten().WriteInt(CStammdaten::kUseNumber, 0); },
     formComplete,
     {},
     {"Nr.", "42"},
     40},
    {"WithoutCents",
     [](CTolvane&) { CStammdaten().WriteInt(CStammdaten::kPrintCents, 0); },
     formComplete,
     {Text(660, 540, 1620, 610, "  einhundert", 11, 0x824),
      Text(420, 530, 620, 620, "Gesamtbetrag\nin Worten\nCent wie oben", 6, 0x800, kGrey)},
     {"EUR", "Cent", "00", "Gesamtbetrag\nin Worten"},
     38},
    {"LargerTotal",
     [](CTolvane&) { CStammdaten().WriteInt(CStammdaten::kLargerTotal, 1); },
     formComplete,
     {Text(1110, 430, 1620, 520, "100,00 EUR", 14, 0x826)},
     {},
     42},
    {"RateWithFraction",
     [](CTolvane& r) { r.m_vatRate = 750; },
     formComplete,
     {Text(810, 380, 930, 460, "7,50", 10, 0x821), Text(1110, 310, 1620, 370, "93,02 EUR", 11, 0x826),
      Text(1110, 370, 1620, 440, "6,98 EUR", 11, 0x826)},
     {"7"},
     42},
    {"CentsAndWordsOfAnOddAmount",
     [](CTolvane& r) { r.m_gross = 123405; },
     formComplete,
     {Text(660, 540, 1510, 610, "  eintausendzweihundertvierunddreissig", 11, 0x824),
      Text(1520, 540, 1620, 610, "05", 11, 0x825)},
     {},
     42},
    {"NoWholeUnits",
     [](CTolvane& r) { r.m_gross = 99; },
     formComplete,
     {Text(660, 540, 1510, 610, "  /", 11, 0x824), Text(1520, 540, 1620, 610, "99", 11, 0x825)},
     {},
     42},
    {"EmptyFields",
     [](CTolvane& r) {
         // Empty payer, purpose and notes drop their elements (42 - 3 = 39). The place line is
         // still drawn and begins with the comma before the date.
         r.SetPayer("");
         r.SetPurpose("");
         r.SetPlace("");
         r.SetNotes("");
         // Number 0 is still printed, as "0", while numbering is on.
         r.m_number = 0;
     },
     formComplete,
     {Text(660, 890, 1620, 970, ", 05.03.2024", 11, 0x824), Text(480, 440, 820, 510, "0", 11, 0x824)},
     {"Anna Muster", "Gartenarbeit", "Konto 4711"},
     39},
    {"BlankPurposeDrawsNoPurposeLine",
     [](CTolvane& r) { r.SetPurpose("     "); },
     formComplete,
     {Text(660, 890, 1620, 970, "Bern, 05.03.2024", 11, 0x824)},
     {"Gartenarbeit", "     ", ""},
     41},
    {"DefaultsOnly",
     [](CTolvane&) {},
     formDefaultsOnly,
     {Text(810, 380, 930, 460, "19", 10, 0x821), Text(660, 890, 1620, 970, "Bern", 11, 0x824),
      Text(660, 700, 1620, 790, "Gartenarbeit", 11, 0x824)},
     {"84,03 EUR", "15,97 EUR", "100,00 EUR", "42", "  einhundert", "Anna Muster", "Konto 4711", "00", "EUR",
      "Bern, 05.03.2024"},
     31},
    {"DefaultsOnlyWithoutRate",
     [](CTolvane& r) { r.m_vatRate = 0; },
     formDefaultsOnly,
     {Text(660, 890, 1620, 970, "Bern", 11, 0x824)},
     {"0", "19"},
     30},
    {"CompleteWithoutRateShowsZero",
     [](CTolvane& r) { r.m_vatRate = 0; },
     formComplete,
     {Text(810, 380, 930, 460, "0", 10, 0x821), Text(1110, 310, 1620, 370, "100,00 EUR", 11, 0x826),
      Text(1110, 370, 1620, 440, "0,00 EUR", 11, 0x826)},
     {},
     42},
    {"OwnShortTitleStaysAt18",
     [](CTolvane& r) { r.SetTitle("Quittung"); },
     formComplete,
     {Text(420, 310, 770, 470, "Quittung", 18, 0x800, kGrey, 1)},
     {"Tolvane"},
     42},
    {"OwnWideTitleShrinks",
     // 6945 thousandths at 18 points are 442 wide; at 14 they are 344.
     [](CTolvane& r) { r.SetTitle("Spendenbeleg"); },
     formComplete,
     {Text(420, 310, 770, 470, "Spendenbeleg", 14, 0x800, kGrey, 1)},
     {},
     42},
    {"OwnVeryWideTitleStopsAt11",
     [](CTolvane& r) { r.SetTitle("Zuwendungsbestaetigung fuer Spenden"); },
     formComplete,
     {Text(420, 310, 770, 470, "Zuwendungsbestaetigung fuer Spenden", 11, 0x800, kGrey, 1)},
     {},
     42},
    {"PurposeWithLineFeedSplitsThere",
     [](CTolvane& r) { r.SetPurpose("Miete\r\nMaerz und April"); },
     formComplete,
     {Text(660, 700, 1620, 790, "Miete", 11, 0x824), Text(660, 790, 1620, 870, "Maerz und April", 11, 0x824)},
     {"Miete Maerz und April"},
     43},
    {"PurposeEndingInLineFeedHasOneLine",
     [](CTolvane& r) { r.SetPurpose("Miete\r\n"); },
     formComplete,
     {Text(660, 700, 1620, 790, "Miete", 11, 0x824)},
     {""},
     42},
    {"LongWordsShrinkToTheirWidth",
     // Fitting lowers a one-line text until its built-in width fits the box:
     // 28174 thousandths are 1093 wide at 11, 994 at 10 and 894 at 9.
     [](CTolvane& r) { r.SetPayer("Wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"); },
     formComplete,
     {Text(660, 620, 1620, 690, "Wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww", 9, 0x824)},
     {},
     42},
};

// Each case becomes a test named by its name field, so the names must be unique and valid gtest
// identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, ReceiptFormCaseTest, ::testing::ValuesIn(kFormCases),
                         [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

// The purpose is wrapped to 960 and shrinks until two lines hold it; lines of
// the same text at each size, from the built-in widths the fixture measures with.
TEST_F(ReceiptFormTest, LongPurposeShrinksToTwoLines)
{
    const CString purpose = "Pflege des Gartens mit Rasenschnitt, Heckenschnitt und Laubarbeiten im Herbst, "
                            "dazu Entsorgung";
    // The expected size is computed with WrapText at 960, the width of the purpose box (660 to
    // 1620). It starts at 10 because at 11 the text needs more than two lines. The check above 6
    // keeps the case from reaching the lower limit, which the next test covers.
    CPrintDocument measure;
    CStringArray at11;
    ASSERT_GT(measure.WrapText(purpose, at11, 960, 11, FALSE), 2);
    int expectedSize = 10;
    CStringArray lines;
    while (measure.WrapText(purpose, lines, 960, expectedSize, FALSE) > 2)
        --expectedSize;
    ASSERT_GT(expectedSize, 6);

    CTolvane receipt = SampleReceipt();
    receipt.SetPurpose(purpose);
    CPrintDocument doc;
    DrawReceiptForm(receipt, doc, 320, 220, formComplete, FALSE);
    ASSERT_EQ(lines.GetSize(), 2);
    // Each wrapped line is its own text element. The second box starts at 780, ten above the end
    // of the first box, unlike the line-feed case where it starts at 790.
    EXPECT_EQ(Find(doc, elementText, lines.GetAt(0).str()),
              std::vector<Element>{Text(660, 700, 1620, 790, lines.GetAt(0), expectedSize, 0x824)});
    EXPECT_EQ(Find(doc, elementText, lines.GetAt(1).str()),
              std::vector<Element>{Text(660, 780, 1620, 870, lines.GetAt(1), expectedSize, 0x824)});
}

// A purpose that needs more than two lines even at size 7 used to keep the
// shrinking loop turning once the size reached 6; it now stops there and draws
// the first two of the lines at 7 at size 6.
TEST_F(ReceiptFormTest, PurposeTooLongForTwoLinesAtSevenShowsTwoLinesAtSix)
{
    CString purpose;
    // Forty copies of "Gartenarbeit " give a text that needs more than two lines even at 7, which
    // the assertion confirms.
    for (int i = 0; i < 40; ++i)
        purpose += "Gartenarbeit ";
    CPrintDocument measure;
    CStringArray at7;
    ASSERT_GT(measure.WrapText(purpose, at7, 960, 7, FALSE), 2);

    CTolvane receipt = SampleReceipt();
    receipt.SetPurpose(purpose);
    CPrintDocument doc;
    DrawReceiptForm(receipt, doc, 320, 220, formComplete, FALSE);

    std::vector<Element> purposeLines;
    for (const Element& e : Elements(doc))
        if (e.kind == elementText && e.text.find("Gartenarbeit") != std::string::npos)
            purposeLines.push_back(e);
    ASSERT_EQ(purposeLines.size(), 2u);
    EXPECT_EQ(purposeLines[0], Text(660, 700, 1620, 790, at7.GetAt(0), 6, 0x824));
    EXPECT_EQ(purposeLines[1], Text(660, 780, 1620, 870, at7.GetAt(1), 6, 0x824));
    // One extra purpose line over the 42 of the complete form; the remaining wrapped lines are not
    // drawn.
    EXPECT_EQ(doc.GetElementCount(), 43);
}

TEST_F(ReceiptFormTest, FittedTextShrinksOnlySingleLines)
{
    struct Case {
        const char* text;
        UINT format;
        int width;
        int size;
        int expectedSize;
        UINT expectedFormat;
    };
    // "WWWW" is 3776 thousandths: 3776 x size x 35.28 / 10000 is 133 at 10, 119 at 9.
    const Case cases[] = {
        {"WWWW", DT_SINGLELINE, 133, 10, 10, 0x820},
        {"WWWW", DT_SINGLELINE, 132, 10, 9, 0x820},
        {"WWWW", DT_SINGLELINE | DT_RIGHT, 1, 10, 5, 0x822},
        {"WWWW", DT_SINGLELINE, 1, 4, 4, 0x820},
        {"WWWW", DT_WORDBREAK, 1, 10, 10, 0x810},
        {"WWWW", 0, 1, 10, 10, 0x800},
    };
    // Width 133 fits "WWWW" at 10, and 132 needs 9. Width 1 shrinks the text down to 5 and no
    // further. A start size of 4 is already below that and is kept. Word-break and multi-line
    // formats are never shrunk. Each expected format is the given one with 0x800 added.
    for (const Case& c : cases) {
        CPrintDocument doc;
        // The box (10, 20)-(10 + width, 60) is moved by the origin (100, 200). Passing TRUE yields
        // bold 1, and the colour stays 0.
        CPrintElement* e = AddFittedText(doc, 10, 20, 10 + c.width, 60, c.text, c.format, 100, 200, c.size, TRUE);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(Seen(*e), (Element{elementText, 110, 220, 110 + c.width, 260, c.text, c.expectedSize, 1, 0,
                                     c.expectedFormat}))
            << c.width << " " << c.format;
    }
    CPrintDocument doc;
    // An empty text returns null and leaves the document without elements.
    EXPECT_EQ(AddFittedText(doc, 0, 0, 100, 100, "", DT_SINGLELINE, 0, 0, 10, FALSE), nullptr);
    EXPECT_EQ(doc.GetElementCount(), 0);
}

// Everything of the form moves with its origin.
TEST_F(ReceiptFormTest, FormMovesWithItsOrigin)
{
    CPrintDocument at320;
    DrawReceiptForm(SampleReceipt(), at320, 320, 220, formComplete, FALSE);
    CPrintDocument at0;
    DrawReceiptForm(SampleReceipt(), at0, 0, 0, formComplete, FALSE);
    // Moving every box of the form drawn at (0, 0) by (320, 220) must reproduce the form at (320,
    // 220) exactly, element for element.
    std::vector<Element> moved = Elements(at0);
    for (Element& e : moved) {
        e.x1 += 320;
        e.x2 += 320;
        e.y1 += 220;
        e.y2 += 220;
    }
    EXPECT_EQ(moved, Elements(at320));
}

TEST_F(ReceiptFormTest, PageHoldsTheFormOnceOrWithItsCopy)
{
    CPrintDocument single;
    // Without kTwoPerSheet, the page is one form at (320, 220) with the same elements as drawing
    // that form directly.
    EXPECT_EQ(DrawReceiptPage(SampleReceipt(), single, formComplete, TRUE), 1);
    CPrintDocument form;
    DrawReceiptForm(SampleReceipt(), form, 320, 220, formComplete, TRUE);
    EXPECT_EQ(Elements(single), Elements(form));

    Set(CStammdaten::kTwoPerSheet, 1);
    CPrintDocument two;
    EXPECT_EQ(DrawReceiptPage(SampleReceipt(), two, formComplete, TRUE), 1);
    const std::vector<Element> all = Elements(two);
    // Adding 0u makes the product unsigned for the comparison with size(). Both copies together
    // stay on one page.
    ASSERT_EQ(all.size(), 2 * form.GetElementCount() + 0u);
    EXPECT_EQ(two.GetPageCount(), 1);
    const size_t half = all.size() / 2;
    for (size_t i = 0; i < half; ++i) {
        Element lower = all[half + i];
        // The second half of the elements is the first copy moved 1500 down (220 to 1720), so the
        // upper form is drawn first.
        lower.y1 -= 1500;
        lower.y2 -= 1500;
        EXPECT_EQ(all[i], lower) << i;
    }
}

TEST_F(ReceiptFormTest, HalfPageDrawsOneCompleteForm)
{
    Set(CStammdaten::kTwoPerSheet, 1);
    for (BOOL upper : {TRUE, FALSE}) {
        CPrintDocument half;
        DrawReceiptHalfPage(SampleReceipt(), half, upper, FALSE);
        CPrintDocument form;
        // The upper half is the form at y 220 and the lower half the form at y 1720, each complete
        // on its own.
        DrawReceiptForm(SampleReceipt(), form, 320, upper ? 220 : 1720, formComplete, FALSE);
        EXPECT_EQ(Elements(half), Elements(form)) << upper;
    }
}

TEST_F(ReceiptFormTest, ImageStampLiesBeneathInPdfAndOnTopInPrint)
{
    CTolvane receipt = SampleReceipt();
    receipt.SetStampId(StoreImageStamp("stamp.png"));
    // 240 x 116 pixels fitted: 579 x 280, centred in the box at (930, 980).
    const Element image = Shape(elementImage, 985, 980, 1564, 1260, 0);

    CPrintDocument pdf;
    DrawReceiptForm(receipt, pdf, 320, 220, formComplete, TRUE);
    // 42 form elements plus the image.
    ASSERT_EQ(pdf.GetElementCount(), 43);
    // In PDF the image is the first element, so later elements are drawn over it.
    EXPECT_EQ(Seen(*pdf.GetElement(0)), image);
    // The image id resolves to the copy that StoreImageStamp placed in the image folder.
    EXPECT_EQ(pdf.GetImage(pdf.GetElement(0)->m_imageId).m_fileName, CString(ImagePath("stamp.png")));

    CPrintDocument print;
    DrawReceiptForm(receipt, print, 320, 220, formDefaultsOnly, FALSE);
    // In print the image is the last element, on top, and it is drawn even in formDefaultsOnly.
    EXPECT_EQ(Seen(*print.GetElement(print.GetElementCount() - 1)), image);
    EXPECT_EQ(Find(print, elementImage).size(), 1u);
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(ReceiptFormTest, TextStampKeepsItsFontUntilTheFormEnds)
{
    CTolvane receipt = SampleReceipt();
    receipt.SetStampId(StoreTextStamp("Muster GmbH\nBern", "Times New Roman", 12, 0x8B0000));
    CPrintDocument doc;
    DrawReceiptForm(receipt, doc, 320, 220, formComplete, FALSE);
    ASSERT_EQ(doc.GetElementCount(), 43);
    // The stamp is the 43rd and last element. Its box ends at 1260, and afterwards the document
    // font is Arial again.
    const CPrintElement& stamp = *doc.GetElement(42);
    EXPECT_EQ(stamp.m_kind, elementText);
    EXPECT_EQ(stamp.m_text, "Muster GmbH\nBern");
    EXPECT_EQ(stamp.m_fontName, "Times New Roman");
    EXPECT_EQ(stamp.m_color, 0x8B0000u);
    EXPECT_EQ(stamp.m_y2, 1260);
    EXPECT_EQ(doc.m_fontName, "Arial");

    // For PDF the stamp comes first, and the form's own texts are Arial again.
    CPrintDocument pdf;
    DrawReceiptForm(receipt, pdf, 320, 220, formComplete, TRUE);
    // In PDF the stamp is the first element, and every following element is set in Arial.
    EXPECT_EQ(pdf.GetElement(0)->m_fontName, "Times New Roman");
    for (int i = 1; i < pdf.GetElementCount(); ++i)
        EXPECT_EQ(pdf.GetElement(i)->m_fontName, "Arial") << i;
}

TEST_F(ReceiptFormTest, StampThatCannotBeDrawnLeavesTheFormAlone)
{
    CPrintDocument plain;
    DrawReceiptForm(SampleReceipt(), plain, 320, 220, formComplete, FALSE);

    // An image stamp without a file name, one whose file is absent, an id that was never stored
    // and a negative id must all give, for PDF and for print, exactly the form without a stamp.
    CStempel noFile;
    noFile.SetKind(CStempel::kindImage);
    ASSERT_TRUE(noFile.Insert());
    CStempel missingFile;
    missingFile.SetImageFile("fehlt.png");
    ASSERT_TRUE(missingFile.Insert());
    for (int stampId : {noFile.GetRecordId(), missingFile.GetRecordId(), 9999, -3}) {
        CTolvane receipt = SampleReceipt();
        receipt.SetStampId(stampId);
        for (BOOL pdf : {TRUE, FALSE}) {
            CPrintDocument doc;
            DrawReceiptForm(receipt, doc, 320, 220, formComplete, pdf);
            EXPECT_EQ(Elements(doc), Elements(plain)) << stampId;
        }
    }
}

} // namespace
