#!/usr/bin/env bash
# Runs the whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer, built
# with clang (tools/test.sh builds with gcc, so CI compiles everything with both).
# MORVELA_JOBS sets the parallelism (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=${MORVELA_JOBS:-$(nproc)}
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVELA_SANITIZE=ON \
  -DMORVELA_WERROR=ON >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$PWD/tools/lsan.supp" ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 600
