/*
 * Checks the material base class through a small test material whose varyings, transparency,
 * update result and graph signature can be set from outside. One group covers the varying entries,
 * their sorted set and the list that a successful update builds from it. Others cover the clipping
 * map uniforms, the update hint, cloning and the shader names of materials with graphs. The
 * fixture starts the library, registers the test shader and clears the recorder, from which the
 * tests read what was sent to the renderer. A material's varying list is empty until its first
 * successful update, so tests call update before they read it.
 */
#include "UlvoLumoraShaderInterface/AMaterial.h"
#include "UlvoLumoraShaderInterface/MarlMaterial.h"
#include "core/ShaderPreprocessor.h"
#include "materials/MarlTestMaterial.h"
#include "support/AccessorTable.h"

#include "Ulvo/Lumora/ClippingPlanes.h"
#include "lum/lum.h"
#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;
namespace recorder = lum::recorder;

namespace {

using Material = ulsi_test::MarlTestMaterial;
using varyingInfo = ulsi::AMaterial::varyingInfo;
using varyingInfoData = ulsi::AMaterial::varyingInfoData;
using Planes = Ulvo::Lumora::_LumoraGlobalClippingPlaneContainer;

constexpr auto kFloat2 = ulsi::AMaterial::VaryingFloat2;
constexpr auto kFloat3 = ulsi::AMaterial::VaryingFloat3;
constexpr auto kFloat4 = ulsi::AMaterial::VaryingFloat4;
constexpr auto kGeneric = ulsi::AMaterial::VaryingGeneric;

// The varyings a Ward-like shader reads, deliberately out of order.
std::vector<varyingInfo> wardVaryings()
{
    // Four entries carry a UV set of their own and the other four are generic, so a lookup by UV
    // set has one answer while a lookup of the generic kind has several candidates.
    return {{"uv4", kFloat4, ulsi::AMaterial::VaryingUVSet4},
            {"tangent", kFloat3, kGeneric},
            {"uv", kFloat2, kGeneric},
            {"uv2", kFloat4, ulsi::AMaterial::VaryingUVSet2},
            {"binormal", kFloat3, kGeneric},
            {"uv1", kFloat4, ulsi::AMaterial::VaryingUVSet1},
            {"bitangent", kFloat3, kGeneric},
            {"uv3", kFloat4, ulsi::AMaterial::VaryingUVSet3}};
}

// Names are padded to two digits so that byte order equals number order: v02 sorts before v10,
// while v2 would sort after it. This holds for counts up to 100. The name buffer is reused in each
// pass, which works because an entry copies its name.
std::vector<varyingInfo> numberedVaryings(int count)
{
    std::vector<varyingInfo> list;
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "v%02d", i);
        list.emplace_back(name, kFloat2, kGeneric);
    }
    return list;
}

// Stops at numVaryings because varying() answers null beyond it, and a string cannot be built from
// a null pointer.
std::vector<std::string> listedNames(const ulsi::AMaterial& material)
{
    std::vector<std::string> names;
    for (int i = 0; i < material.numVaryings(); ++i)
        names.emplace_back(material.varying(i));
    return names;
}

// The last call of that uniform, accepted or not: the renderer may refuse a texture it does not know.
recorder::UniformCall lastCall(lum::THandle shader, const std::string& name)
{
    // Stays default constructed when the uniform was not sent, so a caller should first make sure
    // that the call exists, for example with uniformNames.
    recorder::UniformCall found;
    for (const recorder::UniformCall& call : recorder::uniformCalls(shader))
        if (call.name == name) found = call;
    return found;
}

// Keeps call order and repeats, so comparing the result with a list proves order and number of
// calls as well as the names.
std::vector<std::string> uniformNames(lum::THandle shader)
{
    std::vector<std::string> names;
    for (const recorder::UniformCall& call : recorder::uniformCalls(shader))
        names.push_back(call.name);
    return names;
}

