/*
 * Translates the parameters of eight material schemas into the parameters of one shared Ward
 * shading model. An X-macro list names the parameters of a kind, and its class expands that list
 * through ULSI_DECLARE_PARAMETERS, so a parameter is added or retyped in the list and not in the
 * class body. The asset or the host fills the kind's own parameters, updateHandle turns them into
 * the inherited ward_ ones, and the Ward update then works from those. A value put straight into a
 * ward_ parameter therefore lasts only until an update whose translation names that parameter.
 */
#pragma once

#include "UlvoLumoraShaderInterface/Export.h"
#include "UlvoLumoraShaderInterface/ParameterAccessors.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"
#include "UlvoLumoraShaderInterface/WardMaterial.h"

#include "lum/types.h"

// The kinds of the Ward material. Each keeps the parameters of its asset schema and, at every update,
// writes them into the inherited ward_ parameters before the Ward update runs. A translation writes only
// the ward_ parameters it names; the others keep whatever they hold, including what an earlier update
// wrote in a branch that is no longer taken.

namespace Ulvo::LumoraShaderInterface {

// Type and application select a row of the ceramic table (0..1 and 0..2).
#define ULSI_CERAMICWARDMATERIAL_PARAMETERS(X)                                                               \
    X(Value, int, ceramic_type, 0)                                                                           \
    X(Value, lum::Vec4f, ceramic_color, (lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}))                                \
    X(Value, int, ceramic_application, 0)                                                                    \
    X(Value, int, ceramic_bump, 0)                                                                           \
    X(Texture, ceramic_bump_map)                                                                             \
    X(Value, float, ceramic_bump_amount, 1.0f)                                                               \
    X(Value, int, ceramic_pattern, 0)                                                                        \
    X(Texture, ceramic_pattern_map)                                                                          \
    X(Value, float, ceramic_pattern_amount, 3.0f)                                                            \
    X(Value, bool, ceramic_color_by_object, false)

// The concrete colour is a plain mid grey until the asset or the host gives one.
#define ULSI_CONCRETEWARDMATERIAL_PARAMETERS(X)                                                              \
    X(Value, lum::Vec4f, concrete_color, (lum::Vec4f{0.5f, 0.5f, 0.5f, 1.0f}))                               \
    X(Value, int, concrete_finish, -1)                                                                       \
    X(Value, int, concrete_sealant, 0)                                                                       \
    X(Value, int, concrete_brightmode, 0)                                                                    \
    X(Value, float, concrete_bump_amount, 0.1f)                                                              \
    X(Texture, concrete_bump_map)                                                                            \
    X(Texture, concrete_bm_map)                                                                              \
    X(Value, ::Ulvo::LumoraShaderInterface::UnicodeString, broom_curved,                                     \
      ::Ulvo::LumoraShaderInterface::UnicodeString())                                                        \
    X(Value, ::Ulvo::LumoraShaderInterface::UnicodeString, broom_straight,                                   \
      ::Ulvo::LumoraShaderInterface::UnicodeString())                                                        \
    X(Value, bool, concrete_color_by_object, false)

