/*
 * Runs Ward materials through update() and checks what the recorder captured, namely uniform calls
 * and texture contents. The fixture restarts the library in a chosen linearization mode and
 * empties the recorder; a test then sets parameters, calls update() and looks up the latest value
 * sent under a uniform name for that material's handle. For a texture uniform the tests go on from
 * the recorded handle to the texture's state and descriptor. Library, mode and recorder are shared
 * by the whole process, so each material is created after start() and is gone before the next
 * start().
 */
#include "UlvoLumoraShaderInterface/WardMaterial.h"

#include "UlvoLumoraShaderInterface/InterfaceUtil.h"
#include "UlvoLumoraShaderInterface/Texture.h"
#include "core/AShaderLibrary.h"
#include "materials/ward/WardTestMaterial.h"

#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;

namespace {

using Material = ulsi_test::WardTestMaterial;
using Mode = ulsi::ShaderOptions::LinearizationMode;
using ulsi_test::bitmapOf;

constexpr lum::THandle kNoTexture = lum::invalidHandle(lum::ClassTexture);

// The library started in the given linearization mode; the stored mode outlives shutdown, so the default is
// put back afterwards.
class WardConformance : public ::testing::Test {
protected:
    // A test that needs another mode calls start() again itself; the others run in this one, where
    // linearization of textures is on.
    void SetUp() override { start(ulsi::ShaderOptions::LinearizationTexturesAndParameters); }
    void TearDown() override
    {
        // Read before anything else, because start() resets the recorder and the check is about
        // what the test itself left behind.
        EXPECT_EQ(recorder::openEdits(), 0);
        // The mode is stored through init(), so the library is started once more only to be shut
        // down again.
        start(ulsi::ShaderOptions::LinearizationTexturesAndParameters);
        ulsi::AShader::shutdown();
    }

    static void start(Mode mode)
    {
        // Lets start() be called on a running library, as the mode loop does, and also on a
        // stopped one, as happens after each TearDown.
        ulsi::AShader::shutdown();
        ulsi::ShaderOptions options;
        options.InputColorLinearization(mode);
        ulsi::AShader::init(nullptr, ulsi::UnicodeString(), nullptr, nullptr, nullptr, &options);
        ulsi::usePrecompiledShaders.set("false");
        // Comes last, so that nothing recorded during shutdown or init can be mistaken for the
        // work of the material under test.
        recorder::reset();
    }

    // Returns a copy of the newest call for the name, or nullopt if the material never sent it,
    // which keeps a uniform that was not sent apart from one sent as zero.
    static std::optional<recorder::UniformCall> last(Material& material, const std::string& name)
    {
        const std::vector<recorder::UniformCall> calls = recorder::uniformCalls(material.getHandle());
        // Searched from the back, because a uniform may be sent more than once and the last value
        // is the one in force.
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->name == name) return *it;
        return std::nullopt;
    }
};

float srgbToLinear(float c)
{
    return c <= 0.04045f ? c / 12.92f : static_cast<float>(std::pow((c + 0.055) / 1.055, 2.4));
}

