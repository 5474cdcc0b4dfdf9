#include "UlvoLumoraShaderInterface/AImageReader.h"
#include "UlvoLumoraShaderInterface/Lock.h"
#include "UlvoLumoraShaderInterface/Texture.h"

#include "core/AShaderLibrary.h"

#include "lum/recorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;

namespace {

class MutexLock : public ulsi::ALock {
public:
    void lock() override { m_mutex.lock(); }
    void unlock() override { m_mutex.unlock(); }

private:
    std::mutex m_mutex;
};

// Every path opens as a 2 x 2 grey image; the library calls it under the texture lock only, except for the
// version identifier, which touches nothing.
class TinyImageReader : public ulsi::AImageReader {
public:
    void discardAll() override {}
    ulsi::UnicodeString imageVersionIdentifier(ulsi::UnicodeString) const override
    {
        return ulsi::UnicodeString();
    }
    int getWidth() const override { return 2; }
    int getHeight() const override { return 2; }
    int getChannels() const override { return 3; }
    pixelDataType getPixelDataType() const override { return PixelDataInt8; }
    void getPixel(int, int, float& r, float& g, float& b, float& a) override { r = g = b = a = 0.5f; }
    bool newFile(ulsi::UnicodeString) override
    {
        ++opens;
        return true;
    }
    using AImageReader::getPixel;

    int opens = 0;
};

class TextureConcurrency : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousLock = ulsi::Library::textureLock();
        ulsi::Texture::setLock(&lock);
        m_liveBefore = lum::recorder::liveCount(lum::ClassTexture);
    }
    void TearDown() override { ulsi::Texture::setLock(m_previousLock); }
    int texturesMadeHere() const { return lum::recorder::liveCount(lum::ClassTexture) - m_liveBefore; }

    MutexLock lock;
    TinyImageReader reader;

private:
    ulsi::ALock* m_previousLock = nullptr;
    int m_liveBefore = 0;
};

const wchar_t* const kPaths[] = {L"one.png", L"two.png", L"three.png"};

} // namespace

// Threads drop the last reference of a key while others ask for the same key: every request either finds
// the live texture or builds a new one, never one that is being freed.
TEST_F(TextureConcurrency, LastReleaseRacesWithLookupOfTheSameKey)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 400;
    std::atomic<int> failures{0};
    std::atomic<int> mismatches{0};

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                const wchar_t* path = kPaths[(t + round) % 3];
                ulsi::TextureRef held;
                if (ulsi::Texture::createNew(held, ulsi::TextureParameters(path, false, false), &reader) !=
                    ulsi::StatusSuccess)
                    ++failures;
                // While this thread holds the texture, the key must give the very same one.
                ulsi::TextureRef again;
                if (ulsi::Texture::createNew(again, ulsi::TextureParameters(path, false, false), &reader) !=
                    ulsi::StatusSuccess)
                    ++failures;
                if (again.handle() != held.handle()) ++mismatches;
                held.clear();
                ulsi::TextureRef copy = again;
                again.clear();
                // Usually the last reference: its release races with the other threads' lookups.
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(texturesMadeHere(), 0);
}

// References to one texture copied and dropped on several threads at once keep one count.
TEST_F(TextureConcurrency, ReferencesSharedAcrossThreadsKeepTheTextureAlive)
{
    ulsi::TextureRef original;
    ASSERT_EQ(ulsi::Texture::createNew(original, ulsi::TextureParameters(L"one.png", false, false), &reader),
              ulsi::StatusSuccess);
    const lum::THandle handle = original.handle();
    const int opensBefore = reader.opens;

    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int round = 0; round < 2000; ++round) {
                ulsi::TextureRef copy = original;
                ulsi::TextureRef second(copy);
                copy.clear();
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_TRUE(lum::recorder::texture(handle).live);
    EXPECT_EQ(reader.opens, opensBefore);
    original.clear();
    EXPECT_FALSE(lum::recorder::texture(handle).live);
    EXPECT_EQ(texturesMadeHere(), 0);
}
