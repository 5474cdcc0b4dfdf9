/*
 * Serves a line-based text console over TCP for listing and changing debug variables in the
 * running process. startConsoleServer opens the listening sockets and starts one detached thread,
 * which accepts connections in serveConsole; startSession gives each admitted connection a
 * detached thread of its own. There runConsoleSession cuts the received bytes into lines,
 * consoleReply turns each non-empty line into a reply, and DVarRegistry does the lookup and the
 * setting. All these threads refer to the same DVarConsole object, so it must outlive them; its
 * openSessions counts the running sessions against the limit.
 */
#include "debugvars/DVarConsole.h"

#include "debugvars/DVarRegistry.h"
#include "debugvars/DVarText.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <system_error>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Ulvo::LumoraShaderInterface {
namespace {

// Port 0 stays outside the range because consolePortFromText returns 0 for "no port".
constexpr int kLowestPort = 1;
constexpr int kHighestPort = 65535;

constexpr char const kGreeting[] = "Ulvo DVar console (try the 'help' command)\r\n";
constexpr char const kReady[] = "\r\nOK Ready\r\n";
constexpr char const kLineTooLong[] = "ERROR input line too long\r\n";
constexpr char const kTooManySessions[] = "ERROR too many sessions\r\n";
constexpr char const kIdleTimeout[] = "ERROR idle timeout\r\n";

// Bytes taken from the socket at once, and replies gathered before they are sent even when more commands
// have already arrived.
constexpr std::size_t kReceiveSize = 16384;
constexpr std::size_t kReplyBatchSize = 65536;

constexpr char const* kHelpLines[] = {
    "Available commands:",
    "  help - Display this message",
    "  list - Lists all variables, one per line, on the form:",
    "         'INDEX (TYPE) NAME=VALUE'",
    "  l    - Same as 'list'",
    "  quit - Quits this debugging connection (not the application)",
    "Assignment of variables has two different syntaxes:",
    "  INDEX=VALUE",
    "and",
    "  NAME=VALUE",
    "(No extra spaces allowed anywhere)",
    "",
    "OK Help has been displayed",
};

// The reply to "creator" and "c", two commands that the help text does not list.
constexpr char const* kCreatorLines[] = {
    "   _____________",
    "  |  _   _   _  |",
    "  | | | | | | | |   debug variables,",
    "  | |_| |_| |_| |   tuned by hand",
    "  |_____________|",
    "OK Creator has been displayed",
};

// Failures of the wait that pass by themselves; any other ends the listening thread.
constexpr int kTransientWaitErrors[] = {EINTR, EAGAIN, ENOMEM};
// Failures of accept that concern one connection or pass by themselves.
constexpr int kTransientAcceptErrors[] = {
    EINTR,        EAGAIN,     EWOULDBLOCK, ECONNABORTED, EPROTO,    ENETDOWN, ENOPROTOOPT, EHOSTDOWN, ENONET,
    EHOSTUNREACH, EOPNOTSUPP, ENETUNREACH, EPERM,        ETIMEDOUT, EMFILE,   ENFILE,      ENOBUFS,   ENOMEM};
// Of those, the ones that mean resources ran out: wait a little before the next try instead of spinning.
constexpr int kResourceErrors[] = {EAGAIN, ENOMEM, EMFILE, ENFILE, ENOBUFS};
constexpr auto kResourceRetryDelay = std::chrono::milliseconds(100);

// A table search, unlike a switch, accepts repeated values: EAGAIN and EWOULDBLOCK are the same
// number on Linux.
template <size_t N> bool contains(int const (&table)[N], int value)
{
    for (int entry : table)
        if (entry == value) return true;
    return false;
}

void pauseAfter(int error)
{
    if (contains(kResourceErrors, error)) std::this_thread::sleep_for(kResourceRetryDelay);
}

// Reply lines are formatted without a fixed buffer, so a long name or value never loses its line end.
__attribute__((format(printf, 1, 2))) std::string format(char const* pattern, ...)
{
    va_list arguments;
    va_start(arguments, pattern);
    // vsnprintf uses up its argument list, so the measuring pass works on a copy and the writing
    // pass on the original.
    va_list copy;
    va_copy(copy, arguments);
    int const length = std::vsnprintf(nullptr, 0, pattern, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // The length leaves out the terminating zero, so one more is passed: "%02x" with 10 measures
    // 2, and the zero after "0a" lands on the string's own terminator.
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, pattern, arguments);
    va_end(arguments);
    return text;
}

std::string joinLines(char const* const* lines, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text.append(lines[i]).append("\r\n");
    return text;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c) || c == '_' || c == '-';
}

