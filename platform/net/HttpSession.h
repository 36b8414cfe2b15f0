// One HTTP GET over libcurl, the stand-in for the WinHTTP session, connection and
// request handles: each CHttpSession is one request, made and cleaned up by the
// object, and nothing is kept between sessions (no connection reuse, no cookies).
//
// What every request does:
// - HTTP/1.1; redirects are followed (at most kMaxRedirects); an https request
//   follows only https redirects, so a secure address never falls back to plain HTTP.
// - https: TLS 1.2 or later, the peer's certificate checked against the system's
//   trusted authorities and its name against the host.
// - Proxies: none, unless the user's environment names one (http_proxy,
//   https_proxy, all_proxy, with no_proxy naming the exceptions), as the desktop's
//   other programs do.
// - Every transfer error is a failure: refused or dropped connections, time-outs,
//   a body shorter than announced or with a broken chunk, a refused write.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <functional>
#include <memory>
#include <vector>

namespace Platform {

// Time limits of a request, in milliseconds; 0 means none.
struct HttpTimeouts {
    DWORD connectMs = 0; // name look-up and connection set-up (TLS included)
    DWORD totalMs = 0;   // the whole request
    DWORD stallMs = 0;   // no byte of the body received for this long
};

// Results of CHttpSession::Get.
enum HttpResult {
    HTTP_OK = 0,
    HTTP_BAD_ADDRESS = 1,      // not an http or https address we send
    HTTP_NO_CONNECTION = 2,    // name look-up or connection failed
    HTTP_TLS_FAILED = 3,       // no secure connection, or the certificate was refused
    HTTP_TIMED_OUT = 4,
    HTTP_TRANSFER_FAILED = 5,  // dropped, truncated or malformed reply
    HTTP_STOPPED = 6,          // a callback stopped the transfer
    HTTP_FAILED = 7,           // anything else
};

// What the final reply (after redirects) says about itself, given once before its body.
struct HttpResponseInfo {
    int statusCode = 0;
    LONGLONG contentLength = -1; // -1 when the reply does not announce it
};

// For tests: trust only the authorities in this PEM file instead of the
// system's; an empty path gives the system's back. Process-wide.
void SetHttpTrustedAuthoritiesForTesting(const CString& pemFile);

class CHttpSession {
public:
    static constexpr int kMaxRedirects = 5;

    // Return false to stop the transfer; Get then reports HTTP_STOPPED.
    using ResponseHandler = std::function<bool(const HttpResponseInfo&)>;
    using BodyHandler = std::function<bool(const char* data, size_t size)>;
    // Asked about once a second and after each piece of the body, also while
    // nothing arrives; true stops the transfer (HTTP_STOPPED).
    using StopTest = std::function<bool()>;

    CHttpSession();
    ~CHttpSession();
    CHttpSession(const CHttpSession&) = delete;
    CHttpSession& operator=(const CHttpSession&) = delete;

    void SetUserAgent(const CString& userAgent) { m_userAgent = userAgent; }
    // A request header line such as "Pragma: no-cache"; "Name:" alone removes a
    // header the library would send of its own accord.
    void AddHeader(const CString& line) { m_headers.push_back(line); }
    void SetTimeouts(const HttpTimeouts& timeouts) { m_timeouts = timeouts; }
    void OnResponse(ResponseHandler handler) { m_onResponse = std::move(handler); }
    void OnBody(BodyHandler handler) { m_onBody = std::move(handler); }
    void SetStopTest(StopTest test) { m_stopTest = std::move(test); }

    // Sends a GET for the absolute "http://" or "https://" address and waits for
    // the whole reply. The address is 1252 text: bytes above 127 are sent as
    // UTF-8 in %-escapes; one with a blank or a control character fails with
    // HTTP_BAD_ADDRESS before any connection is made. Any status code counts as a
    // reply; GetStatusCode tells it.
    HttpResult Get(const CString& url);

    int GetStatusCode() const { return m_info.statusCode; }
    LONGLONG GetContentLength() const { return m_info.contentLength; }
    // The library's text of the last failure, for logs; empty after success.
    const CString& GetErrorText() const { return m_errorText; }

private:
    struct Transfer;

    CString m_userAgent;
    std::vector<CString> m_headers;
    HttpTimeouts m_timeouts;
    ResponseHandler m_onResponse;
    BodyHandler m_onBody;
    StopTest m_stopTest;
    HttpResponseInfo m_info;
    CString m_errorText;
};

} // namespace Platform
