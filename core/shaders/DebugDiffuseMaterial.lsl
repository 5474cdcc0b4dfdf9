#include "BasicMaterial.lsl"

// A flat diffuse look for debugging.
float3 debug_diffuse(float4 color)
{
    return basic_diffuse(color.rgb);
}
