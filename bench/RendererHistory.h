#pragma once

#include "lum/recorder.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace ulsi_bench {

// The stand-in renderer records every call; its history is dropped every 256 iterations, off the clock, so
// that a long run measures the calls and not a growing record.
inline void forgetRendererHistory(benchmark::State& state, std::int64_t iteration)
{
    if (iteration % 256 != 255) return;
    state.PauseTiming();
    lum::recorder::reset();
    state.ResumeTiming();
}

} // namespace ulsi_bench
