#pragma once

#include <cstddef>

namespace Ulvo::LumoraShaderInterface {

class ShaderFactory;

// One shader source file of core/shaders, embedded at build time; the stem
// is the file name without its extension.
struct EmbeddedShaderSource {
    const char* stem;
    const char* text;
};
extern const EmbeddedShaderSource kEmbeddedShaderSources[];
extern const std::size_t kEmbeddedShaderSourceCount;

// The names of the built-in shader sources, in registration order.
extern const char* const kBuiltinShaderNames[];
extern const std::size_t kBuiltinShaderNameCount;

// The source text shipped for a built-in name (embedded from core/shaders at
// build time); null for any other name.
const char* builtinShaderSource(const char* name);

// Registers every built-in source in order; a name already registered keeps
// its source. Called by AShader::init after it has made the factory.
void registerBuiltinShaders(ShaderFactory& factory);

} // namespace Ulvo::LumoraShaderInterface
