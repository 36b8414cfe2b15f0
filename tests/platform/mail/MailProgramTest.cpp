#include "platform/mail/MailProgram.h"

#include "MailRecorderSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

using Args = std::vector<std::string>;
using Platform::MailMessage;

namespace {

MailMessage Message(const char* recipient, const char* subject, const char* body, std::vector<CString> files = {})
{
    MailMessage m;
    m.recipient = recipient;
    m.subject = subject;
    m.body = body;
    m.attachments = std::move(files);
    return m;
}

} // namespace

TEST(MailProgramTest, ArgumentsReachTheMailProgramAsUtf8)
{
    MailRecorder rec;
    rec.Install();
    const std::string pdf = rec.MakeFile("Quittung; M\xC3\xA4rz 2024.pdf");
    const CString pdf1252 = (rec.Dir() + "/Quittung; M\xE4rz 2024.pdf").c_str();

    struct Case {
        const char* name;
        MailMessage message;
        Args expected;
    };
    const Case cases[] = {
        {"1252 texts, CRLF body, path with ';' and blanks",
         Message("", "Ihre Tolvane f\xFCr M\xE4rz", "Zeile 1\r\nZeile 2\r\n\r\nGr\xFC\xDF" "e \x80", {pdf1252}),
         {"--utf8", "--subject", "Ihre Tolvane f\xC3\xBCr M\xC3\xA4rz", "--body",
          "Zeile 1\nZeile 2\n\nGr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC", "--attach", pdf}},
        {"recipient goes last, empty attachment skipped",
         Message("info@example.de", "S", "B", {"", pdf1252}),
         {"--utf8", "--subject", "S", "--body", "B", "--attach", pdf, "info@example.de"}},
        {"empty texts left out", Message("a@b.de", "", "", {}), {"--utf8", "a@b.de"}},
        {"shell characters stay literal",
         Message("", "$(echo > ran1); `echo > ran2` | ; & ' \" *", "$HOME\\n", {}),
         {"--utf8", "--subject", "$(echo > ran1); `echo > ran2` | ; & ' \" *", "--body", "$HOME\\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.Install();
        EXPECT_EQ(Platform::SendMailThroughMailProgram(c.message, true), Platform::MAIL_PROGRAM_OK);
        EXPECT_EQ(rec.Arguments(), c.expected);
    }
    EXPECT_FALSE(std::filesystem::exists("ran1"));
    EXPECT_FALSE(std::filesystem::exists("ran2"));
    EXPECT_FALSE(std::filesystem::exists(rec.Dir() + "/ran1"));
}

TEST(MailProgramTest, ExitStatusBecomesResult)
{
    MailRecorder rec;
    struct Case {
        const char* tail; // nullptr: no mail tool on PATH
        int expected;
    };
    const Case cases[] = {
        {nullptr, Platform::MAIL_PROGRAM_NOT_STARTED},
        {"exit 0", Platform::MAIL_PROGRAM_OK},
        {"exit 1", Platform::MAIL_PROGRAM_FAILED},
        {"exit 2", Platform::MAIL_PROGRAM_FAILED},
        {"exit 3", Platform::MAIL_PROGRAM_NONE},
        {"exit 4", Platform::MAIL_PROGRAM_FAILED},
        {"exit 5", Platform::MAIL_PROGRAM_FAILED},
        {"kill -9 $$", Platform::MAIL_PROGRAM_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail ? c.tail : "missing");
        if (c.tail)
            rec.InstallWithTail(c.tail);
        else
            rec.Uninstall();
        EXPECT_EQ(Platform::SendMailThroughMailProgram(Message("", "S", "B"), true), c.expected);
    }
}

TEST(MailProgramTest, ScriptWithoutExecutePermissionCannotStart)
{
    MailRecorder rec;
    rec.Install();
    chmod((rec.Dir() + "/xdg-email").c_str(), 0644);
    EXPECT_EQ(Platform::SendMailThroughMailProgram(Message("", "S", "B"), true), Platform::MAIL_PROGRAM_NOT_STARTED);
    EXPECT_FALSE(rec.Ran());
}
