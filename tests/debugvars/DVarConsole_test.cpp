/*
 * Tests the text console that lists and sets debug variables, from the inside outwards. The first
 * tests hand single lines to the reply function, the next run whole sessions over a stream in
 * memory, and the socket tests start a real server on a loopback port and talk to it as clients.
 * The replies are compared byte by byte, including their line ends, which are CR LF for some
 * replies and LF CR for others. Variables register themselves while they live, so indexes and
 * counts are looked up at run time and not written into the cases.
 */
#include "UlvoLumoraShaderInterface/DVar.h"

#include "tests/debugvars/ConsoleTestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Ulvo::LumoraShaderInterface;
using namespace ulsi_test;

// Goes on after the inserted text, so a replacement that contains the searched text is not
// replaced again. The searched text must not be empty, or a match would be found at every step and
// the loop would not end.
std::string replaceAll(std::string text, std::string const& from, std::string const& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The marks are filled in when the case runs, because the index and the count depend on which
// variables the test program has registered by then.
struct ReplyCase {
    std::string line; // {i}: index of console_bool, {n}: number of variables
    std::string reply;
};

// A left side made of digits alone is an index, and anything else that is a valid name is looked
// up by exact spelling, so "1a=5" is a name that no variable has. An index too large for 64 bits
// is out of bounds like any other. Lines that fit no form are echoed with their bytes in hex.
TEST(DVarConsole, RepliesToCommandLines)
{
    DVarBool flag("console_bool", false);
    DVarInt number("LinearizationOverrideTest", -1);
    DVarString text("console_string", nullptr);
    // The limit lies between these two: 1023 characters are looked up as a name, 1024 are refused
    // before that.
    std::string const longName(1024, 'n');
    std::string const fitName(1023, 'n');
    ReplyCase const cases[] = {
        {"{i}=1", "OK console_bool=true\r\n"},
        {"{i}=maybe", "ERROR argument not accepted\r\n"},
        {"{n}=1", "ERROR index out of bounds\r\n"},
        {"99999999999999999999=1", "ERROR index out of bounds\r\n"},
        {"LinearizationOverrideTest=2", "OK 1 DVars set\n\r"},
        {"linearizationoverridetest=2", "ERROR No DVar was set\r\n"},
        {"console_string=a b=c", "OK 1 DVars set\n\r"},
        {"console_string=", "OK 1 DVars set\n\r"},
        {"1a=5", "ERROR No DVar was set\r\n"},
        {fitName + "=1", "ERROR No DVar was set\r\n"},
        {longName + "=1", "ERROR name too long\r\n"},
        {"List", "ERROR command not accepted: 'List' (4c 69 73 74)\n\r"},
        {"a b=1", "ERROR command not accepted: 'a b=1' (61 20 62 3d 31)\n\r"},
        {"=1", "ERROR command not accepted: '=1' (3d 31)\n\r"},
        {" quit", "ERROR command not accepted: ' quit' (20 71 75 69 74)\n\r"},
        {std::string("x\xff", 2), "ERROR command not accepted: 'x\xff' (78 ff)\n\r"},
        {"quit", "OK Quitting. Bye, it has been fun.\r\n"},
        {"help", "Available commands:\r\n"
                 "  help - Display this message\r\n"
                 "  list - Lists all variables, one per line, on the form:\r\n"
                 "         'INDEX (TYPE) NAME=VALUE'\r\n"
                 "  l    - Same as 'list'\r\n"
                 "  quit - Quits this debugging connection (not the application)\r\n"
                 "Assignment of variables has two different syntaxes:\r\n"
                 "  INDEX=VALUE\r\n"
                 "and\r\n"
                 "  NAME=VALUE\r\n"
                 "(No extra spaces allowed anywhere)\r\n"
                 "\r\n"
                 "OK Help has been displayed\r\n"},
    };
    for (ReplyCase const& c : cases) {
        std::string line = replaceAll(c.line, "{i}", std::to_string(indexOf("console_bool")));
        // The count is one past the last valid index, which makes it the smallest one out of
        // bounds.
        line = replaceAll(line, "{n}", std::to_string(DVarRegistry::instance().count()));
        bool quit = false;
        EXPECT_EQ(consoleReply(line, quit), c.reply) << line.substr(0, 40);
        EXPECT_EQ(quit, c.line == "quit");
    }
    // Also shows that refused lines change nothing: "maybe" came after the accepted 1, and the
    // lower-case name after the accepted 2.
    EXPECT_TRUE(flag.value());
    EXPECT_EQ(number.value(), 2);
}

// The short and long commands give the same bytes, and the capital letter is refused because
// commands are matched by exact case.
TEST(DVarConsole, CreatorPictureEndsWithItsOkLine)
{
    bool quit = false;
    std::string const reply = consoleReply("creator", quit);
    EXPECT_FALSE(quit);
    EXPECT_EQ(consoleReply("c", quit), reply);
    std::string const okLine = "OK Creator has been displayed\r\n";
    // Keeps the subtraction below from wrapping around when the reply is too short.
    ASSERT_GT(reply.size(), okLine.size());
    EXPECT_EQ(reply.substr(reply.size() - okLine.size()), okLine);
    // Every line of the picture ends with CR LF, and none begins as a reply's last line does, so a client
    // reading up to an "OK" or "ERROR" line stops at the right one.
    std::string const picture = reply.substr(0, reply.size() - okLine.size());
    ASSERT_FALSE(picture.empty());
    // Steps over the two bytes of each line end. The assertion inside must stop the test when none
    // is found, since adding 2 to npos would wrap round to the start.
    for (size_t start = 0, end; start < picture.size(); start = end + 2) {
        end = picture.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << picture.substr(start);
        std::string const line = picture.substr(start, end - start);
        // Searching backwards from position 0 can match only at the very start, so 0 means that
        // the line begins with the word.
        EXPECT_NE(line.rfind("OK", 0), 0u) << line;
        EXPECT_NE(line.rfind("ERROR", 0), 0u) << line;
    }
    EXPECT_EQ(consoleReply("Creator", quit),
              "ERROR command not accepted: 'Creator' (43 72 65 61 74 6f 72)\n\r");
}

// A name may belong to several variables. An assignment by index reaches one of them, an
// assignment by name reaches all and reports how many.
TEST(DVarConsole, IndexAssignmentSetsOnlyThatEntryOfASharedName)
{
    DVarBool first("console_shared", false);
    DVarBool second("console_shared", false);
    bool quit = false;
    long const index = indexOf("console_shared");
    // The two share a name and stand next to each other in the registry, so the first index plus
    // one is the other entry.
    EXPECT_EQ(consoleReply(std::to_string(index + 1) + "=on", quit), "OK console_shared=true\r\n");
    // Checks that just one has changed, without saying which of the two the index meant.
    EXPECT_NE(first.value(), second.value());
    EXPECT_EQ(consoleReply("console_shared=on", quit), "OK 2 DVars set\n\r");
    // A value set from the console does not count as an override, unlike one set through DVar::set
    // in the greeting test.
    EXPECT_FALSE(DVarRegistry::instance().hasDVarOverride("console_shared"));
}

TEST(DVarConsole, ListShowsEveryVariableWithPaddedTypeColumn)
{
    double const values[] = {0.0, 1.0, 0.0};
    DVarDoubleArray array("console_list_array", 3, values);
    DVarTristate state("console_list_tristate", DVarTristate::unchanged);
    std::string const longText(1500, 't');
    DVarString text("console_list_string", longText.c_str());
    bool quit = false;
    std::string const reply = consoleReply("l", quit);
    EXPECT_EQ(reply, consoleReply("list", quit));

    size_t const count = DVarRegistry::instance().count();
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = reply.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(reply.substr(start, end - start));
    // One line for each variable and the closing OK line.
    ASSERT_EQ(lines.size(), count + 1);
    EXPECT_EQ(lines.back(), "OK " + std::to_string(count) + " DVars listed");
    // The listing follows the registry's order with one line for each variable, so a variable's
    // index is also its line number.
    auto lineOf = [&](char const* name) { return lines[static_cast<size_t>(indexOf(name))]; };
    char expected[64];
    // The index is right-aligned to four places and the type with its brackets is padded to 13:
    // "(double[3])" has 11 characters and gets two blanks, "(tristate)" has 10 and gets three.
    std::snprintf(expected, sizeof expected, "%4ld (double[3])  console_list_array=0;1;0",
                  indexOf("console_list_array"));
    EXPECT_EQ(lineOf("console_list_array"), expected);
    std::snprintf(expected, sizeof expected, "%4ld (tristate)   console_list_tristate=unchanged",
                  indexOf("console_list_tristate"));
    EXPECT_EQ(lineOf("console_list_tristate"), expected);
    // A value is read into 1024 bytes, and its line still ends with CR LF.
    std::snprintf(expected, sizeof expected,
                  "%4ld (string)     console_list_string=", indexOf("console_list_string"));
    // Of the 1500 characters 1023 are shown, since the last of the 1024 bytes holds the
    // terminator.
    EXPECT_EQ(lineOf("console_list_string"), expected + std::string(1023, 't'));
}

// The first session runs before anything is overridden and must show no list at all. After that
// one call to DVar::set overrides both variables of the name, and the greeting counts variables,
// not names, so it says 2 and prints the name twice.
TEST(DVarConsole, SessionGreetsAndListsOverriddenVariables)
{
    {
        MemoryStream stream("");
        runConsoleSession(stream);
        EXPECT_EQ(stream.output, std::string(kGreetingLine) + kReadyLine);
    }
    DVarBool a("console_greet", false);
    DVarBool b("console_greet", false);
    DVar::set("console_greet", "1");
    MemoryStream stream("");
    runConsoleSession(stream);
    EXPECT_EQ(stream.output, std::string(kGreetingLine) +
                                 "\r\n   2 DVars overridden by file:\r\n  ****************************\r\n"
                                 "  console_greet\r\n  console_greet\r\n" +
                                 kReadyLine);
}

// Replies must depend only on the bytes received and not on how they were split, so each input is
// run one byte at a time and then in larger reads.
TEST(DVarConsole, SessionReadsLinesAndStopsAtQuitOrEnd)
{
    std::string const prefix = std::string(kGreetingLine) + kReadyLine;
    struct SessionCase {
        std::string input;
        std::string replies;
        // Shows where the session stopped reading. In the first case 5 of 14 bytes are taken: the
        // CR already ends the line, and the LF and all after it remain. In the over-long case the
        // 6 bytes from the line end on remain, so the refusal came with the first byte too many.
        size_t unread;
    };
    SessionCase const cases[] = {
        // CR LF and runs of empty lines give no reply of their own.
        {"quit\r\n\r\nhelp\r\n", "OK Quitting. Bye, it has been fun.\r\n", 9},
        {"\r\n\n\rnope\n", "ERROR command not accepted: 'nope' (6e 6f 70 65)\n\r", 0},
        // A line without its end gets no reply.
        {"nope", "", 0},
        // An over-long line is refused and the session ends without reading further.
        {std::string(kConsoleMaxLineLength + 1, 'x') + "\nquit\n", "ERROR input line too long\r\n", 6},
        {std::string(kConsoleMaxLineLength, 'x') + "\nquit\n",
         "ERROR command not accepted: '" + std::string(kConsoleMaxLineLength, 'x') + "' (" +
             replaceAll(std::string(kConsoleMaxLineLength - 1, 'x'), "x", "78 ") + "78)\n\r" +
             "OK Quitting. Bye, it has been fun.\r\n",
         0},
    };
    for (SessionCase const& c : cases) {
        MemoryStream stream(c.input);
        runConsoleSession(stream);
        EXPECT_EQ(stream.output, prefix + c.replies) << c.input.substr(0, 20);
        // Checked only for reads of one byte, as a larger read may take in bytes beyond the last
        // command.
        EXPECT_EQ(stream.unread(), c.unread) << c.input.substr(0, 20);
        // However the bytes are split across reads (a line end at a read's edge, CR and LF apart, many
        // commands at once), the replies are the same bytes.
        for (size_t chunk : {size_t{2}, size_t{3}, size_t{7}, kConsoleMaxLineLength, size_t{1} << 20}) {
            MemoryStream chunked(c.input, chunk);
            runConsoleSession(chunked);
            EXPECT_EQ(chunked.output, prefix + c.replies)
                << c.input.substr(0, 20) << " in reads of " << chunk;
        }
    }
}

// The stream reports a timeout in place of the peer's close. The session then says why it ends,
// whereas after a close it writes nothing more, and a quit that comes first ends it without that
// message.
TEST(DVarConsole, SessionWithoutACommandUntilTheTimeoutIsClosed)
{
    std::string const prefix = std::string(kGreetingLine) + kReadyLine;
    bool quit = false;
    std::string const help = consoleReply("help", quit);
    struct TimeoutCase {
        std::string input;
        std::string replies;
    };
    TimeoutCase const cases[] = {
        {"", "ERROR idle timeout\r\n"},
        // The part of a line that came before the timeout gets no reply of its own.
        {"help\nhel", help + "ERROR idle timeout\r\n"},
        {"help\r\n\r\n", help + "ERROR idle timeout\r\n"},
        {"quit\n", "OK Quitting. Bye, it has been fun.\r\n"},
    };
    for (TimeoutCase const& c : cases) {
        // Reads of three split "help\nhel" into "hel", "p\nh" and "el", so the unfinished line is
        // already held when the timeout comes.
        MemoryStream stream(c.input, 3, ConsoleStream::kTimedOut);
        runConsoleSession(stream);
        EXPECT_EQ(stream.output, prefix + c.replies) << c.input;
    }
}

// A console on loopback on a port the test picks; never destroyed, like the library's own.
DVarConsole* startTestConsole(std::chrono::milliseconds idleTimeout = kConsoleIdleTimeout)
{
    auto* console = new DVarConsole();
    // Both settings are made before the start, which opens its sockets on the port given here.
    console->idleTimeout = idleTimeout;
    console->port = pickFreePort();
    // Port 0 means that no free port was found. Listening on it would let the system choose
    // another port, which the clients would not know.
    if (console->port == 0 || !startConsoleServer(*console)) return nullptr;
    return console;
}

// Checks the listening sockets themselves first, then holds a full conversation over each family.
TEST(DVarConsoleSocket, ServesBothFamiliesOnLoopbackOnly)
{
    DVarConsole* console = startTestConsole();
    ASSERT_NE(console, nullptr);
    ASSERT_GE(console->ipv4Socket, 0);
    ASSERT_GE(console->ipv6Socket, 0);

    sockaddr_in bound4{};
    socklen_t length = sizeof bound4;
    ASSERT_EQ(getsockname(console->ipv4Socket, reinterpret_cast<sockaddr*>(&bound4), &length), 0);
    // Bound to the loopback address and not to every address, so other machines cannot connect.
    EXPECT_EQ(bound4.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
    sockaddr_in6 bound6{};
    // The call overwrites the length with the size it used, so it is set again before each use.
    length = sizeof bound6;
    ASSERT_EQ(getsockname(console->ipv6Socket, reinterpret_cast<sockaddr*>(&bound6), &length), 0);
    EXPECT_TRUE(IN6_IS_ADDR_LOOPBACK(&bound6.sin6_addr));
    int v6only = 0;
    length = sizeof v6only;
    ASSERT_EQ(getsockopt(console->ipv6Socket, IPPROTO_IPV6, IPV6_V6ONLY, &v6only, &length), 0);
    // With this option on, the IPv6 socket takes no IPv4 connections, and both sockets can hold
    // the same port.
    EXPECT_EQ(v6only, 1);

    DVarBool flag("socket_flag", false);
    for (int family : {AF_INET, AF_INET6}) {
        Client client(family, console->port);
        ASSERT_TRUE(client.connected);
        EXPECT_EQ(client.readUntil(kReadyLine), std::string(kGreetingLine) + kReadyLine);
        client.send("socket_flag=on\r\n");
        // The reply to an assignment by name ends with LF CR. Waiting for CR LF here would last
        // until the read timeout.
        EXPECT_EQ(client.readUntil("\n\r"), "OK 1 DVars set\n\r");
        client.send("quit\n");
        EXPECT_EQ(client.readUntil("\r\n"), "OK Quitting. Bye, it has been fun.\r\n");
        EXPECT_TRUE(client.closedByPeer());
    }
    EXPECT_TRUE(flag.value());
}

// The refusal must come without a line end having been sent.
TEST(DVarConsoleSocket, OverLongLineIsAnsweredAndClosed)
{
    DVarConsole* console = startTestConsole();
    ASSERT_NE(console, nullptr);
    Client client(AF_INET, console->port);
    ASSERT_TRUE(client.connected);
    client.readUntil(kReadyLine);
    // Just one byte over the limit, so the session has to read everything before it can refuse.
    // Closing with unread bytes could reset the connection, and the client would then not see a
    // plain end.
    client.send(std::string(kConsoleMaxLineLength + 1, 'x'));
    EXPECT_EQ(client.readUntil("\r\n"), "ERROR input line too long\r\n");
    EXPECT_TRUE(client.closedByPeer());
}

// The cap counts sessions of both families together: IPv4 clients fill it and the IPv6 one is
// refused.
TEST(DVarConsoleSocket, SessionsBeyondTheCapAreRefused)
{
    DVarConsole* console = startTestConsole();
    ASSERT_NE(console, nullptr);
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < kConsoleMaxSessions; ++i) {
        clients.push_back(std::make_unique<Client>(AF_INET, console->port));
        // Waiting for the whole greeting makes sure that this session has its place before the
        // next client connects.
        ASSERT_EQ(clients.back()->readUntil(kReadyLine), std::string(kGreetingLine) + kReadyLine);
    }
    Client refused(AF_INET6, console->port);
    EXPECT_EQ(refused.readUntil("\r\n"), "ERROR too many sessions\r\n");
    EXPECT_TRUE(refused.closedByPeer());

    // Once a session ends its place is free again.
    clients.front()->send("quit\n");
    clients.front()->readUntil("\r\n");
    clients.front()->close();
    std::string greeting;
    // The place is given back some time after the client has its last reply, so an early attempt
    // may still be refused. The waits add up to about two seconds before the test gives up.
    for (int attempt = 0; attempt < 100 && greeting != std::string(kGreetingLine); ++attempt) {
        Client next(AF_INET, console->port);
        greeting = next.readUntil("\r\n");
        if (greeting != std::string(kGreetingLine))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(greeting, kGreetingLine);
}

// A client that connects while the process has no descriptor left has to be served once there are
// some again.
TEST(DVarConsoleSocket, AcceptFailureThatPassesDoesNotEndTheListener)
{
    DVarConsole* console = startTestConsole();
    ASSERT_NE(console, nullptr);
    {
        // Let the listening thread and a first session run fully before descriptors run out.
        Client warmUp(AF_INET, console->port);
        warmUp.readUntil(kReadyLine);
        warmUp.send("quit\n");
        warmUp.readUntil("\r\n");
        EXPECT_TRUE(warmUp.closedByPeer());
        // Gives the finished session time to release what it held, so that the lowest free
        // descriptor found below does not change afterwards.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Made before the limit is lowered, since it needs a descriptor itself.
    int const client = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(client, 0);
    timeval timeout{5, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(console->port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

    // With no descriptor left, accept fails with EMFILE until the limit is raised again.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // dup returns the lowest free number, and the limit is one more than the highest number that
    // may be handed out. If 0 to 8 are in use it returns 9, and a limit of 9 then leaves no number
    // for a new descriptor.
    int const lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit lowered = saved;
    lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    // Succeeds although nobody can accept, because the kernel completes the handshake for the
    // listen queue.
    int const connected = ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // Leaves the listener time to meet the failure while the limit is still low.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Raised again before the result is asserted, so a failed connect does not leave the rest of
    // the test program without descriptors.
    setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_EQ(connected, 0);

    std::string greeting;
    char c = 0;
    while (greeting.size() < std::strlen(kGreetingLine) && ::recv(client, &c, 1, 0) == 1)
        greeting.push_back(c);
    ::close(client);
    EXPECT_EQ(greeting, kGreetingLine);
}

// Starting fails as a whole, and neither socket is left open. The second console may be destroyed
// here because it never started.
TEST(DVarConsoleSocket, PortInUseMeansNoConsole)
{
    DVarConsole* first = startTestConsole();
    ASSERT_NE(first, nullptr);
    auto second = std::make_unique<DVarConsole>();
    second->port = first->port;
    EXPECT_FALSE(startConsoleServer(*second));
    EXPECT_LT(second->ipv4Socket, 0);
    EXPECT_LT(second->ipv6Socket, 0);
}

// Idle peers and peers that send a byte now and then but never a line end take every place; each is closed
// once it has sent no command for the timeout, while a peer that sends commands stays.
TEST(DVarConsoleSocket, IdleAndTricklingPeersAreClosedAndFreeTheirPlaces)
{
    using Clock = std::chrono::steady_clock;
    constexpr auto kTimeout = std::chrono::milliseconds(400);
    DVarConsole* console = startTestConsole(kTimeout);
    ASSERT_NE(console, nullptr);
    std::string const ready = std::string(kGreetingLine) + kReadyLine;
    bool quit = false;
    std::string const help = consoleReply("help", quit);

    // Taken before the first connection, so the time since start is never shorter than the time a
    // session has been idle.
    Clock::time_point const start = Clock::now();
    Client active(AF_INET, console->port);
    ASSERT_EQ(active.readUntil(kReadyLine), ready);
    std::vector<std::unique_ptr<Client>> idle;
    std::vector<std::unique_ptr<Client>> trickling;
    // Starts at 1 because the active client already holds one place.
    for (int i = 1; i < kConsoleMaxSessions; ++i) {
        // Odd numbers are idle and even ones trickle, while every third client uses IPv6. So 1 is
        // an idle IPv4 peer, 2 a trickling IPv4 peer and 3 an idle IPv6 peer.
        auto& group = i % 2 != 0 ? idle : trickling;
        group.push_back(std::make_unique<Client>(i % 3 != 0 ? AF_INET : AF_INET6, console->port));
        ASSERT_EQ(group.back()->readUntil(kReadyLine), ready);
    }
    {
        // Proves that the places are all taken before the timeouts begin to free them.
        Client refused(AF_INET, console->port);
        EXPECT_EQ(refused.readUntil("\r\n"), "ERROR too many sessions\r\n");
    }

    // Runs for three timeouts, so the active client outlives the limit several times over and
    // stays only because each command starts its time anew.
    while (Clock::now() - start < 3 * kTimeout) {
        size_t closedEarly = 0;
        for (auto const& client : idle)
            closedEarly += client->readable() ? 1 : 0;
        for (auto const& client : trickling) {
            // Readable means that the timeout message or the close has arrived. Nothing more is
            // sent then, as bytes to a closed connection can bring a reset and lose the message
            // that is still to be read.
            if (client->readable())
                ++closedEarly;
            else
                client->send("x");
        }
        // No session can have been idle for the timeout yet: each began after start.
        if (Clock::now() - start < kTimeout) {
            // The clock is read after the peers were polled, so if the timeout has not passed now,
            // it had not passed then.
            EXPECT_EQ(closedEarly, 0u);
        }
        active.send("help\r\n");
        EXPECT_EQ(active.readUntil("OK Help has been displayed\r\n"), help);
        // Well below the timeout of 400 ms, so the active client is not taken for idle between two
        // commands.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (auto* group : {&idle, &trickling}) {
        for (auto const& client : *group) {
            // The message was sent some time ago and has waited in the client's receive buffer.
            EXPECT_EQ(client->readUntil("\r\n"), "ERROR idle timeout\r\n");
            // Accepts a reset as well as a close, since a trickled byte may reach the server just
            // as it closes.
            EXPECT_TRUE(client->ended());
        }
    }
    active.send("quit\n");
    EXPECT_EQ(active.readUntil("\r\n"), "OK Quitting. Bye, it has been fun.\r\n");

    std::string greeting;
    for (int attempt = 0; attempt < 100 && greeting != ready; ++attempt) {
        // Connects only once all sessions have ended. Rounds spent waiting count as attempts too,
        // which limits the wait to about two seconds.
        if (console->openSessions.load() > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        Client next(AF_INET, console->port);
        greeting = next.readUntil(kReadyLine);
    }
    EXPECT_EQ(greeting, ready);
}

// A peer that sends commands but reads none of the replies is closed once its replies have not moved for
// the timeout.
TEST(DVarConsoleSocket, PeerThatTakesNoRepliesIsClosed)
{
    DVarConsole* console = startTestConsole(std::chrono::milliseconds(300));
    ASSERT_NE(console, nullptr);
    Client client(AF_INET, console->port);
    ASSERT_EQ(client.readUntil(kReadyLine), std::string(kGreetingLine) + kReadyLine);
    std::string batch;
    // Each batch is 8192 bytes, and each of its 4096 commands asks for the whole list. The replies
    // are far larger than the commands and soon fill the buffers that this client never empties.
    for (int i = 0; i < 4096; ++i)
        batch += "l\n";
    auto const giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The greeting has arrived, so one session is open when the loop begins. Sending must not
    // block, because the session stops reading once its own replies are stuck. The deadline turns
    // a session that never ends into a failure instead of a hang.
    while (console->openSessions.load() > 0 && std::chrono::steady_clock::now() < giveUp) {
        ::send(client.fd(), batch.data(), batch.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(console->openSessions.load(), 0);
}

// Connects that arrive together wait in the listen queue instead of being retried a second later.
TEST(DVarConsoleSocket, BurstOfConnectsWaitsInTheListenQueue)
{
    DVarConsole console;
    console.port = pickFreePort();
    // Opens the sockets without starting a listener thread, so nothing takes connections from the
    // queue. The console can therefore live on the stack, and the test closes its sockets itself.
    ASSERT_TRUE(openConsoleSockets(console));
    constexpr int kBurst = 64;
    // A burst as large as the queue could overflow it, and the test would then measure something
    // else.
    static_assert(kBurst < kConsoleListenBacklog);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(console.port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<pollfd> clients;
    for (int i = 0; i < kBurst; ++i) {
        // Without blocking, every connect is under way before the first result is awaited. On
        // loopback it may also succeed at once, so both outcomes are accepted.
        int const fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0);
        int const result = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        EXPECT_TRUE(result == 0 || errno == EINPROGRESS);
        clients.push_back({fd, POLLOUT, 0});
    }
    // Nobody accepts: every handshake completes against the queue alone, well before a retried one would.
    auto const until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    int connected = 0;
    for (pollfd& client : clients) {
        auto const left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        int error = -1;
        socklen_t length = sizeof error;
        // A negative timeout would make poll wait without end, so time already used up counts as
        // zero. The socket is also reported ready when its connect has failed, and only an error
        // value of 0 tells a finished handshake apart.
        if (::poll(&client, 1, static_cast<int>(std::max<long>(0, left.count()))) == 1 &&
            ::getsockopt(client.fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
            ++connected;
    }
    EXPECT_EQ(connected, kBurst);
    for (pollfd const& client : clients)
        ::close(client.fd);
    ::close(console.ipv4Socket);
    ::close(console.ipv6Socket);
}

// The address is the text that the failure message must contain for that family.
struct TakenCase {
    int family;
    char const* address;
};

// Another program listens on the port (on one family or the other): the console does not listen at all,
// and the failure names the address, the port and the reason.
TEST(DVarConsoleSocket, TakenPortIsNamedInTheFailure)
{
    for (TakenCase const& c : {TakenCase{AF_INET, "127.0.0.1"}, TakenCase{AF_INET6, "::1"}}) {
        // The port was free on both families, so only the one taken below can be the reason for
        // the failure.
        int const port = pickFreePort();
        ASSERT_NE(port, 0);
        int const other = ::socket(c.family, SOCK_STREAM, 0);
        // Large enough for either family; the length passed to bind is that of the address
        // actually filled in.
        sockaddr_storage storage{};
        socklen_t length = 0;
        if (c.family == AF_INET) {
            auto* a = reinterpret_cast<sockaddr_in*>(&storage);
            a->sin_family = AF_INET;
            a->sin_port = htons(static_cast<uint16_t>(port));
            a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof *a;
        } else {
            auto* a = reinterpret_cast<sockaddr_in6*>(&storage);
            a->sin6_family = AF_INET6;
            a->sin6_port = htons(static_cast<uint16_t>(port));
            a->sin6_addr = in6addr_loopback;
            length = sizeof *a;
        }
        ASSERT_EQ(::bind(other, reinterpret_cast<sockaddr*>(&storage), length), 0);
        ASSERT_EQ(::listen(other, 1), 0);

        DVarConsole console;
        console.port = port;
        std::string failure;
        EXPECT_FALSE(startConsoleServer(console, &failure));
        EXPECT_EQ(failure, "Debug console not started: cannot listen on " + std::string(c.address) +
                               " port " + std::to_string(port) + " (Address already in use)");
        // Both are closed whichever family was taken, so a console never serves only one of them.
        EXPECT_LT(console.ipv4Socket, 0);
        EXPECT_LT(console.ipv6Socket, 0);
        ::close(other);
    }
}

} // namespace
