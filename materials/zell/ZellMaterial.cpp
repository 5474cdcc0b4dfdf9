/*
 * Turns a material's parameters into shader uniforms and textures, and holds the bitmap and
 * varying helpers the wood material also calls. updateShader drives it: the tiling values go
 * first, then the plain surface values, then the normal map through bindZellNormalMap, then five
 * bitmap maps through setTextureUniforms, which builds the uniform names and hands over to
 * bindZellBitmap. The textures stay in TextureRef members between updates, and isTransparent reads
 * the cutout one, so the transparency hint has to follow the maps. getPriorityTextureTransform
 * stands apart: it only reads the parameters' links and sends nothing.
 */
#include "UlvoLumoraShaderInterface/ZellMaterial.h"

#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/StatusCode.h"
#include "UlvoLumoraShaderInterface/TextureInfo.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/TextureParameters.h"
#include "core/InterfaceUtilTransforms.h"
#include "materials/zell/ZellSupport.h"

#include "lum/lum.h"

#include <cmath>
#include <string>

namespace Ulvo::LumoraShaderInterface {

namespace ZellDVars {
// 0 or more replaces the depth of the "surface_normal" bump map in its gradient factors.
DVarDouble surface_normal_real_world_depth("surface_normal_real_world_depth", -1.0);
// Read again at each bindZellNormalMap call that finds a bump map, and sent only where the uniform
// set names a bumpAdjust uniform. The layered set has a null there, so this switch does not reach
// it.
DVarBool use_bump_adjust_method("use_bump_adjust_method", false);
} // namespace ZellDVars

// The order is the priority. A material that links both surface_roughness and surface_normal
// reports the roughness map's transform, because that key stands earlier.
const UnicodeString priorityTextureKeys[kPriorityTextureKeyCount] = {
    UnicodeString(L"opaque_albedo"),     UnicodeString(L"metal_f0"),
    UnicodeString(L"layered_diffuse"),   UnicodeString(L"layered_bottom_f0"),
    UnicodeString(L"surface_roughness"), UnicodeString(L"surface_normal"),
    UnicodeString(L"surface_albedo"),    UnicodeString(L"surface_anisotropy"),
    UnicodeString(L"surface_cutout"),
};

// Filled by position, and the first eight fields share the type const char*, so a swapped pair
// still compiles and sends values to the wrong uniform.
const ZellNormalMapUniforms kSurfaceNormalUniforms = {
    "u_surface_normal_map_transform",
    "u_surface_normal_scale",
    "u_surface_normal_rotation",
    "u_surface_normal_gradient_factors",
    "u_surface_normal_is_gradient_map",
    "u_use_bump_adjust_method",
    "u_use_surface_normal_map",
    "u_surface_normal_map",
    true,
};

// The null leaves the bump adjust flag unsent, and the false at the end makes the gradient factors
// use the bump map's own depth whatever surface_normal_real_world_depth holds.
const ZellNormalMapUniforms kLayeredNormalUniforms = {
    "u_layered_normal_map_transform",
    "u_layered_normal_scale",
    "u_layered_normal_rotation",
    "u_layered_normal_gradient_factors",
    "u_layered_normal_is_gradient_map",
    nullptr,
    "u_use_layered_normal_map",
    "u_layered_normal_map",
    false,
};

namespace {

// A bump map of this type holds heights, which become a derivative map.
constexpr int kHeightBumpMapType = 0;
// Wrap modes of a bump map's repeat flags.
constexpr int kWrapRepeat = 0;
// A bump map's repeat flag is a yes or no, while the texture key wants a mode: on becomes 0 and
// off becomes 2. The value 1 is not produced here.
constexpr int kWrapClamp = 2;
// The mode of the texture key that builds no mipmaps.
constexpr int kFilterWithoutMipmaps = 1;

// Both bind functions and getPriorityTextureTransform go through this one conversion, so the
// matrix reported to a caller is the one the shader gets for the same texture info.
lum::Mat3f transformOf(const TextureInfo& info)
{
    return InterfaceUtil::convert3fTransformMatrix(InterfaceUtil::calcTransformMatrix(info));
}

} // namespace

void insertZellVaryings(AMaterial::varyingInfoData& data)
{
    struct Varying {
        const char* name;
        AMaterial::vTypes type;
        AMaterial::vInterpretation interpretation;
    };
    // The plain uv is a generic pair of floats; uv1 to uv4 carry four floats and are each tied to
    // their own UV set by the interpretation, not by the name.
    static constexpr Varying kVaryings[] = {
        {"bitangent", AMaterial::VaryingFloat3, AMaterial::VaryingGeneric},
        {"tangent", AMaterial::VaryingFloat3, AMaterial::VaryingGeneric},
        {"uv", AMaterial::VaryingFloat2, AMaterial::VaryingGeneric},
        {"uv1", AMaterial::VaryingFloat4, AMaterial::VaryingUVSet1},
        {"uv2", AMaterial::VaryingFloat4, AMaterial::VaryingUVSet2},
        {"uv3", AMaterial::VaryingFloat4, AMaterial::VaryingUVSet3},
        {"uv4", AMaterial::VaryingFloat4, AMaterial::VaryingUVSet4},
    };
    for (const Varying& varying : kVaryings)
        data.insert(AMaterial::varyingInfo(varying.name, varying.type, varying.interpretation));
}

// Without a bitmap, the transform and amount uniforms are not written and keep what an earlier
// call sent; only the use flag and the texture change.
bool bindZellBitmap(lum::THandle shader, const AParameter* parameter, TextureRef& texture,
                    const ZellMapUniforms& names, const ZellMapOptions& options)
{
    // The cast gives null both for no link and for another kind of texture, so one test below
    // covers every unusable case. The null check on parameter comes first because the link is read
    // through it.
    const auto* bitmap = parameter != nullptr
                             ? dynamic_cast<const TextureInfo_UnifiedBitmap*>(parameter->getLinkedTexture())
                             : nullptr;
    if (bitmap != nullptr) {
        // The bitmap's cube flag is not taken: every map is a plain 2D image.
        TextureParameters key(bitmap->get_fileName(), false, false);
        key.invert = bitmap->get_invert();
        key.repeatU = bitmap->get_repeatU();
        key.repeatV = bitmap->get_repeatV();
        // The rotation row in ZellMaterial::updateShader is the one there that asks for no
        // mipmaps.
        key.filter = options.mipmapped ? 0 : kFilterWithoutMipmaps;
        key.channels = options.channels;
        const lum::Vec3f gain = bitmap->get_gain();
        key.gain[0] = gain.x;
        key.gain[1] = gain.y;
        key.gain[2] = gain.z;
        key.linearize = options.linearize;
        if (options.transparentBorder) key.borderColor = TextureParameters::color4(0.0f, 0.0f, 0.0f, 0.0f);
        InterfaceUtil::createTexture(texture, key);

        // This bracket lives only in the inner block, so it is closed before the second one opens
        // below. The transform and amount are sent even if createTexture produced nothing.
        ZellUniforms uniforms(shader);
        uniforms.matrix3(names.transform, options.transposeTransform, transformOf(*bitmap));
        const lum::Vec3f amount = bitmap->get_amount();
        // A one-channel map sends a single float taken from x and ignores y and z. The rotation
        // map with an amount of 0.5 and a scale of pi sends about 1.5708, a quarter turn in
        // radians.
        if (options.channels == 1)
            uniforms.real(names.amount, amount.x * options.amountScale);
        else
            uniforms.float3(names.amount,
                            lum::Vec3f{amount.x * options.amountScale, amount.y * options.amountScale,
                                       amount.z * options.amountScale});
    } else {
        // Drops the texture kept from an earlier link, so that the validity test below comes out
        // false.
        texture.clear();
    }

    // A bitmap whose texture could not be made (library not started, image unreadable) is not in use.
    const bool bound = texture.valid();
    ZellUniforms uniforms(shader);
    // The flag and the handle are written on both paths, so a map that was unlinked since the last
    // update is switched off.
    uniforms.boolean(names.use, bound);
    uniforms.texture2D(names.map, texture.handle());
    return bound;
}

void bindZellNormalMap(lum::THandle shader, const AParameter& parameter, TextureRef& texture,
                       const ZellNormalMapUniforms& names)
{
    // The parameter is a reference, so unlike bindZellBitmap there is no null parameter to handle;
    // a missing link or another kind of texture gives null here.
    const auto* bump = dynamic_cast<const TextureInfo_BumpMap*>(parameter.getLinkedTexture());
    if (bump == nullptr) {
        texture.clear();
    } else {
        // Type 0 sets both the derivative request in the texture key and the gradient flag sent to
        // the shader. The two must agree, since the flag tells the shader what the texture holds.
        const bool derivative = static_cast<int>(bump->get_type()) == kHeightBumpMapType;
        TextureParameters key(bump->get_fileName(), false, false);
        key.repeatU = bump->get_repeatU() ? kWrapRepeat : kWrapClamp;
        key.repeatV = bump->get_repeatV() ? kWrapRepeat : kWrapClamp;
        key.heightToNormal = false;
        key.linearize = false;
        key.derivativeMap = derivative;
        InterfaceUtil::createTexture(texture, key);

        const lum::Vec3f angle = bump->get_angle();
        // No offset and a scale of 1 leave only the rotation in this matrix. The angles are stored
        // in degrees and converted first.
        const lum::Mat4f rotation =
            composeTransform2D(lum::Vec2f{0.0f, 0.0f}, lum::Vec2f{1.0f, 1.0f},
                               lum::Vec3f{angle.x * kDegreesToRadians, angle.y * kDegreesToRadians,
                                          angle.z * kDegreesToRadians});

        ZellUniforms uniforms(shader);
        uniforms.matrix3(names.transform, false, transformOf(*bump));
        uniforms.real(names.scale, bump->get_normalScale());
        uniforms.matrix3(names.rotation, false, InterfaceUtil::convert3fTransformMatrix(rotation));
        // The factors scale the texture's own size: without a texture there is nothing to scale.
        if (texture.valid()) {
            // The default of -1 leaves the bump map's own depth in force, while 0 is a real
            // override and flattens the gradient factors to 0.
            const double realWorldDepth = ZellDVars::surface_normal_real_world_depth.value();
            const float depth = names.realWorldDepthOverride && realWorldDepth >= 0.0
                                    ? static_cast<float>(realWorldDepth)
                                    : bump->get_depth();
            // Texture size times depth, divided by the real-world size, for each axis. A texture
            // 512 wide with a depth of 2 and a real-world width of 4 gives 512 * 2 / 4 = 256.
            uniforms.float2(
                names.gradientFactors,
                lum::Vec2f{finiteQuotient(texture.getWidth() * depth, bump->get_realWorldScaleX()),
                           finiteQuotient(texture.getHeight() * depth, bump->get_realWorldScaleY())});
        }
        uniforms.boolean(names.isGradientMap, derivative);
        if (names.bumpAdjust != nullptr)
            uniforms.boolean(names.bumpAdjust, ZellDVars::use_bump_adjust_method.value());
    }

    ZellUniforms uniforms(shader);
    // Sent in every case. When no bump map is linked the other uniforms above keep their earlier
    // values, and this false flag marks them as unused.
    uniforms.boolean(names.use, texture.valid());
    uniforms.texture2D(names.map, texture.handle());
}

ZellMaterial::ZellMaterial()
{
    ULSI_REGISTER_PARAMETERS(ULSI_ZELLMATERIAL_PARAMETERS);
}

ZellMaterial::~ZellMaterial() = default;

// Only stores the list. It reaches the shader at the next updateShader with tiling on, and
// tile_vertices_count_ is a separate parameter that the host has to set to match.
void ZellMaterial::set_TileVertices(const std::vector<lum::Vec2f>& vertices)
{
    TileVertices = vertices;
}

const std::vector<lum::Vec2f>& ZellMaterial::get_TileVertices() const
{
    return TileVertices;
}

// Leaves tile_vertices_count_ as it was, so the host has to change that count itself.
void ZellMaterial::clear_TileVertices()
{
    TileVertices.clear();
}

// Kept apart from the vertices: neither setter compares the two lengths.
void ZellMaterial::set_TileNormalToEdges(const std::vector<lum::Vec3f>& normals)
{
    TileNormalToEdges = normals;
}

void ZellMaterial::clear_TileNormalToEdges()
{
    TileNormalToEdges.clear();
}

// Walks the keys in priority order, skipping those this material lacks or has not linked, and
// stops at the first linked one. Only surface_normal is expected to hold a bump map; the others
// need a bitmap.
lum::Mat3f ZellMaterial::getPriorityTextureTransform()
{
    static const UnicodeString kNormalKey(L"surface_normal");
    for (const UnicodeString& key : priorityTextureKeys) {
        // A kind has only its own keys and the common ones.
        const AParameter* parameter = getParameter(key);
        if (parameter == nullptr) continue;
        const TextureInfo* linked = parameter->getLinkedTexture();
        if (linked == nullptr) continue;
        // The first linked key decides, also when it links a kind that has no transform to report.
        const bool wanted = key == kNormalKey
                                ? dynamic_cast<const TextureInfo_BumpMap*>(linked) != nullptr
                                : dynamic_cast<const TextureInfo_UnifiedBitmap*>(linked) != nullptr;
        // Returning here for an unwanted kind too means a later key is not tried. A bitmap linked
        // to surface_normal gives the default matrix even if surface_albedo has a usable one.
        return wanted ? transformOf(*linked) : lum::Mat3f();
    }
    return lum::Mat3f();
}

// Apart from decals and glazing, the answer rests on the cutout texture bound by the last
// updateShader, not on the parameter. Linking a cutout map changes nothing here until the next
// update.
bool ZellMaterial::isTransparent() const
{
    if (isDecal() || isGlazing()) return true;
    return m_cutoutMap.valid() && lum::hasIndex(m_cutoutMap.const_handle()) &&
           lum::handle_internal::isValid(m_cutoutMap.const_handle());
}

// A true answer makes isTransparent true without a look at the cutout map; so does isGlazing.
bool ZellMaterial::isDecal() const
{
    return false;
}

bool ZellMaterial::isGlazing() const
{
    return false;
}

// The shader passed in must be the material's own handle: the tiling, surface and normal uniforms
// go to the argument, but setTextureUniforms sends to getHandle().
void ZellMaterial::updateShader(lum::THandle& shader)
{
    {
        ZellUniforms uniforms(shader);
        uniforms.boolean("u_surface_is_tiling", surface_is_tiling_.value());
        // Values sent earlier stay on the shader while tiling is off.
        if (surface_is_tiling_.value()) {
            uniforms.matrix3("u_overall_tile_transform", false, overall_tile_transform_.value());
            // The inverse is a parameter of its own and is not derived from the transform above,
            // so the host must set the two together.
            uniforms.matrix4("u_overall_inverse_tile_transform", false,
                             overall_inverse_tile_transform_.value());
            uniforms.real("u_inset_radius", inset_radius_.value());
            uniforms.real("u_overall_corner_rounding_size", overall_corner_rounding_size_.value());
            uniforms.real("u_overall_corner_rounding_angle", overall_corner_rounding_angle_.value());
            uniforms.float2("u_offset_vector_a", offset_vector_a_.value());
            uniforms.float2("u_offset_vector_b", offset_vector_b_.value());
            uniforms.integer("u_tile_index", tile_index_.value());
            uniforms.float2("u_tile_bbox_min", tile_bbox_min_.value());
            uniforms.float2Array("u_tile_vertices", TileVertices);
            uniforms.float3Array("u_tile_normal_to_edges", TileNormalToEdges);
            // The host's own count, whatever the list holds.
            uniforms.integer("u_tile_vertices_count", tile_vertices_count_.value());
            uniforms.integer("u_base_material_index", base_material_index_.value());
            uniforms.integer("u_random_offset_mode", random_offset_mode_.value());
            uniforms.float2("u_transformed_offset", transformed_offset_.value());
            uniforms.float2("u_transformed_axesS", transformed_axesS_.value());
            uniforms.float2("u_transformed_axesT", transformed_axesT_.value());
            uniforms.real("u_rotation_angle", rotation_angle_.value());
            uniforms.float4("u_inverse_offset_ab", inverse_offset_ab_.value());
            uniforms.int2("u_tile_range_a", tile_range_a_.value());
            uniforms.int2("u_tile_range_b", tile_range_b_.value());
        }
    }
    {
        ZellUniforms uniforms(shader);
        uniforms.real("u_surface_roughness", surface_roughness_.value());
        uniforms.integer("u_surface_ndf_type", surface_ndf_type_.value());
        uniforms.real("u_surface_anisotropy", surface_anisotropy_.value());
        // The plain rotation is given in degrees: 90 becomes 90 * pi / 180, about 1.5708. The
        // rotation map reaches radians by its amount scale instead.
        uniforms.real("u_surface_rotation", zellRadians(surface_rotation_.value()));
        uniforms.float3("u_surface_albedo", Vec4fToLinear3f(surface_albedo_.value()));
    }

    bindZellNormalMap(shader, surface_normal_, m_normalMap, kSurfaceNormalUniforms);

    // The rotation map's amount turns its values into radians.
    static constexpr ZellMapRow<ZellMaterial> kMaps[] = {
        {L"surface_cutout", &ZellMaterial::m_cutoutMap, false, 1, 1.0f, true, false},
        {L"surface_roughness", &ZellMaterial::m_roughnessMap, false, 1, 1.0f, true, false},
        {L"surface_albedo", &ZellMaterial::m_albedoMap, true, 3, 1.0f, true, false},
        {L"surface_anisotropy", &ZellMaterial::m_anisotropyMap, false, 1, 1.0f, true, false},
        {L"surface_rotation", &ZellMaterial::m_rotationMap, false, 1, kZellPi, false, false},
    };
    // The cutout row must stay in this table, since the hint below depends on the texture it
    // binds.
    for (const auto& map : kMaps)
        setTextureUniforms(UnicodeString(map.key), this->*map.texture, map.linearize, map.channels,
                           map.amountScale, map.mipmapped, map.transparentBorder);

    // After the maps, so that it sees the cutout map just bound.
    ZellUniforms(shader).boolean("_transparentHint", isTransparent());
}

// Derives four uniform names from the key. For surface_cutout they are
// u_surface_cutout_map_transform, u_surface_cutout_map_amount, u_use_surface_cutout_map and
// u_surface_cutout_map, so a key and its shader names must be renamed together.
bool ZellMaterial::setTextureUniforms(const UnicodeString& key, TextureRef& texture, bool linearize,
                                      int channels, float amountScale, bool mipmapped, bool transparentBorder)
{
    // A std::string may not be built from a null pointer, hence the empty text in that case.
    const char* narrow = key.c_str();
    const std::string name = narrow != nullptr ? narrow : "";
    const std::string transform = "u_" + name + "_map_transform";
    const std::string amount = "u_" + name + "_map_amount";
    const std::string use = "u_use_" + name + "_map";
    const std::string map = "u_" + name + "_map";
    // ZellMapUniforms holds bare pointers into the four strings above, so they have to be named
    // locals that outlive this call. The last option is false: the maps bound this way send their
    // transform untransposed.
    return bindZellBitmap(
        getHandle(), getParameter(key), texture,
        ZellMapUniforms{transform.c_str(), amount.c_str(), use.c_str(), map.c_str()},
        ZellMapOptions{linearize, channels, amountScale, mipmapped, transparentBorder, false});
}

// The sRGB decoding of one component. Values up to 0.04045 are divided by 12.92, the rest follow
// the power curve: 0.5 becomes about 0.214. Negative input takes the linear branch and so never
// reaches pow, and values above 1 are not clamped.
float ZellMaterial::linearize(float component)
{
    if (component <= 0.04045f) return component / 12.92f;
    return static_cast<float>(std::pow((static_cast<double>(component) + 0.055) / 1.055, 2.4));
}

// The fourth component is dropped, so alpha has to be sent separately if a shader needs it.
lum::Vec3f ZellMaterial::Vec4fToLinear3f(lum::Vec4f color)
{
    return {linearize(color.x), linearize(color.y), linearize(color.z)};
}

// Keeps the components as they are, for values that must not go through the sRGB decoding.
lum::Vec3f ZellMaterial::Vec4fTo3f(lum::Vec4f color)
{
    return {color.x, color.y, color.z};
}

} // namespace Ulvo::LumoraShaderInterface
