/*
 * Checks the reference-counted texture cache behind ulsi::Texture::createNew against a recording
 * renderer and an in-memory image reader. Each test asks for textures by key, then compares
 * handles, recorded creations and live counts to see whether a texture was shared, rebuilt or
 * released. The fixture installs an observed lock and a known linearization setting, which are
 * global to the library, and puts the old values back afterwards. The reader holds a pointer to
 * that lock and counts calls made in the wrong lock state, so locking rules are checked at the end
 * of every fixture test, whatever its own subject.
 */
#include "UlvoLumoraShaderInterface/AImageReader.h"
#include "UlvoLumoraShaderInterface/Lock.h"
#include "UlvoLumoraShaderInterface/Texture.h"

#include "core/AShaderLibrary.h"

#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;

namespace {

// A host lock that is not recursive and tells whether it is held; taking it again on the holding thread is
// recorded (and let through, so that a fault shows as a failure instead of a hang).
class ObservedLock : public ulsi::ALock {
public:
    // A nested call returns before touching the mutex, because locking a std::mutex again on the
    // thread that holds it is undefined behaviour. Only outermost acquisitions count in locks.
    void lock() override
    {
        if (m_owner == std::this_thread::get_id()) {
            ++reentries;
            return;
        }
        m_mutex.lock();
        // Set only once the mutex is held, so the id names the thread that really owns it.
        m_owner = std::this_thread::get_id();
        ++locks;
    }
    void unlock() override
    {
        // Swallows one unlock for each nested lock, so the calls stay paired. For lock, lock,
        // unlock, unlock, reentries is 1: the first unlock raises m_releasedReentries to 1 and
        // returns, the second releases the mutex.
        if (reentries > m_releasedReentries) {
            ++m_releasedReentries;
            return;
        }
        // The owner is cleared while the mutex is still held; done afterwards, it could wipe the
        // id just written by the next thread to get the lock.
        m_owner = std::thread::id();
        m_mutex.unlock();
    }
    bool held() const { return m_owner == std::this_thread::get_id(); }

    int locks = 0;
    int reentries = 0;

private:
    std::mutex m_mutex;
    std::thread::id m_owner;
    int m_releasedReentries = 0;
};

struct TestImage {
    int width = 0;
    int height = 0;
    ulsi::AImageReader::pixelDataType type = ulsi::AImageReader::PixelDataInt8;
};

// Images by path; pixel (x, y) has red x/255, green y/255, blue 1/255 and alpha 1, so 8-bit texels read back
// as their coordinates.
class TestImageReader : public ulsi::AImageReader {
public:
    // A null lock switches off both lock checks, which a test that runs without a lock needs.
    explicit TestImageReader(const ObservedLock* lock = nullptr) : m_lock(lock) {}

    // Adding a path again replaces its image, so a test can change the size behind an unchanged
    // key.
    void add(const wchar_t* path, TestImage image) { m_images[path] = image; }
    void setVersion(const wchar_t* path, const wchar_t* version) { m_versions[path] = version; }

    // Counts the call and drops the open image back to 0 x 0, which lets tests check whether an
    // opened image was given up.
    void discardAll() override
    {
        ++discards;
        m_open = TestImage();
    }
    // A path without a set version yields an empty identifier, even if an image exists for it. The
    // method is const, hence the mutable counter.
    ulsi::UnicodeString imageVersionIdentifier(ulsi::UnicodeString path) const override
    {
        if (m_lock != nullptr && m_lock->held()) ++versionQueriesUnderLock;
        const auto found = m_versions.find(path.w_str());
        return found != m_versions.end() ? ulsi::UnicodeString(found->second.c_str()) : ulsi::UnicodeString();
    }
    int getWidth() const override { return m_open.width; }
    int getHeight() const override { return m_open.height; }
    int getChannels() const override { return 4; }
    pixelDataType getPixelDataType() const override { return m_open.type; }
    // Computes the colour from the coordinates alone, without a range check and whatever the pixel
    // type of the image. Reads without the lock are counted rather than refused, so the texture is
    // still made and the fixture reports the fault.
    void getPixel(int x, int y, float& r, float& g, float& b, float& a) override
    {
        if (m_lock != nullptr && !m_lock->held()) ++readsOutsideLock;
        r = static_cast<float>(x) / 255.0f;
        g = static_cast<float>(y) / 255.0f;
        b = 1.0f / 255.0f;
        a = 1.0f;
    }
    bool newFile(ulsi::UnicodeString path) override
    {
        // Counted before the lookup, so failed attempts show up in opens as well. A failure leaves
        // the previously opened image in place.
        ++opens;
        const auto found = m_images.find(path.w_str());
        if (found == m_images.end()) return false;
        m_open = found->second;
        return true;
    }
    using AImageReader::getPixel;

