#!/usr/bin/env bash
# Builds the library and runs its main job: the example host on the bundled sample scene, writing the
# report folder ./report (the host prints the report's path). Arguments replace the defaults, e.g.
#   scripts/run-example.sh examples/scenes/sample.json --out /tmp/report --wait
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default
cmake --build --preset default --target ulsi_example_host
if [ $# -eq 0 ]; then
  set -- examples/scenes/sample.json --out report
fi
build/default/examples/host/ulsi_example_host "$@"
