// Plain HTTP GET requests to the maker's server: a short text reply (the update
// query) and a file with a progress bar and a cancel flag (the installer).
// Every call makes its own connection and keeps nothing. No call shows a
// message: every failure is the result 0, and the caller tells the user.
//
// Server: a host name, optionally with ":port", that may start with "http://"
// or "https://"; a text containing "https://" makes every request of the call
// secure (TLS 1.2 or later, certificate checked), redirects included. Object:
// the path and query, with or without a leading "/".
//
// Each request sends "GET /<object> HTTP/1.1" with the headers Host, User-Agent
// "orvatek/1.0", "Pragma: no-cache" and "Cache-Control: no-cache", nothing more.
// Proxies: only one that the user's environment names (http_proxy, https_proxy).
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "platform/gui/kernel/WinTypes.h"
#include "platform/net/HttpSession.h"

#include <atomic>

class CFile;

using HttpTimeouts = Platform::HttpTimeouts;

// The check at start-up runs before the main window takes input: a network that
// is down must cost the user seconds, not a minute.
constexpr HttpTimeouts kHttpStartupTimeouts{3000, 6000, 0};
// The check the user asked for may wait for a slow server.
constexpr HttpTimeouts kHttpManualTimeouts{15000, 60000, 0};
// A download ends when it stalls, not after a fixed time: its size is the server's.
constexpr HttpTimeouts kHttpDownloadTimeouts{15000, 0, 30000};

// The longest text reply HttpGetText accepts, in bytes as received.
constexpr int kHttpTextLimit = 64 * 1024;

// Appends the reply body to text, without its NUL bytes, whatever the status
// code (an error page is returned too). TRUE when the whole body arrived; FALSE
// on any failure, and for a body of more than kHttpTextLimit bytes; text then
// holds what was read so far.
BOOL HttpGetText(const CString& server, const CString& object, CString& text,
                 const HttpTimeouts& timeouts = kHttpManualTimeouts);

// Stores the reply body in the file (made or truncated first; when it cannot be
// made, FALSE before any connection). A progress bar, when given, gets
// PBM_SETRANGE32 0..progressRange first and PBM_SETPOS with the kilobytes
// received so far: after the first piece, then at most every 40 ms, and the
// whole count at the end of a complete download. The messages are sent from the
// calling thread; the bar's thread must run its events meanwhile. The cancel flag, when given, is watched during
// the whole transfer, also while nothing arrives. TRUE only when the status code
// is 2xx, the whole body arrived, every byte was written and the file closed
// cleanly, and the flag stayed clear; otherwise FALSE and the file is removed.
BOOL HttpDownloadToFile(const CString& server, const CString& object, const CString& filePath, HWND progressBar,
                        int progressRange, const std::atomic<int>* cancel,
                        const HttpTimeouts& timeouts = kHttpDownloadTimeouts);

// As HttpDownloadToFile, into a file the caller opened for writing (at its
// current position). The caller keeps the file open and decides what becomes of
// it: on FALSE it holds a partial body that must not be used.
BOOL HttpDownloadToOpenFile(const CString& server, const CString& object, CFile& file, HWND progressBar,
                            int progressRange, const std::atomic<int>* cancel,
                            const HttpTimeouts& timeouts = kHttpDownloadTimeouts);

// The second transfer mode: a whole "http://" or "https://" address. The
// progress range is the announced length in kilobytes ("Content-Length"), set
// when the reply arrives; without one the bar keeps its range. Otherwise as
// HttpDownloadToFile.
BOOL HttpsDownloadToFile(const CString& url, const CString& filePath, HWND progressBar,
                         const std::atomic<int>* cancel, const HttpTimeouts& timeouts = kHttpDownloadTimeouts);

// The address a request for object on server goes to; empty when the server
// names no host.
CString HttpRequestUrl(const CString& server, const CString& object);