// An entry is either Value with a type, a name and a default, or Texture with a name alone. Vector
// defaults need their outer parentheses because the preprocessor splits macro arguments at commas
// inside braces: without them, a Vec4f entry would hand X seven arguments instead of four.
// generic_bump_map is a Vec4f value that starts at mid grey, whereas the bump maps of the ceramic,
// concrete, plastic and stone lists are Texture entries without a default. color_by_object has no
// generic_ prefix, unlike the matching switches of the other kinds.
#define ULSI_GENERICWARDMATERIAL_PARAMETERS(X)                                                               \
    X(Value, bool, use_average_diffuse_color, false)                                                         \
    X(Value, lum::Vec3f, average_diffuse_color, (lum::Vec3f{0.0f, 0.0f, 0.0f}))                              \
    X(Value, lum::Vec4f, generic_diffuse, (lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}))                              \
    X(Value, float, generic_diffuse_image_fade, 1.0f)                                                        \
    X(Value, float, generic_reflectivity_at_0deg, 0.0f)                                                      \
    X(Value, float, generic_reflectivity_at_90deg, 0.0f)                                                     \
    X(Value, float, generic_glossiness, 0.0f)                                                                \
    X(Value, bool, generic_is_metal, false)                                                                  \
    X(Value, float, generic_transparency, 0.0f)                                                              \
    X(Value, float, generic_transparency_image_fade, 1.0f)                                                   \
    X(Value, float, generic_refraction_index, 1.0f)                                                          \
    X(Value, float, generic_refraction_translucency_weight, 0.0f)                                            \
    X(Value, float, generic_cutout_opacity, 1.0f)                                                            \
    X(Value, bool, generic_backface_cull, false)                                                             \
    X(Value, float, generic_self_illum_luminance, 0.0f)                                                      \
    X(Value, float, generic_self_illum_color_temperature, 6500.0f)                                           \
    X(Value, lum::Vec4f, generic_self_illum_filter_map, (lum::Vec4f{1.0f, 1.0f, 1.0f, 1.0f}))                \
    X(Value, float, generic_bump_amount, 0.0f)                                                               \
    X(Value, lum::Vec4f, generic_bump_map, (lum::Vec4f{0.5f, 0.5f, 0.5f, 1.0f}))                             \
    X(Value, bool, generic_disable_reflections, false)                                                       \
    X(Value, bool, color_by_object, false)

// The finish (0..3) indexes the hardwood finish table.
#define ULSI_HARDWOODWARDMATERIAL_PARAMETERS(X)                                                              \
    X(Texture, hardwood_color)                                                                               \
    X(Value, int, hardwood_tint_enabled, 0)                                                                  \
    X(Value, lum::Vec4f, hardwood_tint_color, (lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}))                          \
    X(Value, int, hardwood_finish, 0)                                                                        \
    X(Value, int, hardwood_application, 0)                                                                   \
    X(Value, int, hardwood_imperfections, 0)                                                                 \
    X(Value, float, hardwood_imperfections_amount, 0.0f)                                                     \
    X(Texture, hardwood_imperfections_shader)                                                                \
    X(Value, bool, hardwood_color_by_object, false)

// The colour starts at a light, opaque grey. The strength of the pattern is called
// masonrycmu_pattern_height here, not an amount as in the ceramic, plastic and stone lists, and it
// starts at 1.0, where ceramic and stone start their pattern at 3.0. There are no bump parameters.
#define ULSI_MASONRYCMUWARDMATERIAL_PARAMETERS(X)                                                            \
    X(Value, int, masonrycmu_type, 0)                                                                        \
    X(Value, int, masonrycmu_application, 0)                                                                 \
    X(Value, lum::Vec4f, masonrycmu_color, (lum::Vec4f{0.7f, 0.7f, 0.7f, 1.0f}))                             \
    X(Value, int, masonrycmu_pattern, 0)                                                                     \
    X(Value, float, masonrycmu_pattern_height, 1.0f)                                                         \
    X(Texture, masonrycmu_pattern_map)                                                                       \
    X(Value, bool, masonrycmu_color_by_object, false)

// The default colour is an opaque orange, about 226, 124, 4 on a scale of 255. Bump and pattern
// are independent, each with its own selector, amount and texture. The backslashes join the list
// into one logical line before comments are removed, so a line comment between two entries would
// swallow the entries after it.
#define ULSI_PLASTICVINYLWARDMATERIAL_PARAMETERS(X)                                                          \
    X(Value, int, plasticvinyl_type, 0)                                                                      \
    X(Value, int, plasticvinyl_application, 0)                                                               \
    X(Value, lum::Vec4f, plasticvinyl_color, (lum::Vec4f{0.886f, 0.486f, 0.016f, 1.0f}))                     \
    X(Value, int, plasticvinyl_bump, 0)                                                                      \
    X(Value, int, plasticvinyl_pattern, 0)                                                                   \
    X(Value, float, plasticvinyl_bump_amount, 1.0f)                                                          \
    X(Value, float, plasticvinyl_pattern_amount, 1.0f)                                                       \
    X(Texture, plasticvinyl_bump_map)                                                                        \
    X(Texture, plasticvinyl_pattern_map)                                                                     \
    X(Value, bool, plasticvinyl_color_by_object, false)