// The length of the leading run of characters that pass, when "=" follows it directly; else 0.
template <typename Pass> size_t assignmentPrefix(std::string const& line, Pass pass)
{
    size_t length = 0;
    while (length < line.size() && pass(line[length]))
        ++length;
    // "12=5" gives 2 for digits; "=5", "12" and "12 =5" give 0. A result of 0 therefore means "not
    // an assignment" and can be tested as false.
    return length > 0 && length < line.size() && line[length] == '=' ? length : 0;
}

std::string listReply()
{
    std::vector<DVarListing> const rows = DVarRegistry::instance().list();
    std::string reply;
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string const typeColumn = "(" + rows[i].typeHint + ")";
        // The type column is padded to 12 characters, so "(bool)" is followed by six spaces of
        // padding; longer types push the name to the right and are not cut.
        reply += format("%4lu %-12s %s=%s\r\n", static_cast<unsigned long>(i), typeColumn.c_str(),
                        rows[i].name.c_str(), rows[i].value.c_str());
    }
    reply += format("OK %lu DVars listed\r\n", static_cast<unsigned long>(rows.size()));
    return reply;
}

std::string indexAssignmentReply(std::string const& line, size_t digits)
{
    // An index too large for an int is out of bounds like any other.
    unsigned long long index = 0;
    // The loop stops once the index passes INT_MAX, so it cannot overflow however many digits
    // arrive: the last step is at most INT_MAX * 10 + 9, which fits 64 bits. "2147483648=1" ends
    // above the limit and is refused below, while "007=1" addresses index 7.
    for (size_t i = 0; i < digits && index <= static_cast<unsigned long long>(INT_MAX); ++i)
        index = index * 10 + static_cast<unsigned>(line[i] - '0');
    if (index > static_cast<unsigned long long>(INT_MAX)) return "ERROR index out of bounds\r\n";
    DVarListing after;
    switch (
        DVarRegistry::instance().setDVarAt(static_cast<size_t>(index), line.c_str() + digits + 1, &after)) {
    case DVarSetResult::Accepted:
        return format("OK %s=%s\r\n", after.name.c_str(), after.value.c_str());
    case DVarSetResult::Refused:
        return "ERROR argument not accepted\r\n";
    case DVarSetResult::OutOfBounds:
        break;
    }
    return "ERROR index out of bounds\r\n";
}

std::string nameAssignmentReply(std::string const& line, size_t nameLength)
{
    if (nameLength > kConsoleMaxNameLength) return "ERROR name too long\r\n";
    std::string const name = line.substr(0, nameLength);
    int const count = DVarRegistry::instance().setDVarsByName(name.c_str(), line.c_str() + nameLength + 1);
    if (count == 0) return "ERROR No DVar was set\r\n";
    return format("OK %d DVars set\n\r", count);
}

// Repeats the line as text and as hexadecimal bytes, so that invisible characters show: "a" and a
// tab give (61 09).
std::string refusalReply(std::string const& line)
{
    std::string reply = "ERROR command not accepted: '" + line + "' (";
    for (size_t i = 0; i < line.size(); ++i) {
        if (i > 0) reply += ' ';
        // Without the step through unsigned char, byte 0xE9 could be sign-extended and print as
        // ffffffe9.
        reply += format("%02x", static_cast<unsigned>(static_cast<unsigned char>(line[i])));
    }
    return reply + ")\n\r";
}

// Milliseconds for poll: the time left, rounded up, so that a wait never ends before the deadline.
int pollMilliseconds(std::chrono::steady_clock::duration left)
{
    // A deadline already passed must give 0, because poll takes a negative timeout as "wait
    // forever".
    if (left <= std::chrono::steady_clock::duration::zero()) return 0;
    // With 0.2 ms left this gives 1; rounding down would give 0 and make the caller spin until the
    // deadline.
    auto const milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return milliseconds < INT_MAX ? static_cast<int>(milliseconds) : INT_MAX;
}

