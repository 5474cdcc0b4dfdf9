/*
 * Exercises the extra-colour mix-in first as a plain value, checking that its colour pointer
 * refers to storage of its own, and then through the test material, whose Apply turns that state
 * into uniform calls logged by the recorder. The fixture compiles the shader before a test body
 * runs and clears the log last, so the log starts empty. Tests compare names and order, read back
 * the last value sent under a name, and expect the edit depth back at zero after success and
 * failure alike.
 */
#include "UlvoLumoraShaderInterface/AExtraColorAndAlpha.h"
#include "materials/MarlTestMaterial.h"

#include "Ulvo/Vec.h"
#include "lum/lum.h"
#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;

namespace {

using Color = Ulvo::vec4<float>;

// Keeps the order and any repeats of the log, so comparing with a list also catches an extra or
// misplaced call.
std::vector<std::string> uniformNames(lum::THandle shader)
{
    std::vector<std::string> names;
    for (const recorder::UniformCall& call : recorder::uniformCalls(shader))
        names.push_back(call.name);
    return names;
}

TEST(ExtraColorAndAlpha, CopiesOwnTheirColour)
{
    const Color red{1.0f, 0.0f, 0.0f, 0.5f};
    // On the heap so that the test can destroy the source while its copies live on.
    auto source = std::make_unique<ulsi::AExtraColorAndAlpha>();
    source->ExtraColorAndAlpha(&red);
    source->ExtraColorAndAlphaIsOnlyAlpha(true);

    const ulsi::AExtraColorAndAlpha copied(*source);
    ulsi::AExtraColorAndAlpha assigned;
    const Color blue{0.0f, 0.0f, 1.0f, 1.0f};
    // The target already holds blue, so the assignment has to replace a colour rather than fill an
    // empty slot.
    assigned.ExtraColorAndAlpha(&blue);
    assigned = *source;
    ASSERT_NE(copied.ExtraColorAndAlpha(), nullptr);
    EXPECT_NE(copied.ExtraColorAndAlpha(), source->ExtraColorAndAlpha());
    EXPECT_NE(assigned.ExtraColorAndAlpha(), source->ExtraColorAndAlpha());

    // Overwriting and then destroying the source exposes sharing: a shared colour would read blue
    // or dangle, while an owned one still reads red.
    source->ExtraColorAndAlpha(&blue);
    source.reset();
    EXPECT_EQ(*copied.ExtraColorAndAlpha(), red);
    EXPECT_EQ(*assigned.ExtraColorAndAlpha(), red);
    EXPECT_TRUE(copied.ExtraColorAndAlphaIsOnlyAlpha());
    EXPECT_TRUE(assigned.ExtraColorAndAlphaIsOnlyAlpha());

    const ulsi::AExtraColorAndAlpha none;
    // Before this the target holds red with the flag true; an empty source must clear both, not
    // just skip the copy.
    assigned = none;
    EXPECT_EQ(assigned.ExtraColorAndAlpha(), nullptr) << "a source without colour leaves none";
    EXPECT_FALSE(assigned.ExtraColorAndAlphaIsOnlyAlpha());
    EXPECT_EQ(ulsi::AExtraColorAndAlpha(none).ExtraColorAndAlpha(), nullptr);
}

TEST(ExtraColorAndAlpha, SetterStoresItsOwnCopy)
{
    ulsi::AExtraColorAndAlpha mix;
    EXPECT_EQ(mix.ExtraColorAndAlpha(), nullptr);
    EXPECT_FALSE(mix.ExtraColorAndAlphaIsOnlyAlpha());

    Color callers{0.5f, 0.25f, 0.125f, 1.0f};
    mix.ExtraColorAndAlpha(&callers);
    // A setter that kept the caller's pointer would now report 9.0 instead of 0.5.
    callers.x = 9.0f;
    EXPECT_EQ(*mix.ExtraColorAndAlpha(), (Color{0.5f, 0.25f, 0.125f, 1.0f}));

    // The argument points into the very storage being replaced, so the setter must not release the
    // old colour before it has read the new one.
    mix.ExtraColorAndAlpha(mix.ExtraColorAndAlpha()); // its own colour handed back
    ASSERT_NE(mix.ExtraColorAndAlpha(), nullptr);
    EXPECT_EQ(mix.ExtraColorAndAlpha()->x, 0.5f);

    mix.ExtraColorAndAlpha(nullptr);
    EXPECT_EQ(mix.ExtraColorAndAlpha(), nullptr);
}

// The library started with the test material's shader compiled, so every uniform Apply writes is declared.
class ExtraColorAndAlphaApply : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stops a library that an earlier test may have left running, so init starts from a known
        // state.
        ulsi::AShader::shutdown();
        ulsi::AShader::init(nullptr, ulsi::UnicodeString(), nullptr, nullptr, nullptr, nullptr);
        // Has to come after init, which creates the shader factory, and before update, which asks
        // for the shader by name.
        ulsi_test::registerMarlTestShader();
        material = std::make_unique<ulsi_test::MarlTestMaterial>();
        ASSERT_TRUE(material->update());
        shader = material->getShaderHandle();
        recorder::reset();
    }
    void TearDown() override
    {
        recorder::clearFaults();
        // The material goes while the library is still up, since shutdown follows.
        material.reset();
        ulsi::AShader::shutdown();
    }

    std::unique_ptr<ulsi_test::MarlTestMaterial> material;
    lum::THandle shader = lum::invalidHandle(lum::ClassShader);
};

