#include "platform/gui/kernel/InstanceChannel.h"

#include "platform/gui/kernel/FirstCopy.h"

#include "platform/gui/kernel/WindowImpl_p.h"

#include <QSocketNotifier>
#include <QString>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Platform::Win {

namespace {

std::mutex g_namesMutex;
std::vector<std::string>& Names()
{
    static std::vector<std::string> names;
    return names;
}

bool SameName(const std::string& a, const char* b)
{
    return QString::fromLatin1(a.c_str()).compare(QString::fromLatin1(b), Qt::CaseInsensitive) == 0;
}

} // namespace

UINT RegisterMessageName(const char* name)
{
    if (name == nullptr || *name == '\0')
        return 0;
    std::lock_guard<std::mutex> lock(g_namesMutex);
    auto& names = Names();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (SameName(names[i], name))
            return REGISTERED_MESSAGE_FIRST + static_cast<UINT>(i);
    if (names.size() > REGISTERED_MESSAGE_LAST - REGISTERED_MESSAGE_FIRST)
        return 0;
    names.emplace_back(name);
    return REGISTERED_MESSAGE_FIRST + static_cast<UINT>(names.size() - 1);
}

std::string RegisteredMessageName(UINT id)
{
    std::lock_guard<std::mutex> lock(g_namesMutex);
    auto& names = Names();
    if (id < REGISTERED_MESSAGE_FIRST || id - REGISTERED_MESSAGE_FIRST >= names.size())
        return std::string();
    return names[id - REGISTERED_MESSAGE_FIRST];
}