    int opens = 0;
    int discards = 0;
    int readsOutsideLock = 0;
    mutable int versionQueriesUnderLock = 0;

private:
    const ObservedLock* m_lock;
    std::map<std::wstring, TestImage> m_images;
    std::map<std::wstring, std::wstring> m_versions;
    TestImage m_open;
};

// Takes the most recent creation recorded for the handle. A handle without any gives a default
// descriptor, so a comparison fails instead of reading from an empty list.
lum::TextureDescriptor descriptorOf(const ulsi::TextureRef& ref)
{
    const lum::recorder::TextureState state = lum::recorder::texture(ref.handle());
    return state.creations.empty() ? lum::TextureDescriptor() : state.creations.back().descriptor;
}

bool live(lum::THandle handle)
{
    return lum::recorder::texture(handle).live;
}

// Saves the library-wide settings, replaces them for one test and restores them. References local
// to a test body are destroyed before TearDown runs, so their releases still go through the
// observed lock.
class TextureCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousLock = ulsi::Library::textureLock();
        m_previousLinearization = ulsi::Library::textureLinearization();
        ulsi::Texture::setLock(&lock);
        ulsi::Texture::setLinearization(true);
        // The sizes differ so that mix-ups show: a.png is not square, and cross.png at 3 x 4 has
        // the 3:4 ratio of a vertical cross with faces of 1 x 1.
        reader.add(L"a.png", TestImage{4, 2});
        reader.add(L"b.png", TestImage{3, 3});
        reader.add(L"float.exr", TestImage{2, 2, ulsi::AImageReader::PixelDataFloat32});
        reader.add(L"cross.png", TestImage{3, 4});
        // Taken as a baseline, so textures that were alive before the test do not count in
        // texturesMadeHere.
        m_liveTexturesBefore = lum::recorder::liveCount(lum::ClassTexture);
    }
    void TearDown() override
    {
        EXPECT_EQ(lock.reentries, 0);
        EXPECT_EQ(reader.readsOutsideLock, 0);
        EXPECT_EQ(reader.versionQueriesUnderLock, 0);
        // The installed pointer refers to a member of this fixture, so it has to be replaced
        // before the fixture is destroyed.
        ulsi::Texture::setLock(m_previousLock);
        ulsi::Texture::setLinearization(m_previousLinearization);
    }
    int texturesMadeHere() const
    {
        return lum::recorder::liveCount(lum::ClassTexture) - m_liveTexturesBefore;
    }

    // Declared before the reader, which is initialized with its address.
    ObservedLock lock;
    TestImageReader reader{&lock};

private:
    ulsi::ALock* m_previousLock = nullptr;
    bool m_previousLinearization = false;
    int m_liveTexturesBefore = 0;
};

} // namespace

TEST_F(TextureCache, SharedKeyReusesTextureUntilLastReferenceGoes)
{
    ulsi::TextureRef first;
    ulsi::TextureRef second;
    ASSERT_EQ(ulsi::Texture::createNew(first, ulsi::TextureParameters(L"a.png", false, false), &reader),
              ulsi::StatusSuccess);
    ASSERT_EQ(ulsi::Texture::createNew(second, ulsi::TextureParameters(L"a.png", false, false), &reader),
              ulsi::StatusSuccess);
    EXPECT_EQ(first.handle(), second.handle());
    // The second request is served from the cache, without opening the file or creating anything
    // at the renderer.
    EXPECT_EQ(reader.opens, 1);
    EXPECT_EQ(lum::recorder::texture(first.handle()).creations.size(), 1u);
    EXPECT_EQ(texturesMadeHere(), 1);

    // Kept as a plain value, because the handle must still be checked after both references have
    // let go of it.
    const lum::THandle shared = first.handle();
    first.clear();
    EXPECT_TRUE(live(shared));
    second.clear();
    EXPECT_FALSE(live(shared));
    EXPECT_EQ(texturesMadeHere(), 0);

    // Gone from the cache: the image is read again into a new texture.
    ulsi::TextureRef again;
    ASSERT_EQ(ulsi::Texture::createNew(again, ulsi::TextureParameters(L"a.png", false, false), &reader),
              ulsi::StatusSuccess);
    EXPECT_EQ(reader.opens, 2);
    EXPECT_NE(again.handle(), shared);
}

