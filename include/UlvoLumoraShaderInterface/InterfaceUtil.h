#pragma once

#include "UlvoLumoraShaderInterface/Export.h"
#include "UlvoLumoraShaderInterface/StatusCode.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/TextureParameters.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"

#include "lum/types.h"

#include <map>
#include <vector>

namespace Ulvo::LumoraShaderInterface {

class AParameter;
class AShader;
struct KeptGraphLeaves;
class TextureInfo;
class TextureRef;

// Static helpers shared by the interfaces: renderer textures from texture descriptions, uniforms of
// texture graphs, texture transforms and the colour of a colour temperature. No state of its own.
class ULSI_API InterfaceUtil {
public:
    InterfaceUtil() = default;
    InterfaceUtil(const InterfaceUtil&) = default;
    // Nothing to assign.
    InterfaceUtil& operator=(const InterfaceUtil&) { return *this; }
    InterfaceUtil& operator=(InterfaceUtil&&) noexcept { return *this; }

    // Each form fills ref from the shared texture cache and returns its status: StatusNotInitialized (ref
    // emptied) before AShader::init, StatusTextureFailed when the texture cannot be made.
    // The bitmap's fileName, invert, isCube, repeat modes and gain with the given channels and linearize.
    static StatusCode createTexture(TextureRef& ref, const TextureInfo_UnifiedBitmap* bitmap, int channels,
                                    bool linearize);
    static StatusCode createTexture(TextureRef& ref, const TextureParameters& key);
    static StatusCode createTexture(TextureRef& ref, UnicodeString fileName,
                                    TextureInfo_UnifiedBitmap::textureRepeatMode repeatU,
                                    TextureInfo_UnifiedBitmap::textureRepeatMode repeatV, bool invert,
                                    bool isCube, bool linearize);

    // Whether the description is served: a texture was made, or none is needed because the generated
    // shader code evaluates it. The fifth argument is not read. transform changes when a fallback bitmap
    // stands in for a procedural description; amount is always written.
    static bool UpdateTexture(TextureRef& ref, const TextureInfo* info, lum::Mat3f& transform,
                              lum::Vec3f& amount, bool unused, int channels, bool normalMap, float factor,
                              bool linearize, bool normalFormat, bool smoothing);

    // Sends the uniforms of every texture graph linked to a parameter of the interface.
    static void applyProceduralUniforms(AShader* shaderInterface, lum::THandle& shaderHandle);

    // The current value of the debug variable "usePrecompiledShaders".
    static bool UsePrecompiledShaders();

    // Texture transform of a description (row vectors, translation in row 3); the identity for a kind
    // that is neither 2D nor 3D.
    static lum::Mat4f calcTransformMatrix(const TextureInfo& info);
    // Rows and columns 0, 1 and 3: the 2D homogeneous part.
    static lum::Mat3f convert3fTransformMatrix(const lum::Mat4f& matrix);
    // Object-to-world placement at eye with local -z towards target. An up vector parallel to that direction,
    // or zero, is replaced by the world axis least aligned with it, so the frame is always orthonormal.
    static void lookAt(const lum::Vec3f& eye, const lum::Vec3f& target, const lum::Vec3f& up,
                       lum::Mat4f& result);
    // Linear RGB of a black body, normalised to the luminance and multiplied by the tint.
    static lum::Vec3f kelvin2RGB(float kelvin, float luminance, lum::Vec3f tint);

    // Library use only (materials call it): a new bitmap of the description's fallback image, with the
    // fallback offset and scale folded into transform; null when there is no description or no fallback
    // file name. The caller owns the result.
    ULSI_LOCAL static TextureInfo_UnifiedBitmap* CreateFallbackTextureInfo(const TextureInfo* info,
                                                                           lum::Mat3f& transform);

private:
    // Makes the textures of one parameter's graph and sends its values.
    static void applyShaderUniforms(const KeptGraphLeaves& graph, lum::THandle& shaderHandle,
                                    std::map<TextureParameters, TextureRef>& textureTable);

    // The key of the bitmap's texture as built, with ref filled from the cache; a default key (empty file
    // name) when the library is not initialised (ref emptied) or the texture cannot be made.
    static TextureParameters createRuntimeTexture(TextureRef& ref, const TextureInfo_UnifiedBitmap* bitmap,
                                                  bool heightToNormal, bool floatNormals, bool linearize);
};

} // namespace Ulvo::LumoraShaderInterface
