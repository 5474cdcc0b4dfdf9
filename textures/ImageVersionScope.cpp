#include "textures/ImageVersionScope.h"

#include "UlvoLumoraShaderInterface/AImageReader.h"

#include <vector>

namespace Ulvo::LumoraShaderInterface {

namespace {

struct KnownVersion {
    const AImageReader* reader;
    UnicodeString path;
    UnicodeString version;
};

// An update binds a handful of images: a search of a short list beats any index.
struct ThreadVersions {
    bool open = false;
    std::vector<KnownVersion> known;
};

ThreadVersions& threadVersions()
{
    thread_local ThreadVersions versions;
    return versions;
}

} // namespace

ImageVersionScope::ImageVersionScope() : m_outermost(!threadVersions().open)
{
    threadVersions().open = true;
}

ImageVersionScope::~ImageVersionScope()
{
    if (!m_outermost) return;
    ThreadVersions& versions = threadVersions();
    versions.open = false;
    versions.known.clear();
}

UnicodeString imageVersionOf(const AImageReader& reader, const UnicodeString& path)
{
    ThreadVersions& versions = threadVersions();
    if (!versions.open) return reader.imageVersionIdentifier(path);
    for (const KnownVersion& known : versions.known)
        if (known.reader == &reader && known.path == path) return known.version;
    UnicodeString version = reader.imageVersionIdentifier(path);
    versions.known.push_back({&reader, path, version});
    return version;
}

} // namespace Ulvo::LumoraShaderInterface
