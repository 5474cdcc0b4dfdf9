/*
 * Loads debug-variable settings from a text file into the process-wide registry. The path is
 * opened and checked, then the line reader pulls characters through one callback and hands each
 * name and value to a second, which passes them to the registry. Both callbacks share the cut
 * flags, so the size bound holds without loading the whole file first.
 */
#include "debugvars/DVarOverrideFile.h"

#include "debugvars/DVarRegistry.h"

#include <cstring>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Ulvo::LumoraShaderInterface {

std::vector<std::string> applyOverrideFile(char const* path)
{
    std::vector<std::string> warnings;
    if (path == nullptr || path[0] == '\0' || std::strlen(path) > kOverridePathLength) return warnings;
    // Opened without blocking, so that a named pipe without a writer cannot hold the host's start-up; only
    // a regular file is read.
    int const fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return warnings;
    struct stat status {};
    // Asks about the open descriptor, not the path, so the file checked is the file read even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        warnings.push_back("Debug-variable override file '" + std::string(path) +
                           "' is not a regular file; it is ignored");
        return warnings;
    }
    std::FILE* file = ::fdopen(fd, "r");
    if (file == nullptr) {
        ::close(fd);
        return warnings;
    }

    std::size_t bytesRead = 0;
    bool cut = false;
    // Whether the bound falls inside a line rather than on its line end.
    bool lineCut = false;
    std::set<std::string> names;
    std::size_t namesSkipped = 0;
    DVarRegistry& registry = DVarRegistry::instance();
    readOverrideLines(
        [&] {
            if (cut) return EOF;
            int const c = std::fgetc(file);
            // Exactly kOverrideFileMaxBytes bytes are passed on and only a further byte sets cut,
            // so a file of 1048576 bytes gives no warning. If that further byte is a line end, the
            // line before it is whole and still applies.
            if (c == EOF || bytesRead++ < kOverrideFileMaxBytes) return c;
            cut = true;
            lineCut = c != '\r' && c != '\n';
            return EOF;
        },
        [&](std::string const& name, std::string const& value) {
            // The line that the size bound cuts would set a cut value.
            if (lineCut) return;
            // A name already seen takes no new place, so its later lines still apply once 4096
            // names are held.
            if (names.count(name) == 0) {
                if (names.size() == kOverrideFileMaxNames) {
                    ++namesSkipped;
                    return;
                }
                names.insert(name);
            }
            registry.setDVarsByNameAndStoreOverride(name.c_str(), value.c_str());
        });
    // Closes fd as well, since fdopen handed it to the stream.
    std::fclose(file);

    if (cut)
        warnings.push_back("Debug-variable override file '" + std::string(path) + "' is longer than " +
                           std::to_string(kOverrideFileMaxBytes) +
                           " bytes; the line at that length and the rest are ignored");
    if (namesSkipped > 0)
        warnings.push_back("Debug-variable override file '" + std::string(path) +
                           "': " + std::to_string(namesSkipped) + " lines naming more than " +
                           std::to_string(kOverrideFileMaxNames) + " variables are ignored");
    return warnings;
}

} // namespace Ulvo::LumoraShaderInterface
