#include "platform/gui/kernel/InstanceChannel.h"

#include "platform/gui/kernel/FirstCopy.h"

#include "platform/gui/kernel/WindowImpl_p.h"

#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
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
constexpr const char* kLockSuffix = ".lock";
// A peer's whole answer, from the connect on.
constexpr int kReplyDeadlineMs = 2000;
// A request is one short line that a peer writes at once: whoever takes longer
// for the whole of it is dropped, so nobody holds the user interface.
constexpr int kRequestDeadlineMs = 1000;
constexpr std::size_t kMaxLine = 4096;
// Requests read at the same time; a new one drops the oldest unfinished one,
// so idle connections cannot shut out a real request (which comes complete).
constexpr std::size_t kMaxPending = 8;
constexpr int kMaxAcceptsPerEvent = 64;
constexpr const char* kProxyClass = "ReceiptsOtherCopyWindow";

// A request still being read, on the user interface thread's events.
struct Pending {
    unsigned long long id = 0;
    int fd = -1;
    std::string data;
    QSocketNotifier* notifier = nullptr;
};

struct State {
    std::string folder;
    std::string socketPath;
    std::string lockPath;
    int listenFd = -1;
    int lockFd = -1;
    QSocketNotifier* notifier = nullptr;
    std::vector<std::unique_ptr<Pending>> pending;
    unsigned long long nextPendingId = 1;
    bool folderWarned = false;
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

// One line of a peer's answer, within the deadline for the whole of it; false on
// a close, an error or the deadline.
bool ReadLine(int fd, std::string& line, std::chrono::steady_clock::time_point deadline)
{
    line.clear();
    char buf[512];
    std::string data;
    while (data.size() <= kMaxLine) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        int r = ::poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (n <= 0)
            return false;
        data.append(buf, static_cast<std::size_t>(n));
        const std::size_t end = data.find('\n');
        if (end != std::string::npos) {
            line = data.substr(0, end);
            return end <= kMaxLine;
        }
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
        // A window that only comes forward as an icon is not what the user started for.
        if (::IsIconic(h))
            ::ShowWindow(h, SW_RESTORE);
        ::SetForegroundWindow(h);
        return "OK\n";
    }
    return "NO\n";
}

void Drop(unsigned long long id)
{
    auto& pending = S().pending;
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if ((*it)->id != id)
            continue;
        Pending& p = **it;
        // The notifier may be the one whose signal runs now.
        p.notifier->setEnabled(false);
        p.notifier->deleteLater();
        ::close(p.fd);
        pending.erase(it);
        return;
    }
}

// Reads what the peer has sent so far, without waiting; a whole line is served.
void ReadPending(unsigned long long id)
{
    Pending* p = nullptr;
    for (auto& q : S().pending)
        if (q->id == id)
            p = q.get();
    if (p == nullptr)
        return;
    char buf[512];
    for (;;) {
        ssize_t n = ::recv(p->fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n <= 0) {
            Drop(id);
            return;
        }
        p->data.append(buf, static_cast<std::size_t>(n));
        const std::size_t end = p->data.find('\n');
        if (end != std::string::npos) {
            const int fd = p->fd;
            const std::string line = p->data.substr(0, end);
            p = nullptr; // serving may run events that drop it
            if (end <= kMaxLine) {
                const std::string reply = Serve(line);
                // The answer is short and the socket's buffer empty: it never waits.
                for (auto& q : S().pending)
                    if (q->id == id)
                        (void)::send(fd, reply.data(), reply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            }
            Drop(id);
            return;
        }
        if (p->data.size() > kMaxLine) {
            Drop(id);
            return;
        }
    }
}

void AcceptPending()
{
    State& s = S();
    for (int i = 0; i < kMaxAcceptsPerEvent; ++i) {
        int fd = ::accept4(s.listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (!PeerAccepted(fd)) {
            ::close(fd);
            continue;
        }
        if (s.pending.size() >= kMaxPending)
            Drop(s.pending.front()->id);
        auto p = std::make_unique<Pending>();
        const unsigned long long id = s.nextPendingId++;
        p->id = id;
        p->fd = fd;
        p->notifier = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read);
        QObject::connect(p->notifier, &QSocketNotifier::activated, p->notifier, [id] { ReadPending(id); });
        QTimer::singleShot(kRequestDeadlineMs, p->notifier, [id] { Drop(id); });
        s.pending.push_back(std::move(p));
        // A real request is usually there already.
        ReadPending(id);
    }
}

std::string LockPathOf(const std::string& socketPath) { return socketPath + kLockSuffix; }

// True when the lock beside a peer's socket shows that its copy is gone: the
// socket and its lock are removed then. The lock goes with the process however
// it ends, so a killed copy is told from a running one whatever its pid now is.
bool RemoveIfGone(const std::string& socketPath)
{
    const std::string lockPath = LockPathOf(socketPath);
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    bool gone = false;
    struct stat held{}, named{};
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0 && ::fstat(fd, &held) == 0 && ::lstat(lockPath.c_str(), &named) == 0 &&
        held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
        // While this lock is held, no new copy can take the name over.
        ::unlink(socketPath.c_str());
        ::unlink(lockPath.c_str());
        gone = true;
    }
    ::close(fd);
    return gone;
}

