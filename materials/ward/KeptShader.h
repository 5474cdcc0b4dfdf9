#pragma once

#include "UlvoLumoraShaderInterface/AMaterial.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"
#include "core/ShaderPreprocessor.h"

#include <utility>

namespace Ulvo::LumoraShaderInterface {

// For a material that keeps its shader between updates. The procedural graphs of its linked textures are
// written into the shader text, so a text made for other graphs lacks the code and the uniforms that the
// update sends; the shader is made again when the graphs differ from those of the current text.
//
// madeFor is the material's record of the graph signature its current shader was made for (empty at
// first); create makes the shader and answers whether it succeeded. True when the shader is ready. A
// failed create forgets the record, so the next update creates again.
template <typename Create>
bool keepShaderForGraphs(const AMaterial& material, bool shaderValid, UnicodeString& madeFor, Create&& create)
{
    UnicodeString graphs = proceduralGraphSignature(&material);
    if (shaderValid && graphs == madeFor) return true;
    if (!create()) {
        madeFor.clear();
        return false;
    }
    madeFor = std::move(graphs);
    return true;
}

} // namespace Ulvo::LumoraShaderInterface
