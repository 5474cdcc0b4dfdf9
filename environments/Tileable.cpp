/*
 * Holds the tile position, the full image size and the switch for a shader rendered in tiles. The
 * setters only store their values; nothing reaches the shader until ApplyTilingParameters sends
 * all three.
 */
#include "UlvoLumoraShaderInterface/Tileable.h"

#include "core/EditBracket.h"

#include "lum/lum.h"

namespace Ulvo::LumoraShaderInterface {

ITileable::~ITileable() = default;

void ITileable::TilingParameters(const Ulvo::vec2<int>& position, const Ulvo::vec2<int>& fullImageSize)
{
    tilingPosition = position;
    tilingFullImageSize = fullImageSize;
}

void ITileable::TilingEnabled(bool enabled)
{
    tilingEnabled = enabled;
}

bool ITileable::TilingEnabled() const
{
    return tilingEnabled;
}

bool ITileable::ApplyTilingParameters(lum::THandle& shader)
{
    EditBracket<lum::Shader> edit(shader);
    if (!edit) return false;
    // The results are combined only after all three calls, so one rejected uniform does not keep
    // the others from being sent.
    const bool position = edit->setUniform2i("u_tilingPosition", {tilingPosition.x, tilingPosition.y}) == 0;
    const bool size =
        edit->setUniform2i("u_tilingFullImageSize", {tilingFullImageSize.x, tilingFullImageSize.y}) == 0;
    const bool enabled = edit->setUniform1b("u_tilingEnabled", tilingEnabled) == 0;
    return position && size && enabled;
}

} // namespace Ulvo::LumoraShaderInterface
