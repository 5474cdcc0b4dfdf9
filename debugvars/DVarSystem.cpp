/*
 * Brings the debug-variable system up once per process and answers questions about it. The host
 * may set addresses beforehand; a start copies them into a new console, opens the port if one is
 * configured and then applies the override file. Every function works on one shared state under
 * its mutex. The console pointer in that state doubles as the start marker: once it is set,
 * addresses are refused and further starts return at once.
 */
#include "UlvoLumoraShaderInterface/DVar.h"

#include "debugvars/DVarConsole.h"
#include "debugvars/DVarOverrideFile.h"
#include "debugvars/DVarSystem.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <arpa/inet.h>

namespace Ulvo::LumoraShaderInterface {
namespace {

// The start marker and the host's address setting; the console they lead to is never destroyed.
struct DVarSystemState {
    std::mutex mutex;
    DVarConsole* started = nullptr;
    in6_addr ipv6Address = IN6ADDR_LOOPBACK_INIT;
    in_addr ipv4Address = {htonl(INADDR_LOOPBACK)};
    std::vector<std::string> warnings;
};

DVarSystemState& systemState()
{
    static DVarSystemState* const state = new DVarSystemState();
    return *state;
}

} // namespace

bool DVar::setConsoleAddresses(char const* ipv6Address, char const* ipv4Address)
{
    DVarSystemState& state = systemState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.started != nullptr) return false;
    // Both texts are parsed into copies, so a malformed IPv4 text also leaves the IPv6 address of
    // the same call unapplied. A null or empty text keeps the current address.
    in6_addr address6 = state.ipv6Address;
    in_addr address4 = state.ipv4Address;
    if (ipv6Address != nullptr && ipv6Address[0] != '\0' && inet_pton(AF_INET6, ipv6Address, &address6) != 1)
        return false;
    if (ipv4Address != nullptr && ipv4Address[0] != '\0' && inet_pton(AF_INET, ipv4Address, &address4) != 1)
        return false;
    state.ipv6Address = address6;
    state.ipv4Address = address4;
    return true;
}

void DVar::startDVarSystem(char const* portVariable, char const* fileVariable)
{
    DVarSystemState& state = systemState();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.started != nullptr) return;
        auto* console = new DVarConsole();
        console->ipv6Address = state.ipv6Address;
        console->ipv4Address = state.ipv4Address;
        int const port = consolePortFromText(portVariable != nullptr ? std::getenv(portVariable) : nullptr);
        if (port != 0) {
            console->port = port;
            std::string failure;
            console->enabled = startConsoleServer(*console, &failure);
            if (!console->enabled) state.warnings.push_back(failure);
        }
        // Set even when no port is configured or the port could not be taken, so a later call does
        // not try again.
        state.started = console;
    }
    // The lock is not held while the file is applied; it is taken again only to append the
    // warnings, which therefore follow a port failure.
    char const* path = fileVariable != nullptr ? std::getenv(fileVariable) : nullptr;
    std::vector<std::string> fileWarnings = applyOverrideFile(path);
    std::lock_guard<std::mutex> lock(state.mutex);
    for (std::string& warning : fileWarnings)
        state.warnings.push_back(std::move(warning));
}

int DVar::consolePort()
{
    DVarSystemState& state = systemState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // 0 covers three cases: not started, no port configured, and a port that could not be taken.
    return state.started != nullptr && state.started->enabled ? state.started->port : 0;
}

std::vector<std::string> takeDVarSystemWarnings()
{
    DVarSystemState& state = systemState();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::vector<std::string> warnings;
    warnings.swap(state.warnings);
    return warnings;
}

} // namespace Ulvo::LumoraShaderInterface
