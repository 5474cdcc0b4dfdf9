#pragma once

namespace Ulvo::LumoraShaderInterface {

// Result of making a renderer texture; no other value is ever returned.
enum StatusCode {
    StatusSuccess = 0,        // the reference was filled (also from the cache)
    StatusNotInitialized = 2, // AShader::init has not run, nothing was made
    StatusTextureFailed = 3,  // the image was unreadable or the renderer refused the texture
};

} // namespace Ulvo::LumoraShaderInterface
