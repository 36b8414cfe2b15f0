/*
 * Fills a platform mail message from the caller's fields and hands it to the mail program. The
 * platform's result is turned into the class's last-error codes, which also decide the returned
 * BOOL.
 */
#include "MapiMail.h"

#include "platform/mail/MailProgram.h"

namespace {

LONG ToLastError(int result)
{
    switch (result) {
    case Platform::MAIL_PROGRAM_OK:
        return CMapiMail::MAIL_ERROR_NONE;
    case Platform::MAIL_PROGRAM_NOT_STARTED:
        return CMapiMail::MAIL_ERROR_NO_LIBRARY;
    case Platform::MAIL_PROGRAM_NONE:
        return CMapiMail::MAIL_ERROR_NO_ENTRY_POINT;
    case Platform::MAIL_PROGRAM_CANCELLED:
        return CMapiMail::MAIL_ERROR_USER_ABORT;
    // Any result not listed becomes MAIL_ERROR_FAILED.
    default:
        return CMapiMail::MAIL_ERROR_FAILED;
    }
}

} // namespace

BOOL CMapiMail::SendMapiMail(const CString& recipient, const CString& subject, const CString& body,
                             const CStringArray& attachments, int dialog)
{
    m_nLastError = MAIL_ERROR_NONE;

    Platform::MailMessage message;
    message.recipient = recipient;
    // Longer subjects are cut to their first 255 characters; shorter ones are unchanged.
    message.subject = subject.Left(kMaxSubjectLength);
    message.body = body;
    // Paths stay whole: a ";" or blank inside a path is part of the name.
    for (INT_PTR i = 0; i < attachments.GetSize() && i < kMaxAttachments; ++i)
        message.attachments.push_back(attachments.GetAt(i));

    // dialog != 0 turns the int flag into the bool the platform call takes.
    m_nLastError = ToLastError(Platform::SendMailThroughMailProgram(message, dialog != 0));
    return m_nLastError == MAIL_ERROR_NONE ? TRUE : FALSE;
}

BOOL SendMapiMailTo(const CString& recipient)
{
    Platform::MailMessage message;
    message.recipient = recipient;
    return Platform::SendMailThroughMailProgram(message, true) == Platform::MAIL_PROGRAM_OK ? TRUE : FALSE;
}
