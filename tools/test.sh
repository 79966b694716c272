#!/usr/bin/env bash
# Builds Morvela and runs every test.
#
# MORVELA_STRESS=1 runs the suite with every core kept busy by as many spinning processes
# as there are cores, as on a machine shared with other builds: a test must pass anyway.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=${MORVELA_JOBS:-$(nproc)}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVELA_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
timeout=300
spinners=()
stop_spinners() {
  for pid in "${spinners[@]}"; do kill "$pid" 2>/dev/null || true; done
}
if [ "${MORVELA_STRESS:-0}" = 1 ]; then
  trap stop_spinners EXIT
  for _ in $(seq "$(nproc)"); do
    bash -c 'while :; do :; done' &
    spinners+=($!)
  done
  timeout=600
  echo "stress: ${#spinners[@]} spinning processes keep the cores busy"
fi
ctest --test-dir build --output-on-failure -j"$jobs" --timeout "$timeout"