// A live texture the renderer knows, ended with the test.
class RendererTexture {
public:
    RendererTexture()
        : m_handle(lum::makeHandle(
              lum::handle_internal::createInstance(lum::invalidHandle(lum::ClassTexture)), lum::ClassTexture))
    {
    }
    ~RendererTexture() { lum::handle_internal::destroy(m_handle); }
    // The destructor ends the handle, so a second owner would end it again.
    RendererTexture(const RendererTexture&) = delete;
    RendererTexture& operator=(const RendererTexture&) = delete;
    lum::THandle handle() const { return m_handle; }

private:
    lum::THandle m_handle;
};

// The library started with the test material's shader registered and the renderer's history cleared.
class AMaterialTest : public ::testing::Test {
protected:
    // The shader is registered after init, since the shutdown before it clears the library's
    // state, and the recorder is reset last so that start-up calls do not appear in a test's
    // history.
    void SetUp() override
    {
        ulsi::AShader::shutdown();
        ulsi::AShader::init(nullptr, ulsi::UnicodeString(), nullptr, nullptr, nullptr, nullptr);
        ulsi_test::registerMarlTestShader();
        recorder::reset();
    }
    void TearDown() override
    {
        // Faults a test has set are lifted first, so that they do not affect the shutdown or the
        // next test.
        recorder::clearFaults();
        ulsi::AShader::shutdown();
    }

    // A material whose shader is compiled, with the history of that update forgotten.
    static void compile(Material& material)
    {
        // A failed ASSERT leaves this helper only, not the calling test, which would then run on
        // with a material that has no compiled shader.
        ASSERT_TRUE(material.update());
        recorder::reset();
    }
};

TEST(AMaterialVaryingInfo, OrdersByteWiseByNameOnly)
{
    // The expected result is for first < second. A name that is a prefix of the other sorts first.
    // For "z" against a name starting with 0xC3, signed characters would compare 122 with -61 and
    // turn the order round.
    struct Case {
        const char* first;
        const char* second;
        bool less;
    };
    const Case cases[] = {
        {"uv", "uv1", true},
        {"uv1", "uv", false},
        {"Zeta", "alpha", true},          // capitals sort before small letters
        {"z", "\xC3\xA9t\xC3\xA9", true}, // bytes above 0x7f compare as unsigned
        {"tangent", "tangent", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " < " + c.second);
        // The two entries differ in type and interpretation on purpose, so equality of the
        // "tangent" pair can come from the name alone.
        const varyingInfo first(c.first, kFloat2, kGeneric);
        const varyingInfo second(c.second, kFloat4, ulsi::AMaterial::VaryingUVSet1);
        EXPECT_EQ(first < second, c.less);
        EXPECT_EQ(first == second, std::strcmp(c.first, c.second) == 0) << "the type does not count";
    }
}

TEST(AMaterialVaryingInfo, CopiesOwnTheirName)
{
    // Held by pointer so that the source can be destroyed while its copies live on. Had they
    // shared its name, the string comparisons after reset would read freed memory.
    auto source = std::make_unique<varyingInfo>("bitangent", kFloat3, kGeneric);
    const varyingInfo copied(*source);
    varyingInfo assigned("old", kFloat2, kGeneric);
    assigned = *source;
    EXPECT_NE(copied.name(), source->name());
    EXPECT_NE(assigned.name(), source->name());
    source.reset();
    EXPECT_STREQ(copied.name(), "bitangent");
    EXPECT_STREQ(assigned.name(), "bitangent");
    EXPECT_EQ(assigned.type(), kFloat3);

    // A default entry has a null name. Copying it must carry the null over without trying to
    // duplicate a string, and assigning it must drop the target's old name.
    const varyingInfo nameless;
    varyingInfo target("named", kFloat2, kGeneric);
    target = nameless;
    EXPECT_EQ(target.name(), nullptr);
    EXPECT_EQ(varyingInfo(nameless).name(), nullptr);
}

