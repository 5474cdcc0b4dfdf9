#include "textures/ImageVersionScope.h"

#include "UlvoLumoraShaderInterface/AImageReader.h"

#include <cstddef>
#include <vector>

namespace Ulvo::LumoraShaderInterface {

namespace {

struct KnownVersion {
    const AImageReader* reader;
    UnicodeString path;
    UnicodeString version;
};

// An update binds a handful of images: a search of a short list beats any index. The entries outlive the
// scope that filled them, unused, so that the next update's answers are copied into texts that already
// have their room.
struct ThreadVersions {
    bool open = false;
    std::vector<KnownVersion> known;
    std::size_t used = 0;
    // The answer outside a scope, valid until the next question on the thread.
    UnicodeString last;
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
    versions.used = 0;
}

const UnicodeString& imageVersionOf(const AImageReader& reader, const UnicodeString& path)
{
    ThreadVersions& versions = threadVersions();
    if (!versions.open) {
        versions.last = reader.imageVersionIdentifier(path);
        return versions.last;
    }
    for (std::size_t i = 0; i < versions.used; ++i) {
        const KnownVersion& known = versions.known[i];
        if (known.reader == &reader && known.path == path) return known.version;
    }
    // Asked before an entry is taken: should the reader's call come back into the library, what it adds to
    // the list does not move the entry filled here.
    const UnicodeString version = reader.imageVersionIdentifier(path);
    if (versions.used == versions.known.size())
        versions.known.push_back({nullptr, UnicodeString(), UnicodeString()});
    KnownVersion& known = versions.known[versions.used++];
    known.reader = &reader;
    known.path = path;
    known.version = version;
    return known.version;
}

} // namespace Ulvo::LumoraShaderInterface
