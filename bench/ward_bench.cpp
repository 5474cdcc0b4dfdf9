// Cost per material of the Ward material's main road: filling it from an asset, its first update (shader
// generation and compile) and a later update, with a connected bitmap and with a procedural noise; and many
// materials sharing one graph. Floors in the same run: the renderer's own check of the Ward text (what every
// compile costs at least) and a plain map lookup.

#include "BenchSupport.h"
#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/ShaderFactory.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"
#include "UlvoLumoraShaderInterface/WardKinds.h"
#include "UlvoLumoraShaderInterface/WardMaterial.h"
#include "UniformReplay.h"
#include "core/AShaderLibrary.h"

#include "Ulvo/Marl/IAssetAdapter.h"
#include "Ulvo/Objects.h"
#include "halvard/units.h"
#include "lum/lum.h"
#include "lum/recorder.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;

namespace {

// The smallest asset a host could hand over: a type, colours, a bitmap path and connections.
class BenchAsset : public Ulvo::Marl::IAssetAdapter {
public:
    explicit BenchAsset(std::string typeName) : m_typeName(std::move(typeName)) {}

    BenchAsset& color(const char* name, lum::Vec4f value)
    {
        m_colors[name] = value;
        return *this;
    }
    BenchAsset& bitmapPath(const wchar_t* path)
    {
        m_bitmapPath = path;
        return *this;
    }
    BenchAsset& connect(const char* name, std::shared_ptr<BenchAsset> child)
    {
        m_connections[name] = std::move(child);
        return *this;
    }

    bool hasProperty(const char* name) const override
    {
        return m_colors.count(name) != 0 || m_connections.count(name) != 0;
    }
    bool getBool(const char*, bool&) const override { return false; }
    bool getInt(const char*, int&) const override { return false; }
    bool getIntArray(const char*, Ulvo::Objects::_ArrayList<int>&) const override { return false; }
    bool getFloat(const char*, float&) const override { return false; }
    bool getFloatArray(const char*, Ulvo::Objects::_ArrayList<float>&) const override { return false; }
    bool getVec3(const char*, lum::Vec3f&) const override { return false; }
    bool getColor(const char* name, lum::Vec4f& value, bool) const override
    {
        const auto found = m_colors.find(name);
        if (found == m_colors.end()) return false;
        value = found->second;
        return true;
    }
    bool getColorArray(const char*, Ulvo::Objects::_ArrayList<lum::Vec4f>&, bool) const override
    {
        return false;
    }
    bool getFloatWithUnit(const char*, float&, int&) const override { return false; }
    bool getString(const char*, Ulvo::Objects::KString&) const override { return false; }
    bool getBitmapPath(Ulvo::Kivo::ETextureResolution, Ulvo::Objects::KString& path) const override
    {
        if (m_bitmapPath.empty()) return false;
        path.Set(m_bitmapPath.c_str());
        return true;
    }
    bool getConnectedAsset(const char* name, Ulvo::Marl::IAssetAdapter*& connected, int index) const override
    {
        const auto found = m_connections.find(name);
        if (found == m_connections.end() || index != 0) return false;
        connected = new View(found->second);
        return true;
    }
    bool getTypeName(Ulvo::Objects::KStringA& typeName) const override
    {
        typeName.Set(m_typeName.c_str());
        return true;
    }

private:
    // What getConnectedAsset hands out: the caller deletes the view, the child stays shared.
    class View : public Ulvo::Marl::IAssetAdapter {
    public:
        explicit View(std::shared_ptr<BenchAsset> child) : m_child(std::move(child)) {}
        bool hasProperty(const char* n) const override { return m_child->hasProperty(n); }
        bool getBool(const char* n, bool& v) const override { return m_child->getBool(n, v); }
        bool getInt(const char* n, int& v) const override { return m_child->getInt(n, v); }
        bool getIntArray(const char* n, Ulvo::Objects::_ArrayList<int>& v) const override
        {
            return m_child->getIntArray(n, v);
        }
        bool getFloat(const char* n, float& v) const override { return m_child->getFloat(n, v); }
        bool getFloatArray(const char* n, Ulvo::Objects::_ArrayList<float>& v) const override
        {
            return m_child->getFloatArray(n, v);
        }
        bool getVec3(const char* n, lum::Vec3f& v) const override { return m_child->getVec3(n, v); }
        bool getColor(const char* n, lum::Vec4f& v, bool t) const override
        {
            return m_child->getColor(n, v, t);
        }
        bool getColorArray(const char* n, Ulvo::Objects::_ArrayList<lum::Vec4f>& v, bool t) const override
        {
            return m_child->getColorArray(n, v, t);
        }
        bool getFloatWithUnit(const char* n, float& v, int& u) const override
        {
            return m_child->getFloatWithUnit(n, v, u);
        }
        bool getString(const char* n, Ulvo::Objects::KString& v) const override
        {
            return m_child->getString(n, v);
        }
        bool getBitmapPath(Ulvo::Kivo::ETextureResolution r, Ulvo::Objects::KString& p) const override
        {
            return m_child->getBitmapPath(r, p);
        }
        bool getConnectedAsset(const char* n, Ulvo::Marl::IAssetAdapter*& c, int i) const override
        {
            return m_child->getConnectedAsset(n, c, i);
        }
        bool getTypeName(Ulvo::Objects::KStringA& t) const override { return m_child->getTypeName(t); }

