#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzz target for a bounded time from a copy of its seed corpus
# (tests/fuzz/corpus/<name>/), so the corpus in the repository is never rewritten. Fails on any crash.
# FUZZ_SECONDS sets the time per target; FUZZ_BUILD_DIR builds elsewhere than the preset's directory.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-20}"
if [ -n "${FUZZ_BUILD_DIR:-}" ]; then
  build_dir="$FUZZ_BUILD_DIR"
  cmake --preset fuzz -B "$build_dir"
  cmake --build "$build_dir" -j "${FUZZ_JOBS:-8}"
else
  build_dir=build/fuzz
  cmake --preset fuzz
  cmake --build --preset fuzz -j "${FUZZ_JOBS:-8}"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

found=0
for program in "$build_dir"/tests/fuzz/*_fuzzer; do
  [ -x "$program" ] || continue
  found=1
  name="$(basename "$program" _fuzzer)"
  corpus="$work/$name"
  mkdir -p "$corpus" "$work/$name-artifacts"
  if [ -d "tests/fuzz/corpus/$name" ]; then
    cp -R "tests/fuzz/corpus/$name/." "$corpus/"
  fi
  echo "== fuzzing $name for ${seconds}s"
  if ! "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$work/$name-artifacts/" "$corpus" >"$work/$name.log" 2>&1; then
    tail -n 60 "$work/$name.log"
    mkdir -p "$build_dir/fuzz-artifacts"
    cp -R "$work/$name-artifacts/." "$build_dir/fuzz-artifacts/" 2>/dev/null || true
    echo "fuzz target $name failed; crash inputs copied to $build_dir/fuzz-artifacts/" >&2
    exit 1
  fi
  tail -n 2 "$work/$name.log"
done

if [ "$found" -eq 0 ]; then
  echo "no fuzz targets were built in $build_dir/tests/fuzz" >&2
  exit 1
fi
echo "fuzzing passed"
