// A stored receipt goes out as PDF mail: loaded by its id, written as a PDF into
// the data folder without a dialog, and handed with the mail settings' subject and
// text to the mail program.
#include "foundation/Folders.h"
#include "online/MapiMail.h"
#include "print/PdfWriter.h"
#include "print/ReceiptForm.h"
#include "records/Stammdaten.h"
#include "records/Tolvane.h"

#include "platform/mail/MailRecorderSupport.h"
#include "records/StoredRecordTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

// Runs the text extractor through a shell and returns what it prints. If popen fails the result is
// empty, so the later find checks fail instead of crashing.
std::string PdfText(const std::string& path)
{
    std::string text;
    if (FILE* p = popen(("pdftotext -layout '" + path + "' - 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            text.append(buf, n);
        pclose(p);
    }
    return text;
}

class PdfMailTest : public RecordTest::StoredRecordTest {};

} // namespace

TEST_F(PdfMailTest, StoredReceiptReachesTheMailProgramAsPdf)
{
    // Both passes must give the same mail: once with the own PDF writer forced, once with the
    // engine.
    for (bool own : {true, false}) {
        SCOPED_TRACE(own ? "own writer" : "engine");
        CPdfWriter::SetForceOwnWriterForTests(own);
        // Stored with CRLF; the mail tool is expected to receive LF.
        CStammdaten().SetMailText("Guten Tag\r\nanbei Ihre Quittung f\xFCr M\xE4rz.");

        CTolvane stored;
        stored.m_number = 17;
        stored.m_vatRate = 1900;
        // The gross is held in hundredths: 11900 is printed as "119,00".
        stored.m_gross = 11900;
        stored.SetPayer("J\xFCrg M\xFCller");
        stored.SetPurpose("Miete");
        stored.SetPlace("Z\xFCrich");
        ASSERT_TRUE(stored.Insert());

        CTolvane receipt;
        ASSERT_TRUE(receipt.Load(stored.GetRecordId()));
        CString name;
        // With m_number 17 the file is named "Tolvane17.pdf".
        name.Format("Tolvane%d.pdf", receipt.m_number);
        const CString path = GetDataFilePath(name);
        ASSERT_TRUE(SaveReceiptAsPdf(receipt, path));
        // Read before the recorder takes over PATH.
        const std::string text = PdfText(Platform::ToNativePath(path));
        // The payer name stored in 1252 is expected as UTF-8 in the extracted text.
        EXPECT_NE(text.find("J\xC3\xBCrg M\xC3\xBCller"), std::string::npos) << text;
        EXPECT_NE(text.find("119,00"), std::string::npos) << text;

        MailRecorder rec;
        rec.Install();
        CStringArray files;
        files.Add(path);
        CStammdaten settings;
        CMapiMail mail;
        EXPECT_TRUE(mail.SendMapiMail("", settings.GetMailSubject(), settings.GetMailText(), files, 1));

        const std::vector<std::string> expected = {
            "--utf8", "--subject", "Ihre Tolvane", "--body",
            "Guten Tag\nanbei Ihre Quittung f\xC3\xBCr M\xC3\xA4rz.", "--attach", Platform::ToNativePath(path)};
        EXPECT_EQ(rec.Arguments(), expected);
        // Removes the inserted record before the next pass inserts its own.
        EXPECT_TRUE(stored.Delete());
    }
    // Resets the forced writer so that later tests use the default choice.
    CPdfWriter::SetForceOwnWriterForTests(false);
}