// The Ward colours reach the shader as stored in every mode; only the common tint goes through the colour
// parameter conversion, which converts in mode 1 alone.
TEST_F(WardConformance, WardColoursAsStoredTintByMode)
{
    struct Colour {
        const char* uniform;
        void (ulsi::AWardMaterial::*set)(const lum::Vec4f&);
        lum::Vec4f value;
    };
    // Channels differ within each colour, so swapped components would show. The diffuse alpha of
    // 0.3 must not arrive anywhere, since the uniform carries three floats.
    const Colour kColours[] = {
        {"u_diffuseColor", &ulsi::AWardMaterial::set_ward_diffuse_color, {0.5f, 0.25f, 0.75f, 0.3f}},
        {"u_imageFadeColor", &ulsi::AWardMaterial::set_ward_image_fade_color, {0.6f, 0.2f, 0.1f, 1.0f}},
        {"u_specularColor", &ulsi::AWardMaterial::set_ward_specular_color, {0.2f, 0.4f, 0.6f, 1.0f}},
        {"u_additionalColor", &ulsi::AWardMaterial::set_ward_additional_color, {0.3f, 0.7f, 0.9f, 1.0f}},
        {"u_secondSpecularColor",
         &ulsi::AWardMaterial::set_ward_second_specular_color,
         {0.45f, 0.55f, 0.65f, 1.0f}},
    };
    const lum::Vec4f tint{0.5f, 0.25f, 0.75f, 0.4f};

    struct Case {
        Mode mode;
        bool tintConverted;
    };
    constexpr Case kCases[] = {{ulsi::ShaderOptions::LinearizationNone, false},
                               {ulsi::ShaderOptions::LinearizationTexturesAndParameters, true},
                               {ulsi::ShaderOptions::LinearizationTexturesOnly, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // The material of the previous pass has been destroyed at the end of its scope, so no
        // material lives through this restart.
        start(c.mode);
        Material material;
        for (const Colour& colour : kColours)
            (material.*colour.set)(colour.value);
        material.set_common_Tint_toggle(true);
        material.set_common_Tint_color(tint);
        ASSERT_TRUE(material.update());

        for (const Colour& colour : kColours) {
            const std::optional<recorder::UniformCall> call = last(material, colour.uniform);
            ASSERT_TRUE(call.has_value()) << colour.uniform;
            EXPECT_EQ(call->kind, recorder::UniformKind::Float3) << colour.uniform;
            // Vector equality compares the length too, so a fourth component would fail as well as
            // a converted one.
            EXPECT_EQ(call->floats, (std::vector<float>{colour.value.x, colour.value.y, colour.value.z}))
                << colour.uniform;
        }
        const std::optional<recorder::UniformCall> tinted = last(material, "u_commonTintColor");
        ASSERT_TRUE(tinted.has_value());
        EXPECT_EQ(tinted->kind, recorder::UniformKind::Float4);
        ASSERT_EQ(tinted->floats.size(), 4u);
        // With conversion 0.5, 0.25 and 0.75 become about 0.214, 0.051 and 0.523; otherwise they
        // arrive unchanged. The tolerance allows for rounding in the power function.
        const float channels[3] = {tint.x, tint.y, tint.z};
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(tinted->floats[i], c.tintConverted ? srgbToLinear(channels[i]) : channels[i], 1e-6f)
                << i;
        EXPECT_EQ(tinted->floats[3], tint.w) << "alpha as stored";
    }
}

// Each channel asks the texture cache for its own options: its channel count, whether it linearizes and
// whether it is a normal map. A request with the expected options lands on the very texture the channel
// bound; the descriptor shows the count and the linearization.
TEST_F(WardConformance, EachChannelBindsItsTextureWithItsOptions)
{
    using Link = void (ulsi::AWardMaterial::*)(const ulsi::TextureInfo*);
    using Gate = void (ulsi::AWardMaterial::*)(const bool&);
    struct Channel {
        const char* map;
        Link link;
        // The switch that has to be on for the map to be bound, or null for a channel that is
        // tried without one.
        Gate gate;
        bool linearize;
        bool normalMap;
    };
    // Linearization does not follow from being a colour: glossiness, anisotropy and reflectivity
    // maps ask for it, while transparency, translucency, cutout and the two normal maps do not.
    const Channel kChannels[] = {
        {"u_diffuseMap", &ulsi::AWardMaterial::set_linked_texture_ward_diffuse_color, nullptr, true, false},
        {"u_imageFadeMap", &ulsi::AWardMaterial::set_linked_texture_ward_image_fade_color, nullptr, true,
         false},
        {"u_specularMap", &ulsi::AWardMaterial::set_linked_texture_ward_specular_color, nullptr, true, false},
        {"u_additionalMap", &ulsi::AWardMaterial::set_linked_texture_ward_additional_color, nullptr, true,
         false},
        {"u_transparencyMap", &ulsi::AWardMaterial::set_linked_texture_ward_transparent, nullptr, false,
         false},
        {"u_translucencyMap", &ulsi::AWardMaterial::set_linked_texture_ward_translucency, nullptr, false,
         false},
        {"u_normal0Map", &ulsi::AWardMaterial::set_linked_texture_ward_normal0_map,
         &ulsi::AWardMaterial::set_ward_normal0_enable, false, true},
        {"u_normal0AmountMap", &ulsi::AWardMaterial::set_linked_texture_ward_normal0_amount, nullptr, true,
         false},
        {"u_normal1Map", &ulsi::AWardMaterial::set_linked_texture_ward_normal1_map,
         &ulsi::AWardMaterial::set_ward_normal1_enable, false, true},
        {"u_cutoutMap", &ulsi::AWardMaterial::set_linked_texture_ward_cutout_map,
         &ulsi::AWardMaterial::set_ward_cutout_enable, false, false},
        {"u_glossinessMap", &ulsi::AWardMaterial::set_linked_texture_ward_glossiness, nullptr, true, false},
        {"u_anisotropyMap", &ulsi::AWardMaterial::set_linked_texture_ward_anisotropy, nullptr, true, false},
        {"u_anisoRotationMap", &ulsi::AWardMaterial::set_linked_texture_ward_anisoRotation, nullptr, true,
         false},
        {"u_brdf00ReflectMap", &ulsi::AWardMaterial::set_linked_texture_ward_brdf00_reflectivity, nullptr,
         true, false},
        {"u_brdf90ReflectMap", &ulsi::AWardMaterial::set_linked_texture_ward_brdf90_reflectivity, nullptr,
         true, false},
    };
    // One image serves all channels, so a different texture can come only from different options.
    const auto bitmap = bitmapOf(L"channel.png");
    for (const Channel& channel : kChannels) {
        SCOPED_TRACE(channel.map);
        Material material;
        (material.*channel.link)(bitmap.get());
        if (channel.gate != nullptr) (material.*channel.gate)(true);
        ASSERT_TRUE(material.update());
        const std::optional<recorder::UniformCall> call = last(material, channel.map);
        ASSERT_TRUE(call.has_value());
        // Without this check the handle comparison below could succeed with no texture on both
        // sides.
        ASSERT_NE(call->texture, kNoTexture);

        // Holds the requested texture while its handle is compared. The transform and amount are
        // filled because the call needs them, and are not examined.
        ulsi::TextureRef expected;
        lum::Mat3f transform;
        lum::Vec3f amount;
        ASSERT_TRUE(ulsi::InterfaceUtil::UpdateTexture(expected, bitmap.get(), transform, amount, false, 3,
                                                       channel.normalMap, 1.0f, channel.linearize, false,
                                                       false));
        EXPECT_EQ(call->texture, expected.handle());

        const recorder::TextureState texture = recorder::texture(call->texture);
        ASSERT_TRUE(texture.contents.has_value());
        EXPECT_EQ(texture.contents->descriptor.channels, 3);
        // The texel type is left unchecked for normal maps; for the others 2 means linearized and
        // 0 means as stored.
        if (!channel.normalMap) {
            EXPECT_EQ(texture.contents->descriptor.texelType, channel.linearize ? 2 : 0);
        }
    }
}

// The noise row of procedure mode 2 is a one-dimensional texture that wraps along its row.
TEST_F(WardConformance, NoiseTextureIsAOneDimensionalRow)
{
    Material material;
    material.set_ward_procedure_enable(2);
    ASSERT_TRUE(material.update());
    const std::optional<recorder::UniformCall> smoke = last(material, "u_smokeMap");
    ASSERT_TRUE(smoke.has_value());
    const recorder::TextureState texture = recorder::texture(smoke->texture);
    ASSERT_TRUE(texture.contents.has_value());
    const lum::TextureDescriptor& descriptor = texture.contents->descriptor;
    EXPECT_EQ(descriptor.dimension, 0);
    EXPECT_EQ(descriptor.texelType, 1);
    EXPECT_EQ(descriptor.channels, 3);
    EXPECT_EQ(descriptor.wrapU, 1);
    EXPECT_EQ(descriptor.wrapV, 0);
    EXPECT_EQ(descriptor.reserved1, 1);
    EXPECT_EQ(descriptor.width, 20);
    // A height of 0, not 1, goes with dimension 0 for a one-dimensional texture.
    EXPECT_EQ(descriptor.height, 0);
    EXPECT_EQ(descriptor.reserved2, 0);
    for (const void* face : descriptor.faces)
        EXPECT_EQ(face, nullptr);
    for (float component : descriptor.borderColor)
        EXPECT_EQ(component, 0.0f);
    EXPECT_EQ(descriptor.flag, 0);
    // A width of 20 texels times 3 channels gives 60 floats, so the row has no padding.
    EXPECT_EQ(texture.contents->texelFloats().size(), 60u);
}

} // namespace
