// Printing a receipt on the PDF test printer, read back with the poppler tools.
#include "print/ReceiptForm.h"

#include "PrintTestSupport.h"
#include "ReceiptTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace receipttest;

namespace {

class ReceiptPrintTest : public ReceiptTest {
protected:
    // Path of the PDF that the test printer writes the printed pages to.
    std::string Pdf() const { return Path("gedruckt.pdf"); }
    static size_t Count(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    // Answers the print dialog and records its calls and the device mode it was shown.
    printtest::DialogScript m_dialog;
};

TEST_F(ReceiptPrintTest, TwoFormsPerSheetPrintOneSheetWithBoth)
{
    printtest::TestPrinter printer(Pdf());
    m_dialog.Install();
    Set(CStammdaten::kTwoPerSheet, 1);
    EXPECT_TRUE(PrintReceipt(SampleReceipt(), formComplete, nullptr));
    EXPECT_EQ(m_dialog.calls, 1);
    // Two forms per sheet must be printed in portrait on a single page, each text appearing twice.
    EXPECT_EQ(m_dialog.seenDevMode.dmOrientation, DMORIENT_PORTRAIT);
    ASSERT_EQ(printtest::PageCount(Pdf()), 1);
    const std::string text = printtest::Text(Pdf(), 1);
    for (const char* part : {"Anna Muster", "100,00 EUR", "einhundert", "Bern, 05.03.2024"})
        EXPECT_EQ(Count(text, part), 2u) << part << "\n" << text;
}

TEST_F(ReceiptPrintTest, DefaultsOnlyPrintsNoAmounts)
{
    printtest::TestPrinter printer(Pdf());
    m_dialog.Install();
    // formDefaultsOnly prints the purpose but neither the payer nor the amounts.
    EXPECT_TRUE(PrintReceipt(SampleReceipt(), formDefaultsOnly, nullptr));
    const std::string text = printtest::Text(Pdf(), 1);
    EXPECT_NE(text.find("Gartenarbeit"), std::string::npos) << text;
    EXPECT_EQ(text.find("Anna Muster"), std::string::npos) << text;
    EXPECT_EQ(text.find("100,00 EUR"), std::string::npos) << text;
}

TEST_F(ReceiptPrintTest, CancelPrintsNothing)
{
    printtest::TestPrinter printer(Pdf());
    // Cancelling the dialog makes PrintReceipt return false, and no file is written.
    m_dialog.answer = IDCANCEL;
    m_dialog.Install();
    EXPECT_FALSE(PrintReceipt(SampleReceipt(), formComplete, nullptr));
    EXPECT_FALSE(std::filesystem::exists(Pdf()));
}

} // namespace
