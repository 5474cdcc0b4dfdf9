// The shared texture cache: a hit among many cached keys with long paths, beside a plain map lookup of the
// same paths, and creating and releasing many distinct textures, whose teardown must stay linear: the
// release of 10,000 textures beside that of 1,000, and the renderer's own destroys of as many instances,
// which no teardown can go below.

#include "UlvoLumoraShaderInterface/AImageReader.h"
#include "UlvoLumoraShaderInterface/Texture.h"

#include "core/EditBracket.h"

#include "lum/lum.h"
#include "lum/recorder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;

namespace {

constexpr int kCachedKeys = 10000;

// Every path opens as one grey texel, so the figures are the cache's, not the conversion's.
class OneTexelReader : public ulsi::AImageReader {
public:
    void discardAll() override {}
    ulsi::UnicodeString imageVersionIdentifier(ulsi::UnicodeString) const override
    {
        return ulsi::UnicodeString();
    }
    int getWidth() const override { return 1; }
    int getHeight() const override { return 1; }
    int getChannels() const override { return 3; }
    pixelDataType getPixelDataType() const override { return PixelDataInt8; }
    void getPixel(int, int, float& r, float& g, float& b, float& a) override { r = g = b = a = 0.5f; }
    bool newFile(ulsi::UnicodeString) override { return true; }
    using AImageReader::getPixel;
};

// Paths as hosts have them: long shared prefixes, the difference near the end.
std::wstring longPath(int index)
{
    wchar_t name[64];
    std::swprintf(name, 64, L"texture_%05d_diffuse.png", index);
    return L"D:/Projects/ArchitecturalVisualisation/SharedAssets/Materials/Textures/Surfaces/Wood/Oak/"
           L"HighResolution/" +
           std::wstring(name);
}

std::vector<std::wstring> longPaths(int count)
{
    std::vector<std::wstring> paths;
    paths.reserve(count);
    for (int i = 0; i < count; ++i)
        paths.push_back(longPath(i));
    return paths;
}

OneTexelReader& reader()
{
    static OneTexelReader instance;
    return instance;
}

// Last key first: a release that searched the cache from its first entry would be quadratic here.
void releaseLastKeyFirst(std::vector<ulsi::TextureRef>& refs)
{
    for (auto ref = refs.rbegin(); ref != refs.rend(); ++ref)
        ref->clear();
}

// A texture instance as the cache makes one: one grey texel, as the reader above gives every texture.
lum::THandle makeOneTexelTexture()
{
    static const unsigned char texel[3] = {128, 128, 128};
    lum::TextureDescriptor descriptor;
    descriptor.dimension = 1;
    descriptor.channels = 3;
    descriptor.width = 1;
    descriptor.height = 1;
    descriptor.texels = texel;
    const lum::THandle handle =
        lum::makeHandle(lum::handle_internal::createInstance(lum::invalidHandle(lum::ClassTexture)),
                        lum::ClassTexture);
    ulsi::EditBracket<lum::Texture> edit(handle);
    if (edit) edit->create(descriptor);
    return handle;
}

// A teardown comes long after the textures were made: what they hold has left the processor's caches. At
// every size alike, so that 1,000 textures still lying in the last-level cache after they were made do not
// pass for a teardown that grows faster than its size.
void evictCaches()
{
    static std::vector<unsigned char> sweep(64u << 20);
    for (std::size_t i = 0; i < sweep.size(); i += 64)
        ++sweep[i];
    benchmark::DoNotOptimize(sweep.data());
}

// The stand-in keeps the records of its last destroyed objects and forgets the oldest one on each destroy
// beyond them. A host that has run for a while is past that bound; so is every teardown measured here,
// at each size alike, so that the bound is not mistaken for a cost of the teardown's size.
void forgetRendererHistoryButFillItsDestroyedRecords()
{
    lum::recorder::reset();
    for (std::size_t i = 0; i < lum::recorder::kDestroyedRecordsKept; ++i)
        lum::handle_internal::destroy(makeOneTexelTexture());
}

void BM_CacheHit(benchmark::State& state)
{
    const std::vector<std::wstring> paths = longPaths(kCachedKeys);
    std::vector<ulsi::TextureRef> cached(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i)
        ulsi::Texture::createNew(cached[i], ulsi::TextureParameters(paths[i].c_str(), false, false),
                                 &reader());
    std::vector<ulsi::TextureParameters> keys;
    keys.reserve(paths.size());
    for (const std::wstring& path : paths)
        keys.emplace_back(path.c_str(), false, false);
    lum::recorder::reset(); // the stand-in logs every call: memory stays flat

    ulsi::TextureRef ref;
    std::size_t next = 0;
    for (auto _ : state) {
        ulsi::Texture::createNew(ref, keys[next], &reader());
        benchmark::DoNotOptimize(ref.handle());
        next = (next + 7919) % keys.size();
    }
    state.counters["cached"] = static_cast<double>(kCachedKeys);
}
BENCHMARK(BM_CacheHit);

// The floor: the same paths in a plain ordered map of wide strings.
void BM_MapLookupFloor(benchmark::State& state)
{
    const std::vector<std::wstring> paths = longPaths(kCachedKeys);
    std::map<std::wstring, int> map;
    for (int i = 0; i < kCachedKeys; ++i)
        map.emplace(paths[i], i);

    std::size_t next = 0;
    for (auto _ : state) {
        const auto found = map.find(paths[next]);
        benchmark::DoNotOptimize(found->second);
        next = (next + 7919) % paths.size();
    }
}
BENCHMARK(BM_MapLookupFloor);

// The cache's own key order on the same keys: what a hit costs before locking and counting.
void BM_KeyMapLookup(benchmark::State& state)
{
    const std::vector<std::wstring> paths = longPaths(kCachedKeys);
    std::map<ulsi::TextureParameters, int> map;
    std::vector<ulsi::TextureParameters> keys;
    keys.reserve(paths.size());
    for (int i = 0; i < kCachedKeys; ++i) {
        keys.emplace_back(paths[i].c_str(), false, false);
        map.emplace(keys.back(), i);
    }

    std::size_t next = 0;
    for (auto _ : state) {
        const auto found = map.find(keys[next]);
        benchmark::DoNotOptimize(found->second);
        next = (next + 7919) % keys.size();
    }
}
BENCHMARK(BM_KeyMapLookup);

// Build n distinct textures and release them all; the time per texture should grow only with log n.
void BM_CreateAndRelease(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<std::wstring> paths = longPaths(n);
    std::vector<ulsi::TextureRef> refs(n);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            ulsi::Texture::createNew(refs[i], ulsi::TextureParameters(paths[i].c_str(), false, false),
                                     &reader());
        releaseLastKeyFirst(refs);
        state.PauseTiming();
        lum::recorder::reset(); // the stand-in logs every call: memory stays flat
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CreateAndRelease)->RangeMultiplier(2)->Range(1250, 10000)->Complexity(benchmark::oNLogN);

// The teardown alone: each release leaves the cache and destroys its renderer instance.
void BM_Release(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<std::wstring> paths = longPaths(n);
    std::vector<ulsi::TextureRef> refs(n);
    for (auto _ : state) {
        state.PauseTiming();
        forgetRendererHistoryButFillItsDestroyedRecords();
        for (int i = 0; i < n; ++i)
            ulsi::Texture::createNew(refs[i], ulsi::TextureParameters(paths[i].c_str(), false, false),
                                     &reader());
        evictCaches();
        state.ResumeTiming();
        releaseLastKeyFirst(refs);
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Release)->Arg(1000)->Arg(10000);

// The renderer's part of the same teardown: n texture instances, made as the cache makes them, destroyed in
// the same order.
void BM_RendererDestroyFloor(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<lum::THandle> handles(n);
    for (auto _ : state) {
        state.PauseTiming();
        forgetRendererHistoryButFillItsDestroyedRecords();
        for (lum::THandle& handle : handles)
            handle = makeOneTexelTexture();
        evictCaches();
        state.ResumeTiming();
        for (auto handle = handles.rbegin(); handle != handles.rend(); ++handle)
            lum::handle_internal::destroy(*handle);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RendererDestroyFloor)->Arg(1000)->Arg(10000);

} // namespace
