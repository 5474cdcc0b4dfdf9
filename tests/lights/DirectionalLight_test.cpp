/*
 * Checks how a directional light turns its parameters into an entity transform and shader
 * uniforms. The setters for direction, colour, intensity and on/off are followed by update(), and
 * the recorder then shows what reached the renderer. The first successful update also makes the
 * shader, which brings the shape flag with it; later updates reuse that shader and send only
 * intensity and colour. The shape flag is the exception among the setters, as it is sent at once.
 */
#include "UlvoLumoraShaderInterface/Lights.h"

#include "lights/LightTestSupport.h"

#include "support/AccessorTable.h"
#include "support/OwnedInterface.h"

#include "lum/lum.h"
#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;
using ulsi::DirectionalLight;
using ulsi_test::expectNear;
using ulsi_test::Owned;
using Names = std::vector<std::string>;

ULSI_ACCESSOR_TABLE_TEST(DirectionalLightParameters, DirectionalLight, ULSI_DIRECTIONALLIGHT_PARAMETERS)

class DirectionalLightTest : public ulsi_test::OneLight<DirectionalLight> {
protected:
    // The colour test ends with the override at "0", which would otherwise stay in force for later
    // tests.
    void TearDown() override
    {
        ulsi::LinearizationOverride.set("-1");
        OneLight::TearDown();
    }
};

// The matrix is stored flat, four values to a row: row 2 is elements 8, 9 and 10. Rows 0 to 2 are
// the local axes and row 3 the position; the fourth value of a row is left out.
lum::Vec3f row(const lum::Mat4f& m, int r)
{
    return {m[4 * r], m[4 * r + 1], m[4 * r + 2]};
}

TEST_F(DirectionalLightTest, FirstUpdateAttachesTheShaderAndLooksFromTheDirection)
{
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(recorder::shader(shader()).name, "hvd_lmsh_Lgt_Direction");
    const recorder::EntityState state = entity();
    EXPECT_EQ(state.shader, shader());
    EXPECT_EQ(state.geometry, lum::invalidHandle(lum::ClassGeometry));
    // For the default direction (1, 1, 1), z is that vector over its length, root 3. Up (0, 1, 0)
    // cross z points along (1, 0, -1), of length root 2, and z cross x along (-1, 2, -1), of
    // length root 6.
    const float r2 = std::sqrt(2.0f), r3 = std::sqrt(3.0f), r6 = std::sqrt(6.0f);
    expectNear(row(state.transform, 0), {1 / r2, 0, -1 / r2});
    expectNear(row(state.transform, 1), {-1 / r6, 2 / r6, -1 / r6});
    expectNear(row(state.transform, 2), {1 / r3, 1 / r3, 1 / r3});
    // The position is the direction as it was set, not normalized.
    EXPECT_EQ(row(state.transform, 3), (lum::Vec3f{1, 1, 1}));
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(state.transform[4 * r + 3], r == 3 ? 1.0f : 0.0f);
    // The shape flag goes to every shader the light makes.
    EXPECT_EQ(ulsi_test::uniformNames(shader()), (Names{"u_light_shape_visible", "intensity", "color"}));
    EXPECT_EQ(recorder::lastUniform(shader(), "intensity")->asFloat(), 1.0f);
    EXPECT_EQ(recorder::lastUniform(shader(), "color")->asVec3f(), (lum::Vec3f{1, 1, 1}));
    EXPECT_EQ(recorder::callsOutsideEdit(), 0);

    m_light->setLightShapeVisible(true);
    ulsi_test::expectNoRefusedUniform(shader());
    // Three uniforms from the update and one from the setter, which needs no further update().
    EXPECT_EQ(recorder::uniformCalls(shader()).size(), 4u);
}