namespace InstanceChannel {

namespace {

constexpr const char* kSocketPrefix = "windows-";
constexpr int kTimeoutMs = 2000;
constexpr const char* kProxyClass = "ReceiptsOtherCopyWindow";

struct State {
    std::string folder;
    std::string socketPath;
    int listenFd = -1;
    QSocketNotifier* notifier = nullptr;
    uid_t servedUid = ::getuid();
};

State& S()
{
    static State s;
    return s;
}

bool PrivateFolder(const std::string& path, bool create)
{
    if (create)
        ::mkdir(path.c_str(), 0700);
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// The peer must be the served user (our own unless a test says otherwise).
bool PeerAccepted(int fd)
{
    struct ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return false;
    return cred.uid == S().servedUid;
}

bool WriteAll(int fd, const std::string& data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// One line, waiting at most the time-out; false on a close, an error or a time-out.
bool ReadLine(int fd, std::string& line)
{
    line.clear();
    char c = 0;
    while (line.size() < 4096) {
        pollfd p{fd, POLLIN, 0};
        int r = ::poll(&p, 1, kTimeoutMs);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        ssize_t n = ::recv(fd, &c, 1, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        if (c == '\n')
            return true;
        line.push_back(c);
    }
    return false;
}

std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : line) {
        if (c == '\t') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    out.push_back(cur);
    return out;
}

// A text field of the protocol: "-" for none, "=" + the text otherwise. Tabs and
// line ends cannot be sent, so such a text never matches.
std::string Field(const char* text)
{
    if (text == nullptr)
        return "-";
    std::string s = std::string("=") + text;
    for (char& c : s)
        if (c == '\t' || c == '\n')
            c = ' ';
    return s;
}

const char* FieldText(const std::string& f) { return f.empty() || f[0] == '-' ? nullptr : f.c_str() + 1; }

std::string MessageField(UINT message)
{
    std::string name = RegisteredMessageName(message);
    if (!name.empty())
        return "R:" + name;
    return "N:" + std::to_string(message);
}

UINT MessageOf(const std::string& f)
{
    if (f.rfind("R:", 0) == 0)
        return RegisterMessageName(f.c_str() + 2);
    if (f.rfind("N:", 0) == 0) {
        unsigned long v = std::strtoul(f.c_str() + 2, nullptr, 10);
        // Only what carries numbers: commands, closing, private and registered messages.
        if (v == WM_COMMAND || v == WM_CLOSE || (v >= WM_USER && v < REGISTERED_MESSAGE_FIRST))
            return static_cast<UINT>(v);
    }
    return 0;
}

bool Matches(HWND h, const char* className, const char* title)
{
    if (!IsLive(h) || (h->style & WS_CHILD) || IsProxy(h))
        return false;
    if (className != nullptr) {
        char cls[256] = {};
        ::GetClassName(h, cls, sizeof cls);
        if (!SameName(cls, className))
            return false;
    }
    return title == nullptr || h->text == title;
}

HWND LocalById(unsigned long id)
{
    for (HWND h : TopLevelOrder())
        if (IsLive(h) && h->serial == id && !IsProxy(h))
            return h;
    return nullptr;
}

std::string Serve(const std::string& request)
{
    std::vector<std::string> f = Split(request);
    if (f.size() == 3 && f[0] == "FIND") {
        for (HWND h : TopLevelOrder())
            if (Matches(h, FieldText(f[1]), FieldText(f[2]))) {
                char cls[256] = {};
                ::GetClassName(h, cls, sizeof cls);
                return "OK\t" + std::to_string(h->serial) + "\t" + Field(cls) + "\t" + Field(h->text) + "\n";
            }
        return "NO\n";
    }
    if (f.size() == 5 && f[0] == "POST") {
        UINT message = MessageOf(f[2]);
        if (message == 0)
            return "NO\n";
        auto w = static_cast<WPARAM>(std::strtoull(f[3].c_str(), nullptr, 10));
        auto l = static_cast<LPARAM>(std::strtoll(f[4].c_str(), nullptr, 10));
        unsigned long id = std::strtoul(f[1].c_str(), nullptr, 10);
        if (id == 0) {
            for (HWND h : TopLevelOrder())
                if (Matches(h, nullptr, nullptr))
                    Platform::Win::Post(h, message, w, l);
            return "OK\n";
        }
        HWND h = LocalById(id);
        return h != nullptr && Platform::Win::Post(h, message, w, l) ? "OK\n" : "NO\n";
    }
    if (f.size() == 2 && f[0] == "FRONT") {
        HWND h = LocalById(std::strtoul(f[1].c_str(), nullptr, 10));
        if (h == nullptr)
            return "NO\n";
        ::SetForegroundWindow(h);
        return "OK\n";
    }
    return "NO\n";
}

void AcceptOne()
{
    int fd = ::accept4(S().listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    std::string line;
    if (PeerAccepted(fd) && ReadLine(fd, line))
        WriteAll(fd, Serve(line));
    ::close(fd);
}

bool PidAlive(const std::string& socketName)
{
    long pid = std::strtol(socketName.c_str() + std::strlen(kSocketPrefix), nullptr, 10);
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// One request to one peer; the reply line, or nothing when the peer is gone or not the user's.
std::optional<std::string> Ask(const std::string& socketPath, const std::string& request)
{
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof addr.sun_path) {
        ::close(fd);
        return std::nullopt;
    }
    std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
    std::optional<std::string> reply;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        std::string line;
        if (PeerAccepted(fd) && WriteAll(fd, request) && ReadLine(fd, line))
            reply = line;
    } else if (errno == ECONNREFUSED) {
        // A copy that ended without tidying up.
        std::string name = std::filesystem::path(socketPath).filename().string();
        if (!PidAlive(name))
            ::unlink(socketPath.c_str());
    }
    ::close(fd);
    return reply;
}

// The sockets of the other copies.
std::vector<std::string> Peers()
{
    std::vector<std::string> out;
    std::string folder = Folder();
    if (folder.empty())
        return out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(kSocketPrefix, 0) != 0 || entry.path().string() == S().socketPath)
            continue;
        if (!entry.is_socket(ec))
            continue;
        out.push_back(entry.path().string());
    }
    return out;
}

struct ProxyWindow : HWND__ {
    RemoteWindow remote;
    LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override
    {
        // What carries only numbers travels; the rest (text, geometry) is the stand-in's own.
        if (MessageOf(MessageField(message)) == 0) {
            handled = false;
            return 0;
        }
        handled = true;
        // Posted on the other side: the answer of a send is 0.
        InstanceChannel::Post(remote, message, wParam, lParam);
        return 0;
    }
};

HWND__* NewProxyWindow() { return new ProxyWindow; }

std::vector<HWND>& Proxies()
{
    // Kept to the end of the process: a proxy stands for its window as long as we run.
    static auto* proxies = new std::vector<HWND>;
    return *proxies;
}

void RemoveOwnSocket()
{
    if (!S().socketPath.empty())
        ::unlink(S().socketPath.c_str());
}

} // namespace

std::string Folder()
{
    State& s = S();
    if (!s.folder.empty())
        return s.folder;
    std::string path;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st{};
    if (runtime != nullptr && runtime[0] == '/' && ::lstat(runtime, &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == ::getuid() && (st.st_mode & 022) == 0)
        path = std::string(runtime) + "/receipts";
    else
        path = "/tmp/receipts-" + std::to_string(::getuid());
    if (!PrivateFolder(path, true))
        return std::string();
    s.folder = path;
    return path;
}

bool Listen()
{
    State& s = S();
    if (s.listenFd >= 0)
        return true;
    std::string folder = Folder();
    if (folder.empty())
        return false;
    std::string path = folder + "/" + kSocketPrefix + std::to_string(::getpid());
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    ::unlink(path.c_str());
    mode_t old = ::umask(077);
    bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd, 16) == 0;
    ::umask(old);
    if (!ok) {
        ::close(fd);
        return false;
    }
    s.listenFd = fd;
    s.socketPath = path;
    static bool atExit = false;
    if (!atExit) {
        atExit = true;
        std::atexit(&RemoveOwnSocket);
    }
    // The requests are served by the user interface thread's events.
    Platform::EnsureGuiApplication();
    s.notifier = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read);
    QObject::connect(s.notifier, &QSocketNotifier::activated, s.notifier, [] { AcceptOne(); });
    return true;
}

