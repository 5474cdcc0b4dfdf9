shader SimpleBackground : environment

#include "Background.lsl"
#include "hvd_lmsh_utils_constant.lsl"

uniform float3 backgroundColor;
uniform bool useBackgroundImage;
uniform texture2D backgroundImage;

// The environment image, a cube map or a latitude-longitude image, oriented by the matrix.
uniform float3 environmentGain;
uniform bool useBackgroundCubeImage;
uniform textureCube backgroundCubeImage;
uniform bool useBackgroundLatLongImage;
uniform texture2D backgroundLatLongImage;
uniform float3x3 environmentMatrix;

// Projection of the environment image onto a ground plane seen from the environment camera.
uniform bool useVirtualGroundProjection;
uniform float virtualGroundPlaneHeight;
uniform float3 environmentCameraPosition;
uniform float3 virtualGroundOrientation;

float2 simple_background_latlong(float3 d)
{
    float u = 0.5 + atan2(d.x, -d.z) * 0.5 * hvd_inv_pi();
    float v = acos(clamp(d.y, -1.0, 1.0)) * hvd_inv_pi();
    return float2(u, v);
}

// The direction from the environment camera towards the point where the view ray meets the ground plane.
float3 simple_background_ground_direction(float3 d)
{
    float3 up = normalize(virtualGroundOrientation);
    float height = dot(environmentCameraPosition, up) - virtualGroundPlaneHeight;
    float facing = dot(d, up);
    float3 result = d;
    if (useVirtualGroundProjection && facing < 0.0) {
        float3 hit = d * (height / -facing);
        result = normalize(hit + up * virtualGroundPlaneHeight);
    }
    return result;
}

void main()
{
    float2 st = background_frame_position(uv, float2(1.0));
    float3 color = backgroundColor;
    if (useBackgroundImage) {
        color = sample(backgroundImage, st).rgb;
    }

    float3 direction = simple_background_ground_direction(normalize(mul(SurfacePositionLocal, environmentMatrix)));
    if (useBackgroundCubeImage) {
        color = sample(backgroundCubeImage, direction).rgb * environmentGain;
    }
    if (useBackgroundLatLongImage) {
        color = sample(backgroundLatLongImage, simple_background_latlong(direction)).rgb * environmentGain;
    }
    float4 result = background_output(color);
}
