#pragma once

#include "debugvars/DVarConsole.h"
#include "debugvars/DVarRegistry.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

namespace ulsi_test {

using namespace Ulvo::LumoraShaderInterface;

// A session's stream over memory: hands out the given bytes at most chunk at a time, then ends as told
// (the peer's close or a timeout); collects what the session writes.
class MemoryStream : public ConsoleStream {
public:
    explicit MemoryStream(std::string input, size_t chunk = 1, long atEnd = kEnded)
        : m_input(std::move(input)), m_chunk(chunk), m_atEnd(atEnd)
    {
    }
    long read(char* buffer, size_t size, Clock::time_point) override
    {
        if (m_position == m_input.size()) return m_atEnd;
        size_t const count = std::min({size, m_chunk, m_input.size() - m_position});
        m_input.copy(buffer, count, m_position);
        m_position += count;
        ++reads;
        return static_cast<long>(count);
    }
    bool write(std::string const& bytes, std::chrono::milliseconds) override
    {
        output += bytes;
        ++writes;
        return true;
    }
    size_t unread() const { return m_input.size() - m_position; }
    std::string output;
    int reads = 0;
    int writes = 0;

private:
    std::string m_input;
    size_t m_position = 0;
    size_t m_chunk;
    long m_atEnd;
};

// The registry index of the (first) variable of that name, or -1.
inline long indexOf(char const* name)
{
    auto const rows = DVarRegistry::instance().list();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == name) return static_cast<long>(i);
    return -1;
}

// A port free on 127.0.0.1 and ::1 at the time of asking.
inline int pickFreePort()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        int const s4 = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a4{};
        a4.sin_family = AF_INET;
        a4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a4;
        int port = 0;
        if (::bind(s4, reinterpret_cast<sockaddr*>(&a4), sizeof a4) == 0 &&
            ::getsockname(s4, reinterpret_cast<sockaddr*>(&a4), &length) == 0)
            port = ntohs(a4.sin_port);
        int const s6 = ::socket(AF_INET6, SOCK_STREAM, 0);
        sockaddr_in6 a6{};
        a6.sin6_family = AF_INET6;
        a6.sin6_addr = in6addr_loopback;
        a6.sin6_port = htons(static_cast<uint16_t>(port));
        bool const free6 = port != 0 && ::bind(s6, reinterpret_cast<sockaddr*>(&a6), sizeof a6) == 0;
        ::close(s6);
        ::close(s4);
        if (free6) return port;
    }
    return 0;
}

// A client connection with a timeout on every read, so a missing reply fails instead of hanging.
class Client {
public:
    Client(int family, int port)
    {
        m_fd = ::socket(family, SOCK_STREAM, 0);
        timeval timeout{5, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        int result = -1;
        if (family == AF_INET) {
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(static_cast<uint16_t>(port));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            result = ::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        } else {
            sockaddr_in6 a{};
            a.sin6_family = AF_INET6;
            a.sin6_port = htons(static_cast<uint16_t>(port));
            a.sin6_addr = in6addr_loopback;
            result = ::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        }
        connected = result == 0;
    }
    ~Client() { close(); }
    Client(Client const&) = delete;
    Client& operator=(Client const&) = delete;

    void close()
    {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }
    void send(std::string const& bytes) { ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    int fd() const { return m_fd; }
    // Reads until the received text ends with the terminator, the peer closes or the timeout passes.
    std::string readUntil(std::string const& terminator)
    {
        std::string text;
        char c = 0;
        while (::recv(m_fd, &c, 1, 0) == 1) {
            text.push_back(c);
            if (text.size() >= terminator.size() &&
                text.compare(text.size() - terminator.size(), terminator.size(), terminator) == 0)
                break;
        }
        return text;
    }
    // Whether the peer has closed: recv returns 0 before the timeout.
    bool closedByPeer()
    {
        char c = 0;
        return ::recv(m_fd, &c, 1, 0) == 0;
    }
    // Whether the connection has ended, by the peer's close or its reset, before the timeout.
    bool ended()
    {
        char c = 0;
        ssize_t const received = ::recv(m_fd, &c, 1, 0);
        return received == 0 || (received < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }
    // Whether something (bytes or the end) has arrived that a read would return at once.
    bool readable()
    {
        pollfd ready{m_fd, POLLIN, 0};
        return ::poll(&ready, 1, 0) > 0;
    }
    bool connected = false;

private:
    int m_fd = -1;
};

constexpr char kGreetingLine[] = "Ulvo DVar console (try the 'help' command)\r\n";
constexpr char kReadyLine[] = "\r\nOK Ready\r\n";

} // namespace ulsi_test
