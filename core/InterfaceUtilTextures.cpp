#include "UlvoLumoraShaderInterface/InterfaceUtil.h"

#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/Parameter.h"
#include "UlvoLumoraShaderInterface/Texture.h"
#include "UlvoLumoraShaderInterface/TextureInfo.h"

#include "core/AShaderLibrary.h"
#include "core/EditBracket.h"
#include "core/ShaderGraphVisitor.h"
#include "textures/TextureRequest.h"

#include "lum/lum.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Ulvo::LumoraShaderInterface {

namespace {

// Uniform-name fragments that decide how a graph bitmap's image becomes a texture.
constexpr std::string_view kNormalMapUniforms[] = {
    "normal0_map_UnifiedBitmap_texture",
    "normal1_map_UnifiedBitmap_texture",
    "metal_pattern_shader_UnifiedBitmap_texture",
};
// Images that hold values rather than colours are read as stored.
constexpr std::string_view kValueMapUniforms[] = {
    "normal0_amount", "transparent", "translucency",  "cutout_map",
    "abs_coef",       "rough",       "transmittance", "perforations",
};

template <std::size_t N> bool containsAny(std::string_view name, const std::string_view (&fragments)[N])
{
    for (std::string_view fragment : fragments)
        if (name.find(fragment) != std::string_view::npos) return true;
    return false;
}

template <typename T> const T& valueOf(const AParameter& leaf)
{
    return static_cast<const Parameter<T>&>(leaf).value();
}

// The leaf's value under its uniform name; a transform leaf sends the matrix kept for it. A texture uniform
// without a texture gets the invalid handle, so that the shader does not keep the texture of an earlier
// update.
void applyUniformValue(lum::Shader& shader, const AParameter& leaf, LeafUniformKind kind, const char* name,
                       const lum::Mat4f* transform, const TextureRef& texture)
{
    switch (kind) {
    case LeafUniformKind::Transform:
        shader.setUniform4x4f(name, false, *transform);
        break;
    case LeafUniformKind::Bool:
        shader.setUniform1b(name, valueOf<bool>(leaf));
        break;
    case LeafUniformKind::Int:
        shader.setUniform1i(name, leafIntValue(leaf));
        break;
    case LeafUniformKind::Texture1D:
        shader.setUniformTexture1D(name, texture.const_handle());
        break;
    case LeafUniformKind::Texture2D:
        shader.setUniformTexture2D(name, texture.const_handle());
        break;
    case LeafUniformKind::Float:
        shader.setUniform1f(name, valueOf<float>(leaf));
        break;
    case LeafUniformKind::Float2:
        shader.setUniform2f(name, valueOf<lum::Vec2f>(leaf));
        break;
    case LeafUniformKind::Float3:
        shader.setUniform3f(name, valueOf<lum::Vec3f>(leaf));
        break;
    case LeafUniformKind::Float4:
        shader.setUniform4f(name, valueOf<lum::Vec4f>(leaf));
        break;
    case LeafUniformKind::Unsupported:
        break;
    }
}

// What the graph's textures are asked for by, which amounts are sent neutral and the transforms, settled once
// per graph: a leaf's description stays the same while its parameter's stamp does. A normal map's colour
// amount would scale its normals; once one comes, amounts are sent neutral.
void keepGraphDerivations(KeptGraphLeaves& graph)
{
    graph.textures.clear();
    graph.transforms.clear();
    graph.neutralAmount.assign(graph.leaves.size(), false);
    bool normalSwitch = false;
    for (std::size_t i = 0; i < graph.leaves.size(); ++i) {
        const GraphLeaf& leaf = graph.leaves[i];
        if (leaf.kind == LeafUniformKind::Transform)
            graph.transforms.push_back(InterfaceUtil::calcTransformMatrix(*leaf.owner));
        const std::string& name = leaf.uniformName;
        const auto* bitmap = leaf.kind == LeafUniformKind::Texture2D
                                 ? dynamic_cast<const TextureInfo_UnifiedBitmap*>(leaf.owner)
                                 : nullptr;
        if (bitmap != nullptr) {
            const bool normalMap = containsAny(name, kNormalMapUniforms);
            normalSwitch = normalSwitch || normalMap;
            const bool colour = !normalMap && !containsAny(name, kValueMapUniforms);
            graph.textures.push_back({i, runtimeTextureKey(*bitmap, normalMap, false, colour)});
        } else if (leaf.kind == LeafUniformKind::Texture1D) {
            graph.textures.push_back(
                {i, TextureParameters(static_cast<const Parameter<texture1DData>*>(leaf.leaf)->value())});
        }
        graph.neutralAmount[i] = normalSwitch && name.find("UnifiedBitmap_amount") != std::string::npos;
    }
}

} // namespace

StatusCode InterfaceUtil::createTexture(TextureRef& ref, const TextureInfo_UnifiedBitmap* bitmap,
                                        int channels, bool linearize)
{
    if (!AShader::initialized()) {
        ref.clear();
        return StatusNotInitialized;
    }
    if (bitmap == nullptr) {
        ref.clear();
        return StatusTextureFailed;
    }
    return requestTexture(ref, bitmapKey(*bitmap, channels, linearize), AShader::imageReader());
}

StatusCode InterfaceUtil::createTexture(TextureRef& ref, const TextureParameters& key)
{
    if (!AShader::initialized()) {
        ref.clear();
        return StatusNotInitialized;
    }
    return requestTexture(ref, key, AShader::imageReader());
}

