#!/usr/bin/env bash
# Builds Morvela and runs the main job: the application against the local devserver.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target morvela
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
./build/app/main/morvela --data-dir "$data" --frames 3
