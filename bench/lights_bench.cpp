// Cost of the light-shape meshes and of a standard light's update. Each mesh builder runs at its largest
// count and at the sizes a light rebuilds at every update, twice: the arrays alone and the whole build into
// a renderer geometry. Floors in the same run: writing as many bytes into fresh memory (what producing the
// arrays costs at least), that and one copy more (what handing them to the renderer adds), and the
// renderer's own text check of the light's shader, which every update's compile runs.
//
// The array builds also report their allocations and their peak of live bytes over the mesh's own bytes:
// one allocation per array (and per angle table) and a peak of about 1 mean nothing grew on the way.

#include "UlvoLumoraShaderInterface/AShader.h"
#include "bench/BenchSupport.h"
#include "UlvoLumoraShaderInterface/GeometryHelper.h"
#include "UlvoLumoraShaderInterface/Lights.h"
#include "UlvoLumoraShaderInterface/ShaderFactory.h"
#include "core/AShaderLibrary.h"
#include "lights/ShapeMesh.h"

#include "Ulvo/Objects.h"
#include "lum/lum.h"
#include "lum/recorder.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;

namespace {

using ulsi_bench::forgetRendererHistory;

// Allocation accounting, on only around one counted call; the rest of the program pays one relaxed load.
struct AllocationCounter {
    bool on = false;
    std::int64_t allocations = 0;
    std::int64_t liveBytes = 0;
    std::int64_t peakBytes = 0;
};
AllocationCounter g_counter;

void noteAllocation(void* pointer)
{
    ++g_counter.allocations;
    g_counter.liveBytes += static_cast<std::int64_t>(malloc_usable_size(pointer));
    if (g_counter.liveBytes > g_counter.peakBytes) g_counter.peakBytes = g_counter.liveBytes;
}

void noteRelease(void* pointer)
{
    g_counter.liveBytes -= static_cast<std::int64_t>(malloc_usable_size(pointer));
}

} // namespace

// The replacements pair malloc with free themselves; the compiler sees only the free inside a delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    void* pointer = std::malloc(size != 0 ? size : 1);
    if (pointer == nullptr) throw std::bad_alloc();
    if (g_counter.on) noteAllocation(pointer);
    return pointer;
}

void operator delete(void* pointer) noexcept
{
    if (pointer != nullptr && g_counter.on) noteRelease(pointer);
    std::free(pointer);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    operator delete(pointer);
}

#pragma GCC diagnostic pop