// Sends without ever blocking for longer than the stall time without progress. False only when the peer
// took nothing for that long; other failures are not examined. MSG_NOSIGNAL keeps a vanished peer from
// raising SIGPIPE in the host.
bool sendWithin(int socket, std::string const& bytes, std::chrono::milliseconds stall)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t const n =
            ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        // A partial send counts as progress, and the next wait gets the whole stall time again. A
        // slow peer that keeps reading is therefore not given up.
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A broken connection is not reported here; the session finds out at its next read.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return true;
        pollfd writable{socket, POLLOUT, 0};
        int const ready = ::poll(&writable, 1, pollMilliseconds(stall));
        // With a stall time of 0 the poll returns at once, so whatever the socket cannot take
        // immediately is dropped.
        if (ready == 0) return false;
        if (ready < 0 && errno != EINTR) return true;
    }
    return true;
}

// Owns the socket and closes it when destroyed; copying is deleted because a second copy would
// close the same descriptor again.
class SocketStream : public ConsoleStream {
public:
    explicit SocketStream(int socket) : m_socket(socket) {}
    ~SocketStream() override { ::close(m_socket); }
    SocketStream(SocketStream const&) = delete;
    SocketStream& operator=(SocketStream const&) = delete;

    long read(char* buffer, std::size_t size, Clock::time_point deadline) override
    {
        for (;;) {
            pollfd readable{m_socket, POLLIN, 0};
            int const ready = ::poll(&readable, 1, pollMilliseconds(deadline - Clock::now()));
            if (ready < 0 && errno != EINTR) return kEnded;
            // An empty poll alone does not end the read, since the wait is capped at INT_MAX
            // milliseconds; the clock decides. Data that is already there is still delivered after
            // the deadline, because poll is asked before the time is checked.
            if (ready == 0 && Clock::now() >= deadline) return kTimedOut;
            if (ready <= 0) continue;
            ssize_t const received = ::recv(m_socket, buffer, size, MSG_DONTWAIT);
            if (received > 0) return static_cast<long>(received);
            // Readiness may have passed by the time of the receive, so finding nothing means
            // waiting again. A receive of 0 bytes is the peer's orderly close and falls through to
            // kEnded.
            if (received < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            return kEnded;
        }
    }

    bool write(std::string const& bytes, std::chrono::milliseconds stall) override
    {
        return sendWithin(m_socket, bytes, stall);
    }

private:
    int m_socket;
};

// Takes over the accepted socket: it is closed here on refusal or when no thread can be made,
// otherwise by the session's SocketStream.
void startSession(DVarConsole& console, int socket)
{
    // Counting and checking are one atomic step. fetch_add returns the count before this session,
    // so the values 0 to kConsoleMaxSessions - 1 are admitted, and a refused session gives its
    // place back.
    if (console.openSessions.fetch_add(1) >= kConsoleMaxSessions) {
        console.openSessions.fetch_sub(1);
        // No stall time, because this runs on the listening thread and a refused peer must not
        // hold up the next connection.
        sendWithin(socket, kTooManySessions, std::chrono::milliseconds(0));
        ::close(socket);
        return;
    }
    // Replies leave at once: a session already sends the replies of a batch of commands together.
    int const one = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    try {
        std::thread([&console, socket] {
            {
                // The inner block closes the socket before the count drops, so a freed place never
                // still has its descriptor open.
                SocketStream stream(socket);
                runConsoleSession(stream, console.idleTimeout);
            }
            console.openSessions.fetch_sub(1);
        }).detach();
    } catch (...) {
        // The thread never ran, so neither the count nor the socket has been released by it.
        console.openSessions.fetch_sub(1);
        ::close(socket);
    }
}

// What opening one address family led to: fd is the listening socket, or -1 when a step failed.
struct ListeningSocket {
    int fd = -1;
    // Whether the family could be created at all; one that cannot is left out.
    bool created = false;
    // The errno of the step that failed.
    int error = 0;
};

ListeningSocket openListeningSocket(int family, sockaddr const* address, socklen_t addressLength)
{
    ListeningSocket result;
    // Non-blocking, so that accept returns instead of hanging when a connection vanishes between
    // poll and accept.
    int const fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    result.created = fd >= 0;
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    int const one = 1;
    // Allows the port to be bound again after a restart while old connections on it still linger
    // in TIME_WAIT.
    bool ok = ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) == 0;
    // Without this the IPv6 socket would also claim the IPv4 port and the IPv4 bind would fail.
    if (ok && family == AF_INET6) ok = ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one) == 0;
    // The chain stops at the first step that fails, so errno still belongs to that step when it is
    // read below.
    ok = ok && ::bind(fd, address, addressLength) == 0 && ::listen(fd, kConsoleListenBacklog) == 0;
    if (ok) {
        result.fd = fd;
        return result;
    }
    // Saved before the close, which may change errno.
    result.error = errno;
    ::close(fd);
    return result;
}

