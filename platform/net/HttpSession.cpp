#include "platform/net/HttpSession.h"

#include "platform/core/CodePage.h"

#include <curl/curl.h>

#include <mutex>

namespace Platform {

namespace {

// Big enough that a fast link reaches the file (and the progress bar) in few
// pieces, small enough that a download holds little memory.
constexpr long kReceiveBufferBytes = 256 * 1024;

std::mutex g_trustMutex;
std::string g_trustedAuthorities; // empty: the system's

std::string TrustedAuthorities()
{
    std::lock_guard lock(g_trustMutex);
    return g_trustedAuthorities;
}

void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The address as libcurl gets it; false for one that must not be sent.
bool EncodeAddress(const std::string& ansi, std::string& out)
{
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
    CHttpSession* session = nullptr;
    CURL* curl = nullptr;
    bool responseGiven = false;
    bool stopped = false; // a callback of ours said stop (or threw)

    bool GiveResponse()
    {
        if (responseGiven)
            return true;
        responseGiven = true;
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_off_t length = -1;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        session->m_info.statusCode = static_cast<int>(status);
        session->m_info.contentLength = length;
        return !session->m_onResponse || session->m_onResponse(session->m_info);
    }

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

CHttpSession::CHttpSession()
{
    InitCurlOnce();
}

CHttpSession::~CHttpSession() = default;

HttpResult CHttpSession::Get(const CString& url)
{
    m_info = HttpResponseInfo();
    m_errorText.Empty();
    std::string address;
    if (!EncodeAddress(url.str(), address)) {
        m_errorText = "address refused";
        return HTTP_BAD_ADDRESS;
    }
    const bool secure = address.rfind("https://", 0) == 0;

    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        m_errorText = "no transfer handle";
        return HTTP_FAILED;
    }
    curl_slist* headers = nullptr;
    bool headersOk = true;
    for (const CString& line : m_headers) {
        curl_slist* next = curl_slist_append(headers, line.GetString());
        if (next == nullptr) {
            headersOk = false;
            break;
        }
        headers = next;
    }

    Transfer transfer;
    transfer.session = this;
    transfer.curl = curl;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    bool setUp = headersOk;
    auto set = [&](CURLcode code) { setUp = setUp && code == CURLE_OK; };
    set(curl_easy_setopt(curl, CURLOPT_URL, address.c_str()));
    set(curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer));
    set(curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https"));
    set(curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L));
    set(curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects)));
    set(curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)));
    set(curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2)));
    set(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L));
    const std::string authorities = TrustedAuthorities();
    if (!authorities.empty()) {
        set(curl_easy_setopt(curl, CURLOPT_CAINFO, authorities.c_str()));
        set(curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr));
    }
    set(curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kReceiveBufferBytes));
    if (!m_userAgent.IsEmpty())
        set(curl_easy_setopt(curl, CURLOPT_USERAGENT, m_userAgent.GetString()));
    if (headers != nullptr)
        set(curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers));
    if (m_timeouts.connectMs > 0)
        set(curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_timeouts.connectMs)));
    if (m_timeouts.totalMs > 0)
        set(curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(m_timeouts.totalMs)));
    if (m_timeouts.stallMs > 0) {
        set(curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L));
        set(curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>((m_timeouts.stallMs + 999) / 1000)));
    }
    set(curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::Write));
    set(curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer));
    set(curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::Progress));
    set(curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer));
    set(curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L));

    HttpResult result = HTTP_FAILED;
    if (!setUp) {
        m_errorText = "transfer set-up failed";
    } else {
        const CURLcode code = curl_easy_perform(curl);
        result = ResultOf(code, transfer.stopped);
        // A reply without a body reaches no write: it is given here.
        if (result == HTTP_OK && !transfer.GiveResponse())
            result = HTTP_STOPPED;
        if (result != HTTP_OK)
            m_errorText = result == HTTP_STOPPED ? "stopped" : (errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code));
    }
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    return result;
}

} // namespace Platform
