// Cost of a later update of the physically based opaque material with every map linked (the five common
// maps, its own four and a bump map), beside its floor in the same run: the same uniform calls, names,
// setters and values, made directly on the same compiled shader in one edit bracket.

#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/ParameterContainer.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/ZellMaterial.h"
#include "bench/BenchSupport.h"

#include "lum/lum.h"
#include "lum/recorder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace ulsi = Ulvo::LumoraShaderInterface;

namespace {

using ulsi_bench::forgetRendererHistory;
using ulsi_bench::startLibrary;

struct Destroy {
    void operator()(ulsi::AShader* material) const { material->destroy(); }
};
using OpaquePtr = std::unique_ptr<ulsi::ZellOpaque, Destroy>;

OpaquePtr opaqueWithEveryMap()
{
    OpaquePtr material(new ulsi::ZellOpaque());
    ulsi::TextureInfo_UnifiedBitmap bitmap;
    bitmap.set_fileName(ulsi::UnicodeString(L"opaque_map.png"));
    bitmap.set_scale({2.0f, 2.0f});
    for (const wchar_t* name : {L"surface_cutout", L"surface_roughness", L"surface_albedo",
                                L"surface_anisotropy", L"surface_rotation", L"opaque_albedo", L"opaque_f0",
                                L"opaque_mfp_modifier", L"opaque_luminance_modifier"}) {
        ulsi::ParameterContainer& container = *material;
        container.getParameter(ulsi::UnicodeString(name))->setLinkedTexture(&bitmap);
    }
    ulsi::TextureInfo_BumpMap bump;
    bump.set_fileName(ulsi::UnicodeString(L"opaque_bump.png"));
    material->set_linked_texture_surface_normal(&bump);
    material->set_opaque_translucency(true);
    material->set_opaque_mfp(0.5f);
    return material;
}

void BM_ZellOpaqueLaterUpdateEveryMap(benchmark::State& state)
{
    startLibrary();
    OpaquePtr material = opaqueWithEveryMap();
    lum::recorder::reset();
    if (!material->update()) state.SkipWithError("first update failed");
    lum::recorder::reset();
    if (!material->update()) state.SkipWithError("update failed");
    const auto calls = lum::recorder::uniformCalls(material->getHandle());
    for (const auto& call : calls)
        if (call.status != lum::recorder::StatusOk) state.SkipWithError("a uniform was refused");
    std::int64_t iteration = 0;
    for (auto _ : state) {
        if (!material->update()) state.SkipWithError("update failed");
        forgetRendererHistory(state, iteration++);
    }
    state.counters["calls"] = static_cast<double>(calls.size());
}
BENCHMARK(BM_ZellOpaqueLaterUpdateEveryMap);

// One recorded call, ready to be made again.
struct Replay {
    std::string name;
    lum::recorder::UniformCall call;
    lum::Vec2f vec2;
    lum::Vec2i vec2i;
    lum::Vec3f vec3;
    lum::Vec4f vec4;
    lum::Mat3f mat3;
    lum::Mat4f mat4;
    std::vector<lum::Vec2f> vec2s;
    std::vector<lum::Vec3f> vec3s;
};

void make(lum::Shader& shader, const Replay& r)
{
    using Kind = lum::recorder::UniformKind;
    const char* name = r.name.c_str();
    switch (r.call.kind) {
    case Kind::Bool:
        shader.setUniform1b(name, r.call.asBool());
        break;
    case Kind::Int:
        shader.setUniform1i(name, r.call.asInt());
        break;
    case Kind::Float:
        shader.setUniform1f(name, r.call.asFloat());
        break;
    case Kind::Float2:
        shader.setUniform2f(name, r.vec2);
        break;
    case Kind::Int2:
        shader.setUniform2i(name, r.vec2i);
        break;
    case Kind::Float3:
        shader.setUniform3f(name, r.vec3);
        break;
    case Kind::Float4:
        shader.setUniform4f(name, r.vec4);
        break;
    case Kind::Float2Array:
        shader.setUniform2fv(name, r.call.count, r.vec2s.data());
        break;
    case Kind::Float3Array:
        shader.setUniform3fv(name, r.call.count, r.vec3s.data());
        break;
    case Kind::Float3x3:
        shader.setUniform3x3f(name, r.call.transpose, r.mat3);
        break;
    case Kind::Float4x4:
        shader.setUniform4x4f(name, r.call.transpose, r.mat4);
        break;
    case Kind::Texture1D:
        shader.setUniformTexture1D(name, r.call.texture);
        break;
    case Kind::Texture2D:
        shader.setUniformTexture2D(name, r.call.texture);
        break;
    case Kind::TextureCube:
        shader.setUniformTextureCube(name, r.call.texture);
        break;
    }
}

// Floor: the update's own uniform calls without the library around them.
void BM_FloorSameUniformCalls(benchmark::State& state)
{
    startLibrary();
    OpaquePtr material = opaqueWithEveryMap();
    if (!material->update()) state.SkipWithError("first update failed");
    lum::recorder::reset();
    if (!material->update()) state.SkipWithError("update failed");
    std::vector<Replay> replays;
    for (const auto& call : lum::recorder::uniformCalls(material->getHandle())) {
        Replay r{call.name,
                 call,
                 call.asVec2f(),
                 call.asVec2i(),
                 call.asVec3f(),
                 call.asVec4f(),
                 call.asMat3f(),
                 call.asMat4f(),
                 {},
                 {}};
        for (std::size_t i = 0; i + 1 < call.floats.size(); i += 2)
            r.vec2s.push_back({call.floats[i], call.floats[i + 1]});
        for (std::size_t i = 0; i + 2 < call.floats.size(); i += 3)
            r.vec3s.push_back({call.floats[i], call.floats[i + 1], call.floats[i + 2]});
        replays.push_back(std::move(r));
    }
    const lum::THandle handle = material->getHandle();
    std::int64_t iteration = 0;
    for (auto _ : state) {
        lum::Shader* shader = lum::handle_internal::beginEditAs<lum::Shader>(handle);
        for (const Replay& r : replays)
            make(*shader, r);
        lum::handle_internal::endEdit(handle);
        forgetRendererHistory(state, iteration++);
    }
    state.counters["calls"] = static_cast<double>(replays.size());
}
BENCHMARK(BM_FloorSameUniformCalls);

} // namespace
