// The update server's reply: lines of "key=value", possibly inside an HTML page's
// body. Outside input: numbers are read with bounds, and a value out of range
// counts as absent.
#pragma once

#include "platform/core/CString.h"

struct UpdateReply {
    int version = -1; // newest version, 406 = 4.06; -1 when absent
    int size = 0;     // the installer's size in kilobytes; 0 when absent
};

// The largest version and size (in kilobytes) taken from a reply.
constexpr int kMaxUpdateVersion = 999999;
constexpr int kMaxUpdateSizeKb = 16 * 1024 * 1024; // 16 GiB

// The text between "<body ...>" and "</body>" when the reply has a body tag
// (a "<body" without ">" leaves nothing), else the whole reply.
CString ExtractUpdateReplyBody(const CString& reply);
UpdateReply ParseUpdateReply(const CString& reply);

// A newer version of this product line: current < server < the next hundred.
bool IsNewerUpdateVersion(int current, int server);
// A version of a later product line, which the update cannot install.
bool IsNewProductVersion(int current, int server);
