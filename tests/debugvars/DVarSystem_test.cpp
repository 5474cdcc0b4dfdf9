/*
 * Tests how the debug-variable system starts from two environment variables, one naming a console
 * port and one naming an override file. The start happens once per process, which shapes the
 * tests. The successful start runs in the test process itself and is checked through variables,
 * warnings and a console client. The failing start needs a process where nothing has started yet,
 * so it runs in a death-test child that reports by exit status and stderr. A table between them
 * covers the reading of port texts.
 */
#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/DVar.h"

#include "debugvars/DVarRegistry.h"
#include "debugvars/DVarSystem.h"
#include "tests/debugvars/ConsoleTestSupport.h"

#include "lum/lum.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using namespace Ulvo::LumoraShaderInterface;
using namespace ulsi_test;

// The system starts once per process, so one test covers the start, the file and the second call.
TEST(DVarSystem, StartsConsoleAndAppliesFileOncePerProcess)
{
    int const port = pickFreePort();
    ASSERT_NE(port, 0);
    char path[] = "/tmp/dvar_system_XXXXXX";
    int const fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // The three lines end in CR LF, a lone CR and a lone LF, so each of these must end a line.
    // Otherwise system_later would run on into the next entry.
    std::string const content = "system_now=on\r\nsystem_later=42\rsystem_array=4;5;6\n";
    ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    close(fd);
    // Trailing letters after the port number are ignored.
    setenv("DVAR_TEST_PORT", (std::to_string(port) + "abc").c_str(), 1);
    setenv("DVAR_TEST_FILE", path, 1);

    // Addresses can be set only before the start; the same kind of call is refused further down
    // once the system runs. A malformed or null address is refused, while an empty second one is
    // accepted.
    EXPECT_FALSE(DVar::setConsoleAddresses("not an address", nullptr));
    EXPECT_FALSE(DVar::setConsoleAddresses(nullptr, "::1"));
    EXPECT_TRUE(DVar::setConsoleAddresses("::1", ""));

    // This variable exists before the start and system_later is constructed after it. The file's
    // value has to reach both, so the texts must be kept for variables that register later.
    DVarBool now("system_now", false);
    EXPECT_EQ(DVar::consolePort(), 0);
    DVar::startDVarSystem("DVAR_TEST_PORT", "DVAR_TEST_FILE");
    EXPECT_EQ(DVar::consolePort(), port);
    EXPECT_EQ(takeDVarSystemWarnings(), std::vector<std::string>{});
    DVarInt later("system_later", 0);
    DVarDoubleArray array("system_array", 3, 1.0);
    EXPECT_TRUE(now.value());
    EXPECT_EQ(later.value(), 42);
    EXPECT_EQ(array.values(), (std::vector<double>{1.0, 1.0, 1.0}));
    EXPECT_FALSE(DVar::setConsoleAddresses("::1", "127.0.0.1"));

    {
        // The client uses IPv6 because ::1 is the address set above. The greeting lists the names
        // alphabetically, not in the file's order.
        Client client(AF_INET6, port);
        ASSERT_TRUE(client.connected);
        EXPECT_EQ(client.readUntil(kReadyLine), std::string(kGreetingLine) +
                                                    "\r\n   3 DVars overridden by file:\r\n"
                                                    "  ****************************\r\n"
                                                    "  system_array\r\n  system_later\r\n  system_now\r\n" +
                                                    kReadyLine);
    }

    // A second call with other variables changes nothing and starts no second console.
    int const otherPort = pickFreePort();
    // The same file now says off. If the second call read it again, system_now would turn false.
    std::FILE* other = std::fopen(path, "w");
    ASSERT_NE(other, nullptr);
    std::fputs("system_now=off\n", other);
    std::fclose(other);
    setenv("DVAR_TEST_PORT2", std::to_string(otherPort).c_str(), 1);
    DVar::startDVarSystem("DVAR_TEST_PORT2", "DVAR_TEST_FILE");
    EXPECT_TRUE(now.value());
    EXPECT_EQ(DVar::consolePort(), port);
    Client refused(AF_INET, otherPort);
    EXPECT_FALSE(refused.connected);
    std::remove(path);
}

