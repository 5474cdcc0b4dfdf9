#pragma once

#include "UlvoLumoraShaderInterface/UnicodeString.h"

namespace Ulvo::LumoraShaderInterface {

class AImageReader;

// While one is open on a thread, each image file's version identifier is asked of a reader once and the
// answer serves every later texture of that file on the thread: one update of an interface binds one image
// through several roads and so checks the file once, not once per road. Scopes nest; the outermost one
// forgets the answers when it closes, so the next update asks again.
class ImageVersionScope {
public:
    ImageVersionScope();
    ~ImageVersionScope();
    ImageVersionScope(const ImageVersionScope&) = delete;
    ImageVersionScope& operator=(const ImageVersionScope&) = delete;

private:
    bool m_outermost;
};

// The reader's version identifier of the file, once per open scope; asked every time outside one. Valid until
// the next question on the thread or the close of the outermost scope.
const UnicodeString& imageVersionOf(const AImageReader& reader, const UnicodeString& path);

} // namespace Ulvo::LumoraShaderInterface
