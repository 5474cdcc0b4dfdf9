/*
 * Checks what the recorder notes when textures, geometries, entities and render attributes are
 * changed through their handles. A test makes an object with create, changes it with edit, which
 * opens the object, runs one call and closes it again, and then reads a recorder state for the
 * same handle. Refused calls get as much attention as accepted ones: they must return a nonzero
 * status and leave the earlier contents in place. The record is shared between tests, so the
 * fixture resets it before a test starts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "lum/lum.h"
#include "lum/recorder.h"

namespace {

using namespace lum;
namespace hi = lum::handle_internal;

// The class goes in twice: inside the invalid handle given to createInstance, and into makeHandle,
// which joins it with the new instance. The two must agree, because Entity refuses a handle whose
// class does not fit the slot.
THandle create(HandleClass tag)
{
    return makeHandle(hi::createInstance(invalidHandle(tag)), tag);
}

class LumObjects : public ::testing::Test {
protected:
    // The tests compare exact counts, such as two creations, so calls recorded by an earlier test
    // must be gone.
    void SetUp() override { recorder::reset(); }
};

// A square 2D image of one 8-bit channel.
TextureDescriptor greyImage(int size, const std::uint8_t* texels)
{
    // texels must point to size x size bytes, 16 for size 4, and stay alive until create has run,
    // because the descriptor holds only the pointer.
    TextureDescriptor descriptor;
    // Dimension 1 is 2D; the tests below use 0 for 1D and 3 for a cube, and expect 2 to be
    // refused.
    descriptor.dimension = 1;
    descriptor.channels = 1;
    descriptor.width = size;
    descriptor.height = size;
    descriptor.texels = texels;
    return descriptor;
}

// Runs one call on the object of a handle inside an edit bracket.
template <class T, class Call> int edit(THandle handle, Call call)
{
    T* object = hi::beginEditAs<T>(handle);
    // An object that could not be opened gives -1, so a test that expects 0 fails instead of
    // dereferencing null.
    const int status = object ? call(*object) : -1;
    // The bracket is closed on both paths, and before the caller reads the recorder.
    hi::endEdit(handle);
    return status;
}

TEST_F(LumObjects, TextureCreateCopiesTheTexels)
{
    const THandle texture = create(ClassTexture);
    // 2 x 2 texels of 3 channels make 12 bytes, all different, so a wrong order or a short copy
    // would show.
    std::vector<std::uint8_t> image = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    TextureDescriptor descriptor;
    descriptor.dimension = 1;
    descriptor.channels = 3;
    descriptor.width = 2;
    descriptor.height = 2;
    descriptor.texels = image.data();
    // The border colour and the flag are set so that the check covers descriptor fields beyond the
    // size.
    descriptor.borderColor[1] = 1.0f;
    descriptor.flag = 1;
    ASSERT_EQ(edit<Texture>(texture, [&](Texture& t) { return t.create(descriptor); }), 0);

    // The expected bytes are saved before the buffer is zeroed. If the texture had kept the
    // pointer instead of a copy, the comparison below would see zeros.
    const std::vector<std::uint8_t> original = image;
    for (std::uint8_t& byte : image)
        byte = 0; // the caller reuses its buffer
    const recorder::TextureState state = recorder::texture(texture);
    // Stops the test here when there are no contents, since the next lines dereference the
    // optional.
    ASSERT_TRUE(state.contents.has_value());
    EXPECT_EQ(state.contents->texels, original);
    EXPECT_EQ(state.contents->descriptor.width, 2);
    EXPECT_EQ(state.contents->descriptor.borderColor[1], 1.0f);
    EXPECT_EQ(state.contents->descriptor.flag, 1);
}

TEST_F(LumObjects, TextureSizesFollowDimensionTypeAndChannels)
{
    const THandle texture = create(ClassTexture);
    // A 1D row of float texels: height 0, width x channels floats.
    std::vector<float> row(20 * 3);
    // The 60 floats count up from 0, so a size that left out the channels or the four bytes of a
    // float would lose values that the comparison needs.
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = static_cast<float>(i);
    TextureDescriptor oneD;
    oneD.dimension = 0;
    oneD.texelType = 1;
    oneD.channels = 3;
    oneD.width = 20;
    oneD.texels = row.data();
    ASSERT_EQ(edit<Texture>(texture, [&](Texture& t) { return t.create(oneD); }), 0);
    EXPECT_EQ(recorder::texture(texture).contents->texelFloats(), row);

    // A cube takes six faces of width x height texels each.
    std::vector<std::vector<std::uint8_t>> faces(6);
    TextureDescriptor cube;
    cube.dimension = 3;
    cube.channels = 4;
    cube.width = 2;
    cube.height = 2;
    // Each face holds 2 x 2 x 4 = 16 bytes filled with its own index, so face 3 is sixteen threes
    // and swapped faces would be noticed.
    for (int side = 0; side < 6; ++side) {
        faces[side].assign(16, static_cast<std::uint8_t>(side));
        // The pointer is taken after assign has sized this face. Filling the other faces does not
        // move it, because the outer vector already has its six elements.
        cube.faces[side] = faces[side].data();
    }
    ASSERT_EQ(edit<Texture>(texture, [&](Texture& t) { return t.create(cube); }), 0);
    const recorder::TextureState state = recorder::texture(texture);
    for (int side = 0; side < 6; ++side)
        EXPECT_EQ(state.contents->faces[side], faces[side]);
    // A cube keeps its data in faces only, and the float row of the first create is gone.
    EXPECT_TRUE(state.contents->texels.empty());
    // Both creates went to the same handle, so the second adds to the list while it replaces the
    // contents.
    EXPECT_EQ(state.creations.size(), 2u);
}

TEST_F(LumObjects, UnreadableDescriptorsAreRefusedAndKeepTheContents)
{
    const THandle texture = create(ClassTexture);
    // 4 x 4 texels of one channel, the first 9 and the rest 0; this size of 16 is what the refused
    // calls must leave behind.
    std::uint8_t texels[16] = {9};
    const TextureDescriptor good = greyImage(4, texels);
    ASSERT_EQ(edit<Texture>(texture, [&](Texture& t) { return t.create(good); }), 0);

    struct Case {
        const char* what;
        // The lambdas below capture nothing, so they convert to this plain function pointer. They
        // change the descriptor in place.
        void (*spoil)(TextureDescriptor&);
    };
    // A cube reads its six face pointers, so the good texels pointer does not help it. The
    // overflowing case asks for 2^20 x 2^20 = 2^40 bytes, more than a 32-bit int can hold.
    const Case cases[] = {
        {"null texels", [](TextureDescriptor& d) { d.texels = nullptr; }},
        {"no width", [](TextureDescriptor& d) { d.width = 0; }},
        {"no height in 2D", [](TextureDescriptor& d) { d.height = 0; }},
        {"five channels", [](TextureDescriptor& d) { d.channels = 5; }},
        {"unknown texel type", [](TextureDescriptor& d) { d.texelType = 7; }},
        {"unknown dimension", [](TextureDescriptor& d) { d.dimension = 2; }},
        {"cube without faces", [](TextureDescriptor& d) { d.dimension = 3; }},
        {"overflowing size", [](TextureDescriptor& d) { d.width = d.height = 1 << 20; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for every case keeps one defect from hiding another.
        TextureDescriptor bad = good;
        c.spoil(bad);
        EXPECT_NE(edit<Texture>(texture, [&](Texture& t) { return t.create(bad); }), 0);
        EXPECT_EQ(recorder::texture(texture).contents->texels.size(), 16u);
    }
}

// A reset forgets the create calls, not what the texture holds; a refused call after it keeps the contents
// too, and an accepted one replaces them.
TEST_F(LumObjects, TheContentsOutliveTheResetOfTheirCreations)
{
    const THandle texture = create(ClassTexture);
    std::uint8_t first[4] = {1, 2, 3, 4};
    std::uint8_t second[4] = {5, 6, 7, 8};
    TextureDescriptor descriptor = greyImage(2, first);
    ASSERT_EQ(edit<Texture>(texture, [&](Texture& t) { return t.create(descriptor); }), 0);
    // Only the pointer changes, so the bytes alone tell which of the two creates the contents come
    // from.
    descriptor.texels = second;
    ASSERT_EQ(edit<Texture>(texture, [&](Texture& t) { return t.create(descriptor); }), 0);
    recorder::reset();

    recorder::TextureState state = recorder::texture(texture);
    EXPECT_TRUE(state.creations.empty());
    ASSERT_TRUE(state.contents.has_value());
    // The second create wins, and its bytes are still there although the list of creations is
    // empty.
    EXPECT_EQ(state.contents->texels, std::vector<std::uint8_t>(second, second + 4));

    TextureDescriptor refused = descriptor;
    refused.texels = nullptr;
    EXPECT_NE(edit<Texture>(texture, [&](Texture& t) { return t.create(refused); }), 0);
    state = recorder::texture(texture);
    // The refused call is listed as well, so creations counts attempts and contents holds the last
    // accepted one.
    ASSERT_EQ(state.creations.size(), 1u);
    ASSERT_TRUE(state.contents.has_value());
    EXPECT_EQ(state.contents->texels, std::vector<std::uint8_t>(second, second + 4));

    descriptor.texels = first;
    ASSERT_EQ(edit<Texture>(texture, [&](Texture& t) { return t.create(descriptor); }), 0);
    // Resetting again shows that the new contents outlive the reset too, not just those of the
    // first round.
    recorder::reset();
    state = recorder::texture(texture);
    ASSERT_TRUE(state.contents.has_value());
    EXPECT_EQ(state.contents->texels, std::vector<std::uint8_t>(first, first + 4));
}

TEST_F(LumObjects, GeometryInitStartsAfresh)
{
    const THandle geometry = create(ClassGeometry);
    const int indices[3] = {0, 1, 2};
    const Vec3f points[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const Vec2f uv[3] = {{0, 0}, {1, 0}, {0, 1}};
    // Without init even a well-formed attribute is refused, and with a status of its own.
    EXPECT_EQ(
        edit<Geometry>(geometry,
                       [&](Geometry& g) { return g.setAttribute1iv(GeometryAttributeIndices, 3, indices); }),
        recorder::StatusNotInitialized);
    const int status = edit<Geometry>(geometry, [&](Geometry& g) {
        // init has to come first, as the refusal above shows. The statuses are added up so that
        // one comparison with 0 covers all seven calls.
        int sum = g.init(GeometryTypeTriangles);
        sum += g.setAttribute1iv(GeometryAttributeIndices, 3, indices);
        sum += g.setAttribute3fv(GeometryAttributePositions, 3, points);
        sum += g.setAttribute3fv(GeometryAttributeNormals, 3, points);
        sum += g.setAttribute2fv("uv", 3, uv);
        sum += g.setAttribute3fv("tangent", 3, points);
        sum += g.setAttribute3fv("bitangent", 3, points);
        return sum;
    });
    EXPECT_EQ(status, 0);
    recorder::GeometryState state = recorder::geometry(geometry);
    EXPECT_EQ(state.indices, std::vector<int>(indices, indices + 3));
    EXPECT_EQ(state.positions[1], (Vec3f{1, 0, 0}));
    EXPECT_EQ(state.uv[2], (Vec2f{0, 1}));
    EXPECT_EQ(state.bitangents.size(), 3u);

    // Attributes of the wrong element type or unknown names are refused.
    edit<Geometry>(geometry, [&](Geometry& g) {
        // Indices take ints while positions and tangents take three floats, so the first three
        // calls fail on the type. "color" is not a known name, and the last call has a count of 3
        // but no data.
        EXPECT_NE(g.setAttribute1iv(GeometryAttributePositions, 3, indices), 0);
        EXPECT_NE(g.setAttribute3fv(GeometryAttributeIndices, 3, points), 0);
        EXPECT_NE(g.setAttribute2fv("tangent", 3, uv), 0);
        EXPECT_NE(g.setAttribute3fv("color", 3, points), 0);
        EXPECT_NE(g.setAttribute3fv("tangent", 3, nullptr), 0);
        // The checks sit inside the lambda; the 0 is there only because edit needs a status to
        // return.
        return 0;
    });

    edit<Geometry>(geometry, [&](Geometry& g) { return g.init(GeometryTypeTriangles); });
    state = recorder::geometry(geometry);
    EXPECT_TRUE(state.initialized);
    // The refused attribute before the first init did not count as one, and the second init drops
    // the attributes set after the first.
    EXPECT_EQ(state.initCount, 2);
    EXPECT_TRUE(state.indices.empty() && state.positions.empty() && state.uv.empty() &&
                state.tangents.empty());
}

TEST_F(LumObjects, EntityAttachesLiveObjectsOrInvalidHandles)
{
    const THandle entity = create(ClassEntity);
    const THandle shader = create(ClassShader);
    const THandle geometry = create(ClassGeometry);
    const THandle attributes = create(ClassRenderAttributes);
    Mat4f transform;
    // One changed element makes this matrix differ from a default one, so the comparison shows
    // that it was really stored.
    transform.m[13] = 2.0f;

    EXPECT_EQ(edit<RenderAttributes>(attributes,
                                     [](RenderAttributes& r) {
                                         // One flag is set to false and one to true, so a stored
                                         // false is checked as a value and not taken for a missing
                                         // one.
                                         return r.setAttribute1b(RenderAttributeSampleAsLight, false) +
                                                r.setAttribute1b(RenderAttributeIsLight, true);
                                     }),
              0);
    EXPECT_EQ(edit<Entity>(entity,
                           [&](Entity& e) {
                               return e.setShader(shader) + e.setGeometry(geometry) +
                                      e.setRenderAttributes(attributes) + e.setTransform(transform);
                           }),
              0);
    recorder::EntityState state = recorder::entity(entity);
    EXPECT_EQ(state.shader, shader);
    EXPECT_EQ(state.geometry, geometry);
    EXPECT_EQ(state.renderAttributes, attributes);
    EXPECT_EQ(state.transform, transform);
    const recorder::RenderAttributesState flags = recorder::renderAttributes(attributes);
    EXPECT_EQ(flags.value(RenderAttributeSampleAsLight), false);
    EXPECT_EQ(flags.value(RenderAttributeIsLight), true);

    edit<Entity>(entity, [&](Entity& e) {
        // An invalid handle of the right class is accepted and detaches the shader. A live
        // geometry is refused as a shader, and index 500 has the right class but no live object
        // behind it.
        EXPECT_EQ(e.setShader(invalidHandle(ClassShader)), 0);
        EXPECT_NE(e.setShader(geometry), 0);
        EXPECT_NE(e.setGeometry(makeHandle(500, ClassGeometry)), 0);
        return 0;
    });
    state = recorder::entity(entity);
    EXPECT_EQ(state.shader, invalidHandle(ClassShader));
    EXPECT_EQ(state.geometry, geometry);
    // Of the three setShader calls only the two accepted ones count, unlike the creations of a
    // texture, which include refused calls.
    EXPECT_EQ(state.setShaderCount, 2);
}

} // namespace
