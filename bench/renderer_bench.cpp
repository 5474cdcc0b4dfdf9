// The stand-in renderer's cost of one uniform setter, so that the library's benchmarks measure the library.
// A shader declares as many uniforms as a Ward material with a noise graph, under names of that length;
// the calls cycle through them. The history is never dropped: the bounded log wraps as it does in a long run.
// Floor in the same run: what any recording renderer does at least, a lock and a hash lookup of the name.

#include "lum/lum.h"
#include "lum/recorder.h"

#include <benchmark/benchmark.h>

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kUniforms = 120;

std::vector<std::string> uniformNames(const char* type)
{
    std::vector<std::string> names;
    for (int i = 0; i < kUniforms; ++i)
        names.push_back(std::string("u_ward_diffuse_color_Noise_") + type + std::to_string(i));
    return names;
}

class CompiledShader {
public:
    CompiledShader()
        : m_handle(lum::makeHandle(lum::handle_internal::createInstance(lum::invalidHandle(lum::ClassShader)),
                                   lum::ClassShader)),
          m_floats(uniformNames("value")), m_matrices(uniformNames("xform"))
    {
        std::string text = "shader Bench : material\n";
        for (const std::string& name : m_floats)
            text += "uniform float " + name + ";\n";
        for (const std::string& name : m_matrices)
            text += "uniform float4x4 " + name + ";\n";
        m_shader = lum::handle_internal::beginEditAs<lum::Shader>(m_handle);
        m_compiled = m_shader && m_shader->compile("Bench", text.c_str(), nullptr) == 0;
    }
    ~CompiledShader()
    {
        lum::handle_internal::endEdit(m_handle);
        lum::handle_internal::destroy(m_handle);
    }
    CompiledShader(const CompiledShader&) = delete;
    CompiledShader& operator=(const CompiledShader&) = delete;

    bool compiled() const { return m_compiled; }
    lum::Shader& shader() { return *m_shader; }
    const std::vector<std::string>& floats() const { return m_floats; }
    const std::vector<std::string>& matrices() const { return m_matrices; }

private:
    lum::THandle m_handle;
    lum::Shader* m_shader = nullptr;
    bool m_compiled = false;
    std::vector<std::string> m_floats;
    std::vector<std::string> m_matrices;
};

void BM_SetUniform1f(benchmark::State& state)
{
    CompiledShader bench;
    if (!bench.compiled()) state.SkipWithError("compile failed");
    std::size_t next = 0;
    float value = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.shader().setUniform1f(bench.floats()[next].c_str(), value));
        next = next + 1 == bench.floats().size() ? 0 : next + 1;
        value += 1.0f;
    }
}
BENCHMARK(BM_SetUniform1f);

void BM_SetUniform4x4f(benchmark::State& state)
{
    CompiledShader bench;
    if (!bench.compiled()) state.SkipWithError("compile failed");
    std::size_t next = 0;
    lum::Mat4f value;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.shader().setUniform4x4f(bench.matrices()[next].c_str(), false, value));
        next = next + 1 == bench.matrices().size() ? 0 : next + 1;
        value.m[12] += 1.0f;
    }
}
BENCHMARK(BM_SetUniform4x4f);

// Floor: a lock and a lookup of the same names in a hash map of the declared uniforms.
void BM_FloorLockAndNameLookup(benchmark::State& state)
{
    const std::vector<std::string> names = uniformNames("value");
    std::unordered_map<std::string, int> declared;
    for (const std::string& name : names)
        declared.emplace(name, static_cast<int>(declared.size()));
    std::mutex mutex;
    std::size_t next = 0;
    for (auto _ : state) {
        std::lock_guard<std::mutex> lock(mutex);
        benchmark::DoNotOptimize(declared.find(names[next]));
        next = next + 1 == names.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_FloorLockAndNameLookup);

} // namespace