// The stone colour is only a linked texture; the three texts are the image paths of the built-in bump
// patterns.
#define ULSI_STONEWARDMATERIAL_PARAMETERS(X)                                                                 \
    X(Value, int, stone_application, 0)                                                                      \
    X(Value, int, stone_pattern, 0)                                                                          \
    X(Value, float, stone_pattern_amount, 3.0f)                                                              \
    X(Texture, stone_bump_map)                                                                               \
    X(Value, float, stone_bump_amount, 1.0f)                                                                 \
    X(Value, int, stone_bump, 0)                                                                             \
    X(Texture, stone_color)                                                                                  \
    X(Texture, stone_pattern_map)                                                                            \
    X(Value, ::Ulvo::LumoraShaderInterface::UnicodeString, granite_tex,                                      \
      ::Ulvo::LumoraShaderInterface::UnicodeString())                                                        \
    X(Value, ::Ulvo::LumoraShaderInterface::UnicodeString, stonewall_tex,                                    \
      ::Ulvo::LumoraShaderInterface::UnicodeString())                                                        \
    X(Value, ::Ulvo::LumoraShaderInterface::UnicodeString, marble_tex,                                       \
      ::Ulvo::LumoraShaderInterface::UnicodeString())                                                        \
    X(Value, bool, stone_color_by_object, false)

// X is the name of a macro that the user of the list supplies; it is expanded once per entry, in
// the order written. This list has no textures and no amounts, so two selectors, a colour and the
// by-object switch are all that can differ between two wall paints. The colour starts at opaque
// black.
#define ULSI_WALLPAINTWARDMATERIAL_PARAMETERS(X)                                                             \
    X(Value, int, wallpaint_application, 0)                                                                  \
    X(Value, lum::Vec4f, wallpaint_color, (lum::Vec4f{0.0f, 0.0f, 0.0f, 1.0f}))                              \
    X(Value, int, wallpaint_finish, 0)                                                                       \
    X(Value, bool, wallpaint_color_by_object, false)

// Ceramic tiles: type and application pick the reflectance; a pattern and a bump add normal maps.
class ULSI_API CeramicWardMaterial : public AWardMaterial {
public:
    // Takes no arguments, so the asset or the host fills the parameters afterwards. The list gives
    // the starting point: type 0 with application 0, an opaque black colour, bump amount 1.0 and
    // pattern amount 3.0.
    CeramicWardMaterial();

    // The class declares no field beside this expansion. The type (0..1) and the application
    // (0..2) together give 2 x 3 = 6 combinations. Both are plain ints, so the declaration itself
    // does not enforce those ranges.
    ULSI_DECLARE_PARAMETERS(ULSI_CERAMICWARDMATERIAL_PARAMETERS)

    AShader* instantiate() const override;

protected:
    // Protected, so code outside the class hierarchy can neither create a local object of this
    // type nor delete one through a pointer to it. The other kinds follow the same rule.
    ~CeramicWardMaterial() override;
    // The translation has to come before the Ward update. In the opposite order the Ward update
    // would use the ward_ values left by the previous update, and a changed ceramic_color would
    // take effect one update late.
    bool updateHandle() override;
};

// Concrete: finish and sealant pick the reflectance and the bump; brightness variation goes through the
// image fade.
class ULSI_API ConcreteWardMaterial : public AWardMaterial {
public:
    // Starts with a mid-grey colour, sealant 0, bright mode 0 and a bump amount of 0.1, a tenth of
    // the ceramic, plastic and stone default.
    ConcreteWardMaterial();

    // concrete_finish starts at -1, while the other int parameters of the Ward kinds start at 0. A
    // material whose finish has not been set can thus be told from one set to finish 0, so code
    // that uses the finish as an index must treat -1 separately.
    ULSI_DECLARE_PARAMETERS(ULSI_CONCRETEWARDMATERIAL_PARAMETERS)

    AShader* instantiate() const override;

protected:
    ~ConcreteWardMaterial() override;
    // A branch that depends on a ward_ parameter must write it itself. If one finish writes a
    // parameter that another finish does not name, switching from the first to the second keeps
    // the first one's value.
    bool updateHandle() override;
};

