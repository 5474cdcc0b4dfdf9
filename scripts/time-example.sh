#!/usr/bin/env bash
# Times the example host on generated scenes of growing size (default 1000 and 4000 interfaces) and prints
# the time per interface of each beside that of the smallest: a ratio near 1 means the host's time grows
# linearly with the scene. The scenes and reports go to build/default/scale/.
#   scripts/time-example.sh [COUNT...]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default --target ulsi_example_host >/dev/null
if [ $# -eq 0 ]; then
  set -- 1000 4000
fi
host=build/default/examples/host/ulsi_example_host
work=build/default/scale
mkdir -p "$work"
first=""
for count in "$@"; do
  scene="$work/scene-$count.json"
  python3 examples/scenes/make_large_scene.py "$count" "$scene"
  start=$(date +%s.%N)
  status=0
  "$host" "$scene" --out "$work/report-$count" >"$work/host-$count.log" 2>&1 || status=$?
  end=$(date +%s.%N)
  per=$(awk -v s="$start" -v e="$end" -v n="$count" 'BEGIN { print 1000 * (e - s) / n }')
  [ -n "$first" ] || first=$per
  awk -v s="$start" -v e="$end" -v n="$count" -v p="$per" -v f="$first" -v x="$status" 'BEGIN {
    printf "%6d interfaces: %8.2f s, %7.3f ms per interface, %5.2f x the first (exit %d)\n", n, e - s, p, p / f, x }'
done