// Every direction gives an orthonormal right-handed frame whose local z points back along the direction:
// also one parallel to the up axis, which leaves the up vector out of the frame.
TEST_F(DirectionalLightTest, EveryDirectionGivesAnOrthonormalFrame)
{
    struct Case {
        lum::Vec3f direction;
        lum::Vec3f z;
    };
    // Zero falls back to z, while a length of 1e-10 still counts as a direction. With (1e-7, 1, 0)
    // the cross product with up is only about 1e-7 long and must still be scaled to a unit axis.
    // The last case has length root 84, from 16 + 4 + 64.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}},
        {{2, 0, 0}, {1, 0, 0}},
        {{0, 5, 0}, {0, 1, 0}},
        {{0, -3, 0}, {0, -1, 0}},
        {{0, 1e-10f, 0}, {0, 1, 0}},
        {{1e-7f, 1, 0}, {1e-7f, 1, 0}},
        {{-4, 2, 8}, {-4 / std::sqrt(84.0f), 2 / std::sqrt(84.0f), 8 / std::sqrt(84.0f)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.direction.x << ", " << c.direction.y << ", " << c.direction.z);
        m_light->set_Direction(c.direction);
        ASSERT_TRUE(m_light->update());
        const lum::Mat4f m = entity().transform;
        const lum::Vec3f x = row(m, 0), y = row(m, 1), z = row(m, 2);
        for (float value : m.m)
            ASSERT_TRUE(std::isfinite(value));
        expectNear(z, c.z);
        EXPECT_NEAR(ulsi_test::length(x), 1.0f, 1e-6f);
        EXPECT_NEAR(ulsi_test::length(y), 1.0f, 1e-6f);
        EXPECT_NEAR(x.x * y.x + x.y * y.y + x.z * y.z, 0.0f, 1e-6f);
        EXPECT_NEAR(x.x * z.x + x.y * z.y + x.z * z.z, 0.0f, 1e-6f);
        EXPECT_NEAR(y.x * z.x + y.y * z.y + y.z * z.z, 0.0f, 1e-6f);
        // x cross y is z: no mirroring.
        expectNear({x.y * y.z - x.z * y.y, x.z * y.x - x.x * y.z, x.x * y.y - x.y * y.x}, z);
        // Only the axes are normalized: (0, 5, 0) gives z (0, 1, 0) but the position (0, 5, 0).
        EXPECT_EQ(row(m, 3), c.direction);
    }
    m_light->set_Direction(lum::Vec3f{});
    ASSERT_TRUE(m_light->update());
    // Compared exactly, so a zero direction may leave no rounding residue in any element.
    EXPECT_EQ(entity().transform, lum::Mat4f{});
}

TEST_F(DirectionalLightTest, ColorIsLinearizedByTheMode)
{
    m_light->set_Color(lum::Vec3f{0.5f, 0.5f, 0.5f});
    m_light->set_Intensity(3.0f);
    ulsi::LinearizationOverride.set("1");
    ASSERT_TRUE(m_light->update());
    // The sRGB curve gives ((0.5 + 0.055) / 1.055) to the power 2.4, or 0.214041; a plain power of
    // 2.2 would give about 0.2176 and fail. The intensity is not linearized.
    expectNear(recorder::lastUniform(shader(), "color")->asVec3f(), {0.214041f, 0.214041f, 0.214041f});
    EXPECT_EQ(recorder::lastUniform(shader(), "intensity")->asFloat(), 3.0f);
    ulsi::LinearizationOverride.set("0");
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(recorder::lastUniform(shader(), "color")->asVec3f(), (lum::Vec3f{0.5f, 0.5f, 0.5f}));
}

TEST_F(DirectionalLightTest, LightOffDetachesTheShaderAndSendsNothingElse)
{
    ASSERT_TRUE(m_light->update());
    m_light->set_On(false);
    m_light->set_Direction(lum::Vec3f{0, 0, 4});
    recorder::reset();
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(entity().shader, lum::invalidHandle(lum::ClassShader));
    // The reset cleared the count but kept the entity's state, so the position is still (1, 1, 1):
    // the new direction waits until the light is on again.
    EXPECT_EQ(entity().setTransformCount, 0);
    EXPECT_EQ(row(entity().transform, 3), (lum::Vec3f{1, 1, 1}));
    EXPECT_TRUE(recorder::uniformCalls(shader()).empty());

    m_light->set_On(true);
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(entity().shader, shader());
    EXPECT_EQ(row(entity().transform, 3), (lum::Vec3f{0, 0, 4}));
    // The shape flag is missing because the shader was detached, not made again.
    EXPECT_EQ(ulsi_test::uniformNames(shader()), (Names{"intensity", "color"}));
}

TEST_F(DirectionalLightTest, LaterUpdatesKeepTheShaderAndResendEverything)
{
    ASSERT_TRUE(m_light->update());
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(recorder::shader(shader()).compileCount, 1);
    EXPECT_EQ(entity().setTransformCount, 2);
    EXPECT_EQ(entity().setShaderCount, 2);
    // The flag appears once, from the making of the shader; the other two are sent at each update,
    // changed or not.
    EXPECT_EQ(ulsi_test::uniformNames(shader()),
              (Names{"u_light_shape_visible", "intensity", "color", "intensity", "color"}));
    ulsi_test::expectNoRefusedUniform(shader());
}

TEST_F(DirectionalLightTest, FailedCreationTouchesNothingAndIsTriedAgain)
{
    // Only the next compile fails. The entity must stay untouched by it, and the second update()
    // has to try again without any parameter having changed.
    recorder::failCompile();
    EXPECT_FALSE(m_light->update());
    EXPECT_EQ(entity().setShaderCount, 0);
    EXPECT_EQ(entity().setTransformCount, 0);
    EXPECT_TRUE(recorder::uniformCalls(shader()).empty());
    ASSERT_TRUE(m_light->update());
    EXPECT_EQ(entity().shader, shader());
    EXPECT_EQ(recorder::shader(shader()).name, "hvd_lmsh_Lgt_Direction");
}

} // namespace
