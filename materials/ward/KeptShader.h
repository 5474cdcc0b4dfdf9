#pragma once

#include "UlvoLumoraShaderInterface/UnicodeString.h"

#include <utility>

namespace Ulvo::LumoraShaderInterface {

// For a material that keeps its shader between updates. The graphs of its linked textures are written into
// the shader text (their code and their uniform declarations), so a text made for other graphs lacks what
// the update sends, or still evaluates a texture that was removed; the shader is made again when the graphs
// differ from those of the current text.
//
// graphs is the material's graph description now (AShader::getShaderGraphDescription: every linked graph,
// bitmaps included, names and kinds only, so new values or images in the same graphs change nothing);
// madeFor is the material's record of the description its current shader was made for (empty at first);
// create makes the shader and answers whether it succeeded. True when the shader is ready. A failed create
// forgets the record, so the next update creates again.
template <typename Create>
bool keepShaderForGraphs(const UnicodeString& graphs, bool shaderValid, UnicodeString& madeFor,
                         Create&& create)
{
    if (shaderValid && graphs == madeFor) return true;
    // Copied first: making the shader may ask for the description again, which rewrites what graphs shows.
    UnicodeString made = graphs;
    if (!create()) {
        madeFor.clear();
        return false;
    }
    madeFor = std::move(made);
    return true;
}

} // namespace Ulvo::LumoraShaderInterface