std::string listenFailure(int family, void const* address, int port, int error)
{
    // The buffer is sized for the longer IPv6 form and so holds IPv4 too; "?" stays if the address
    // cannot be written out.
    char text[INET6_ADDRSTRLEN] = "?";
    ::inet_ntop(family, address, text, sizeof text);
    return format("Debug console not started: cannot listen on %s port %d (%s)", text, port,
                  std::generic_category().message(error).c_str());
}

void closeSocket(int& fd)
{
    if (fd >= 0) ::close(fd);
    // Marks the socket as closed, so closing it again does nothing.
    fd = -1;
}

} // namespace

int consolePortFromText(char const* text)
{
    int port = 0;
    if (text == nullptr || !DVarText::parseLeadingInt(text, port)) return 0;
    // "8080" gives 8080, while "0" and "70000" lie outside the range and give 0, as does text that
    // is not a number.
    return port >= kLowestPort && port <= kHighestPort ? port : 0;
}

std::string consoleGreeting()
{
    std::string text = kGreeting;
    std::vector<std::string> const names = DVarRegistry::instance().overriddenNames();
    if (!names.empty()) {
        text += format("\r\n%4lu DVars overridden by file:\r\n  ****************************\r\n",
                       static_cast<unsigned long>(names.size()));
        for (std::string const& name : names)
            text += "  " + name + "\r\n";
    }
    return text + kReady;
}

// Answers one line without its line end. Whole command words are compared first, so "list" is a
// command but "list=1" assigns to a variable of that name.
std::string consoleReply(std::string const& line, bool& quit)
{
    quit = false;
    if (line == "quit") {
        quit = true;
        return "OK Quitting. Bye, it has been fun.\r\n";
    }
    if (line == "help") return joinLines(kHelpLines, std::size(kHelpLines));
    if (line == "list" || line == "l") return listReply();
    if (line == "creator" || line == "c") return joinLines(kCreatorLines, std::size(kCreatorLines));
    // Digits first: a line of digits, "=" and a value always addresses an index.
    if (size_t const digits = assignmentPrefix(line, isDigit)) return indexAssignmentReply(line, digits);
    // Reached by names that merely begin with digits: in "1a=5" the digit run is not followed by
    // "=", so the line sets the variable "1a".
    if (size_t const name = assignmentPrefix(line, isNameCharacter)) return nameAssignmentReply(line, name);
    return refusalReply(line);
}

// Runs one connection until the peer quits, leaves, stalls, idles too long or sends an overlong
// line. The stream is only borrowed; the caller closes it.
void runConsoleSession(ConsoleStream& stream, std::chrono::milliseconds idleTimeout)
{
    std::string replies = consoleGreeting();
    std::string line;
    char received[kReceiveSize];
    auto deadline = ConsoleStream::Clock::now() + idleTimeout;
    // Replies wait while more commands are at hand, and leave before the session waits for more.
    auto const send = [&] {
        bool const taken = replies.empty() || stream.write(replies, idleTimeout);
        // Cleared even when the peer did not take them: every failed send that is followed up ends
        // the session.
        replies.clear();
        return taken;
    };
    for (;;) {
        // The first pass sends the greeting, which is already waiting in replies.
        if (!send()) return;
        long const count = stream.read(received, sizeof received, deadline);
        if (count == ConsoleStream::kTimedOut) {
            // A courtesy line: a peer that reads nothing does not hold the session for another stall.
            stream.write(kIdleTimeout, std::chrono::milliseconds(0));
            return;
        }
        if (count <= 0) return;
        char const* at = received;
        char const* const end = received + count;
        bool answered = false;
        while (at != end) {
            char const* lineEnd = at;
            while (lineEnd != end && *lineEnd != '\r' && *lineEnd != '\n')
                ++lineEnd;
            // Checked before appending, so a line that never ends cannot grow the buffer past the
            // limit; a line of exactly kConsoleMaxLineLength still passes.
            if (line.size() + static_cast<size_t>(lineEnd - at) > kConsoleMaxLineLength) {
                replies += kLineTooLong;
                send();
                return;
            }
            line.append(at, lineEnd);
            at = lineEnd;
            // No line end yet: the part stays in line and the next read continues it, so a command
            // may arrive in several pieces.
            if (at == end) break;
            ++at;
            // A "\r\n" ends the line at "\r" and leaves an empty line before "\n", which is
            // skipped here; so either character or both may end a command.
            if (line.empty()) continue;
            bool quit = false;
            replies += consoleReply(line, quit);
            line.clear();
            answered = true;
            if (quit) {
                send();
                return;
            }
            if (replies.size() >= kReplyBatchSize && !send()) return;
        }
        // Only an answered line extends the deadline. Single bytes trickling in or blank lines do
        // not keep a session open.
        if (answered) deadline = ConsoleStream::Clock::now() + idleTimeout;
    }
}

