// A small HTTP server on 127.0.0.1 for the tests and the benchmark: it listens on
// a port the system chooses, answers one connection at a time in a thread of its
// own with the reply set for the request's path (404 for any other), closes each
// connection after its reply, and records what it was sent. A reply can be made
// to misbehave: close after part of the body, wait before answering, trickle
// the body. A connection that opens with a TLS handshake instead of a request is
// recorded as such and closed.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class LoopbackHttpServer {
public:
    // The bytes of one connection: plain by default, TLS for LoopbackHttpsServer.
    class Channel {
    public:
        explicit Channel(int fd) : m_fd(fd) {}
        virtual ~Channel() = default;
        int Fd() const { return m_fd; }
        // False when the connection cannot be used (a failed handshake).
        virtual bool Ready() { return true; }
        virtual ssize_t Read(char* buffer, size_t size) { return ::recv(m_fd, buffer, size, 0); }
        virtual ssize_t Write(const char* data, size_t size) { return ::send(m_fd, data, size, MSG_NOSIGNAL); }
        virtual bool HasBuffered() const { return false; }
        virtual void EndWriting() { ::shutdown(m_fd, SHUT_WR); }
        virtual bool Plain() const { return true; }

    private:
        int m_fd;
    };
    using ChannelFactory = std::function<std::unique_ptr<Channel>(int fd)>;

    struct Reply {
        int status = 200;
        std::string reason = "OK";
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        bool announceLength = true;         // "Content-Length"; without it the close ends the body
        size_t closeAfter = std::string::npos; // bytes of the body sent before the connection drops
        int delayMs = 0;                    // before the status line
        size_t trickleBytes = 0;            // when not 0: the body in pieces of this size...
        int trickleDelayMs = 0;             // ...with this pause before each
    };

    struct Request {
        std::string line;                 // "GET /path HTTP/1.1"
        std::vector<std::string> headers; // "Name: value", in the order sent
        std::string tlsHello;             // the first bytes of a TLS handshake, when one came instead
    };

    explicit LoopbackHttpServer(ChannelFactory channels = nullptr) : m_channels(std::move(channels))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 16) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~LoopbackHttpServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    bool Running() const { return m_port != 0; }
    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>", the server text the client is given.
    std::string Address(const char* scheme = "http") const
    {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(m_port);
    }

    void Set(const std::string& path, Reply reply)
    {
        auto shared = std::make_shared<const Reply>(std::move(reply));
        std::lock_guard lock(m_mutex);
        m_replies[path] = std::move(shared);
    }
    void SetBody(const std::string& path, std::string body)
    {
        Reply r;
        r.body = std::move(body);
        Set(path, std::move(r));
    }

    std::vector<Request> Requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    // Connections whose reply was sent to its end.
    int RepliesCompleted() const { return m_completed; }

private:
    void Serve()
    {
        // A write to a client that left (a TLS alert, say) fails here instead of
        // ending the program.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        while (!m_stop) {
            pollfd p{m_listener, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            {
                std::unique_ptr<Channel> channel =
                    m_channels ? m_channels(connection) : std::make_unique<Channel>(connection);
                if (channel->Ready())
                    Handle(*channel);
            }
            ::close(connection);
        }
    }

    // Waits for data up to 5 s, watching the stop flag.
    bool WaitReadable(const Channel& c) const
    {
        if (c.HasBuffered())
            return true;
        for (int waited = 0; waited < 5000 && !m_stop; waited += 50) {
            pollfd p{c.Fd(), POLLIN, 0};
            if (::poll(&p, 1, 50) > 0)
                return true;
        }
        return false;
    }

    bool SendAll(Channel& c, const char* data, size_t size) const
    {
        while (size > 0 && !m_stop) {
            const ssize_t n = c.Write(data, std::min(size, size_t(1) << 20));
            if (n <= 0)
                return false;
            data += n;
            size -= static_cast<size_t>(n);
        }
        return size == 0;
    }

    void Pause(int ms) const
    {
        for (int waited = 0; waited < ms && !m_stop; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(10, ms - waited)));
    }

    void Handle(Channel& channel)
    {
        std::string received;
        char buffer[4096];
        Request request;
        while (received.find("\r\n\r\n") == std::string::npos && received.size() < 65536) {
            if (!WaitReadable(channel))
                break;
            const ssize_t n = channel.Read(buffer, sizeof buffer);
            if (n <= 0)
                break;
            received.append(buffer, static_cast<size_t>(n));
            if (channel.Plain() && received[0] == '\x16') { // a TLS ClientHello: no HTTP here
                // The whole hello, as far as its record says.
                auto recordEnd = [&] {
                    return 5 + (size_t(static_cast<unsigned char>(received[3])) << 8 |
                                size_t(static_cast<unsigned char>(received[4])));
                };
                while (received.size() < 5 || received.size() < recordEnd()) {
                    if (!WaitReadable(channel))
                        break;
                    const ssize_t m = channel.Read(buffer, sizeof buffer);
                    if (m <= 0)
                        break;
                    received.append(buffer, static_cast<size_t>(m));
                }
                request.tlsHello = received;
                Record(std::move(request));
                const char refusal[] = "HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n";
                SendAll(channel, refusal, sizeof refusal - 1);
                return;
            }
        }
        const size_t end = received.find("\r\n\r\n");
        if (end == std::string::npos)
            return;
        size_t lineEnd = received.find("\r\n");
        request.line = received.substr(0, lineEnd);
        for (size_t at = lineEnd + 2; at < end + 2;) {
            const size_t next = received.find("\r\n", at);
            if (next == at)
                break;
            request.headers.push_back(received.substr(at, next - at));
            at = next + 2;
        }
        const std::string path = PathOf(request.line);
        Record(std::move(request));

        std::shared_ptr<const Reply> found;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_replies.find(path);
            if (it != m_replies.end())
                found = it->second;
        }
        if (!found) {
            Reply missing;
            missing.status = 404;
            missing.reason = "Not Found";
            missing.body = "<html><body>not found</body></html>";
            found = std::make_shared<const Reply>(std::move(missing));
        }
        const Reply& reply = *found;
        Pause(reply.delayMs);
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
        for (const auto& [name, value] : reply.headers)
            head += name + ": " + value + "\r\n";
        if (reply.announceLength)
            head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        if (!SendAll(channel, head.data(), head.size()))
            return;
        const size_t bodyBytes = std::min(reply.closeAfter, reply.body.size());
        if (reply.trickleBytes == 0) {
            if (!SendAll(channel, reply.body.data(), bodyBytes))
                return;
        } else {
            for (size_t at = 0; at < bodyBytes; at += reply.trickleBytes) {
                Pause(reply.trickleDelayMs);
                if (m_stop || !SendAll(channel, reply.body.data() + at, std::min(reply.trickleBytes, bodyBytes - at)))
                    return;
            }
        }
        if (bodyBytes == reply.body.size())
            ++m_completed;
        channel.EndWriting();
        // Lets the client read to the end before the close (a close with unread
        // request bytes would reset the connection).
        while (WaitReadable(channel) && channel.Read(buffer, sizeof buffer) > 0) {
        }
    }

    static std::string PathOf(const std::string& line)
    {
        const size_t first = line.find(' ');
        const size_t second = line.find(' ', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            return std::string();
        return line.substr(first + 1, second - first - 1);
    }

    void Record(Request request)
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(std::move(request));
    }

    ChannelFactory m_channels;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_completed{0};
    mutable std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<const Reply>> m_replies; // shared: a big body is never copied
    std::vector<Request> m_requests;
    std::thread m_thread;
};