TEST(AMaterialVaryingInfo, SetKeepsTheFirstEntryOfAName)
{
    varyingInfoData data;
    // The second "uv" is ignored as a whole: neither its type nor its interpretation replaces the
    // first. Code that collects varyings therefore has to insert the entry that should win first.
    data.insert(varyingInfo("uv", kFloat2, kGeneric));
    data.insert(varyingInfo("uv", kFloat4, ulsi::AMaterial::VaryingUVSet1));
    ASSERT_EQ(data.size(), 1);
    EXPECT_EQ(data.begin()->type(), kFloat2);
    EXPECT_EQ(data.begin()->interpretation(), kGeneric);

    varyingInfoData copy;
    copy.insert(varyingInfo("replaced", kFloat3, kGeneric));
    // Assignment replaces what the target held, so "replaced" is gone, and the entry added to data
    // afterwards does not appear in the copy.
    copy = data;
    data.insert(varyingInfo("added later", kFloat3, kGeneric));
    ASSERT_EQ(copy.size(), 1);
    EXPECT_STREQ(copy.begin()->name(), "uv");
    EXPECT_NE(copy.begin()->name(), data.begin()->name()) << "the copy has its own entries";

    // Inserted out of order and with one repeat, to show that iteration is sorted whatever the
    // order of insertion: "b" lands before "uv", and the second "uw" is dropped.
    data.insert(varyingInfo("uw", kFloat3, kGeneric));
    data.insert(varyingInfo("b", kFloat3, kGeneric));
    data.insert(varyingInfo("uw", kFloat2, kGeneric));
    std::vector<std::string> names;
    for (const varyingInfo& entry : data)
        names.push_back(entry.name());
    EXPECT_EQ(names, (std::vector<std::string>{"added later", "b", "uv", "uw"}));
}

TEST_F(AMaterialTest, VaryingsAreRebuiltAfterEachSuccessfulUpdateAndKeptAfterAFailedOne)
{
    Material material;
    material.varyings = wardVaryings();
    EXPECT_EQ(material.numVaryings(), 0) << "empty until the first successful update";

    ASSERT_TRUE(material.update());
    // The update sorts the entries by name, and the indices below refer to this order: 0 is
    // "binormal", 3 is "uv", 5 is "uv2" and 7 is "uv4". Adding a varying can thus shift the index
    // of those after it.
    const std::vector<std::string> wardOrder = {"binormal", "bitangent", "tangent", "uv",
                                                "uv1",      "uv2",       "uv3",     "uv4"};
    EXPECT_EQ(listedNames(material), wardOrder);
    EXPECT_EQ(material.varyingType(3), kFloat2);
    EXPECT_EQ(material.varyingType(0), kFloat3);
    EXPECT_EQ(material.varyingInterpretation(7), ulsi::AMaterial::VaryingUVSet4);
    EXPECT_EQ(material.varyingIndex(ulsi::AMaterial::VaryingUVSet2), 5);
    EXPECT_EQ(material.varyingIndex(kGeneric), 0) << "the first entry with that interpretation";

    material.varyings = numberedVaryings(3);
    // The new entries are already set when the update fails, so keeping the old order shows that
    // the list is replaced only after success.
    material.updateResult = false;
    EXPECT_FALSE(material.update());
    EXPECT_EQ(listedNames(material), wardOrder) << "a failed update leaves the previous list";

    // Growing past the capacity and shrinking again: the count follows the last list exactly.
    material.updateResult = true;
    // The list starts with the eight earlier entries, shrinks to 3, grows to 17 and shrinks again.
    // At count 2 the accessor must answer null for index 2, although the list before it had an
    // entry there.
    for (const int count : {3, 17, 2, 0}) {
        SCOPED_TRACE(count);
        material.varyings = numberedVaryings(count);
        ASSERT_TRUE(material.update());
        ASSERT_EQ(material.numVaryings(), count);
        for (int i = 0; i < count; ++i)
            EXPECT_STREQ(material.varying(i), numberedVaryings(count)[i].name());
        EXPECT_EQ(material.varying(count), nullptr) << "stale slots past the count stay hidden";
    }
}