// Holds the lock that tells the others this copy runs; -1 when it cannot.
int HoldOwnLock(const std::string& lockPath)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return -1;
        struct flock lock{};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        struct stat held{}, named{};
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0 && ::fstat(fd, &held) == 0 &&
            ::lstat(lockPath.c_str(), &named) == 0 && held.st_ino == named.st_ino && held.st_dev == named.st_dev)
            return fd;
        ::close(fd);
        // Another copy is removing the lock of a gone copy that had our pid.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

bool PidAlive(const std::string& socketName)
{
    long pid = std::strtol(socketName.c_str() + std::strlen(kSocketPrefix), nullptr, 10);
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// One request to one peer; the reply line, or nothing when the peer is gone,
// not the user's or not answering in time.
std::optional<std::string> Ask(const std::string& socketPath, const std::string& request)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyDeadlineMs);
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
    // Bounds the connect to a peer that accepts nothing, and the write.
    timeval timeout{kReplyDeadlineMs / 1000, (kReplyDeadlineMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    std::optional<std::string> reply;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        std::string line;
        if (PeerAccepted(fd) && WriteAll(fd, request) && ReadLine(fd, line, deadline))
            reply = line;
    } else if (errno == ECONNREFUSED && !RemoveIfGone(socketPath)) {
        // A copy that ended without tidying up and had no lock beside its socket.
        std::string name = std::filesystem::path(socketPath).filename().string();
        if (!std::filesystem::exists(LockPathOf(socketPath)) && !PidAlive(name))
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
        if (!entry.is_socket(ec) || RemoveIfGone(entry.path().string()))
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
    // The socket first: whoever finds it then still finds our lock held.
    if (!S().socketPath.empty())
        ::unlink(S().socketPath.c_str());
    if (!S().lockPath.empty())
        ::unlink(S().lockPath.c_str());
}

// The sockets of copies that are gone, as any copy finds them on its start, and
// the locks left without their socket by a copy killed while it removed them.
void RemoveGoneSockets(const std::string& folder)
{
    std::error_code ec;
    const std::string suffix = kLockSuffix;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kSocketPrefix, 0) != 0)
            continue;
        std::string socketPath = entry.path().string();
        const bool isLock =
            name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
        if (isLock)
            socketPath.resize(socketPath.size() - suffix.size());
        else if (!entry.is_socket(ec))
            continue;
        if (socketPath != S().socketPath)
            (void)RemoveIfGone(socketPath);
    }
}

} // namespace

std::string Folder()
{
    State& s = S();
    if (!s.folder.empty())
        return s.folder;
    // The user's runtime folder when it is the user's, else the temporary folder.
    // Where the usual name cannot be used (a file in its place, another user's
    // folder, one open to others, a link), the next of a few fixed names is: every
    // copy of the user tries them in the same order, so they still meet.
    std::vector<std::string> bases;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st{};
    if (runtime != nullptr && runtime[0] == '/' && ::lstat(runtime, &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == ::getuid() && (st.st_mode & 022) == 0)
        bases.push_back(std::string(runtime) + "/receipts");
    const char* tmp = std::getenv("TMPDIR");
    const std::string tmpFolder = tmp != nullptr && tmp[0] == '/' ? std::string(tmp) : std::string("/tmp");
    bases.push_back(tmpFolder + "/receipts-" + std::to_string(::getuid()));
    for (const std::string& base : bases)
        for (int n = 0; n < 4; ++n) {
            const std::string path = n == 0 ? base : base + "-" + std::to_string(n);
            if (PrivateFolder(path, true)) {
                s.folder = path;
                return path;
            }
        }
    if (!s.folderWarned) {
        s.folderWarned = true;
        std::fprintf(stderr,
                     "No private folder for the program's local socket can be used (%s and the names after it): "
                     "a second start cannot find the running copy, and each start opens a window of its own.\n",
                     bases.back().c_str());
    }
    return std::string();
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
    // The lock before the socket, so a socket is never seen without its copy's lock held.
    const int lockFd = HoldOwnLock(LockPathOf(path));
    if (lockFd < 0)
        return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        ::close(lockFd);
        return false;
    }
    ::unlink(path.c_str());
    mode_t old = ::umask(077);
    bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd, 64) == 0;
    ::umask(old);
    if (!ok) {
        ::close(fd);
        ::unlink(LockPathOf(path).c_str());
        ::close(lockFd);
        return false;
    }
    s.listenFd = fd;
    s.lockFd = lockFd;
    s.socketPath = path;
    s.lockPath = LockPathOf(path);
    RemoveGoneSockets(folder);
    static bool atExit = false;
    if (!atExit) {
        atExit = true;
        std::atexit(&RemoveOwnSocket);
    }
    // The requests are served by the user interface thread's events.
    Platform::EnsureGuiApplication();
    s.notifier = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read);
    QObject::connect(s.notifier, &QSocketNotifier::activated, s.notifier, [] { AcceptPending(); });
    return true;
}

void Stop()
{
    State& s = S();
    while (!s.pending.empty())
        Drop(s.pending.front()->id);
    delete s.notifier;
    s.notifier = nullptr;
    if (s.listenFd >= 0)
        ::close(s.listenFd);
    s.listenFd = -1;
    RemoveOwnSocket();
    if (s.lockFd >= 0)
        ::close(s.lockFd);
    s.lockFd = -1;
    s.socketPath.clear();
    s.lockPath.clear();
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