TEST_F(TextureCache, DistinctOptionsMakeDistinctTextures)
{
    ulsi::TextureParameters plain(L"a.png", false, false);
    ulsi::TextureParameters inverted(L"a.png", true, false);
    ulsi::TextureRef a, b;
    ASSERT_EQ(ulsi::Texture::createNew(a, plain, &reader), ulsi::StatusSuccess);
    ASSERT_EQ(ulsi::Texture::createNew(b, inverted, &reader), ulsi::StatusSuccess);
    EXPECT_NE(a.handle(), b.handle());
    EXPECT_EQ(texturesMadeHere(), 2);
}

TEST_F(TextureCache, LinearizationSwitchOffMergesLinearizeVariants)
{
    // The two keys differ in the linearize flag alone. With the switch on they give two textures;
    // with it off the flag has no effect, and both requests end at one texture with texel type 0.
    ulsi::TextureParameters linear(L"a.png", false, false);
    linear.linearize = true;
    ulsi::TextureParameters stored(L"a.png", false, false);
    stored.linearize = false;

    struct Case {
        bool switchOn;
        bool shared;
        int texelTypeOfLinear; // 2: the renderer linearizes 8-bit colour
    };
    for (const Case& c : {Case{true, false, 2}, Case{false, true, 0}}) {
        SCOPED_TRACE(c.switchOn);
        ulsi::Texture::setLinearization(c.switchOn);
        // Scoped to the loop body, so both textures are released before the next case flips the
        // switch and asks for the same keys.
        ulsi::TextureRef a, b;
        ASSERT_EQ(ulsi::Texture::createNew(a, linear, &reader), ulsi::StatusSuccess);
        ASSERT_EQ(ulsi::Texture::createNew(b, stored, &reader), ulsi::StatusSuccess);
        EXPECT_EQ(a.handle() == b.handle(), c.shared);
        EXPECT_EQ(descriptorOf(a).texelType, c.texelTypeOfLinear);
    }
}

TEST_F(TextureCache, ChangedFileVersionMakesNewTextureAndOldOneStays)
{
    // The path and options stay the same throughout; only the identifier from the reader changes,
    // so it must take part in the cache lookup. The reference named old still owns its texture,
    // which therefore has to survive the second request.
    reader.setVersion(L"a.png", L"0000000000000001-0000000000000001");
    ulsi::TextureRef old;
    ASSERT_EQ(ulsi::Texture::createNew(old, ulsi::TextureParameters(L"a.png", false, false), &reader),
              ulsi::StatusSuccess);
    reader.setVersion(L"a.png", L"0000000000000001-0000000000000002");
    ulsi::TextureRef fresh;
    ASSERT_EQ(ulsi::Texture::createNew(fresh, ulsi::TextureParameters(L"a.png", false, false), &reader),
              ulsi::StatusSuccess);
    EXPECT_NE(old.handle(), fresh.handle());
    EXPECT_EQ(reader.opens, 2);
    EXPECT_TRUE(live(old.handle()));
}

TEST_F(TextureCache, EmptyReferenceHasInvalidHandleAndNoSize)
{
    const ulsi::TextureRef empty;
    EXPECT_FALSE(empty.valid());
    EXPECT_EQ(empty.handle(), -6);
    EXPECT_EQ(empty.const_handle(), -6);
    EXPECT_EQ(empty.getWidth(), -1);
    EXPECT_EQ(empty.getHeight(), -1);
}