// An entry of the last list is kept as it is only when name, type and interpretation all match.
TEST_F(AMaterialTest, VaryingUnderTheSameNameTakesItsNewTypeAndInterpretation)
{
    Material material;
    material.varyings = {{"uv", kFloat2, kGeneric}, {"uv1", kFloat4, ulsi::AMaterial::VaryingUVSet1}};
    ASSERT_TRUE(material.update());

    // The names stay the same while "uv" changes its type and "uv1" its interpretation, so
    // matching on the name alone would leave stale data. The old UV set must no longer be found
    // either.
    material.varyings = {{"uv", kFloat3, kGeneric}, {"uv1", kFloat4, ulsi::AMaterial::VaryingUVSet2}};
    ASSERT_TRUE(material.update());
    EXPECT_EQ(material.varyingType(0), kFloat3);
    EXPECT_EQ(material.varyingInterpretation(1), ulsi::AMaterial::VaryingUVSet2);
    EXPECT_EQ(material.varyingIndex(ulsi::AMaterial::VaryingUVSet1), -1);
}

TEST_F(AMaterialTest, VaryingAccessorsOutsideTheListAnswerTheirDefaults)
{
    // An updated material without varyings makes index 0 itself out of range, which a test on a
    // filled list alone would not cover.
    Material empty;
    ASSERT_TRUE(empty.update());
    Material ward;
    ward.varyings = wardVaryings();
    ASSERT_TRUE(ward.update());

    for (const Material* material : {&empty, &ward}) {
        const int count = material->numVaryings();
        // Just below and just past the list, well past it, and both integer limits, where adding
        // to or subtracting from the index could overflow.
        for (const int index : {-1, count, count + 20, INT_MIN, INT_MAX}) {
            SCOPED_TRACE(std::to_string(count) + " entries, index " + std::to_string(index));
            EXPECT_EQ(material->varying(index), nullptr);
            EXPECT_EQ(material->varyingType(index), ulsi::AMaterial::VaryingNone);
            // Generic is also a legitimate interpretation, so this answer does not tell a bad
            // index from a real entry; the null name and VaryingNone do.
            EXPECT_EQ(material->varyingInterpretation(index), kGeneric);
        }
    }
    EXPECT_EQ(empty.varyingIndex(ulsi::AMaterial::VaryingUVSet1), -1);
    EXPECT_EQ(empty.varyingIndex(kGeneric), -1);
    // UV set 1 was present in the previous list, so the -1 shows that the lookup follows the
    // latest update.
    ward.varyings = {{"uv", kFloat2, kGeneric}};
    ASSERT_TRUE(ward.update());
    EXPECT_EQ(ward.varyingIndex(ulsi::AMaterial::VaryingUVSet1), -1);
}

TEST_F(AMaterialTest, VaryingsOfAnotherMaterialCanBeCollected)
{
    class Collecting : public Material {
    public:
        ulsi::AMaterial* other = nullptr;

    protected:
        void returnVaryingInfo(varyingInfoData& data) override
        {
            // The other material's entries go in before the own one, and as the set keeps the
            // first entry of a name, the other's "own" with four floats wins over the two-float
            // one added next. The call is qualified because this override hides the base's
            // overload that takes a material.
            AMaterial::returnVaryingInfo(other, data);
            data.insert(varyingInfo("own", kFloat2, kGeneric));
        }
    };
    // This material is not updated itself, so its entries are asked for at the moment of
    // collecting and not taken from a finished list.
    Material base;
    base.varyings = {{"uv", kFloat2, kGeneric}, {"own", kFloat4, ulsi::AMaterial::VaryingUVSet1}};
    Collecting collecting;
    collecting.other = &base;
    ASSERT_TRUE(collecting.update());
    EXPECT_EQ(listedNames(collecting), (std::vector<std::string>{"own", "uv"}));
    EXPECT_EQ(collecting.varyingType(0), kFloat4) << "the other material's entry came first";

    // A null material contributes nothing and is no error, which leaves the entry added by the
    // class itself.
    collecting.other = nullptr;
    ASSERT_TRUE(collecting.update());
    EXPECT_EQ(listedNames(collecting), (std::vector<std::string>{"own"}));
}

