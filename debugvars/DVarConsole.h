#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

#include <netinet/in.h>

namespace Ulvo::LumoraShaderInterface {

// Limits that keep a peer from exhausting memory or threads.
constexpr std::size_t kConsoleMaxLineLength = 8192;
constexpr int kConsoleMaxSessions = 16;
// A session that sends no command for this long, or takes none of its replies for this long, is closed, so
// that idle or trickling peers cannot hold every place.
constexpr std::chrono::milliseconds kConsoleIdleTimeout = std::chrono::seconds(60);
// Room for a burst of connects; the kernel may lower it to its own limit.
constexpr int kConsoleListenBacklog = 128;
// The longest name accepted in a NAME=VALUE line (the name buffer holds 1024 bytes with its NUL).
constexpr std::size_t kConsoleMaxNameLength = 1023;

// The port named by the text: its leading decimal number when it lies in 1 to 65535, else 0 (no console).
int consolePortFromText(char const* text);

// The state of one console; created once and never destroyed, since its threads run until the process ends.
struct DVarConsole {
    bool enabled = false;
    int port = 0;
    int ipv4Socket = -1;
    int ipv6Socket = -1;
    // The console is unauthenticated: loopback unless the host names other addresses in code.
    in6_addr ipv6Address = IN6ADDR_LOOPBACK_INIT;
    in_addr ipv4Address = {htonl(INADDR_LOOPBACK)};
    std::atomic<int> openSessions{0};
    // Set before the console starts; tests shorten it.
    std::chrono::milliseconds idleTimeout = kConsoleIdleTimeout;
};

// The byte stream of one connection, so that a session can also run over memory.
class ConsoleStream {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr long kEnded = 0;
    static constexpr long kTimedOut = -1;

    virtual ~ConsoleStream() = default;
    // What has arrived, at most size bytes, waiting until the deadline at most: the number of bytes read,
    // kEnded when the peer closed or receiving failed, kTimedOut when nothing arrived in time.
    virtual long read(char* buffer, std::size_t size, Clock::time_point deadline) = 0;
    // False when the peer took none of the bytes for the stall time; other failures of sending are not
    // examined (the next read sees the end).
    virtual bool write(std::string const& bytes, std::chrono::milliseconds stall) = 0;
};

// The greeting, the list of overridden variables and the ready line a connection starts with.
std::string consoleGreeting();
// The reply to one non-empty line; quit is set when the connection is to end after it.
std::string consoleReply(std::string const& line, bool& quit);
// Greeting, then command lines until "quit", the end of the stream, a line longer than kConsoleMaxLineLength
// or idleTimeout without a command (both answered with an "ERROR" line). Replies to commands that arrived
// together are sent together.
void runConsoleSession(ConsoleStream& stream, std::chrono::milliseconds idleTimeout = kConsoleIdleTimeout);

// Opens the listening sockets on the console's addresses and port. False, with nothing left open, when the
// console cannot listen; failure then receives a message naming the address, the port and the reason.
bool openConsoleSockets(DVarConsole& console, std::string* failure = nullptr);
// Accepts connections, each served on a detached thread of its own, until a failure that will not pass.
void serveConsole(DVarConsole& console);
// Opens the sockets on the calling thread, then serves on a detached thread. False when the console cannot
// listen or its thread cannot start, with the reason in failure.
bool startConsoleServer(DVarConsole& console, std::string* failure = nullptr);

} // namespace Ulvo::LumoraShaderInterface