// The general-purpose material of the asset schema, and base of the decal material.
class ULSI_API GenericWardMaterial : public AWardMaterial {
public:
    // Both image fades and the cutout opacity start at 1.0, while transparency, reflectivity,
    // glossiness, bump amount and self-illumination luminance start at 0.0.
    GenericWardMaterial();

    // average_diffuse_color is a Vec3f without an alpha component, unlike generic_diffuse, which
    // is a Vec4f. Code that substitutes one for the other has to supply or drop the fourth
    // component.
    ULSI_DECLARE_PARAMETERS(ULSI_GENERICWARDMATERIAL_PARAMETERS)

    AShader* instantiate() const override;

protected:
    // Protected rather than private, because the destructor of the derived decal material must be
    // able to call it.
    ~GenericWardMaterial() override;
    // Also inherited by the decal material: a change to this translation reaches decals too,
    // unless their own override bypasses it.
    bool updateHandle() override;
};

// Wood: the finish picks the reflectance and, for the two glossiest finishes, a second specular lobe.
// Reads the debug variables "hardwood_reflectivity", "hardwood_second_specular_roughness",
// "hardwood_second_reflectivity" and "skipSecondSpecular" at every update.
class ULSI_API HardwoodWardMaterial : public AWardMaterial {
public:
    HardwoodWardMaterial();

    // hardwood_tint_enabled is an int used as a switch, not a bool like hardwood_color_by_object.
    // The wood colour is a Texture entry and so has no default colour; the only colour value in
    // the list is the tint.
    ULSI_DECLARE_PARAMETERS(ULSI_HARDWOODWARDMATERIAL_PARAMETERS)

    AShader* instantiate() const override;

protected:
    ~HardwoodWardMaterial() override;
    // The debug variables are read afresh on every update and not kept from construction, so a
    // changed variable shows at the material's next update and not before.
    bool updateHandle() override;
};

// Masonry: a plain colour with one pattern, chosen by a selector, scaled by a height and backed by
// a single texture link.
class ULSI_API MasonryCMUWardMaterial : public AWardMaterial {
public:
    MasonryCMUWardMaterial();

    ULSI_DECLARE_PARAMETERS(ULSI_MASONRYCMUWARDMATERIAL_PARAMETERS)

    AShader* instantiate() const override;

protected:
    ~MasonryCMUWardMaterial() override;
    bool updateHandle() override;
};

// Plastic or vinyl: type and application selectors, a plain colour, and a bump and a pattern that
// are set separately.
class ULSI_API PlasticVinylWardMaterial : public AWardMaterial {
public:
    PlasticVinylWardMaterial();

    // Both amounts start at 1.0, so a pattern left at its default is scaled differently from a
    // ceramic or stone one, which starts at 3.0.
    ULSI_DECLARE_PARAMETERS(ULSI_PLASTICVINYLWARDMATERIAL_PARAMETERS)

    AShader* instantiate() const override;

protected:
    ~PlasticVinylWardMaterial() override;
    bool updateHandle() override;
};

// Stone: the colour comes from a texture link, with separate parameters for a bump and a pattern.
class ULSI_API StoneWardMaterial : public AWardMaterial {
public:
    StoneWardMaterial();

    // There is no colour value to fall back on when stone_color has no texture, unlike the kinds
    // that hold a Vec4f colour. The three image paths start empty and have to be filled before a
    // built-in bump pattern can find its image.
    ULSI_DECLARE_PARAMETERS(ULSI_STONEWARDMATERIAL_PARAMETERS)

    AShader* instantiate() const override;

protected:
    ~StoneWardMaterial() override;
    // The image paths are ordinary parameters, so the asset or the host must set them before the
    // update that uses them.
    bool updateHandle() override;
};

// Wall paint: the smallest of the kinds, described by application, finish and a plain colour.
class ULSI_API WallPaintWardMaterial : public AWardMaterial {
public:
    WallPaintWardMaterial();

    ULSI_DECLARE_PARAMETERS(ULSI_WALLPAINTWARDMATERIAL_PARAMETERS)

    AShader* instantiate() const override;

protected:
    ~WallPaintWardMaterial() override;
    // With no texture of its own to pass on, this translation can draw only on the four values in
    // the list and on what the inherited ward_ parameters already hold.
    bool updateHandle() override;
};

} // namespace Ulvo::LumoraShaderInterface