TEST_F(AMaterialTest, ClippingPlanesAreSentOnlyWhenTheirMapChangesOrWhenForced)
{
    // Two textures: one stays alive, the other is ended at once, so its handle differs from the
    // invalid one but names nothing the renderer knows.
    const RendererTexture texture;
    const RendererTexture ended;
    const lum::THandle unknown = ended.handle();
    lum::handle_internal::destroy(unknown);
    const lum::THandle invalid = lum::invalidHandle(lum::ClassTexture);

    struct Step {
        const char* what;
        lum::THandle map;
        bool force;
        bool transparent;
        bool writes;
        bool enable;
        bool hint;
    };
    // The steps share one material and each depends on the map left by the one before, so their
    // order matters. A write happens when the map differs from the last one or when forced. The
    // enable flag is true just for the live texture. The hint is true when the map is enabled or
    // the material is transparent: step four is opaque yet hints true because of its map, while
    // the last one hints true through transparency alone.
    const Step steps[] = {
        {"the invalid map the material starts with", invalid, false, true, false, false, false},
        {"forced, the invalid map", invalid, true, false, true, false, false},
        {"forced, the invalid map, transparent", invalid, true, true, true, false, true},
        {"a valid map", texture.handle(), false, false, true, true, true},
        {"the same map again", texture.handle(), false, false, false, false, false},
        {"the same map forced", texture.handle(), true, false, true, true, true},
        {"a map the renderer does not know", unknown, false, false, true, false, false},
        {"that map again, transparent", unknown, false, true, false, false, false},
        {"back to the invalid map, transparent", invalid, false, true, true, false, true},
    };

    Material material;
    compile(material);
    const lum::THandle shader = material.getShaderHandle();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        material.transparent = step.transparent;
        const Planes planes(step.map);
        // The question looks at the map only and knows nothing of force. The forced steps here
        // repeat the current map, so it answers false for them although they write.
        EXPECT_EQ(material.IsUpdateGCPsNeeded(planes), step.writes && !step.force);
        // Cleared after the question above, so that the log holds just the calls made while the
        // planes are set.
        recorder::reset();
        material.setGlobalClippingPlanes(planes, step.force);
        EXPECT_EQ(recorder::editDepth(shader), 0);
        if (!lum::hasIndex(step.map)) {
            for (const recorder::CallEntry& call : recorder::callLog())
                EXPECT_NE(call.op, "isValid") << "the invalid map needs no question to the renderer";
        }
        if (!step.writes) {
            EXPECT_TRUE(recorder::uniformCalls(shader).empty());
            continue;
        }
        EXPECT_EQ(uniformNames(shader),
                  (std::vector<std::string>{"u_globalClippingMap", "u_globalClippingMapEnable",
                                            "_transparentHint"}));
        // Read through lastCall because the renderer may refuse the ended texture, and the attempt
        // to send it is what counts here.
        EXPECT_EQ(lastCall(shader, "u_globalClippingMap").texture, step.map);
        EXPECT_EQ(lastCall(shader, "u_globalClippingMapEnable").asBool(), step.enable);
        EXPECT_EQ(lastCall(shader, "_transparentHint").asBool(), step.hint);
        // The ended map is remembered like a valid one; otherwise an unusable map would be sent
        // again each time.
        EXPECT_FALSE(material.IsUpdateGCPsNeeded(planes)) << "the sent map is remembered";
    }
    EXPECT_EQ(recorder::unmatchedEndEdits(), 0);
}

