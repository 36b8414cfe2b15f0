/*
 * Makes one HTTP GET per call through libcurl, which is loaded by name at the first request. Get
 * turns the address into the form libcurl takes, sets up a handle with the session's headers, TLS,
 * redirect and time-limit options, and runs the transfer to its end on the calling thread. A
 * Transfer on Get's stack carries curl's write and progress callbacks back to the session's
 * handlers, and it hands over the reply's status and length exactly once. ResultOf maps curl's
 * code and the stopped flag to an HttpResult. The path of trusted authorities is process-wide,
 * kept under a mutex and copied for each request.
 */
#include "platform/net/HttpSession.h"

#include "platform/core/CodePage.h"
#include "platform/core/DynamicLibrary.h"

#include <curl/curl.h>

#include <mutex>

namespace Platform {

namespace {

// Big enough that a fast link reaches the file (and the progress bar) in few
// pieces, small enough that a download holds little memory.
constexpr long kReceiveBufferBytes = 256 * 1024;

// Guards g_trustedAuthorities, which SetHttpTrustedAuthoritiesForTesting writes and every Get
// reads.
std::mutex g_trustMutex;
std::string g_trustedAuthorities; // empty: the system's

// Returns a copy taken under the lock, so a change made during a transfer cannot alter the string
// that Get is using.
std::string TrustedAuthorities()
{
    std::lock_guard lock(g_trustMutex);
    return g_trustedAuthorities;
}

// libcurl and the many libraries it needs are loaded at the first transfer,
// not at every start of the program: most starts make none before the window
// is shown. The entry points come by name from the library of the curl ABI.
struct CurlApi {
    CURLcode (*global_init)(long);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_perform)(CURL*);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    void (*easy_cleanup)(CURL*);
    const char* (*easy_strerror)(CURLcode);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
};

// Null when the library or one of its entry points is missing.
const CurlApi* LoadedCurl()
{
    // The function-local static runs the loader only once, and C++ makes that first run
    // thread-safe. A null result is kept as well, so a missing library is not looked for again.
    static const CurlApi* loaded = [] () -> const CurlApi* {
        static CSystemLibrary library("libcurl.so.4");
        static CurlApi api;
        library.Take(api.global_init, "curl_global_init");
        library.Take(api.easy_init, "curl_easy_init");
        library.Take(api.easy_setopt, "curl_easy_setopt");
        library.Take(api.easy_perform, "curl_easy_perform");
        library.Take(api.easy_getinfo, "curl_easy_getinfo");
        library.Take(api.easy_cleanup, "curl_easy_cleanup");
        library.Take(api.easy_strerror, "curl_easy_strerror");
        library.Take(api.slist_append, "curl_slist_append");
        library.Take(api.slist_free_all, "curl_slist_free_all");
        // curl_global_init runs here exactly once, before any easy handle exists. If it fails,
        // libcurl counts as unavailable.
        if (!library.AllFound() || api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            return nullptr;
        return &api;
    }();
    return loaded;
}

// The address as libcurl gets it; false for one that must not be sent.
bool EncodeAddress(const std::string& ansi, std::string& out)
{
    // Any byte at or below 0x20, or 0x7F, refuses the whole address, so blanks, tabs, CR and LF
    // never reach the request line. Bytes above 0x7F are converted from the code page to UTF-8 and
    // %-escaped; for example 1252's 0xE9 becomes "%C3%A9".
    static const char hex[] = "0123456789ABCDEF";
    out.clear();
    for (unsigned char c : ansi) {
        if (c <= 0x20 || c == 0x7F)
            return false;
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        for (unsigned char u : CodePage::AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(&c), 1))) {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 0x0F];
        }
    }
    return out.rfind("http://", 0) == 0 || out.rfind("https://", 0) == 0;
}

