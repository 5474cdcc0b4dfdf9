#pragma once

// What the benchmarks of the interfaces share: the library started once, interfaces ended through destroy,
// and the renderer stand-in's history dropped off the clock.

#include "UlvoLumoraShaderInterface/AShader.h"
#include "core/AShaderLibrary.h"
#include "support/OwnedInterface.h"

#include "lum/recorder.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace ulsi_bench {

// Started once for the whole run: the default reader serves a test image for every path, and shaders are
// generated, not precompiled.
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

// Interfaces are ended through destroy, as the tests end theirs.
template <typename T> using InterfacePtr = ulsi_test::Owned<T>;

// The renderer records every call; its history is dropped every `every` iterations, off the clock.
inline void forgetRendererHistory(benchmark::State& state, std::int64_t iteration, std::int64_t every = 256)
{
    if (iteration % every != every - 1) return;
    state.PauseTiming();
    lum::recorder::reset();
    state.ResumeTiming();
}

} // namespace ulsi_bench