    private:
        std::shared_ptr<BenchAsset> m_child;
    };

    std::string m_typeName;
    std::map<std::string, lum::Vec4f> m_colors;
    std::wstring m_bitmapPath;
    std::map<std::string, std::shared_ptr<BenchAsset>> m_connections;
};

// What is measured: the Ward base filled from its own property names, and the two kinds of the typical host
// request, each with what the host connects to its colour.
enum class Subject { WardBitmap, WardNoise, HardwoodBitmap, GenericNoise };

std::shared_ptr<BenchAsset> bitmapChild()
{
    return std::make_shared<BenchAsset>(BenchAsset("UnifiedBitmap").bitmapPath(L"oak_diffuse.png"));
}

std::shared_ptr<BenchAsset> noiseChild()
{
    return std::make_shared<BenchAsset>(BenchAsset("Noise")
                                            .color("color1", {1.0f, 0.0f, 0.0f, 1.0f})
                                            .color("color2", {0.0f, 0.0f, 1.0f, 1.0f}));
}

const BenchAsset& assetOf(Subject subject)
{
    static const BenchAsset wardBitmap = BenchAsset("Ward")
                                             .color("ward_diffuse_color", {0.5f, 0.4f, 0.3f, 1.0f})
                                             .connect("ward_diffuse_color", bitmapChild());
    static const BenchAsset wardNoise = BenchAsset("Ward")
                                            .color("ward_diffuse_color", {0.5f, 0.4f, 0.3f, 1.0f})
                                            .connect("ward_diffuse_color", noiseChild());
    static const BenchAsset hardwood = BenchAsset("Hardwood").connect("hardwood_color", bitmapChild());
    static const BenchAsset generic = BenchAsset("Generic")
                                          .color("generic_diffuse", {0.5f, 0.4f, 0.3f, 1.0f})
                                          .connect("generic_diffuse", noiseChild());
    switch (subject) {
    case Subject::WardBitmap:
        return wardBitmap;
    case Subject::WardNoise:
        return wardNoise;
    case Subject::HardwoodBitmap:
        return hardwood;
    case Subject::GenericNoise:
        return generic;
    }
    return wardBitmap;
}

ulsi::AWardMaterial* newMaterial(Subject subject)
{
    switch (subject) {
    case Subject::WardBitmap:
    case Subject::WardNoise:
        return new ulsi::AWardMaterial();
    case Subject::HardwoodBitmap:
        return new ulsi::HardwoodWardMaterial();
    case Subject::GenericNoise:
        return new ulsi::GenericWardMaterial();
    }
    return nullptr;
}

using WardPtr = ulsi_bench::InterfacePtr<ulsi::AWardMaterial>;
using ulsi_bench::startLibrary;

WardPtr filledMaterial(Subject subject)
{
    WardPtr material(newMaterial(subject));
    material->set(assetOf(subject), halvard::platform::data::units::kUnitInch,
                  Ulvo::Kivo::eTextureResolutionLow);
    return material;
}

void BM_WardSetFromAsset(benchmark::State& state, Subject subject)
{
    startLibrary();
    WardPtr material(newMaterial(subject));
    const BenchAsset& asset = assetOf(subject);
    for (auto _ : state) {
        material->set(asset, halvard::platform::data::units::kUnitInch, Ulvo::Kivo::eTextureResolutionLow);
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_WardSetFromAsset, WardBitmap, Subject::WardBitmap);
BENCHMARK_CAPTURE(BM_WardSetFromAsset, WardNoise, Subject::WardNoise);
BENCHMARK_CAPTURE(BM_WardSetFromAsset, HardwoodBitmap, Subject::HardwoodBitmap);
BENCHMARK_CAPTURE(BM_WardSetFromAsset, GenericNoise, Subject::GenericNoise);

// Generation and compile of a new material; with the noise the variant exists after the first iteration,
// so this is the compile of a known graph. The cache holds an image only while some material uses it, so a
// material that stays alive keeps the bitmap cached, as in a scene; without it every iteration reads and
// converts the image again.
void BM_WardFirstUpdate(benchmark::State& state, Subject subject, bool imageStaysCached)
{
    startLibrary();
    WardPtr holder = filledMaterial(subject);
    if (imageStaysCached && !holder->update()) state.SkipWithError("update failed");
    for (auto _ : state) {
        state.PauseTiming();
        WardPtr material = filledMaterial(subject);
        state.ResumeTiming();
        if (!material->update()) state.SkipWithError("update failed");
        state.PauseTiming();
        material.reset();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_WardFirstUpdate, WardBitmap, Subject::WardBitmap, true);
BENCHMARK_CAPTURE(BM_WardFirstUpdate, WardBitmapImageRead, Subject::WardBitmap, false);
BENCHMARK_CAPTURE(BM_WardFirstUpdate, WardNoise, Subject::WardNoise, true);
BENCHMARK_CAPTURE(BM_WardFirstUpdate, HardwoodBitmap, Subject::HardwoodBitmap, true);
BENCHMARK_CAPTURE(BM_WardFirstUpdate, GenericNoise, Subject::GenericNoise, true);

// A graph the factory has not met: the variant is generated and compiled. Each iteration links noises to
// another subset of the colour and value parameters, which gives another signature.
void BM_WardFirstUpdateOfANewGraph(benchmark::State& state)
{
    startLibrary();
    static unsigned subset = 0;
    ulsi::TextureInfo_Noise noise;
    for (auto _ : state) {
        state.PauseTiming();
        WardPtr material(new ulsi::AWardMaterial());
        ++subset;
        material->set_linked_texture_ward_diffuse_color(&noise);
        if (subset & 1u) material->set_linked_texture_ward_specular_color(&noise);
        if (subset & 2u) material->set_linked_texture_ward_additional_color(&noise);
        if (subset & 4u) material->set_linked_texture_ward_image_fade_color(&noise);
        if (subset & 8u) material->set_linked_texture_ward_glossiness(&noise);
        if (subset & 16u) material->set_linked_texture_ward_anisotropy(&noise);
        if (subset & 32u) material->set_linked_texture_ward_anisoRotation(&noise);
        if (subset & 64u) material->set_linked_texture_ward_translucency(&noise);
        if (subset & 128u) material->set_linked_texture_ward_transparent(&noise);
        if (subset & 256u) material->set_linked_texture_ward_brdf00_reflectivity(&noise);
        if (subset & 512u) material->set_linked_texture_ward_brdf90_reflectivity(&noise);
        if (subset & 1024u) material->set_linked_texture_ward_cutout_map(&noise);
        state.ResumeTiming();
        if (!material->update()) state.SkipWithError("update failed");
        state.PauseTiming();
        material.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WardFirstUpdateOfANewGraph)->Iterations(1000);

void BM_WardLaterUpdate(benchmark::State& state, Subject subject)
{
    startLibrary();
    WardPtr material = filledMaterial(subject);
    if (!material->update()) state.SkipWithError("first update failed");
    // From the history its floor starts from: without the records other benchmarks left, the renderer
    // finds its objects in a small table.
    lum::recorder::reset();
    for (auto _ : state) {
        if (!material->update()) state.SkipWithError("update failed");
    }
}
BENCHMARK_CAPTURE(BM_WardLaterUpdate, WardBitmap, Subject::WardBitmap);
BENCHMARK_CAPTURE(BM_WardLaterUpdate, WardNoise, Subject::WardNoise);
BENCHMARK_CAPTURE(BM_WardLaterUpdate, HardwoodBitmap, Subject::HardwoodBitmap);
BENCHMARK_CAPTURE(BM_WardLaterUpdate, GenericNoise, Subject::GenericNoise);

// Many materials with one noise graph: the first generates the variant, every other compiles its text. The
// cost per material should not grow with the count: 10,000 beside 1,000.
void BM_WardManyShareOneGraph(benchmark::State& state, Subject subject)
{
    startLibrary();
    const int kMaterials = static_cast<int>(state.range(0));
    // The list outlives the iterations. Its buffer freed in the timed part would, from 64 KB on, make the
    // allocator consolidate everything the last teardown freed, and time that for 10,000 materials only.
    std::vector<WardPtr> materials;
    materials.reserve(kMaterials);
    for (auto _ : state) {
        state.PauseTiming();
        lum::recorder::reset();
        for (int i = 0; i < kMaterials; ++i)
            materials.push_back(filledMaterial(subject));
        state.ResumeTiming();
        for (WardPtr& material : materials)
            if (!material->update()) state.SkipWithError("update failed");
        state.PauseTiming();
        const std::string name = lum::recorder::shader(materials.front()->getHandle()).name;
        for (WardPtr& material : materials)
            if (lum::recorder::shader(material->getHandle()).name != name)
                state.SkipWithError("a material compiled another variant");
        materials.clear();
        state.ResumeTiming();
    }
    state.counters["per_material"] =
        benchmark::Counter(static_cast<double>(kMaterials),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// Both counts update 30,000 materials per run, so that a slow spell of the machine weighs on each alike.
BENCHMARK_CAPTURE(BM_WardManyShareOneGraph, WardNoise, Subject::WardNoise)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_WardManyShareOneGraph, WardNoise, Subject::WardNoise)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_WardManyShareOneGraph, GenericNoise, Subject::GenericNoise)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_WardManyShareOneGraph, GenericNoise, Subject::GenericNoise)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Floor: the renderer's check of the Ward text, which every compile runs.
void BM_FloorCheckWardText(benchmark::State& state)
{
    startLibrary();
    const Ulvo::Objects::UStringA* name = nullptr;
    const std::string text = ulsi::AShader::shaderFactory()->CreateShader(
        Ulvo::Objects::InternA("hvd_lmsh_Mtl_Ward"), nullptr, &name);
    state.counters["text_bytes"] = static_cast<double>(text.size());
    for (auto _ : state) {
        lum::recorder::CheckResult result = lum::recorder::checkShaderText("hvd_lmsh_Mtl_Ward", text.c_str());
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_FloorCheckWardText);

// Floor of a later update: the renderer calls that a later update of the subject makes on its shader (edit
// brackets and setters, kinds, names, values, in order), made bare on the stand-in renderer.
void BM_FloorUniformCallsOfALaterUpdate(benchmark::State& state, Subject subject)
{
    startLibrary();
    WardPtr material = filledMaterial(subject);
    if (!material->update()) state.SkipWithError("first update failed");
    bool updated = false;
    const std::vector<ulsi_bench::ShaderStep> steps = ulsi_bench::stepsOfOneUpdate(*material, updated);
    if (!updated) state.SkipWithError("update failed");
    const lum::THandle handle = material->getHandle();
    for (auto _ : state)
        ulsi_bench::replaySteps(handle, steps);
    state.counters["calls"] = static_cast<double>(ulsi_bench::uniformCount(steps));
}
BENCHMARK_CAPTURE(BM_FloorUniformCallsOfALaterUpdate, WardBitmap, Subject::WardBitmap);
BENCHMARK_CAPTURE(BM_FloorUniformCallsOfALaterUpdate, WardNoise, Subject::WardNoise);
BENCHMARK_CAPTURE(BM_FloorUniformCallsOfALaterUpdate, HardwoodBitmap, Subject::HardwoodBitmap);
BENCHMARK_CAPTURE(BM_FloorUniformCallsOfALaterUpdate, GenericNoise, Subject::GenericNoise);

// Floor: one lookup in a map of the size of a material's parameter set.
void BM_FloorMapLookup(benchmark::State& state)
{
    std::map<std::string, int> parameters;
    for (int i = 0; i < 50; ++i)
        parameters["ward_parameter_" + std::to_string(i)] = i;
    const std::string key = "ward_parameter_37";
    for (auto _ : state)
        benchmark::DoNotOptimize(parameters.find(key));
}
BENCHMARK(BM_FloorMapLookup);

} // namespace
