// The debug console on loopback, beside a minimal echo server measured in the same run: one command at a
// time (request and reply), and commands sent in batches with their replies read back (pipelined). The echo
// server reads what has arrived and sends it back, so it is the floor of both: the cost of the loopback
// round trip and of the system calls, without any command handling.

#include "UlvoLumoraShaderInterface/DVar.h"

#include "debugvars/DVarConsole.h"
#include "tests/debugvars/ConsoleTestSupport.h"

#include <benchmark/benchmark.h>

#include <netinet/tcp.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>

namespace ulsi = Ulvo::LumoraShaderInterface;

namespace {

// A name assignment: the console's most common command, and a reply of about the command's own length.
constexpr char kCommand[] = "bench_value=1\n";
constexpr char kConsoleReply[] = "OK 1 DVars set\n\r";
// The last byte of each reply, once per reply: the console's reply ends with CR, the echo with LF.
constexpr char kConsoleReplyEnd = '\r';
constexpr char kEchoReplyEnd = '\n';
constexpr int kPipelineBatch = 2048;

ulsi::DVarInt benchValue("bench_value", 0);

// One console for the run, never destroyed, like the library's own.
int consolePort()
{
    static int const port = [] {
        auto* console = new ulsi::DVarConsole();
        console->port = ulsi_test::pickFreePort();
        return console->port != 0 && ulsi::startConsoleServer(*console) ? console->port : 0;
    }();
    return port;
}

// The floor: accepts connections and sends back whatever arrives, one thread per connection.
int echoPort()
{
    static int const port = [] {
        int const listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 16) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return 0;
        std::thread([listener] {
            for (;;) {
                int const connection = ::accept(listener, nullptr, nullptr);
                if (connection < 0) return;
                int const one = 1;
                ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                std::thread([connection] {
                    char buffer[16384];
                    for (;;) {
                        ssize_t const received = ::recv(connection, buffer, sizeof buffer, 0);
                        if (received <= 0) break;
                        ::send(connection, buffer, static_cast<size_t>(received), MSG_NOSIGNAL);
                    }
                    ::close(connection);
                }).detach();
            }
        }).detach();
        return static_cast<int>(ntohs(address.sin_port));
    }();
    return port;
}

// Reads until count reply ends have arrived; false when the peer closes or stalls first.
bool readReplies(int fd, char replyEnd, long count)
{
    char buffer[65536];
    while (count > 0) {
        ssize_t const received = ::recv(fd, buffer, sizeof buffer, 0);
        if (received <= 0) return false;
        count -= std::count(buffer, buffer + received, replyEnd);
    }
    return true;
}

// A connected client with the console's greeting (if any) read away.
bool connectClient(ulsi_test::Client& client, bool console)
{
    if (!client.connected) return false;
    int const one = 1;
    ::setsockopt(client.fd(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return !console || client.readUntil(ulsi_test::kReadyLine).size() > std::strlen(ulsi_test::kReadyLine);
}

void requestReply(benchmark::State& state, int port, bool console)
{
    ulsi_test::Client client(AF_INET, port);
    if (port == 0 || !connectClient(client, console)) {
        state.SkipWithError("no server");
        return;
    }
    char const end = console ? kConsoleReplyEnd : kEchoReplyEnd;
    for (auto _ : state) {
        client.send(kCommand);
        if (!readReplies(client.fd(), end, 1)) {
            state.SkipWithError("no reply");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void pipelined(benchmark::State& state, int port, bool console)
{
    ulsi_test::Client client(AF_INET, port);
    if (port == 0 || !connectClient(client, console)) {
        state.SkipWithError("no server");
        return;
    }
    std::string batch;
    for (int i = 0; i < kPipelineBatch; ++i)
        batch += kCommand;
    char const end = console ? kConsoleReplyEnd : kEchoReplyEnd;
    for (auto _ : state) {
        client.send(batch);
        if (!readReplies(client.fd(), end, kPipelineBatch)) {
            state.SkipWithError("replies missing");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPipelineBatch);
    state.counters["per_command"] = benchmark::Counter(
        kPipelineBatch, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ConsoleRequestReply(benchmark::State& state)
{
    requestReply(state, consolePort(), true);
}
BENCHMARK(BM_ConsoleRequestReply)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_EchoRequestReplyFloor(benchmark::State& state)
{
    requestReply(state, echoPort(), false);
}
BENCHMARK(BM_EchoRequestReplyFloor)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_ConsolePipelined(benchmark::State& state)
{
    pipelined(state, consolePort(), true);
}
BENCHMARK(BM_ConsolePipelined)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_EchoPipelinedFloor(benchmark::State& state)
{
    pipelined(state, echoPort(), false);
}
BENCHMARK(BM_EchoPipelinedFloor)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

static_assert(sizeof kConsoleReply > 1 && kConsoleReply[sizeof kConsoleReply - 2] == kConsoleReplyEnd,
              "the console's reply ends with the byte counted");
