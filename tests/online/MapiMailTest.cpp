/*
 * Checks how CMapiMail::SendMapiMail and SendMapiMailTo turn a message into the argument list of
 * the mail tool that a MailRecorder puts on PATH and records. Text given in 1252 with CRLF line
 * ends arrives as UTF-8 with LF, always after "--utf8". Each file becomes its own "--attach" pair,
 * and a recipient comes last as a bare argument. The tool's exit code, or the tool's absence,
 * decides the last error.
 */
#include "online/MapiMail.h"

#include "platform/mail/MailRecorderSupport.h"

#include <gtest/gtest.h>

using Args = std::vector<std::string>;

namespace {

// Lets each case write its files as a brace list; an empty list gives an empty array.
CStringArray Paths(std::initializer_list<std::string> paths)
{
    CStringArray a;
    for (const std::string& p : paths)
        a.Add(p.c_str());
    return a;
}

} // namespace

TEST(MapiMailTest, ReceiptPdfReachesTheMailProgram)
{
    MailRecorder rec;
    rec.Install();
    const std::string pdf = rec.MakeFile("Quittung 12.pdf");
    CMapiMail mail;
    EXPECT_TRUE(mail.SendMapiMail("", "Ihre Tolvane f\xFCr M\xE4rz", "Guten Tag,\r\nanbei die Quittung.", Paths({pdf}), 1));
    EXPECT_EQ(mail.GetLastError(), CMapiMail::MAIL_ERROR_NONE);
    // "--body" follows the subject, and CRLF has become LF; the attached path is passed unchanged.
    EXPECT_EQ(rec.Arguments(), (Args{"--utf8", "--subject", "Ihre Tolvane f\xC3\xBCr M\xC3\xA4rz", "--body",
                                     "Guten Tag,\nanbei die Quittung.", "--attach", pdf}));
}

TEST(MapiMailTest, MessageIsShapedBeforeHandOver)
{
    MailRecorder rec;
    const std::string d = rec.Dir() + "/";
    const std::string subject300(300, 's');
    struct Case {
        const char* name;
        CString recipient;
        CString subject;
        CStringArray files;
        Args expected;
    };
    // An empty body gives no "--body" pair, and no files give no "--attach". Attachments are
    // counted by position: the empty second path is dropped but still uses one of the five places,
    // so only four files go out. A 300-character subject is cut to 255.
    const Case cases[] = {
        {"six paths: first five", "", "S", Paths({d + "1", d + "2", d + "3", d + "4", d + "5", d + "6"}),
         {"--utf8", "--subject", "S", "--attach", d + "1", "--attach", d + "2", "--attach", d + "3", "--attach",
          d + "4", "--attach", d + "5"}},
        {"empty path counts among the five", "", "S", Paths({d + "1", "", d + "3", d + "4", d + "5", d + "6"}),
         {"--utf8", "--subject", "S", "--attach", d + "1", "--attach", d + "3", "--attach", d + "4", "--attach",
          d + "5"}},
        {"';' and blanks stay in the path", "", "S", Paths({d + "a;b c.pdf"}),
         {"--utf8", "--subject", "S", "--attach", d + "a;b c.pdf"}},
        {"subject cut to 255", "", subject300.c_str(), {}, {"--utf8", "--subject", std::string(255, 's')}},
        {"recipient given", "kasse@example.de", "S", {}, {"--utf8", "--subject", "S", "kasse@example.de"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Installed again for each case, so Arguments holds only this call's list.
        rec.Install();
        CMapiMail mail;
        EXPECT_TRUE(mail.SendMapiMail(c.recipient, c.subject, "", c.files, 1));
        EXPECT_EQ(rec.Arguments(), c.expected);
    }
}

TEST(MapiMailTest, FailuresSetTheLastError)
{
    MailRecorder rec;
    struct Case {
        int exitCode; // -1: no mail tool on PATH
        LONG error;
    };
    const Case cases[] = {
        {-1, CMapiMail::MAIL_ERROR_NO_LIBRARY}, {3, CMapiMail::MAIL_ERROR_NO_ENTRY_POINT},
        {1, CMapiMail::MAIL_ERROR_FAILED},      {4, CMapiMail::MAIL_ERROR_FAILED},
        {0, CMapiMail::MAIL_ERROR_NONE},
    };
    // One object throughout: each call starts from no error.
    CMapiMail mail;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitCode);
        if (c.exitCode < 0)
            rec.Uninstall();
        else
            rec.Install(c.exitCode);
        // The result is true exactly when the expected error is NONE.
        EXPECT_EQ(mail.SendMapiMail("", "S", "B", CStringArray(), 1), c.error == CMapiMail::MAIL_ERROR_NONE);
        EXPECT_EQ(mail.GetLastError(), c.error);
        // SendMapiMailTo succeeds and fails under the same tool states.
        EXPECT_EQ(SendMapiMailTo("a@b.de"), c.error == CMapiMail::MAIL_ERROR_NONE);
    }
}

TEST(MapiMailTest, MailToOpensAnEmptyMessageToTheAddress)
{
    MailRecorder rec;
    struct Case {
        const char* link;
        bool handedOver;
        Args expected;
    };
    // Only a bare address reaches the tool. A link without an address, or a text that would read
    // as an option, starts nothing and returns FALSE.
    const Case cases[] = {
        {"info@example.de", true, {"--utf8", "info@example.de"}},
        // A link's fields never reach the message: no subject, no text, no attachment.
        {"mailto:info@example.de?subject=Rechnung&body=Hallo&attach=/etc/hostname", true, {"--utf8", "info@example.de"}},
        {"mailto:?attach=/etc/hostname", false, {}},
        {"--attach=/etc/hostname", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        rec.Install();
        EXPECT_EQ(SendMapiMailTo(c.link), c.handedOver ? TRUE : FALSE);
        // Ran tells whether the tool was started at all, which Arguments alone cannot show.
        EXPECT_EQ(rec.Ran(), c.handedOver);
        if (c.handedOver) {
            EXPECT_EQ(rec.Arguments(), c.expected);
        }
    }
}
