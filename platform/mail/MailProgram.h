// Hand-over of a message to the user's mail program, which shows its compose
// window so that the user completes and sends the message there. The program
// itself never talks to a mail server.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <vector>

namespace Platform {

struct MailMessage {
    CString recipient; // empty: the compose window opens without an addressee
    CString subject;
    CString body;      // "\r\n" or "\n" line breaks
    std::vector<CString> attachments; // program paths; empty entries are skipped
};

// Results of SendMailThroughMailProgram.
enum MailProgramResult {
    MAIL_PROGRAM_OK = 0,
    MAIL_PROGRAM_NOT_STARTED = 1,    // the hand-over tool cannot be started (not installed)
    MAIL_PROGRAM_NONE = 2,           // no mail program is set up on the desktop
    MAIL_PROGRAM_CANCELLED = 3,      // reserved: the hand-over reports no cancelling
    MAIL_PROGRAM_FAILED = 4,         // the tool refused the message or failed
};

// How long the hand-over may take before it counts as done. A mail program
// that was not running yet may keep the tool waiting until it quits.
constexpr DWORD kMailProgramWaitMs = 30000;

// Starts xdg-email (found on PATH) with the subject and the body when not empty,
// each attachment and the recipient when given, all as UTF-8 arguments, with
// "\n" line breaks; no shell is involved. Of a recipient given as a "mailto:"
// link only the bare address counts (what follows "?" is dropped); one that is
// then empty or starts with "-" fails the call before anything starts.
// Waits for it at most waitLimitMs, on the user-interface thread with the
// windows painting but taking no input; when it still runs after that, it counts
// as handed over and is reaped in the background. The compose window is always
// shown, so dialog has no effect here.
int SendMailThroughMailProgram(const MailMessage& message, bool dialog, DWORD waitLimitMs = kMailProgramWaitMs);

} // namespace Platform