StatusCode InterfaceUtil::createTexture(TextureRef& ref, UnicodeString fileName,
                                        TextureInfo_UnifiedBitmap::textureRepeatMode repeatU,
                                        TextureInfo_UnifiedBitmap::textureRepeatMode repeatV, bool invert,
                                        bool isCube, bool linearize)
{
    if (!AShader::initialized()) {
        ref.clear();
        return StatusNotInitialized;
    }
    TextureParameters key(fileName, invert, isCube);
    key.repeatU = repeatU;
    key.repeatV = repeatV;
    key.linearize = linearize;
    return requestTexture(ref, key, AShader::imageReader());
}

bool InterfaceUtil::UpdateTexture(TextureRef& ref, const TextureInfo* info, lum::Mat3f& transform,
                                  lum::Vec3f& amount, bool, int channels, bool normalMap, float factor,
                                  bool linearize, bool normalFormat, bool smoothing)
{
    amount = lum::Vec3f{1.0f, 1.0f, 1.0f};
    const auto* bitmap = dynamic_cast<const TextureInfo_UnifiedBitmap*>(info);
    std::unique_ptr<TextureInfo_UnifiedBitmap> fallback;
    if (bitmap == nullptr) {
        // The generated shader code evaluates the description itself.
        if (!usePrecompiledShaders.value()) return true;
        fallback.reset(CreateFallbackTextureInfo(info, transform));
        if (!fallback) {
            ref.clear();
            return false;
        }
        bitmap = fallback.get();
    }
    amount = bitmap->get_amount();

    bool served = false;
    if (normalMap) {
        // The factor tells normal maps of one image apart; the conversion itself uses strength 1.
        TextureParameters key(bitmap->get_fileName(), false, false);
        key.heightToNormal = true;
        key.bumpScale = factor;
        key.smoothNormals = smoothing;
        key.normalStrength = 1.0f;
        key.normalFormat = normalFormat ? 1 : 0;
        served = createTexture(ref, key) == StatusSuccess;
    } else {
        served = createTexture(ref, bitmap, channels, linearize) == StatusSuccess;
    }
    if (!served) ref.clear();
    return served;
}

void InterfaceUtil::applyProceduralUniforms(AShader* shaderInterface, lum::THandle& shaderHandle)
{
    if (shaderInterface == nullptr) return;
    std::map<TextureParameters, TextureRef>& textureTable = shaderInterface->textureCache();
    // The leaves of each graph are collected again only when its parameter's stamp moved.
    std::vector<KeptGraphLeaves>& kept = shaderInterface->keptGraphLeaves();
    std::size_t linked = 0;
    for (const AParameter* parameter : *shaderInterface) {
        if (!parameter->hasLinkedTexture()) continue;
        if (linked == kept.size()) kept.emplace_back();
        KeptGraphLeaves& graph = kept[linked++];
        if (graph.parameter != parameter || graph.stamp != parameter->graphStamp()) {
            collectGraphLeaves(parameter, graph.leaves);
            keepGraphDerivations(graph);
            graph.parameter = parameter;
            graph.stamp = parameter->graphStamp();
        }
        applyShaderUniforms(graph, shaderHandle, textureTable);
    }
    kept.resize(linked);
}

void InterfaceUtil::applyShaderUniforms(const KeptGraphLeaves& graph, lum::THandle& shaderHandle,
                                        std::map<TextureParameters, TextureRef>& textureTable)
{
    // Every update of every material with a graph binds it here: the storage is kept per thread. It is
    // taken out while in use, so a call made from inside this one would simply start with none.
    thread_local std::vector<TextureRef> spareTextures;
    std::vector<TextureRef> textures;
    textures.swap(spareTextures);

    // The textures first, so that none is made inside the shader's edit, and the graph's values in one
    // edit after them.
    const std::vector<GraphLeaf>& leaves = graph.leaves;
    textures.resize(leaves.size());
    for (const KeptGraphLeaves::TextureRequest& request : graph.textures) {
        TextureRef& texture = textures[request.leaf];
        const bool made = AShader::initialized() &&
                          requestTexture(texture, request.key, AShader::imageReader()) == StatusSuccess;
        if (request.key.isOneDimensional()) {
            textureTable[request.key] = texture;
        } else if (made && !request.key.fileName.empty()) {
            // Without a file name nothing was made, and there is nothing to keep. The key carries no version,
            // so the table's entry takes the texture just made: while the file is unchanged it is the one the
            // entry holds, and once the file changed the entry must not keep the old image.
            textureTable[request.key] = texture;
        }
    }
    {
        EditBracket<lum::Shader> shader(shaderHandle);
        std::size_t transform = 0;
        for (std::size_t i = 0; shader && i < leaves.size(); ++i) {
            const GraphLeaf& leaf = leaves[i];
            const char* name = leaf.uniformName.c_str();
            const lum::Mat4f* kept =
                leaf.kind == LeafUniformKind::Transform ? &graph.transforms[transform++] : nullptr;
            if (graph.neutralAmount[i])
                shader->setUniform3f(name, lum::Vec3f{1.0f, 1.0f, 1.0f});
            else
                applyUniformValue(*shader.get(), *leaf.leaf, leaf.kind, name, kept, textures[i]);
        }
    }
    // The kept storage must not keep the textures alive.
    for (TextureRef& texture : textures)
        texture.clear();
    spareTextures.swap(textures);
}

bool InterfaceUtil::UsePrecompiledShaders()
{
    return usePrecompiledShaders.value();
}

} // namespace Ulvo::LumoraShaderInterface
