#pragma once

#include "UlvoLumoraShaderInterface/AMaterial.h"
#include "UlvoLumoraShaderInterface/DVar.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"
#include "core/EditBracket.h"
#include "core/FiniteQuotient.h"

#include "lum/lum.h"

#include <vector>

// What the physically based family's updates and tests share.

namespace Ulvo::LumoraShaderInterface {

class AParameter;
class TextureRef;

// Read by the family's updates. The opaque overrides act only once the scalar and every element of its
// modifier are 0 or more; each starts at -1.
namespace ZellDVars {
extern DVarDouble surface_normal_real_world_depth;
extern DVarBool use_bump_adjust_method;
extern DVarDouble ZellOpaqueMFP;
extern DVarDoubleArray ZellOpaqueMFPModifier;
extern DVarDouble ZellOpaqueLuminance;
extern DVarDoubleArray ZellOpaqueLuminanceModifier;
extern DVarDouble zellTransparentDistanceFactor;
} // namespace ZellDVars

// The parameters whose texture transform ZellMaterial::getPriorityTextureTransform reports, most wanted
// first: the kinds' own colours, then the common maps.
constexpr int kPriorityTextureKeyCount = 9;
extern const UnicodeString priorityTextureKeys[kPriorityTextureKeyCount];

// pi as the float the family multiplies with.
constexpr float kZellPi = 3.1415927f;

// Times pi, then divided by 180, in this order.
inline float zellRadians(float degrees)
{
    return degrees * kZellPi / 180.0f;
}

// The uniform setters of one edit bracket of a shader; a refused edit sends nothing.
class ZellUniforms {
public:
    explicit ZellUniforms(lum::THandle shader) : m_edit(shader) {}

    void boolean(const char* name, bool value)
    {
        if (m_edit) m_edit->setUniform1b(name, value);
    }
    void integer(const char* name, int value)
    {
        if (m_edit) m_edit->setUniform1i(name, value);
    }
    void real(const char* name, float value)
    {
        if (m_edit) m_edit->setUniform1f(name, value);
    }
    void float2(const char* name, const lum::Vec2f& value)
    {
        if (m_edit) m_edit->setUniform2f(name, value);
    }
    void int2(const char* name, const lum::Vec2i& value)
    {
        if (m_edit) m_edit->setUniform2i(name, value);
    }
    void float3(const char* name, const lum::Vec3f& value)
    {
        if (m_edit) m_edit->setUniform3f(name, value);
    }
    void float4(const char* name, const lum::Vec4f& value)
    {
        if (m_edit) m_edit->setUniform4f(name, value);
    }
    // The list's length is the count, 0 included.
    void float2Array(const char* name, const std::vector<lum::Vec2f>& values)
    {
        if (m_edit) m_edit->setUniform2fv(name, static_cast<int>(values.size()), values.data());
    }
    void float3Array(const char* name, const std::vector<lum::Vec3f>& values)
    {
        if (m_edit) m_edit->setUniform3fv(name, static_cast<int>(values.size()), values.data());
    }
    void matrix3(const char* name, bool transpose, const lum::Mat3f& value)
    {
        if (m_edit) m_edit->setUniform3x3f(name, transpose, value);
    }
    void matrix4(const char* name, bool transpose, const lum::Mat4f& value)
    {
        if (m_edit) m_edit->setUniform4x4f(name, transpose, value);
    }
    void texture2D(const char* name, lum::THandle texture)
    {
        if (m_edit) m_edit->setUniformTexture2D(name, texture);
    }

private:
    EditBracket<lum::Shader> m_edit;
};

// The uniforms of one bitmap map.
struct ZellMapUniforms {
    const char* transform;
    const char* amount;
    const char* use;
    const char* map;
};

// How one bitmap map becomes a texture and how its amount and transform are sent.
struct ZellMapOptions {
    bool linearize;
    int channels;
    float amountScale;
    bool mipmapped;
    bool transparentBorder;
    bool transposeTransform;
};

// One map a kind binds through ZellMaterial::setTextureUniforms, in the order of its table.
template <class Kind> struct ZellMapRow {
    const wchar_t* key;
    TextureRef Kind::*texture;
    bool linearize;
    int channels;
    float amountScale;
    bool mipmapped;
    bool transparentBorder;
    // While the material is a decal: four channels and a fully transparent border.
    bool decalAlpha = false;
};

// Binds the bitmap linked to parameter (null, no link or another kind: none) into texture: its transform
// and amount in one bracket, then the use flag and the texture in a second. True when a renderer texture is
// bound; the use flag says the same.
bool bindZellBitmap(lum::THandle shader, const AParameter* parameter, TextureRef& texture,
                    const ZellMapUniforms& names, const ZellMapOptions& options);

// The uniforms of one normal map and what its gradient factors read.
struct ZellNormalMapUniforms {
    const char* transform;
    const char* scale;
    const char* rotation;
    const char* gradientFactors;
    const char* isGradientMap;
    // Null: not written.
    const char* bumpAdjust;
    const char* use;
    const char* map;
    // "surface_normal_real_world_depth" may replace the bump map's depth.
    bool realWorldDepthOverride;
};

extern const ZellNormalMapUniforms kSurfaceNormalUniforms;
extern const ZellNormalMapUniforms kLayeredNormalUniforms;

// Binds the bump map linked to parameter into texture and writes its uniforms, then, in a bracket of their
// own, the use flag and the texture. A link of another kind empties texture and writes only those two.
void bindZellNormalMap(lum::THandle shader, const AParameter& parameter, TextureRef& texture,
                       const ZellNormalMapUniforms& names);

// The seven varyings every kind but the opaque one reads.
void insertZellVaryings(AMaterial::varyingInfoData& data);

} // namespace Ulvo::LumoraShaderInterface
