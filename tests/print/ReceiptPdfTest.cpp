/*
 * Saves receipts as PDF through SaveReceiptAsPdf and reads the files back with the pdftest
 * helpers. Each saved file must pass qpdf and have one page, and its extracted text must hold the
 * form's labels and values. The parameterised tests run once with the own writer forced and once
 * with the engine. The engine run is skipped when no engine library was built and fails when a
 * library file exists but cannot be used. The save dialog is replaced by a hook that counts its
 * calls and cancels. A separate test renders sample pages to PNG with pdftoppm for viewing.
 */
#include "print/ReceiptForm.h"

#include "PdfTestSupport.h"
#include "ReceiptTestSupport.h"

#include "print/PdfWriter.h"
#include "print/QuickPdfBinding.h"
#include "print/TextMeasure.h"

#include "foundation/FileDialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace receipttest;

namespace {

enum class Backend { Own, Engine };

class ReceiptPdfTest : public ReceiptTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        const bool engine = GetParam() == Backend::Engine;
        // The own writer is forced only for Backend::Own; TearDown of the base fixture clears the
        // flag again.
        CPdfWriter::SetForceOwnWriterForTests(!engine);
        if (engine && !GetQuickPdfBinding().IsUsable()) {
            // A library file present beside the test but unusable is a failure; no library at all
            // only skips the run.
            if (pdftest::FileExists(GetQuickPdfLibraryPath().str()))
                FAIL() << "the engine beside the test cannot be used";
            GTEST_SKIP() << "no engine built";
        }
        // Every dialog call is counted and answered with FALSE, like a cancelled dialog. The
        // previous hook is kept so TearDown can restore it.
        m_previousDialog = SetSaveFileDialogHook([this](const char*, const char*, const char*, CString&, CString&) {
            ++m_dialogs;
            return FALSE;
        });
    }
    void TearDown() override
    {
        SetSaveFileDialogHook(m_previousDialog);
        ReceiptTest::TearDown();
    }

    std::string Save(const CTolvane& receipt, const char* name)
    {
        const std::string path = Path(name);
        // Each save must succeed, pass qpdf and give one page. The path is returned for text
        // extraction.
        EXPECT_TRUE(SaveReceiptAsPdf(receipt, path.c_str()));
        EXPECT_TRUE(pdftest::QpdfAccepts(path));
        EXPECT_EQ(pdftest::PdfPageCount(path), 1);
        return path;
    }

    static size_t Count(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        // Searching again from at + 1 counts overlapping occurrences too.
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    SaveFileDialogHook m_previousDialog;
    int m_dialogs = 0;
};