// Opens both families on the same port. On failure both descriptors are left at -1 and the reason
// goes to failure, if that is given.
bool openConsoleSockets(DVarConsole& console, std::string* failure)
{
    sockaddr_in6 address6{};
    address6.sin6_family = AF_INET6;
    address6.sin6_port = htons(static_cast<uint16_t>(console.port));
    address6.sin6_addr = console.ipv6Address;
    ListeningSocket const socket6 =
        openListeningSocket(AF_INET6, reinterpret_cast<sockaddr const*>(&address6), sizeof address6);
    console.ipv6Socket = socket6.fd;
    // A family that cannot be created is left out; one that cannot bind or listen stops the console.
    if (socket6.created && socket6.fd < 0) {
        if (failure != nullptr)
            *failure = listenFailure(AF_INET6, &console.ipv6Address, console.port, socket6.error);
        return false;
    }

    sockaddr_in address4{};
    address4.sin_family = AF_INET;
    address4.sin_port = htons(static_cast<uint16_t>(console.port));
    address4.sin_addr = console.ipv4Address;
    ListeningSocket const socket4 =
        openListeningSocket(AF_INET, reinterpret_cast<sockaddr const*>(&address4), sizeof address4);
    console.ipv4Socket = socket4.fd;
    // An IPv4 family that cannot be created is tolerated only while the IPv6 socket listens; with
    // neither there is nothing to serve.
    if ((socket4.created && socket4.fd < 0) || (socket4.fd < 0 && socket6.fd < 0)) {
        if (failure != nullptr)
            *failure = listenFailure(AF_INET, &console.ipv4Address, console.port, socket4.error);
        closeSocket(console.ipv6Socket);
        closeSocket(console.ipv4Socket);
        return false;
    }
    return true;
}

// Accepts connections one at a time and returns only when there is no socket to wait on or an
// error will not pass by itself.
void serveConsole(DVarConsole& console)
{
    pollfd fds[2];
    nfds_t count = 0;
    // IPv4 first: it is taken when both are ready.
    for (int fd : {console.ipv4Socket, console.ipv6Socket})
        if (fd >= 0) fds[count++] = {fd, POLLIN, 0};
    if (count == 0) return;
    for (;;) {
        int const ready = ::poll(fds, count, -1);
        if (ready < 0) {
            int const error = errno;
            if (!contains(kTransientWaitErrors, error)) return;
            pauseAfter(error);
            continue;
        }
        pollfd const* chosen = nullptr;
        // Takes one connection per round. A socket passed over stays ready, so a later poll
        // reports it again.
        for (nfds_t i = 0; i < count && chosen == nullptr; ++i) {
            // The descriptor is not open; poll would report this at once every time and the loop
            // would spin.
            if (fds[i].revents & POLLNVAL) return;
            if (fds[i].revents & (POLLIN | POLLERR | POLLHUP)) chosen = &fds[i];
        }
        if (chosen == nullptr) continue;
        // The accepted socket does not inherit the listener's non-blocking mode on Linux, which is
        // why the sends and receives pass MSG_DONTWAIT themselves.
        int const socket = ::accept4(chosen->fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) {
            int const error = errno;
            if (!contains(kTransientAcceptErrors, error)) return;
            pauseAfter(error);
            continue;
        }
        startSession(console, socket);
    }
}

// On return with true the port is already listening; connections that arrive before the thread
// runs wait in the backlog.
bool startConsoleServer(DVarConsole& console, std::string* failure)
{
    if (!openConsoleSockets(console, failure)) return false;
    try {
        std::thread([&console] { serveConsole(console); }).detach();
    } catch (...) {
        // No thread took the sockets over, so they are still closed here.
        closeSocket(console.ipv6Socket);
        closeSocket(console.ipv4Socket);
        if (failure != nullptr)
            *failure = format("Debug console not started: no thread to listen on port %d", console.port);
        return false;
    }
    return true;
}

} // namespace Ulvo::LumoraShaderInterface
