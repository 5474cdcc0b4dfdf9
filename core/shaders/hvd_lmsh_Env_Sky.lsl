shader hvd_lmsh_Env_Sky : environment

#include "hvd_lmsh_utils.lsl"
#include "hvd_lmsh_XYZGenerator.lsl"
#include "hvd_lmsh_utils_tonemapping.lsl"

uniform bool u_hasLightRepresentation;

// Sky and ground.
uniform float4 ground_color;
uniform float multiplier;
uniform bool y_is_up;
uniform float4 rgb_unit_conversion;
uniform bool backgroundOn;
uniform float redblueshift;
uniform float saturation;
uniform float haze;

// Horizon and night.
uniform float horizon_height;
uniform float horizon_blur;
uniform float horizon_region;
uniform float4 night_color;

// Sun disk and glow; the direction's third component is the height above the horizon.
uniform float sun_disk_intensity;
uniform float sun_disk_scale;
uniform float sun_glow_intensity;
uniform float4 sun_color;
uniform bool illuminationOn;
uniform float sun_region;
uniform float ground_factor;
uniform float3 adj_sun_direction;

// Images.
uniform bool use_cloud_map;
uniform texture2D cloud_map;
uniform bool use_sky_map;
uniform textureCube sky_map;

// The view direction with the height above the horizon third, as the sun direction carries it.
float3 sky_height_last(float3 direction)
{
    if (y_is_up) {
        return float3(direction.x, direction.z, direction.y);
    }
    return direction;
}

void main()
{
    float3 view = normalize(sky_height_last(float3(0.0, 1.0, 0.0)));
    float cosSun = dot(view, adj_sun_direction);
    float3 sky = hvd_xyz_to_rgb(float3(0.95, 1.0, 1.09)) * rgb_unit_conversion.rgb * multiplier;

    // Haze (turbidity, at least 2) whitens the sky; clouds cover it.
    float grey = hvd_luminance(sky);
    sky = lerp(sky, float3(grey, grey, grey), saturate((haze - 2.0) / 30.0));
    if (use_cloud_map) {
        float4 clouds = sample(cloud_map, view.xy * 0.5 + 0.5);
        sky = lerp(sky, clouds.rgb * grey, clouds.a);
    }
    if (use_sky_map) {
        sky = sample(sky_map, view).rgb * multiplier;
    }

    if (illuminationOn) {
        if (cosSun > sun_region) {
            sky = sky + sun_color.rgb * sun_disk_intensity;
        }
        sky = sky + sun_color.rgb * sun_glow_intensity * pow(max(cosSun, 0.0), 8.0 * sun_disk_scale);
    }

    float height = view.z - horizon_height * 0.1;
    if (height < horizon_region) {
        sky = lerp(sky, ground_color.rgb, saturate(-height / max(horizon_blur, 0.0001)));
    }
    // A sun below the horizon fades the day into the night colour.
    sky = lerp(night_color.rgb, sky, ground_factor);

    grey = hvd_luminance(sky);
    sky = lerp(float3(grey, grey, grey), sky, saturation);
    sky.r = sky.r * (1.0 + redblueshift);
    sky.b = sky.b * (1.0 - redblueshift);
    bool lightRepresentation = u_hasLightRepresentation;
    bool showBackground = backgroundOn;
}
