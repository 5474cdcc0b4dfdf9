#include "hvd_lmsh_utils_tonemapping.lsl"

// What every background receives besides its own uniforms: the environment's light-representation flag and
// the place of the tile being rendered in the full frame.
uniform bool u_hasLightRepresentation;
uniform int2 u_tilingPosition;
uniform int2 u_tilingFullImageSize;
uniform bool u_tilingEnabled;

// The position in the full frame, 0 to 1, of a pixel of the current tile.
float2 background_frame_position(float2 tilePixel, float2 tileSize)
{
    float2 result = tilePixel / max(tileSize, float2(1.0));
    if (u_tilingEnabled) {
        float2 frame = max(float2(u_tilingFullImageSize), float2(1.0));
        result = (float2(u_tilingPosition) + tilePixel) / frame;
    }
    return result;
}

// The final colour of a background pixel, after reverse tone mapping.
float4 background_output(float3 color)
{
    return float4(hvd_reverse_tonemap(color), 1.0);
}
