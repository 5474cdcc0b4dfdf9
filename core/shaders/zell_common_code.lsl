#include "ZellCommon.lsl"

// Surface set-up shared by the physically based materials.
float3 zell_shading_normal(float3 n, float4 encoded, float3 t, float3 b)
{
    float3 m = encoded.rgb * 2.0 - float3(1.0);
    return normalize(m.x * t + m.y * b + m.z * n);
}