namespace {

enum class Shape { Sphere, Cylinder, Disc, Quad };

ulsi::ShapeMesh buildArrays(Shape shape, int count)
{
    switch (shape) {
    case Shape::Sphere:
        return ulsi::buildSphere(count);
    case Shape::Cylinder:
        return ulsi::buildCylinder(count);
    case Shape::Disc:
        return ulsi::buildDisc(count);
    case Shape::Quad:
        return ulsi::buildQuad(count);
    }
    return ulsi::buildBox();
}

void createInto(Shape shape, lum::THandle& geometry, int count)
{
    switch (shape) {
    case Shape::Sphere:
        ulsi::GeometryHelper::createSphere(geometry, count, nullptr);
        return;
    case Shape::Cylinder:
        ulsi::GeometryHelper::createCylinder(geometry, count, nullptr);
        return;
    case Shape::Disc:
        ulsi::GeometryHelper::createDisc(geometry, count, nullptr);
        return;
    case Shape::Quad:
        ulsi::GeometryHelper::createQuad(geometry, count, nullptr);
        return;
    }
}

std::size_t meshBytes(const ulsi::ShapeMesh& mesh)
{
    return mesh.positions.size() * sizeof(lum::Vec3f) * 4 + mesh.uv.size() * sizeof(lum::Vec2f) +
           mesh.indices.size() * sizeof(int);
}

// Builds once with the counter on and reports the mesh's size, its allocations and its peak.
std::size_t countOneBuild(benchmark::State& state, Shape shape, int count)
{
    g_counter = AllocationCounter{};
    g_counter.on = true;
    std::size_t bytes = 0;
    {
        const ulsi::ShapeMesh mesh = buildArrays(shape, count);
        bytes = meshBytes(mesh);
        g_counter.on = false;
    }
    state.counters["mesh_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["allocations"] = static_cast<double>(g_counter.allocations);
    state.counters["peak_per_mesh_byte"] =
        static_cast<double>(g_counter.peakBytes) / static_cast<double>(bytes);
    return bytes;
}

lum::THandle newGeometry()
{
    return lum::makeHandle(lum::handle_internal::createInstance(lum::invalidHandle(lum::ClassGeometry)),
                           lum::ClassGeometry);
}

void BM_MeshArrays(benchmark::State& state, Shape shape, int count)
{
    countOneBuild(state, shape, count);
    for (auto _ : state) {
        ulsi::ShapeMesh mesh = buildArrays(shape, count);
        benchmark::DoNotOptimize(mesh.positions.data());
        benchmark::ClobberMemory();
    }
}

void BM_MeshIntoGeometry(benchmark::State& state, Shape shape, int count)
{
    lum::recorder::reset();
    lum::THandle geometry = newGeometry();
    std::int64_t iteration = 0;
    for (auto _ : state) {
        createInto(shape, geometry, count);
        forgetRendererHistory(state, iteration++);
    }
    lum::handle_internal::destroy(geometry);
    lum::recorder::reset();
}

// Floor of the arrays alone: the mesh's bytes written into fresh memory.
void BM_FloorMakeBytes(benchmark::State& state, Shape shape, int count)
{
    const std::size_t bytes = meshBytes(buildArrays(shape, count));
    for (auto _ : state) {
        std::unique_ptr<char[]> made(new char[bytes]);
        std::memset(made.get(), 1, bytes);
        benchmark::DoNotOptimize(made.get());
        benchmark::ClobberMemory();
    }
}

// Floor of a build into a geometry: the mesh's bytes made in fresh memory, then copied once more into fresh
// memory, as the renderer does with the arrays it receives.
void BM_FloorMakeAndCopyBytes(benchmark::State& state, Shape shape, int count)
{
    const std::size_t bytes = meshBytes(buildArrays(shape, count));
    for (auto _ : state) {
        std::unique_ptr<char[]> made(new char[bytes]);
        std::memset(made.get(), 1, bytes);
        std::unique_ptr<char[]> copy(new char[bytes]);
        std::memcpy(copy.get(), made.get(), bytes);
        benchmark::DoNotOptimize(copy.get());
        benchmark::ClobberMemory();
    }
}

// The largest counts of each builder, then the sizes a light builds at every update.
struct MeshCase {
    const char* label;
    Shape shape;
    int count;
    bool largest;
};
constexpr MeshCase kMeshCases[] = {
    {"SphereLargest", Shape::Sphere, 10485760, true},
    {"CylinderLargest", Shape::Cylinder, 10485760, true},
    {"DiscLargest", Shape::Disc, 10485760, true},
    {"QuadLargest", Shape::Quad, 1048576, true},
    {"Sphere64", Shape::Sphere, 64, false},
    {"Cylinder64", Shape::Cylinder, 64, false},
    {"Cylinder128", Shape::Cylinder, 128, false},
    {"Disc64", Shape::Disc, 64, false},
    {"Quad2", Shape::Quad, 2, false},
};

using MeshBenchmark = void (*)(benchmark::State&, Shape, int);
struct MeshRun {
    const char* name;
    MeshBenchmark run;
};
constexpr MeshRun kMeshRuns[] = {
    {"BM_FloorMakeBytes", &BM_FloorMakeBytes},
    {"BM_MeshArrays", &BM_MeshArrays},
    {"BM_FloorMakeAndCopyBytes", &BM_FloorMakeAndCopyBytes},
    {"BM_MeshIntoGeometry", &BM_MeshIntoGeometry},
};

const bool g_meshBenchmarksRegistered = [] {
    for (const MeshCase& c : kMeshCases)
        for (const MeshRun& run : kMeshRuns) {
            benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(
                (std::string(run.name) + "/" + c.label).c_str(), run.run, c.shape, c.count);
            b->Repetitions(3)->ReportAggregatesOnly(true);
            // A few runs of ten million triangles are enough, and spare the shared machine's memory.
            if (c.largest) b->Unit(benchmark::kMillisecond)->Iterations(2);
        }
    return true;
}();

// A later update of a standard light: the shader made again by name (generated and compiled), the colour
// and, for the spot, the cones sent.
void BM_StandardLightUpdate(benchmark::State& state, int type)
{
    ulsi_bench::startLibrary();
    ulsi_bench::InterfacePtr<ulsi::StandardLight> light(new ulsi::StandardLight());
    light->set_lightobjecttype(type);
    if (!light->update()) state.SkipWithError("first update failed");
    std::int64_t iteration = 0;
    for (auto _ : state) {
        if (!light->update()) state.SkipWithError("update failed");
        forgetRendererHistory(state, iteration++);
    }
    lum::recorder::reset();
}

// Floor: the renderer's check of the text the update compiles.
void BM_FloorCheckLightText(benchmark::State& state, const char* name)
{
    ulsi_bench::startLibrary();
    const Ulvo::Objects::UStringA* outName = nullptr;
    const std::string text =
        ulsi::AShader::shaderFactory()->CreateShader(Ulvo::Objects::InternA(name), nullptr, &outName);
    state.counters["text_bytes"] = static_cast<double>(text.size());
    for (auto _ : state) {
        lum::recorder::CheckResult result = lum::recorder::checkShaderText(name, text.c_str());
        benchmark::DoNotOptimize(result);
    }
}

BENCHMARK_CAPTURE(BM_FloorCheckLightText, PointLight, "PointLight")
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_StandardLightUpdate, Point, 0)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_FloorCheckLightText, SpotLight, "SpotLight")->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_StandardLightUpdate, Spot, 1)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