// A refusal by one of our callbacks reaches curl as a write or abort error. That error would
// otherwise land in the default case, so the stopped flag is checked first.
HttpResult ResultOf(CURLcode code, bool stoppedByUs)
{
    if (stoppedByUs)
        return HTTP_STOPPED;
    switch (code) {
    case CURLE_OK:
        return HTTP_OK;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return HTTP_BAD_ADDRESS;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return HTTP_NO_CONNECTION;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_USE_SSL_FAILED:
        return HTTP_TLS_FAILED;
    case CURLE_OPERATION_TIMEDOUT:
        return HTTP_TIMED_OUT;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_BAD_CONTENT_ENCODING:
        return HTTP_TRANSFER_FAILED;
    default:
        return HTTP_FAILED;
    }
}

} // namespace

void SetHttpTrustedAuthoritiesForTesting(const CString& pemFile)
{
    std::lock_guard lock(g_trustMutex);
    g_trustedAuthorities = pemFile.str();
}

// What the C callbacks of one Get see.
struct CHttpSession::Transfer {
    // Non-owning; Get owns both the session and the handle for the length of the transfer.
    CHttpSession* session = nullptr;
    CURL* curl = nullptr;
    bool responseGiven = false;
    bool stopped = false; // a callback of ours said stop (or threw)

    // responseGiven is set before the handler runs, so the handler sees the reply once. Any later
    // call returns true without asking again. Status and length describe the last reply after
    // redirects; the length stays -1 when the reply does not announce one.
    bool GiveResponse()
    {
        if (responseGiven)
            return true;
        responseGiven = true;
        long status = 0;
        LoadedCurl()->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_off_t length = -1;
        LoadedCurl()->easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        session->m_info.statusCode = static_cast<int>(status);
        session->m_info.contentLength = length;
        return !session->m_onResponse || session->m_onResponse(session->m_info);
    }

    // Order per piece: the reply info first (only once), then the body handler, then the stop
    // test. Exceptions are caught here because they must not unwind through libcurl's C frames;
    // they count as a stop.
    static size_t Write(char* data, size_t size, size_t count, void* user)
    {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        try {
            if (!t->GiveResponse() || (t->session->m_onBody && !t->session->m_onBody(data, n)) ||
                (t->session->m_stopTest && t->session->m_stopTest())) {
                t->stopped = true;
                return n == 0 ? 1 : 0; // anything but n fails the transfer
            }
        } catch (...) {
            t->stopped = true;
            return n == 0 ? 1 : 0;
        }
        return n;
    }

    // A nonzero return makes libcurl abort the transfer. The byte counters are not used; the
    // callback only gives the stop test a chance to run while no data arrives.
    static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        auto* t = static_cast<Transfer*>(user);
        try {
            if (t->session->m_stopTest && t->session->m_stopTest()) {
                t->stopped = true;
                return 1;
            }
        } catch (...) {
            t->stopped = true;
            return 1;
        }
        return 0;
    }
};

CHttpSession::CHttpSession() = default;

CHttpSession::~CHttpSession() = default;