TEST_F(ExtraColorAndAlphaApply, SendsTheColourUnchangedWithItsFlags)
{
    struct Case {
        const char* what;
        Color color;
        bool onlyAlpha;
        // Whether _transparentHint is expected. It follows alpha and not the only-alpha flag:
        // 0.999 and 0.0 send it, while 1.0 and 2.0 do not, even with the flag on.
        bool hint;
    };
    const Case cases[] = {
        {"opaque", {0.5f, 0.5f, 0.5f, 1.0f}, false, false},
        {"just below opaque", {0.5f, 0.5f, 0.5f, 0.999f}, false, true},
        {"only alpha", {0.2f, 0.4f, 0.6f, 0.0f}, true, true},
        {"alpha above one", {0.2f, 0.4f, 0.6f, 2.0f}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder::reset();
        material->ExtraColorAndAlpha(&c.color);
        material->ExtraColorAndAlphaIsOnlyAlpha(c.onlyAlpha);
        EXPECT_TRUE(material->Apply(shader));
        EXPECT_EQ(recorder::editDepth(shader), 0);

        std::vector<std::string> expected = {"u_extra_color_and_alpha", "u_extra_color_and_alpha_is_set"};
        // Without the hint the uniform is left out altogether rather than sent as false.
        if (c.hint) expected.push_back("_transparentHint");
        expected.push_back("u_extra_color_and_alpha_is_only_alpha");
        EXPECT_EQ(uniformNames(shader), expected);
        // Alpha above one arrives unclamped: 2.0 is sent as 2.0.
        EXPECT_EQ(recorder::lastUniform(shader, "u_extra_color_and_alpha")->asVec4f(),
                  (lum::Vec4f{c.color.x, c.color.y, c.color.z, c.color.w}));
        EXPECT_TRUE(recorder::lastUniform(shader, "u_extra_color_and_alpha_is_set")->asBool());
        EXPECT_EQ(recorder::lastUniform(shader, "u_extra_color_and_alpha_is_only_alpha")->asBool(),
                  c.onlyAlpha);
        if (c.hint) {
            EXPECT_TRUE(recorder::lastUniform(shader, "_transparentHint")->asBool());
        }
    }
}

// Without a colour the shader must not keep showing one that the host has removed.
TEST_F(ExtraColorAndAlphaApply, WithoutColourSwitchesTheColourOffAndReportsFalse)
{
    EXPECT_FALSE(material->Apply(shader)) << "a fresh mix-in applies nothing";
    EXPECT_EQ(uniformNames(shader), std::vector<std::string>{"u_extra_color_and_alpha_is_set"});
    EXPECT_FALSE(recorder::lastUniform(shader, "u_extra_color_and_alpha_is_set")->asBool());

    const Color green{0.0f, 1.0f, 0.0f, 1.0f};
    material->ExtraColorAndAlpha(&green);
    // Puts a colour on the shader first, so that removing it has something to switch off.
    ASSERT_TRUE(material->Apply(shader));
    material->ExtraColorAndAlpha(nullptr);
    recorder::reset();
    EXPECT_FALSE(material->Apply(shader));
    EXPECT_EQ(uniformNames(shader), std::vector<std::string>{"u_extra_color_and_alpha_is_set"});
    EXPECT_FALSE(recorder::lastUniform(shader, "u_extra_color_and_alpha_is_set")->asBool());
    EXPECT_EQ(recorder::editDepth(shader), 0);
    EXPECT_EQ(recorder::unmatchedEndEdits(), 0);
}

TEST_F(ExtraColorAndAlphaApply, RefusedUniformFailsTheApplyButTheOthersAreWritten)
{
    const Color color{0.1f, 0.2f, 0.3f, 0.5f};
    material->ExtraColorAndAlpha(&color);
    // The refused call still appears in the log. Apply carries on after it, closes its edit and
    // reports the failure in its result; alpha 0.5 brings the hint into the list.
    recorder::failUniform("u_extra_color_and_alpha");
    EXPECT_FALSE(material->Apply(shader));
    EXPECT_EQ(uniformNames(shader),
              (std::vector<std::string>{"u_extra_color_and_alpha", "u_extra_color_and_alpha_is_set",
                                        "_transparentHint", "u_extra_color_and_alpha_is_only_alpha"}));
    EXPECT_EQ(recorder::editDepth(shader), 0);

    recorder::reset();
    // When the edit cannot be opened, Apply must send nothing and must not close it either, or the
    // end would count as unmatched.
    recorder::failBeginEdit(shader);
    EXPECT_FALSE(material->Apply(shader));
    EXPECT_TRUE(recorder::uniformCalls(shader).empty());
    EXPECT_EQ(recorder::editDepth(shader), 0);
    EXPECT_EQ(recorder::unmatchedEndEdits(), 0);
}

} // namespace