TEST_P(ReceiptPdfTest, PdfShowsTheReceipt)
{
    Set(CStammdaten::kPrintCents, 1);
    CTolvane receipt = SampleReceipt();
    receipt.SetPayer("J\xFCrg M\xFCller");
    receipt.SetTitle("Quittung");
    receipt.SetStampId(StoreImageStamp("stamp.png"));
    const std::string text = pdftest::PdfText(Save(receipt, "beleg.pdf"));

    // The receipt's texts are single-byte, while the extracted PDF text is compared in UTF-8.
    for (const char* part : {"Quittung", "J\xC3\xBCrg M\xC3\xBC" "ller", "84,03 EUR", "15,97 EUR", "100,00 EUR",
                             "einhundert", "Bern, 05.03.2024", "Gartenarbeit", "42", "Konto 4711", "Nettobetrag",
                             "f\xC3\xBCr", "Firmenstempel - Unterschrift Empf\xC3\xA4nger", "Cent"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    // A path given to SaveReceiptAsPdf must not open the save dialog.
    EXPECT_EQ(m_dialogs, 0);
}

TEST_P(ReceiptPdfTest, TwoFormsPerSheetShareOnePage)
{
    Set(CStammdaten::kTwoPerSheet, 1);
    const std::string text = pdftest::PdfText(Save(SampleReceipt(), "zwei.pdf"));
    // Each text of the sample appears twice in the extracted text, once per form on the single
    // page.
    EXPECT_EQ(Count(text, "Anna Muster"), 2u) << text;
    EXPECT_EQ(Count(text, "einhundert"), 2u) << text;
    EXPECT_EQ(Count(text, "Bern, 05.03.2024"), 2u) << text;
}

// The PDF cuts texts to the lines their boxes hold; a text stamp keeps all of its lines.
TEST_P(ReceiptPdfTest, TextStampKeepsEveryLine)
{
    for (bool screenFonts : {false, true}) {
        // Both measuring modes and four font sizes are tried, since the PDF cuts texts to the
        // lines their boxes hold, and these differ with measured sizes.
        SetMeasureWithoutDeviceForTests(!screenFonts);
        for (int size : {8, 10, 12, 17}) {
            CTolvane receipt = SampleReceipt();
            receipt.SetStampId(StoreTextStamp("Muster GmbH\nHauptstrasse 12\n3000 Bern\nTelefon 031 123", "Arial", size));
            const std::string text = pdftest::PdfText(Save(receipt, "stempel.pdf"));
            for (const char* line : {"Muster GmbH", "Hauptstrasse 12", "3000 Bern", "Telefon 031 123"})
                EXPECT_NE(text.find(line), std::string::npos) << line << " at " << size << (screenFonts ? " screen" : "");
        }
    }
}

TEST_P(ReceiptPdfTest, EmptyPathAsksAndCancelWritesNothing)
{
    // An empty path opens the dialog once; the hook's cancel makes the save fail.
    EXPECT_FALSE(SaveReceiptAsPdf(SampleReceipt(), ""));
    EXPECT_EQ(m_dialogs, 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, ReceiptPdfTest, ::testing::Values(Backend::Own, Backend::Engine),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return std::string(info.param == Backend::Own ? "OwnWriter" : "Engine");
                         });

// Writes the receipt page as PNG files for a person to look at: one form with
// an image stamp and cents (from the engine when it is there, and from the own
// writer), and two forms per sheet with a text stamp, a larger
// total and no cents. They go to
// RECEIPT_SAMPLE_DIR, else to the build folder above the test's bin/.
class ReceiptSampleTest : public ReceiptTest {
protected:
    static std::string OutputFolder()
    {
        // A non-empty RECEIPT_SAMPLE_DIR wins. Otherwise the folder two levels above the
        // executable is used, and an empty string if /proc/self/exe cannot be read.
        if (const char* dir = std::getenv("RECEIPT_SAMPLE_DIR"); dir && *dir)
            return dir;
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ec ? std::string() : exe.parent_path().parent_path().string();
    }

    void WritePng(const CTolvane& receipt, const std::string& pngPath)
    {
        const std::string pdf = Path("sample.pdf");
        ASSERT_TRUE(SaveReceiptAsPdf(receipt, pdf.c_str()));
        // The stem drops ".png", because pdftoppm with -singlefile adds that extension itself.
        std::string stem = pngPath.substr(0, pngPath.size() - 4);
        int code = -1;
        pdftest::RunCommand("pdftoppm -png -r 100 -singlefile " + pdftest::Quote(pdf) + " " + pdftest::Quote(stem) +
                                " 2>&1",
                            &code);
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(std::filesystem::exists(pngPath)) << pngPath;
    }

    static CTolvane Receipt()
    {
        CTolvane receipt;
        receipt.m_number = 2024017;
        // Rate 810 prints as 8,10 and gross 123405 is 1234,05.
        receipt.m_vatRate = 810;
        receipt.m_gross = 123405;
        receipt.SetTitle("Quittung");
        receipt.SetPayer("M\xFCller & S\xF6hne AG, Seestrasse 8, Z\xFCrich");
        receipt.SetPurpose("Reparatur der Heizungsanlage im Keller, Ersatzteile, Anfahrt und zwei Stunden "
                           "Arbeitszeit am Samstag");
        receipt.SetPlace("Bern");
        receipt.SetNotes("Bar bezahlt\r\nKasse 2, Beleg 117");
        return receipt;
    }
};

TEST_F(ReceiptSampleTest, WritesReceiptPagesAsPng)
{
    const std::string folder = OutputFolder();
    if (folder.empty())
        GTEST_SKIP() << "no output folder";
    // The program measures with the screen's fonts; the sample should look the same.
    SetMeasureWithoutDeviceForTests(false);

    Set(CStammdaten::kPrintCents, 1);
    CTolvane one = Receipt();
    one.SetStampId(StoreImageStamp("stamp.png"));
    WritePng(one, folder + "/receipt-sample.png");
    // The same page from the own writer, which the program uses without the engine.
    CPdfWriter::SetForceOwnWriterForTests(true);
    WritePng(one, folder + "/receipt-sample-own.png");
    CPdfWriter::SetForceOwnWriterForTests(false);

    Set(CStammdaten::kTwoPerSheet, 1);
    Set(CStammdaten::kLargerTotal, 1);
    Set(CStammdaten::kPrintCents, 0);
    CTolvane two = Receipt();
    two.SetTitle("");
    two.SetPurpose("Miete Gewerberaum\r\nM\xE4rz 2024");
    two.SetStampId(StoreTextStamp("Muster Immobilien GmbH\nHauptstrasse 12\n3000 Bern", "Times New Roman", 12,
                                   0x8B3A1E));
    WritePng(two, folder + "/receipt-sample-two.png");
}

} // namespace