HttpResult CHttpSession::Get(const CString& url)
{
    // Cleared so that the getters never report a previous Get's status or error.
    m_info = HttpResponseInfo();
    m_errorText.Empty();
    std::string address;
    if (!EncodeAddress(url.str(), address)) {
        m_errorText = "address refused";
        return HTTP_BAD_ADDRESS;
    }
    // For an https start, only https is allowed in redirects (see the redirect option below).
    const bool secure = address.rfind("https://", 0) == 0;

    const CurlApi* const loaded = LoadedCurl();
    if (loaded == nullptr) {
        m_errorText = "the HTTP library libcurl.so.4 could not be loaded";
        return HTTP_FAILED;
    }
    const CurlApi& curlApi = *loaded;
    CURL* curl = curlApi.easy_init();
    if (curl == nullptr) {
        m_errorText = "no transfer handle";
        return HTTP_FAILED;
    }
    // If slist_append fails it returns null and leaves the old list intact. Breaking keeps headers
    // pointing at that list, so it is still freed at the end, and the set-up then counts as
    // failed.
    curl_slist* headers = nullptr;
    bool headersOk = true;
    for (const CString& line : m_headers) {
        curl_slist* next = curlApi.slist_append(headers, line.GetString());
        if (next == nullptr) {
            headersOk = false;
            break;
        }
        headers = next;
    }

    Transfer transfer;
    transfer.session = this;
    transfer.curl = curl;
    // Must outlive easy_perform. The handle is cleaned up before this function returns, so the
    // stack buffer is long-lived enough.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    bool setUp = headersOk;
    // Accumulates the set-up result. After the first failed option the later calls still run, but
    // setUp stays false.
    auto set = [&](CURLcode code) { setUp = setUp && code == CURLE_OK; };
    set(curlApi.easy_setopt(curl, CURLOPT_URL, address.c_str()));
    set(curlApi.easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer));
    set(curlApi.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https"));
    set(curlApi.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https"));
    set(curlApi.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L));
    set(curlApi.easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects)));
    set(curlApi.easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)));
    set(curlApi.easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2)));
    set(curlApi.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curlApi.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L));
    const std::string authorities = TrustedAuthorities();
    // An empty path leaves libcurl's default authorities in place. Otherwise only the PEM file is
    // trusted and the directory search is switched off.
    if (!authorities.empty()) {
        set(curlApi.easy_setopt(curl, CURLOPT_CAINFO, authorities.c_str()));
        set(curlApi.easy_setopt(curl, CURLOPT_CAPATH, nullptr));
    }
    set(curlApi.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L));
    set(curlApi.easy_setopt(curl, CURLOPT_BUFFERSIZE, kReceiveBufferBytes));
    if (!m_userAgent.IsEmpty())
        set(curlApi.easy_setopt(curl, CURLOPT_USERAGENT, m_userAgent.GetString()));
    if (headers != nullptr)
        set(curlApi.easy_setopt(curl, CURLOPT_HTTPHEADER, headers));
    // A zero limit sets no option, so libcurl's own default applies.
    if (m_timeouts.connectMs > 0)
        set(curlApi.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_timeouts.connectMs)));
    if (m_timeouts.totalMs > 0)
        set(curlApi.easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(m_timeouts.totalMs)));
    // The stall limit is expressed as less than 1 byte per second for whole seconds, rounded up:
    // 1500 ms gives (1500+999)/1000 = 2 s, and 1 ms gives 1 s.
    if (m_timeouts.stallMs > 0) {
        set(curlApi.easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L));
        set(curlApi.easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>((m_timeouts.stallMs + 999) / 1000)));
    }
    set(curlApi.easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::Write));
    set(curlApi.easy_setopt(curl, CURLOPT_WRITEDATA, &transfer));
    set(curlApi.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::Progress));
    set(curlApi.easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer));
    set(curlApi.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L));

    // Stays HTTP_FAILED when the set-up failed; no transfer is attempted then.
    HttpResult result = HTTP_FAILED;
    if (!setUp) {
        m_errorText = "transfer set-up failed";
    } else {
        const CURLcode code = curlApi.easy_perform(curl);
        // transfer.stopped wins over curl's code, so a callback's refusal reads as HTTP_STOPPED.
        result = ResultOf(code, transfer.stopped);
        // A reply without a body reaches no write: it is given here.
        if (result == HTTP_OK && !transfer.GiveResponse())
            result = HTTP_STOPPED;
        // Error text in order of preference: "stopped", then curl's detailed message from
        // errorBuffer, then the generic text for the code.
        if (result != HTTP_OK)
            m_errorText = result == HTTP_STOPPED ? "stopped" : (errorBuffer[0] != '\0' ? errorBuffer : curlApi.easy_strerror(code));
    }
    // The handle refers to the header list, so it is cleaned up first. slist_free_all also accepts
    // a null list.
    curlApi.easy_cleanup(curl);
    curlApi.slist_free_all(headers);
    return result;
}

} // namespace Platform
