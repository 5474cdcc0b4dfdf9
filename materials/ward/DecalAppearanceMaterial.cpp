/*
 * Presents a decal as a generic material: it fills the generic_ parameters from the decApp_ ones
 * and lets GenericWardMaterial::updateHandle translate them to ward_ parameters. The decal's
 * corners give a projection matrix, which must be stored before any texture is copied because the
 * copies are marked with it. Normal maps come from the decal's own bump image or, failing that,
 * from the base material named in the update hint. The class also reports the varyings it uses
 * from a small table.
 */
#include "UlvoLumoraShaderInterface/DecalAppearance.h"

#include "UlvoLumoraShaderInterface/TextureInfo.h"
#include "materials/ward/DecalProjection.h"

#include <cstddef>
#include <memory>

namespace Ulvo::LumoraShaderInterface {

namespace {

// Name and type share one row, so varying and varyingType agree for the same index.
struct DecalVarying {
    const char* name;
    AMaterial::vTypes type;
};

constexpr DecalVarying kDecalVaryings[] = {
    {"binormal", AMaterial::VaryingFloat3},
    {"bitangent", AMaterial::VaryingFloat3},
    {"tangent", AMaterial::VaryingFloat3},
    {"uv", AMaterial::VaryingFloat2},
};
constexpr int kDecalVaryingCount = static_cast<int>(sizeof(kDecalVaryings) / sizeof(kDecalVaryings[0]));

// The row for an index, or null; a subclass that answers a larger count still cannot read past the table.
const DecalVarying* decalVarying(int index, int count)
{
    if (index < 0 || index >= count || index >= kDecalVaryingCount) return nullptr;
    return &kDecalVaryings[index];
}

} // namespace

DecalAppearanceMaterial::DecalAppearanceMaterial()
{
    ULSI_REGISTER_PARAMETERS(ULSI_DECALAPPEARANCEMATERIAL_PARAMETERS);
}

// The members go in reverse order of registration, then the generic part.
DecalAppearanceMaterial::~DecalAppearanceMaterial() = default;

AShader* DecalAppearanceMaterial::instantiate() const
{
    return new DecalAppearanceMaterial();
}

int DecalAppearanceMaterial::numVaryings() const
{
    return kDecalVaryingCount;
}

// Indices 0 to 3 give a name; -1 or 4 gives null here and VaryingNone from varyingType.
const char* DecalAppearanceMaterial::varying(int index) const
{
    const DecalVarying* row = decalVarying(index, numVaryings());
    return row != nullptr ? row->name : nullptr;
}

AMaterial::vTypes DecalAppearanceMaterial::varyingType(int index) const
{
    const DecalVarying* row = decalVarying(index, numVaryings());
    return row != nullptr ? row->type : VaryingNone;
}

void DecalAppearanceMaterial::copyDecalProjected(const AParameter& source, AParameter& target)
{
    // Reads the stored transform, so updateHandle has to compute it before the first call. The
    // copy is freed on return, after the target has been given its pointer; an unlinked source
    // passes null on to the target.
    const std::unique_ptr<TextureInfo> copy =
        makeDecalTexture(ward_decal_transform_.value(), source.getLinkedTexture());
    target.setLinkedTexture(copy.get());
}

void DecalAppearanceMaterial::takeBaseNormalMaps(MarlMaterial& base)
{
    // The base is only read: its map getters hand out clones, its amounts stay its own.
    if (base.hasNormalMap0()) {
        // The clone belongs to this function, and the unique_ptr frees it at the end of the block.
        const std::unique_ptr<TextureInfo> map(base.getNormalMap0());
        // The first map goes through generic_bump_map_ because the generic translation later
        // overwrites the ward_normal0_ parameters from the generic bump; a map written there
        // directly would be lost.
        generic_bump_map_.setLinkedTexture(map.get());
        if (const Parameter<float>* amount = base.getNormalAmount0()) {
            if (amount->hasLinkedTexture())
                generic_bump_amount_.copyLinkedTexture(*amount);
            else
                generic_bump_amount_.value() = amount->value();
        }
    }
    if (base.hasNormalMap1()) {
        // The generic translation does not write the second slot, so this one is set directly,
        // with its own enable switch.
        ward_normal1_enable_.value() = true;
        const std::unique_ptr<TextureInfo> map(base.getNormalMap1());
        ward_normal1_map_.setLinkedTexture(map.get());
        if (const Parameter<float>* amount = base.getNormalAmount1()) {
            if (amount->hasLinkedTexture())
                ward_normal1_amount_.copyLinkedTexture(*amount);
            else
                ward_normal1_amount_.value() = amount->value();
        }
    }
    // The procedural bump shares its amount with the second normal map. It is taken as a plain
    // value, after any amount set above.
    if (base.hasNormalProcedureMap()) {
        ward_procedure_enable_.value() = base.getNormalProcedureMap();
        ward_procedure_tiling_.value() = base.getProcedureTiling();
        if (const Parameter<float>* amount = base.getNormalAmount1())
            ward_normal1_amount_.value() = amount->value();
    }
}

bool DecalAppearanceMaterial::updateHandle()
{
    ward_is_decal_.value() = true;
    // Must precede the calls of copyDecalProjected below, or their textures would carry the
    // transform of the previous update.
    ward_decal_transform_.value() =
        decalProjectionMatrix(bottom_left_1_.value(), bottom_right_1_.value(), top_left_1_.value());

    generic_diffuse_.value() = decApp_diffuse_.value();
    copyDecalProjected(decApp_diffuse_, generic_diffuse_);

    // Values only: the decal's reflectance textures are not carried over.
    generic_reflectivity_at_0deg_.value() = decApp_reflectivity_at_0deg_.value();
    generic_reflectivity_at_90deg_.value() = decApp_reflectivity_at_90deg_.value();
    generic_glossiness_.value() = decApp_glossiness_.value();

    generic_transparency_.value() = decApp_transparency_.value();
    copyDecalProjected(decApp_transparency_, generic_transparency_);

    generic_refraction_index_.value() = decApp_refraction_index_.value();

    copyDecalProjected(decApp_refraction_translucency_weight_, generic_refraction_translucency_weight_);
    generic_refraction_translucency_weight_.value() = decApp_refraction_translucency_weight_.value();

    // Without a cut-out image of its own the generic cut-out keeps what it had.
    if (decApp_cutout_opacity_.hasLinkedTexture())
        copyDecalProjected(decApp_cutout_opacity_, generic_cutout_opacity_);

    generic_self_illum_filter_map_.value() = decApp_self_illum_filter_map_.value();
    copyDecalProjected(decApp_self_illum_filter_map_, generic_self_illum_filter_map_);
    generic_self_illum_luminance_.value() = decApp_self_illum_luminance_.value();
    generic_self_illum_color_temperature_.value() = decApp_self_illum_color_temperature_.value();

    MarlMaterial* base = nullptr;
    // A missing hint, a hint of another type and a base that is no MarlMaterial all end with a
    // null base, since dynamic_cast turns null into null. The decal then takes no normal maps from
    // below.
    if (const auto* hint = dynamic_cast<const MaterialUpdateHint*>(getUpdateHint()))
        base = dynamic_cast<MarlMaterial*>(hint->BaseMaterial());

    // Clears what an earlier update may have taken from another base. The second slot and the
    // procedure depend on this, because the generic translation does not reset them.
    ward_normal0_enable_.value() = false;
    ward_normal1_enable_.value() = false;
    ward_normal0_map_.clearLinkedTexture();
    ward_normal0_amount_.clearLinkedTexture();
    ward_normal1_map_.clearLinkedTexture();
    ward_normal1_amount_.clearLinkedTexture();
    ward_procedure_enable_.value() = 0;

    // The decal's own bump wins over the base's and is projected like its other images. The base's
    // maps are taken without the decal projection.
    if (decApp_bump_map_.hasLinkedTexture()) {
        generic_bump_amount_.value() = decApp_bump_amount_.value();
        copyDecalProjected(decApp_bump_map_, generic_bump_map_);
    } else if (base != nullptr) {
        takeBaseNormalMaps(*base);
    }

    generic_backface_cull_.value() = decApp_backface_cull_.value();
    // Comes last because it reads the generic_ values filled above; for instance, it enables the
    // first normal map when generic_bump_map_ has a link.
    return GenericWardMaterial::updateHandle();
}

} // namespace Ulvo::LumoraShaderInterface
