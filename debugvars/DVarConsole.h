#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include <netinet/in.h>

namespace Ulvo::LumoraShaderInterface {

// Limits that keep a peer from exhausting memory or threads.
constexpr std::size_t kConsoleMaxLineLength = 8192;
constexpr int kConsoleMaxSessions = 16;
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
};

// The byte stream of one connection, so that a session can also run over memory.
class ConsoleStream {
public:
    virtual ~ConsoleStream() = default;
    // The next byte (0 to 255), or -1 when the peer closed or receiving failed.
    virtual int readByte() = 0;
    virtual void write(std::string const& bytes) = 0;
};

// The greeting, the list of overridden variables and the ready line a connection starts with.
std::string consoleGreeting();
// The reply to one non-empty line; quit is set when the connection is to end after it.
std::string consoleReply(std::string const& line, bool& quit);
// Greeting, then command lines until "quit", the end of the stream or a line longer than
// kConsoleMaxLineLength (answered with an "ERROR" line).
void runConsoleSession(ConsoleStream& stream);

// Opens the listening sockets on the console's addresses and port. False, with nothing left open, when the
// console cannot listen.
bool openConsoleSockets(DVarConsole& console);
// Accepts connections, each served on a detached thread of its own, until a failure that will not pass.
void serveConsole(DVarConsole& console);
// Opens the sockets on the calling thread, then serves on a detached thread. False when the console cannot
// listen or its thread cannot start.
bool startConsoleServer(DVarConsole& console);

} // namespace Ulvo::LumoraShaderInterface