void Stop()
{
    State& s = S();
    delete s.notifier;
    s.notifier = nullptr;
    if (s.listenFd >= 0)
        ::close(s.listenFd);
    s.listenFd = -1;
    RemoveOwnSocket();
    s.socketPath.clear();
    s.folder.clear();
}

std::optional<RemoteWindow> Find(const char* className, const char* title)
{
    std::string request = "FIND\t" + Field(className) + "\t" + Field(title) + "\n";
    for (const std::string& peer : Peers()) {
        std::optional<std::string> reply = Ask(peer, request);
        if (!reply)
            continue;
        std::vector<std::string> f = Split(*reply);
        if (f.size() != 4 || f[0] != "OK")
            continue;
        RemoteWindow w;
        w.socketPath = peer;
        w.id = std::strtoul(f[1].c_str(), nullptr, 10);
        w.className = FieldText(f[2]) ? FieldText(f[2]) : "";
        w.title = FieldText(f[3]) ? FieldText(f[3]) : "";
        return w;
    }
    return std::nullopt;
}

bool Post(const RemoteWindow& to, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::ostringstream request;
    request << "POST\t" << to.id << '\t' << MessageField(message) << '\t' << static_cast<unsigned long long>(wParam)
            << '\t' << static_cast<long long>(lParam) << '\n';
    std::optional<std::string> reply = Ask(to.socketPath, request.str());
    return reply && *reply == "OK";
}

int Broadcast(UINT message, WPARAM wParam, LPARAM lParam)
{
    int reached = 0;
    for (const std::string& peer : Peers()) {
        RemoteWindow all;
        all.socketPath = peer;
        all.id = 0;
        if (Post(all, message, wParam, lParam))
            ++reached;
    }
    return reached;
}

bool BringToFront(const RemoteWindow& w)
{
    std::optional<std::string> reply = Ask(w.socketPath, "FRONT\t" + std::to_string(w.id) + "\n");
    return reply && *reply == "OK";
}

HWND ProxyFor(const RemoteWindow& w)
{
    for (HWND h : Proxies()) {
        auto* p = static_cast<ProxyWindow*>(h);
        if (IsLive(h) && p->remote.socketPath == w.socketPath && p->remote.id == w.id)
            return h;
    }
    static bool registered = false;
    if (!registered) {
        registered = true;
        RegisterWindowClass(kProxyClass, &NewProxyWindow);
    }
    HWND h = ::CreateWindowEx(0, kProxyClass, w.title.c_str(), WS_POPUP, 0, 0, 1, 1, nullptr, 0);
    if (h == nullptr)
        return nullptr;
    static_cast<ProxyWindow*>(h)->remote = w;
    Proxies().push_back(h);
    return h;
}

bool IsProxy(HWND h) { return IsLive(h) && h->className == kProxyClass; }

bool BringProxyToFront(HWND h) { return IsProxy(h) && BringToFront(static_cast<ProxyWindow*>(h)->remote); }

void SetServedUidForTesting(uid_t uid) { S().servedUid = uid; }

} // namespace InstanceChannel
} // namespace Platform::Win

namespace Platform {

namespace {

struct HeldClaim {
    std::string path;
    int fd = -1;
};

HeldClaim& Claim()
{
    static HeldClaim c;
    return c;
}

} // namespace

FirstCopyClaim ClaimFirstCopy(const CString& name)
{
    const std::string folder = Win::InstanceChannel::Folder();
    if (folder.empty() || name.IsEmpty() || name.Find('/') >= 0)
        return FirstCopyClaim::Unknown;
    const std::string path = folder + "/first-" + std::string(name.GetString()) + ".lock";
    HeldClaim& c = Claim();
    if (c.fd >= 0 && c.path == path)
        return FirstCopyClaim::Claimed;
    ReleaseFirstCopy();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return FirstCopyClaim::Unknown;
    // An open-file-description lock: it belongs to this descriptor and goes with
    // the process, so a killed copy leaves nothing that holds.
    struct flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EAGAIN || error == EACCES ? FirstCopyClaim::HeldByAnother : FirstCopyClaim::Unknown;
    }
    c.fd = fd;
    c.path = path;
    return FirstCopyClaim::Claimed;
}

void ReleaseFirstCopy()
{
    HeldClaim& c = Claim();
    if (c.fd >= 0)
        ::close(c.fd);
    c.fd = -1;
    c.path.clear();
}

} // namespace Platform
