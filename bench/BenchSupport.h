#pragma once

// What the benchmarks of the interfaces share: one started library for the whole program, and a renderer
// whose recorded history is dropped now and then, off the clock.

#include "UlvoLumoraShaderInterface/AShader.h"
#include "core/AShaderLibrary.h"

#include "lum/recorder.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace ulsi_bench {

// The default reader serves a test image for every path; shaders are generated, not precompiled.
inline void startLibrary()
{
    static const bool started = [] {
        Ulvo::LumoraShaderInterface::AShader::init(nullptr, Ulvo::LumoraShaderInterface::UnicodeString(),
                                                   nullptr, nullptr, nullptr, nullptr);
        Ulvo::LumoraShaderInterface::usePrecompiledShaders.set("false");
        return true;
    }();
    (void)started;
}

// The renderer records every call; without this its history would grow through the whole run.
inline void forgetRendererHistory(benchmark::State& state, std::int64_t iteration)
{
    if (iteration % 256 != 255) return;
    state.PauseTiming();
    lum::recorder::reset();
    state.ResumeTiming();
}

} // namespace ulsi_bench
