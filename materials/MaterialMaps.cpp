/*
 * Turns a linked texture description into a bound texture and sends the result to a shader as
 * uniforms. Both bindMap forms end in bindDescription and differ in whether the transform is
 * computed afresh or taken from the caller's cache; the MapBinding they return is what
 * sendMapFamily and sendMapAmount read. sendMapFamily works on a shader already open for editing,
 * while an amount is sent in a bracket of its own.
 */
#include "materials/MaterialMaps.h"

#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/Texture.h"
#include "UlvoLumoraShaderInterface/TextureInfo.h"
#include "core/EditBracket.h"

namespace Ulvo::LumoraShaderInterface {

lum::Mat3f textureTransformOf(const TextureInfo& info)
{
    return InterfaceUtil::convert3fTransformMatrix(InterfaceUtil::calcTransformMatrix(info));
}

namespace {

MapBinding bindDescription(const TextureInfo& linked, const lum::Mat3f& transform, TextureRef& ref,
                           const MapTextureOptions& options)
{
    // UpdateTexture may change the transform, so it works on the binding's copy and the caller's
    // kept transform stays that of the description. The handle is read afterwards, because the
    // call can fill or release ref.
    MapBinding binding;
    binding.transform = transform;
    // A normal map's factor only tells normal maps of one image apart; these maps all use 1.
    binding.enabled =
        InterfaceUtil::UpdateTexture(ref, &linked, binding.transform, binding.amount, false, options.channels,
                                     options.normalMap, 1.0f, options.linearize, false, false);
    binding.texture = ref.handle();
    return binding;
}

} // namespace

MapBinding bindMap(const TextureInfo* linked, TextureRef& ref, const MapTextureOptions& options)
{
    if (linked == nullptr) {
        ref.clear();
        return MapBinding();
    }
    return bindDescription(*linked, textureTransformOf(*linked), ref, options);
}

MapBinding bindMap(const AParameter& parameter, std::uint64_t& keptStamp, lum::Mat3f& keptTransform,
                   TextureRef& ref, const MapTextureOptions& options)
{
    const TextureInfo* linked = parameter.getLinkedTexture();
    if (linked == nullptr) {
        ref.clear();
        return MapBinding();
    }
    // With keptStamp 0 and a parameter stamp of 1 the transform is computed and 1 is kept; the
    // next update at stamp 1 skips the computation.
    if (keptStamp != parameter.graphStamp()) {
        keptTransform = textureTransformOf(*linked);
        keptStamp = parameter.graphStamp();
    }
    return bindDescription(*linked, keptTransform, ref, options);
}

void sendAmount(lum::THandle shader, const char* uniform, const lum::Vec3f& amount, int components)
{
    EditBracket<lum::Shader> edit(shader);
    if (!edit) return;
    // Any other count sends nothing.
    if (components == 1)
        edit->setUniform1f(uniform, amount.x);
    else if (components == 3)
        edit->setUniform3f(uniform, amount);
}

void sendMapAmount(lum::THandle shader, const MapUniforms& names, const MapBinding& binding)
{
    if (names.amount != nullptr && binding.enabled)
        sendAmount(shader, names.amount, binding.amount, names.amountComponents);
}

void sendMapFamily(lum::Shader* shader, const MapUniforms& names, const MapBinding& binding)
{
    if (shader == nullptr) return;
    shader->setUniform1b(names.enable, binding.enabled);
    if (!binding.enabled) return;
    shader->setUniformTexture2D(names.map, binding.texture);
    if (names.transformNeedsTexture && binding.texture == lum::invalidHandle(lum::ClassTexture)) return;
    shader->setUniform3x3f(names.transform, names.transpose, binding.transform);
}

} // namespace Ulvo::LumoraShaderInterface