TEST_F(TextureCache, DescriptorFieldsOfEachKeyKind)
{
    // The pattern repeats every 251 bytes, which is not a multiple of the 3-byte texel, so a row
    // shifted by a texel or reversed would not compare equal.
    std::vector<unsigned char> rowBytes(1024 * 3);
    for (std::size_t i = 0; i < rowBytes.size(); ++i)
        rowBytes[i] = static_cast<unsigned char>(i % 251);
    ulsi::TextureParameters row{ulsi::texture1DData(1024, 3, rowBytes.data())};
    ulsi::TextureParameters image(L"a.png", false, false);
    image.repeatU = 2;
    image.repeatV = 7; // not a wrap mode
    image.filter = 1;
    image.descriptorFlag = true;
    // A cube ignores both settings made here: the table expects wrap mode 1 in both directions and
    // mipmaps 1, whereas the 2D image with the same repeatU and filter expects wrapU 2 and mipmaps
    // 0.
    ulsi::TextureParameters cube(L"cross.png", false, true);
    cube.repeatU = 2;
    cube.filter = 1;
    ulsi::TextureParameters lastMode(L"a.png", false, false);
    lastMode.repeatU = 5; // the last wrap mode
    lastMode.repeatV = 6; // one past it

    struct Case {
        const char* name;
        const ulsi::TextureParameters* key;
        int dimension, channels, mipmaps, wrapU, wrapV, width, height, flag;
        int recordWidth, recordHeight;
    };
    // Wrap values beyond 5 become 0, as 7 and 6 do below. The texel row has height 0 in the
    // descriptor but 1 in the record, which is what getHeight returns.
    const Case cases[] = {
        {"texel row", &row, 0, 3, 1, 1, 0, 1024, 0, 0, 1024, 1},
        {"2D image", &image, 1, 3, 0, 2, 0, 4, 2, 1, 4, 2},
        {"last wrap mode", &lastMode, 1, 3, 1, 5, 0, 4, 2, 0, 4, 2},
        // The face size goes to the renderer, the image size to the record.
        {"cube", &cube, 3, 3, 1, 1, 1, 1, 1, 0, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ulsi::TextureRef ref;
        ASSERT_EQ(ulsi::Texture::createNew(ref, *c.key, &reader), ulsi::StatusSuccess);
        const lum::TextureDescriptor d = descriptorOf(ref);
        EXPECT_EQ(d.dimension, c.dimension);
        EXPECT_EQ(d.channels, c.channels);
        EXPECT_EQ(d.mipmaps, c.mipmaps);
        EXPECT_EQ(d.wrapU, c.wrapU);
        EXPECT_EQ(d.wrapV, c.wrapV);
        EXPECT_EQ(d.reserved1, 1);
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        EXPECT_EQ(d.reserved2, 0);
        EXPECT_EQ(d.flag, c.flag);
        EXPECT_EQ(ref.getWidth(), c.recordWidth);
        EXPECT_EQ(ref.getHeight(), c.recordHeight);
    }
    // The texel row reaches the renderer as it stands; the 2D image bottom row first.
    ulsi::TextureRef rowRef;
    // The reference of the loop is gone by now, so this request creates the row anew, and its
    // texels are those of the last creation.
    ASSERT_EQ(ulsi::Texture::createNew(rowRef, row, &reader), ulsi::StatusSuccess);
    EXPECT_EQ(lum::recorder::texture(rowRef.handle()).creations.back().texels, rowBytes);
    ulsi::TextureRef imageRef;
    ASSERT_EQ(ulsi::Texture::createNew(imageRef, image, &reader), ulsi::StatusSuccess);
    const std::vector<std::uint8_t> texels =
        lum::recorder::texture(imageRef.handle()).creations.back().texels;
    // 4 x 2 texels with 3 channels make 24 bytes. Green holds y, so byte 1 being 1 shows that row
    // y = 1 comes first, and byte 4 * 3 + 1 = 13 belongs to the second stored row, y = 0.
    ASSERT_EQ(texels.size(), 4u * 2u * 3u);
    EXPECT_EQ(texels[1], 1); // green of row 1
    EXPECT_EQ(texels[4 * 3 + 1], 0);
}

TEST_F(TextureCache, BorderColourIsInvertedWithTheImage)
{
    struct Case {
        bool invert;
        ulsi::TextureParameters::color4 border;
        float expected[4];
    };
    // Inversion is 1 - c with a lower bound of 0: 0.25 gives 0.75, 1.5 gives -0.5 and so 0, and -1
    // gives 2, as there is no upper bound. These values are exact in binary, so comparing with
    // EXPECT_EQ is sound.
    const Case cases[] = {
        {false, {0.25f, 1.5f, -1.0f, 0.5f}, {0.25f, 1.5f, -1.0f, 0.5f}},
        // Channels above 1 invert to 0, not below; alpha stays.
        {true, {0.25f, 1.5f, -1.0f, 0.5f}, {0.75f, 0.0f, 2.0f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.invert);
        ulsi::TextureParameters key(L"a.png", c.invert, false);
        key.repeatU = 2;
        key.borderColor = c.border;
        ulsi::TextureRef ref;
        ASSERT_EQ(ulsi::Texture::createNew(ref, key, &reader), ulsi::StatusSuccess);
        const lum::TextureDescriptor d = descriptorOf(ref);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(d.borderColor[i], c.expected[i]) << "channel " << i;
    }
}

TEST_F(TextureCache, UnreadableImageFailsAndReleasesWhatTheReferenceHeld)
{
    ulsi::TextureRef ref;
    ASSERT_EQ(ulsi::Texture::createNew(ref, ulsi::TextureParameters(L"a.png", false, false), &reader),
              ulsi::StatusSuccess);
    const lum::THandle before = ref.handle();
    const int discardsBefore = reader.discards;

    // The reference is emptied even though the request fails, which drops the last hold on the
    // a.png texture.
    EXPECT_EQ(ulsi::Texture::createNew(ref, ulsi::TextureParameters(L"missing.png", false, false), &reader),
              ulsi::StatusTextureFailed);
    EXPECT_FALSE(ref.valid());
    EXPECT_FALSE(live(before));
    // No image was opened, so there is nothing to discard.
    EXPECT_EQ(reader.discards, discardsBefore);
    // Nothing was cached for the key: the next request tries the file again.
    EXPECT_EQ(ulsi::Texture::createNew(ref, ulsi::TextureParameters(L"missing.png", false, false), &reader),
              ulsi::StatusTextureFailed);
    // One open for a.png and one for each of the two failed requests.
    EXPECT_EQ(reader.opens, 3);
    EXPECT_EQ(texturesMadeHere(), 0);
}

TEST_F(TextureCache, ImageSizeThatCannotBeHeldFailsTheTexture)
{
    // INT_MAX x INT_MAX with 4 channels is (2^32 - 2)^2 samples, just under 2^64. Float samples of
    // 4 bytes push the byte count past it, so a size check made on a wrapped 64-bit product could
    // miss this case.
    const TestImage sizes[] = {{0, 4},
                               {4, 0},
                               {-3, 4},
                               {INT_MAX, INT_MAX},
                               {INT_MAX, INT_MAX, ulsi::AImageReader::PixelDataFloat32}};
    for (const TestImage& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        reader.add(L"odd.png", size);
        for (bool cube : {false, true}) {
            ulsi::TextureParameters key(L"odd.png", false, cube);
            key.channels = 4;
            ulsi::TextureRef ref;
            const int discardsBefore = reader.discards;
            EXPECT_EQ(ulsi::Texture::createNew(ref, key, &reader), ulsi::StatusTextureFailed);
            EXPECT_FALSE(ref.valid());
            // Here the file does open, so the failure path must discard it exactly once. The count
            // also shows that each attempt reached the reader, although the key equals that of an
            // earlier failure.
            EXPECT_EQ(reader.discards, discardsBefore + 1);
        }
    }
    EXPECT_EQ(texturesMadeHere(), 0);
}

TEST_F(TextureCache, VersionIsAskedOutsideTheLockAndTheImageReadUnderIt)
{
    // The reader counts violations; the fixture checks them.
    ulsi::TextureRef ref;
    ASSERT_EQ(ulsi::Texture::createNew(ref, ulsi::TextureParameters(L"b.png", false, false), &reader),
              ulsi::StatusSuccess);
    // Without this the test could pass with a createNew that never locks, at least as far as the
    // version query is concerned.
    EXPECT_GE(lock.locks, 1);
    EXPECT_FALSE(lock.held());
}

TEST_F(TextureCache, ReplacingTheLastReferenceDoesNotTakeTheLockTwice)
{
    ulsi::TextureRef ref;
    ASSERT_EQ(ulsi::Texture::createNew(ref, ulsi::TextureParameters(L"a.png", false, false), &reader),
              ulsi::StatusSuccess);
    const lum::THandle first = ref.handle();
    // The only reference moves to another texture: the first one's release needs the lock too.
    ASSERT_EQ(ulsi::Texture::createNew(ref, ulsi::TextureParameters(L"b.png", false, false), &reader),
              ulsi::StatusSuccess);
    // The replaced texture is destroyed although its release happens inside a request that itself
    // uses the lock. The failing request below covers the same release on the error path.
    EXPECT_FALSE(live(first));
    ASSERT_EQ(ulsi::Texture::createNew(ref, ulsi::TextureParameters(L"missing.png", false, false), &reader),
              ulsi::StatusTextureFailed);
    EXPECT_EQ(texturesMadeHere(), 0);
    // Fixture: no re-entry.
}

TEST_F(TextureCache, MissingLockFallsBackToNoLocking)
{
    ulsi::Texture::setLock(nullptr);
    // The fixture's reader would count every pixel read here as one outside the lock and fail in
    // TearDown, so this one is built without a lock.
    TestImageReader unlockedReader;
    unlockedReader.add(L"a.png", TestImage{4, 2});
    ulsi::TextureRef ref;
    ASSERT_EQ(ulsi::Texture::createNew(ref, ulsi::TextureParameters(L"a.png", false, false), &unlockedReader),
              ulsi::StatusSuccess);
    ulsi::TextureRef shared = ref;
    ref.clear();
    shared.clear();
    EXPECT_EQ(texturesMadeHere(), 0);
    // Creating, copying and clearing all ran without the lock that SetUp had installed.
    EXPECT_EQ(lock.locks, 0);
}

TEST_F(TextureCache, MissingReaderReadsTheTestImage)
{
    ulsi::TextureRef ref;
    // The path names no existing image; without a reader a 512 x 512 picture stands in for
    // whatever was asked.
    ASSERT_EQ(ulsi::Texture::createNew(ref, ulsi::TextureParameters(L"anything", false, false), nullptr),
              ulsi::StatusSuccess);
    EXPECT_EQ(ref.getWidth(), 512);
    EXPECT_EQ(ref.getHeight(), 512);
}

TEST_F(TextureCache, UncachedTextureLivesWithItsReferences)
{
    // The raw pointer is owned by no reference yet; the first TextureRef takes it over. The handle
    // is copied out because the pointer dangles once the last reference has gone.
    ulsi::Texture* texture = ulsi::Texture::createUncachedHandle();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getWidth(), -1);
    EXPECT_EQ(texture->getHeight(), -1);
    const lum::THandle handle = texture->const_handle();
    EXPECT_TRUE(lum::handle_internal::isValid(handle));
    EXPECT_EQ(lum::handleClass(handle), lum::ClassTexture);
    {
        ulsi::TextureRef ref(texture);
        ulsi::TextureRef copy(ref);
        copy = copy; // counted before dropped: harmless
        // Leaves copy as the only owner, so the texture must live until the closing brace.
        ref = ulsi::TextureRef();
        EXPECT_TRUE(live(handle));
    }
    EXPECT_FALSE(live(handle));
    EXPECT_EQ(lock.locks, 0); // outside the cache, no lock
}

TEST_F(TextureCache, UnrefNoDeleteNeverDestroys)
{
    ulsi::Texture* texture = ulsi::Texture::createUncachedHandle();
    const lum::THandle handle = texture->const_handle();
    // The pair brings the count back to where it started without destroying the texture. The owner
    // below then proves the count is right: with one reference left over, clear would not destroy
    // it.
    texture->ref();
    texture->unrefNoDelete();
    EXPECT_TRUE(live(handle));
    ulsi::TextureRef owner(texture);
    owner.clear();
    EXPECT_FALSE(live(handle));
}
