#!/usr/bin/env bash
# Builds the benchmarks in Release (preset bench), runs them with repetitions and prints one table from
# bench/goals.tsv: each figure beside its floor from the same run, their ratio, the goal and whether it is
# met. Goals that are not met are reported, not failed; a benchmark that reports an error fails the script.
#   scripts/bench.sh             5 repetitions of every benchmark (BENCH_REPETITIONS changes the count)
#   scripts/bench.sh --quick     one short run of each, to see that they run (CI)
#   BENCH_FILTER=regex           only the benchmarks whose names match
# The JSON results are kept in build/bench/bench-results.json.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
if [ "${1:-}" = "--quick" ]; then
  quick=1
fi

scripts/install-deps.sh
cmake --preset bench
cmake --build --preset bench -j "${BENCH_JOBS:-6}" --target ulsi_bench

results=build/bench/bench-results.json
arguments=(--benchmark_out="$results" --benchmark_out_format=json --benchmark_format=console)
if [ -n "${BENCH_FILTER:-}" ]; then
  arguments+=(--benchmark_filter="$BENCH_FILTER")
fi
if [ "$quick" -eq 1 ]; then
  arguments+=(--benchmark_min_time=0.01)
else
  # Interleaved repetitions: a slow spell of the shared machine falls on figures and floors alike.
  arguments+=(--benchmark_repetitions="${BENCH_REPETITIONS:-5}" --benchmark_enable_random_interleaving=true
    --benchmark_report_aggregates_only=true)
fi

build/bench/bench/ulsi_bench "${arguments[@]}" >build/bench/bench-console.txt
echo
if [ "$quick" -eq 1 ]; then
  echo "Quick mode: one short run each, before the renderer's history reaches its bound; not a measurement."
fi
python3 scripts/bench_table.py bench/goals.tsv "$results"
