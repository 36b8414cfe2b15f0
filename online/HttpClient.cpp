/*
 * Builds request addresses from a server and an object, and runs GET requests through platform
 * HTTP sessions that all get the same set-up. HttpGetText collects a bounded body into a string.
 * The file downloads either go through DownloadToPath, which opens the target, closes it and
 * removes it on failure, or go straight into DownloadInto. DownloadInto streams body pieces into
 * the file and drives the progress bar. Each call makes its own session, and the lambdas share
 * only that call's locals. Cancelling is a caller-owned atomic flag, polled by the session's stop
 * test and read again after Get.
 */
#include "online/HttpClient.h"

#include "platform/core/File.h"
#include "platform/gui/kernel/CWnd.h"

#include <chrono>

namespace {

// The bar's thread paints each new position: more often than this costs the
// download time and shows nothing more.
constexpr std::chrono::milliseconds kProgressInterval(40);

void SetUpRequest(Platform::CHttpSession& session, const HttpTimeouts& timeouts)
{
    session.SetUserAgent("orvatek/1.0");
    // No cached reply on the way, and none of the library's own extras.
    session.AddHeader("Pragma: no-cache");
    session.AddHeader("Cache-Control: no-cache");
    session.AddHeader("Accept:");
    session.SetTimeouts(timeouts);
}

// A null flag means the caller cannot cancel. Relaxed order is enough because only the flag's own
// value is read, with no data published alongside it.
bool IsCancelled(const std::atomic<int>* cancel)
{
    return cancel != nullptr && cancel->load(std::memory_order_relaxed) != 0;
}

// The body of a 2xx reply into an open file, with the bar following the kilobytes.
BOOL DownloadInto(const CString& url, CFile& file, HWND progressBar, const std::atomic<int>* cancel,
                  const HttpTimeouts& timeouts, bool rangeFromLength)
{
    // An empty address is what HttpRequestUrl returns when the server names no host, so no session
    // is made for it.
    if (url.IsEmpty())
        return FALSE;
    Platform::CHttpSession session;
    SetUpRequest(session, timeouts);
    bool written = true;
    LONGLONG received = 0;
    // shownKb starts at -1 so the first body piece always moves the bar, whatever the timer says.
    // shownAt is only compared once shownKb has been set.
    LONGLONG shownKb = -1;
    std::chrono::steady_clock::time_point shownAt;
    session.OnResponse([&](const Platform::HttpResponseInfo& info) {
        if (info.statusCode < 200 || info.statusCode > 299)
            return false;
        // The range is the announced length in kilobytes: 1 500 000 bytes gives 1464. A negative
        // length means none was announced and leaves the range as it was.
        if (rangeFromLength && progressBar != nullptr && info.contentLength >= 0)
            SendMessage(progressBar, PBM_SETRANGE32, 0, static_cast<LPARAM>(info.contentLength / 1024));
        return true;
    });
    session.OnBody([&](const char* data, size_t size) {
        if (!file.Write(data, size)) {
            // written records the failure, so the result is FALSE whatever Get reports.
            written = false;
            return false;
        }
        received += static_cast<LONGLONG>(size);
        // The bar moves only when the kilobyte count changes, and after the first update at most
        // once per kProgressInterval. With pieces arriving every 10 ms, messages go out at 0 ms
        // and 40 ms, which is one per four pieces.
        if (progressBar != nullptr && received / 1024 != shownKb) {
            const auto now = std::chrono::steady_clock::now();
            if (shownKb < 0 || now - shownAt >= kProgressInterval) {
                shownKb = received / 1024;
                shownAt = now;
                SendMessage(progressBar, PBM_SETPOS, static_cast<WPARAM>(shownKb), 0);
            }
        }
        return true;
    });
    session.SetStopTest([cancel] { return IsCancelled(cancel); });
    // The flag is read again after Get, so a cancel that comes after the last piece still fails
    // the download.
    const bool ok = session.Get(url) == Platform::HTTP_OK && written && !IsCancelled(cancel);
    // A throttled last piece can leave the bar behind. For example, 10 240 bytes received after a
    // shown 9 sends 10.
    if (ok && progressBar != nullptr && received / 1024 != shownKb)
        SendMessage(progressBar, PBM_SETPOS, static_cast<WPARAM>(received / 1024), 0);
    return ok ? TRUE : FALSE;
}

// The target is created or truncated before any connection. With rangeFromLength false the
// caller's progressRange is set here; otherwise DownloadInto sets the range from the reply.
BOOL DownloadToPath(const CString& url, const CString& filePath, HWND progressBar, int progressRange,
                    const std::atomic<int>* cancel, const HttpTimeouts& timeouts, bool rangeFromLength)
{
    CFile file;
    if (!file.Open(filePath.GetString(), CFile::modeCreate | CFile::modeWrite))
        return FALSE;
    if (progressBar != nullptr && !rangeFromLength)
        SendMessage(progressBar, PBM_SETRANGE32, 0, progressRange);
    BOOL ok = DownloadInto(url, file, progressBar, cancel, timeouts, rangeFromLength);
    // A file that does not close cleanly may lack its last bytes.
    if (!file.Close())
        ok = FALSE;
    // Only a file of ours goes: a device named as the target stays.
    if (!ok && Platform::IsRegularFile(filePath.GetString()))
        CFile::Remove(filePath.GetString());
    return ok;
}

} // namespace

