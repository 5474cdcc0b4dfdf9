// Shader variants of materials with procedural texture graphs: generating a variant of a built-in material
// source for a three-level graph, a second request for the same graphs (served from the factory's variant
// cache), and generation over sources of two sizes beside a copy of the same bytes, so that growth is read as
// a ratio.

#include "UlvoLumoraShaderInterface/AMaterial.h"
#include "UlvoLumoraShaderInterface/ParameterAccessors.h"
#include "UlvoLumoraShaderInterface/ShaderFactory.h"
#include "UlvoLumoraShaderInterface/TextureInfoBitmap.h"
#include "UlvoLumoraShaderInterface/TextureInfoProcedural.h"

#include "core/BuiltinShaders.h"

#include "Ulvo/Objects.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

namespace ulsi = Ulvo::LumoraShaderInterface;
using ulsi::UnicodeString;

namespace {

#define BENCH_MATERIAL_PARAMETERS(X)                                                                         \
    X(Texture, diffuse)                                                                                      \
    X(Texture, normal0)                                                                                      \
    X(Texture, normal1)                                                                                      \
    X(Texture, cutout_opacity)

class BenchMaterial : public ulsi::AMaterial {
public:
    BenchMaterial() { ULSI_REGISTER_PARAMETERS(BENCH_MATERIAL_PARAMETERS); }
    ULSI_DECLARE_PARAMETERS(BENCH_MATERIAL_PARAMETERS)

    const ulsi::AParameter* getProceduralParameterByName(const Ulvo::Objects::UStringA* name) const override
    {
        for (const ulsi::AParameter* parameter : *this)
            if (parameter->hasLinkedTexture() && parameter->getName().isEqualToNarrowChar(name->GetBuffer()))
                return parameter;
        return nullptr;
    }

protected:
    bool updateHandle() override { return false; }
};

struct MaterialDeleter {
    void operator()(ulsi::AShader* shader) const { shader->destroy(); }
};

// Noise over a checker over a bitmap and a wood over a marble on the diffuse input; a tile over a smoke on
// the first normal, which takes the four-sample code.
std::unique_ptr<BenchMaterial, MaterialDeleter> threeLevelMaterial()
{
    std::unique_ptr<BenchMaterial, MaterialDeleter> material(new BenchMaterial());
    ulsi::TextureInfo_UnifiedBitmap bitmap;
    bitmap.set_fileName(UnicodeString(L"wood.png"));
    ulsi::TextureInfo_Checker checker;
    checker.set_linked_texture_color2(&bitmap);
    ulsi::TextureInfo_Marble marble;
    ulsi::TextureInfo_Wood wood;
    wood.set_linked_texture_color1(&marble);
    ulsi::TextureInfo_Noise noise;
    noise.set_linked_texture_color1(&checker);
    noise.set_linked_texture_color2(&wood);
    material->set_linked_texture_diffuse(&noise);

    ulsi::TextureInfo_Smoke smoke;
    ulsi::TextureInfo_Tile tile;
    tile.set_linked_texture_brickColor(&smoke);
    material->set_linked_texture_normal0(&tile);
    return material;
}

const Ulvo::Objects::UStringA* wardSource()
{
    return Ulvo::Objects::InternA("hvd_lmsh_Mtl_Ward");
}

void BM_GenerateVariant(benchmark::State& state)
{
    const auto material = threeLevelMaterial();
    for (auto _ : state) {
        state.PauseTiming();
        auto factory = std::make_unique<ulsi::ShaderFactory>();
        ulsi::registerBuiltinShaders(*factory);
        state.ResumeTiming();
        const Ulvo::Objects::UStringA* name = nullptr;
        benchmark::DoNotOptimize(factory->CreateShader(wardSource(), material.get(), &name));
        state.PauseTiming();
        factory.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GenerateVariant)->Unit(benchmark::kMicrosecond);

void BM_CachedVariant(benchmark::State& state)
{
    const auto material = threeLevelMaterial();
    ulsi::ShaderFactory factory;
    ulsi::registerBuiltinShaders(factory);
    const Ulvo::Objects::UStringA* name = nullptr;
    factory.CreateShader(wardSource(), material.get(), &name);
    for (auto _ : state)
        benchmark::DoNotOptimize(factory.CreateShader(wardSource(), material.get(), &name));
}
BENCHMARK(BM_CachedVariant)->Unit(benchmark::kMicrosecond);

// A material source of about the given size: the tag pairs of every input, then ordinary code and comment
// lines, a few of them indented and some followed by blank lines.
std::string sizedSource(std::size_t bytes)
{
    std::string source = "///AUTO_CODEGEN_TAG:shader_name_begin\nshader Sized : material\n"
                         "///AUTO_CODEGEN_TAG:shader_name_end\n"
                         "///AUTO_CODEGEN_TAG:uniforms_begin\n///AUTO_CODEGEN_TAG:uniforms_end\n"
                         "void main()\n{\n    float4 diffuse = float4(1.0);\n"
                         "///AUTO_CODEGEN_TAG:diffuse_begin\n    diffuse = float4(0.5);\n"
                         "///AUTO_CODEGEN_TAG:diffuse_end\n    float4 normal0 = float4(0.5, 0.5, 1.0, 1.0);\n"
                         "///AUTO_CODEGEN_TAG:normal0_begin\n///AUTO_CODEGEN_TAG:normal0_end\n}\n";
    for (int line = 0; source.size() < bytes; ++line) {
        source += (line % 4 == 0) ? "    " : "";
        source +=
            "float helper" + std::to_string(line) + "(float x) { return x * 0.5 + 0.25; } // a helper\n";
        if (line % 7 == 0) source += "\n";
    }
    return source;
}

void BM_GenerateSizedSource(benchmark::State& state)
{
    const std::string source = sizedSource(static_cast<std::size_t>(state.range(0)) * 1024);
    const auto material = threeLevelMaterial();
    const Ulvo::Objects::UStringA* sized = Ulvo::Objects::InternA("Sized");
    for (auto _ : state) {
        state.PauseTiming();
        auto factory = std::make_unique<ulsi::ShaderFactory>();
        factory->RegisterShader(sized, source.c_str());
        state.ResumeTiming();
        const Ulvo::Objects::UStringA* name = nullptr;
        benchmark::DoNotOptimize(factory->CreateShader(sized, material.get(), &name));
        state.PauseTiming();
        factory.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(source.size()));
}
BENCHMARK(BM_GenerateSizedSource)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

// The floor: the same bytes copied once.
void BM_CopySizedSource(benchmark::State& state)
{
    const std::string source = sizedSource(static_cast<std::size_t>(state.range(0)) * 1024);
    std::string copy(source.size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), source.data(), source.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(source.size()));
}
BENCHMARK(BM_CopySizedSource)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

} // namespace
