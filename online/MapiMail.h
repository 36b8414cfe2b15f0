// Hands a message to the user's mail program, whose compose window the user
// completes and sends. Nothing is shown to the user from here.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/Types.h"

class CMapiMail {
public:
    // Last error codes.
    enum {
        MAIL_ERROR_NONE = 0,
        MAIL_ERROR_NO_LIBRARY = 1,     // the mail hand-over cannot be started
        MAIL_ERROR_NO_ENTRY_POINT = 2, // no mail program is set up
        MAIL_ERROR_USER_ABORT = 3,
        MAIL_ERROR_FAILED = 4,
    };

    static constexpr int kMaxSubjectLength = 255;
    static constexpr int kMaxAttachments = 5;

    // Returns TRUE when the mail program took the message. Only the first five
    // attachment paths count, empty ones included; an empty path attaches nothing.
    BOOL SendMapiMail(const CString& recipient, const CString& subject, const CString& body,
                      const CStringArray& attachments = CStringArray(), int dialog = 1);

    LONG GetLastError() const { return m_nLastError; }

private:
    LONG m_nLastError = MAIL_ERROR_NONE;
};

// Opens a new message to the address with empty subject and text. Keeps no error code.
BOOL SendMapiMailTo(const CString& recipient);