TEST_F(AMaterialTest, MaterialUpdateHintCarriesTheBaseMaterialForOneUpdate)
{
    Material base;
    Material other;
    const ulsi::AMaterial::MaterialUpdateHint none;
    EXPECT_EQ(none.BaseMaterial(), nullptr);

    ulsi::AMaterial::MaterialUpdateHint hint(&base);
    const ulsi::AMaterial::MaterialUpdateHint copied(hint);
    ulsi::AMaterial::MaterialUpdateHint assigned;
    assigned = hint;
    // Changing the hint after it was copied must leave both copies with the first material, so
    // each hint holds a pointer of its own.
    hint.BaseMaterial(&other);
    EXPECT_EQ(copied.BaseMaterial(), &base);
    EXPECT_EQ(assigned.BaseMaterial(), &base);
    EXPECT_EQ(hint.BaseMaterial(), &other);

    Material decal;
    // The hint is given by pointer and this object stays alive through both updates, so the null
    // seen by the second one comes from the material dropping the hint.
    decal.setUpdateHint(&hint);
    ASSERT_TRUE(decal.update());
    ASSERT_NE(decal.hintSeenByUpdate, nullptr);
    EXPECT_EQ(decal.hintSeenByUpdate->BaseMaterial(), &other);
    ASSERT_TRUE(decal.update());
    EXPECT_EQ(decal.hintSeenByUpdate, nullptr) << "the hint lasts one update";
}

TEST_F(AMaterialTest, CloneCarriesTheFlagsAndTheParameters)
{
    struct Case {
        bool instanced;
        bool yIsUp;
    };
    // Four combinations, so that a flag left at its default, or the two flags swapped, fails in at
    // least one of them.
    for (const Case c : {Case{true, true}, Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(std::to_string(c.instanced) + "/" + std::to_string(c.yIsUp));
        Material source;
        source.instancedFlag(c.instanced);
        source.materialYisUp(c.yIsUp);
        source.set_IDString(ulsi::UnicodeString(L"host id"));
        source.set_common_Tint_toggle(true);
        const Ulvo::vec4<float> color{0.1f, 0.2f, 0.3f, 0.4f};
        source.ExtraColorAndAlpha(&color);
        source.ExtraColorAndAlphaIsOnlyAlpha(true);
        source.varyings = wardVaryings();
        // Updated before cloning so that the source has a filled varying list; only then does the
        // clone's count of zero prove that the list was not carried over.
        ASSERT_TRUE(source.update());

        // The cast checks that the clone is of the derived class and not a plain base material.
        // The caller owns it and ends it with destroy().
        auto* clone = dynamic_cast<Material*>(source.clone());
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->instancedFlag(), c.instanced);
        EXPECT_EQ(clone->materialYisUp(), c.yIsUp);
        EXPECT_TRUE(clone->get_IDString() == ulsi::UnicodeString(L"host id"));
        EXPECT_TRUE(clone->get_common_Tint_toggle());
        // The flag about the extra colour is copied although the colour itself is not, so a clone
        // has to be given its colour again.
        EXPECT_TRUE(clone->ExtraColorAndAlphaIsOnlyAlpha());
        EXPECT_EQ(clone->ExtraColorAndAlpha(), nullptr) << "a clone starts without an extra colour";
        EXPECT_EQ(clone->numVaryings(), 0) << "the varyings come from the clone's own update";
        clone->destroy();
    }
}

TEST_F(AMaterialTest, CopyingNonParameterDataFromAnotherInterfaceChangesNothing)
{
    // A shader interface that does not derive from AMaterial, which makes it a source without any
    // of the flags to copy.
    class NotAMaterial : public ulsi::AShader {
    public:
        ~NotAMaterial() override = default;

    protected:
        bool updateHandle() override { return true; }
    };
    const NotAMaterial light;
    Material material;
    // Both flags start as true, so setting them to false shows a reset to the defaults as well as
    // a stray copy.
    material.instancedFlag(false);
    material.materialYisUp(false);
    material.ExtraColorAndAlphaIsOnlyAlpha(true);
    material.copyNonParameterData(&light);
    EXPECT_FALSE(material.instancedFlag());
    EXPECT_FALSE(material.materialYisUp());
    EXPECT_TRUE(material.ExtraColorAndAlphaIsOnlyAlpha());
}