CString HttpRequestUrl(const CString& server, const CString& object)
{
    const bool secure = server.Find("https://") >= 0;
    CString host = server;
    host.Replace("http://", "");
    host.Replace("https://", "");
    host.TrimRight('/');
    if (host.IsEmpty() || host.GetAt(0) == '/')
        return CString();
    CString path = object;
    path.TrimLeft('/');
    return CString(secure ? "https://" : "http://") + host + "/" + path;
}

BOOL HttpGetText(const CString& server, const CString& object, CString& text, const HttpTimeouts& timeouts)
{
    const CString url = HttpRequestUrl(server, object);
    if (url.IsEmpty())
        return FALSE;
    Platform::CHttpSession session;
    SetUpRequest(session, timeouts);
    LONGLONG received = 0;
    bool tooLong = false;
    session.OnResponse([&](const Platform::HttpResponseInfo& info) {
        // An unknown length is negative, passes here, and is caught by the byte count below.
        tooLong = info.contentLength > kHttpTextLimit;
        return !tooLong;
    });
    session.OnBody([&](const char* data, size_t size) {
        received += static_cast<LONGLONG>(size);
        // This is checked before appending, so a piece that crosses the limit is dropped whole.
        // With 65 000 bytes received, a 1 000-byte piece makes 66 000, which is over 65 536. NUL
        // bytes count toward the limit even though they are not kept.
        if (received > kHttpTextLimit) {
            tooLong = true;
            return false;
        }
        std::string& out = text.str();
        for (size_t i = 0; i < size; ++i)
            if (data[i] != '\0')
                out += data[i];
        return true;
    });
    return session.Get(url) == Platform::HTTP_OK && !tooLong ? TRUE : FALSE;
}

BOOL HttpDownloadToFile(const CString& server, const CString& object, const CString& filePath, HWND progressBar,
                        int progressRange, const std::atomic<int>* cancel, const HttpTimeouts& timeouts)
{
    return DownloadToPath(HttpRequestUrl(server, object), filePath, progressBar, progressRange, cancel, timeouts,
                          false);
}

// This sets the range itself because it bypasses DownloadToPath. The file is neither closed nor
// removed here.
BOOL HttpDownloadToOpenFile(const CString& server, const CString& object, CFile& file, HWND progressBar,
                            int progressRange, const std::atomic<int>* cancel, const HttpTimeouts& timeouts)
{
    if (!file.IsOpen())
        return FALSE;
    if (progressBar != nullptr)
        SendMessage(progressBar, PBM_SETRANGE32, 0, progressRange);
    return DownloadInto(HttpRequestUrl(server, object), file, progressBar, cancel, timeouts, false);
}

BOOL HttpsDownloadToFile(const CString& url, const CString& filePath, HWND progressBar,
                         const std::atomic<int>* cancel, const HttpTimeouts& timeouts)
{
    // Only an address that starts with a scheme is taken. The range comes from the reply, so the
    // progressRange of 0 goes unused.
    if (url.Find("http://") != 0 && url.Find("https://") != 0)
        return FALSE;
    return DownloadToPath(url, filePath, progressBar, 0, cancel, timeouts, true);
}
