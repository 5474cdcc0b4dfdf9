/*
 * Defines the cloud override variable and builds the path of a preset cloud image. The path is the
 * folder of the library file, then fixed sub-folders, then the file name for the preset number; a
 * step that cannot be done yields an empty path.
 */
#include "environments/CloudPresets.h"

#include "Ulvo/OS.h"

#include <climits>
#include <cstring>
#include <cwchar>
#include <vector>

namespace Ulvo::LumoraShaderInterface {

DVarInt skyCloudMapOverride("skyCloudMapOverride", -1);

namespace {

#if defined(_WIN32)
constexpr wchar_t kSeparator = L'\\';
constexpr std::size_t kLongestPath = 259; // MAX_PATH without its terminator
#else
constexpr wchar_t kSeparator = L'/';
#if defined(PATH_MAX)
constexpr std::size_t kLongestPath = PATH_MAX - 1;
#else
constexpr std::size_t kLongestPath = 4095;
#endif
#endif

// The sub-folders below the library file's folder, outermost first.
constexpr const wchar_t* kPresetFolders[] = {L"looklib_core.qmd", L"Environments", L"SunAndSky", L"Presets",
                                             L"5"};
// Indexed by preset minus kFirstCloudPreset, so preset 3 gives "Clouds3.png". Raising
// kLastCloudPreset without adding a name here would leave a null entry.
constexpr const wchar_t* kPresetFiles[kLastCloudPreset - kFirstCloudPreset + 1] = {
    L"Clouds1.png", L"Clouds2.png", L"Clouds3.png", L"Clouds4.png"};

} // namespace

UnicodeString cloudPresetPath(int preset, const char* libraryFile)
{
    if (preset < kFirstCloudPreset || preset > kLastCloudPreset || !libraryFile || !*libraryFile)
        return UnicodeString();
    const UnicodeString file = UnicodeString::fromNarrow(libraryFile);
    // Sized by the value itself: any folder fits.
    std::vector<wchar_t> folder(std::wcslen(file.w_str()) + 1, L'\0');
    if (Ulvo::OS::wsplitpath(file.w_str(), folder.data(), folder.size(), nullptr, 0, nullptr, 0) != 0 ||
        folder[0] == L'\0')
        return UnicodeString();
    // No separator is added before the first sub-folder, so the folder part has to end in one.
    UnicodeString path(folder.data());
    for (const wchar_t* name : kPresetFolders) {
        path += UnicodeString(name);
        path += UnicodeString(kSeparator);
    }
    path += UnicodeString(kPresetFiles[preset - kFirstCloudPreset]);
    const char* narrow = path.c_str();
    // The limit is checked against the narrow form, in bytes rather than wide characters.
    if (!narrow || std::strlen(narrow) > kLongestPath) return UnicodeString();
    return path;
}

} // namespace Ulvo::LumoraShaderInterface