// The interface base hands a material to the shader factory's graph code; tryStatic reuses the last
// generated text only when it was made for the same graphs.
TEST_F(AMaterialTest, MaterialWithGraphsCompilesUnderItsVariantName)
{
    // Only the signature function is supplied. An empty signature stands for a material without
    // graphs. The table is static because the library is given its address.
    static const ulsi::ProceduralCodegen codegen = {
        [](const ulsi::AMaterial* material) {
            const auto* test = dynamic_cast<const Material*>(material);
            return ulsi::UnicodeString(test != nullptr ? test->graphSignature.c_str() : L"");
        },
        nullptr, nullptr, nullptr};
    struct Installed {
        // The member initializer reads the previous table before the constructor body installs the
        // new one. The destructor puts it back on each way out of the test, so later tests do not
        // see this one.
        const ulsi::ProceduralCodegen* previous = ulsi::proceduralCodegen();
        Installed() { ulsi::setProceduralCodegen(&codegen); }
        ~Installed() { ulsi::setProceduralCodegen(previous); }
    } installed;

    struct Case {
        const char* what;
        bool tryStatic;
        const wchar_t* signature;
    };
    // The cases run in order and each reuse case depends on the one before. After Noise, asking
    // for Tile with tryStatic must not bring back the Noise text. Asking for Tile again may reuse
    // it, under the same name. With no graphs the plain name has to return.
    const Case cases[] = {
        {"no graphs", false, L""},
        {"a graph", false, L"diffuse(Noise)"},
        {"reuse after another graph", true, L"diffuse(Tile)"},
        {"reuse for the same graph", true, L"diffuse(Tile)"},
        {"reuse after a graph, no graphs", true, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Material material;
        material.tryStatic = c.tryStatic;
        material.graphSignature = c.signature;
        EXPECT_TRUE(material.update());
        std::string expected = ulsi_test::kMarlTestShaderName;
        if (*c.signature != L'\0') {
            // Eight hexadecimal digits and the terminator. Leading zeros are kept, so a hash of
            // 0x1a2b gives the suffix _00001a2b.
            char hex[9];
            std::snprintf(hex, sizeof hex, "%08x",
                          static_cast<unsigned>(ulsi::graphSignatureHash(ulsi::UnicodeString(c.signature))));
            expected += std::string("_") + hex;
        }
        EXPECT_EQ(recorder::shader(material.getShaderHandle()).name, expected);
    }
}

TEST_F(AMaterialTest, DefaultAnswersOfTheMaterialBase)
{
    Material material;
    const ulsi::AMaterial& base = material;
    EXPECT_TRUE(base.instancedFlag());
    EXPECT_TRUE(base.materialYisUp());
    // The qualified call skips the test material's override and asks the base class itself.
    EXPECT_TRUE(material.AMaterial::isTransparent());
    EXPECT_EQ(base.getProceduralParameterByName(Ulvo::Objects::InternA("diffuse")), nullptr);
    EXPECT_EQ(base.getProceduralParameterByName(nullptr), nullptr);
    EXPECT_EQ(material.getShaderHandle(), material.getHandle());
    // Index 0 is a proper index and not the invalid handle, so this map differs from the one the
    // material starts with. Default planes carry the invalid map and therefore need no update.
    EXPECT_TRUE(material.IsUpdateGCPsNeeded(Planes(lum::makeHandle(0, lum::ClassTexture))));
    EXPECT_FALSE(material.IsUpdateGCPsNeeded(Planes())) << "the clipping map starts invalid";
}

TEST_F(AMaterialTest, IDStringAccessorTable)
{
    Material material;
    ULSI_CHECK_ACCESSOR_TABLE(material, ULSI_AMATERIAL_PARAMETERS);
}

} // namespace
