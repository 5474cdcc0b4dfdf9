#pragma once

#include "UlvoLumoraShaderInterface/AMaterial.h"
#include "UlvoLumoraShaderInterface/Export.h"
#include "UlvoLumoraShaderInterface/ParameterAccessors.h"
#include "UlvoLumoraShaderInterface/WardKinds.h"

#include "lum/types.h"

namespace Ulvo::LumoraShaderInterface {

// The decal's own inputs, in registration order. The corners are asset keys with a hyphen and accessors
// with an underscore; the top-right corner is kept for the asset but plays no part in the projection.
#define ULSI_DECALAPPEARANCEMATERIAL_PARAMETERS(X)                                                           \
    X(Named, lum::Vec3f, top_left_1, "top_left-1", (lum::Vec3f{0.0f, 0.0f, 0.0f}))                           \
    X(Named, lum::Vec3f, top_right_1, "top_right-1", (lum::Vec3f{0.0f, 0.0f, 0.0f}))                         \
    X(Named, lum::Vec3f, bottom_left_1, "bottom_left-1", (lum::Vec3f{0.0f, 0.0f, 0.0f}))                     \
    X(Named, lum::Vec3f, bottom_right_1, "bottom_right-1", (lum::Vec3f{0.0f, 0.0f, 0.0f}))                   \
    X(Value, lum::Vec4f, decApp_diffuse, (lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}))                               \
    X(Value, float, decApp_reflectivity_at_0deg, 0.0f)                                                       \
    X(Value, float, decApp_reflectivity_at_90deg, 0.2f)                                                      \
    X(Value, float, decApp_glossiness, 1.0f)                                                                 \
    X(Value, float, decApp_transparency, 0.0f)                                                               \
    X(Value, float, decApp_refraction_index, 1.0f)                                                           \
    X(Value, float, decApp_refraction_translucency_weight, 0.0f)                                             \
    X(Value, float, decApp_cutout_opacity, 1.0f)                                                             \
    X(Value, lum::Vec4f, decApp_self_illum_filter_map, (lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}))                 \
    X(Value, float, decApp_self_illum_luminance, 0.0f)                                                       \
    X(Value, float, decApp_self_illum_color_temperature, 6500.0f)                                            \
    X(Value, lum::Vec4f, decApp_bump_map, (lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}))                              \
    X(Value, float, decApp_bump_amount, 0.3f)                                                                \
    X(Value, bool, decApp_backface_cull, false)

// A picture laid onto a surface inside the quadrilateral of its corners. Each update copies the decal's
// parameters onto the generic ones, with its two-dimensional textures projected through the corners, and
// renders through the Ward shader. Without a bump map of its own it takes the normal maps of the material
// under it, which the host names for one update with an AMaterial::MaterialUpdateHint.
class ULSI_API DecalAppearanceMaterial : public GenericWardMaterial {
public:
    DecalAppearanceMaterial();

    ULSI_DECLARE_PARAMETERS(ULSI_DECALAPPEARANCEMATERIAL_PARAMETERS)

    AShader* instantiate() const override;

    // The decal's own fixed varyings; they hide the material's list rebuilt at each update, which is the
    // Ward shader's. Outside 0 <= index < numVaryings(): null and VaryingNone.
    virtual int numVaryings() const;
    virtual const char* varying(int index) const;
    virtual vTypes varyingType(int index) const;

protected:
    ~DecalAppearanceMaterial() override;

    // The result is that of the generic translation and the Ward update it runs.
    bool updateHandle() override;

private:
    // Gives target a decal-projected copy of the source's linked description (none when it has none).
    void copyDecalProjected(const AParameter& source, AParameter& target);
    // The normal maps of the material under the decal; leaves the channels reset when there is none.
    void takeBaseNormalMaps(MarlMaterial& base);
};

} // namespace Ulvo::LumoraShaderInterface
