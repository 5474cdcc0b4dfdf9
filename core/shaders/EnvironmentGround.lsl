///AUTO_CODEGEN_TAG:shader_name_begin
shader EnvironmentGround : material
///AUTO_CODEGEN_TAG:shader_name_end

#include "Common.lsl"
#include "GlobalClippingPlanes.lsl"

uniform bool enabled;

// The environment image, a cube map or a latitude-longitude image, oriented by the matrix.
uniform bool use_envmap_latlong;
uniform texture2D environment_map_latlong;
uniform textureCube environment_map_cube;
uniform float3x3 environment_matrix;

// The image is looked up from the environment camera through the point of a ground disc.
uniform float3 environment_camera_position;
uniform float ground_radius;
uniform float3 ground_center;
uniform bool use_pivot_based_projection;
uniform float3 upper_hemisphere_average_color;

uniform bool reflections;
uniform float roughness;
uniform bool use_ground_solid_color;
uniform float3 ground_solid_color;

// What the material base writes.
uniform bool _transparentHint;
uniform texture1D u_globalClippingMap;
uniform bool u_globalClippingMapEnable;

///AUTO_CODEGEN_TAG:uniforms_begin
///AUTO_CODEGEN_TAG:uniforms_end

float2 environment_ground_latlong(float3 d)
{
    float u = 0.5 + atan2(d.x, -d.z) * 0.5 * hvd_inv_pi();
    float v = acos(clamp(d.y, -1.0, 1.0)) * hvd_inv_pi();
    return float2(u, v);
}

float3 environment_ground_lookup(float3 d)
{
    float3 turned = normalize(mul(d, environment_matrix));
    float3 result = sample(environment_map_cube, turned).rgb;
    if (use_envmap_latlong) {
        result = sample(environment_map_latlong, environment_ground_latlong(turned)).rgb;
    }
    return result;
}

void main()
{
    float3 p = SurfacePositionLocal;
    // Points beyond the disc see the environment as from its centre; the pivot keeps the projection upright.
    float3 fromCenter = p - ground_center;
    float reach = length(fromCenter) / max(abs(ground_radius), 0.0001);
    float3 pivot = environment_camera_position;
    if (use_pivot_based_projection) {
        pivot = ground_center + float3(0.0, environment_camera_position.y, 0.0);
    }
    float3 direction = normalize(lerp(p - pivot, fromCenter, clamp(reach - 1.0, 0.0, 1.0)));
    float3 color = environment_ground_lookup(direction);
    if (use_ground_solid_color) {
        color = ground_solid_color * hvd_luminance(color) / max(hvd_luminance(upper_hemisphere_average_color), 0.0001);
    }
    if (reflections) {
        float3 n = normalize(cross(tangent, bitangent));
        float3 mirrored = reflect(direction, n);
        color = lerp(color, environment_ground_lookup(mirrored), 1.0 - clamp(roughness, 0.0, 1.0));
    }
    bool clipped = u_globalClippingMapEnable && _transparentHint;
    float4 clipRow = sample(u_globalClippingMap, 0.0);
    bool hidden = !enabled || clipped_by_plane(SurfacePositionLocal, clipRow, clipped);
}
