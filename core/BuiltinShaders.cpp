/*
 * Looks up embedded shader texts by name and enters the built-in set in a shader factory. The name
 * list decides what is registered and in which order, while the embedded table supplies the texts;
 * a name and a stem are matched by string comparison alone. Registration uses the same lookup as
 * outside callers, so both get the same text for a name.
 */
#include "core/BuiltinShaders.h"

#include "UlvoLumoraShaderInterface/ShaderFactory.h"

#include <cstring>

namespace Ulvo::LumoraShaderInterface {

// Registration order; the texts live in core/shaders/<name>.lsl.
const char* const kBuiltinShaderNames[] = {
    "hvd_lmsh_bitmap",
    "hvd_lmsh_Env_Sky",
    "hvd_lmsh_Lgt_Diffuse",
    "hvd_lmsh_Lgt_Direction",
    "hvd_lmsh_Lgt_PhotometricWeb",
    "hvd_lmsh_Lgt_Sky",
    "hvd_lmsh_Lgt_Sphere",
    "hvd_lmsh_Lgt_Spot",
    "hvd_lmsh_Mtl_Dielectric",
    "hvd_lmsh_Mtl_Glazing",
    "hvd_lmsh_Mtl_Metal",
    "hvd_lmsh_Mtl_MetallicPaint",
    "hvd_lmsh_Mtl_Metal_anodized_noise",
    "hvd_lmsh_Mtl_Metal_cutout",
    "hvd_lmsh_Mtl_Mirror",
    "hvd_lmsh_Mtl_Ward",
    "hvd_lmsh_Noise",
    "hvd_lmsh_Noise_Test",
    "hvd_lmsh_smoke",
    "hvd_lmsh_utils",
    "hvd_lmsh_utils_bound",
    "hvd_lmsh_utils_clipping",
    "hvd_lmsh_utils_constant",
    "hvd_lmsh_utils_coord",
    "hvd_lmsh_utils_directional_lights",
    "hvd_lmsh_utils_light",
    "hvd_lmsh_utils_sampling",
    "hvd_lmsh_utils_tonemapping",
    "hvd_lmsh_utils_ward",
    "hvd_lmsh_XYZGenerator",
    "Anisotropy",
    "Background",
    "BackgroundGeometry",
    "BasicMaterial",
    "Checker",
    "ColorCoordinateTools",
    "Common",
    "Cutout",
    "DebugDiffuseMaterial",
    "DirectionalLight",
    "Emissive",
    "EnvironmentGround",
    "ExtraColorAndAlpha",
    "GlobalClippingPlanes",
    "GradientBackground",
    "ImageBackground",
    "MicroFacet",
    "NormalMap",
    "PhongReflective",
    "PointLight",
    "predef",
    "ZellCommon",
    "zell_common_code",
    "zell_common_uniforms",
    "zell_glazing",
    "zell_layered",
    "zell_metal",
    "zell_opaque",
    "zell_transparent",
    "zell_wood",
    "ProceduralBumps",
    "proceduralCellular",
    "proceduralChecker",
    "proceduralGradient",
    "proceduralMarble",
    "proceduralNoise",
    "procedurals",
    "proceduralSmoke",
    "proceduralSpeckle",
    "proceduralTile",
    "proceduralUnifiedBitmap",
    "proceduralWave",
    "proceduralWood",
    "RefractGlossy",
    "Roughness",
    "SimpleBackground",
    "SimpleFresnel",
    "SimplePointLight",
    "SolidEffect",
    "SpotLight",
    "VertexColorEffect",
    "Ward",
};
// Derived from the array, so a new name needs no second edit. It has to be computed here, because
// the header declares the array without a bound.
const std::size_t kBuiltinShaderNameCount = sizeof(kBuiltinShaderNames) / sizeof(kBuiltinShaderNames[0]);

const char* builtinShaderSource(const char* name)
{
    // strcmp has no defined result for a null pointer.
    if (!name) return nullptr;
    // The comparison is exact and case-sensitive, and the first matching stem wins: "checker"
    // matches neither Checker nor proceduralChecker.
    for (std::size_t i = 0; i < kEmbeddedShaderSourceCount; ++i)
        if (std::strcmp(kEmbeddedShaderSources[i].stem, name) == 0) return kEmbeddedShaderSources[i].text;
    return nullptr;
}

void registerBuiltinShaders(ShaderFactory& factory)
{
    // Driven by the names, not by the table: a text whose stem is not listed can be looked up but
    // is not registered here, and a listed name without a text is skipped rather than passed on as
    // null.
    for (const char* name : kBuiltinShaderNames)
        if (const char* source = builtinShaderSource(name))
            factory.RegisterShader(Ulvo::Objects::InternA(name), source);
}

} // namespace Ulvo::LumoraShaderInterface
