#include "UlvoLumoraShaderInterface/DVar.h"

#include "debugvars/DVarRegistry.h"
#include "tests/debugvars/ConsoleTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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
    std::string const content = "system_now=on\r\nsystem_later=42\rsystem_array=4;5;6\n";
    ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    close(fd);
    // Trailing letters after the port number are ignored.
    setenv("DVAR_TEST_PORT", (std::to_string(port) + "abc").c_str(), 1);
    setenv("DVAR_TEST_FILE", path, 1);

    EXPECT_FALSE(DVar::setConsoleAddresses("not an address", nullptr));
    EXPECT_FALSE(DVar::setConsoleAddresses(nullptr, "::1"));
    EXPECT_TRUE(DVar::setConsoleAddresses("::1", ""));

    DVarBool now("system_now", false);
    DVar::startDVarSystem("DVAR_TEST_PORT", "DVAR_TEST_FILE");
    DVarInt later("system_later", 0);
    DVarDoubleArray array("system_array", 3, 1.0);
    EXPECT_TRUE(now.value());
    EXPECT_EQ(later.value(), 42);
    EXPECT_EQ(array.values(), (std::vector<double>{1.0, 1.0, 1.0}));
    EXPECT_FALSE(DVar::setConsoleAddresses("::1", "127.0.0.1"));

    {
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
    std::FILE* other = std::fopen(path, "w");
    ASSERT_NE(other, nullptr);
    std::fputs("system_now=off\n", other);
    std::fclose(other);
    setenv("DVAR_TEST_PORT2", std::to_string(otherPort).c_str(), 1);
    DVar::startDVarSystem("DVAR_TEST_PORT2", "DVAR_TEST_FILE");
    EXPECT_TRUE(now.value());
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
    constexpr PortCase kCases[] = {{"8000abc", 8000},  {" 1", 1},   {"65535", 65535}, {"0", 0},
                                   {"65536", 0},       {"abc", 0},  {"", 0},          {"-80", 0},
                                   {"99999999999", 0}, {nullptr, 0}};
    for (PortCase const& c : kCases)
        EXPECT_EQ(consolePortFromText(c.text), c.port) << (c.text != nullptr ? c.text : "null");
}

} // namespace