struct PortCase {
    char const* text;
    int port;
};

TEST(DVarSystem, PortTextsAreReadAsALeadingNumber)
{
    // Reading skips a leading blank and stops at the first other character, so "8000abc" gives
    // 8000. 65535 is the largest port; 65536, a negative number, a number too long for the type,
    // no number and null all give 0, the value consolePort() also has before a start.
    constexpr PortCase kCases[] = {{"8000abc", 8000},  {" 1", 1},   {"65535", 65535}, {"0", 0},
                                   {"65536", 0},       {"abc", 0},  {"", 0},          {"-80", 0},
                                   {"99999999999", 0}, {nullptr, 0}};
    for (PortCase const& c : kCases)
        EXPECT_EQ(consolePortFromText(c.text), c.port) << (c.text != nullptr ? c.text : "null");
}

// Keeps the warnings in the order they arrive, so a test can compare the whole list, including its
// order.
class WarningRecorder final : public lum::IMessageCallback {
public:
    void print(int, char const*) override {}
    void warning(char const* text) override { warnings.emplace_back(text); }
    void error(char const*) override {}
    void fatal(char const*) override {}
    std::vector<std::string> warnings;
};

// Runs in a process of its own (the system starts once per process): another program holds the console's
// port on 127.0.0.1 and the override file is a named pipe without a writer. AShader::init returns, and the
// host hears of both; the exit status tells whether everything held.
[[noreturn]] void initWithTakenPortAndPipe()
{
    int const port = pickFreePort();
    // This socket stays open and listening while init runs, which is what makes the console's own
    // attempt on the port fail.
    int const other = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Results are gathered in ok because a failed assertion in the child would not reach the
    // parent; only the exit status does. After a failure the && skips the setup steps that follow.
    bool ok = port != 0 && ::bind(other, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              ::listen(other, 1) == 0;
    char directory[] = "/tmp/dvar_pipe_XXXXXX";
    ok = ok && mkdtemp(directory) != nullptr;
    std::string const pipe = std::string(directory) + "/overrides";
    // A plain blocking open of a pipe for reading waits until a writer appears, so init would hang
    // here if it opened the path without looking at its type.
    ok = ok && mkfifo(pipe.c_str(), 0600) == 0;
    setenv("ULVO_DEBUG_VAR_PORT", std::to_string(port).c_str(), 1);
    setenv("ULVO_DEBUG_VAR_FILE", pipe.c_str(), 1);

    WarningRecorder recorder;
    AShader::init(nullptr, UnicodeString(), &recorder, nullptr, nullptr, nullptr);
    // Order matters: the console's warning comes before the file's.
    std::vector<std::string> const expected = {
        "Debug console not started: cannot listen on 127.0.0.1 port " + std::to_string(port) +
            " (Address already in use)",
        "Debug-variable override file '" + pipe + "' is not a regular file; it is ignored",
    };
    ok = ok && recorder.warnings == expected && DVar::consolePort() == 0;
    for (std::string const& warning : recorder.warnings)
        std::fprintf(stderr, "warning: %s\n", warning.c_str());
    // The parent's EXPECT_EXIT searches stderr for this line.
    std::fprintf(stderr, "consolePort %d\n", DVar::consolePort());
    std::fflush(stderr);
    AShader::shutdown();
    std::remove(pipe.c_str());
    ::rmdir(directory);
    // Leaves without running exit handlers or static destructors, so nothing in them can change
    // the status.
    std::_Exit(ok ? 0 : 1);
}

TEST(DVarSystemDeathTest, InitWarnsOfATakenPortAndASkippedFile)
{
    // The threadsafe style runs the test binary again for the child. A plain fork would inherit
    // the system already started by the first test, and init would then start nothing.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(initWithTakenPortAndPipe(), ::testing::ExitedWithCode(0), "consolePort 0");
}

} // namespace
